// The boards of J.Y. Company, Jaleco, Irem, Kaiser, Kasing, Kay and the Magic games together,
// through the checks of ZvrBoardFamiliesHarness.hpp.

#include <gtest/gtest.h>

#include "ZvrBoardGroupHarness.hpp"

namespace ZvrTest {
namespace {

using namespace Families;

std::vector<BoardType::Id> Ids() {
  return IdsOf({"JyCompany::Standard", "Jaleco::Ss88006", "Jaleco::Jf11", "Jaleco::Jf13", "Jaleco::Jf16",
                "Jaleco::Jf17", "Jaleco::Jf19", "Irem::H3001", "Irem::G101", "Irem::HolyDiver", "Irem::Kaiketsu",
                "Irem::Lrog017", "Kaiser::Ks202", "Kaiser::Ks7032", "Kaiser::Ks7022", "Kaiser::Ks7031",
                "Kaiser::Ks7058", "Kasing::Standard", "Kay::H2288", "Kay::PandaPrince", "MagicKidGoogoo",
                "MagicSeries::MagicDragon"});
}

const std::initializer_list<const char*> PROGRAMS = {"jycompany",     "jaleco_ss88006", "jaleco_jf",
                                                     "irem_h3001",    "kaiser_ks202",   "kaiser_ks7058",
                                                     "kasing",        "kay_h2288",      "magic_dragon"};

TEST(BoardJyToMagicFamiliesTest, EveryIdBuildsAndItsStateRoundTrips) {
  EXPECT_EQ(Ids().size(), 48u);
  ExpectIdsBuildAndRoundTrip(Ids());
}

TEST(BoardJyToMagicFamiliesTest, BoardNamesAndMappersReachTheirIds) {
  ExpectDetection({{L"UNL-TEK90", 0x5A890000},
                   {L"JALECO-JF-24", 0x12450010},
                   {L"JALECO-JF-41", 0x12558013},
                   {L"JALECO-JF-13", 0x56440000},
                   {L"JALECO-JF-21", 0x5C550001},
                   {L"IREM-G101-B", 0x20550030},
                   {L"IREM-HOLYDIVER", 0x4E450010},
                   {L"UNL-KS7032", 0x8E400280},
                   {L"UNL-KS7031", 0x644016A0},
                   {L"UNL-H2288", 0x7B668020},
                   {L"KS7031", 0x644016A0}},
                  {{90, 0, 0x5A890000},  {209, 0, 0xD1890000}, {211, 0, 0xD3890000}, {18, 0, 0x12568014},
                   {86, 0, 0x56440000},  {78, 3, 0x4E450010},  {78, 0, 0x4E450031},  {72, 0, 0x48450001},
                   {92, 0, 0x5C550001},  {65, 0, 0x41560000},  {32, 1, 0x20550030},  {97, 0, 0x61500290},
                   {77, 0, 0x4D430250},  {56, 0, 0x38558020},  {142, 0, 0x8E400280}, {175, 0, 0xAF550020},
                   {171, 0, 0xAB230000}, {115, 0, 0x73670020}, {123, 0, 0x7B668020}, {121, 0, 0x79560020},
                   {190, 0, 0xBE558020}, {107, 0, 0x6B440000}});
}

TEST(BoardJyToMagicFamiliesTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(PROGRAMS); }

TEST(BoardJyToMagicFamiliesTest, ProgramsReplayFromAState) { ExpectProgramsReplay(PROGRAMS); }

TEST(BoardJyToMagicFamiliesTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileRegistersStayInside(Ids(), {"JYC", "JS8", "IH3", "IG1", "K02", "K72", "K71", "KAS", "KH2", "KPP"});
}

TEST(BoardJyToMagicFamiliesTest, BatteryWramComesBackThroughTheFileCallback) {
  ExpectBatteryComesBack({{0x12458010, 0x9002, 0x03},
                          {0x12568014, 0x9002, 0x03},
                          {0x20558030, 0x8000, 0x00},
                          {0x38558020, 0xE000, 0x00},
                          {0x7B668020, 0xA001, 0x80},
                          {0xBE558020, 0xE000, 0x00}});
}

}  // namespace
}  // namespace ZvrTest
