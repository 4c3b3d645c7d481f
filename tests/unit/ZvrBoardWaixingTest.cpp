// Waixing's MMC3 variants A to J: which CHR bank numbers select CHR-RAM, the extended mirroring,
// the always enabled W-RAM and its window at $5000, the PRG and CHR registers beyond the MMC3's,
// resets, and the extended registers rebuilt from a state.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

// Tests ten MMC3 variants, types A to J, mostly through tables of register writes and the expected
// mapping. Reg and the plus operator build the write sequences, which are poked in order into a
// new bench for each row. The first tests look at CHR source, PRG banks, mirroring and W-RAM;
// later ones compare a board that was written to with one that only loaded its state. The end of
// the file hands all ten ids to the checks shared by the board families.
constexpr BoardType::Id TYPE_A = 0x4A768500;
constexpr BoardType::Id TYPE_B = 0xBF668500;
constexpr BoardType::Id TYPE_C = 0xC0668580;
constexpr BoardType::Id TYPE_D = 0xC2668500;
constexpr BoardType::Id TYPE_E = 0xC3668580;
constexpr BoardType::Id TYPE_F = 0xC6708680;
constexpr BoardType::Id TYPE_G = 0xC7668680;
constexpr BoardType::Id TYPE_H = 0xF5768000;
constexpr BoardType::Id TYPE_I = 0xDF668400;
constexpr BoardType::Id TYPE_J = 0xE0768400;

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// A bank register write through the MMC3's select and data ports.
Writes Reg(std::uint32_t select, std::uint32_t data) { return {{0x8000, select}, {0x8001, data}}; }

// Takes the left side by value and appends to it, so Reg(6, 4) + Reg(7, 5) keeps its order:
// select, data, select, data. That order matters because each data write goes to the register
// selected last.
Writes operator+(Writes a, const Writes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Page {
  std::uint32_t page, source, offset;  // 1K pattern page, CHR source (1: CHR-RAM), 1K bank in it
};

TEST(BoardWaixingTest, ChrBanksThatSelectChrRam) {
  // Registers 2, 3 and 4 serve pages 4, 5 and 6 unless bit 7 of the select inverts the layout. For
  // type C, bank 11 lies in the RAM range 8 to 11 and becomes RAM bank 3, while 12 stays a ROM
  // bank. For type A, 8 in the 2K register 0 fills pages 0 and 1 with RAM banks 0 and 1. Type F
  // expects 13 to wrap to 5, since 13 - 8 = 5, and reports source 0.
  const struct {
    const char* name;
    BoardType::Id id;
    Writes writes;
    std::vector<Page> pages;
  } cases[] = {
      {"A: 8 and 9 are the 2K of RAM", TYPE_A, Reg(2, 8) + Reg(3, 9) + Reg(4, 10), {{4, 1, 0}, {5, 1, 1}, {6, 0, 10}}},
      {"A: 2K registers pair 8 and 9", TYPE_A, Reg(0, 8), {{0, 1, 0}, {1, 1, 1}}},
      {"B: bit 7 selects RAM", TYPE_B, Reg(3, 0x81) + Reg(2, 0x7F), {{5, 1, 1}, {4, 0, 0x7F}}},
      {"C: 8 to 11 are the 4K of RAM", TYPE_C, Reg(2, 11) + Reg(3, 12) + Reg(4, 8), {{4, 1, 3}, {5, 0, 12}, {6, 1, 0}}},
      {"D: 0 and 1 are the RAM", TYPE_D, Reg(2, 1) + Reg(3, 2), {{4, 1, 1}, {5, 0, 2}}},
      {"D: reset banks 0 and 1 from RAM", TYPE_D, {}, {{0, 1, 0}, {1, 1, 1}, {2, 0, 2}}},
      {"E: 0 to 3 are the RAM", TYPE_E, Reg(2, 3) + Reg(3, 4), {{4, 1, 3}, {5, 0, 4}}},
      {"E: inverted", TYPE_E, Reg(0x82, 0), {{0, 1, 0}, {4, 1, 0}, {5, 1, 1}}},
      {"F: only RAM", TYPE_F, Reg(2, 13), {{4, 0, 5}}},
      {"G: register 10 at $0400", TYPE_G, Reg(10, 5), {{1, 1, 5}, {0, 1, 7}}},
      {"G: register 10 at $1400 when inverted", TYPE_G, Reg(0x8A, 5), {{5, 1, 5}, {4, 1, 7}}},
      {"G: 8 and up from ROM", TYPE_G, Reg(2, 8) + Reg(11, 0x33), {{4, 0, 8}, {3, 0, 0x33}}},
      {"G: unset registers start at 0", TYPE_G, {}, {{0, 1, 7}, {1, 1, 0}, {7, 1, 0}}},
      {"H: CHR-ROM banks as the MMC3's", TYPE_H, Reg(2, 0x21), {{4, 0, 0x21}}},
      {"I: CHR-ROM banks as the MMC3's", TYPE_I, Reg(2, 8), {{4, 0, 8}}},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FpBoardBench bench({c.id, 512, 256});
    ASSERT_TRUE(bench.board);
    for (const auto& write : c.writes) bench.Poke(write.first, write.second);
    for (const Page& page : c.pages) {
      // Source and offset are both needed: bank 1 exists in CHR-RAM and in CHR-ROM, so the offset
      // alone would not tell them apart.
      EXPECT_EQ(bench.ChrSource(page.page), page.source) << page.page;
      EXPECT_EQ(bench.ChrOffset(page.page), page.offset) << page.page;
    }
  }
}

TEST(BoardWaixingTest, PrgRegistersBeyondTheMmc3s) {
  const struct {
    const char* name;
    BoardType::Id id;
    Writes writes;
    std::uint32_t prg[4];
  } cases[] = {
      {"F: reset", TYPE_F, {}, {0, 1, 0x4E, 0x4F}},
      {"F: banks from $40 keep bit 6 and the low four bits", TYPE_F, Reg(6, 0x77) + Reg(7, 0x3F), {0x47, 0x3F, 0x4E, 0x4F}},
      {"F: PRG swap", TYPE_F, Reg(0x46, 5), {0x4E, 1, 5, 0x4F}},
      {"G: reset", TYPE_G, {}, {0, 1, 0x3E, 0x3F}},
      {"G: registers 6 to 9", TYPE_G, Reg(6, 4) + Reg(7, 5) + Reg(8, 6) + Reg(9, 7), {4, 5, 6, 7}},
      {"G: 8 at $8000 when swapped", TYPE_G, Reg(8, 6) + Reg(0x46, 9), {6, 1, 9, 0x3F}},
      {"H: bit 1 of register 0 is the upper 512K", TYPE_H, Reg(6, 3) + Reg(0, 2), {0x43, 0x41, 0x7E, 0x7F}},
      {"H: and back", TYPE_H, Reg(0, 2) + Reg(0, 0), {0, 1, 0x3E, 0x3F}},
      {"J: reset", TYPE_J, {}, {1, 2, 0x7E, 0x7F}},
      {"J: eight bits", TYPE_J, Reg(6, 0x85) + Reg(7, 0x44), {0x85 & 0x7F, 0x44, 0x7E, 0x7F}},
      {"I: as the MMC3", TYPE_I, Reg(6, 0x45), {5, 1, 0x3E, 0x3F}},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FpBoardBench bench({c.id, 1024, c.id == TYPE_F ? 0U : 256U});
    ASSERT_TRUE(bench.board);
    // Expected banks are reduced modulo the number of 8K banks the board type allows, so a row may
    // name a bank counted from a larger PRG.
    const std::uint32_t banks = bench.board->GetType().GetMaxPrg() / 0x2000;
    for (const auto& write : c.writes) bench.Poke(write.first, write.second);
    for (std::uint32_t slot = 0; slot < 4; ++slot)
      EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.prg[slot] % banks) << slot;
  }
}

