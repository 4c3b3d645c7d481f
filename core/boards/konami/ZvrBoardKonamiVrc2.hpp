#pragma once
// Konami VRC2: two switchable 8K PRG banks, eight 1K CHR banks written as nibble pairs,
// horizontal or vertical mirroring and, without W-RAM, a one-bit latch at $6000. The
// register-select inputs and, on some cartridges, the CHR outputs are wired differently; the
// chip description tells how.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Konami {

class Vrc2 : public Board {
 public:
  explicit Vrc2(const Context& context);

  static std::uint32_t GetPrgLineShift(const Context& context, std::uint32_t pin, std::uint32_t fallback);
  // 1 when the chip's CHR line 10 input is not on pin 21, so register data comes one bit up.
  static std::uint32_t GetChrLineShift(const Context& context);

  static constexpr std::uint32_t CHUNK_KV2 = AsciiId<'K', 'V', '2'>::V;
  static constexpr std::uint32_t CHUNK_SEC = AsciiId<'S', 'E', 'C'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_6000(std::uint32_t address);
  void Poke_6000(std::uint32_t address, std::uint32_t data);
  template <std::uint32_t Slot, std::uint32_t Shift>
  void Poke_Chr(std::uint32_t address, std::uint32_t data);

  std::uint32_t latch = 0;
  const std::uint32_t chrShift;
  const std::uint32_t prgLine1;
  const std::uint32_t prgLine0;
};

}  // namespace Konami
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
