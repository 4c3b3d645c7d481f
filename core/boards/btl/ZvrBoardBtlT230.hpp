#pragma once
// A bootleg VRC4 whose two 8K PRG registers are replaced by one 16K register at $A000.

#include <cstdint>

#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

class T230 : public Konami::Vrc4 {
 public:
  explicit T230(const Context& context) : Konami::Vrc4(context) {}

 protected:
  void SubReset(bool hard) override;

 private:
  void Poke_A000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Btl
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
