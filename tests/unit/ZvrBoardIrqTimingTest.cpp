// IRQ counters of the other makers' boards timed through the machine: each fixture program
// starts its counter case by case and counts 5-cycle loop rounds until the IRQ is taken (see
// tests/fixtures/board_irq_timing.inc); 0xFFFF is a counter that never fired.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZvrProgramRunner.hpp"

namespace ZvrTest {
namespace {

using Zvr::Test::ProgramRunner;

constexpr std::uint32_t TIMES = 0x0300;

TEST(BoardIrqTimingTest, CountersFireWhenTheirRulesSay) {
  constexpr std::uint32_t NEVER = 0xFFFF;
  // Rounds of 5 cycles from the write that starts the counter to the IRQ handler.
  struct Case {
    const char* fixture;
    std::vector<std::uint32_t> rounds;
  } const cases[] = {
      // CPU cycles: 256 (up, 8-bit prescaler), 128 (up, 3-bit), 129 (down from prescaler 0:
      // the first clock steps), 257; 16 A12 rises (eight a line with sprites at $1000, from the
      // pre-render line); 512 pattern fetches (170 a line); CPU writes and a stopped direction.
      {"jycompany", {52, 26, 26, 52, 484, 530, NEVER, NEVER}},
      // 16, 12, 8 and 4 bits wide: 256, 128, 64 and 3 cycles; a zero count never moves.
      {"jaleco_ss88006", {52, 26, 13, 1, NEVER}},
      // 256 and 3 cycles; armed again after running out, and loaded with 0: quiet.
      {"irem_h3001", {52, 1, NEVER, NEVER}},
      // 256 and 2 cycles to the wrap; stopped by a zero low nibble.
      {"kaiser_ks202", {52, 1, NEVER}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ProgramRunner runner(ProgramRunner::Fixture(c.fixture));
    ASSERT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 60), 1u);
    for (std::uint32_t i = 0; i < c.rounds.size(); ++i)
      EXPECT_EQ(runner.Ram(TIMES + 2 * i) | runner.Ram(TIMES + 2 * i + 1) << 8, c.rounds[i]) << "case " << i;
  }
}

}  // namespace
}  // namespace ZvrTest
