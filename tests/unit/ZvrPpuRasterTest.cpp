// Raster effects timed to the dot: programs synchronise to the picture unit exactly, touch its
// registers at chosen CPU cycles of one frame, and the screen shows each change from the dot
// that the catch-up rule gives for the cycle of the access. The accesses are logged with the
// CPU's count on the way to the picture unit.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZvrRomHarness.hpp"

namespace {

using Vud::Core::Cpu;
using Vud::Core::Io::Port;
using Zvr::Test::RomHarness;

// Every access of the wrapped addresses with the CPU count at its bus cycle.
class AccessLog {
 public:
  struct Access {
    std::uint32_t address;
    std::uint32_t data;
    std::uint32_t cycle;
  };

  AccessLog(Cpu& cpu, const std::vector<std::uint32_t>& addresses) : cpu(cpu), slots(addresses.size()) {
    for (std::size_t i = 0; i < addresses.size(); ++i) {
      slots[i] = {this, cpu.Map(addresses[i])};
      cpu.Map(addresses[i]) = Port(&slots[i], &Peek, &Poke);
    }
  }

  std::vector<Access> reads, writes;

 private:
  struct Slot {
    AccessLog* log;
    Port port{};
  };

  static std::uint32_t Peek(void* component, std::uint32_t address) {
    Slot& slot = *static_cast<Slot*>(component);
    const std::uint32_t cycle = slot.log->cpu.GetCycles();
    const std::uint32_t data = slot.port.Peek(address);
    slot.log->reads.push_back({address, data, cycle});
    return data;
  }

  static void Poke(void* component, std::uint32_t address, std::uint32_t data) {
    Slot& slot = *static_cast<Slot*>(component);
    slot.log->writes.push_back({address, data, slot.log->cpu.GetCycles()});
    slot.port.Poke(address, data);
  }

