#pragma once
// Taito X1-017: registers at the top of the $6000 window, two 2K and four 1K CHR banks whose halves
// swap, and 5K of battery RAM inside the chip at $6000-$73FF.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Taito {

class X1017 : public Board {
 public:
  explicit X1017(const Context& context) : Board(context) {}

  void Load(File& file) override;
  void Save(File& file) const override;

  static constexpr std::uint32_t RAM_SIZE = 0x1400;
  static constexpr std::uint32_t CHUNK_T17 = AsciiId<'T', '1', '7'>::V;
  static constexpr std::uint32_t CHUNK_RAM = AsciiId<'R', 'A', 'M'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_6000(std::uint32_t address);
  void Poke_6000(std::uint32_t address, std::uint32_t data);
  void Poke_7EF0(std::uint32_t address, std::uint32_t data);
  void Poke_7EF2(std::uint32_t address, std::uint32_t data);
  void Poke_7EF6(std::uint32_t address, std::uint32_t data);
  void Poke_7EF7(std::uint32_t address, std::uint32_t data);
  void Poke_7EFA(std::uint32_t address, std::uint32_t data);
  void Poke_7EFD(std::uint32_t address, std::uint32_t data);

  void SetChr(std::uint8_t& reg, std::uint32_t bank);
  void UpdateChr() const;
  // The CHR registers from the banks mapped now: they are not part of the saved record.
  void StoreChr();
  std::uint32_t ChrHalf() const { return (ctrl & 0x2) ? 0x1000 : 0x0000; }

  std::uint32_t ctrl = 0;  // bit 0 mirroring, bit 1 CHR half swap
  std::uint8_t security[3] = {};
  std::uint8_t irq[3] = {};  // stored and saved; they drive no counter
  std::uint8_t chr2k[2] = {};
  std::uint8_t chr1k[4] = {};
  std::uint8_t ram[RAM_SIZE] = {};
};

}  // namespace Taito
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
