#pragma once
// Bootleg boards of a disk game moved to cartridge: a few bank registers and a counter of CPU
// cycles whose IRQ comes a fixed number of cycles after the game arms it.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardWrapIrq.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

// Eight 1K CHR and four 8K PRG registers on address & 0x0F, and a 16-bit counter.
class Smb3 : public Board {
 public:
  explicit Smb3(const Context& context);

  using Irq = WrapIrq<16>;

  static constexpr std::uint32_t CHUNK_BS3 = AsciiId<'B', 'S', '3'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void UpdateChr(std::uint32_t address, std::uint32_t bank) const;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_8001(std::uint32_t address, std::uint32_t data);
  void Poke_8004(std::uint32_t address, std::uint32_t data);
  void Poke_8008(std::uint32_t address, std::uint32_t data);
  void Poke_800C(std::uint32_t address, std::uint32_t data);
  void Poke_800D(std::uint32_t address, std::uint32_t data);
  void Poke_800E(std::uint32_t address, std::uint32_t data);
  void Poke_800F(std::uint32_t address, std::uint32_t data);

  Timer::M2<Irq, 1u> irq;
};

// Fixed banks around one 8K register at $C000, the ROM's 8K bank 6 at $6000 and a 12-bit
// counter started at $A000 and stopped and cleared at $8000.
class Smb2a : public Board {
 public:
  explicit Smb2a(const Context& context);

  using Irq = WrapIrq<12>;

  static constexpr std::uint32_t CHUNK_B2A = AsciiId<'B', '2', 'A'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_A000(std::uint32_t address, std::uint32_t data);

  Timer::M2<Irq, 1u> irq;
};

// A bit-swapped 8K register at $C000 and a free-running count that fires 4096 cycles into
// every frame while enabled; both ports sit in 33-address windows of $4020-$5FFF.
class Smb2b : public Board {
 public:
  explicit Smb2b(const Context& context);

  class Irq {
   public:
    void Reset(bool hard);
    bool Clock();

    std::uint32_t count = 0;
  };

  static constexpr std::uint32_t CHUNK_S2B = AsciiId<'S', '2', 'B'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void Sync(Event event, Input::Controllers* controllers) override;

  void Poke_4020(std::uint32_t address, std::uint32_t data);
  void Poke_4120(std::uint32_t address, std::uint32_t data);

  // The timer's connection is the enable.
  Timer::M2<Irq, 1u> irq;
};

// One 32K register on the larger ROMs, the ROM's last 12K at $5000-$7FFF and a 12-bit counter.
class Smb2c : public Board {
 public:
  explicit Smb2c(const Context& context);

  using Irq = WrapIrq<12>;

  static constexpr std::uint32_t CHUNK_B2C = AsciiId<'B', '2', 'C'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_5000(std::uint32_t address);
  void Poke_4022(std::uint32_t address, std::uint32_t data);
  void Poke_4122(std::uint32_t address, std::uint32_t data);

  const std::uint32_t prgTail;
  Timer::M2<Irq, 1u> irq;
};

}  // namespace Btl
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
