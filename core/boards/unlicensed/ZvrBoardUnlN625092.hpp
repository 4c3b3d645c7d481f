#pragma once
// A multicart latched by the address alone: $8000-$BFFF the mode, the outer block and the
// mirroring, $C000-$FFFF the inner 16K bank.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

class N625092 : public Board {
 public:
  explicit N625092(const Context& context);

  static constexpr std::uint32_t CHUNK_N62 = AsciiId<'N', '6', '2'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void UpdatePrg();

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t MODE_BITS = 0xFF;
  static constexpr std::uint32_t BANK_BITS = 0x07;

  std::uint32_t mode = 0;
  std::uint32_t bank = 0;
};

}  // namespace Unlicensed
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