  Cpu& cpu;
  std::vector<Slot> slots;
};

constexpr std::uint32_t DONE = 0x10;
constexpr std::uint32_t LINE = 341;

// Runs the program until its frame of timed accesses is drawn.
void RunUntilDone(RomHarness& harness) {
  for (int frame = 0; frame < 120 && harness.GetCpu().GetRam()[DONE] == 0; ++frame) harness.RunFrame();
  ASSERT_EQ(harness.GetCpu().GetRam()[DONE], 1) << "the program never finished its frame";
}

// Where a frame's dot falls on the screen, for frames whose pre-render line keeps all its dots.
struct Beam {
  std::uint32_t firstLine;  // frame dot of line 0, dot 0
  unsigned Line(std::uint32_t dot) const { return (dot - firstLine) / LINE; }
  unsigned Dot(std::uint32_t dot) const { return (dot - firstLine) % LINE; }
};

// An access and the first pixel that shows it: the pixel before it still has the old word.
struct Edge {
  const char* what;
  unsigned write;  // index among the frame's timed writes
  std::uint32_t setupDots;  // dots the access runs the picture unit ahead of the CPU
  unsigned x, y;
  std::uint16_t before, after;
};

// The first dot a write at master clock count cycle acts on: the catch-up runs every dot
// before cycle + setup, rounded down to a dot of 4 clocks (NTSC) or up to one of 5 (PAL).
std::uint32_t FirstDotNtsc(std::uint32_t cycle, std::uint32_t setupDots) { return cycle / 4 + setupDots; }
std::uint32_t FirstDotPal(std::uint32_t cycle, std::uint32_t setupDots) { return (cycle + 4) / 5 + setupDots; }

void ExpectEdges(RomHarness& harness, const AccessLog& log, std::size_t timedWrites, const std::vector<Edge>& edges,
                 const Beam& beam, std::uint32_t (*firstDot)(std::uint32_t, std::uint32_t)) {
  ASSERT_GE(log.writes.size(), timedWrites);
  const AccessLog::Access* timed = log.writes.data() + log.writes.size() - timedWrites;
  const Vud::Core::Video::Screen& screen = harness.GetPpu().GetScreen();
  for (const Edge& edge : edges) {
    const std::uint32_t dot = firstDot(timed[edge.write].cycle, edge.setupDots);
    EXPECT_EQ(beam.Dot(dot), edge.x) << edge.what;
    EXPECT_EQ(beam.Line(dot), edge.y) << edge.what;
    EXPECT_EQ(screen.At(edge.x - 1, edge.y), edge.before) << edge.what;
    EXPECT_EQ(screen.At(edge.x, edge.y), edge.after) << edge.what;
  }
}

constexpr std::uint16_t RED = 0x16, GREEN = 0x2A, BLUE = 0x21, GREY = 0x10, RED_EMPHASIS = 0x40;

// ppu_raster_ntsc: the frame's 17 timed writes, on the NTSC frame of 89342 dots whose line 0
// starts 7161 dots after the VBlank flag.
constexpr std::size_t NTSC_WRITES = 17;
constexpr std::uint32_t NTSC_GREYSCALE_CYCLE = 13787;
const Beam ntscBeam = {7161};

TEST(PpuRaster, NtscWritesShowFromTheDotAfterTheirCycle) {
  RomHarness harness(ZVR_FIXTURE_DIR "/ppu_raster_ntsc.vud");
  harness.Reset(true);
  const AccessLog log(harness.GetCpu(), {0x2001, 0x2004, 0x2006, 0x2007});
  RunUntilDone(harness);

  // The sync found the frame's first cycle: the first timed write lands on its own cycle.
  ASSERT_GE(log.writes.size(), NTSC_WRITES);
  EXPECT_EQ(log.writes[log.writes.size() - NTSC_WRITES].cycle, NTSC_GREYSCALE_CYCLE * 12);

  // Register writes catch up one dot ahead ($2007 writes four), so a write in the CPU cycle
  // that starts at dot n changes dot n + 1 (n + 4).
  const std::vector<Edge> edges = {
      {"greyscale on", 0, 1, 101, 100, RED, GREY},
      {"greyscale off", 1, 1, 102, 101, GREY, RED},
      {"emphasis on", 2, 1, 100, 120, RED, RED | RED_EMPHASIS},
      {"emphasis off", 3, 1, 101, 121, RED | RED_EMPHASIS, RED},
      {"v into the palette", 5, 1, 102, 140, RED, GREEN},
      {"v out of the palette", 7, 1, 103, 141, GREEN, RED},
      {"palette write steps v", 10, 4, 101, 160, RED, GREEN},
      {"v out of the palette again", 12, 1, 99, 161, GREEN, RED},
      {"background off", 14, 1, 184, 180, BLUE, RED},
  };
  ExpectEdges(harness, log, NTSC_WRITES, edges, ntscBeam, &FirstDotNtsc);

  // Background on from dot 64: the tile fetched over dots 65-71 enters the ring at dot 72 and
  // is shown from dot 80; before it the cleared ring is transparent.
  const Vud::Core::Video::Screen& screen = harness.GetPpu().GetScreen();
  EXPECT_EQ(screen.At(79, 180), RED);
  EXPECT_EQ(screen.At(80, 180), BLUE);
}

// The value $2004 returns at the last dot run, on a line where no sprite is in range and
// sprite k has Y = 64 + 2k: OAM byte 0 until dot 64, then each even dot reads the Y byte of
// the sprite examined (a second pass from sprite 0 after all 64), 0xFF during the sprite
// fetches and OAM byte 0 again from dot 320.
std::uint32_t EvaluationLatch(unsigned dot) {
  if (dot < 64 || dot >= 320) return 64;
  if (dot < 192) return dot & ~1U;
  if (dot < 256) return (dot - 128) & ~1U;
  return 0xFF;
}

TEST(PpuRaster, OamReadsDuringRenderingFollowTheEvaluation) {
  RomHarness harness(ZVR_FIXTURE_DIR "/ppu_raster_ntsc.vud");
  harness.Reset(true);
  const AccessLog log(harness.GetCpu(), {0x2004});
  RunUntilDone(harness);

  ASSERT_EQ(log.reads.size(), 32U);
  for (const AccessLog::Access& read : log.reads) {
    const std::uint32_t dot = read.cycle / 4;
    EXPECT_EQ(read.data, EvaluationLatch(ntscBeam.Dot(dot)))
        << "line " << ntscBeam.Line(dot) << " dot " << ntscBeam.Dot(dot);
  }
}

// ppu_raster_pal: four timed writes on the PAL frame, line 0 starting 24211 dots after the
// flag; a CPU cycle is 3.2 dots, so the edges fall unevenly.
TEST(PpuRaster, PalWritesShowFromTheDotAfterTheirCycle) {
  RomHarness harness(ZVR_FIXTURE_DIR "/ppu_raster_pal.vud");
  harness.SetModels(Vud::Core::CPU_RP2A07, Vud::Core::PPU_RP2C07);
  harness.Reset(true);
  const AccessLog log(harness.GetCpu(), {0x2001});
  RunUntilDone(harness);

  ASSERT_GE(log.writes.size(), 4U);
  EXPECT_EQ(log.writes[log.writes.size() - 4].cycle, 18254U * 16);
  const std::vector<Edge> edges = {
      {"greyscale on", 0, 1, 103, 100, RED, GREY},
      {"greyscale off", 1, 1, 105, 101, GREY, RED},
      {"emphasis on", 2, 1, 102, 120, RED, RED | RED_EMPHASIS},
      {"emphasis off", 3, 1, 104, 121, RED | RED_EMPHASIS, RED},
  };
  ExpectEdges(harness, log, 4, edges, Beam{24211}, &FirstDotPal);
}

// The sprite's first pixel is the line's last one; the hit test leaves that dot out.
TEST(PpuRaster, SpriteAtX255ShowsItsFirstColumnWithoutAHit) {
  RomHarness harness(ZVR_FIXTURE_DIR "/ppu_sprite_edge.vud");
  harness.Reset(true);
  harness.RunFrames(6);
  const Vud::Core::Video::Screen& screen = harness.GetPpu().GetScreen();
  EXPECT_EQ(screen.At(255, 100), 0x30);
  EXPECT_EQ(screen.At(254, 100), BLUE);
  EXPECT_EQ(screen.At(255, 99), BLUE);
  EXPECT_EQ(harness.GetCpu().GetRam()[0x10], 0);
}

}  // namespace
