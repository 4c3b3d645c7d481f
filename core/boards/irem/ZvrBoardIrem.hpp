#pragma once
// Irem H-3001 (three 8K PRG and eight 1K CHR banks, mirroring and a CPU-cycle counter that
// fires once per arming) and G-101 (two 8K PRG banks with a swap mode, eight 1K CHR banks and,
// on the A form, mirroring).

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Irem {

class H3001 : public Board {
 public:
  explicit H3001(const Context& context);

  // Counts down while enabled; reaching 0 fires and disables it.
  class Irq {
   public:
    void Reset(bool hard);
    bool Clock();

    bool enabled = false;
    std::uint32_t count = 0;
    std::uint32_t latch = 0;
  };

  static constexpr std::uint32_t CHUNK_IH3 = AsciiId<'I', 'H', '3'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_9001(std::uint32_t address, std::uint32_t data);
  void Poke_9003(std::uint32_t address, std::uint32_t data);
  void Poke_9004(std::uint32_t address, std::uint32_t data);
  void Poke_9005(std::uint32_t address, std::uint32_t data);
  void Poke_9006(std::uint32_t address, std::uint32_t data);

  Timer::M2<Irq, 1> irq;
};

class G101 : public Board {
 public:
  explicit G101(const Context& context);

  static constexpr std::uint32_t CHUNK_IG1 = AsciiId<'I', 'G', '1'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_9000(std::uint32_t address, std::uint32_t data);
  void UpdatePrg();

  std::uint32_t prgSelect = 0;
  std::uint32_t mode = 0;
};

}  // namespace Irem
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
