#pragma once
// MMC3: eight bank registers behind a select/data port pair, 8K PRG banks with two fixed
// ones, 2K/1K CHR banks with an A12 inversion bit, mirroring, a W-RAM enable and a counter
// clocked by rising edges of the picture unit's A12 line. Many boards of other makers
// derive from it and remap only through the two UpdatePrg/UpdateChr virtuals.
// TxRom is the plain board family, TqRom mixes CHR-ROM and CHR-RAM, TksRom drives the
// name tables from CHR bank bit 7.

#include <cstdint>
#include <initializer_list>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards {

class Mmc3 : public Board {
 public:
  enum Revision : std::uint8_t { REV_A, REV_B, REV_C };

  Mmc3(const Context& context, Revision revision);
  // The revision the chip list names, B when it names none.
  explicit Mmc3(const Context& context);

  // The scanline counter; B and C raise the IRQ on every clock that leaves it at 0, A not on a
  // clock that reloads a count run out to a zero latch by itself.
  class BaseIrq {
   public:
    void Reset(bool hard);
    bool Clock();

    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader);

    std::uint32_t count = 0;
    std::uint32_t latch = 0;
    bool reload = false;
    bool enabled = false;
    bool persistent = false;
  };

  static constexpr std::uint32_t CHUNK_MM3 = AsciiId<'M', 'M', '3'>::V;

 protected:
  // The revision a chip list names, B when it names none.
  static Revision RevisionOf(const Context& context);

  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  // address is the offset in the window: $0000-$6000 (PRG, 8K) or $0000-$1C00 (CHR, 1K).
  virtual void UpdatePrg(unsigned address, unsigned bank);
  virtual void UpdateChr(unsigned address, unsigned bank) const;

  void UpdatePrg();
  void UpdateChr() const;

  // The eight ports, a pair in each 8K from $8000: the first of a pair where the address bits
  // under select are clear, the second where they are all set. Without the mirroring port,
  // the addresses it would take keep the handler they had.
  void MapChipPorts(std::uint32_t select, bool mirroring) const;

  // An outer bank register of the multicarts built on this chip: a changed value is stored
  // and both windows are remapped through the derived board's UpdatePrg/UpdateChr. Their
  // state is Mmc3Outer's (ZvrBoardMmc3Outer.hpp).
  void SetOuter(std::uint32_t& outer, std::uint32_t value);

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_8001(std::uint32_t address, std::uint32_t data);
  void Poke_A001(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_C001(std::uint32_t address, std::uint32_t data);
  void Poke_E000(std::uint32_t address, std::uint32_t data);
  void Poke_E001(std::uint32_t address, std::uint32_t data);

  struct Regs {
    std::uint32_t ctrl0 = 0;  // bank select: register index, PRG swap (bit 6), CHR A12 inversion (bit 7)
    std::uint32_t ctrl1 = 0;  // W-RAM control
  } regs;

  struct Banks {
    // R6, R7, then the second-to-last and last banks, which wrap at the ROM size.
    std::uint8_t prg[4] = {0x00, 0x01, 0x3E, 0x3F};
    // R0 and R1 as 1K pairs, then R2-R5.
    std::uint8_t chr[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  } banks;

  Timer::A12<BaseIrq, 16, 0> irq;
};

class TxRom : public Mmc3 {
 public:
  using Mmc3::Mmc3;
};

class TqRom : public Mmc3 {
 public:
  using Mmc3::Mmc3;

 private:
  void UpdateChr(unsigned address, unsigned bank) const override;
};

class TksRom : public Mmc3 {
 public:
  using Mmc3::Mmc3;

 private:
  void SubReset(bool hard) override;
  void UpdateChr(unsigned address, unsigned bank) const override;
};

}  // namespace Vud::Core::Boards
