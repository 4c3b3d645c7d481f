// The FME-7 board: its command and parameter registers, the $6000 window, the cycle IRQ
// counter, resets and states; the 5B's sound registers as the board reaches them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrFpBoardHarness.hpp"
#include "core/boards/sunsoft/ZvrBoardSunsoftFme7.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Boards::Sunsoft::S5b;

constexpr BoardType::Id FME7_WRAM = 0x45568020;
constexpr BoardType::Id S5B = 0x45560022;

// A board with 256K of PRG and 256K of CHR: 32 banks of 8K, so PRG bank numbers wrap at 32, and
// 256 banks of 1K, so a whole byte is a valid CHR bank.
class Fme7Bench : public FpBoardBench {
 public:
  explicit Fme7Bench(BoardType::Id id = FME7_WRAM) : FpBoardBench({id, 256, 256}) {}

  // Selects a register at $8000 and gives its parameter at $A000. The selection stays in force
  // afterwards.
  void Write(std::uint32_t reg, std::uint32_t data) {
    Poke(0x8000, reg);
    Poke(0xA000, data);
  }

  // The counter and its flags as the state holds them: (counting << 7 | enabled) << 16 | count.
  std::uint32_t Counter() const {
    // Looks for IRQ from the SF7 chunk onwards, so a chunk of that name earlier in the state is
    // not taken. The contents are the flags, then the count with its low byte first. The casts to
    // an unsigned byte matter because a signed char of 0xFF would set all the higher bits.
    const std::string state = SaveState();
    const std::size_t at = FindChunk(state, "IRQ", FindChunk(state, "SF7"));
    return static_cast<std::uint8_t>(state[at]) << 16 | static_cast<std::uint8_t>(state[at + 2]) << 8 |
           static_cast<std::uint8_t>(state[at + 1]);
  }

  void SetCount(std::uint32_t count) {
    Write(14, count & 0xFF);
    Write(15, count >> 8);
  }

  // Moves the CPU clock on without running code. The counter lags behind until a register write
  // catches it up, which is why the tests write one before they look at the IRQ or the count.
  void Wait(std::uint32_t cycles) { cpu.StealCycles(cpu.GetClock(1) * cycles); }
};

TEST(BoardSunsoftFme7Test, OnlyTheLowFourCommandBitsPickTheRegister) {
  Fme7Bench bench;
  ASSERT_TRUE(bench.board);
  // 0x19 is cut to 9, the bank at $8000; below, 0x2A becomes 10, the bank at $A000.
  bench.Poke(0x8000, 0x19);
  bench.Poke(0xA000, 5);
  EXPECT_EQ(bench.PrgBank(0x8000), 5u);

  bench.Write(0x2A, 7);
  bench.Write(0x0B, 0x21);  // wraps at 32 banks
  EXPECT_EQ(bench.PrgBank(0xA000), 7u);
  EXPECT_EQ(bench.PrgBank(0xC000), 1u);
  // No register was written for this slot: it shows the last of the 32 banks.
  EXPECT_EQ(bench.PrgBank(0xE000), 31u);

  // All eight are written before one is read, so a register that disturbed another slot would
  // show. The step of 3 gives each a bank of its own, 0x40 to 0x55.
  for (std::uint32_t slot = 0; slot < 8; ++slot) bench.Write(slot, 0x40 + slot * 3);
  for (std::uint32_t slot = 0; slot < 8; ++slot) EXPECT_EQ(bench.ChrBank(slot), 0x40 + slot * 3) << slot;
}

