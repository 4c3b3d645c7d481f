#pragma once
// The cycle counter of many small boards: counts up while enabled, and on the wrap of its
// Bits-wide count raises the IRQ and stops until the program enables it again.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards {

template <std::uint32_t Bits>
class WrapIrq {
  static_assert(Bits >= 1 && Bits <= 16, "the counters run 1 to 16 bits wide");

 public:
  static constexpr std::uint32_t MASK = (1U << Bits) - 1;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

  void Reset(bool hard) {
    if (hard) *this = WrapIrq();
  }

  bool Clock() {
    if (!enabled) return false;

    count = (count + 1) & MASK;
    if (count != 0) return false;

    enabled = 0;
    return true;
  }

  // The same clocks in closed form, for the scheduled timer.
  std::uint32_t ClocksUntilIrq() const { return enabled ? MASK + 1 - (count & MASK) : Timer::NEVER; }
  void Advance(std::uint32_t clocks) {
    if (!enabled) return;
    count = (count + clocks) & MASK;
    if (count == 0) enabled = 0;
  }

  // After the enable, saved as 0 or 1.
  void Regs(Fields& each) { each.Word(count, MASK); }

  // A sub-chunk of 3 bytes: the enable, then the count little-endian.
  void SaveState(State::Saver& saver, std::uint32_t id) const {
    saver.Begin(id).Write8(enabled ? 1 : 0);
    Fields::Save(saver, *this);
    saver.End();
  }

  void LoadState(State::Loader& loader) {
    enabled = loader.Read8() & 0x1;
    Fields::Load(loader, *this);
  }

  // A board chunk that holds nothing but the counter.
  void SaveChunk(State::Saver& saver, std::uint32_t id) const {
    saver.Begin(id);
    SaveState(saver, CHUNK_IRQ);
    saver.End();
  }

  // The children of the board chunk, its id already begun.
  void LoadChunk(State::Loader& loader) {
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_IRQ) LoadState(loader);
    });
  }

  std::uint32_t enabled = 0;
  std::uint32_t count = 0;
};

}  // namespace Vud::Core::Boards
