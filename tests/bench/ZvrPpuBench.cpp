// Whole frames per second with rendering and sprites on.
#include <benchmark/benchmark.h>

// The benchmark program takes only bench sources, so the test harness comes in whole.
#include "../unit/ZvrRomHarness.cpp"

namespace {

void RenderedFrames(benchmark::State& state, const char* image) {
  Zvr::Test::RomHarness harness(image);
  harness.Reset(true);
  harness.RunFrames(10);
  for (auto _ : state) harness.RunFrame();
  state.SetItemsProcessed(state.iterations());
}

void PpuFramesSpritesOn(benchmark::State& state) { RenderedFrames(state, ZVR_FIXTURE_DIR "/ppu_render.vud"); }
void PpuFramesSpriteHitProgram(benchmark::State& state) {
  RenderedFrames(state, ZVR_TEST_ROMS "/ppu/sprite_hit/10.timing_order.nes");
}

}  // namespace

BENCHMARK(PpuFramesSpritesOn)->Unit(benchmark::kMillisecond);
BENCHMARK(PpuFramesSpriteHitProgram)->Unit(benchmark::kMillisecond);
