// The boards of Tengen and Taito and Waixing's MMC3 variants together: every type id builds its
// class, every class's state comes back and survives hostile bytes, and each family's program
// passes on the whole machine and replays the same from a state.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"

namespace ZvrTest {
namespace {

std::vector<BoardType::Id> Ids() {
  return IdsOf({"Tengen::Rambo1", "Tengen::T800037", "Tengen::T800008", "Taito::X1005", "Taito::X1017",
                "Taito::Tc0190fmc", "Taito::Tc0190fmcPal16r4", "Waixing::TypeA", "Waixing::TypeB",
                "Waixing::TypeC", "Waixing::TypeD", "Waixing::TypeE", "Waixing::TypeF", "Waixing::TypeG",
                "Waixing::TypeH", "Waixing::TypeI", "Waixing::TypeJ"});
}

// Every register of these boards.
const std::vector<std::uint32_t> PORTS = {0x5000, 0x6000, 0x7EF0, 0x7EF2, 0x7EF6, 0x7EF8, 0x7EFA, 0x7EFD, 0x7F00,
                                          0x8000, 0x8001, 0x8002, 0x8003, 0xA000, 0xA001, 0xA002, 0xC000, 0xC001,
                                          0xC002, 0xE000, 0xE001, 0x8000, 0x8001};

const std::initializer_list<Program> PROGRAMS = {
    {"tengen_rambo1", "TENGEN 800032"},
    {"taito_x1005", "TAITO X1-005 (a)"},
    {"taito_x1017", "TAITO X1-017"},
    {"taito_tc0190fmc", "TAITO TC0190FMC"},
    {"taito_tc0190", "TAITO TC0190FMC +PAL16R4"},
    {"waixing_a", "WAIXING (a)"},
    {"waixing_c", "WAIXING (c)"},
};

TEST(BoardTengenToWaixingTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(Ids().size(), 17u);
  ExpectEachIdBuilds(Ids());
}

TEST(BoardTengenToWaixingTest, DetectionReachesTheseBoards) {
  ExpectDetections({
      {nullptr, 64, 0, 128, 128, 0, 0x40460020},   {nullptr, 158, 0, 128, 128, 0, 0x9E450030},
      {L"TENGEN-800008", 0, 0, 64, 64, 0, 0x03340000}, {nullptr, 80, 0, 128, 128, 0, 0x50560000},
      {nullptr, 207, 0, 128, 128, 0, 0x50560000},  {nullptr, 82, 0, 128, 128, 0, 0x52560010},
      {nullptr, 33, 0, 128, 128, 0, 0x21560020},   {nullptr, 48, 0, 128, 128, 0, 0x30560020},
      {nullptr, 74, 0, 512, 256, 0, 0x4A768500},   {nullptr, 191, 0, 512, 256, 0, 0xBF668500},
      {nullptr, 192, 0, 512, 256, 0, 0xC0668580},  {nullptr, 194, 0, 512, 256, 0, 0xC2668500},
      {nullptr, 195, 0, 512, 256, 0, 0xC3668580},  {nullptr, 198, 0, 1024, 0, 0, 0xC6708680},
      {nullptr, 199, 0, 512, 256, 0, 0xC7668680},  {nullptr, 245, 0, 1024, 256, 0, 0xF5768000},
      {nullptr, 223, 0, 512, 256, 0, 0xDF668400},  {nullptr, 224, 0, 1024, 256, 0, 0xE0768400},
  });
}

TEST(BoardTengenToWaixingTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(Ids(), PORTS); }

TEST(BoardTengenToWaixingTest, HostileOrTruncatedStatesAreRefusedOrBounded) {
  ExpectHostileStatesBounded(Ids(), PORTS, {});
}

TEST(BoardTengenToWaixingTest, ProgramsPass) { ExpectProgramsPass(PROGRAMS); }

TEST(BoardTengenToWaixingTest, StatesReplayTheSameFrames) { ExpectProgramsReplay(PROGRAMS); }

// One rise a rendered line, 241 in a frame: latch 19 gives an IRQ every 20 of them, the first 21
// rises after the reload (RAMBO-1) or 20 (the PAL16R4's negated latch on the MMC3 unit).
TEST(BoardTengenToWaixingTest, ScanlineCountersFireTwelveTimesAFrame) {
  for (const char* fixture : {"tengen_rambo1", "taito_tc0190"}) {
    SCOPED_TRACE(fixture);
    Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture(fixture));
    ASSERT_EQ(runner.RunUntilSet(Zvr::Test::ProgramRunner::VERDICT, 10), 1u);
    EXPECT_EQ(runner.Ram(0xF2), 12u);
  }
}

}  // namespace
}  // namespace ZvrTest
