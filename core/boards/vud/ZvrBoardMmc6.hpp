#pragma once
// MMC6: an MMC3 (B) with 1K of RAM in the chip at $7000-$7FFF, whose two 512-byte halves
// have their own read and write enables. HxRom is the board family, battery-backed.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class Mmc6 : public Mmc3 {
 public:
  explicit Mmc6(const Context& context);

  void Load(File& file) override;
  void Save(File& file) const override;

  static constexpr std::uint32_t CHUNK_MM6 = AsciiId<'M', 'M', '6'>::V;
  static constexpr std::uint32_t CHUNK_RAM = AsciiId<'R', 'A', 'M'>::V;

 protected:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

 private:
  static constexpr std::uint32_t RAM_SIZE = 0x400;

  std::uint32_t Peek_7000(std::uint32_t address);
  void Poke_7000(std::uint32_t address, std::uint32_t data);
  void Poke_A001(std::uint32_t address, std::uint32_t data);

  // The half's read and write bits moved to bits 5 and 4: bit 9 of the address picks the half.
  std::uint32_t HalfAccess(std::uint32_t address) const { return ramCtrl >> (address >> 8 & 0x2); }

  // Bits 7/6 upper half read/write, 5/4 lower half read/write; bit 0 once accepted since reset.
  std::uint32_t ramCtrl = 0;
  // Zeroed here: nothing else sets it on a board without battery data.
  std::uint8_t ram[RAM_SIZE] = {};
};

class HxRom : public Mmc6 {
 public:
  explicit HxRom(const Context& context);
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
