// Bootleg boards that show PRG-ROM or W-RAM at $6000-$7FFF in ways the base does not: B2708
// shares its windows (and part of $B800-$D7FF) between W-RAM and ROM by a mode bit,
// GeniusMerioBros splits $6000 into a ROM half and a W-RAM half, TobidaseDaisakusen switches
// an 8K ROM bank into it.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Btl {

class B2708 : public RegsBoard<B2708> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'2', '7', '8'>::V;

  void Regs(Fields& each) {
    each(mode, MODE_ROM);
  }

 private:
  void SubReset(bool hard) override {
    if (hard) {
      ClearRegs();
      wrk.Source(1).SwapBank<SIZE_8K, 0x0000>(0);
      prg.SwapBank<SIZE_32K, 0x0000>(~0U);
    }
    MapPeeks<B2708, &B2708::Peek_6000>(0x6000, 0x7FFF);
    MapPokes<B2708, &B2708::Poke_6000>(0x6000, 0x7FFF);
    MapPokes<B2708, &B2708::Poke_8000>(0x8000, 0x8FFF);
    MapPeeks<B2708, &B2708::Peek_B800>(0xB800, 0xD7FF);
    MapPokes<B2708, &B2708::Poke_B800>(0xB800, 0xD7FF);
    MapPokes<B2708, &B2708::Poke_E000>(0xE000, 0xEFFF);
    MapPokes<B2708, &B2708::Poke_F000>(0xF000, 0xFFFF);
  }

  // The W-RAM addressed directly, past the window.
  std::uint8_t& Wram(std::uint32_t offset) const {
    const Ram& ram = wrk.GetSource(0);
    return ram[offset & ram.Masking()];
  }

  std::uint32_t Peek_6000(std::uint32_t address) { return mode ? wrk.Peek(address - 0x6000) : Wram(address - 0x6000); }

  // Writes always reach the W-RAM, whatever reads show.
  void Poke_6000(std::uint32_t address, std::uint32_t data) { Wram(address - 0x6000) = static_cast<std::uint8_t>(data); }

  void Poke_8000(std::uint32_t, std::uint32_t data) { wrk.Source(1).SwapBank<SIZE_8K, 0x0000>(data & 0x0F); }

  // $B800-$D7FF hold W-RAM 0x2000-0x3FFF.
  std::uint32_t Peek_B800(std::uint32_t address) { return mode ? prg.Peek(address - 0x8000) : Wram(address - 0x9800); }

  void Poke_B800(std::uint32_t address, std::uint32_t data) { Wram(address - 0x9800) = static_cast<std::uint8_t>(data); }

  void Poke_E000(std::uint32_t, std::uint32_t data) { ppu->SetMirroring(data & 0x08 ? Ppu::NMT_H : Ppu::NMT_V); }

  void Poke_F000(std::uint32_t, std::uint32_t data) { mode = data & MODE_ROM; }

  // 0: reads of the shared windows show W-RAM, MODE_ROM: PRG-ROM.
  static constexpr std::uint32_t MODE_ROM = 0x10;

  std::uint32_t mode = 0;
};

class GeniusMerioBros : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
    MapPeeks<GeniusMerioBros, &GeniusMerioBros::Peek_6000>(0x6000, 0x6FFF);
    MapPeeks<GeniusMerioBros, &GeniusMerioBros::Peek_7000>(0x7000, 0x7FFF);
    MapPokes<GeniusMerioBros, &GeniusMerioBros::Poke_7000>(0x7000, 0x7FFF);
  }

  // The 2K at PRG-ROM offset 32K, seen twice.
  std::uint32_t Peek_6000(std::uint32_t address) {
    const Ram& rom = prg.GetSource(0);
    return rom[(0x8000 | (address & 0x7FF)) & rom.Masking()];
  }

  // The 2K of W-RAM, seen twice.
  std::uint32_t Peek_7000(std::uint32_t address) { return wrk.Peek(address & 0x7FF); }
  void Poke_7000(std::uint32_t address, std::uint32_t data) { wrk.Poke(address & 0x7FF, data); }
};

class TobidaseDaisakusen : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBanks<SIZE_8K, 0x0000>(8, 9, 10, 11);
    MapPokes<TobidaseDaisakusen, &TobidaseDaisakusen::Poke_41FF>(0x4100, 0x5FFF, 0xE3C0, 0x41C0);
    // The base's window reader whatever the W-RAM size.
    Map(0x6000, 0x7FFF, WramPeek());
  }

  void Poke_41FF(std::uint32_t, std::uint32_t data) { wrk.SwapBank<SIZE_8K, 0x0000>(data & 0x7); }
};

}  // namespace Vud::Core::Boards::Btl

ZVR_BOARD_FAMILY(btlRamWindowsFamily, ZVR_BOARD_MAKER(Btl::B2708), ZVR_BOARD_MAKER(Btl::GeniusMerioBros),
                 ZVR_BOARD_MAKER(Btl::TobidaseDaisakusen))
