#pragma once
// A bootleg board with a switchable 8K PRG window at $6000, one 8K CHR bank and a free-running
// CPU-cycle count whose bits 13-14 drive the IRQ line: up at 0x6000, down again at 0x8000.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

class MarioBaby : public Board {
 public:
  explicit MarioBaby(const Context& context);

  class Irq {
   public:
    explicit Irq(Cpu& cpu) : cpu(cpu) {}

    void Reset(bool hard);
    bool Clock();

    std::uint32_t count = 0;

   private:
    Cpu& cpu;
  };

  static constexpr std::uint32_t CHUNK_BMB = AsciiId<'B', 'M', 'B'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_E000(std::uint32_t address, std::uint32_t data);
  void Poke_E001(std::uint32_t address, std::uint32_t data);
  void Poke_E002(std::uint32_t address, std::uint32_t data);

  // The timer's connection is the enable.
  Timer::M2<Irq, 1u> irq;
};

}  // namespace Btl
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
