#pragma once
// A whole machine with a plain 32 KB program / 8 KB pattern cartridge hand-mapped in: fixtures
// and the public NROM programs run on it a frame at a time, with video and sound captured.

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrSoundOutput.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrVideoOutput.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Testing {

class PlainCartridge : public Image {
 public:
  enum : std::uint32_t { PRG_SIZE = 0x8000, CHR_SIZE = 0x2000, WRAM_SIZE = 0x2000 };

  PlainCartridge(Machine& machine, const std::vector<std::uint8_t>& prgBytes, const std::vector<std::uint8_t>& chrBytes)
      : Image(CARTRIDGE), machine(machine), prg(PRG_SIZE), chr(CHR_SIZE, 0), wram(WRAM_SIZE, 0),
        chrWritable(chrBytes.empty()) {
    for (std::size_t n = 0; n < PRG_SIZE && !prgBytes.empty(); ++n) prg[n] = prgBytes[n % prgBytes.size()];
    for (std::size_t n = 0; n < CHR_SIZE && n < chrBytes.size(); ++n) chr[n] = chrBytes[n];
  }

  // The fixture kit's layout: 32 KB of program, then 8 KB of patterns.
  static std::vector<std::uint8_t> Fixture(const std::string& name) {
    return Zvr::Tools::ReadFileBytes(std::string(ZVR_FIXTURE_DIR "/") + name + ".bin");
  }

  void Reset(bool) override {
    for (std::uint32_t address = 0x6000; address < 0x8000; ++address)
      machine.cpu.Map(address).Set(this, &Peek_Wram, &Poke_Wram);
    for (std::uint32_t address = 0x8000; address < 0x10000; ++address)
      machine.cpu.Map(address).Set(this, &Peek_Prg, &Poke_None);
    Ppu::ChrMem& patterns = machine.ppu.GetChrMem();
    patterns.Source(0).Set(Ram(chrWritable ? Ram::RAM : Ram::ROM, true, chrWritable, CHR_SIZE, chr.data()));
    patterns.SwapBank<0x2000, 0x0000>(0);
    machine.ppu.SetMirroring(Ppu::NMT_V);
  }

  Region GetDesiredRegion() const override { return REGION_NTSC; }
  std::uint32_t GetPrgCrc() const override { return Crc32::Compute(prg.data(), prg.size()); }

  void SaveState(State::Saver& saver, std::uint32_t id) const override {
    saver.Begin(id).Begin(ChunkId("WRM")).Write(wram.data(), wram.size()).End();
    if (chrWritable) saver.Begin(ChunkId("CHR")).Write(chr.data(), chr.size()).End();
    saver.End();
  }

  void LoadState(State::Loader& loader) override {
    while (const std::uint32_t chunk = loader.Begin()) {
      if (chunk == ChunkId("WRM")) loader.Read(wram.data(), wram.size());
      if (chunk == ChunkId("CHR") && chrWritable) loader.Read(chr.data(), chr.size());
      loader.End();
    }
  }

  std::vector<std::uint8_t>& Prg() { return prg; }
  std::uint8_t Wram(std::uint32_t address) const { return wram[address - 0x6000]; }

 private:
  static std::uint32_t Peek_Prg(void* self, std::uint32_t address) {
    return static_cast<PlainCartridge*>(self)->prg[address - 0x8000];
  }
  static std::uint32_t Peek_Wram(void* self, std::uint32_t address) {
    return static_cast<PlainCartridge*>(self)->wram[address - 0x6000];
  }
  static void Poke_Wram(void* self, std::uint32_t address, std::uint32_t data) {
    static_cast<PlainCartridge*>(self)->wram[address - 0x6000] = static_cast<std::uint8_t>(data);
  }
  static void Poke_None(void*, std::uint32_t, std::uint32_t) {}

  Machine& machine;
  std::vector<std::uint8_t> prg, chr, wram;
  bool chrWritable;
};

// A console with one cartridge, its frames fed by scripted pad input.
class Console {
 public:
  enum : std::uint32_t { SAMPLE_RATE = 44100, SAMPLES_PER_FRAME = SAMPLE_RATE / 60 };

  explicit Console(const std::vector<std::uint8_t>& prg, const std::vector<std::uint8_t>& chr = {})
      : machine(new Machine) {
    cartridge = new PlainCartridge(*machine, prg, chr);
    machine->image = cartridge;
    machine->state |= Machine::CARTRIDGE;
    machine->Reset(true);
    sound.samples[0] = samples.data();
    sound.length[0] = SAMPLES_PER_FRAME;
  }

  static Console FromFixture(const std::string& name) {
    const std::vector<std::uint8_t> bytes = PlainCartridge::Fixture(name);
    const std::vector<std::uint8_t> prg(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 0x8000));
    std::vector<std::uint8_t> chr;
    if (bytes.size() > 0x8000) chr.assign(bytes.begin() + 0x8000, bytes.end());
    return Console(prg, chr);
  }

  // An image of the circulating 16-byte header kind with mapper 0.
  static Console FromPublicProgram(const std::string& path) {
    const std::vector<std::uint8_t> bytes = Zvr::Tools::ReadFileBytes(std::string(ZVR_TEST_ROMS "/") + path);
    const std::size_t prgSize = std::size_t{bytes[4]} * 0x4000;
    const std::size_t chrSize = std::size_t{bytes[5]} * 0x2000;
    const std::vector<std::uint8_t> prg(bytes.begin() + 16, bytes.begin() + 16 + prgSize);
    const std::vector<std::uint8_t> chr(bytes.begin() + 16 + prgSize, bytes.begin() + 16 + prgSize + chrSize);
    return Console(prg, chr);
  }

  Console(Console&&) = default;

  // The pad state of frame n, a pattern that presses every button now and then.
  static std::uint32_t ScriptedPad(std::uint32_t n) { return (n * 37 + (n >> 3)) & 0xFF & -((n % 3) != 0); }

  // Runs one frame through the tracker with scripted input; returns the tracker's result.
  Result Frame() {
    controllers.pad[0].buttons = ScriptedPad(step++);
    return machine->tracker.Execute(*machine, nullptr, &sound, &controllers);
  }

  // CRC-32 of the picture and of the frame's sound.
  std::uint32_t PictureHash() const {
    return Crc32::Compute(machine->ppu.GetScreen().pixels, Video::Screen::PIXELS * sizeof(std::uint16_t));
  }
  std::uint32_t SoundHash() const { return Crc32::Compute(samples.data(), samples.size() * sizeof(std::int16_t)); }
  std::uint32_t RamHash() const { return Crc32::Compute(machine->cpu.GetRam(), Cpu::RAM_SIZE); }

  std::string Save() const {
    std::stringstream stream;
    State::Saver saver(&stream, false, false);
    machine->SaveState(saver);
    return stream.str();
  }

  // Throws the loader's result; false when refused.
  bool Load(const std::string& bytes, bool resetOnError = true) {
    std::stringstream stream(bytes);
    State::Loader loader(&stream, true);
    return machine->LoadState(loader, resetOnError);
  }

  // Frames asked for so far: the index into the input script.
  std::uint32_t step = 0;
  std::unique_ptr<Machine> machine;
  PlainCartridge* cartridge;
  Input::Controllers controllers;
  Sound::Output sound;
  std::vector<std::int16_t> samples = std::vector<std::int16_t>(SAMPLES_PER_FRAME);
};

}  // namespace Testing
}  // namespace Core
}  // namespace Vud
