#pragma once
// Konami VRC3: one switchable 16K PRG bank and a 16-bit CPU-cycle IRQ counter written one nibble
// at a time straight into the running count.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardWrapIrq.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Konami {

class Vrc3 : public Board {
 public:
  explicit Vrc3(const Context& context);

  // Stops on the wrap until the program enables it again; enabled holds 0 or 2, as written.
  using Irq = WrapIrq<16>;

  static constexpr std::uint32_t CHUNK_KV3 = AsciiId<'K', 'V', '3'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  // shift: the position of the nibble within the count.
  void WriteCount(std::uint32_t shift, std::uint32_t data);

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_9000(std::uint32_t address, std::uint32_t data);
  void Poke_A000(std::uint32_t address, std::uint32_t data);
  void Poke_B000(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_D000(std::uint32_t address, std::uint32_t data);

  Timer::M2<Irq, 1u> irq;
};

}  // namespace Konami
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
