/*
 * Checks the path from a board's name to the id that a board is built from. A name is looked up in
 * a sorted table without regard to letter case, and the id found there is then refined by facts
 * about the image: W-RAM size, PRG size, name-table layout and battery. The first tests hold the
 * table to its rules, which are strict order, known id fields and ids that the factory lists. The
 * two parameterised suites then run single names through the lookup and through the refinement.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardNames.hpp"

using Vud::Core::Boards::BoardFactory;
using Vud::Core::Boards::BoardNames;
using Vud::Core::Boards::BoardType;

namespace {

constexpr std::uint32_t K = 1024;

// These totals pin the table, so adding or removing a row means updating them. There are fewer ids
// than rows because several names may share one board.
TEST(BoardNames, TableCountsAndCodes) {
  std::set<BoardType::Id> ids;
  std::set<std::uint32_t> nmtCodes, chrRamCodes, variants;
  unsigned nameOnly = 0;
  for (const BoardNames::Entry& entry : BoardNames{}) {
    ids.insert(entry.id);
    // Packed fields of the id: bits 0-3 variant, bits 4-6 name-table code, bits 7-9 CHR-RAM code.
    // 0x644016A0 gives variant 0, name-table code 2 and CHR-RAM code 5. Its top byte is 0x64, or
    // 100, so it also counts towards the name-only rows.
    nmtCodes.insert(entry.id >> 4 & 7);
    chrRamCodes.insert(entry.id >> 7 & 7);
    variants.insert(entry.id & 15);
    nameOnly += (entry.id >> 24) == 100;
  }
  EXPECT_EQ(BoardNames::size(), 353U);
  EXPECT_EQ(ids.size(), 214U);
  EXPECT_EQ(nameOnly, 23U);
  EXPECT_EQ(nmtCodes, (std::set<std::uint32_t>{0, 1, 2, 3, 5, 6}));
  EXPECT_EQ(chrRamCodes, (std::set<std::uint32_t>{0, 4, 5, 6}));
  EXPECT_EQ(variants, (std::set<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(BoardNames, TableIsStrictlyAscendingUnderItsComparison) {
  // Starts at the second row so that entry[-1] exists. Being strictly below rules out duplicates
  // too, including names that differ only in case.
  for (const BoardNames::Entry* entry = BoardNames::begin() + 1; entry != BoardNames::end(); ++entry)
    EXPECT_LT(BoardNames::Compare(entry[-1].name, entry->name), 0) << entry[-1].name << " / " << entry->name;
}

TEST(BoardNames, ComparisonFoldsOnlyLetters) {
  EXPECT_EQ(BoardNames::Compare("A", "a"), 0);
  // 'Z' is 0x5A and '_' is 0x5F, so the result is -1. Folding to lower case would make it 0x7A and
  // turn the order round, which would no longer fit the table's sorting.
  EXPECT_EQ(BoardNames::Compare("Az", "A_"), -1);  // letters compare in upper case, below '_'
  EXPECT_EQ(BoardNames::Compare("AB", "A"), 1);
  EXPECT_EQ(BoardNames::Compare("", ""), 0);
}

// Without this, a name could be found and still lead to an id for which the factory has no board.
TEST(BoardNames, EveryIdIsOneTheFactoryLists) {
  for (const BoardNames::Entry& entry : BoardNames{})
    EXPECT_NE(BoardFactory::Find(entry.id), nullptr) << entry.name;
}

struct Lookup {
  const wchar_t* text;
  const char* spelling;  // null: no match
  BoardType::Id id;
};

// GoogleTest finds this overload by argument type and uses it to show the failing parameter as
// text. It builds a wstring, so the text must not be null.
void PrintTo(const Lookup& l, std::ostream* os) { *os << testing::PrintToString(std::wstring(l.text)); }

class BoardNameLookup : public testing::TestWithParam<Lookup> {};

TEST_P(BoardNameLookup, FindsTheTableSpelling) {
  const Lookup& l = GetParam();
  const BoardNames::Entry* entry = BoardNames::Find(l.text);
  // A row that expects no match ends here, so its id of 0 is never compared.
  if (!l.spelling) {
    EXPECT_EQ(entry, nullptr);
    return;
  }
  ASSERT_NE(entry, nullptr);
  // Compares with the table's own spelling, not with the text that was asked for, which may differ
  // in case or prefix.
  EXPECT_STREQ(entry->name, l.spelling);
  EXPECT_EQ(entry->id, l.id);
}

// A leading "NES-" in any case stands for "VUD-", and only for that: "NES-HVC-NROM" doesn't reach
// the HVC names. The match covers the whole text, so a trailing space, a missing last letter or a
// bare prefix finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, BoardNameLookup,
    testing::Values(Lookup{L"VUD-SXROM", "VUD-SXROM", 0x0160C290}, Lookup{L"vud-sxrom", "VUD-SXROM", 0x0160C290},
                    Lookup{L"Vud-SxRom", "VUD-SXROM", 0x0160C290},
                    // The spelling in circulation for the console maker's own boards.
                    Lookup{L"nes-sxrom", "VUD-SXROM", 0x0160C290}, Lookup{L"NeS-sXrOm", "VUD-SXROM", 0x0160C290},
                    Lookup{L"NES-SNROM", "VUD-SNROM", 0x01508290}, Lookup{L"NES-TLROM", "VUD-TLROM", 0x04660000},
                    Lookup{L"NES-EVENT", "VUD-EVENT", 0x69508290}, Lookup{L"NES-B4", "VUD-B4", 0x04660000},
                    Lookup{L"NES-", nullptr, 0}, Lookup{L"NES-HVC-NROM", nullptr, 0},
                    Lookup{L"NES-SACHEN-CNROM", nullptr, 0}, Lookup{L"NE", nullptr, 0},
                    Lookup{L"nes-sxrom ", nullptr, 0}, Lookup{L"VUD-SXROM ", nullptr, 0},
                    Lookup{L"VUD-SXRO", nullptr, 0}, Lookup{L"", nullptr, 0},
                    Lookup{L"NAMCOT-340", "NAMCOT-340", 0xD2560060}, Lookup{L"NAMCOT-3301", "NAMCOT-3301", 0x00210000},
                    Lookup{L"NAMCOT-3302", "NAMCOT-3302", 0x00210000}, Lookup{L"NAMCOT-3303", "NAMCOT-3303", 0x00210000},
                    // First and last rows of the table; the only names without a maker prefix.
                    Lookup{L"ACCLAIM-AOROM", "ACCLAIM-AOROM", 0x075002B0}, Lookup{L"VUD-WH", "VUD-WH", 0x01440010},
                    Lookup{L"ks7031", "KS7031", 0x644016A0}, Lookup{L"DREAMTECH01", "DREAMTECH01", 0x64500280},
                    Lookup{L"bandai-74*161/161/32", "BANDAI-74*161/161/32", 0x46450000},
                    Lookup{L"TAITO-TC0190FMC+PAL16R4", "TAITO-TC0190FMC+PAL16R4", 0x30560020},
                    // Letters beyond ASCII are never folded.
                    Lookup{L"VUD-\u00D3ROM", nullptr, 0}));

// The facts are, in order, W-RAM bytes, PRG bytes, name-table layout and battery.
struct Refinement {
  const wchar_t* name;
  BoardNames::Facts facts;
  BoardType::Id id;
};

void PrintTo(const Refinement& r, std::ostream* os) {
  *os << testing::PrintToString(std::wstring(r.name)) << " W-RAM " << r.facts.wram << " PRG " << r.facts.prg;
}

class BoardNameRefinement : public testing::TestWithParam<Refinement> {};

TEST_P(BoardNameRefinement, ImageFactsChooseTheId) {
  const Refinement& r = GetParam();
  const BoardNames::Entry* entry = BoardNames::Find(r.name);
  ASSERT_NE(entry, nullptr);
  const BoardType::Id id = BoardNames::Refine(entry->id, r.facts);
  EXPECT_EQ(id, r.id);
  // Refinement changes bits of the id, so the result has to be checked against the factory again,
  // not just the table's id.
  EXPECT_NE(BoardFactory::Find(id), nullptr);
}

constexpr BoardType::Nmt H = BoardType::NMT_HORIZONTAL;
constexpr BoardType::Nmt V = BoardType::NMT_VERTICAL;
constexpr BoardType::Nmt F = BoardType::NMT_FOURSCREEN;
constexpr BoardType::Nmt C = BoardType::NMT_CONTROLLED;

// W-RAM mostly sets one field: on KONAMI-VRC-4, 2K adds 0x4000 and 8K adds 0x8000. HVC-FAMILYBASIC
// takes 0x6000 for 8K instead. A battery adds 1 to NAMCOT-163. SUNSOFT-4 with 256K of PRG keeps
// 0x8000 even when no W-RAM is declared, but loses it with 128K. For TAITO-74*161/161/32 and
// SUNSOFT-2 the name-table layout decides between two boards with different top bytes.
INSTANTIATE_TEST_SUITE_P(
    Facts, BoardNameRefinement,
    testing::Values(Refinement{L"HVC-FAMILYBASIC", {8 * K, 32 * K, H, false}, 0x00216000},
                    Refinement{L"HVC-FAMILYBASIC", {0, 32 * K, H, false}, 0x00210000},
                    Refinement{L"HVC-FAMILYBASIC", {2 * K, 32 * K, H, false}, 0x00214000},
                    Refinement{L"NAMCOT-163", {8 * K, 256 * K, H, true}, 0x13668001},
                    Refinement{L"NAMCOT-163", {0, 256 * K, H, true}, 0x13660001},
                    Refinement{L"NAMCOT-163", {8 * K, 256 * K, H, false}, 0x13668000},
                    Refinement{L"NAMCOT-163", {0, 256 * K, H, false}, 0x13660000},
                    Refinement{L"SUNSOFT-4", {0, 256 * K, H, false}, 0x44568020},
                    Refinement{L"SUNSOFT-4", {8 * K, 128 * K, H, false}, 0x44468020},
                    Refinement{L"SUNSOFT-4", {0, 128 * K, H, false}, 0x44460020},
                    Refinement{L"VUD-NTBROM", {0, 256 * K, H, false}, 0x44568020},
                    Refinement{L"NES-NTBROM", {0, 128 * K, H, false}, 0x44558020},
                    Refinement{L"TAITO-74*161/161/32", {0, 128 * K, C, false}, 0x98450030},
                    Refinement{L"TAITO-74*161/161/32", {0, 128 * K, V, false}, 0x46450000},
                    Refinement{L"SUNSOFT-2", {0, 128 * K, V, false}, 0x5D450000},
                    Refinement{L"SUNSOFT-2", {0, 128 * K, F, false}, 0x59450030},
                    Refinement{L"KONAMI-VRC-4", {2 * K, 256 * K, H, false}, 0x15564020},
                    Refinement{L"KONAMI-VRC-4", {8 * K, 256 * K, H, false}, 0x15568020},
                    Refinement{L"KONAMI-VRC-4", {0, 256 * K, H, false}, 0x15560020},
                    Refinement{L"KONAMI-VRC-6", {8 * K, 256 * K, H, false}, 0x18568020},
                    Refinement{L"IREM-G101-A", {8 * K, 256 * K, H, false}, 0x20558020},
                    Refinement{L"IREM-G101-B", {8 * K, 256 * K, H, false}, 0x20558030},
                    Refinement{L"SUNSOFT-FME-7", {8 * K, 256 * K, H, false}, 0x45568020},
                    Refinement{L"KONAMI-VRC-7", {8 * K, 256 * K, H, false}, 0x55668020},
                    Refinement{L"SUNSOFT-5B", {8 * K, 256 * K, H, false}, 0x45568022},
                    Refinement{L"SUNSOFT-5B", {0, 256 * K, H, false}, 0x45560022},
                    // Boards that have no refinement keep their id whatever the facts.
                    Refinement{L"VUD-TLROM", {8 * K, 512 * K, F, true}, 0x04660000}));

}  // namespace
