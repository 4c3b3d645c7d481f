/*
 * Poke latches the buttons when the strobe goes from 1 to 0, and Peek returns the latched bits on
 * port 1 without shifting them. Each record is consumed by one latch.
 */
#include "core/input/ZvrInpKonamiHyperShot.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('H', 'S');

}  // namespace

KonamiHyperShot::KonamiHyperShot(Cpu& cpu) : Device(cpu, Api::Input::KONAMIHYPERSHOT) {}

void KonamiHyperShot::Reset() {
  strobe = 0;
  peek = 0;
}

void KonamiHyperShot::Poke(std::uint32_t data) {
  const std::uint32_t old = strobe;
  strobe = data & 1;
  // A steady or rising strobe, or a missing record, leaves the earlier buttons in peek.
  if (old <= strobe || !input) return;
  Controllers::KonamiHyperShot& hyperShot = input->konamiHyperShot;
  input = nullptr;
  // The callback may update the buttons, so it has to run before they are copied.
  if (Controllers::KonamiHyperShot::callback) Controllers::KonamiHyperShot::callback(hyperShot);
  peek = hyperShot.buttons & 0x1E;
}

std::uint32_t KonamiHyperShot::Peek(std::uint32_t port) { return port == 1 ? peek : 0; }

void KonamiHyperShot::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(CHUNK_LETTERS | std::uint32_t{port} << 16).Write8(static_cast<std::uint8_t>(strobe)).End();
}

void KonamiHyperShot::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_LETTERS) return;
  strobe = loader.Read8() & 1;
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
