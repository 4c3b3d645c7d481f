#pragma once
// Two small boards of the "magic" games: MagicKidGoogoo (a 16K PRG bank chosen by address
// and data, four 2K CHR registers) and MagicSeries' MagicDragon (one latch for 32K PRG and
// 8K CHR).

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class MagicKidGoogoo : public Board {
 public:
  explicit MagicKidGoogoo(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

namespace MagicSeries {

LatchMap RuleMagicDragon(std::uint32_t address, std::uint32_t data);

using MagicDragon = Latch<&RuleMagicDragon>;

}  // namespace MagicSeries
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
