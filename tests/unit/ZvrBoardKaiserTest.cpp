// Kaiser boards: the KS-202's select/data pair and address-decoded bits, its reloading
// up-counter, the KS-7032's ROM window, the KS-7022's reset-vector bank, the KS-7031's own
// reads and the KS-7058's CHR halves. The KS-202 counter's timing through the machine is in
// ZvrBoardIrqTimingTest.cpp.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id KS202 = 0x38558020;
constexpr BoardType::Id KS7032 = 0x8E400280;
constexpr BoardType::Id KS7022 = 0xAF550020;
constexpr BoardType::Id KS7031 = 0x644016A0;
constexpr BoardType::Id KS7058 = 0xAB230000;

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST(BoardKaiserKs202Test, SelectDataAndAddressDecodedBits) {
  struct Case {
    Writes writes;
    std::uint32_t prg[3];
    std::uint32_t chr5, chr7;
    const char* mirroring;
  } const cases[] = {
      {{{0xE000, 1}, {0xF000, 0x1F}}, {31, 1, 30}, 5, 7, "0101"},   // low nibble, then bit 4 of slot 0
      {{{0xE000, 1}, {0xF400, 0x1F}}, {15, 1, 30}, 5, 7, "0101"},   // $F400: the low nibble only
      {{{0xE000, 2}, {0xF001, 0x13}}, {0, 19, 30}, 5, 7, "0101"},
      {{{0xE000, 3}, {0xF002, 0x05}}, {0, 1, 5}, 5, 7, "0101"},     // bit 4 of 30 cleared by the address
      {{{0xE000, 0}, {0xF003, 0x10}}, {0, 1, 30}, 5, 7, "0101"},    // p = 3 and select 0: nothing
      {{{0xE000, 0xF1}, {0xF400, 2}}, {2, 1, 30}, 5, 7, "0101"},    // select's low four bits count
      {{{0xE000, 1}, {0xF803, 0x01}}, {1, 1, 30}, 5, 7, "0101"},    // both steps: bank and vertical
      {{{0xF800, 0x00}}, {0, 1, 30}, 5, 7, "0011"},
      {{{0xE000, 0}, {0xFC05, 0x21}, {0xFFFF, 0x33}, {0xFBFD, 0x44}}, {0, 1, 30}, 0x21, 0x33, "0011"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.writes.size() << " writes, last $" << std::hex << c.writes.back().first);
    FpBoardBench bench({KS202, 256, 128});
    ASSERT_TRUE(bench.board);
    for (const auto& write : c.writes) bench.Poke(write.first, write.second);
    for (std::uint32_t slot = 0; slot < 3; ++slot) EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.prg[slot]);
    EXPECT_EQ(bench.PrgBank(0xE000), 31u);
    EXPECT_EQ(bench.ChrBank(5), c.chr5);
    EXPECT_EQ(bench.ChrBank(7), c.chr7);
    EXPECT_EQ(bench.Mirroring(), c.mirroring);
  }
}

std::uint32_t Ks202Irq(const FpBoardBench& bench, std::uint32_t index) {
  const std::string state = bench.SaveState();
  return static_cast<std::uint8_t>(state[FpBoardBench::FindChunk(state, "IRQ", FpBoardBench::FindChunk(state, "K02")) +
                                         index]);
}

void Latch(FpBoardBench& bench, std::uint32_t value) {
  for (std::uint32_t nibble = 0; nibble < 4; ++nibble) bench.Poke(0x8000 + nibble * 0x1000, value >> nibble * 4);
}

