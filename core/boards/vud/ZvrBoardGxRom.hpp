#pragma once
// GxROM: one latch, the high nibble a 32K PRG bank and the low nibble an 8K CHR bank.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class GxRom : public Board {
 public:
  explicit GxRom(const Context& context);

 private:
  void SubReset(bool hard) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