TEST(BoardWaixingTest, MirroringAndTheAlwaysEnabledWram) {
  const struct {
    BoardType::Id id;
    std::uint32_t data;
    const char* pages;
  } cases[] = {{TYPE_A, 0, "0101"}, {TYPE_A, 1, "0011"}, {TYPE_B, 2, "0000"}, {TYPE_G, 3, "1111"}, {TYPE_I, 3, "0011"},
               {TYPE_H, 2, "0101"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << " " << c.data);
    FpBoardBench bench({c.id, 512, 256});
    ASSERT_TRUE(bench.board);
    bench.Poke(0xA000, c.data);
    EXPECT_EQ(bench.Mirroring(), c.pages);
    // Clearing $A001 switches W-RAM off on a plain MMC3. The write of 0x5A is then lost on type I,
    // and the read returns 0x60, the high byte of the address.
    bench.Poke(0xA001, 0x00);
    bench.Poke(0x6000, 0x5A);
    EXPECT_EQ(bench.Peek(0x6000), c.id == TYPE_I ? 0x60u : 0x5Au);  // only the type I keeps the MMC3's $A001
  }
}

TEST(BoardWaixingTest, NinthKilobyteAtFiveThousand) {
  // Type H is the counterexample: nothing answers at $5000 there, so reads return the high address
  // byte, 0x50 or 0x53.
  for (const BoardType::Id id : {TYPE_A, TYPE_I, TYPE_J, TYPE_H}) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    FpBoardBench bench({id, 512, 256});
    ASSERT_TRUE(bench.board);
    // Written first, so that a window that merely mirrors $6000 would overwrite 0x11 and be
    // noticed.
    bench.Poke(0x6000, 0x11);
    bench.Poke(0x5000, 0x22);
    // Last byte of the 1K window, which runs from $5000 to $53FF.
    bench.Poke(0x53FF, 0x33);
    EXPECT_EQ(bench.Peek(0x6000), 0x11u);
    EXPECT_EQ(bench.Peek(0x5000), id == TYPE_H ? 0x50u : 0x22u);
    EXPECT_EQ(bench.Peek(0x53FF), id == TYPE_H ? 0x53u : 0x33u);
  }
}

