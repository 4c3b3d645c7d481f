// Waixing's special boards: the scrambled MMC3, the MMC3 with fetch-switched CHR halves, the
// VRC-like board with the VRC counter, and the discrete ones; resets and states.

#include <gtest/gtest.h>

#include <cstdint>

#include "ZvrBoardCaseTable.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "ZvrProgramRunner.hpp"

namespace ZvrTest {
namespace {

// Runs scripted steps against the special Waixing boards: register writes and pattern fetches
// alternate with checks of PRG, CHR, mirroring and IRQ state. The same ids then go through shared
// helpers for save states and battery RAM, and small test programs run on most of the families.
// Scribble supplies the varied board contents that the state helper needs.
constexpr BoardType::Id SECURITY = 0xF9660020, SECURITY_WRAM = 0xF9668020, SH2 = 0xA5660180, SH2_WRAM = 0xA5668180,
                        SGZ = 0xFC668000, FFV = 0xA4730280, FFV_WRAM = 0xA4738280, PS2 = 0x0F7002A0,
                        PS2_WRAM = 0x0F7082A0, SGZLZ = 0xB2708280, DQV7 = 0xF2608280, ZS = 0xF26082A0;

using S = Step;

// Steps of a row share one board, so their order matters. In the security row 0x12 at $8001 reads
// as bank 0x12, becomes 0x0A once $5000 holds 2, and is 0x12 again when $5000 returns to 0, so the
// written number must be kept unscrambled. In the sh2 row only $0FD0 switches the lower half back;
// the fetch at $0FD8 changes nothing. The dqv7 row takes its bank from the address: $8010 gives 8
// and $8038 gives 28, half of the low byte each time.
const Case cases[] = {
    {"security scrambles the bank numbers",
     {SECURITY, 256, 256},
     {{S::W, 0x8000, 6}, {S::W, 0x8001, 0x12}, {S::PRG, 0x8000, 0x12}, {S::W, 0x8000, 2}, {S::W, 0x8001, 4},
      {S::CHR, 4, 4}, {S::W, 0x5000, 2}, {S::PRG, 0x8000, 0x0A}, {S::CHR, 4, 0x20}, {S::PRG, 0xE000, 31},
      {S::SOFT, 0, 0}, {S::PRG, 0x8000, 0x0A}, {S::W, 0x5000, 0}, {S::PRG, 0x8000, 0x12}, {S::CHR, 4, 4}}},
    {"sh2 halves switched by fetches",
     {SH2, 256, 256},
     {{S::W, 0x8000, 0}, {S::W, 0x8001, 8}, {S::CHR, 0, 8}, {S::CHR, 4, 8}, {S::FETCH, 0x1FD0, 0}, {S::CHR, 4, 4},
      {S::FETCH, 0x0FE8, 0}, {S::CHR, 0, 0}, {S::SRC, 0, 0}, {S::W, 0x8000, 1}, {S::W, 0x8001, 0}, {S::SRC, 0, 1},
      {S::FETCH, 0x0FD8, 0}, {S::SRC, 0, 1}, {S::FETCH, 0x0FD0, 0}, {S::CHR, 0, 8}, {S::SRC, 0, 0},
      {S::FETCH, 0x1FE8, 0}, {S::W, 0x8000, 4}, {S::W, 0x8001, 0x0C}, {S::CHR, 4, 12}}},
    {"sgz banks, CHR nibbles and the VRC counter",
     {SGZ, 256, 256},
     {{S::W, 0x8000, 3}, {S::PRG, 0x8000, 3}, {S::W, 0xAFFF, 4}, {S::PRG, 0xA000, 4}, {S::W, 0x9000, 5},
      {S::PRG, 0x8000, 3}, {S::PRG, 0xC000, 30}, {S::W, 0xB004, 3}, {S::W, 0xB000, 5}, {S::CHR, 0, 0x35},
      {S::W, 0xE00C, 2}, {S::CHR, 7, 0x27}, {S::W, 0xD008, 9}, {S::CHR, 5, 0x09}, {S::W, 0xF000, 0x00},
      {S::W, 0xF004, 0x0F}, {S::W, 0xF008, 0x06}, {S::WAIT, 0, 0x20}, {S::W, 0xF000, 0}, {S::IRQ, 0, 1},
      {S::W, 0xF00C, 0}, {S::IRQ, 0, 0}}},
    {"ffv modes",
     {FFV, 1024, 0},
     {{S::PRG, 0xC000, 0x3E}, {S::W, 0x5000, 0x05}, {S::W, 0x5100, 0x01}, {S::PRG, 0x8000, 0x4A},
      {S::PRG, 0xC000, 0x7E}, {S::W, 0x5C00, 0x15}, {S::PRG, 0x8000, 0x4A}, {S::W, 0x5400, 0x55},
      {S::PRG, 0x8000, 0x54}, {S::PRG, 0xE000, 0x57}, {S::W, 0x5800, 0x7A}, {S::PRG, 0x8000, 0x74},
      {S::W, 0x5200, 0x00}, {S::PRG, 0x8000, 0x74}}},
    {"ps2 layouts",
     {PS2, 512, 0},
     {{S::W, 0x8000, 0x81}, {S::PRG, 0x8000, 3}, {S::PRG, 0xA000, 2}, {S::PRG, 0xC000, 5}, {S::PRG, 0xE000, 4},
      {S::W, 0x8002, 0x81}, {S::PRG, 0x8000, 3}, {S::PRG, 0xE000, 3}, {S::W, 0x9001, 0x02}, {S::PRG, 0x8000, 4},
      {S::PRG, 0xA000, 5}, {S::PRG, 0xE000, 5}, {S::W, 0x8003, 0x43}, {S::PRG, 0xC000, 6}, {S::PRG, 0xE000, 7},
      {S::NMT, 0, 1}, {S::W, 0x8004, 0x00}, {S::NMT, 0, 0}, {S::PRG, 0xE000, 7}}},
    {"sgzlz", {SGZLZ, 256, 8}, {{S::W, 0x4802, 1}, {S::PRG, 0x8000, 0}, {S::W, 0x4801, 2}, {S::PRG, 0x8000, 20}, {S::W, 0x4800, 1}, {S::NMT, 0, 1}}},
    {"dqv7 by the address", {DQV7, 256, 0}, {{S::W, 0x8010, 0xFF}, {S::PRG, 0x8000, 8}, {S::W, 0x8038, 0}, {S::PRG, 0x8000, 28}}},
    {"zs by the address and the data",
     {ZS, 256, 0},
     {{S::W, 0x8010, 2}, {S::PRG, 0x8000, 8}, {S::NMT, 0, 2}, {S::W, 0x8018, 1}, {S::PRG, 0x8000, 12}, {S::NMT, 0, 1}}},
};

TEST(BoardWaixingSpecialTest, WritesAndFetchesAgainstTheBanks) {
  for (const Case& c : cases) RunCase(c);
}

// Fills a board with values that depend on the seed. As 43 is odd, two seeds less than 256 apart
// give every port a different byte.
void Scribble(FpBoardBench& bench, std::uint32_t seed) {
  // One list serves all the boards of the test below, so it mixes the ports of several register
  // layouts.
  for (const std::uint32_t port : {0x4801U, 0x4802U, 0x5000U, 0x5100U, 0x8000U, 0x8001U, 0x8002U, 0x8010U, 0xA000U,
                                   0xB004U, 0xC000U, 0xC001U, 0xE001U, 0xF000U, 0xF004U, 0xF008U})
    bench.Poke(port, (seed * 43 + port) & 0xFF);
  // Plain writes can't switch the CHR halves of the sh2 board, so a fetch does it: odd seeds touch
  // the lower half, even seeds the upper one.
  bench.ppu.GetChrMem().FetchPattern(seed & 1 ? 0x0FE8 : 0x1FE8);
}

TEST(BoardWaixingSpecialTest, EveryIdBuildsAndItsStateIsSafe) {
  // The chunk is the three-letter tag handed to ExpectStatesSafe with the id; the array's fourth
  // byte holds the terminator. A W-RAM variant uses the same tag as its plain board.
  const struct {
    BoardType::Id id;
    char chunk[4];
  } boards[] = {{SECURITY, "WSC"}, {SECURITY_WRAM, "WSC"}, {SH2, "WS2"},   {SH2_WRAM, "WS2"},
                {SGZ, "WSZ"},      {FFV, "WFV"},           {FFV_WRAM, "WFV"}, {PS2, "PRG"},
                {PS2_WRAM, "PRG"}, {SGZLZ, "WLZ"},         {DQV7, "PRG"},  {ZS, "PRG"}};
  for (const auto& b : boards) ExpectStatesSafe(b.id, b.chunk, &Scribble);
}

TEST(BoardWaixingSpecialTest, EveryFamilysProgramPasses) {
  // The zs board has no program in this list; its banks are covered by the case table only.
  for (const char* name : {"waixing_security", "waixing_sh2", "waixing_sgz", "waixing_ffv", "waixing_ps2",
                           "waixing_sgzlz", "waixing_dqv7"}) {
    SCOPED_TRACE(name);
    ProgramRunner runner(ProgramRunner::Fixture(name));
    // A program reports through its verdict, and 1 is the one value accepted as a pass.
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 20), 1u);
  }
}

TEST(BoardWaixingSpecialTest, BatteryRamComesBackAfterAPowerCycle) {
  // Only these ids are checked for battery RAM; a new board with a battery has to be added here by
  // hand.
  for (const BoardType::Id id : {SGZ, FFV_WRAM, PS2_WRAM, SGZLZ, DQV7, ZS}) ExpectBatteryKept(id, 0x6ABC, 0x6ABC, 0x2000);
}

}  // namespace
}  // namespace ZvrTest
