#pragma once
// Test rig of the sound unit: a CPU running a fixture program from 64 KB of plain memory,
// with the controller ports' share of the sound unit ($4017 writes drive the frame counter,
// $4016/$4017 reads let the DMC catch up) and a 16-bit sound output that keeps every frame.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "core/ZvrApu.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {

// Reaches the sound unit's time scales and channels for the checks that need them.
class ApuTestAccess {
 public:
  struct Scales {
    Apu::Cycle scale, step, oscillatorRate, oscillatorScale;
  };

  static Scales GetScales(const Apu& apu) {
    Scales s{apu.cycles.scale, apu.cycles.step, 0, 0};
    apu.CalculateOscillatorClock(s.oscillatorRate, s.oscillatorScale);
    return s;
  }
  static Apu::Cycle FrameClock(const Apu& apu) { return apu.cycles.frameClock / apu.cycles.scale; }
  static Apu::Cycle IrqClock(const Apu& apu) { return apu.cycles.irqClock; }
  static std::uint32_t FrameStep(const Apu& apu) { return apu.cycles.frameStep; }
  static std::uint32_t LengthCount(const Apu& apu, std::uint32_t channel) {
    switch (channel) {
      case 0: return apu.square[0].length.count;
      case 1: return apu.square[1].length.count;
      case 2: return apu.triangle.length.count;
      default: return apu.noise.length.count;
    }
  }
  static std::uint32_t EnvelopeLevel(const Apu& apu, std::uint32_t square) { return apu.square[square].envelope.level; }
  static std::uint32_t SweepRate(const Apu& apu, std::uint32_t square) { return apu.square[square].sweepRate; }
  static std::uint32_t SweepReload(const Apu& apu, std::uint32_t square) { return apu.square[square].sweepReload; }
  static std::uint32_t ValidFrequency(const Apu& apu, std::uint32_t square) {
    return apu.square[square].validFrequency;
  }
  static std::uint32_t SquareActive(const Apu& apu, std::uint32_t square) { return apu.square[square].active; }
  static std::uint32_t TriangleActive(const Apu& apu) { return apu.triangle.active; }
  static std::uint32_t Dac(const Apu& apu) { return apu.dmc.out.dac; }
  static std::uint32_t DmaLength(const Apu& apu) { return apu.dmc.dma.lengthCounter; }
  static std::uint32_t DmaAddress(const Apu& apu) { return apu.dmc.dma.address; }
  // The expansion channel, a board's sound chip.
  static Apu::Channel* ExtChannel(const Apu& apu) { return apu.extChannel; }

  // Puts one output byte with these bits into the DMC's output unit, playing from this level.
  static void PlayDmcByte(Apu& apu, std::uint32_t dac, std::uint32_t bits) {
    apu.dmc.out.dac = static_cast<std::uint8_t>(dac);
    apu.dmc.out.buffer = static_cast<std::uint8_t>(bits);
    apu.dmc.out.shifter = 7;
    apu.dmc.out.active = 1;
  }

  // A square that was sounding at this amplitude, then silenced.
  static std::vector<Apu::Sample> FadeSquare(Apu& apu, std::int32_t amplitude, std::size_t samples) {
    Apu::Square& square = apu.square[0];
    square.active = 0;
    square.amplitude = amplitude;
    std::vector<Apu::Sample> out;
    for (std::size_t n = 0; n < samples; ++n) out.push_back(square.GetSample());
    return out;
  }

  static std::uint32_t Buffered(const Apu& apu) { return apu.buffer.Available(); }

  static Apu::Sample MixSquares(std::uint32_t p) { return p ? 4225499136U / (1872691200U / p + 90000) : 0; }
};

namespace Testing {

class ApuRig {
 public:
  enum : std::uint32_t { NTSC_SPAN = 800, PAL_SPAN = 960 };

  explicit ApuRig(CpuModel model = CPU_RP2A03) : memory(0x10000, 0) {
    cpu.SetModel(model);
    span = model == CPU_RP2A03 ? NTSC_SPAN : PAL_SPAN;
  }

  Apu& GetApu() { return cpu.GetApu(); }

