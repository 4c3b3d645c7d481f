// Fetches that no board takes part in (no address-line hook, plain pattern and name tables)
// run a tile or a sprite slot at a time on locals; nothing a program sees may change. Programs
// of mid-line register writes, raster effects, splits, sprite 0 hits and sprite overflow run
// with that path and with every fetch dot by dot, and every frame's picture, the CPU's
// registers and cycle after every instruction (so every NMI and IRQ), the IRQ line and the
// state after every frame agree.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZvrIrqRecord.hpp"
#include "ZvrSaveStateHarness.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Testing::Console;

constexpr std::uint32_t OWN_HEADER = ~0U;

struct Row {
  const char* name;
  const char* program;  // a fixture, or a public program when it ends in .nes
  std::uint32_t mapper;  // OWN_HEADER: the image's own; else this board in a VUD 2.0 header
  std::uint32_t frames;
};

std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.name; }

const Row rows[] = {
    {"midline_writes", "ppu_midline_writes", OWN_HEADER, 90},
    {"sync_writes_nrom", "ppu_sync_writes", 0, 60},
    {"sync_writes_mmc1", "ppu_sync_writes", 1, 60},
    {"sync_writes_uxrom", "ppu_sync_writes", 2, 60},
    {"sync_writes_cnrom", "ppu_sync_writes", 3, 60},
    {"sync_writes_axrom", "ppu_sync_writes", 7, 60},
    {"sync_writes_mmc3", "ppu_sync_writes", OWN_HEADER, 60},
    {"demo", "demo", OWN_HEADER, 120},
    {"render", "ppu_render", OWN_HEADER, 30},
    {"sprite_edge", "ppu_sprite_edge", OWN_HEADER, 30},
    {"raster_ntsc", "ppu_raster_ntsc", OWN_HEADER, 30},
    {"raster_pal", "ppu_raster_pal", OWN_HEADER, 30},
    {"idle", "ppu_idle", OWN_HEADER, 30},
    {"board_render", "board_render", OWN_HEADER, 30},
    {"mmc3", "board_mmc3", OWN_HEADER, 60},
    {"mmc5_split", "mmc5_split", OWN_HEADER, 60},
    {"mmc2", "board_mmc2", OWN_HEADER, 60},
    {"sprite_hit_basics", "ppu/sprite_hit/01.basics.nes", OWN_HEADER, 120},
    {"sprite_hit_alignment", "ppu/sprite_hit/02.alignment.nes", OWN_HEADER, 120},
    {"sprite_hit_corners", "ppu/sprite_hit/03.corners.nes", OWN_HEADER, 120},
    {"sprite_hit_flip", "ppu/sprite_hit/04.flip.nes", OWN_HEADER, 120},
    {"sprite_hit_left_clip", "ppu/sprite_hit/05.left_clip.nes", OWN_HEADER, 120},
    {"sprite_hit_right_edge", "ppu/sprite_hit/06.right_edge.nes", OWN_HEADER, 120},
    {"sprite_hit_screen_bottom", "ppu/sprite_hit/07.screen_bottom.nes", OWN_HEADER, 120},
    {"sprite_hit_double_height", "ppu/sprite_hit/08.double_height.nes", OWN_HEADER, 120},
    {"sprite_hit_timing_basics", "ppu/sprite_hit/09.timing_basics.nes", OWN_HEADER, 120},
    {"sprite_hit_timing_order", "ppu/sprite_hit/10.timing_order.nes", OWN_HEADER, 120},
    {"sprite_hit_edge_timing", "ppu/sprite_hit/11.edge_timing.nes", OWN_HEADER, 120},
    {"sprite_ram", "ppu/ppu_2005/sprite_ram.nes", OWN_HEADER, 60},
    {"vram_access", "ppu/ppu_2005/vram_access.nes", OWN_HEADER, 60},
    {"oam_read", "ppu/oam_read.nes", OWN_HEADER, 60},
    {"even_odd_timing", "ppu/vbl_nmi/10-even_odd_timing.nes", OWN_HEADER, 120},
};

constexpr std::size_t HEADER = 16, PRG_SIZE = 0x20000, BANK_8K = 0x2000;

bool IsPublic(const Row& row) { return std::string(row.program).find(".nes") != std::string::npos; }

