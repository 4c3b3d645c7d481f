/*
 * Checks how BoardMappers::Detect turns the facts of an image, such as mapper number, sizes,
 * mirroring and chips, into a board name, an id and a W-RAM flag, and for some mappers into a chip
 * with its pins. Image builds the facts with the rest zeroed and With changes them for one row, so
 * a row states just what matters to it. A sweep over a grid of facts settles which mappers are
 * accepted and that the ids found exist in BoardFactory. Two parameterised suites then pin single
 * results, one for name, id and flag, the other for the chip.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardMappers.hpp"

using Vud::Core::Boards::BoardFactory;
using Vud::Core::Boards::BoardMappers;
using Vud::Core::Boards::BoardType;

namespace {

// PRG, CHR and W-RAM sizes in the facts are in bytes, so the tables multiply by K or M.
constexpr std::uint32_t K = 1024;
constexpr std::uint32_t M = 1024 * K;

// The sweep counts an int from H up to C, so it relies on H being the lowest of these four
// enumerators and C the highest.
constexpr BoardType::Nmt H = BoardType::NMT_HORIZONTAL;
constexpr BoardType::Nmt V = BoardType::NMT_VERTICAL;
constexpr BoardType::Nmt F = BoardType::NMT_FOURSCREEN;
constexpr BoardType::Nmt C = BoardType::NMT_CONTROLLED;

// The chip flags are bits that combine. The sweep uses this mask to claim all four chips at once.
constexpr std::uint32_t allChips =
    BoardMappers::CHIP_VRC2 | BoardMappers::CHIP_VRC4 | BoardMappers::CHIP_VRC6 | BoardMappers::CHIP_175;

BoardMappers::Facts Image(std::uint32_t mapper, std::uint32_t prg, std::uint32_t chr, std::uint32_t wram = 0,
                          BoardType::Nmt nmt = H) {
  // The braces zero the fields that are not parameters: submapper 0, no chips, no battery, no CHR
  // pins, wramAuto off. Rows that need one of them set go through With.
  BoardMappers::Facts facts{};
  facts.mapper = mapper;
  facts.prg = prg;
  facts.chr = chr;
  facts.wram = wram;
  facts.nmt = nmt;
  return facts;
}

// Mappers 0 to 255 over a grid of sizes and settings: every board detected is one the
// factory lists, and exactly the mappers without a rule are refused.
TEST(BoardMappers, SweepYieldsOnlyFactoryIdsAndRefusesExactlyTheRulelessMappers) {
  // The grid holds sizes that are no power of two, 24K of PRG and 24K and 48K of W-RAM, so rules
  // that compare sizes also meet values between the usual steps.
  const std::uint32_t prgs[] = {8 * K, 16 * K, 24 * K, 32 * K, 64 * K, 128 * K, 256 * K, 512 * K, M, 2 * M, 4 * M};
  const std::uint32_t chrs[] = {0, 8 * K, 16 * K, 32 * K, 64 * K, 128 * K, 256 * K, 512 * K, M};
  const std::uint32_t wrams[] = {0, 2 * K, 8 * K, 16 * K, 24 * K, 32 * K, 48 * K};
  struct Extra {
    std::uint32_t submapper, chrRam, chips;
    bool battery, chrPins;
  };
  // In the order of Extra: submapper, chrRam, chips, battery, chrPins. The rows vary what a mapper
  // can hinge on besides its sizes. The second is the one with CHR pins, and the rule table below
  // shows mapper 185 being refused without them.
  const Extra extras[] = {{0, 0, 0, false, false},       {0, 0, allChips, true, true}, {1, 0, 0, false, false},
                          {2, 0, 0, true, false},        {3, 0, 0, false, false},      {0, 32, 0, false, false},
                          {0, 0, BoardMappers::CHIP_VRC4, false, false}};

  std::set<BoardType::Id> detected;
  BoardType::Id last = 0;
  std::set<std::uint32_t> accepted, refused;
  // With four mirroring values this makes 11 * 9 * 7 * 4 * 2 * 7 = 38808 calls for a mapper and
  // nearly ten million in all, so the loop body avoids set insertions that would add nothing.
  for (std::uint32_t mapper = 0; mapper <= 255; ++mapper) {
    for (std::uint32_t prg : prgs)
      for (std::uint32_t chr : chrs)
        for (std::uint32_t wram : wrams)
          for (int nmt = H; nmt <= C; ++nmt)
            for (bool wramAuto : {false, true})
              for (const Extra& extra : extras) {
                BoardMappers::Facts facts = Image(mapper, prg, chr, wram, static_cast<BoardType::Nmt>(nmt));
                facts.wramAuto = wramAuto;
                facts.submapper = extra.submapper;
                facts.chrRam = extra.chrRam;
                facts.chips = extra.chips;
                // Both battery fields move together here; the rule table sets them one at a time.
                facts.battery = facts.mmcBattery = extra.battery;
                facts.chrPins = extra.chrPins;
                // Starts empty for each call, so a name or pin count left from an earlier hit
                // cannot satisfy the asserts.
                BoardMappers::Result result{};
                if (BoardMappers::Detect(facts, result)) {
                  // Mappers rise through the loop, so the largest element of accepted is the
                  // current mapper once it has been entered. Comparing ids alone would not do:
                  // different mappers can give the same id, as 1 and 155 do with 0x01508290, and a
                  // mapper whose ids all equalled last would be missed.
                  if (result.id != last || accepted.empty() || *accepted.rbegin() != mapper) {
                    accepted.insert(mapper);
                    detected.insert(last = result.id);
                  }
                  ASSERT_NE(result.name, nullptr);
                  // The chip test reads pins by index up to numPins, so the count has to fit the
                  // array.
                  ASSERT_LE(result.chip.numPins, BoardMappers::ChipToAdd::MAX_PINS);
                } else if (refused.empty() || *refused.rbegin() != mapper) {
                  // A mapper may enter both sets, accepted for some facts and refused for others.
                  // They are sorted out after the loop.
                  refused.insert(mapper);
                }
              }
  }
  // Looked up after the sweep, once for each distinct id, since the set has dropped the repeats.
  for (BoardType::Id id : detected)
    EXPECT_NE(BoardFactory::Find(id), nullptr) << std::hex << "0x" << id;

  // These 38 mappers are refused for the whole grid. With the 218 accepted ones they make up the
  // 256, so giving one of them a rule means removing its number here and raising the count at the
  // end.
  const std::set<std::uint32_t> ruleless = {20,  29,  35,  59,  81,  84,  98,  100, 101, 102, 109, 110, 111,
                                            122, 124, 125, 127, 128, 129, 130, 131, 135, 160, 161, 162, 168,
                                            169, 174, 181, 218, 220, 237, 238, 239, 247, 248, 251, 253};
  // Accepted for some facts and refused for others. 21, 23 and 25 can be settled by a chip or a
  // submapper, and 185 by its CHR pins.
  const std::set<std::uint32_t> conditional = {21, 23, 25, 185};
  std::set<std::uint32_t> alwaysRefused, sometimesRefused;
  // A refused mapper that was also accepted goes to the second set, the others to the first.
  for (std::uint32_t mapper : refused)
    (accepted.count(mapper) ? sometimesRefused : alwaysRefused).insert(mapper);
  EXPECT_EQ(alwaysRefused, ruleless);
  EXPECT_EQ(sometimesRefused, conditional);
  EXPECT_EQ(accepted.size(), 218U);
}

TEST(BoardMappers, NumbersAbove255AreNeverCutTo8Bits) {
  BoardMappers::Result result{};
  // Cut to 8 bits these would be mappers 0, 3, 4, 255, 255 and 0. Those numbers have rules, so a
  // cut number could pass as one of them.
  for (std::uint32_t mapper : {256U, 259U, 260U, 511U, 4095U, 0x100000U})
    EXPECT_FALSE(BoardMappers::Detect(Image(mapper, 32 * K, 8 * K), result)) << mapper;
  // The refused calls share one result, so a null name shows that none of them left a name behind.
  EXPECT_EQ(result.name, nullptr);
  // Mapper 3 is what 259 would be cut to. With the same sizes it is accepted, so the refusals
  // above come from the number and not from the sizes.
  EXPECT_TRUE(BoardMappers::Detect(Image(3, 32 * K, 8 * K), result));
}

// One row of the rule table. The text in what also becomes the test's name, so it must stay unique
// after its other characters turn into underscores. id and wramAuto are not looked at when name is
// null.
struct Case {
  const char* what;
  BoardMappers::Facts facts;
  const char* name;  // null: refused
  BoardType::Id id;
  bool wramAuto;
};

// GoogleTest finds this through the namespace of Case. Without it, a failing row would be printed
// as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Changes its own copy and returns it, so a row can be written as one expression inside the table.
// Calls can be nested when a row needs two changes.
BoardMappers::Facts With(BoardMappers::Facts facts, void (*change)(BoardMappers::Facts&)) {
  change(facts);
  return facts;
}

class BoardMapperRule : public testing::TestWithParam<Case> {};

TEST_P(BoardMapperRule, SettlesNameIdAndAutoFlag) {
  const Case& c = GetParam();
  BoardMappers::Result result{};
  const bool found = BoardMappers::Detect(c.facts, result);
  // A refused row ends here, since there is no result to compare.
  if (!c.name) {
    EXPECT_FALSE(found);
    return;
  }
  // Must stop the test on failure: the lines below compare a result that is filled in only on
  // success.
  ASSERT_TRUE(found);
  EXPECT_STREQ(result.name, c.name);
  EXPECT_EQ(result.id, c.id) << std::hex << result.id;
  EXPECT_EQ(result.wramAuto, c.wramAuto);
  // Mirroring has to come back as it went in, for the rows with four-screen or controlled
  // mirroring too.
  EXPECT_EQ(result.nmt, c.facts.nmt);
}

void Battery(BoardMappers::Facts& f) { f.battery = true; }
void Auto(BoardMappers::Facts& f) { f.wramAuto = true; }
// A field of its own beside battery. With 8K of W-RAM it gives the Namcot 163 row the id
// 0x13668001, while the row with neither gets 0x13660000.
void MmcBattery(BoardMappers::Facts& f) { f.mmcBattery = true; }
// The chip setters assign the whole mask, so the chip named is the only one present.
void Vrc4Chip(BoardMappers::Facts& f) { f.chips = BoardMappers::CHIP_VRC4; }
void Vrc2Chip(BoardMappers::Facts& f) { f.chips = BoardMappers::CHIP_VRC2; }
void Sub1(BoardMappers::Facts& f) { f.submapper = 1; }
// The meaning of a submapper depends on the mapper: 2 makes mapper 21 a VRC2 but mapper 23 a VRC4.
void Sub2(BoardMappers::Facts& f) { f.submapper = 2; }
void Sub3(BoardMappers::Facts& f) { f.submapper = 3; }
void ChrPins(BoardMappers::Facts& f) { f.chrPins = true; }
void Chip175(BoardMappers::Facts& f) { f.chips = BoardMappers::CHIP_175; }
void BigChrRam(BoardMappers::Facts& f) { f.chrRam = 32; }

// Neighbouring rows differ in few facts, so they show what a rule looks at. With 32K PRG, 8K CHR
// and 2K W-RAM, mapper 0 is FB-02 with a battery and NROM-256 without one. The auto rows have no
// W-RAM size but set wramAuto: SNROM then gets the same id as with 8K, and the flag comes back
// true. SUROM also gets its 8K id that way, yet its flag is expected to be false. Mapper 16 with
// 512K PRG and no CHR takes the id of a 153 board, and mapper 153 with 256K the reverse.
INSTANTIATE_TEST_SUITE_P(
    Rules, BoardMapperRule,
    testing::Values(
        Case{"nrom fb02", With(Image(0, 32 * K, 8 * K, 2 * K), Battery), "FB-02", 0x00214000, false},
        Case{"nrom fb04", With(Image(0, 32 * K, 8 * K, 4 * K), Battery), "FB-04", 0x00216000, false},
        Case{"nrom no battery", Image(0, 32 * K, 8 * K, 2 * K), "NROM-256", 0x00210000, false},
        Case{"nrom 128", Image(0, 16 * K, 8 * K), "NROM-128", 0x00210000, false},
        Case{"nrom 8k wram", With(Image(0, 32 * K, 8 * K, 8 * K), Battery), "NROM (non-standard)", 0x00218280, false},
        Case{"nrom 8k prg", Image(0, 8 * K, 8 * K), "NROM (non-standard)", 0x00218280, false},
        Case{"nrom chr-ram", Image(0, 32 * K, 0), "NROM (non-standard)", 0x00218280, false},
        Case{"nrom 4-screen", Image(0, 32 * K, 8 * K, 0, F), "NROM (non-standard)", 0x00218280, false},
        Case{"snrom", Image(1, 256 * K, 0, 8 * K), "SNROM", 0x01508290, false},
        Case{"snrom auto", With(Image(1, 256 * K, 0), Auto), "SNROM", 0x01508290, true},
        Case{"sxrom", Image(1, 256 * K, 0, 32 * K), "SXROM", 0x0160C290, false},
        Case{"sorom", Image(1, 256 * K, 0, 16 * K), "SOROM", 0x01509290, false},
        Case{"sgrom", Image(1, 128 * K, 0), "SGROM", 0x01500290, false},
        Case{"sxrom 24k", Image(1, 128 * K, 0, 24 * K), "SxROM (non-standard)", 0x01558010, false},
        Case{"skrom auto", With(Image(1, 128 * K, 128 * K), Auto), "SKROM", 0x01558010, true},
        Case{"slrom", Image(1, 128 * K, 128 * K), "SLROM", 0x01550010, false},
        Case{"serom", Image(1, 32 * K, 32 * K), "SEROM", 0x01240010, false},
        Case{"shrom", Image(1, 32 * K, 128 * K), "SHROM", 0x01250010, false},
        Case{"serom with wram", Image(1, 32 * K, 32 * K, 8 * K), "SxROM (non-standard)", 0x01558010, false},
        Case{"sarom", Image(1, 64 * K, 64 * K, 8 * K), "SAROM", 0x01348010, false},
        Case{"scrom", Image(1, 64 * K, 256 * K), "SCROM", 0x01350010, false},
        Case{"surom", Image(1, 512 * K, 0, 8 * K), "SUROM", 0x01608290, false},
        Case{"surom auto", With(Image(1, 512 * K, 0), Auto), "SUROM", 0x01608290, false},
        Case{"sxrom 512k", Image(1, 512 * K, 0, 32 * K), "SXROM", 0x0160C290, false},
        Case{"sxrom nonstd auto", With(Image(1, 16 * K, 8 * K), Auto), "SxROM (non-standard)", 0x01558010, true},
        Case{"sxrom nonstd", Image(1, 16 * K, 8 * K), "SxROM (non-standard)", 0x01550010, false},
        Case{"mmc1a", Image(155, 256 * K, 0, 8 * K), "SNROM", 0x01508290, false},
        Case{"unrom", Image(2, 128 * K, 0), "UNROM", 0x02500281, false},
        Case{"uorom", Image(2, 256 * K, 0, 0, V), "UOROM", 0x02500281, false},
        Case{"uxrom chr-rom", Image(2, 128 * K, 8 * K), "UxROM (non-standard)", 0x02918000, false},
        Case{"cnrom", Image(3, 32 * K, 32 * K), "CNROM", 0x03230001, false},
        Case{"x79b", Image(3, 32 * K, 32 * K, 8 * K), "X79B", 0x03238000, false},
        Case{"cxrom", Image(3, 32 * K, 64 * K), "CxROM (non-standard)", 0x03298000, false},
        Case{"185 with pins", With(Image(185, 16 * K, 8 * K), ChrPins), "CNROM", 0x03230001, false},
        Case{"185 without pins", Image(185, 16 * K, 8 * K), nullptr, 0, false},
        Case{"tkrom", With(Image(4, 128 * K, 128 * K, 8 * K), Battery), "TKROM", 0x04668000, false},
        Case{"tsrom", Image(4, 128 * K, 128 * K, 8 * K), "TSROM", 0x04661000, false},
        Case{"tlrom", Image(4, 512 * K, 256 * K), "TLROM", 0x04660000, false},
        Case{"tvrom", Image(4, 64 * K, 64 * K, 0, F), "TVROM", 0x04340060, false},
        Case{"tr1rom", Image(4, 128 * K, 64 * K, 0, F), "TR1ROM", 0x04640060, false},
        Case{"4-screen with wram", With(Image(4, 64 * K, 64 * K, 0, F), Auto), "TxROM (non-standard)", 0x04668060,
             true},
        Case{"terom", Image(4, 32 * K, 32 * K), "TEROM", 0x04240000, false},
        Case{"tbrom", Image(4, 64 * K, 64 * K), "TBROM", 0x04340000, false},
        Case{"tfrom", Image(4, 128 * K, 32 * K), "TFROM", 0x04640000, false},
        Case{"tgrom", Image(4, 512 * K, 0), "TGROM", 0x04600280, false},
        Case{"tnrom auto", With(Image(4, 512 * K, 0), Auto), "TNROM", 0x04608280, true},
        Case{"txrom nonstd", Image(4, 32 * K, 8 * K), "TxROM (non-standard)", 0x04660000, false},
        Case{"txrom nonstd wram", Image(4, 32 * K, 8 * K, 8 * K), "TxROM (non-standard)", 0x04668000, false},
        Case{"hkrom", With(Image(4, 512 * K, 256 * K), Sub1), "VUD-HKROM", 0x04660020, false},
        Case{"mc-acc", With(Image(4, 512 * K, 256 * K), Sub3), "ACCLAIM-MC-ACC", 0x04660001, false},
        Case{"big chr-ram", With(Image(4, 512 * K, 0), BigChrRam), "UNL-MMC3BIGCHRRAM", 0x04600380, false},
        Case{"exrom 1m 24k", Image(5, M, 128 * K, 24 * K), "ExROM (non-standard)", 0x0578C000, false},
        Case{"ewrom", Image(5, 512 * K, 512 * K, 32 * K), "EWROM", 0x0567C000, false},
        Case{"etrom", Image(5, 512 * K, 512 * K, 16 * K), "ETROM", 0x05679000, false},
        Case{"ekrom auto", With(Image(5, 512 * K, 512 * K), Auto), "EKROM", 0x05678000, true},
        Case{"elrom", Image(5, 512 * K, 512 * K), "ELROM", 0x05670000, false},
        Case{"exrom 48k", Image(5, 512 * K, 512 * K, 48 * K), "ExROM (non-standard)", 0x0578D800, false},
        Case{"exrom small auto", With(Image(5, 32 * K, 8 * K), Auto), "ExROM (non-standard)", 0x05788000, true},
        Case{"anrom", Image(7, 128 * K, 0), "ANROM", 0x074002B1, false},
        Case{"axrom", Image(7, 32 * K, 0), "AxROM (non-standard)", 0x07618030, false},
        Case{"pnrom pc10", With(Image(9, 128 * K, 128 * K, 8 * K), Battery), "PNROM PC10", 0x09458020, false},
        Case{"pnrom", Image(9, 128 * K, 128 * K), "PNROM / PEEOROM", 0x09450020, false},
        Case{"fkrom", Image(10, 256 * K, 128 * K), "FKROM", 0x0A558020, false},
        Case{"fjrom", Image(10, 128 * K, 64 * K), "FJROM", 0x0A458020, false},
        Case{"lz93d50 24c02", Image(16, 256 * K, 256 * K), "BANDAI LZ93D50 +24C02", 0x10560020, false},
        Case{"16 as 153", Image(16, 512 * K, 0, 8 * K), "BANDAI BA-JUMP2", 0x996082A0, false},
        Case{"fcg", Image(153, 256 * K, 0), "BANDAI FCG-1/FCG-2", 0x99560020, false},
        Case{"n163 battery", With(Image(19, 256 * K, 128 * K, 8 * K), MmcBattery), "NAMCOT 163", 0x13668001, false},
        Case{"n163", Image(19, 256 * K, 128 * K), "NAMCOT 163", 0x13660000, false},
        Case{"vrc4 without chip", Image(21, 256 * K, 128 * K), nullptr, 0, false},
        Case{"vrc4 with chip", With(Image(21, 256 * K, 128 * K), Vrc4Chip), "KONAMI VRC4", 0x15568020, false},
        Case{"vrc4 sub 1", With(Image(21, 256 * K, 128 * K), Sub1), "KONAMI VRC4", 0x15568020, false},
        Case{"vrc2 sub 2", With(Image(21, 256 * K, 128 * K), Sub2), "KONAMI VRC2", 0x15568020, false},
        Case{"25 sub 1 is sub 0", With(Image(25, 256 * K, 128 * K), Sub1), nullptr, 0, false},
        Case{"22", Image(22, 128 * K, 128 * K), "KONAMI VRC2", 0x16460020, false},
        Case{"23 vrc2", With(Image(23, 128 * K, 128 * K), Vrc2Chip), "KONAMI VRC2", 0x16460020, false},
        Case{"23 vrc4", With(Image(23, 128 * K, 128 * K), Vrc4Chip), "KONAMI VRC4", 0x15568020, false},
        Case{"23 sub 2", With(Image(23, 128 * K, 128 * K), Sub2), "KONAMI VRC4", 0x15568020, false},
        Case{"23 sub 3", With(Image(23, 128 * K, 128 * K), Sub3), "KONAMI VRC2", 0x16460020, false},
        Case{"23 none", Image(23, 128 * K, 128 * K), nullptr, 0, false},
        Case{"23 bmc", Image(23, 512 * K, 256 * K), "BMC VRC4", 0x176082A0, false},
        Case{"vrc6a", Image(24, 256 * K, 128 * K), "KONAMI VRC6 (a)", 0x18560020, false},
        Case{"vrc6b auto", With(Image(26, 256 * K, 128 * K), Auto), "KONAMI VRC6 (b)", 0x18568020, true},
        Case{"g101 b", With(Image(32, 256 * K, 128 * K), Sub1), "IREM G-101", 0x20550030, false},
        Case{"g101", Image(32, 256 * K, 128 * K), "IREM G-101", 0x20550020, false},
        Case{"bnrom", Image(34, 128 * K, 0), "BNROM", 0x22400280, false},
        Case{"nina-001", Image(34, 64 * K, 64 * K), "AVE NINA-001", 0x22348000, false},
        Case{"bxrom", Image(34, 256 * K, 0), "BxROM (non-standard)", 0x22918280, false},
        Case{"gnrom / mhrom", Image(66, 64 * K, 16 * K), "GNROM / MHROM", 0x42430000, false},
        Case{"gxrom", Image(66, 256 * K, 32 * K), "GxROM (non-standard)", 0x42658000, false},
        Case{"sunsoft 4", Image(68, 128 * K, 128 * K, 8 * K), "SUNSOFT 4", 0x44468020, false},
        Case{"sunsoft 4 no wram", Image(68, 128 * K, 128 * K), "SUNSOFT 4", 0x44460020, false},
        Case{"sunsoft dcs", Image(68, 256 * K, 128 * K), "SUNSOFT DCS", 0x44568020, false},
        Case{"namcot 3443", Image(88, 128 * K, 64 * K, 0, V), "NAMCOT 3443", 0x58450020, false},
        Case{"vs", Image(99, 32 * K, 8 * K), "VS.SYSTEM", 0x63320060, false},
        Case{"tksrom auto", With(Image(118, 512 * K, 128 * K), Auto), "TKSROM", 0x76658030, true},
        Case{"drrom", Image(206, 128 * K, 64 * K, 0, F), "DRROM", 0xCE440050, false},
        Case{"derom", Image(206, 64 * K, 64 * K), "DEROM / TENGEN MIMIC-1 / NAMCOT 34xx", 0xCE340000, false},
        Case{"namcot 175", With(Image(210, 128 * K, 128 * K), Chip175), "NAMCOT-175", 0xD2658020, false},
        Case{"namcot 340", Image(210, 128 * K, 128 * K), "NAMCOT-340", 0xD2560060, false},
        Case{"goldengame 260", Image(235, 4 * M, 0), "GOLDENGAME 260-IN-1", 0xEB9002A0, false},
        Case{"waixing zs", Image(242, 512 * K, 0, 0, C), "WAIXING ZS", 0xF26082A0, false},
        Case{"fixed rule", Image(6, 256 * K, 0), "FFE F4xxx / F3xxx (a)", 0x06568380, false},
        Case{"last fixed rule", Image(254, 256 * K, 0), "BTL PIKACHU Y2K", 0xFE668000, false},
        Case{"mapper 255", Image(255, 512 * K, 512 * K), "BMC 110-IN-1", 0xFF880020, false},
        Case{"refused", Image(20, 32 * K, 8 * K), nullptr, 0, false}),
    [](const testing::TestParamInfo<Case>& info) {
      // GoogleTest accepts letters, digits and underscores in a parameter name, so other
      // characters are replaced: "mc-acc" becomes mc_acc. The cast is needed because isalnum is
      // undefined for negative char values.
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// One row of the chip table. An empty pins map beside a chip name means the chip is added without
// pins, as for MMC1A.
struct ChipCase {
  BoardMappers::Facts facts;
  const wchar_t* chip;  // null: no chip added
  std::map<std::uint32_t, std::wstring> pins;
};

// This suite has no name generator and its tests are just numbered, so the mapper and submapper
// printed here tell which row failed.
void PrintTo(const ChipCase& c, std::ostream* os) { *os << "mapper " << c.facts.mapper << " sub " << c.facts.submapper; }

class BoardMapperChip : public testing::TestWithParam<ChipCase> {};

TEST_P(BoardMapperChip, AddsTheChipWithItsPins) {
  BoardMappers::Result result{};
  ASSERT_TRUE(BoardMappers::Detect(GetParam().facts, result));
  // No chip expected: a null name is the sign that Detect added none.
  if (!GetParam().chip) {
    EXPECT_EQ(result.chip.name, nullptr);
    return;
  }
  ASSERT_NE(result.chip.name, nullptr);
  EXPECT_STREQ(result.chip.name, GetParam().chip);
  // Gathered into a map keyed by pin number, so the order in which Detect lists the pins does not
  // matter. The comparison below fails on a missing pin, an extra one or a different function.
  std::map<std::uint32_t, std::wstring> pins;
  for (unsigned i = 0; i < result.chip.numPins; ++i)
    pins[result.chip.pins[i].number] = result.chip.pins[i].function;
  EXPECT_EQ(pins, GetParam().pins);
}

// A chip that the facts already name is not added again: mapper 21 gets a VRC IV from submapper 1,
// but none when CHIP_VRC4 is set. Pin 21 of mapper 22 follows the CHR size: 256K needs address
// lines up to A17, while 128K ends at A16 and leaves the pin NC. Mappers 24 and 26 differ in pins
// 9 and 10, which swap PRG A0 and A1.
INSTANTIATE_TEST_SUITE_P(
    Rules, BoardMapperChip,
    testing::Values(ChipCase{Image(155, 256 * K, 0), L"MMC1A", {}},
                    ChipCase{With(Image(4, 512 * K, 256 * K), Sub1), L"MMC6B", {}},
                    ChipCase{With(Image(21, 256 * K, 128 * K), Sub1), L"Konami VRC IV", {{3, L"PRG A2"}, {4, L"PRG A1"}}},
                    ChipCase{With(Image(25, 256 * K, 128 * K), Sub2), L"Konami VRC IV", {{3, L"PRG A0"}, {4, L"PRG A1"}}},
                    ChipCase{With(Image(21, 256 * K, 128 * K), Vrc4Chip), nullptr, {}},
                    ChipCase{Image(22, 128 * K, 256 * K),
                             L"Konami VRC II",
                             {{3, L"PRG A0"}, {4, L"PRG A1"}, {21, L"CHR A17"}, {22, L"CHR A15"}, {23, L"CHR A10"},
                              {24, L"CHR A12"}, {25, L"CHR A13"}, {26, L"CHR A11"}, {27, L"CHR A14"}, {28, L"CHR A16"}}},
                    ChipCase{Image(22, 128 * K, 128 * K),
                             L"Konami VRC II",
                             {{3, L"PRG A0"}, {4, L"PRG A1"}, {21, L"NC"}, {22, L"CHR A15"}, {23, L"CHR A10"},
                              {24, L"CHR A12"}, {25, L"CHR A13"}, {26, L"CHR A11"}, {27, L"CHR A14"}, {28, L"CHR A16"}}},
                    ChipCase{With(Image(22, 128 * K, 128 * K), Vrc2Chip), nullptr, {}},
                    ChipCase{With(Image(23, 128 * K, 128 * K), Sub2), L"Konami VRC IV", {{3, L"PRG A3"}, {4, L"PRG A2"}}},
                    ChipCase{Image(23, 512 * K, 128 * K), L"Konami VRC IV", {{3, L"PRG A3"}, {4, L"PRG A2"}}},
                    ChipCase{Image(24, 256 * K, 128 * K), L"Konami VRC VI", {{9, L"PRG A1"}, {10, L"PRG A0"}}},
                    ChipCase{Image(26, 256 * K, 128 * K), L"Konami VRC VI", {{9, L"PRG A0"}, {10, L"PRG A1"}}},
                    ChipCase{Image(207, 128 * K, 128 * K), L"X1-005", {{17, L"CIRAM A10"}, {31, L"NC"}}},
                    ChipCase{Image(0, 32 * K, 8 * K), nullptr, {}}));

}  // namespace
