/*
 * Answers each read from a trigger bit, a move bit and a light test made at that moment. The first
 * read of a frame takes the controller record and refreshes the aim and buttons from it; later
 * reads reuse those values but still ask Zapper::LightAt again, since the light at the spot can
 * change while the picture is drawn.
 */
#include "core/input/ZvrInpBandaiHyperShot.hpp"

#include "core/ZvrState.hpp"
#include "core/ZvrVideoScreen.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('B', 'H');
constexpr std::uint32_t FIRE = 0x10, MOVE = 0x02, NO_LIGHT = 0x08;

}  // namespace

BandaiHyperShot::BandaiHyperShot(Cpu& cpu, Ppu& ppu) : Device(cpu, Api::Input::BANDAIHYPERSHOT), ppu(ppu) {}

void BandaiHyperShot::Reset() {
  pos = Zapper::OFF_SCREEN;
  fireBits = 0;
  moveBits = 0;
}

std::uint32_t BandaiHyperShot::Poll() {
  if (Controllers* const record = input) {
    // Taking the record limits the callback to one call per frame; BeginFrame supplies the next
    // one.
    input = nullptr;
    Controllers::BandaiHyperShot& gun = record->bandaiHyperShot;
    if (Polled(gun)) {
      fireBits = gun.fire ? FIRE : 0;
      moveBits = gun.move ? MOVE : 0;
      if (gun.y >= Video::Screen::HEIGHT || gun.x >= Video::Screen::WIDTH) {
        pos = Zapper::OFF_SCREEN;
        return 0;
      }
      // Linear pixel index: x = 20, y = 10 on a 256-pixel line gives 10 * 256 + 20 = 2580.
      pos = gun.y * Video::Screen::WIDTH + gun.x;
    }
  }
  return Zapper::LightAt(ppu, pos, false);
}

std::uint32_t BandaiHyperShot::Peek(std::uint32_t) {
  const std::uint32_t light = Poll();
  // The light bit is inverted: it is set while the light is below the threshold.
  return moveBits | fireBits | (light < Zapper::LIGHT_THRESHOLD ? NO_LIGHT : 0);
}

void BandaiHyperShot::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(ChunkOf(CHUNK_LETTERS, port)).End();
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
