#pragma once
// The two-game MMC3 board: one outer bit written at $6000-$7FFF picks the 128K half of
// PRG and of CHR.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class Qj : public Mmc3 {
 public:
  explicit Qj(const Context& context);

  static constexpr std::uint32_t CHUNK_QJ = AsciiId<'Q', 'J'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t OUTER_BITS = 0x1;

  std::uint32_t outer = 0;
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
