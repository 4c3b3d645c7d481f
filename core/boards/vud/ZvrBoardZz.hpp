#pragma once
// The multi-game MMC3 board: a three-bit outer register written at $6000-$7FFF picks the
// 128K half of PRG and CHR and narrows the PRG banks of the smaller games.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class Zz : public Mmc3 {
 public:
  explicit Zz(const Context& context);

  static constexpr std::uint32_t CHUNK_ZZ = AsciiId<'Z', 'Z'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t OUTER_BITS = 0x7;

  std::uint32_t outer = 0;
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
