// Emulated CPU cycles per second on a workload of every opcode but the jams.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "core/ZvrCpu.hpp"

namespace {

using Vud::Core::Cpu;

// The program block at $8000-$FFFF; writes above RAM go nowhere.
struct Rom {
  std::vector<std::uint8_t> bytes;

  static std::uint32_t Peek(void* component, std::uint32_t address) {
    // The mask turns a CPU address into an offset in the block, so 0x8000 reads byte 0 and 0xFFFC
    // reads byte 0x7FFC.
    return static_cast<const Rom*>(component)->bytes[address & 0x7FFF];
  }
  static void Poke(void*, std::uint32_t, std::uint32_t) {}
};

void CpuWorkload(benchmark::State& state) {
  Rom rom{Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/cpu_workload.bin")};
  // Peek does no bounds check, so the block must be exactly 32 KB: a short file is padded with
  // zeros and a long one is cut.
  rom.bytes.resize(0x8000);
  auto cpu = std::make_unique<Cpu>();
  cpu->Reset(true);
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&rom, &Rom::Peek, &Rom::Poke);
  cpu->Boot(true);

  std::uint64_t cycles = 0;
  for (auto _ : state) {
    // The position is the sum of both counters, taken before ExecuteFrame and again after
    // EndFrame; dividing the difference by GetClock converts it to CPU cycles, dropping any
    // remainder.
    const std::uint64_t before = cpu->GetTicks() + cpu->GetCycles();
    cpu->ExecuteFrame(nullptr);
    cpu->EndFrame();
    cycles += (cpu->GetTicks() + cpu->GetCycles() - before) / cpu->GetClock();
  }
  state.counters["cpu_cycles_per_second"] =
      benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
  state.SetItemsProcessed(static_cast<std::int64_t>(cycles));
}

BENCHMARK(CpuWorkload)->Unit(benchmark::kMicrosecond);

}  // namespace
