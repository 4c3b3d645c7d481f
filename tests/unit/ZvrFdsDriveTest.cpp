// The disk drive byte by byte, the interval timer, and the adapter's registers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ZvrFds.hpp"

namespace Vud {
namespace Core {
namespace {

using Drive = Fds::Unit::Drive;

constexpr std::uint32_t NO_TRANSFER = 0xFFFFFFFF;

// A side of block 1 (56 bytes), block 2 and one file of three bytes.
std::vector<std::uint8_t> MakeSide() {
  std::vector<std::uint8_t> side(Fds::SIDE_SIZE, 0);
  side[0] = 1;
  std::memcpy(&side[1], "*NI", 3);
  for (std::size_t n = 4; n < 56; ++n) side[n] = static_cast<std::uint8_t>(0x20 + n);
  side[56] = 2;
  side[57] = 1;
  const std::uint8_t header[16] = {3, 0, 0, 'F', 'I', 'L', 'E', ' ', ' ', ' ', ' ', 0x00, 0x60, 3, 0, 0};
  std::memcpy(&side[58], header, 16);
  const std::uint8_t data[4] = {4, 0xAA, 0xBB, 0xCC};
  std::memcpy(&side[74], data, 4);
  return side;
}

// Runs the unit cycle by cycle up to the next byte transfer; the byte, or NO_TRANSFER
// when none came within the limit.
struct Bench {
  explicit Bench(std::vector<std::uint8_t>& side, std::uint32_t control, bool writeProtected = false) {
    unit.Reset(true);
    unit.drive.Mount(side.data(), writeProtected);
    unit.drive.Write(control);
  }

  std::uint32_t Next(std::uint64_t limit = 2000000) {
    for (std::uint64_t n = 0; n < limit; ++n) {
      ++cycles;
      if (unit.Clock()) {
        unit.status = 0;
        return unit.drive.in;
      }
    }
    return NO_TRANSFER;
  }

