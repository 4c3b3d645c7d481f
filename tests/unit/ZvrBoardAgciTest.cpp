// The AGCI 50282 board. Every type id builds its class, its state comes back and
// survives hostile bytes, and its program passes on the whole machine and replays the same from a
// state.

#include <gtest/gtest.h>

#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"

namespace ZvrTest {
namespace {

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Agci::A50282"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"agci_50282", "AGCI 50282"},
};

TEST(BoardAgciTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(FamilyIds().size(), 1u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardAgciTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), FCG_AND_LATCH_PORTS); }

TEST(BoardAgciTest, DetectionReachesTheseBoards) {
  ExpectDetections({
      {nullptr, 144, 0, 64, 32, 0, 0x90340000},
  });
}

TEST(BoardAgciTest, ProgramsPass) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardAgciTest, StatesReplayTheSameFrames) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardAgciTest, HostileOrTruncatedStatesAreRefusedOrBounded) {
  ExpectHostileStatesBounded(FamilyIds(), FCG_AND_LATCH_PORTS, {});
}

}  // namespace
}  // namespace ZvrTest
