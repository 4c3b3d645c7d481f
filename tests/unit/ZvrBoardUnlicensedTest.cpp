// The unlicensed boards: the small latch boards (CC-21, EDU2000, N625092, Xiao Zhuan Yuan,
// Whirlwind 2706) and the IRQ boards (TF1201, World Hero, MK2): every id builds, writes against
// the banks, resets and states. The IRQ boards' counters are timed in ZvrBoardIrqCountersTest.cpp.

#include <gtest/gtest.h>

#include <cstdint>

#include "ZvrBoardCaseTable.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "ZvrProgramRunner.hpp"

namespace ZvrTest {
namespace {

// Tests twelve board ids, from plain latches to MMC3 variants, by replaying write scripts against
// expected banks, checking states over scribbled registers, running programs and power-cycling
// battery RAM. The id constants tie these together: a case pairs an id with PRG and CHR sizes in
// K, and the state test pairs the same id with a chunk name. A new board therefore needs its id
// here, a case, a chunk entry and, if Scribble does not yet reach its registers, more ports.
constexpr BoardType::Id CC21 = 0x64220030, EDU2000 = 0x6470C2B0, N625092 = 0xDD710020, XZY = 0xB0768000,
                        W2706 = 0x6C400280, TF1201 = 0x64560020, WORLD_HERO = 0x1B470000, MK2 = 0x5B570000,
                        KOF96 = 0xBB670000, KOF97 = 0x64660001, A9746 = 0xDB460000, SF3 = 0xC5670000;

using S = Step;

// The swap bit of tf1201 and world hero trades two windows: with 5 at 0x8000 and the fixed bank 14
// at 0xC000, a 2 at 0x9001 exchanges them, so a later 6 appears at 0xC000. World hero shifts 0x12
// up four bits and adds 5, giving CHR 0x125, hence the 512K of CHR. kof97 reorders bits: 0x21
// becomes 6, the MMC3 register for PRG at 0x8000, and 0x01 becomes 4, for CHR slot 6. In super
// fighter 3, a 6 in register 0 fills slots 0 to 3 with banks 12 to 15, while registers 1 and 4
// change nothing.
const Case cases[] = {
    {"cc21 by the address",
     {CC21, 32, 16},
     {{S::W, 0x8002, 0xFF}, {S::NMT, 0, 3}, {S::CHR, 0, 0}, {S::W, 0x8001, 0x00}, {S::NMT, 0, 2}, {S::CHR, 0, 8},
      {S::PRG, 0x8000, 0}, {S::PRG, 0xE000, 3}}},
    {"edu2000 PRG and W-RAM banks",
     {EDU2000, 128, 0},
     {{S::W, 0x6000, 0x11}, {S::W, 0x8000, 0xC3}, {S::PRG, 0x8000, 12}, {S::W, 0x6000, 0x33}, {S::W, 0xFFFF, 0x03},
      {S::READ, 0x6000, 0x11}, {S::W, 0x8000, 0xC3}, {S::READ, 0x6000, 0x33}, {S::HARD, 0, 0}, {S::PRG, 0x8000, 0},
      {S::READ, 0x6000, 0x11}}},
    {"n625092 16K banks",
     {N625092, 512, 8},
     {{S::PRG, 0x8000, 0}, {S::PRG, 0xC000, 0}, {S::W, 0x8003, 0}, {S::W, 0xC005, 0}, {S::PRG, 0x8000, 8},
      {S::PRG, 0xC000, 10}, {S::NMT, 0, 1}, {S::W, 0x8103, 0}, {S::PRG, 0x8000, 10}, {S::PRG, 0xC000, 14},
      {S::W, 0x8102, 0}, {S::NMT, 0, 0}, {S::PRG, 0x8000, 10}, {S::PRG, 0xC000, 14}, {S::W, 0x8042, 0},
      {S::PRG, 0x8000, 0x28}, {S::PRG, 0xC000, 0x2A}, {S::SOFT, 0, 0}, {S::PRG, 0x8000, 0x28}, {S::HARD, 0, 0},
      {S::PRG, 0x8000, 0}}},
    {"n625092 same mode bits change only the mirroring",
     {N625092, 512, 8},
     {{S::W, 0xC003, 0}, {S::PRG, 0x8000, 6}, {S::W, 0x8001, 0}, {S::NMT, 0, 1}, {S::W, 0x8000, 0}, {S::NMT, 0, 0},
      {S::PRG, 0x8000, 6}}},
    {"xiao zhuan yuan", {XZY, 128, 64}, {{S::W, 0x5FF1, 5}, {S::PRG, 0x8000, 8}, {S::W, 0x5FF2, 3}, {S::CHR, 0, 24}, {S::PRG, 0x8000, 8}}},
    {"whirlwind 2706",
     {W2706, 128, 0},
     {{S::PRG, 0x8000, 12}, {S::W, 0x8FFF, 3}, {S::READ, 0x6000, 3}, {S::W, 0x6000, 0x55}, {S::READ, 0x6000, 3},
      {S::W, 0x8FFE, 5}, {S::READ, 0x6000, 3}, {S::PRG, 0x8000, 12}}},
    {"tf1201 swapping PRG bank",
     {TF1201, 128, 256},
     {{S::W, 0x8000, 5}, {S::PRG, 0x8000, 5}, {S::PRG, 0xC000, 14}, {S::W, 0x9001, 2}, {S::PRG, 0x8000, 14},
      {S::PRG, 0xC000, 5}, {S::W, 0x8FFC, 6}, {S::PRG, 0xC000, 6}, {S::W, 0x9005, 0}, {S::PRG, 0x8000, 6},
      {S::PRG, 0xC000, 14}, {S::W, 0xA004, 7}, {S::PRG, 0xA000, 7}, {S::PRG, 0xE000, 15}, {S::W, 0x9000, 1},
      {S::NMT, 0, 1}, {S::W, 0x8001, 9}, {S::PRG, 0x8000, 6}}},
    {"tf1201 CHR nibbles",
     {TF1201, 128, 256},
     {{S::W, 0xB002, 0x03}, {S::W, 0xB000, 0x0A}, {S::CHR, 0, 0x3A}, {S::W, 0xB003, 0x04}, {S::CHR, 1, 0x41},
      {S::W, 0xE001, 0x15}, {S::CHR, 7, 0x05}, {S::W, 0xD800, 0x0C}, {S::CHR, 5, 0x0C}, {S::W, 0xC002, 0x2F},
      {S::CHR, 2, 0xF2}}},
    {"world hero swapping PRG register",
     {WORLD_HERO, 128, 512},
     {{S::W, 0x8000, 4}, {S::PRG, 0x8000, 4}, {S::W, 0x9002, 2}, {S::PRG, 0xC000, 4}, {S::PRG, 0x8000, 14},
      {S::W, 0x8000, 6}, {S::PRG, 0xC000, 6}, {S::W, 0x9080, 0}, {S::PRG, 0x8000, 6}, {S::PRG, 0xC000, 14},
      {S::W, 0xA000, 3}, {S::PRG, 0xA000, 3}, {S::W, 0x9001, 1}, {S::W, 0x9040, 1}, {S::NMT, 0, 0},
      {S::W, 0x9004, 1}, {S::NMT, 0, 1}, {S::W, 0x9000, 3}, {S::NMT, 0, 3}, {S::SOFT, 0, 0}, {S::PRG, 0x8000, 6}}},
    {"world hero CHR reaches past 8 bits",
     {WORLD_HERO, 128, 512},
     {{S::W, 0xB000, 0x05}, {S::W, 0xB001, 0x12}, {S::CHR, 0, 0x125}, {S::W, 0xB000, 0x07}, {S::CHR, 0, 0x127},
      {S::W, 0xE003, 0x01}, {S::CHR, 7, 0x17}, {S::W, 0xB040, 0x09}, {S::CHR, 0, 0x127}}},
    {"mk2 registers",
     {MK2, 128, 128},
     {{S::W, 0x6000, 3}, {S::CHR, 0, 6}, {S::W, 0x6FFF, 4}, {S::CHR, 6, 8}, {S::W, 0x7000, 5}, {S::PRG, 0x8000, 5},
      {S::W, 0x7005, 6}, {S::PRG, 0xA000, 6}, {S::PRG, 0xC000, 14}, {S::W, 0x7002, 0}, {S::IRQ, 0, 0}}},

    // The fighting-game pirates on the MMC3.
    {"kof96 protection read-back",
     {KOF96, 256, 512},
     {{S::W, 0x5123, 2}, {S::READ, 0x5000, 0x42}, {S::READ, 0x5FFF, 0x42}, {S::W, 0x5123, 3}, {S::READ, 0x5000, 0x00},
      {S::W, 0x5000, 1}, {S::READ, 0x5000, 0x83}}},
    {"kof96 bank data only after a bank select",
     {KOF96, 256, 512},
     {{S::CHR, 0, 0x100}, {S::CHR, 4, 4}, {S::W, 0x8001, 8}, {S::CHR, 0, 0x100}, {S::W, 0x8000, 0}, {S::W, 0x8001, 8},
      {S::CHR, 0, 0x108}, {S::CHR, 1, 0x109}, {S::W, 0x8003, 0}, {S::W, 0x8001, 0x20}, {S::CHR, 0, 0x108},
      {S::W, 0x8004, 0x80}, {S::CHR, 4, 0x108}, {S::CHR, 0, 4}, {S::W, 0x8002, 0}, {S::W, 0x8005, 0x30},
      {S::CHR, 4, 0x130}}},
    {"kof96 outer PRG register",
     {KOF96, 256, 512},
     {{S::W, 0x5000, 0xA4}, {S::PRG, 0x8000, 4}, {S::PRG, 0xE000, 7}, {S::W, 0x8000, 6}, {S::W, 0x8001, 9},
      {S::PRG, 0x8000, 4}, {S::W, 0x5000, 0x84}, {S::PRG, 0x8000, 8}, {S::PRG, 0xC000, 8}, {S::W, 0x5000, 0x00},
      {S::PRG, 0x8000, 9}, {S::PRG, 0xE000, 31}, {S::W, 0x8003, 0x28}, {S::PRG, 0xC000, 0x17}, {S::W, 0x8003, 0x2A},
      {S::PRG, 0xA000, 0x0F}, {S::SOFT, 0, 0}, {S::READ, 0x5000, 0x83}}},
    {"kof97 unscrambled registers",
     {KOF97, 256, 256},
     {{S::W, 0x8000, 0x21}, {S::W, 0x8001, 0x08}, {S::PRG, 0x8000, 8}, {S::W, 0xA000, 0x21}, {S::W, 0x9000, 0x10},
      {S::PRG, 0x8000, 16}, {S::W, 0x8000, 0x01}, {S::W, 0x8001, 0x48}, {S::CHR, 6, 0x48}, {S::W, 0xA002, 1},
      {S::NMT, 0, 1}}},
    {"a9746 index and data",
     {A9746, 256, 256},
     {{S::W, 0x8002, 0x26}, {S::W, 0x8001, 0x20}, {S::PRG, 0x8000, 1}, {S::W, 0x8002, 0x23}, {S::W, 0x8001, 0x04},
      {S::PRG, 0xE000, 8}, {S::W, 0x8000, 9}, {S::W, 0x8001, 0x1F}, {S::CHR, 0, 0x0E}, {S::W, 0x8000, 8},
      {S::W, 0x8001, 2}, {S::W, 0x8000, 9}, {S::W, 0x8001, 0x1F}, {S::CHR, 0, 0x2E}, {S::W, 0x8000, 29},
      {S::W, 0x8001, 0x0A}, {S::CHR, 7, 0x25}, {S::W, 0x8000, 6}, {S::W, 0x8003, 6}, {S::W, 0x8001, 3},
      {S::PRG, 0x8000, 1}}},
    {"super fighter 3 CHR",
     {SF3, 256, 256},
     {{S::W, 0x8000, 0}, {S::W, 0x8001, 6}, {S::CHR, 0, 12}, {S::CHR, 3, 15}, {S::W, 0x8000, 2}, {S::W, 0x8001, 5},
      {S::CHR, 4, 10}, {S::CHR, 5, 11}, {S::W, 0x8000, 3}, {S::W, 0x8001, 7}, {S::CHR, 6, 14}, {S::W, 0x8000, 1},
      {S::W, 0x8001, 9}, {S::W, 0x8000, 4}, {S::W, 0x8001, 1}, {S::CHR, 0, 12}, {S::CHR, 4, 10}, {S::CHR, 6, 14}}},
};

// Some expectations rest on what a register held before. tf1201 writes CHR banks a nibble at a
// time and slot 1 starts at 1, so a high nibble of 4 gives 0x41. kof96 ignores data at 0x8001
// until 0x8000 selects a register, and a write to 0x8003 closes it again. It also keeps the 9 sent
// while 0x5000 overrides the PRG banks, and shows it once 0x5000 is 0.
TEST(BoardUnlicensedTest, WritesAgainstTheBanks) {
  // Each case must start from power-on and not from what the last one left: kof96 expects CHR slot
  // 0 at 0x100 before its first write, and whirlwind 2706 expects PRG 12, the last 32K of its
  // 128K.
  for (const Case& c : cases) RunCase(c);
}

void Scribble(FpBoardBench& bench, std::uint32_t seed) {
  // One list serves all the boards, so each board also gets writes meant for others. The value
  // depends on seed and port alone, which makes a run repeatable: seed 1 puts 0x1D at 0x6000 and
  // 0x1E at 0x8001.
  for (const std::uint32_t port : {0x5FF1U, 0x5FF2U, 0x6000U, 0x7003U, 0x8001U, 0x8042U, 0x8FFFU, 0x9001U, 0x9002U,
                                   0xA123U, 0xB001U, 0xC005U, 0xE003U, 0xF000U, 0xF001U, 0xF002U, 0x5000U, 0x5123U, 0x8000U,
                                   0x8002U, 0x8003U, 0x8005U})
    bench.Poke(port, (seed * 29 + port) & 0xFF);
}

TEST(BoardUnlicensedTest, EveryIdBuildsAndItsStateIsSafe) {
  const struct {
    BoardType::Id id;
    // Room for three letters and the terminator. Boards may share a name: the simple latches use
    // PRG, and kof97 and super fighter 3 use MM3.
    char chunk[4];
  } boards[] = {{CC21, "PRG"},   {EDU2000, "PRG"},    {N625092, "N62"}, {XZY, "PRG"},
                {W2706, "PRG"},  {TF1201, "UT2"},     {WORLD_HERO, "UWH"}, {MK2, "UM2"},
                {KOF96, "UK6"},  {KOF97, "MM3"},      {A9746, "A97"},     {SF3, "MM3"}};
  for (const auto& b : boards) ExpectStatesSafe(b.id, b.chunk, &Scribble);
}

TEST(BoardUnlicensedTest, EveryFamilysProgramPasses) {
  for (const char* name : {"unl_cc21", "unl_edu2000", "unl_n625092", "unl_xzy", "whirlwind_2706", "unl_kof96",
                           "unl_kof97", "unl_a9746", "unl_sf3"}) {
    // Names the program in a failure message, since the check below is the same line for all of
    // them.
    SCOPED_TRACE(name);
    ProgramRunner runner(ProgramRunner::Fixture(name));
    // Only a verdict of exactly 1 passes. EXPECT rather than ASSERT lets the remaining programs
    // run after a failure.
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 20), 1u);
  }
}

TEST(BoardUnlicensedTest, BatteryRamComesBackAfterAPowerCycle) {
  // The last argument matches the battery W-RAM declared by the id: 32K here, 8K for the board
  // below. edu2000 banks that RAM, and with no bank write first, 0x6123 lies in the bank selected
  // at power-on.
  ExpectBatteryKept(EDU2000, 0x6123, 0x6123, 0x8000);
  // 0x7FFF is the last byte of the 8K window at 0x6000, so this also covers the end of the saved
  // RAM.
  ExpectBatteryKept(XZY, 0x7FFF, 0x7FFF, 0x2000);
}

}  // namespace
}  // namespace ZvrTest