// A fixture with another board's header has the program, in its last 8K of PRG, in every 8K,
// so that it starts whatever PRG bank the board powers on with.
std::vector<std::uint8_t> Image(const Row& row) {
  std::vector<std::uint8_t> image = Console::FixtureImage(row.program);
  if (row.mapper != OWN_HEADER) {
    image[6] = static_cast<std::uint8_t>((image[6] & 0x0F) | (row.mapper & 0x0F) << 4);
    image[7] = static_cast<std::uint8_t>((row.mapper & 0xF0) | 0x08);
    image[8] = static_cast<std::uint8_t>(row.mapper >> 8);
    const auto last = image.begin() + HEADER + PRG_SIZE - BANK_8K;
    for (std::size_t bank = 0; bank < PRG_SIZE - BANK_8K; bank += BANK_8K)
      std::copy(last, last + BANK_8K, image.begin() + HEADER + bank);
  }
  return image;
}

// A CRC of the CPU's registers and cycle count after every instruction of a frame.
class InstructionTrace {
 public:
  explicit InstructionTrace(Vud::Core::Cpu& c) : cpu(c) { cpu.AddHook(Vud::Core::Hook(this, &Hook_Step)); }
  ~InstructionTrace() { cpu.RemoveHook(Vud::Core::Hook(this, &Hook_Step)); }
  InstructionTrace(const InstructionTrace&) = delete;
  InstructionTrace& operator=(const InstructionTrace&) = delete;

  std::uint32_t crc = 0;
  std::uint32_t steps = 0;

 private:
  static void Hook_Step(void* trace) {
    InstructionTrace& self = *static_cast<InstructionTrace*>(trace);
    const Vud::Core::Cpu::Registers r = self.cpu.GetRegisters();
    const std::uint64_t now = self.cpu.GetTicks() + self.cpu.GetCycles();
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(r.pc), static_cast<std::uint8_t>(r.pc >> 8), r.a, r.x, r.y,
                                  r.sp, r.p, static_cast<std::uint8_t>(now), static_cast<std::uint8_t>(now >> 8),
                                  static_cast<std::uint8_t>(now >> 16), static_cast<std::uint8_t>(now >> 24)};
    self.crc = Vud::Core::Crc32::Compute(bytes, sizeof bytes, self.crc);
    ++self.steps;
  }

  Vud::Core::Cpu& cpu;
};

struct Trace {
  std::vector<std::uint32_t> pictures;
  std::vector<std::uint32_t> instructions;
  IrqRecord record;
};

Trace Record(const Row& row, bool quiet) {
  Console console = IsPublic(row) ? Console::FromPublicProgram(row.program) : Console(Image(row));
  console.machine->ppu.EnableQuietFetches(quiet);
  Trace trace;
  InstructionTrace steps(console.machine->cpu);
  trace.record = RecordFrames(*console.machine, row.frames, [&] {
    EXPECT_EQ(console.Frame(), Vud::Success);
    trace.pictures.push_back(console.PictureHash());
    trace.instructions.push_back(steps.crc);
  });
  EXPECT_GT(steps.steps, row.frames * 1000) << "the program runs";
  return trace;
}

class PpuQuietFetch : public ::testing::TestWithParam<Row> {};

TEST_P(PpuQuietFetch, RunsAlikeWithEveryFetchDotByDot) {
  const Row& row = GetParam();
  const Trace quiet = Record(row, true);
  const Trace exact = Record(row, false);
  ASSERT_EQ(quiet.pictures.size(), exact.pictures.size());
  for (std::size_t frame = 0; frame < exact.pictures.size(); ++frame) {
    EXPECT_EQ(quiet.pictures[frame], exact.pictures[frame]) << "picture of frame " << frame;
    EXPECT_EQ(quiet.instructions[frame], exact.instructions[frame]) << "instructions up to frame " << frame;
    EXPECT_EQ(quiet.record.states[frame], exact.record.states[frame]) << "state after frame " << frame;
  }
  EXPECT_EQ(quiet.record.irqLine, exact.record.irqLine) << "quiet: " << quiet.record << "\nexact: " << exact.record;
}

INSTANTIATE_TEST_SUITE_P(Programs, PpuQuietFetch, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The switch holds across a reset, as the runner's ZVR_EXACT_PPU relies on.
TEST(PpuQuietFetchTest, TheSwitchStaysOffAcrossAReset) {
  Console console = Console::FromFixture("demo");
  console.machine->ppu.EnableQuietFetches(false);
  console.machine->Reset(true);
  EXPECT_FALSE(console.machine->ppu.HasQuietFetches());
  console.machine->ppu.EnableQuietFetches(true);
  console.machine->Reset(false);
  EXPECT_TRUE(console.machine->ppu.HasQuietFetches());
}

}  // namespace
}  // namespace ZvrTest
