// The boards of SomeriTeam, Sachen, Nanjing, Subor, RexSoft, NTDEC, RCM, Nihon, Nitra, Open Corp
// and RumbleStation together, through the checks of ZvrBoardFamiliesHarness.hpp.

#include <gtest/gtest.h>

#include "ZvrBoardFamiliesHarness.hpp"

namespace ZvrTest {
namespace {

// Turns class names into ids for the id, state and hostile-byte tests. The 28 names yield 33 ids,
// as one class can be registered under several ids.
std::vector<BoardType::Id> Ids() {
  return IdsOf({"SomeriTeam::Sl12", "Sachen::S74x374a", "Sachen::S74x374b", "Sachen::S8259", "Sachen::Sa0036",
                "Sachen::Sa0037", "Sachen::Sa72007", "Sachen::Sa72008", "Sachen::Tca01", "Sachen::Tcu01",
                "Sachen::Tcu02", "Sachen::StreetHeroes", "Nanjing::Standard", "Subor::Type0", "Subor::Type1",
                "Subor::StudyNGame", "RexSoft::Dbz5", "RexSoft::Sl1632", "Ntdec::Asder", "Ntdec::FightingHero",
                "Rcm::Gs2004", "Rcm::Gs2013", "Rcm::Gs2015", "Rcm::TetrisFamily", "Nihon::UnRomM5", "Nitra::Tda",
                "OpenCorp::Daou306", "RumbleStation"});
}

// Shared by the pass and replay tests. It lists 16 programs for 28 classes, so a class in Ids() is
// not run here merely by being listed there. The second string need not match the class name:
// rexsoft_sl1632 goes with "SOMERITEAM SL-1632". The list's backing array lives as long as this
// namespace-scope object, so the tests can pass it on by value.
const std::initializer_list<Program> PROGRAMS = {
    {"someriteam_sl12", "SOMERITEAM SL-12"},
    {"sachen_8259", "SACHEN 8259A"},
    {"sachen_tcu02", "SACHEN TCU02"},
    {"nanjing", "NANJING"},
    {"subor", "SUBOR (b)"},
    {"subor_study", "STUDY & GAME 32-IN-1"},
    {"rexsoft_sl1632", "SOMERITEAM SL-1632"},
    {"ntdec_asder", "NTDEC / ASDER"},
    {"rcm_gs2004", "BMC-GS-2004"},
    {"rcm_gs2013", "BMC-GS-2013"},
    {"rcm_gs2015", "RCM GS-2015"},
    {"rcm_tetris", "TXC / BMC 20-IN-1"},
    {"nihon_unrom_m5", "NIHON UNROM M5"},
    {"nitra", "NITRA"},
    {"opencorp_daou306", "DAOU 306"},
    {"rumblestation", "RUMBLESTATION 15-IN-1"},
};

TEST(BoardSomeriTeamToRumbleFamiliesTest, EveryIdBuildsItsClass) {
  // Pins the number of ids, since the check below sees just the ids it is given and would still
  // pass if a class or one of its ids dropped out. Update it when the list or the ids of a listed
  // class change.
  EXPECT_EQ(Ids().size(), 33u);
  ExpectEachIdBuilds(Ids());
}

TEST(BoardSomeriTeamToRumbleFamiliesTest, EveryStateComesBackByteForByte) {
  ExpectStatesRoundTrip(Ids(), SPREAD_PORTS);
}

// A row asks either by board name, with mapper 0, or by mapper number, with a null name. In each
// mapper row the top byte of the id is the mapper number: 150 is 0x96 and gives 0x96350000. Eight
// of the eleven names lead to an id that a mapper row reaches too, such as UNL-SL1632 and mapper
// 14, both 0x0E570020. The other three, UNL-SHERO and the two BMC-GS names, have ids starting with
// 0x64 and are reached by name alone.
TEST(BoardSomeriTeamToRumbleFamiliesTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {L"UNL-SACHEN-74LS374N", 0, 0, 128, 32, 0, 0x96350000}, {L"UNL-SACHEN-8259A", 0, 0, 128, 32, 0, 0x8D560000},
      {L"SACHEN-8259D", 0, 0, 128, 32, 0, 0x89560000}, {L"UNL-SA-0037", 0, 0, 128, 32, 0, 0x94340000},
      {L"UNL-SA-72007", 0, 0, 128, 32, 0, 0x91120000}, {L"UNL-SA-NROM", 0, 0, 128, 32, 0, 0x8F210000},
      {L"UNL-TC-U01-1.5M", 0, 0, 128, 32, 0, 0x93450000}, {L"UNL-SHERO", 0, 0, 128, 32, 0, 0x646702D0},
      {L"UNL-SL1632", 0, 0, 128, 32, 0, 0x0E570020}, {L"BMC-GS-2004", 0, 0, 128, 32, 0, 0x64600280},
      {L"BMC-GS-2013", 0, 0, 128, 32, 0, 0x64600281}, {nullptr, 116, 0, 128, 32, 0, 0x74570000, true},
      {nullptr, 243, 0, 128, 32, 0, 0xF3350020, true}, {nullptr, 150, 0, 128, 32, 0, 0x96350000, true},
      {nullptr, 141, 0, 128, 32, 0, 0x8D560000, true}, {nullptr, 138, 0, 128, 32, 0, 0x8A560000, true},
      {nullptr, 139, 0, 128, 32, 0, 0x8B560000, true}, {nullptr, 137, 0, 128, 32, 0, 0x89560000, true},
      {nullptr, 149, 0, 128, 32, 0, 0x95220000, true}, {nullptr, 148, 0, 128, 32, 0, 0x94340000, true},
      {nullptr, 145, 0, 128, 32, 0, 0x91120000, true}, {nullptr, 133, 0, 128, 32, 0, 0x85330000, true},
      {nullptr, 143, 0, 128, 32, 0, 0x8F210000, true}, {nullptr, 147, 0, 128, 32, 0, 0x93450000, true},
      {nullptr, 136, 0, 128, 32, 0, 0x88230000, true}, {nullptr, 163, 0, 128, 32, 0, 0xA3808280, true},
      {nullptr, 167, 0, 128, 32, 0, 0xA7708280, true}, {nullptr, 166, 0, 128, 32, 0, 0xA6708280, true},
      {nullptr, 39, 0, 128, 32, 0, 0x27708280, true}, {nullptr, 12, 0, 128, 32, 0, 0x0C570020, true},
      {nullptr, 14, 0, 128, 32, 0, 0x0E570020, true}, {nullptr, 112, 0, 128, 32, 0, 0x70578000, true},
      {nullptr, 193, 0, 128, 32, 0, 0xC1460000, true}, {nullptr, 216, 0, 128, 32, 0, 0xD8340000, true},
      {nullptr, 61, 0, 128, 32, 0, 0x3D6002A0, true}, {nullptr, 250, 0, 128, 32, 0, 0xFA660020, true},
      {nullptr, 156, 0, 128, 32, 0, 0x9C568040, true}, {nullptr, 46, 0, 128, 32, 0, 0x2E780000, true},
  });
}

TEST(BoardSomeriTeamToRumbleFamiliesTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(PROGRAMS); }

TEST(BoardSomeriTeamToRumbleFamiliesTest, ProgramsReplayFromAState) { ExpectProgramsReplay(PROGRAMS); }

// Eleven tags stand against 33 ids, so they do not pair up one to one; the Subor tests pass SBR
// alone for three ids.
TEST(BoardSomeriTeamToRumbleFamiliesTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(Ids(), SPREAD_PORTS,
                             {"S12", "S7A", "S7B", "S82", "S02", "SSH", "NJN", "SBR", "RZ5", "R12", "NAS"});
}

TEST(BoardSomeriTeamToRumbleFamiliesTest, BatteryWramComesBackThroughTheFileCallback) {
  // The ids are literals, the ones that mappers 163, 167, 112 and 156 reach in the detection
  // table. They do not come from Ids(), so a board added there gets no battery check until its id
  // is added here as well.
  ExpectBatteryComesBack(
      {{0xA3808280, 0x4000, 0x00}, {0xA7708280, 0x4000, 0x00}, {0x70578000, 0x4000, 0x00}, {0x9C568040, 0x4000, 0x00}});
}

}  // namespace
}  // namespace ZvrTest
