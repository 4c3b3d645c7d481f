#pragma once
// Bootleg boards that show PRG-ROM or W-RAM at $6000-$7FFF in ways the base does not: B2708
// shares its windows (and part of $B800-$D7FF) between W-RAM and ROM by a mode bit,
// GeniusMerioBros splits $6000 into a ROM half and a W-RAM half, TobidaseDaisakusen switches
// an 8K ROM bank into it.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

class B2708 : public Board {
 public:
  explicit B2708(const Context& context);

  static constexpr std::uint32_t CHUNK_278 = AsciiId<'2', '7', '8'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint8_t& Wram(std::uint32_t offset) const;

  std::uint32_t Peek_6000(std::uint32_t address);
  void Poke_6000(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_B800(std::uint32_t address);
  void Poke_B800(std::uint32_t address, std::uint32_t data);
  void Poke_E000(std::uint32_t address, std::uint32_t data);
  void Poke_F000(std::uint32_t address, std::uint32_t data);

  // 0: reads of the shared windows show W-RAM, MODE_ROM: PRG-ROM.
  static constexpr std::uint32_t MODE_ROM = 0x10;

  std::uint32_t mode = 0;
};

class GeniusMerioBros : public Board {
 public:
  explicit GeniusMerioBros(const Context& context);

 private:
  void SubReset(bool hard) override;

  std::uint32_t Peek_6000(std::uint32_t address);
  std::uint32_t Peek_7000(std::uint32_t address);
  void Poke_7000(std::uint32_t address, std::uint32_t data);
};

class TobidaseDaisakusen : public Board {
 public:
  explicit TobidaseDaisakusen(const Context& context);

 private:
  void SubReset(bool hard) override;

  void Poke_41FF(std::uint32_t address, std::uint32_t data);
};

}  // namespace Btl
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