  void Load(const std::string& fixture) {
    const std::vector<std::uint8_t> block =
        Zvr::Tools::ReadFileBytes(std::string(ZVR_FIXTURE_DIR "/") + fixture + ".bin");
    for (std::size_t n = 0; n < 0x8000 && n < block.size(); ++n) memory[0x8000 + n] = block[n];
  }

  void Reset(bool hard) {
    cpu.Reset(hard);
    Install();
    cpu.Boot(hard);
  }

  // One frame; returns the frame's samples (the whole span), or none without output.
  const std::vector<std::int16_t>& RunFrame(bool withOutput = true) {
    Sound::Output output;
    frame.assign(span * (cpu.GetApu().InStereo() ? 2 : 1), kUntouched);
    output.samples[0] = frame.data();
    output.length[0] = span;
    cpu.SetFrameCycles(cpu.GetModel() == CPU_RP2A03 ? Cpu::FRAME_NTSC : Cpu::FRAME_PAL);
    cpu.ExecuteFrame(withOutput ? &output : nullptr);
    cpu.EndFrame();
    return frame;
  }

  // Runs the program, without ending the frame, until the count reaches at least this.
  void RunUntil(std::uint32_t count) {
    cpu.SetFrameCycles(count);
    cpu.ExecuteFrame(nullptr);
  }

  std::vector<std::int16_t> RunFrames(std::size_t count) {
    std::vector<std::int16_t> all;
    for (std::size_t n = 0; n < count; ++n) {
      const auto& samples = RunFrame();
      all.insert(all.end(), samples.begin(), samples.end());
    }
    return all;
  }

  std::string SaveState() const {
    std::ostringstream out;
    State::Saver saver(&out, false, false);
    cpu.SaveState(saver, ChunkId("CPU"), ChunkId("APU"));
    return out.str();
  }

  void LoadState(const std::string& state) {
    std::istringstream in(state);
    State::Loader loader(&in, false);
    // Outside all chunks there is no end mark: the state holds the CPU's chunk and the APU's.
    for (int chunk = 0; chunk < 2; ++chunk) {
      const std::uint32_t id = loader.Begin();
      cpu.LoadState(loader, ChunkId("CPU"), ChunkId("APU"), id);
      loader.End();
    }
  }

  // Times (CPU count) of the program's writes to $6000-$60FF, with their values.
  struct Mark {
    std::uint32_t address, data, cycle;
  };

  static constexpr std::int16_t kUntouched = 0x5A5A;
  static constexpr std::size_t GUARD = 16;

  Cpu cpu;
  std::vector<std::uint8_t> memory;
  std::vector<Mark> marks;
  std::vector<std::int16_t> frame;
  std::uint32_t span;
  std::uint32_t padReads = 0;
  bool guardKept = true;

 private:
  void Install() {
    for (std::uint32_t address = 0x4018; address <= 0xFFFF; ++address)
      cpu.Map(address).Set(this, &PeekMemory, &PokeMemory);
    cpu.Map(0x4016).Set(this, &PeekPad, &PokeNothing);
    cpu.Map(0x4017).Set(this, &PeekPad, &PokeFrameCtrl);
  }

  static std::uint32_t PeekMemory(void* component, std::uint32_t address) {
    return static_cast<ApuRig*>(component)->memory[address & 0xFFFF];
  }

  static void PokeMemory(void* component, std::uint32_t address, std::uint32_t data) {
    ApuRig& rig = *static_cast<ApuRig*>(component);
    if (address >= 0x8000) return;
    rig.memory[address] = static_cast<std::uint8_t>(data);
    if (address >= 0x6000 && address <= 0x60FF) rig.marks.push_back({address, data, rig.cpu.GetCycles()});
  }

  static std::uint32_t PeekPad(void* component, std::uint32_t address) {
    ApuRig& rig = *static_cast<ApuRig*>(component);
    rig.cpu.GetApu().ClockDMA(address);
    ++rig.padReads;
    return 0x40;
  }

  static void PokeNothing(void*, std::uint32_t, std::uint32_t) {}

  static void PokeFrameCtrl(void* component, std::uint32_t address, std::uint32_t data) {
    ApuRig& rig = *static_cast<ApuRig*>(component);
    rig.marks.push_back({address, data, rig.cpu.GetCycles()});
    rig.cpu.GetApu().WriteFrameCtrl(data);
  }
};

}  // namespace Testing
}  // namespace Core
}  // namespace Vud
