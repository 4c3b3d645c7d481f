#include "core/input/ZvrInpZapper.hpp"

#include <array>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('Z', 'P');

// Bit n set: colour n is bright enough for the sensor under that emphasis (bits 5-7 of $2001).
constexpr std::uint64_t litColors[8] = {
    0x3FFF3FFF1FFF0001, 0x3FFF3FFF1FFF0001, 0x3FFF3FFF1FFF0001, 0x3FFF1FFF1F810005,
    0x3FFF3FFF1FFF0001, 0x3FFF1FFF1B110001, 0x3FFF1FFF1F830001, 0x3FFF1FFF1F810001};

constexpr std::array<std::uint8_t, Zapper::NUM_PIXEL_VALUES> BuildLightMap() {
  std::array<std::uint8_t, Zapper::NUM_PIXEL_VALUES> map{};
  for (std::uint32_t pixel = 0; pixel < Zapper::NUM_PIXEL_VALUES; ++pixel)
    map[pixel] = (litColors[pixel >> 6] >> (pixel & 0x3F) & 1) ? 0xFF : 0x00;
  return map;
}

}  // namespace

const std::array<std::uint8_t, Zapper::NUM_PIXEL_VALUES> Zapper::lightMap = BuildLightMap();

Zapper::Zapper(Cpu& cpu, Ppu& ppu) : Device(cpu, Api::Input::ZAPPER), ppu(ppu) {}

void Zapper::Initialize(bool isArcade) { arcade = isArcade ? 1 : 0; }

void Zapper::Reset() {
  fireBits = 0;
  shift = 1;
  latch = ARCADE_SIGNATURE;
  pos = OFF_SCREEN;
}

std::uint32_t Zapper::Poll() {
  if (input) {
    Controllers::Zapper& zapper = input->zapper;
    input = nullptr;
    if (!Controllers::Zapper::callback || Controllers::Zapper::callback(zapper)) {
      fireBits = zapper.fire ? (arcade ? FIRE_ARCADE : FIRE) : 0;
      if (zapper.y >= Video::Screen::HEIGHT || zapper.x >= Video::Screen::WIDTH) {
        pos = OFF_SCREEN;
        return 0;
      }
      pos = zapper.y * Video::Screen::WIDTH + zapper.x;
    }
  }
  return LightAt(ppu, pos, arcade != 0);
}

std::uint32_t Zapper::LightAt(Ppu& ppu, std::uint32_t pos, bool arcade) {
  if (pos >= Video::Screen::PIXELS) return 0;

  ppu.Update();
  const std::uint32_t beam = ppu.GetPixelCycles();
  // Seen only while the beam is at most LIGHT_WINDOW pixels past the target.
  if (pos >= beam || beam - pos > LIGHT_WINDOW) return 0;

  std::uint32_t pixel = ppu.GetScreen().pixels[pos];
  if (arcade) {
    if (pixel >= LIGHT_THRESHOLD) return pixel;
    if (const std::uint8_t* remap = ppu.GetLightGunMap()) pixel = remap[pixel];
  }
  return lightMap[pixel & (NUM_PIXEL_VALUES - 1)];
}

std::uint32_t Zapper::Peek(std::uint32_t) {
  if (arcade) {
    const std::uint32_t bit = latch & 1;
    latch >>= shift;
    return bit;
  }
  return fireBits | (Poll() < LIGHT_THRESHOLD ? NO_LIGHT : 0);
}

void Zapper::Poke(std::uint32_t data) {
  if (!arcade) return;
  shift = ~data & 1;
  latch = fireBits | ARCADE_SIGNATURE | (Poll() >= LIGHT_THRESHOLD ? LIGHT_ARCADE : 0);
}

void Zapper::SaveState(State::Saver& saver, std::uint8_t port) const {
  const std::uint8_t mode = arcade ? (shift ? 1 : 3) : 0;
  const std::uint8_t serial = arcade ? static_cast<std::uint8_t>(latch) : 0;
  saver.Begin(CHUNK_LETTERS | std::uint32_t{port} << 16).Write8(mode).Write8(serial).End();
}

void Zapper::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_LETTERS) return;
  const std::uint32_t mode = loader.Read8();
  const std::uint32_t serial = loader.Read8();
  if (mode & 1) {
    latch = serial;
    shift = ~(mode >> 1) & 1;
  }
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
