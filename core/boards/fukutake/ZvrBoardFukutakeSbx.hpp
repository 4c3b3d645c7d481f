#pragma once
// Fixed status bytes at $4200-$43FF, a 16K PRG register, an 8K PRG-ROM window at $6000 and
// W-RAM at $4400-$4EFF.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Fukutake {

class Sbx : public Board {
 public:
  explicit Sbx(const Context& context);

 private:
  void SubReset(bool hard) override;

  std::uint32_t Peek_4200(std::uint32_t address);
  std::uint32_t Peek_4202(std::uint32_t address);
  std::uint32_t Peek_4204(std::uint32_t address);
  void Poke_4200(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_4400(std::uint32_t address);
  void Poke_4400(std::uint32_t address, std::uint32_t data);
};

}  // namespace Fukutake
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
