// Emulated frames per second with all five channels sounding and every sample handed over.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "core/ZvrApu.hpp"
#include "core/ZvrCpu.hpp"

namespace {

using Vud::Core::Cpu;

struct Memory {
  Cpu* cpu = nullptr;
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(0x10000);

  static std::uint32_t Peek(void* component, std::uint32_t address) {
    return static_cast<const Memory*>(component)->bytes[address & 0xFFFF];
  }
  static void Poke(void* component, std::uint32_t address, std::uint32_t data) {
    // Writes at 0x8000 and above are dropped, so the program block copied there stays as loaded.
    if (address < 0x8000) static_cast<Memory*>(component)->bytes[address] = static_cast<std::uint8_t>(data);
  }
  static void PokeFrameCtrl(void* component, std::uint32_t, std::uint32_t data) {
    static_cast<Memory*>(component)->cpu->GetApu().WriteFrameCtrl(data);
  }
};

void ApuMixFrames(benchmark::State& state) {
  Memory memory;
  const auto block = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/apu_mix.bin");
  // At most 32 KB is copied, so an oversized file cannot run past the array; after a shorter one
  // the remaining bytes stay zero.
  std::copy(block.begin(), block.begin() + std::min<std::size_t>(block.size(), 0x8000), memory.bytes.begin() + 0x8000);

  auto cpu = std::make_unique<Cpu>();
  memory.cpu = cpu.get();
  cpu->GetApu().SetSampleRate(static_cast<std::uint32_t>(state.range(0)));
  cpu->Reset(true);
  // The counter is wider than 16 bits so that the loop can end: a 16-bit one would wrap from
  // 0xFFFF to 0 and never stop.
  for (std::uint32_t address = 0x4018; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&memory, &Memory::Peek, &Memory::Poke);
  // This address lies just below the looped range and needs its own write handler, which reaches
  // the APU through memory.cpu, so that pointer must be set before the program runs.
  cpu->Map(0x4017).Set(&memory, &Memory::Peek, &Memory::PokeFrameCtrl);
  cpu->Boot(true);

  std::vector<std::int16_t> samples(2000);
  Vud::Core::Sound::Output output;
  output.samples[0] = samples.data();
  // One frame's worth at 60 frames per second: 48000 gives 800 samples and 96000 gives 1600, both
  // within the 2000 allocated.
  output.length[0] = static_cast<std::uint32_t>(state.range(0) / 60);
  for (auto _ : state) {
    cpu->ExecuteFrame(&output);
    cpu->EndFrame();
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(ApuMixFrames)->Arg(48000)->Arg(96000);

}  // namespace
