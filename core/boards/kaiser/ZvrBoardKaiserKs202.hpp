#pragma once
// Kaiser KS-202: a 16-bit CPU-cycle counter that counts up and reloads on overflow, a select
// and data pair for three 8K PRG banks and the $6000 window, and, decoded from address bits
// of $F000-$FFFF, the fifth PRG bank bit, mirroring and eight 1K CHR banks. The KS-7032 is the
// same chip reading PRG-ROM through the $6000 window.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Kaiser {

class Ks202 : public Board {
 public:
  explicit Ks202(const Context& context);

  class Irq {
   public:
    void Reset(bool hard);
    bool Clock();

    std::uint32_t count = 0;
    std::uint32_t latch = 0;
    std::uint32_t ctrl = 0;
  };

  static constexpr std::uint32_t CHUNK_K02 = AsciiId<'K', '0', '2'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 protected:
  void SubReset(bool hard) override;

 private:
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  template <std::uint32_t Nibble>
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_D000(std::uint32_t address, std::uint32_t data);
  void Poke_E000(std::uint32_t address, std::uint32_t data);
  void Poke_F000(std::uint32_t address, std::uint32_t data);

  std::uint32_t select = 0;
  Timer::M2<Irq, 1> irq;
};

class Ks7032 : public Ks202 {
 public:
  explicit Ks7032(const Context& context);

 private:
  void SubReset(bool hard) override;
  std::uint32_t Peek_6000(std::uint32_t address);
};

}  // namespace Kaiser
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
