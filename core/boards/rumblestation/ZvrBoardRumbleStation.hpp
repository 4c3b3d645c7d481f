#pragma once
// The RumbleStation multicart: an outer register at $6000 and an inner latch at $8000 each
// supply some bits of the 32K PRG and 8K CHR banks, the others kept from the current banks.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class RumbleStation : public Board {
 public:
  explicit RumbleStation(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_6000(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Swap(std::uint32_t prgBank, std::uint32_t chrBank);
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
