#pragma once
// The light gun: senses light by looking at the picture unit's output just behind the beam,
// with the serial mode of the VS System cabinets.

#include <array>
#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {

class Ppu;

namespace Input {

class Zapper : public Device {
 public:
  enum : std::uint32_t { NUM_PIXEL_VALUES = 512, LIGHT_THRESHOLD = 64 };

  Zapper(Cpu& cpu, Ppu& ppu);

  void Initialize(bool arcade) override;
  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

  // Brightness of every 9-bit pixel value (colour plus emphasis); 64 and up is seen as light.
  static const std::array<std::uint8_t, NUM_PIXEL_VALUES> lightMap;
  // The brightness the sensor sees at pixel pos (y x 256 + x) just now; 0 when off the
  // screen or outside the window behind the beam. Arcade guns see emphasised pixels as lit.
  static std::uint32_t LightAt(Ppu& ppu, std::uint32_t pos, bool arcade);
  static constexpr std::uint32_t OFF_SCREEN = 0xFFFFFFFF;

 private:
  static constexpr std::uint32_t FIRE = 0x10;
  static constexpr std::uint32_t FIRE_ARCADE = 0x80;
  static constexpr std::uint32_t NO_LIGHT = 0x08;
  static constexpr std::uint32_t LIGHT_ARCADE = 0x40;
  // The serial word's fixed 1 bit.
  static constexpr std::uint32_t ARCADE_SIGNATURE = 0x10;
  // Pixels drawn longer ago than this have faded from the sensor.
  static constexpr std::uint32_t LIGHT_WINDOW = 384;

  std::uint32_t Poll();

  std::uint32_t arcade = 0;
  std::uint32_t latch = ARCADE_SIGNATURE;
  // 1 while the strobe bit is low; VS mode only.
  std::uint32_t shift = 1;
  std::uint32_t pos = OFF_SCREEN;
  std::uint32_t fireBits = 0;
  Ppu& ppu;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
