#pragma once
// The MMC3 with its bank select at $A000 (register number permuted), bank data at $C000 once per
// bank select, mirroring at $8000, an outer register with 16K and 32K modes and a CHR outer bit.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace SuperGame {

class Pocahontas2 : public Mmc3 {
 public:
  explicit Pocahontas2(const Context& context);

  static constexpr std::uint32_t CHUNK_SP2 = AsciiId<'S', 'P', '2'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_5000(std::uint32_t address, std::uint32_t data);
  void Poke_5001(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_A000(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_F000(std::uint32_t address, std::uint32_t data);

  std::uint32_t exRegs[2] = {0, 0};
  std::uint32_t cmd = 0;  // a bank select has come
};

}  // namespace SuperGame
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