TEST(BoardWaixingTest, ExtendedRegistersComeBackFromTheBanksOfAState) {
  // The select values carry the mode bits as well: 0x46 leaves type F in swap mode and 0x82 and
  // 0x86 leave type G inverted. The registers therefore have to be recovered from a layout that is
  // not the default one.
  const struct {
    const char* name;
    BoardType::Id id;
    Writes writes;
    Writes after;  // one more write on the loaded board
  } cases[] = {
      {"F", TYPE_F, Reg(6, 0x47) + Reg(7, 0x12) + Reg(0x46, 0x47), Reg(0x47, 0x13)},
      {"G", TYPE_G, Reg(8, 0x21) + Reg(10, 5) + Reg(0x82, 0x30) + Reg(0x86, 9), Reg(0x8B, 0x44)},
      {"H", TYPE_H, Reg(0, 2) + Reg(6, 5), Reg(7, 9)},
      {"J", TYPE_J, Reg(6, 0x55) + Reg(0x47, 0x66), Reg(0x46, 0x77)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BoardSetup setup{c.id, 1024, c.id == TYPE_F ? 0U : 256U};
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    for (const auto& write : c.writes) bench.Poke(write.first, write.second);
    const std::string saved = bench.SaveState();

    // This board never saw the writes, so whatever it knows about the registers comes from the
    // state.
    FpBoardBench fresh(setup);
    ASSERT_TRUE(fresh.board);
    fresh.LoadState(saved);
    EXPECT_EQ(fresh.SaveState(), saved);
    // An equal save right after loading doesn't prove that the registers behind the banks are
    // right. The same further writes on both boards make them map again, and a register rebuilt
    // wrongly can then show as a difference.
    for (const auto& write : c.after) {
      bench.Poke(write.first, write.second);
      fresh.Poke(write.first, write.second);
    }
    EXPECT_EQ(fresh.SaveState(), bench.SaveState());
  }
}

TEST(BoardWaixingTest, ResetsOfTheExtendedRegisters) {
  FpBoardBench j({TYPE_J, 1024, 256});
  ASSERT_TRUE(j.board);
  for (const auto& write : Reg(6, 0x30)) j.Poke(write.first, write.second);
  // Type J keeps its registers over a soft reset; only power-on returns $8000 to bank 1.
  j.SoftReset();
  EXPECT_EQ(j.PrgBank(0x8000), 0x30u);
  j.PowerOn();
  EXPECT_EQ(j.PrgBank(0x8000), 1u);

  FpBoardBench f({TYPE_F, 1024, 0});
  ASSERT_TRUE(f.board);
  for (const auto& write : Reg(6, 0x30)) f.Poke(write.first, write.second);
  f.SoftReset();  // every reset
  EXPECT_EQ(f.PrgBank(0x8000), 0u);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Waixing::TypeA", "Waixing::TypeB", "Waixing::TypeC", "Waixing::TypeD", "Waixing::TypeE",
                "Waixing::TypeF", "Waixing::TypeG", "Waixing::TypeH", "Waixing::TypeI", "Waixing::TypeJ"});
}

// At namespace scope the array behind this list lives as long as the list itself, so both program
// tests can use it.
const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"waixing_a", "WAIXING (a)"},
    {"waixing_c", "WAIXING (c)"},
};

TEST(BoardWaixingTest, EveryIdBuildsItsClass) {
  // Ten classes are named and each stands for one id. The count catches a name that finds no id,
  // which a loop over the results would pass over.
  EXPECT_EQ(FamilyIds().size(), 10u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardWaixingTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), MMC3_VARIANT_PORTS); }

TEST(BoardWaixingTest, DetectionReachesTheseBoards) {
  // The ids are spelled out again rather than taken from the constants. Number 74 with 512K of PRG
  // and 256K of CHR, for example, has to lead to 0x4A768500, the id of type A.
  ExpectDetections({
      {nullptr, 74, 0, 512, 256, 0, 0x4A768500}, {nullptr, 191, 0, 512, 256, 0, 0xBF668500},
      {nullptr, 192, 0, 512, 256, 0, 0xC0668580}, {nullptr, 194, 0, 512, 256, 0, 0xC2668500},
      {nullptr, 195, 0, 512, 256, 0, 0xC3668580}, {nullptr, 198, 0, 1024, 0, 0, 0xC6708680},
      {nullptr, 199, 0, 512, 256, 0, 0xC7668680}, {nullptr, 245, 0, 1024, 256, 0, 0xF5768000},
      {nullptr, 223, 0, 512, 256, 0, 0xDF668400}, {nullptr, 224, 0, 1024, 256, 0, 0xE0768400},
  });
}

TEST(BoardWaixingTest, ProgramsPass) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardWaixingTest, StatesReplayTheSameFrames) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardWaixingTest, HostileOrTruncatedStatesAreRefusedOrBounded) {
  ExpectHostileStatesBounded(FamilyIds(), MMC3_VARIANT_PORTS, {});
}

}  // namespace
}  // namespace ZvrTest