TEST(BoardSunsoftFme7Test, TheWindowAtSixThousandShowsRamOrRomAndIgnoresDisabledRam) {
  Fme7Bench bench;
  ASSERT_TRUE(bench.board);
  // Before register 8 is written, the window already shows writable RAM.
  bench.Poke(0x6000, 0x5A);
  EXPECT_EQ(bench.Peek(0x6000), 0x5Au);

  bench.Write(8, 0x00);
  EXPECT_EQ(bench.Peek(0x6000), 0u);  // PRG-ROM bank 0 begins with its number
  bench.Poke(0x6000, 0x77);           // ROM stays as it is
  bench.Write(8, 0x05);
  EXPECT_EQ(bench.Peek(0x6000), 5u);
  // Bit 6 picks RAM and bit 7 enables it. With RAM picked but disabled the window keeps what it
  // showed before: ROM bank 5 here, and RAM at the end of the test.
  bench.Write(8, 0x40);
  EXPECT_EQ(bench.Peek(0x6000), 5u);
  bench.Write(8, 0xC0);
  // The old byte also shows that the 0x77 written while ROM was mapped did not land in RAM.
  EXPECT_EQ(bench.Peek(0x6000), 0x5Au);
  bench.Write(8, 0x40);
  EXPECT_EQ(bench.Peek(0x6000), 0x5Au);
}

TEST(BoardSunsoftFme7Test, RegisterTwelveSetsTheMirroring) {
  // One digit per name table, giving the page it shows. Two bits count: 0xFD is cut to 1 and gives
  // the same layout as 1.
  const struct {
    std::uint32_t data;
    const char* pages;
  } cases[] = {{0, "0101"}, {1, "0011"}, {2, "0000"}, {3, "1111"}, {0xFD, "0011"}};
  Fme7Bench bench;
  ASSERT_TRUE(bench.board);
  for (const auto& c : cases) {
    bench.Write(12, c.data);
    EXPECT_EQ(bench.Mirroring(), c.pages) << c.data;
  }
}

TEST(BoardSunsoftFme7Test, CountOfOneFiresOnTheNextCycleAndOnlyRegisterThirteenAcknowledges) {
  Fme7Bench bench;
  ASSERT_TRUE(bench.board);
  bench.SetCount(1);
  bench.Write(13, 0x81);
  bench.Wait(8);
  bench.Write(14, 0x00);  // catches the counter up
  EXPECT_TRUE(bench.IrqRaised());
  // Looks at the high byte alone, as the write to register 14 has just replaced the low one.
  EXPECT_EQ(bench.Counter() >> 8 & 0xFF, 0xFFu);  // it ran on past zero

  bench.Write(15, 0x12);
  EXPECT_TRUE(bench.IrqRaised());
  // Acknowledges even though the value leaves counting and IRQs on.
  bench.Write(13, 0x81);
  EXPECT_FALSE(bench.IrqRaised());
}

TEST(BoardSunsoftFme7Test, CountOfZeroWrapsWithoutIrqAndFiresAFullTurnLater) {
  Fme7Bench bench;
  ASSERT_TRUE(bench.board);
  // The IRQ belongs to the step from 1 to 0. A count of 0 steps to 0xFFFF instead, stands at
  // 0xFFF8 after 8 cycles, and the write to register 14 makes it 0xFFFF again.
  bench.SetCount(0);
  bench.Write(13, 0x81);
  bench.Wait(8);
  bench.Write(14, 0xFF);
  EXPECT_FALSE(bench.IrqRaised());
  EXPECT_EQ(bench.Counter(), 0x81FFFFu);

  // From 0xFFFF (after the write above) it takes another 0xFFFF cycles to reach zero.
  bench.Wait(0xFFF0);
  bench.Write(13, 0x81);  // register 13 catches up first, then acknowledges
  EXPECT_FALSE(bench.IrqRaised());
  bench.SetCount(0xFFFF);
  // Nine cycles more than the 0xFFFF needed to reach zero.
  bench.Wait(0x10008);
  bench.Write(14, 0xFF);
  EXPECT_TRUE(bench.IrqRaised());
}

TEST(BoardSunsoftFme7Test, CountingWithIrqsOffPassesZeroSilently) {
  Fme7Bench bench;
  ASSERT_TRUE(bench.board);
  bench.SetCount(2);
  bench.Write(13, 0x80);
  bench.Wait(16);
  // The 16 cycles so far are counted with IRQs still off, taking 2 past zero to 0xFFF2. Enabling
  // them afterwards does not raise the IRQ that was passed.
  bench.Write(13, 0x81);
  bench.Wait(16);
  bench.Write(14, 0x00);
  EXPECT_FALSE(bench.IrqRaised());
  EXPECT_EQ(bench.Counter() >> 8 & 0xFF, 0xFFu);

  // Counting off: the counter holds still.
  bench.Write(13, 0x01);
  bench.SetCount(1);
  bench.Wait(64);
  // Had the counter moved, it would have passed zero and the high byte would be 0xFF. The low byte
  // is written with the value it already has.
  bench.Write(14, 0x01);
  EXPECT_EQ(bench.Counter(), 0x010001u);
  EXPECT_FALSE(bench.IrqRaised());
}

