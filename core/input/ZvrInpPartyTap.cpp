/*
 * A falling strobe loads the units into the shift register, and each read of port 1 returns three
 * bits and moves the next three down. Without a new record the saved units are sent again.
 */
#include "core/input/ZvrInpPartyTap.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('P', 'T');

}  // namespace

PartyTap::PartyTap(Cpu& cpu) : Device(cpu, Api::Input::PARTYTAP) {}

void PartyTap::Reset() {
  strobe = 0;
  saved = 0;
  fill = 0xE0;
  shifter = 0;
}

void PartyTap::Poke(std::uint32_t data) {
  const std::uint32_t old = strobe;
  strobe = data & 1;
  // Updated on every write, even without a strobe edge.
  fill = (data & 4) ? 0xA0 : 0xE0;
  if (old <= strobe) return;
  if (Controllers* const record = input) {
    input = nullptr;
    Controllers::PartyTap& partyTap = record->partyTap;
    if (Controllers::PartyTap::callback) Controllers::PartyTap::callback(partyTap, (data & 4) << 4);
    saved = partyTap.units;
  }
  shifter = saved;
}

std::uint32_t PartyTap::Peek(std::uint32_t port) {
  if (port != 1) return 0;
  const std::uint32_t bits = shifter;
  // The fill enters at bits 5-7, so after two reads 0xE0 reads as 0x1C and 0xA0 as 0x14.
  shifter = fill | bits >> 3;
  return bits & 0x1C;
}

void PartyTap::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(CHUNK_LETTERS | std::uint32_t{port} << 16).End();
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