  Fds::Unit unit;
  std::uint64_t cycles = 0;
};

constexpr std::uint32_t READ = Drive::CTRL_MOTOR | Drive::CTRL_READ | Drive::CTRL_TRANSFER | Drive::CTRL_IRQ;
constexpr std::uint32_t WRITE = Drive::CTRL_MOTOR | Drive::CTRL_IRQ;

TEST(FdsDriveTest, ReadingStartsAfterTheLeadInAndEndsBlocksWithCrcBytes) {
  std::vector<std::uint8_t> side = MakeSide();
  Bench bench(side, READ);
  EXPECT_EQ(bench.Next(), 1u);
  // Spin-up, the step that begins the pass, the lead-in gap and the code's own step.
  EXPECT_EQ(bench.cycles, Drive::SPIN_UP_CYCLES + Drive::BYTE_CYCLES * (Drive::LEAD_IN_GAP + 1));
  for (std::size_t n = 1; n < 56; ++n) ASSERT_EQ(bench.Next(), side[n]) << n;
  EXPECT_EQ(bench.Next(), 0x91u);
  EXPECT_EQ(bench.Next(), 0x88u);
  const std::uint64_t before = bench.cycles;
  EXPECT_EQ(bench.Next(), 2u);
  EXPECT_EQ(bench.cycles - before, Drive::BYTE_CYCLES * (Drive::BLOCK_GAP + 1)) << "the gap after a block";
}

TEST(FdsDriveTest, BytesBeyondABlockCarryBitEightAndCanStepBack) {
  for (const bool back : {false, true}) {
    std::vector<std::uint8_t> side = MakeSide();
    side[56] = 0x77;
    side[57] = 0x66;
    side[58] = 0x55;
    side[59] = 0x44;
    Bench bench(side, READ | (back ? std::uint32_t{Drive::CTRL_CRC} : 0U));
    for (int n = 0; n < 56; ++n) bench.Next();
    EXPECT_EQ(bench.Next(), 0x77u);
    EXPECT_EQ(bench.Next(), 0x66u);
    EXPECT_EQ(bench.unit.drive.length, Drive::PAST_END);
    EXPECT_EQ(bench.Next(), 0x155u);
    if (back) {
      EXPECT_EQ(bench.Next(), 0x177u) << "two back from the 0x55";
      EXPECT_EQ(bench.Next(), 0x100u | side[54]);
    } else {
      EXPECT_EQ(bench.Next(), 0x144u);
    }
  }
}

TEST(FdsDriveTest, NoBlockCodeAfterTheGapWaitsForTheEndOfThePassThenRewinds) {
  std::vector<std::uint8_t> side(Fds::SIDE_SIZE, 0);
  Bench bench(side, READ);
  Fds::Unit& unit = bench.unit;
  std::int32_t furthest = 0;
  bool transfer = false;
  for (std::uint64_t n = 0; n < Drive::SPIN_UP_CYCLES + std::uint64_t{Drive::BYTE_CYCLES} * 68010; ++n) {
    transfer |= unit.Clock();
    furthest = std::max(furthest, unit.drive.headPosition);
    if (furthest && unit.drive.headPosition == 0) break;
  }
  EXPECT_FALSE(transfer);
  EXPECT_EQ(furthest, Drive::PASS_STEPS + 1) << "the pass ended after its 68000 steps";
  EXPECT_EQ(unit.drive.headPosition, 0);
  EXPECT_EQ(unit.drive.count, Drive::REWIND_CYCLES);
  EXPECT_EQ(unit.drive.status & Drive::STATUS_UNREADY, Drive::STATUS_UNREADY);

  // With the hold bit set at the end of the rewind the drive stays at the start.
  unit.drive.control |= Drive::CTRL_HOLD;
  for (std::uint32_t n = 0; n < Drive::REWIND_CYCLES + 10; ++n) unit.Clock();
  EXPECT_EQ(unit.drive.count, 0u);
  EXPECT_EQ(unit.drive.headPosition, 0);
  unit.drive.Write(READ);
  EXPECT_EQ(unit.drive.count, Drive::SPIN_UP_CYCLES);
}

TEST(FdsDriveTest, WritingCodesThreeAndFourStoresAHeaderAndItsData) {
  for (const bool writeProtected : {false, true}) {
    std::vector<std::uint8_t> side = MakeSide();
    const std::vector<std::uint8_t> original = side;
    Bench bench(side, READ, writeProtected);
    // Read up to the end of the first file, then write a second one behind it.
    for (int n = 0; n < 56 + 2 + 4 + 18 + 6; ++n) ASSERT_NE(bench.Next(), NO_TRANSFER);
    bench.unit.drive.out = 0;
    bench.unit.drive.Write(WRITE);
    for (int n = 0; n < 4; ++n) ASSERT_NE(bench.Next(), NO_TRANSFER);
    const std::uint8_t stream[] = {3,    1, 2, 'N', 'E', 'W', ' ', ' ',  ' ',  ' ', ' ', 0x00,
                                   0x70, 2, 0, 0,   0,   0,   4,   0xDE, 0xAD, 0,   0};
    bench.unit.drive.Write(WRITE | Drive::CTRL_TRANSFER);
    for (const std::uint8_t byte : stream) {
      bench.unit.drive.out = byte;
      ASSERT_NE(bench.Next(), NO_TRANSFER) << "transfers are signalled in any case";
    }
    if (writeProtected) {
      EXPECT_EQ(side, original);
      continue;
    }
    EXPECT_TRUE(std::equal(stream, stream + 16, side.begin() + 78)) << "the header";
    EXPECT_EQ(side[94], 4);
    EXPECT_EQ(side[95], 0xDE);
    EXPECT_EQ(side[96], 0xAD);
    EXPECT_EQ(side[97], 0) << "nothing beyond the length the header gave";
  }
}

TEST(FdsDriveTest, MotorOffAndEjectStopTheDrive) {
  std::vector<std::uint8_t> side = MakeSide();
  Bench bench(side, READ);
  EXPECT_NE(bench.unit.drive.count, 0u);
  bench.unit.drive.Write(0);
  EXPECT_EQ(bench.unit.drive.count, 0u);
  EXPECT_EQ(bench.unit.drive.status & Drive::STATUS_UNREADY, Drive::STATUS_UNREADY);
  bench.unit.drive.Write(READ);
  bench.unit.drive.Mount(nullptr, false);
  EXPECT_EQ(bench.unit.drive.count, 0u);
  EXPECT_EQ(bench.unit.drive.status & 0x7u, 0x7u);
  bench.unit.drive.Write(READ);
  EXPECT_EQ(bench.unit.drive.count, 0u) << "no side, no spin-up";
}

TEST(FdsTimerTest, OnceRepeatAndZeroReload) {
  struct Case {
    std::uint32_t control;
    std::uint16_t count;
    std::uint16_t reload;
    std::vector<std::uint32_t> expiries;
  };
  const Case cases[] = {
      {0x2, 0, 0, {}},
      {0x2, 100, 50, {100}},
      {0x3, 100, 50, {100, 150}},
      {0x1, 100, 50, {}},
  };
  for (const Case& c : cases) {
    Fds::Unit unit;
    unit.Reset(true);
    unit.timer.control = c.control;
    unit.timer.count = c.count;
    unit.timer.reload = c.reload;
    std::vector<std::uint32_t> expiries;
    for (std::uint32_t cycle = 1; cycle <= 1000; ++cycle) {
      if (unit.Clock()) expiries.push_back(cycle);
    }
    EXPECT_EQ(expiries, c.expiries) << "control " << c.control;
    if (c.control & 0x2) {
      EXPECT_EQ(unit.timer.count, 0u);
    }
  }
}

}  // namespace
}  // namespace Core
}  // namespace Vud
