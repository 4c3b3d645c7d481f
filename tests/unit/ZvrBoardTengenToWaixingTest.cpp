// The boards of Tengen and Taito and Waixing's MMC3 variants together: every type id builds its
// class, every class's state comes back and survives hostile bytes, and each family's program
// passes on the whole machine and replays the same from a state.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"

namespace ZvrTest {
namespace {

std::vector<BoardSetup> Setups() {
  return SetupsOf({"Tengen::Rambo1", "Tengen::T800037", "Tengen::T800008", "Taito::X1005", "Taito::X1017",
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
    {"taito_tc0190", "TAITO TC0190FMC +PAL16R4"},
    {"waixing_a", "WAIXING (a)"},
};

TEST(BoardTengenToWaixingTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(Setups().size(), 17u);
  ExpectEachIdBuilds(Setups());
}

TEST(BoardTengenToWaixingTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(Setups(), PORTS); }

TEST(BoardTengenToWaixingTest, HostileOrTruncatedStatesAreRefusedOrBounded) {
  ExpectHostileStatesBounded(Setups(), PORTS);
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
