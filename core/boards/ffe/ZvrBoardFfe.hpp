#pragma once
// The boards of a copier maker's images: two mirroring ports, a 512-byte trainer copied to
// $7000 at every reset, a 16-bit CPU-cycle IRQ counter on two of the three, and one of three
// bank layouts chosen by the type id (F3 and F4: one register for PRG and CHR; F8: twelve).

#include <cstdint>
#include <memory>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardWrapIrq.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class Ffe : public Board {
 public:
  explicit Ffe(const Context& context);

  // Fires on the step from 0xFFFF to 0, 0x10000 - N cycles after N is written, then stops.
  using Irq = WrapIrq<16>;

  // The image's trainer when it holds a whole one.
  struct Trainer {
    explicit Trainer(const Ram& block);

    static constexpr std::uint32_t SIZE = 512;

    std::uint8_t data[SIZE] = {};
    bool present = false;
  };

  static constexpr std::uint32_t CHUNK_FFE = AsciiId<'F', 'F', 'E'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  enum Layout : std::uint8_t { F4, F3, F8 };

  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_42FE(std::uint32_t address, std::uint32_t data);
  void Poke_42FF(std::uint32_t address, std::uint32_t data);
  void Poke_4501(std::uint32_t address, std::uint32_t data);
  void Poke_4502(std::uint32_t address, std::uint32_t data);
  void Poke_4503(std::uint32_t address, std::uint32_t data);
  void Poke_Prg_F3(std::uint32_t address, std::uint32_t data);
  void Poke_Prg_F4(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t MODE_BITS = 0x1;

  const Layout layout;
  std::unique_ptr<Timer::M2<Irq, 1u>> irq;
  // F4: 1 turns PRG banking on and takes CHR from source 1.
  std::uint32_t mode = 0;
  const Trainer trainer;
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
