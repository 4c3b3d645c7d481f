// The boards of J.Y. Company, Jaleco, Irem, Kaiser, Kasing, Kay and the Magic games together,
// through the checks of ZvrBoardFamiliesHarness.hpp.

#include <gtest/gtest.h>

#include "ZvrBoardFamiliesHarness.hpp"

namespace ZvrTest {
namespace {

// Takes the boards of several makers from one list of class names and puts them all through the
// same harness checks: building, state round trips, detection, whole programs, hostile register
// bytes and battery W-RAM. The build, state and hostile tests each call this function for their
// ids, so a class added here enters all three at once. Detections, programs and battery boards
// have their own tables and need their own rows.
std::vector<BoardType::Id> Ids() {
  return IdsOf({"JyCompany::Standard", "Jaleco::Ss88006", "Jaleco::Jf11", "Jaleco::Jf13", "Jaleco::Jf16",
                "Jaleco::Jf17", "Jaleco::Jf19", "Irem::H3001", "Irem::G101", "Irem::HolyDiver", "Irem::Kaiketsu",
                "Irem::Lrog017", "Kaiser::Ks202", "Kaiser::Ks7032", "Kaiser::Ks7022", "Kaiser::Ks7031",
                "Kaiser::Ks7058", "Kasing::Standard", "Kay::H2288", "Kay::PandaPrince", "MagicKidGoogoo",
                "MagicSeries::MagicDragon"});
}

// Both program tests below read this list. It is shorter than the class list: the KS-7032, for
// example, has no program here and is covered by the other checks. The backing array lives as long
// as this namespace-scope object, so handing the list to the tests is sound.
const std::initializer_list<Program> PROGRAMS = {
    {"jycompany", "J.Y.COMPANY (a)"},
    {"jaleco_ss88006", "JALECO SS88006"},
    {"jaleco_jf", "JALECO JF-26/28"},
    {"irem_h3001", "IREM H-3001"},
    {"kaiser_ks202", "KAISER KS-202"},
    {"kaiser_ks7058", "KAISER KS-7058"},
    {"kasing", "KASING"},
    {"kay_h2288", "K H2288"},
    {"magic_dragon", "MAGICSERIES"},
};

TEST(BoardJyToMagicFamiliesTest, EveryIdBuildsItsClass) {
  // One class can serve several ids: the 22 names give 48, three of them from JyCompany::Standard.
  // The count must change with any id added or dropped, and a mismatch still lets the build check
  // run.
  EXPECT_EQ(Ids().size(), 48u);
  ExpectEachIdBuilds(Ids());
}

TEST(BoardJyToMagicFamiliesTest, EveryStateComesBackByteForByte) {
  ExpectStatesRoundTrip(Ids(), SPREAD_PORTS);
}

// Rows with a null name are found by mapper number. The next number can decide the board: mapper
// 78 gives 0x4E450010 with 3 but 0x4E450031 with 0.
TEST(BoardJyToMagicFamiliesTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {L"UNL-TEK90", 0, 0, 128, 32, 0, 0x5A890000}, {L"JALECO-JF-24", 0, 0, 128, 32, 0, 0x12450010},
      {L"JALECO-JF-41", 0, 0, 128, 32, 0, 0x12558013}, {L"JALECO-JF-13", 0, 0, 128, 32, 0, 0x56440000},
      {L"JALECO-JF-21", 0, 0, 128, 32, 0, 0x5C550001}, {L"IREM-G101-B", 0, 0, 128, 32, 0, 0x20550030},
      {L"IREM-HOLYDIVER", 0, 0, 128, 32, 0, 0x4E450010}, {L"UNL-KS7032", 0, 0, 128, 32, 0, 0x8E400280},
      {L"UNL-KS7031", 0, 0, 128, 32, 0, 0x644016A0}, {L"UNL-H2288", 0, 0, 128, 32, 0, 0x7B668020},
      {L"KS7031", 0, 0, 128, 32, 0, 0x644016A0}, {nullptr, 90, 0, 128, 32, 0, 0x5A890000, true},
      {nullptr, 209, 0, 128, 32, 0, 0xD1890000, true}, {nullptr, 211, 0, 128, 32, 0, 0xD3890000, true},
      {nullptr, 18, 0, 128, 32, 0, 0x12568014, true}, {nullptr, 86, 0, 128, 32, 0, 0x56440000, true},
      {nullptr, 78, 3, 128, 32, 0, 0x4E450010, true}, {nullptr, 78, 0, 128, 32, 0, 0x4E450031, true},
      {nullptr, 72, 0, 128, 32, 0, 0x48450001, true}, {nullptr, 92, 0, 128, 32, 0, 0x5C550001, true},
      {nullptr, 65, 0, 128, 32, 0, 0x41560000, true}, {nullptr, 32, 1, 128, 32, 0, 0x20550030, true},
      {nullptr, 97, 0, 128, 32, 0, 0x61500290, true}, {nullptr, 77, 0, 128, 32, 0, 0x4D430250, true},
      {nullptr, 56, 0, 128, 32, 0, 0x38558020, true}, {nullptr, 142, 0, 128, 32, 0, 0x8E400280, true},
      {nullptr, 175, 0, 128, 32, 0, 0xAF550020, true}, {nullptr, 171, 0, 128, 32, 0, 0xAB230000, true},
      {nullptr, 115, 0, 128, 32, 0, 0x73670020, true}, {nullptr, 123, 0, 128, 32, 0, 0x7B668020, true},
      {nullptr, 121, 0, 128, 32, 0, 0x79560020, true}, {nullptr, 190, 0, 128, 32, 0, 0xBE558020, true},
      {nullptr, 107, 0, 128, 32, 0, 0x6B440000, true},
  });
}

TEST(BoardJyToMagicFamiliesTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(PROGRAMS); }

TEST(BoardJyToMagicFamiliesTest, ProgramsReplayFromAState) { ExpectProgramsReplay(PROGRAMS); }

TEST(BoardJyToMagicFamiliesTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(Ids(), SPREAD_PORTS,
                             {"JYC", "JS8", "IH3", "IG1", "K02", "K72", "K71", "KAS", "KH2", "KPP"});
}

TEST(BoardJyToMagicFamiliesTest, BatteryWramComesBackThroughTheFileCallback) {
  // Each row is a board id, then an address and a value. For the KS-202 (0x38558020), $E000 with 0
  // selects no bank slot, so its PRG layout stays as it was.
  ExpectBatteryComesBack({{0x12458010, 0x9002, 0x03},
                          {0x12568014, 0x9002, 0x03},
                          {0x20558030, 0x8000, 0x00},
                          {0x38558020, 0xE000, 0x00},
                          {0x7B668020, 0xA001, 0x80},
                          {0xBE558020, 0xE000, 0x00}});
}

}  // namespace
}  // namespace ZvrTest
