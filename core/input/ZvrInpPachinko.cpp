#include "core/input/ZvrInpPachinko.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('P', 'A');

}  // namespace

Pachinko::Pachinko(Cpu& cpu) : Device(cpu, Api::Input::PACHINKO) {}

void Pachinko::Reset() {
  strobe = 0;
  shifter = 0;
  saved = 0xFF0000;
}

void Pachinko::Poke(std::uint32_t data) {
  const std::uint32_t old = strobe;
  strobe = data & 1;
  if (old <= strobe) return;
  if (Controllers* const record = input) {
    input = nullptr;
    Controllers::Pachinko& pachinko = record->pachinko;
    if (!Controllers::Pachinko::callback || Controllers::Pachinko::callback(pachinko)) {
      std::int32_t throttle = pachinko.throttle;
      if (throttle < -64) throttle = -64;
      if (throttle > 63) throttle = 63;
      const std::uint32_t level = static_cast<std::uint32_t>(throttle + 192);
      // The throttle leaves most significant bit first.
      saved = ((pachinko.buttons & 0xFF) | Reversed8(level) << 8 | 0xFF0000) << 1;
    }
  }
  shifter = saved;
}

std::uint32_t Pachinko::Peek(std::uint32_t port) {
  if (port != 0) return 0;
  const std::uint32_t bits = shifter;
  shifter >>= 1;
  return bits & 2;
}

void Pachinko::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(CHUNK_LETTERS | std::uint32_t{port} << 16).Write8(static_cast<std::uint8_t>(strobe)).Write32(shifter).End();
}

void Pachinko::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_LETTERS) return;
  strobe = loader.Read8() & 1;
  shifter = loader.Read32();
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
