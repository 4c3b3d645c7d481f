#pragma once
// Bootleg boards on the MMC3 with a small circuit of their own: a 2-bit read-back latch over
// $4020-$7FFF, W-RAM reads scrambled until the first bank select, and the MMC3's registers
// decoded by address bit 2 instead of bit 0.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

class B6035052 : public Mmc3 {
 public:
  explicit B6035052(const Context& context);

  static constexpr std::uint32_t CHUNK_B60 = AsciiId<'B', '6', '0'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_4020(std::uint32_t address);
  void Poke_4020(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t LATCH_BITS = 0x3;

  std::uint32_t latch = 0;
};

class PikachuY2k : public Mmc3 {
 public:
  explicit PikachuY2k(const Context& context);

  static constexpr std::uint32_t CHUNK_BP2 = AsciiId<'B', 'P', '2'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_6000(std::uint32_t address);
  void Poke_6000(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  // All ones until the first bank select: W-RAM reads come back XORed with the $A001 value.
  std::uint32_t latch = ~0U;
};

class SuperBros11 : public Mmc3 {
 public:
  explicit SuperBros11(const Context& context);

 private:
  void SubReset(bool hard) override;
};

}  // namespace Btl
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
