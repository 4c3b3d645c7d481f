#pragma once
// The Action 53 multicart: a register number chosen at $5000-$5FFF, the register written at
// $8000-$FFFF. The registers give an 8K CHR-RAM bank, an inner and an outer PRG bank, a PRG
// mode that plays 32K games and UNROM-like games of four outer sizes, and the mirroring.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class Action53 : public Board {
 public:
  explicit Action53(const Context& context) : Board(context) {}

  static constexpr std::uint32_t CHUNK_A53 = AsciiId<'A', '5', '3'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_5000(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  void UpdatePrg();
  void UpdateMirroring();
  // Registers 0 and 1 flip between the two one-screen pages while one of them is chosen.
  void SetOneScreenPage(std::uint32_t data);

  static constexpr std::uint32_t CHR_BITS = 0xFF;
  static constexpr std::uint32_t INNER_BITS = 0x0F;
  static constexpr std::uint32_t MODE_BITS = 0x3C;
  static constexpr std::uint32_t OUTER_BITS = 0x3F;
  static constexpr std::uint32_t MIRRORING_BITS = 0x03;
  static constexpr std::uint32_t SELECT_BITS = 0x03;

  std::uint32_t chrReg = 0;
  std::uint32_t inner = 0;
  std::uint32_t mode = 0;
  std::uint32_t outer = 0;
  std::uint32_t mirroring = 0;  // 0, 1 one-screen pages, 2 vertical, 3 horizontal
  std::uint32_t select = 0;
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
