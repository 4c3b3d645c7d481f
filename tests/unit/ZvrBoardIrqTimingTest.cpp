// IRQ counters of the other makers' boards timed through the machine: each fixture program arms
// its counter case by case and stamps, through the probe port, the arming write and the entry
// of the IRQ handler (ZvrIrqProbeHarness). A CPU-cycle case runs twice, with the sled on time
// and late, which together tell every cycle of the count apart.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ZvrIrqProbeHarness.hpp"

namespace ZvrTest {
namespace {

// The two runs of a CPU-cycle case whose arming stamp is stamp first: on time, then late.
void AddSledCase(std::vector<IrqCheck>& checks, int first, std::int64_t count) {
  checks.push_back({first, static_cast<std::size_t>(first + 1), SledDistance(count, false), 0});
  checks.push_back({first + 2, static_cast<std::size_t>(first + 3), SledDistance(count, true), 0});
}

// fixture, stamps, the rule's counts of its CPU-cycle cases in order, and further checks.
IrqTiming Timed(const char* fixture, std::size_t stamps, const std::vector<std::int64_t>& counts,
                const std::vector<IrqCheck>& more = {}) {
  IrqTiming timing{fixture, stamps, {}};
  for (std::size_t i = 0; i < counts.size(); ++i) AddSledCase(timing.checks, static_cast<int>(4 * i), counts[i]);
  timing.checks.insert(timing.checks.end(), more.begin(), more.end());
  return timing;
}

TEST(BoardIrqTimingTest, CountersFireWhenTheirRulesSay) {
  const IrqTiming timings[] = {
      // CPU cycles: 256 (up, 8-bit prescaler), 128 (up, 3-bit), 129 (down from prescaler 0: the
      // first clock steps), 257. Then armed in the vertical blank, with sprites at $1000: the
      // 16th A12 rise (eight a line, from the pre-render line) is the eighth sprite fetch of
      // line 0, dot 316, 2492 cycles into the frame (the pre-render line starts 20 lines in);
      // the 512th pattern fetch (the pre-render line has only its dot-320 batch of 128, the
      // visible lines 42 at dot 257 and 128 at dot 320) is the second of line 2's dot-320
      // batch, 2721 cycles in, timed from the end of the instruction that ran into that dot,
      // two dots on. Seen within two cycles and stamped 12 later. CPU writes and a stopped
      // direction never fire.
      Timed("jycompany", 20, {256, 128, 129, 257}, {{IN_FRAME, 17, 2505, 1}, {IN_FRAME, 19, 2736, 2}}),
      // 16, 12, 8 and 4 bits wide: 256, 128, 64 and 3 cycles; a zero count never moves.
      Timed("jaleco_ss88006", 16, {256, 128, 64, 3}),
      // 256 and 3 cycles; armed again after running out, and loaded with 0: quiet.
      Timed("irem_h3001", 8, {256, 3}),
      // 256 and 2 cycles to the wrap; stopped by a zero low nibble.
      Timed("kaiser_ks202", 8, {256, 2}),
      // The MMC3's counter: latch 4, reloaded on the pre-render line, reaches 0 on line 3.
      {"kasing", 1, {{LINE, 0, 3, 0}}},
      {"kay_h2288", 1, {{LINE, 0, 3, 0}}},
      {"nitra", 1, {{LINE, 0, 3, 0}}},
      {"rexsoft_sl1632", 1, {{LINE, 0, 3, 0}}},
      {"someriteam_sl12", 1, {{LINE, 0, 3, 0}}},
  };
  for (const IrqTiming& timing : timings) ExpectIrqTiming(timing, 60);
}

}  // namespace
}  // namespace ZvrTest
