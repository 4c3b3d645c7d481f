// The small unlicensed latch boards (CC-21, EDU2000, N625092, Xiao Zhuan Yuan, Whirlwind 2706):
// every id builds, writes against the banks, resets and states.

#include <gtest/gtest.h>

#include <cstdint>

#include "ZvrBoardCaseTable.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "ZvrProgramRunner.hpp"

namespace ZvrTest {
namespace {

// Checks five unlicensed latch boards in three ways: scripted writes with the banks they must
// give, a state test over scribbled registers, and a program for each board. The unnamed namespace
// keeps cases and Scribble apart from the same names in other board tests at link time. The cases
// here also stand in ZvrBoardUnlicensedTest.cpp, so a changed expectation belongs in both.
constexpr BoardType::Id CC21 = 0x64220030, EDU2000 = 0x6470C2B0, N625092 = 0xDD710020, XZY = 0xB0768000,
                        W2706 = 0x6C400280;

using S = Step;

// n625092 is set by the address, so its values are all 0. 0xC005 picks 16K bank 5: after 0x8003
// the windows hold the pair 4 and 5, which are 8K banks 8 and 10; after 0x8103 they hold 5 and 7,
// so 10 and 14. 0x8042 adds 16 to the pair, giving 0x28 and 0x2A. For edu2000, the low bits of
// 0xC3 pick PRG bank 3, times 4 is 12, while its top bits switch the W-RAM bank.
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
};

TEST(BoardUnlicensedLatchTest, WritesAgainstTheBanks) {
  for (const Case& c : cases) RunCase(c);
}

void Scribble(FpBoardBench& bench, std::uint32_t seed) {
  for (const std::uint32_t port : {0x5FF1U, 0x5FF2U, 0x6000U, 0x8001U, 0x8042U, 0x8FFFU, 0xA123U, 0xC005U, 0xE003U})
    bench.Poke(port, (seed * 29 + port) & 0xFF);
}

TEST(BoardUnlicensedLatchTest, EveryIdBuildsAndItsStateIsSafe) {
  const struct {
    BoardType::Id id;
    // Three letters and the terminator fill the array; a longer chunk name does not compile.
    char chunk[4];
  } boards[] = {{CC21, "PRG"}, {EDU2000, "PRG"}, {N625092, "N62"}, {XZY, "PRG"}, {W2706, "PRG"}};
  for (const auto& b : boards) ExpectStatesSafe(b.id, b.chunk, &Scribble);
}

TEST(BoardUnlicensedLatchTest, EveryFamilysProgramPasses) {
  for (const char* name : {"unl_cc21", "unl_edu2000", "unl_n625092", "unl_xzy", "whirlwind_2706"}) {
    SCOPED_TRACE(name);
    ProgramRunner runner(ProgramRunner::Fixture(name));
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 20), 1u);
  }
}

}  // namespace
}  // namespace ZvrTest
