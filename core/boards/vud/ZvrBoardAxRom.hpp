#pragma once
// AxROM: a 32K PRG latch whose bit 4 picks the one internal name-table page shown.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class AxRom : public Board {
 public:
  explicit AxRom(const Context& context);

  static constexpr Type::Id AMROM = 0x074002B0;

 private:
  void SubReset(bool hard) override;

  void Poke_8000_0(std::uint32_t address, std::uint32_t data);
  void Poke_8000_1(std::uint32_t address, std::uint32_t data);

  void Switch(std::uint32_t data);
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
