// Irem boards: the H-3001's single-address ports and its one-shot counter, the G-101's swap
// mode and mirroring forms, and the latch boards' bus conflicts. The H-3001 counter's timing
// through the machine is in ZvrBoardIrqTimingTest.cpp.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

// Pokes lists of register writes into freshly built boards and compares the PRG banks, CHR banks
// and mirroring that result. The H-3001 counter is followed through the IRQ line and through the
// bytes of a saved state. Soft reset, power-on and state loading are compared on one bench, and
// the closing tests hand the ids of these classes to the shared family checks.
constexpr BoardType::Id H3001 = 0x41560000;
constexpr BoardType::Id G101_A = 0x20550020;
constexpr BoardType::Id G101_B = 0x20550030;
constexpr BoardType::Id G101_A_BATTERY = 0x20558020;
constexpr BoardType::Id HOLY_DIVER = 0x4E450010;
constexpr BoardType::Id KAIKETSU = 0x61500290;
constexpr BoardType::Id LROG017 = 0x4D430250;

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

struct BankCase {
  BoardType::Id id;
  Writes writes;
  // Expected 8K banks at $8000, $A000, $C000 and $E000.
  std::uint32_t prg[4];
  // Expected 1K banks of the eight pattern pages.
  std::uint32_t chr[8];
  const char* mirroring;
};

// Each case gets its own bench, so no register carries over. The ROM size decides the fixed banks:
// 256K holds 32 banks of 8K, so the last reads as 31. A board that fails to build ends this call
// only, and the caller goes on to its next case.
void ExpectBanks(const BankCase& c, std::uint32_t prgKb, std::uint32_t chrKb) {
  SCOPED_TRACE(testing::Message() << std::hex << c.id << ", " << c.writes.size() << " writes");
  FpBoardBench bench({c.id, prgKb, chrKb});
  ASSERT_TRUE(bench.board);
  for (const auto& write : c.writes) bench.Poke(write.first, write.second);
  for (std::uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.prg[slot]) << slot;
  for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(bench.ChrBank(page), c.chr[page]) << page;
  EXPECT_EQ(bench.Mirroring(), c.mirroring);
}