TEST(BoardKaiserKs202Test, CounterReloadsOnItsWrapEveryTwoCycles) {
  FpBoardBench bench({KS202, 256, 128});
  ASSERT_TRUE(bench.board);
  Latch(bench, 0xFFFE);
  bench.cpu.StealCycles(bench.cpu.GetClock(4));
  bench.cpu.Poke(0xC000, 0x01);
  bench.cpu.StealCycles(bench.cpu.GetClock(1));
  bench.cpu.Poke(0xD000, 0x00);  // one cycle: 0xFFFF, no IRQ
  EXPECT_FALSE(bench.IrqRaised());
  bench.cpu.StealCycles(bench.cpu.GetClock(1));
  bench.cpu.Poke(0xD0FF, 0x00);  // the wrap reloads and fires; this write acknowledges it after
  EXPECT_FALSE(bench.IrqRaised());
  EXPECT_EQ(Ks202Irq(bench, 1) | Ks202Irq(bench, 2) << 8, 0xFFFEu);
  bench.cpu.StealCycles(bench.cpu.GetClock(2));
  bench.cpu.Poke(0x8000, 0x0E);  // two more: fires again, and the counter runs on
  EXPECT_TRUE(bench.IrqRaised());

  bench.Poke(0xC000, 0x10);  // a zero low nibble stops it, acknowledged, the count kept
  EXPECT_FALSE(bench.IrqRaised());
  const std::uint32_t count = Ks202Irq(bench, 1) | Ks202Irq(bench, 2) << 8;
  bench.Poke(0x8000, 0x0E);
  EXPECT_EQ(Ks202Irq(bench, 1) | Ks202Irq(bench, 2) << 8, count);
  EXPECT_EQ(Ks202Irq(bench, 0), 0x10u);
  Latch(bench, 0x1234);
  bench.Poke(0xC000, 0x02);  // reloads from the latch
  EXPECT_EQ(Ks202Irq(bench, 2), 0x12u);
}

TEST(BoardKaiserKs202Test, SoftResetKeepsSelectAndCounterHardResetClearsThem) {
  const BoardSetup setup{KS202, 256, 128};
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  Latch(bench, 0x8000);
  bench.Poke(0xC000, 0x01);
  bench.Poke(0xE000, 0x02);
  bench.SoftReset();
  bench.Poke(0xF400, 0x07);
  EXPECT_EQ(bench.PrgBank(0xA000), 7u);
  EXPECT_EQ(Ks202Irq(bench, 2), 0x80u);
  EXPECT_EQ(Ks202Irq(bench, 0), 0x01u);
  const std::string saved = bench.SaveState();

  FpBoardBench fresh(setup);
  fresh.LoadState(saved);
  EXPECT_EQ(fresh.SaveState(), saved);
  fresh.Poke(0xF400, 0x05);  // the select came back
  EXPECT_EQ(fresh.PrgBank(0xA000), 5u);
  fresh.PowerOn();
  EXPECT_EQ(Ks202Irq(fresh, 0), 0u);
  fresh.Poke(0xF400, 0x05);
  EXPECT_EQ(fresh.PrgBank(0xA000), 1u);
  const std::size_t irq = FpBoardBench::FindChunk(saved, "IRQ", FpBoardBench::FindChunk(saved, "K02"));
  EXPECT_THROW(fresh.LoadState(saved.substr(0, irq + 3)), Vud::Result);
}

TEST(BoardKaiserKs202Test, Ks7032ReadsTheRomWindowAtSixThousand) {
  FpBoardBench bench({KS7032, 128, 0});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.Peek(0x6000), 0u);  // the page the reset put there
  bench.Poke(0xE000, 4);
  bench.Poke(0xF400, 5);
  EXPECT_EQ(bench.Peek(0x6000), 5u);
  EXPECT_EQ(bench.Peek(0x7FFF), 0xFFu);
  bench.Poke(0x6000, 0x12);  // ROM: ignored
  EXPECT_EQ(bench.Peek(0x6000), 5u);
  bench.Poke(0xE000, 1);
  bench.Poke(0xF400, 3);
  EXPECT_EQ(bench.PrgBank(0x8000), 3u);
}

TEST(BoardKaiserTest, Ks7022AppliesItsBankAtTheResetVectorRead) {
  FpBoardBench bench({KS7022, 256, 128});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0xC000), 0u);  // both halves bank 0 after the power-on
  bench.Poke(0xA000, 0x35);
  bench.Poke(0xA001, 0x07);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.Peek(0xFFFD), 0xFFu);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  bench.prg[5 * 0x4000 + 0x3FFC] = 0xA5;
  EXPECT_EQ(bench.Peek(0xFFFC), 0xA5u);
  EXPECT_EQ(bench.Peek(0xFFFC), 0xA5u);
  EXPECT_EQ(bench.PrgBank(0x8000), 10u);
  EXPECT_EQ(bench.PrgBank(0xC000), 10u);
  EXPECT_EQ(bench.ChrOffset(0), 40u);

  bench.Poke(0x8000, 0x04);
  EXPECT_EQ(bench.Mirroring(), "0011");
  bench.Poke(0x8001, 0x00);
  EXPECT_EQ(bench.Mirroring(), "0011");
  bench.Poke(0x8000, 0x03);
  EXPECT_EQ(bench.Mirroring(), "0101");

  bench.Poke(0xA000, 2);
  bench.SoftReset();  // the bank is cleared, the mapping stays
  EXPECT_EQ(bench.PrgBank(0x8000), 10u);
  bench.Peek(0xFFFC);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
}

