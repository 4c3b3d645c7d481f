// The Active Enterprises multicart board. Every type id builds its class, its state comes back and
// survives hostile bytes, and its program passes on the whole machine and replays the same from a
// state.

#include <gtest/gtest.h>

#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"

namespace ZvrTest {
namespace {

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Ae::Standard"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"ae_standard", "ACTIVE ENTERTAINMENT"},
};

TEST(BoardAeTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(FamilyIds().size(), 1u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardAeTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), FCG_AND_LATCH_PORTS); }

TEST(BoardAeTest, DetectionReachesTheseBoards) {
  ExpectDetections({
      {nullptr, 228, 0, 1536, 512, 0, 0xE4870020}, {L"MLT-ACTION52", 0, 0, 1536, 512, 0, 0xE4870020},
  });
}

TEST(BoardAeTest, ProgramsPass) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardAeTest, StatesReplayTheSameFrames) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardAeTest, HostileOrTruncatedStatesAreRefusedOrBounded) {
  ExpectHostileStatesBounded(FamilyIds(), FCG_AND_LATCH_PORTS, {});
}

}  // namespace
}  // namespace ZvrTest
