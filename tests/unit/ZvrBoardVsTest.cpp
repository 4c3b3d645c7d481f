// The VS UniSystem game board: banks switched through the controller strobe, which still
// reaches whatever served $4016 before the board.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

// Puts a fake controller port at $4016 and lets the board install itself over it. Writes to the
// port must switch banks and still arrive at the fake, and reads must return the fake's value.
constexpr BoardType::Id VS = 0x63320060;

struct Controllers {
  static std::uint32_t Peek(void* component, std::uint32_t) { return static_cast<Controllers*>(component)->value; }
  static void Poke(void* component, std::uint32_t, std::uint32_t data) {
    static_cast<Controllers*>(component)->strobes.push_back(data);
  }

  std::uint32_t value = 0x41;
  std::vector<std::uint32_t> strobes;
};

class VsBench : public FpBoardBench {
 public:
  VsBench() : FpBoardBench({VS, 64, 32}) {
    // The fake has to be mapped before the reset, because the board picks up the handler it finds
    // at $4016 when it is reset.
    cpu.Map(0x4016).Set(&controllers, &Controllers::Peek, &Controllers::Poke);
    board->Reset(true);
  }

  Controllers controllers;
};

TEST(BoardVsTest, StrobeBitTwoSwitchesBanksAndStillReachesTheControllers) {
  VsBench bench;
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.PrgBank(0xE000), 3u);

  // Bit 2 moves only the $8000 slot, from bank 0 to 4, and the CHR by eight 1K banks.
  bench.Poke(0x4016, 0x04);
  EXPECT_EQ(bench.PrgBank(0x8000), 4u);
  EXPECT_EQ(bench.PrgBank(0xA000), 1u);
  EXPECT_EQ(bench.ChrBank(0), 8u);

  bench.Poke(0x4016, 0x01);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.ChrBank(0), 0u);

  EXPECT_EQ(bench.controllers.strobes, (std::vector<std::uint32_t>{0x04, 0x01}));
}

TEST(BoardVsTest, ReadsPassThroughUnchanged) {
  VsBench bench;
  EXPECT_EQ(bench.Peek(0x4016), 0x41u);
  bench.controllers.value = 0x1F;
  EXPECT_EQ(bench.Peek(0x4016), 0x1Fu);
}

TEST(BoardVsTest, ASecondResetKeepsForwardingToTheControllers) {
  VsBench bench;
  // After a second reset the board's own handler already sits at $4016; one poke must still reach
  // the controllers exactly once.
  bench.board->Reset(false);
  bench.Poke(0x4016, 0x00);
  EXPECT_EQ(bench.Peek(0x4016), 0x41u);
  EXPECT_EQ(bench.controllers.strobes.size(), 1u);
}

}  // namespace
}  // namespace ZvrTest