TEST(BoardSunsoftFme7Test, SoftResetKeepsTheCounterAndHardResetStopsIt) {
  Fme7Bench bench;
  ASSERT_TRUE(bench.board);
  bench.SetCount(0x8000);
  bench.Write(13, 0x81);
  bench.SoftReset();
  EXPECT_EQ(bench.Counter(), 0x818000u);
  bench.Wait(16);
  // 0x8000 less 16 is 0x7FF0, and the write clears the low byte.
  bench.Write(14, 0x00);
  EXPECT_EQ(bench.Counter(), 0x817F00u);  // still counting after the reset
  bench.PowerOn();
  EXPECT_EQ(bench.Counter(), 0u);
}

TEST(BoardSunsoftFme7Test, StateRoundTripsAndATruncatedOneIsRefused) {
  Fme7Bench bench;
  ASSERT_TRUE(bench.board);
  bench.Write(9, 3);
  bench.Write(4, 0x99);
  bench.Write(12, 2);
  bench.SetCount(0x1234);
  // IRQs on but counting off, so the count stays at 0x1234 however much time passes.
  bench.Write(13, 0x01);
  bench.Poke(0x8000, 0x1B);
  const std::string saved = bench.SaveState();

  bench.PowerOn();
  // Makes sure the power-on really changed something, or the match after loading would prove
  // nothing.
  EXPECT_NE(bench.SaveState(), saved);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
  EXPECT_EQ(bench.PrgBank(0x8000), 3u);
  EXPECT_EQ(bench.Counter(), 0x011234u);

  const std::size_t irq = FpBoardBench::FindChunk(saved, "IRQ", FpBoardBench::FindChunk(saved, "SF7"));
  // Keeps the flag byte of the IRQ chunk and cuts off both bytes of the count.
  EXPECT_THROW(bench.LoadState(saved.substr(0, irq + 1)), Vud::Result);
}

TEST(BoardSunsoftFme7Test, FiveBPortsReachTheSoundChipAndItsStateRoundTrips) {
  Fme7Bench bench(S5B);
  ASSERT_TRUE(bench.board);
  // A reference cast throws if the id built another class. The reference is used again after
  // PowerOn and LoadState, so both have to keep the same board object.
  const S5b& board = dynamic_cast<const S5b&>(*bench.board);
  EXPECT_FALSE(board.GetSound().IsActive());

  bench.Poke(0xC000, 0x18);  // volume of channel 0: only the low four bits count
  bench.Poke(0xE000, 0x1F);
  EXPECT_TRUE(board.GetSound().IsActive());
  EXPECT_EQ(board.GetSound().GetSquare(0).ctrl, 0x1Fu);
  EXPECT_EQ(board.GetSound().GetSquare(0).volume, S5b::Sound::levels[31]);
  bench.Poke(0xC000, 0x0B);
  bench.Poke(0xE000, 0x34);
  bench.Poke(0xC000, 0x0C);
  bench.Poke(0xE000, 0x12);

  // The board's own registers are still there.
  bench.Write(9, 6);
  EXPECT_EQ(bench.PrgBank(0x8000), 6u);

  const std::string saved = bench.SaveState();
  bench.PowerOn();
  // Clears the high part of the envelope period, so the 0x1234 below has to come from the state.
  bench.Poke(0xC000, 0x0C);
  bench.Poke(0xE000, 0x00);
  bench.LoadState(saved);
  EXPECT_EQ(board.GetSound().GetEnvelope().length, 0x1234u);
  EXPECT_EQ(board.GetSound().GetRegSelect(), 0x0Cu);
  EXPECT_EQ(bench.SaveState(), saved);
}

}  // namespace
}  // namespace ZvrTest
