#pragma once
// A 32K PRG bank built from two writes ($4802 the high bits, $4801 the low bits and the switch)
// and mirroring at $4800.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

class Sgzlz : public Board {
 public:
  explicit Sgzlz(const Context& context);

  static constexpr std::uint32_t CHUNK_WLZ = AsciiId<'W', 'L', 'Z'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_4801(std::uint32_t address, std::uint32_t data);
  void Poke_4802(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t REG_BITS = 0x0F;

  std::uint32_t reg = 0;
};

}  // namespace Waixing
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
