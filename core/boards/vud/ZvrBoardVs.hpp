#pragma once
// The VS UniSystem game board: bit 2 of the controller strobe at $4016 switches the banks,
// so the board sits in front of whatever served $4016 at reset and passes every access on.

#include <cstdint>

#include "core/ZvrIoPort.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class VsSystem : public Board {
 public:
  explicit VsSystem(const Context& context);

 private:
  void SubReset(bool hard) override;

  std::uint32_t Peek_4016(std::uint32_t address);
  void Poke_4016(std::uint32_t address, std::uint32_t data);

  // The port that held $4016 before this board, taken again at every reset.
  Io::Port p4016{};
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