TEST(BoardKaiserTest, Ks7031ServesItsReadsFromWindowsAndAReversedRun) {
  FpBoardBench bench({KS7031, 128, 0});
  ASSERT_TRUE(bench.board);
  bench.prg[0x07FE] = 0xAB;
  bench.prg[0x1FFFF] = 0xCD;
  const struct {
    std::uint32_t address, value;
  } reads[] = {{0x6000, 0}, {0x7800, 0}, {0xF800, 0}, {0xFFFE, 0xAB}, {0xFFFF, 0xCD},
               {0x9800, 3}, {0xB800, 2}, {0xD800, 1}, {0x8000, 0xFF}};
  for (const auto& r : reads) EXPECT_EQ(bench.Peek(r.address), r.value) << std::hex << r.address;

  bench.Poke(0xA7FF, 4);  // register 0, like $8000, $C000 and $E000
  bench.Poke(0x8800, 8);
  bench.Poke(0xF000, 12);
  EXPECT_EQ(bench.Peek(0x6000), 1u);
  EXPECT_EQ(bench.Peek(0x6800), 2u);
  EXPECT_EQ(bench.Peek(0x7000), 3u);
  EXPECT_EQ(bench.Peek(0x7800), 0u);

  const std::string saved = bench.SaveState();
  bench.SoftReset();
  EXPECT_EQ(bench.Peek(0x6000), 0u);  // every reset clears the windows
  bench.LoadState(saved);
  EXPECT_EQ(bench.Peek(0x6800), 2u);
}

TEST(BoardKaiserTest, Ks7031WrapsBanksAtAnOddRomSize) {
  FpBoardBench bench({KS7031, 96, 0});
  ASSERT_TRUE(bench.board);
  bench.prg[0x1000] = 0x77;
  bench.Poke(0x8000, 50);  // 100K wraps to 4K of the 96K
  EXPECT_EQ(bench.Peek(0x6000), 0x77u);
}

TEST(BoardKaiserTest, Ks7058SwitchesTheChrHalvesByAddressBitSeven) {
  FpBoardBench bench({KS7058, 32, 32});
  ASSERT_TRUE(bench.board);
  bench.Poke(0xF07F, 3);
  EXPECT_EQ(bench.ChrOffset(0), 12u);
  bench.Poke(0xF080, 5);
  EXPECT_EQ(bench.ChrOffset(4), 20u);
  EXPECT_EQ(bench.ChrOffset(0), 12u);
  bench.Poke(0xFE00, 1);
  bench.Poke(0xFFFF, 2);
  EXPECT_EQ(bench.ChrOffset(0), 4u);
  EXPECT_EQ(bench.ChrOffset(7), 11u);
  bench.Poke(0xE000, 7);  // not decoded
  EXPECT_EQ(bench.ChrOffset(0), 4u);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Kaiser::Ks202", "Kaiser::Ks7032", "Kaiser::Ks7022", "Kaiser::Ks7031", "Kaiser::Ks7058"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"kaiser_ks202", "KAISER KS-202"},
    {"kaiser_ks7058", "KAISER KS-7058"},
};

TEST(BoardKaiserTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(FamilyIds().size(), 5u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardKaiserTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

TEST(BoardKaiserTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {L"UNL-KS7032", 0, 0, 128, 32, 0, 0x8E400280}, {L"UNL-KS7031", 0, 0, 128, 32, 0, 0x644016A0},
      {L"KS7031", 0, 0, 128, 32, 0, 0x644016A0}, {nullptr, 56, 0, 128, 32, 0, 0x38558020, true},
      {nullptr, 142, 0, 128, 32, 0, 0x8E400280, true}, {nullptr, 175, 0, 128, 32, 0, 0xAF550020, true},
      {nullptr, 171, 0, 128, 32, 0, 0xAB230000, true},
  });
}

TEST(BoardKaiserTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardKaiserTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardKaiserTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {"K02", "K72", "K71"});
}

TEST(BoardKaiserTest, BatteryWramComesBackThroughTheFileCallback) {
  ExpectBatteryComesBack({{0x38558020, 0xE000, 0x00}});
}

}  // namespace
}  // namespace ZvrTest
