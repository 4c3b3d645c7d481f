// The TXC boards: the 22211 family's read-back register, the latches, the MMC3 with its own
// 32K PRG register; resets and states.

#include <gtest/gtest.h>

#include <cstdint>

#include "ZvrBoardCaseTable.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "ZvrProgramRunner.hpp"

namespace ZvrTest {
namespace {

// Puts six TXC board ids through scripted register writes, a state test, test programs and a
// battery check. RunCase plays the steps of a case in order on a board with the given PRG and CHR
// sizes in K, so each expected bank depends on the writes and resets before it. Scribble serves
// only the state test, where its seed decides what the registers hold.
constexpr BoardType::Id T22211A = 0x84330000, T22211B = 0xAC330000, T22211C = 0xAD330000, POLICEMAN = 0x24650000,
                        MXMDHTWO = 0xF1708280, TW = 0xBD460000;

using S = Step;

// PRG steps count 8K banks and CHR steps 1K banks. In the first case 0x0C at 0x4102 is only
// latched: PRG stays at 0 until a write to 0x8000, whose own value does not matter, selects 32K
// bank 3, wrapped to 1, hence 4. The read-back is 5 xor 0x0C with 0x40 on top, 0x49. A soft reset
// keeps the registers; a hard one leaves 0x40.
const Case cases[] = {
    // 64K of PRG: bank 3 wraps to 1.
    {"22211 read-back and banks",
     {T22211A, 64, 32},
     {{S::W, 0x4101, 0x05}, {S::W, 0x4102, 0x0C}, {S::READ, 0x4100, 0x49}, {S::PRG, 0x8000, 0},
      {S::W, 0x8000, 0xFF}, {S::PRG, 0x8000, 4}, {S::CHR, 0, 0}, {S::W, 0x4102, 0x0D}, {S::W, 0xFFFF, 0x00},
      {S::CHR, 0, 8}, {S::PRG, 0x8000, 4}, {S::READ, 0x4101, 0x41}, {S::SOFT, 0, 0}, {S::READ, 0x4100, 0x48},
      {S::HARD, 0, 0}, {S::READ, 0x4100, 0x40}, {S::PRG, 0x8000, 0}}},
    {"22211 C reads back one more bit",
     {T22211C, 128, 32},
     {{S::W, 0x4101, 0x05}, {S::W, 0x4102, 0x0C}, {S::READ, 0x4100, 0x49}, {S::W, 0x4102, 0x0E},
      {S::READ, 0x4100, 0x4B}}},
    {"22211 B scrambles the CHR bank from the value",
     {T22211B, 128, 32},
     {{S::W, 0x8000, 0x30}, {S::CHR, 0, 24}, {S::W, 0x8000, 0x10}, {S::CHR, 0, 16}, {S::W, 0x4102, 0x24},
      {S::W, 0x8000, 0x00}, {S::CHR, 0, 8}, {S::PRG, 0x8000, 4}}},
    {"policeman with bus conflicts",
     {POLICEMAN, 128, 64},
     {{S::W, 0x8400, 0x25}, {S::PRG, 0x8000, 8}, {S::CHR, 0, 40}, {S::W, 0x8000, 0x37}, {S::PRG, 0x8000, 8},
      {S::W, 0xFFFF, 0x37}, {S::PRG, 0x8000, 8}, {S::W, 0xA000, 0xFF}, {S::PRG, 0x8000, 0}, {S::CHR, 0, 8}}},
    {"mxmdhtwo", {MXMDHTWO, 256, 0}, {{S::PRG, 0x8000, 0}, {S::W, 0xC123, 2}, {S::PRG, 0x8000, 8}, {S::PRG, 0xE000, 11}}},
    {"tw 32K register beside the MMC3",
     {TW, 256, 128},
     {{S::PRG, 0x8000, 0}, {S::PRG, 0xE000, 3}, {S::W, 0x4120, 0x21}, {S::PRG, 0x8000, 12}, {S::W, 0x8000, 6},
      {S::W, 0x8001, 9}, {S::PRG, 0x8000, 12}, {S::W, 0x8000, 0}, {S::W, 0x8001, 0x0A}, {S::CHR, 0, 0x0A},
      {S::W, 0xA001, 0x80}, {S::W, 0x6000, 0x01}, {S::PRG, 0x8000, 4}, {S::READ, 0x6000, 0x60},
      {S::W, 0xA000, 1}, {S::NMT, 0, 1}}},
};

TEST(BoardTxcTest, WritesAgainstTheBanks) {
  for (const Case& c : cases) RunCase(c);
}

void Scribble(FpBoardBench& bench, std::uint32_t seed) {
  // 0x4102 comes before 0x8000 because the 22211 moves its banks on the later write. The factor is
  // odd, so seeds with different low bytes give every port different values.
  for (const std::uint32_t port : {0x4100U, 0x4101U, 0x4102U, 0x4103U, 0x4120U, 0x6000U, 0x8000U, 0x8001U, 0x8400U,
                                   0xA000U, 0xC000U, 0xC001U, 0xE001U})
    bench.Poke(port, (seed * 31 + port) & 0xFF);
}

TEST(BoardTxcTest, EveryIdBuildsAndItsStateIsSafe) {
  const struct {
    BoardType::Id id;
    char chunk[4];
  } boards[] = {{T22211A, "T21"}, {T22211B, "T21"}, {T22211C, "T21"}, {POLICEMAN, "PRG"}, {MXMDHTWO, "PRG"}, {TW, "MM3"}};
  for (const auto& b : boards) ExpectStatesSafe(b.id, b.chunk, &Scribble);
}

TEST(BoardTxcTest, EveryFamilysProgramPasses) {
  for (const char* name : {"txc_22211", "txc_policeman", "txc_mxmdhtwo", "txc_tw"}) {
    SCOPED_TRACE(name);
    ProgramRunner runner(ProgramRunner::Fixture(name));
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 20), 1u);
  }
}

TEST(BoardTxcTest, BatteryRamComesBackAfterAPowerCycle) { ExpectBatteryKept(MXMDHTWO, 0x7123, 0x7123, 0x2000); }

}  // namespace
}  // namespace ZvrTest
