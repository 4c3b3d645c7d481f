#pragma once
// Two registers at $5000-$5DFF (address bit 8 picks one) for 16K or 32K PRG banks in an outer
// 512K half.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

class Ffv : public Board {
 public:
  explicit Ffv(const Context& context);

  static constexpr std::uint32_t CHUNK_WFV = AsciiId<'W', 'F', 'V'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_5000(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t BYTE_BITS = 0xFF;

  std::uint32_t regs[2] = {0, 0};
};

}  // namespace Waixing
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
