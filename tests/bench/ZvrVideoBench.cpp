// Blits per second of a busy frame: plain and through the NTSC filter, in both depths.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/ZvrVideoFilterNtsc.hpp"
#include "core/ZvrVideoRenderer.hpp"

namespace {

using namespace Vud::Core::Video;

RenderState Format(RenderState::Filter filter, unsigned bits) {
  RenderState state;
  state.filter = filter;
  // The NTSC filter has its own output width, while the plain blit keeps the 256 pixels of a
  // source line.
  state.width =
      static_cast<std::uint16_t>(filter == RenderState::FILTER_NTSC ? unsigned(Renderer::FilterNtsc::WIDTH) : 256u);
  state.height = 240;
  state.bits.count = bits;
  // Eight bits per channel at 32 bits, or five, six and five at 16, with red in the highest bits
  // in both.
  state.bits.mask =
      bits == 32 ? RenderState::Bits::Mask{0xFF0000, 0xFF00, 0xFF} : RenderState::Bits::Mask{0xF800, 0x7E0, 0x1F};
  return state;
}

void Blit(benchmark::State& bench, RenderState::Filter filter, unsigned bits) {
  auto screen = std::make_unique<Screen>();
  // Neighbouring pixels differ by 13 and the mask keeps values to 9 bits. Each line also starts
  // elsewhere: pixel 256 gives 3328 + 5 = 3333, which masks to 261.
  for (unsigned i = 0; i < Screen::PIXELS; ++i)
    screen->pixels[i] = static_cast<std::uint16_t>((i * 13 + i / 256 * 5) & 0x1FF);
  Renderer renderer;
  const RenderState state = Format(filter, bits);
  if (renderer.SetState(state) < 0) {
    bench.SkipWithError("format refused");
    return;
  }
  const unsigned bytes = bits / 8;
  std::vector<std::uint8_t> pixels(std::size_t(state.width) * state.height * bytes);
  // The second argument is the length of a line in bytes, not pixels: 256 pixels take 1024 bytes
  // at 32 bits and 512 at 16.
  Output output(pixels.data(), long(state.width) * bytes);
  std::uint32_t phase = 0;
  for (auto _ : bench) {
    renderer.Blit(output, *screen, phase);
    // The phase runs 0, 1, 2 and back to 0, so the timing covers all three values.
    phase = (phase + 1) % 3;
    benchmark::DoNotOptimize(pixels.data());
  }
  bench.counters["blits/s"] = benchmark::Counter(double(bench.iterations()), benchmark::Counter::kIsRate);
}

void Rebuild(benchmark::State& bench) {
  auto screen = std::make_unique<Screen>();
  Renderer renderer;
  renderer.SetState(Format(RenderState::FILTER_NTSC, 32));
  std::vector<std::uint32_t> pixels(Renderer::FilterNtsc::WIDTH * 240);
  Output output(pixels.data(), long(Renderer::FilterNtsc::WIDTH) * 4);
  int sharpness = 0;
  for (auto _ : bench) {
    // The value alternates between 10 and 0, starting with 10, so no iteration after the first
    // repeats the setting before it. The blit that follows is timed together with the change.
    renderer.SetSharpness(sharpness = sharpness ? 0 : 10);
    renderer.Blit(output, *screen, 0);
  }
}

BENCHMARK_CAPTURE(Blit, Plain32, RenderState::FILTER_NONE, 32);
BENCHMARK_CAPTURE(Blit, Plain16, RenderState::FILTER_NONE, 16);
BENCHMARK_CAPTURE(Blit, Ntsc32, RenderState::FILTER_NTSC, 32);
BENCHMARK_CAPTURE(Blit, Ntsc16, RenderState::FILTER_NTSC, 16);
BENCHMARK(Rebuild)->Unit(benchmark::kMillisecond);

}  // namespace
