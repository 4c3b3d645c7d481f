// The SuperGame boards: the MMC3 behind scrambled registers, the bank-data gates, the outer bits
// and the 16K/32K modes; resets and states.

#include <gtest/gtest.h>

#include <cstdint>

#include "ZvrBoardCaseTable.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "ZvrProgramRunner.hpp"

namespace ZvrTest {
namespace {

// Runs tables of steps against four boards that share an MMC3 core but scramble its registers.
// Each case builds one board and plays its steps in order through RunCase, where writes change the
// board and the other steps check a bank, the mirroring or the effect of a reset. State carries
// over from step to step, so moving one changes what the later ones mean. Scribble fills the
// registers with seed-dependent bytes for the state checks, and the last test runs complete
// programs.
constexpr BoardType::Id MK3E = 0xD7570000, BOOGERMAN = 0xD7670000, LION_KING = 0x72570020, POCAHONTAS2 = 0x64670000;

using S = Step;

// W writes a byte, PRG expects an 8K bank at an address, CHR a 1K bank at a page, NMT a mirroring
// and SOFT resets. Repeated data writes test the gate: after 0x10 a second $8001 write of 0x20
// leaves page 5 at 0x110, since no new register was selected. In 16K mode, 0x85 picks bank 5, seen
// as 8K bank 10 in both halves, and outer bit 0x10 lifts it to 0x2A.
const Case cases[] = {
    {"boogerman starts scrambled",
     {BOOGERMAN, 512, 512},
     {{S::W, 0x8000, 6}, {S::W, 0xA000, 3}, {S::W, 0x8001, 0x10}, {S::CHR, 5, 0x110}, {S::W, 0x8001, 0x20},
      {S::CHR, 5, 0x110}, {S::W, 0xC000, 0x01}, {S::NMT, 0, 1}, {S::W, 0xC000, 0x80}, {S::NMT, 0, 1},
      {S::W, 0xC002, 0x00}, {S::NMT, 0, 0}, {S::W, 0xA000, 0x06}, {S::W, 0x8001, 0x04}, {S::PRG, 0xA000, 0x24},
      {S::SOFT, 0, 0}, {S::W, 0x8000, 6}, {S::W, 0x8001, 0x09}, {S::PRG, 0x8000, 0x20}}},
    {"boogerman plain MMC3 with $5007 = 0",
     {BOOGERMAN, 512, 512},
     {{S::W, 0x5007, 0}, {S::W, 0x8000, 6}, {S::W, 0x8001, 5}, {S::PRG, 0x8000, 0x25}, {S::W, 0xA000, 1},
      {S::NMT, 0, 1}, {S::W, 0x5001, 0x10}, {S::W, 0x8000, 2}, {S::W, 0x8001, 0x85}, {S::CHR, 4, 0x85},
      {S::W, 0x5001, 0x00}, {S::CHR, 4, 0x05}}},
    {"boogerman 16K mode and the outer bits",
     {BOOGERMAN, 512, 512},
     {{S::W, 0x5000, 0x85}, {S::W, 0x5001, 0x10}, {S::PRG, 0x8000, 0x2A}, {S::PRG, 0xC000, 0x2A},
      {S::W, 0xA000, 0x04}, {S::W, 0x8001, 0x07}, {S::PRG, 0x8000, 0x2A}, {S::W, 0x6000, 0x00},
      {S::PRG, 0x8000, 0x10}}},
    {"mk3e extra registers at $5000 only",
     {MK3E, 256, 256},
     {{S::W, 0x6000, 0x85}, {S::PRG, 0x8000, 0}, {S::W, 0x5000, 0x85}, {S::PRG, 0x8000, 10}}},
    {"lion king",
     {LION_KING, 256, 256},
     {{S::W, 0xA000, 2}, {S::W, 0xC000, 0x0A}, {S::CHR, 2, 0x0A}, {S::CHR, 3, 0x0B}, {S::W, 0xC000, 0x0C},
      {S::CHR, 2, 0x0A}, {S::W, 0x8000, 1}, {S::NMT, 0, 1}, {S::W, 0x5000, 0x83}, {S::PRG, 0x8000, 6},
      {S::PRG, 0xC000, 6}, {S::W, 0xA000, 0x04}, {S::W, 0xC000, 0x09}, {S::PRG, 0x8000, 6}, {S::W, 0x7FFF, 0x00},
      {S::PRG, 0x8000, 0}, {S::W, 0xE000, 1}, {S::NMT, 0, 1}}},
    {"pocahontas 2",
     {POCAHONTAS2, 256, 512},
     {{S::W, 0x5000, 0xA6}, {S::PRG, 0x8000, 12}, {S::W, 0x5000, 0x86}, {S::PRG, 0x8000, 12}, {S::PRG, 0xC000, 12},
      {S::W, 0x5000, 0x00}, {S::PRG, 0x8000, 0}, {S::W, 0x5001, 4}, {S::CHR, 0, 0x100}, {S::CHR, 7, 0x107},
      {S::W, 0xC000, 9}, {S::CHR, 0, 0x100}, {S::W, 0xA000, 3}, {S::W, 0xC000, 9}, {S::CHR, 2, 0x108}, {S::CHR, 3, 0x109},
      {S::W, 0x8000, 0x80}, {S::NMT, 0, 1}, {S::SOFT, 0, 0}, {S::CHR, 0, 0x100}}},
};

TEST(BoardSuperGameTest, ScrambledRegistersAgainstTheBanks) {
  for (const Case& c : cases) RunCase(c);
}

void Scribble(FpBoardBench& bench, std::uint32_t seed) {
  // The order is fixed so that selection ports are written before the data ports that depend on
  // them, as with $8000 before $8001 and $A000 before $C000.
  for (const std::uint32_t port : {0x5000U, 0x5001U, 0x5007U, 0x6000U, 0x8000U, 0x8001U, 0xA000U, 0xA001U, 0xC000U,
                                   0xC001U, 0xE001U, 0xE003U, 0xF000U})
    bench.Poke(port, (seed * 41 + port) & 0xFF);
}

TEST(BoardSuperGameTest, EveryIdBuildsAndItsStateIsSafe) {
  const struct {
    BoardType::Id id;
    char chunk[4];
  } boards[] = {{MK3E, "SBG"}, {BOOGERMAN, "SBG"}, {LION_KING, "SLK"}, {POCAHONTAS2, "SP2"}};
  // The chunk tag tells the shared check which part of the saved state belongs to the board; the
  // first two ids store theirs under the same tag.
  for (const auto& b : boards) ExpectStatesSafe(b.id, b.chunk, &Scribble);
}

TEST(BoardSuperGameTest, EveryFamilysProgramPasses) {
  for (const char* name : {"supergame_boogerman", "supergame_lionking", "supergame_pocahontas2"}) {
    SCOPED_TRACE(name);
    // A fresh runner for each image keeps one program's memory and verdict from reaching the next.
    ProgramRunner runner(ProgramRunner::Fixture(name));
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 20), 1u);
  }
}

}  // namespace
}  // namespace ZvrTest
