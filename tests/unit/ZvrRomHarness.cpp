/*
 * Builds a small machine around a cartridge image and steps it frame by frame. The constructor
 * checks the header and copies the program and pattern data out, but maps nothing, so Reset has to
 * come before the first frame. Reset hands the CPU's address space to static handlers, which find
 * their harness again through the untyped pointer given to Set. From then on the running program
 * reaches the program data, work RAM and pattern bank through those handlers.
 */
#include "ZvrRomHarness.hpp"

#include <stdexcept>

#include "ZvrFileBytes.hpp"
#include "core/ZvrApu.hpp"

namespace Zvr {
namespace Test {

using Vud::Core::Cpu;
using Vud::Core::Ppu;
using Vud::Core::Ram;

namespace {

constexpr std::uint32_t HEADER = 16;
constexpr std::uint32_t TRAINER = 512;
constexpr std::uint32_t PRG_UNIT = 0x4000;
constexpr std::uint32_t CHR_UNIT = 0x2000;

}  // namespace

// The picture unit is built on the CPU, so the CPU must come first; the order of the members in
// the class ensures that, and destroys them the other way round.
RomHarness::RomHarness(const std::string& path) : cpu(new Cpu), ppu(new Ppu(*cpu)) {
  const std::vector<std::uint8_t> image = Tools::ReadFileBytes(path);
  if (image.size() < HEADER || image[3] != 0x1A ||
      !((image[0] == 'N' && image[1] == 'E' && image[2] == 'S') || (image[0] == 'V' && image[1] == 'U' && image[2] == 'D')))
    throw std::runtime_error(path + ": not a cartridge image");

  // The number is split over the upper halves of two bytes: 0x31 and 0x00 give mapper 3, and the
  // low bit of 0x31 asks for vertical mirroring.
  mapper = (image[6] >> 4) | (image[7] & 0xF0);
  if (mapper != 0 && mapper != 3) throw std::runtime_error(path + ": board not mapped by hand");
  vertical = (image[6] & 0x1) != 0;

  const std::size_t prgSize = std::size_t{image[4]} * PRG_UNIT;
  const std::size_t chrSize = std::size_t{image[5]} * CHR_UNIT;
  const std::size_t start = HEADER + ((image[6] & 0x4) ? TRAINER : 0);
  // What passes is 0x4000 or 0x8000 bytes of program, both powers of two, as prgMask needs. The
  // last check keeps the copies below inside the image.
  if (prgSize == 0 || prgSize > 0x8000 || (mapper == 0 && chrSize > CHR_UNIT) || image.size() < start + prgSize + chrSize)
    throw std::runtime_error(path + ": unexpected sizes");

  prg.assign(image.begin() + static_cast<std::ptrdiff_t>(start),
             image.begin() + static_cast<std::ptrdiff_t>(start + prgSize));
  prgMask = static_cast<std::uint32_t>(prgSize - 1);
  chrRam = chrSize == 0;
  if (chrRam)
    chr.assign(CHR_UNIT, 0);
  else
    chr.assign(image.begin() + static_cast<std::ptrdiff_t>(start + prgSize),
               image.begin() + static_cast<std::ptrdiff_t>(start + prgSize + chrSize));
}

RomHarness::~RomHarness() = default;

void RomHarness::SetModels(Vud::Core::CpuModel cpuModel, Vud::Core::PpuModel ppuModel) {
  cpu->SetModel(cpuModel);
  ppu->SetModel(ppuModel, false);
}

// Boot comes last, when the program area with the 6502 reset vector at 0xFFFC is already mapped.
// Mapping also selects pattern bank 0 again, while the contents of wram are left alone.
void RomHarness::Reset(bool hard) {
  frame = 0;
  cpu->Reset(hard);
  cpu->Map(0x4016).Set(this, &Peek_4016, &Poke_4016);
  cpu->Map(0x4017).Set(this, &Peek_4016, &Poke_4017);
  ppu->Reset(hard, true);
  MapCartridge();
  cpu->Boot(hard);
}

void RomHarness::MapCartridge() {
  for (std::uint32_t address = 0x6000; address < 0x8000; ++address) cpu->Map(address).Set(this, &Peek_Wram, &Poke_Wram);
  for (std::uint32_t address = 0x8000; address < 0x10000; ++address) cpu->Map(address).Set(this, &Peek_Prg, &Poke_Prg);

  Ppu::ChrMem& patterns = ppu->GetChrMem();
  patterns.Source(0).Set(Ram(chrRam ? Ram::RAM : Ram::ROM, true, chrRam, static_cast<std::uint32_t>(chr.size()), chr.data()));
  patterns.SwapBank<0x2000, 0x0000>(0);
  ppu->SetMirroring(vertical ? Ppu::NMT_V : Ppu::NMT_H);
}

void RomHarness::RunFrame(Vud::Core::Sound::Output* sound) {
  ppu->BeginFrame(false);
  cpu->ExecuteFrame(sound);
  ppu->EndFrame();
  cpu->EndFrame();
  ++frame;
}

void RomHarness::RunFrames(std::uint32_t count) {
  while (count--) RunFrame();
}

std::uint32_t RomHarness::Peek_Prg(void* harness, std::uint32_t address) {
  const RomHarness& self = *static_cast<RomHarness*>(harness);
  // With 0x4000 bytes of program the mask is 0x3FFF, so 0xC000 reads the same byte as 0x8000.
  return self.prg[(address - 0x8000) & self.prgMask];
}

// CNROM: the pattern bank register, with the bus conflict of its ROM.
void RomHarness::Poke_Prg(void* harness, std::uint32_t address, std::uint32_t data) {
  RomHarness& self = *static_cast<RomHarness*>(harness);
  if (self.mapper != 3) return;
  // The picture unit catches up before the bank changes, so what was due before the write still
  // uses the old patterns. For the bank itself, writing 3 over a ROM byte of 1 selects 3 & 1 = 1.
  self.ppu->Update();
  self.ppu->GetChrMem().SwapBank<0x2000, 0x0000>(data & Peek_Prg(harness, address));
}

std::uint32_t RomHarness::Peek_Wram(void* harness, std::uint32_t address) {
  return static_cast<RomHarness*>(harness)->wram[address - 0x6000];
}

void RomHarness::Poke_Wram(void* harness, std::uint32_t address, std::uint32_t data) {
  static_cast<RomHarness*>(harness)->wram[address - 0x6000] = static_cast<std::uint8_t>(data);
}

// No controllers: only the open-bus bit answers.
std::uint32_t RomHarness::Peek_4016(void* harness, std::uint32_t address) {
  static_cast<RomHarness*>(harness)->cpu->GetApu().ClockDMA(address);
  return 0x40;
}

void RomHarness::Poke_4016(void*, std::uint32_t, std::uint32_t) {}

// Reading this address asks a controller port, but writing it sets the sound unit's frame counter,
// so the write is passed on.
void RomHarness::Poke_4017(void* harness, std::uint32_t, std::uint32_t data) {
  static_cast<RomHarness*>(harness)->cpu->GetApu().WriteFrameCtrl(data);
}

}  // namespace Test
}  // namespace Zvr
