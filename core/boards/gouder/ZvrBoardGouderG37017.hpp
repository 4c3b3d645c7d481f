#pragma once
// An MMC3 board whose PRG is one 32K register at $4800, with four protection registers that
// store each write XORed with a mask chosen by an index written at $5000.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Gouder {

class G37017 : public Mmc3 {
 public:
  explicit G37017(const Context& context);

  static constexpr std::uint32_t CHUNK_GDR = AsciiId<'G', 'D', 'R'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;

  void Poke_4800(std::uint32_t address, std::uint32_t data);
  void Poke_5000(std::uint32_t address, std::uint32_t data);
  void Poke_5800(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_5800(std::uint32_t address);

  static constexpr std::uint32_t BYTE_BITS = 0xFF;

  std::uint32_t index = 0;
  std::uint32_t exRegs[4] = {0, 0, 0, 0};
};

}  // namespace Gouder
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
