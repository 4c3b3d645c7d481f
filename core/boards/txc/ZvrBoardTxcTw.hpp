#pragma once
// The MMC3 with its PRG registers left unconnected: PRG is one 32K register written anywhere
// in $4120-$7FFF.

#include <cstdint>

#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Txc {

class Tw : public Mmc3 {
 public:
  explicit Tw(const Context& context);

 private:
  void SubReset(bool hard) override;
  void UpdatePrg(unsigned address, unsigned bank) override;

  void Poke_4120(std::uint32_t address, std::uint32_t data);
};

}  // namespace Txc
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
