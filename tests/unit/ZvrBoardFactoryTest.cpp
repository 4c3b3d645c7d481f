/*
 * Checks the table that maps board type ids to board classes, and the choice of MMC1 and MMC3
 * revisions from a cartridge's chip list. The table tests walk every class and its ids for
 * uniqueness and for a rule between id fields, then look up chosen ids through Find. The revision
 * tests build small chip lists and compare the result.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/ZvrChips.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

using Vud::Core::Boards::BoardFactory;
using Vud::Core::Boards::BoardType;
using Vud::Core::Chips;

namespace {

TEST(BoardFactory, ClassTableCounts) {
  std::set<BoardType::Id> ids;
  std::set<std::string> names;
  std::size_t rows = 0;
  for (const BoardFactory::Class& boardClass : BoardFactory{}) {
    names.insert(boardClass.name);
    for (BoardType::Id id : boardClass.ids) {
      // The set drops repeats while rows counts every entry, so equal totals below prove that no
      // id is listed twice.
      ids.insert(id);
      ++rows;
    }
  }
  EXPECT_EQ(BoardFactory::size(), 235U);
  EXPECT_EQ(names.size(), 235U);
  EXPECT_EQ(rows, 385U);
  EXPECT_EQ(ids.size(), 385U);  // every id builds exactly one class
}

TEST(BoardFactory, EveryCharacterRomLessIdHasCharacterRam) {
  for (const BoardFactory::Class& boardClass : BoardFactory{}) {
    for (BoardType::Id id : boardClass.ids) {
      // A board without CHR-ROM needs RAM for its patterns. For 0x02400280 the CHR code is 0 and
      // 0x280 >> 7 & 7 is 5, the 8K code, so it passes.
      if ((id >> 16 & 0xF) == 0) {
        EXPECT_GE(id >> 7 & 7, 5U) << boardClass.name << std::hex << " 0x" << id;
      }
    }
  }
}

struct Served {
  BoardType::Id id;
  const char* className;  // null: not a board type
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Served. It makes
// failures show the id in hex.
void PrintTo(const Served& s, std::ostream* os) { *os << std::hex << "0x" << s.id; }

class BoardFactoryClass : public testing::TestWithParam<Served> {};

TEST_P(BoardFactoryClass, ExactIdSelectsTheClass) {
  const BoardFactory::Class* boardClass = BoardFactory::Find(GetParam().id);
  if (!GetParam().className) {
    EXPECT_EQ(boardClass, nullptr);
    return;
  }
  ASSERT_NE(boardClass, nullptr);
  EXPECT_STREQ(boardClass->name, GetParam().className);
}

// 0x04660000, 0x04660001 and 0x04660020 build three different classes and 0x04660002 builds none,
// so a lookup that masked any of these low bits would fail.
INSTANTIATE_TEST_SUITE_P(
    Ids, BoardFactoryClass,
    testing::Values(Served{0x00210000, "NRom"}, Served{0x00214000, "Fb"}, Served{0x00216000, "Fb"},
                    Served{0x04660000, "TxRom"}, Served{0x04660001, "Acclaim::McAcc"},
                    Served{0x04660020, "HxRom"}, Served{0xFF880020, "Bmc::B110in1"},
                    Served{0x12568014, "Jaleco::Ss88006"}, Served{0x63320060, "VsSystem"},
                    Served{0x97340060, "Konami::VsSystem"}, Served{0x6C400280, "Whirlwind::W2706"},
                    // Differing from a listed id only in the W-RAM code or the variant.
                    Served{0x00211000, nullptr}, Served{0x00210001, nullptr}, Served{0x04660002, nullptr},
                    Served{0, nullptr}, Served{0xFFFFFFFF, nullptr}));

Chips ChipList(std::initializer_list<const wchar_t*> names) {
  Chips chips;
  for (const wchar_t* name : names)
    chips.Add(name);
  return chips;
}

TEST(BoardFactory, Mmc1RevisionFromTheChipList) {
  EXPECT_EQ(BoardFactory::ChooseMmc1Revision(ChipList({L"mmc1a"})), BoardFactory::MMC1_REV_A);
  EXPECT_EQ(BoardFactory::ChooseMmc1Revision(ChipList({L"MMC1"})), BoardFactory::MMC1_REV_A);
  // MMC1A wins although MMC1B3 is listed first, so the order of the list does not decide.
  EXPECT_EQ(BoardFactory::ChooseMmc1Revision(ChipList({L"MMC1B3", L"MMC1A"})), BoardFactory::MMC1_REV_A);
  EXPECT_EQ(BoardFactory::ChooseMmc1Revision(ChipList({L"Mmc1b3"})), BoardFactory::MMC1_REV_B3);
  // A B1 chip gets the same revision as an empty list: B2 is the fallback.
  EXPECT_EQ(BoardFactory::ChooseMmc1Revision(ChipList({L"MMC1B1"})), BoardFactory::MMC1_REV_B2);
  EXPECT_EQ(BoardFactory::ChooseMmc1Revision(ChipList({})), BoardFactory::MMC1_REV_B2);
}

TEST(BoardFactory, Mmc3RevisionFromTheChipList) {
  // MMC3A takes precedence over MMC3C even when listed after it. A plain MMC3 falls back to
  // revision B, unlike a plain MMC1, which counts as revision A.
  EXPECT_EQ(BoardFactory::ChooseMmc3Revision(ChipList({L"MMC3C", L"MMC3A"})), BoardFactory::MMC3_REV_A);
  EXPECT_EQ(BoardFactory::ChooseMmc3Revision(ChipList({L"mmc3c"})), BoardFactory::MMC3_REV_C);
  EXPECT_EQ(BoardFactory::ChooseMmc3Revision(ChipList({L"MMC3"})), BoardFactory::MMC3_REV_B);
  EXPECT_EQ(BoardFactory::ChooseMmc3Revision(ChipList({})), BoardFactory::MMC3_REV_B);
}

}  // namespace
