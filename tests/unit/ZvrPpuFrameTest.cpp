// Whole frames of the picture unit under small programs: frame lengths per model, the
// address line boards watch, and save states.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "ZvrRomHarness.hpp"
#include "core/ZvrState.hpp"

namespace {

using Vud::Core::ChunkId;
using Vud::Core::CpuModel;
using Vud::Core::Ppu;
using Vud::Core::PpuModel;
using Zvr::Test::RomHarness;

// Runs two fixture programs, one that turns rendering on and one that leaves it off, frame by
// frame through RomHarness and checks what the picture unit shows to the outside. Frame lengths
// come from the CPU's frame count in master clocks, 4 to a dot on NTSC and 5 on PAL and Dendy. The
// address-line tests hang a counting hook on the picture unit after some warm-up frames. The state
// tests save the picture unit alone, let it run on, load the bytes back and compare what follows.
const std::string RENDER = ZVR_FIXTURE_DIR "/ppu_render.vud";
const std::string IDLE = ZVR_FIXTURE_DIR "/ppu_idle.vud";

// The models are set before the reset, so lengths[0] is the power-up frame as those models time
// it.
std::vector<std::uint32_t> FrameLengths(const std::string& image, CpuModel cpuModel, PpuModel ppuModel, int frames) {
  RomHarness harness(image);
  harness.SetModels(cpuModel, ppuModel);
  harness.Reset(true);
  std::vector<std::uint32_t> lengths;
  for (int i = 0; i < frames; ++i) {
    harness.RunFrame();
    lengths.push_back(harness.GetCpu().GetFrameCycles());
  }
  return lengths;
}

TEST(PpuFrame, PowerUpFrameIsShortAndIdle) {
  for (const auto& model : {std::make_pair(Vud::Core::CPU_RP2A03, Vud::Core::PPU_RP2C02),
                            std::make_pair(Vud::Core::CPU_RP2A07, Vud::Core::PPU_RP2C07),
                            std::make_pair(Vud::Core::CPU_DENDY, Vud::Core::PPU_DENDY)}) {
    const auto lengths = FrameLengths(IDLE, model.first, model.second, 1);
    // Both lengths are the same 82152 dots: 82152 * 4 = 328608 and 82152 * 5 = 410760.
    EXPECT_EQ(lengths[0], model.second == Vud::Core::PPU_RP2C02 ? 328608U : 410760U);
  }
}

TEST(PpuFrame, RenderingOnSkipsADotOnOddFramesOnly) {
  const auto lengths = FrameLengths(RENDER, Vud::Core::CPU_RP2A03, Vud::Core::PPU_RP2C02, 12);
  // Rendering is on from the fourth frame; after that the lengths alternate.
  for (int i = 5; i < 12; ++i) {
    // Each pair must hold one full frame (341 * 262 dots * 4 = 357368) and one a dot, so 4 clocks,
    // shorter. The sum leaves open which of the two comes first; the next check rules out other
    // pairs with the same sum.
    EXPECT_EQ(lengths[i] + lengths[i - 1], 357364U + 357368U) << "frame " << i;
    EXPECT_TRUE(lengths[i] == 357364U || lengths[i] == 357368U) << "frame " << i;
  }
}

TEST(PpuFrame, RenderingOffKeepsEveryFrameWhole) {
  const auto lengths = FrameLengths(IDLE, Vud::Core::CPU_RP2A03, Vud::Core::PPU_RP2C02, 8);
  // Frame 0 is the shorter power-up frame, so the check starts at 1.
  for (int i = 1; i < 8; ++i) EXPECT_EQ(lengths[i], 357368U) << "frame " << i;
}

TEST(PpuFrame, OtherModelsNeverSkip) {
  struct Case {
    CpuModel cpu;
    PpuModel ppu;
    std::uint32_t length;
  };
  // The first two are 341 * 312 dots * 5 = 531960; the RP2C03B has the NTSC count of 89342 dots *
  // 4 and keeps it with rendering on.
  for (const Case& c : {Case{Vud::Core::CPU_RP2A07, Vud::Core::PPU_RP2C07, 531960},
                        Case{Vud::Core::CPU_DENDY, Vud::Core::PPU_DENDY, 531960},
                        Case{Vud::Core::CPU_RP2A03, Vud::Core::PPU_RP2C03B, 357368}}) {
    const auto lengths = FrameLengths(RENDER, c.cpu, c.ppu, 8);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(lengths[i], c.length) << "model " << int(c.ppu) << " frame " << i;
  }
}

TEST(PpuFrame, BurstPhaseStepsByFrameKind) {
  RomHarness on(RENDER);
  on.Reset(true);
  on.RunFrames(6);
  const std::uint32_t first = on.GetPpu().GetBurstPhase();
  // With rendering on, two frames in a row are one full and one short, whichever comes first.
  on.RunFrames(2);
  EXPECT_EQ(on.GetPpu().GetBurstPhase(), first) << "+1 and +2 cancel over two frames";

  RomHarness off(IDLE);
  off.Reset(true);
  off.RunFrames(2);
  const std::uint32_t start = off.GetPpu().GetBurstPhase();
  off.RunFrame();
  EXPECT_EQ(off.GetPpu().GetBurstPhase(), (start + 1) % 3);
}

// Counts rises of address bit 12 and all calls, per frame.
struct A12Watch {
  void Line(std::uint32_t address, std::uint32_t cycle) {
    ++calls;
    // Only a change of bit 12 from clear to set counts. Since last starts at 0, a first address
    // with the bit set is a rise too.
    if ((address & 0x1000) && !(last & 0x1000)) ++rises;
    EXPECT_GE(cycle, lastCycle);
    last = address;
    lastCycle = cycle;
  }
  std::uint32_t last = 0;
  std::uint32_t lastCycle = 0;
  std::uint32_t calls = 0;
  std::uint32_t rises = 0;
};

TEST(PpuBoardBus, AddressLineRisesEightTimesPerRenderingLine) {
  RomHarness harness(RENDER);
  harness.Reset(true);
  harness.RunFrames(6);
  A12Watch watch;
  // Set after the warm-up, so the counts cover exactly one rendering frame. The hook holds a
  // pointer to watch, which must outlive that frame.
  harness.GetPpu().SetAddressLineHook(Vud::Core::Io::Line(&watch, &Vud::Core::Io::Liner<A12Watch, &A12Watch::Line>));
  harness.RunFrame();
  // The pre-render line and 240 visible lines, eight sprite fetches from $1000 each.
  EXPECT_EQ(watch.rises, 241U * 8U);
}

TEST(PpuBoardBus, AddressLineIsSilentWhileRenderingIsOff) {
  RomHarness harness(IDLE);
  harness.Reset(true);
  harness.RunFrames(2);
  A12Watch watch;
  harness.GetPpu().SetAddressLineHook(Vud::Core::Io::Line(&watch, &Vud::Core::Io::Liner<A12Watch, &A12Watch::Line>));
  harness.RunFrames(2);
  EXPECT_EQ(watch.calls, 0U);
}

std::string Save(const Ppu& ppu) {
  std::stringstream stream;
  Vud::Core::State::Saver saver(&stream, false, false);
  ppu.SaveState(saver, ChunkId("PPU"));
  return stream.str();
}

// ASSERT_EQ needs a void function, and on a wrong chunk id it leaves only this one: the caller
// goes on with nothing loaded. What the loader throws passes through to the caller.
void Load(Ppu& ppu, const std::string& bytes) {
  std::stringstream stream(bytes);
  Vud::Core::State::Loader loader(&stream, false);
  ASSERT_EQ(loader.Begin(), ChunkId("PPU"));
  ppu.LoadState(loader);
  loader.End();
}

TEST(PpuState, RoundTripGivesTheSameNextFrame) {
  RomHarness harness(RENDER);
  harness.Reset(true);
  harness.RunFrames(8);
  const std::string saved = Save(harness.GetPpu());
  harness.RunFrame();
  // A copy, because the frame run after the load draws over the picture unit's own screen.
  const Vud::Core::Video::Screen expected = harness.GetPpu().GetScreen();
  const std::string after = Save(harness.GetPpu());

  // Disturb what the state holds, then restore it.
  harness.GetCpu().Poke(0x2001, 0x00);
  harness.GetCpu().Poke(0x2006, 0x3F);
  harness.GetCpu().Poke(0x2006, 0x00);
  harness.GetCpu().Poke(0x2007, 0x30);
  Load(harness.GetPpu(), saved);
  EXPECT_EQ(Save(harness.GetPpu()), saved);
  harness.RunFrame();
  EXPECT_EQ(std::memcmp(expected.pixels, harness.GetPpu().GetScreen().pixels, sizeof expected.pixels), 0);
  // Catches a difference that the picture does not show yet.
  EXPECT_EQ(Save(harness.GetPpu()), after);
}

// The state is taken before any frame has run, so loading it three frames later must bring the
// power-up frame back: 328608 clocks, not 357368.
TEST(PpuState, PowerUpFrameSurvivesAState) {
  RomHarness harness(IDLE);
  harness.Reset(true);
  const std::string saved = Save(harness.GetPpu());
  harness.RunFrames(3);
  Load(harness.GetPpu(), saved);
  harness.RunFrame();
  EXPECT_EQ(harness.GetCpu().GetFrameCycles(), 328608U);
}

TEST(PpuState, TruncatedChunkIsAnError) {
  RomHarness harness(IDLE);
  harness.Reset(true);
  std::string bytes = Save(harness.GetPpu());
  // The cut is at the end, so the chunk still starts as it should and runs out of data later.
  bytes.resize(bytes.size() - 40);
  EXPECT_THROW(Load(harness.GetPpu(), bytes), Vud::Result);
}

}  // namespace
