#pragma once
// Eight 4K PRG banks written at $5000-$5FFF, served through a read handler that points the 8K
// page holding the address at the bank's 8K and reads its half.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class InlNsf : public Board {
 public:
  explicit InlNsf(const Context& context);

  static constexpr std::uint32_t CHUNK_INL = AsciiId<'I', 'N', 'L'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Bank(std::uint32_t index, std::uint32_t data);

  std::uint32_t Peek_8000(std::uint32_t address);
  void Poke_5000(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t BANK_BITS = 0xFF;

  // One 4K bank number per 4K of $8000-$FFFF.
  std::uint32_t banks[8] = {0, 0, 0, 0, 0, 0, 0, 0xFF};
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
