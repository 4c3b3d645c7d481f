// The boards of SomeriTeam, Sachen, Nanjing, Subor, RexSoft, NTDEC, RCM, Nihon, Nitra, Open Corp
// and RumbleStation together, through the checks of ZvrBoardFamiliesHarness.hpp.

#include <gtest/gtest.h>

#include "ZvrBoardGroupHarness.hpp"

namespace ZvrTest {
namespace {

using namespace Families;

std::vector<BoardType::Id> Ids() {
  return IdsOf({"SomeriTeam::Sl12", "Sachen::S74x374a", "Sachen::S74x374b", "Sachen::S8259", "Sachen::Sa0036",
                "Sachen::Sa0037", "Sachen::Sa72007", "Sachen::Sa72008", "Sachen::Tca01", "Sachen::Tcu01",
                "Sachen::Tcu02", "Sachen::StreetHeroes", "Nanjing::Standard", "Subor::Type0", "Subor::Type1",
                "Subor::StudyNGame", "RexSoft::Dbz5", "RexSoft::Sl1632", "Ntdec::Asder", "Ntdec::FightingHero",
                "Rcm::Gs2004", "Rcm::Gs2013", "Rcm::Gs2015", "Rcm::TetrisFamily", "Nihon::UnRomM5", "Nitra::Tda",
                "OpenCorp::Daou306", "RumbleStation"});
}

const std::initializer_list<const char*> PROGRAMS = {
    "someriteam_sl12", "sachen_8259", "sachen_tcu02", "nanjing", "subor", "subor_study", "rexsoft_sl1632",
    "ntdec_asder", "rcm_gs2004", "rcm_gs2013", "rcm_gs2015", "rcm_tetris", "nihon_unrom_m5", "nitra",
    "opencorp_daou306", "rumblestation"};

TEST(BoardSomeriTeamToRumbleFamiliesTest, EveryIdBuildsAndItsStateRoundTrips) {
  EXPECT_EQ(Ids().size(), 33u);
  ExpectIdsBuildAndRoundTrip(Ids());
}

TEST(BoardSomeriTeamToRumbleFamiliesTest, BoardNamesAndMappersReachTheirIds) {
  ExpectDetection({{L"UNL-SACHEN-74LS374N", 0x96350000},
                   {L"UNL-SACHEN-8259A", 0x8D560000},
                   {L"SACHEN-8259D", 0x89560000},
                   {L"UNL-SA-0037", 0x94340000},
                   {L"UNL-SA-72007", 0x91120000},
                   {L"UNL-SA-NROM", 0x8F210000},
                   {L"UNL-TC-U01-1.5M", 0x93450000},
                   {L"UNL-SHERO", 0x646702D0},
                   {L"UNL-SL1632", 0x0E570020},
                   {L"BMC-GS-2004", 0x64600280},
                   {L"BMC-GS-2013", 0x64600281}},
                  {{116, 0, 0x74570000}, {243, 0, 0xF3350020}, {150, 0, 0x96350000}, {141, 0, 0x8D560000},
                   {138, 0, 0x8A560000}, {139, 0, 0x8B560000}, {137, 0, 0x89560000}, {149, 0, 0x95220000},
                   {148, 0, 0x94340000}, {145, 0, 0x91120000}, {133, 0, 0x85330000}, {143, 0, 0x8F210000},
                   {147, 0, 0x93450000}, {136, 0, 0x88230000}, {163, 0, 0xA3808280}, {167, 0, 0xA7708280},
                   {166, 0, 0xA6708280}, {39, 0, 0x27708280},  {12, 0, 0x0C570020},  {14, 0, 0x0E570020},
                   {112, 0, 0x70578000}, {193, 0, 0xC1460000}, {216, 0, 0xD8340000}, {61, 0, 0x3D6002A0},
                   {250, 0, 0xFA660020}, {156, 0, 0x9C568040}, {46, 0, 0x2E780000}});
}

TEST(BoardSomeriTeamToRumbleFamiliesTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(PROGRAMS); }

TEST(BoardSomeriTeamToRumbleFamiliesTest, ProgramsReplayFromAState) { ExpectProgramsReplay(PROGRAMS); }

TEST(BoardSomeriTeamToRumbleFamiliesTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileRegistersStayInside(Ids(),
                                   {"S12", "S7A", "S7B", "S82", "S02", "SSH", "NJN", "SBR", "RZ5", "R12", "NAS"});
}

TEST(BoardSomeriTeamToRumbleFamiliesTest, BatteryWramComesBackThroughTheFileCallback) {
  ExpectBatteryComesBack(
      {{0xA3808280, 0x4000, 0x00}, {0xA7708280, 0x4000, 0x00}, {0x70578000, 0x4000, 0x00}, {0x9C568040, 0x4000, 0x00}});
}

}  // namespace
}  // namespace ZvrTest
