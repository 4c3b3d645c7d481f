#include "core/input/ZvrInpTurboFile.hpp"

#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('T', 'F');
constexpr std::uint32_t CHUNK_REG = ChunkId("REG");
constexpr std::uint32_t CHUNK_RAM = ChunkId("RAM");

enum : std::uint32_t { POSITION = 0x02, WRITE = 0x04, DATA = 0x01 };

unsigned IndexOf(std::uint32_t bitMask) {
  unsigned index = 0;
  while (index < 7 && !(bitMask & (1U << index))) ++index;
  return index;
}

}  // namespace

TurboFile::TurboFile(Cpu& cpu) : Device(cpu, Api::Input::TURBOFILE) { file.Load(File::TURBOFILE, storage, SIZE); }

TurboFile::~TurboFile() {
  // A destructor must not throw; a failed save loses only what the frontend refused.
  try {
    file.Save(File::TURBOFILE, storage, SIZE);
  } catch (...) {
  }
}

void TurboFile::Reset() {
  address = 0;
  writeEnable = 0;
  peek = 0;
  bitMask = 1;
}

void TurboFile::Poke(std::uint32_t data) {
  if (!(data & POSITION)) {
    address = 0;
    bitMask = 1;
  }
  const std::uint32_t old = writeEnable;
  writeEnable = data & WRITE;
  if (writeEnable) {
    storage[address] = static_cast<std::uint8_t>((storage[address] & ~bitMask) | ((data & DATA) ? bitMask : 0));
  } else if (old) {
    // The fall of the write line moves on to the next bit.
    if (bitMask != 0x80) {
      bitMask <<= 1;
    } else {
      bitMask = 1;
      address = (address + 1) & (SIZE - 1);
    }
  }
  peek = CurrentBit();
}

std::uint32_t TurboFile::Peek(std::uint32_t port) { return port == 1 ? peek : 0; }

void TurboFile::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(CHUNK_LETTERS | std::uint32_t{port} << 16);
  saver.Begin(CHUNK_REG)
      .Write8(static_cast<std::uint8_t>(address & 0xFF))
      .Write8(static_cast<std::uint8_t>(address >> 8))
      .Write8(static_cast<std::uint8_t>(IndexOf(bitMask) | (writeEnable ? 0x08 : 0) | (peek ? 0x10 : 0)))
      .End();
  saver.Begin(CHUNK_RAM).Compress(storage, SIZE).End();
  saver.End();
}

void TurboFile::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_LETTERS) return;
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_REG) {
      const std::uint32_t low = loader.Read8();
      const std::uint32_t high = loader.Read8();
      const std::uint32_t flags = loader.Read8();
      address = ((high << 8) & 0x1F00) | low;
      bitMask = 1U << (flags & 7);
      writeEnable = (flags & 0x08) ? std::uint32_t{WRITE} : 0;
      peek = (flags & 0x10) ? 4 : 0;
    } else if (chunk == CHUNK_RAM) {
      loader.Uncompress(storage, SIZE);
    }
    loader.End();
  }
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
