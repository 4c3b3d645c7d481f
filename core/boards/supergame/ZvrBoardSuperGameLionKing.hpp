#pragma once
// The MMC3 with its bank select at $A000 (register number permuted), bank data at $C000 once per
// bank select, mirroring at $8000, and an outer register with a 16K mode.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace SuperGame {

class LionKing : public Mmc3 {
 public:
  explicit LionKing(const Context& context);

  static constexpr std::uint32_t CHUNK_SLK = AsciiId<'S', 'L', 'K'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_5000(std::uint32_t address, std::uint32_t data);
  void Poke_A000(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_E003(std::uint32_t address, std::uint32_t data);

  std::uint32_t exReg = 0;
  std::uint32_t cmd = 0;  // a bank select has come
};

}  // namespace SuperGame
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
