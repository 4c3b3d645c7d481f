#pragma once
// The last 32K of PRG fixed at $8000 and an 8K PRG-ROM bank at $6000 chosen by one register.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Whirlwind {

class W2706 : public Board {
 public:
  explicit W2706(const Context& context);

 private:
  void SubReset(bool hard) override;

  void Poke_8FFF(std::uint32_t address, std::uint32_t data);
};

}  // namespace Whirlwind
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