TEST(BoardIremTest, H3001DecodesSingleAddressesOnly) {
  // Near misses such as $8001, $A002 and $B008 must leave the power-on banks alone. $B000 to $B007
  // each set one page, so 0x13 at $B003 lands on page 3. Mirroring follows bit 7 at $9001: 0x80
  // gives 0011, 0x7F goes back to 0101.
  const BankCase cases[] = {
      {H3001, {{0x8000, 3}, {0xA000, 4}, {0xC000, 5}}, {3, 4, 5, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, "0101"},
      {H3001, {{0x8001, 3}, {0xA002, 4}, {0xE000, 5}, {0x9000, 0x80}, {0x9002, 0x80}}, {0, 1, 30, 31},
       {0, 1, 2, 3, 4, 5, 6, 7}, "0101"},
      {H3001, {{0xB000, 9}, {0xB003, 0x13}, {0xB007, 0x27}, {0xB008, 0x33}, {0x9001, 0x80}}, {0, 1, 30, 31},
       {9, 1, 2, 0x13, 4, 5, 6, 0x27}, "0011"},
      {H3001, {{0x9001, 0x80}, {0x9001, 0x7F}}, {0, 1, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, "0101"},
  };
  for (const BankCase& c : cases) ExpectBanks(c, 256, 256);
}

// Finds "IRQ" from the position of "IH3" onwards, so that it is this board's chunk, and returns
// one payload byte. Byte 0 is the enable flag and byte 4 the high byte of the count.
std::uint32_t H3001Irq(const FpBoardBench& bench, std::uint32_t index) {
  const std::string state = bench.SaveState();
  return static_cast<std::uint8_t>(state[FpBoardBench::FindChunk(state, "IRQ", FpBoardBench::FindChunk(state, "IH3")) +
                                         index]);
}

TEST(BoardIremTest, H3001FiresOnceOnTheThirdCycleAndStaysQuiet) {
  FpBoardBench bench({H3001, 256, 256});
  ASSERT_TRUE(bench.board);
  // $9005 and $9006 set the latch's high and low bytes, here 3, and $9004 copies it to the
  // counter. The four cycles stolen before $9003 enables counting must not count. Later $9005
  // writes make the board catch up without touching the count, which goes 3, 1, 0.
  bench.Poke(0x9005, 0x00);
  bench.Poke(0x9006, 0x03);
  bench.Poke(0x9004, 0x00);
  bench.cpu.StealCycles(bench.cpu.GetClock(4));
  bench.cpu.Poke(0x9003, 0x80);
  bench.cpu.StealCycles(bench.cpu.GetClock(2));
  bench.cpu.Poke(0x9005, 0x00);  // catches up two cycles: not yet
  EXPECT_FALSE(bench.IrqRaised());
  bench.cpu.StealCycles(bench.cpu.GetClock(1));
  bench.cpu.Poke(0x9005, 0x00);
  EXPECT_TRUE(bench.IrqRaised());
  EXPECT_EQ(H3001Irq(bench, 0), 0u);  // disabled by its own IRQ
  EXPECT_EQ(H3001Irq(bench, 3), 0u);

  bench.Poke(0x9003, 0x80);  // acknowledges; a zero count stays idle
  EXPECT_FALSE(bench.IrqRaised());
  bench.Poke(0x9005, 0x00);
  bench.Poke(0x9005, 0x00);
  EXPECT_FALSE(bench.IrqRaised());

  bench.Poke(0x9006, 0x00);  // a zero latch loads an idle counter
  bench.Poke(0x9004, 0x00);
  bench.Poke(0x9003, 0x80);
  bench.Poke(0x9005, 0x00);
  EXPECT_FALSE(bench.IrqRaised());
}

TEST(BoardIremTest, H3001SoftResetKeepsTheCountHardResetClearsIt) {
  FpBoardBench bench({H3001, 256, 256});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x9005, 0x80);
  bench.Poke(0x9006, 0x00);
  bench.Poke(0x9004, 0x00);
  bench.Poke(0x9003, 0x80);
  bench.SoftReset();
  bench.Poke(0x9005, 0x80);
  EXPECT_EQ(H3001Irq(bench, 0), 1u);
  // A high byte of 0x7F shows that the count went on from 0x8000, neither cleared nor reloaded by
  // the reset.
  EXPECT_EQ(H3001Irq(bench, 4), 0x7Fu);  // still counting down from 0x8000
  const std::string saved = bench.SaveState();
  bench.PowerOn();
  EXPECT_EQ(H3001Irq(bench, 0), 0u);
  EXPECT_EQ(H3001Irq(bench, 2), 0u);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
  const std::size_t irq = FpBoardBench::FindChunk(saved, "IRQ", FpBoardBench::FindChunk(saved, "IH3"));
  // Cut two bytes into the payload, the state must be refused with a thrown result.
  EXPECT_THROW(bench.LoadState(saved.substr(0, irq + 2)), Vud::Result);
}

TEST(BoardIremTest, G101SwapModeAndMirroringForms) {
  // Bit 1 at $9000 swaps the PRG layout: the $8000 register then maps at $C000, and $8000 holds
  // bank 30. A bank written before the swap moves too, as 5 does. Bit 0 picks mirroring, 0011 when
  // set. Registers answer across their whole range, so $8FFF acts as $8000, and the low three
  // address bits pick the CHR page, so $B00A sets page 2.
  const BankCase cases[] = {
      {G101_A, {}, {0, 31, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, "0101"},  // $A000 the last until written
      {G101_A, {{0x8000, 5}, {0xA000, 9}}, {5, 9, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, "0101"},
      {G101_A, {{0x8000, 5}, {0x9000, 0x03}}, {30, 31, 5, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, "0011"},
      {G101_A, {{0x9000, 0x02}, {0x8FFF, 7}}, {30, 31, 7, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, "0101"},
      {G101_A_BATTERY, {{0x9FFF, 0x01}}, {0, 31, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, "0011"},
      {G101_B, {{0x9000, 0x01}, {0x8000, 6}}, {6, 31, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, "0000"},  // never mirrors
      {G101_A, {{0xB000, 1}, {0xB00A, 0x12}, {0xBFFF, 0x7F}, {0xA00F, 3}}, {0, 3, 30, 31},
       {1, 1, 0x12, 3, 4, 5, 6, 0x7F}, "0101"},
  };
  for (const BankCase& c : cases) ExpectBanks(c, 256, 128);
}

TEST(BoardIremTest, G101SoftResetKeepsRegistersAndBanks) {
  FpBoardBench bench({G101_A, 256, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x9000, 0x02);
  bench.Poke(0x8000, 4);
  bench.Poke(0xA000, 8);
  bench.SoftReset();
  EXPECT_EQ(bench.PrgBank(0xC000), 4u);
  EXPECT_EQ(bench.PrgBank(0xA000), 8u);
  const std::string saved = bench.SaveState();
  bench.PowerOn();
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.PrgBank(0xA000), 31u);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
  bench.Poke(0xA000, 2);  // the restored mode still swaps
  bench.Poke(0x8000, 6);
  EXPECT_EQ(bench.PrgBank(0xC000), 6u);
}

// The latch receives the written value ANDed with the ROM byte at that address. For Holy Diver,
// 0x17 means 16K bank 7 (8K banks 14 and 15), 8K CHR bank 1 (pages 8 to 15) and bit 3 clear for
// 0011; over a ROM byte of 0 all of it becomes 0. Kaiketsu switches $C000 instead: 0x83 puts 16K
// bank 3 there, with bit 7 set for 0101.
TEST(BoardIremTest, LatchBoardsSufferBusConflicts) {
  // Writes land on 0xFF bytes of the synthetic ROM unless the address is a bank's first byte.
  const BankCase cases[] = {
      {HOLY_DIVER, {{0x8001, 0x08}}, {0, 1, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, "0101"},
      {HOLY_DIVER, {{0x8001, 0x17}}, {14, 15, 14, 15}, {8, 9, 10, 11, 12, 13, 14, 15}, "0011"},
      {HOLY_DIVER, {{0x8000, 0x17}}, {0, 1, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, "0011"},  // ROM byte 0
      {KAIKETSU, {{0x8001, 0x83}}, {30, 31, 6, 7}, {0, 0, 0, 0, 0, 0, 0, 0}, "0101"},  // CHR-RAM
      {KAIKETSU, {{0x8001, 0x1F}}, {30, 31, 30, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, "0011"},
      {KAIKETSU, {{0xC001, 0x83}}, {30, 31, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0}, "0011"},  // not decoded
  };
  for (const BankCase& c : cases) {
    const bool kaiketsu = c.id == KAIKETSU;
    ExpectBanks(c, kaiketsu ? 256 : 128, kaiketsu ? 0 : 64);
  }
}

TEST(BoardIremTest, Lrog017KeepsItsChrRamAboveTheSwitched2k) {
  FpBoardBench bench({LROG017, 128, 32});
  ASSERT_TRUE(bench.board);
  // The low digit 1 picks the second 32K, which starts at 8K bank 4; the high digit 3 picks 2K CHR
  // bank 3, at 1K offsets 6 and 7.
  bench.Poke(0x8001, 0x31);
  EXPECT_EQ(bench.PrgBank(0x8000), 4u);
  EXPECT_EQ(bench.ChrSource(0), 0u);
  EXPECT_EQ(bench.ChrOffset(0), 6u);
  EXPECT_EQ(bench.ChrOffset(1), 7u);
  bench.Poke(0x8000, 0x31);  // ROM byte 0: bank 0
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.ChrOffset(0), 0u);
  bench.Poke(0x8001, 0x12);
  bench.SoftReset();
  EXPECT_EQ(bench.PrgBank(0x8000), 8u);
  // Pages 2 to 7 come from the second CHR source, the RAM, at offsets 0 to 5.
  for (std::uint32_t page = 2; page < 8; ++page) {
    EXPECT_EQ(bench.ChrSource(page), 1u) << page;
    EXPECT_EQ(bench.ChrOffset(page), page - 2) << page;
  }
  bench.PowerOn();
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Irem::H3001", "Irem::G101", "Irem::HolyDiver", "Irem::Kaiketsu", "Irem::Lrog017"});
}

// The braces must initialise this list directly: that ties the lifetime of the array behind it to
// the list's own, so the tests can still read it.
const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"irem_h3001", "IREM H-3001"},
};

TEST(BoardIremTest, EveryIdBuildsItsClass) {
  // Pins the number of ids, since an empty list would give the checks below nothing to fail on.
  EXPECT_EQ(FamilyIds().size(), 8u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardIremTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

TEST(BoardIremTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {L"IREM-G101-B", 0, 0, 128, 32, 0, 0x20550030}, {L"IREM-HOLYDIVER", 0, 0, 128, 32, 0, 0x4E450010},
      {nullptr, 78, 3, 128, 32, 0, 0x4E450010, true}, {nullptr, 65, 0, 128, 32, 0, 0x41560000, true},
      {nullptr, 32, 1, 128, 32, 0, 0x20550030, true}, {nullptr, 97, 0, 128, 32, 0, 0x61500290, true},
      {nullptr, 77, 0, 128, 32, 0, 0x4D430250, true},
  });
}

TEST(BoardIremTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardIremTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardIremTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {"IH3", "IG1"});
}

TEST(BoardIremTest, BatteryWramComesBackThroughTheFileCallback) {
  // This id is G101_B with 0x8000 added, the same step that leads from G101_A to G101_A_BATTERY.
  ExpectBatteryComesBack({{0x20558030, 0x8000, 0x00}});
}

}  // namespace
}  // namespace ZvrTest
