/*
 * Declares the board's state and the handlers that work on it. The state is split into small
 * structs whose member defaults are the reset values, so a reset only assigns fresh ones. Port
 * handlers and picture hooks change that state, and the Update methods turn it into mappings and
 * accessors. The accessors then serve the picture unit's fetches from the same state, while
 * RunDetection keeps the interrupt state level with the CPU's cycle count.
 */
#pragma once
// MMC5 (the ExROM boards): four PRG banking modes that can put W-RAM into the ROM area, up to
// 64 KB of write-protected W-RAM, two CHR bank sets (sprites and background in 8x16 mode),
// 1 KB of ExRAM with four uses, per-slot name-table sources with a fill mode, a vertical
// split screen, a scanline IRQ counted from CPU cycles, a multiplier and expansion sound.

#include <cstdint>

#include "core/ZvrIoPort.hpp"
#include "core/ZvrRam.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/vud/ZvrBoardMmc5Sound.hpp"

namespace Vud::Core::Boards {

class Mmc5 : public Board {
 public:
  typedef Mmc5Sound Sound;

  explicit Mmc5(const Context& context);
  // Hands the picture unit's hooks, accessors and $2001 port back, so nothing points here.
  ~Mmc5() override;

  static constexpr std::uint32_t CHUNK_MM5 = AsciiId<'M', 'M', '5'>::V;
  static constexpr std::uint32_t CHUNK_MUL = AsciiId<'M', 'U', 'L'>::V;

  const Sound& GetSound() const { return sound; }

 protected:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void Sync(Event event, Input::Controllers* controllers) override;

 private:
  // Access bits of Banks::security.
  enum : std::uint32_t {
    SECURITY_WRITE_B = 0x001,  // $5103 last written as 1
    SECURITY_WRITE_A = 0x002,  // $5102 last written as 2
    SECURITY_WRITE = SECURITY_WRITE_A | SECURITY_WRITE_B,
    SECURITY_READ_6 = 0x004,  // then $8000, $A000, $C000 in bits 3-5
    SECURITY_RAM_6 = 0x040,   // then $8000, $A000, $C000 in bits 7-9
    // The two write locks plus the read and RAM bits of $6000. The other windows' bits follow from
    // the PRG registers and need no saving.
    SECURITY_SAVED = 0x047
  };

  // The frame and pending flags use the bit positions that $5204 returns, so a read only has to
  // mask them.
  enum : std::uint32_t { IRQ_ENABLED = 0x01, IRQ_FRAME = 0x40, IRQ_PENDING = 0x80 };
  enum : std::uint32_t { FETCH_NONE = 0, FETCH_BG = 1, FETCH_SP = 2 };
  // A 1 KB name table holds 32 x 30 = 960 tile bytes, then 64 attribute bytes.
  enum : std::uint32_t { TILE_AREA = 960, EXRAM_SIZE = 0x400 };
  // Name-table accessor kinds: plain, extended attributes, split, both.
  enum : unsigned { NT_PLAIN, NT_EXT, NT_SPLIT, NT_EXT_SPLIT };

  struct Regs {
    std::uint32_t prgMode = 3;
    std::uint32_t chrMode = 0;
    // 0 shows ExRAM as a name table, 1 adds extended attributes, 2 gives the CPU reads and writes,
    // 3 reads only.
    std::uint32_t exRamMode = 0;
    std::uint8_t mul[2] = {0, 0};
  };

  struct Banks {
    // W-RAM bank number (0-7) to 8 KB RAM page; NONE is no RAM.
    class Wrk {
     public:
      // Lies just past the highest page number, 7, so it cannot be taken for a page.
      static constexpr std::uint8_t NONE = 8;

      explicit Wrk(std::uint32_t size);
      // Only the low three bits of a register count as a W-RAM bank, so callers may pass the raw
      // value.
      std::uint8_t operator[](std::uint32_t bank) const { return table[bank & 0x7]; }

     private:
      std::uint8_t table[8];
    };

    explicit Banks(std::uint32_t wramSize) : wrk(wramSize) {}
    void Reset();

    // Two bits per slot: 0 and 1 are the pages of ciram, 2 is ExRAM, 3 the fill source.
    std::uint32_t nmt = 0;
    // Each entry is the byte written plus the high bits from chrHigh at the time of that write.
    std::uint32_t chrA[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::uint32_t chrB[4] = {0, 1, 2, 3};
    // Kept shifted left by 6, ready to join the six bank bits of an extended attribute.
    std::uint32_t chrHigh = 0;
    // Set by writes to $5128-$512B and cleared by writes to $5120-$5127; with 8x8 sprites it
    // decides the set for all fetches.
    bool lastChrB = false;
    std::uint32_t fetchMode = FETCH_NONE;
    std::uint32_t security = 0;
    // Bit 7 set means ROM, so after a reset every window shows ROM, at the highest bank number.
    std::uint8_t prg[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    Wrk wrk;
  };

  struct Filler {
    std::uint32_t tile = 0;
    // Held in its Repeat2 form, so it can be returned for any attribute fetch as it stands.
    std::uint32_t attribute = 0;
  };

  struct Spliter {
    // Bit 7 turns the split on, bit 6 puts it on the right, and bits 0-4 give the column where it
    // starts or ends.
    std::uint32_t ctrl = 0;
    std::uint32_t yStart = 0;
    std::uint32_t chrBank = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    // Offset into ExRAM of the last tile inside the split; the attribute fetch that follows finds
    // its byte from it.
    std::uint32_t tile = 0;
    bool inside = false;
  };

  struct Flow {
    // The time the phase is due, on the same count as the CPU's cycles within the frame.
    std::uint32_t next = 0;
    // Runs VBlank, HDummy, HActive0 and HActiveX in turn; Sync puts it back to VBlank at the end
    // of a frame.
    void (Mmc5::*phase)() = &Mmc5::VBlank;
    std::uint32_t scanline = 240;
  };

  struct Irq {
    std::uint32_t state = 0;
    std::int32_t count = -2;
    std::uint32_t target = 0;
  };

  // Also the name-table source 1.
  struct ExRam {
    ExRam() : ram(Ram::RAM, true, true, EXRAM_SIZE) {}

    // The byte under the latest extended tile fetch: palette in bits 6-7, CHR bank in bits 0-5.
    std::uint32_t last = 0;
    Ram ram;
  };

  // Copies a two-bit palette into all four quarters of an attribute byte, so the result is the
  // same whichever quarter is used: 2 gives 0xAA.
  static std::uint32_t Repeat2(std::uint32_t value) { return (value & 0x3) * 0x55; }

  bool IsDue() const;
  // Costs one comparison when nothing is due, so it can be called freely before irq or flow is
  // used.
  void RunDetection() {
    if (IsDue()) (this->*flow.phase)();
  }
  std::uint32_t LineLength() const;
  std::uint32_t PreRenderStart() const;
  bool Sprites8x16() const;

  void VBlank();
  void HDummy();
  void HActive0();
  void HActiveX();

  void Hook_Cpu();
  void Hook_HActive();
  void Hook_HBlank();

  template <std::uint32_t Address>
  void SwapPrg8Ex(std::uint32_t value);
  void UpdatePrg();
  void SwapChrSet(const std::uint32_t* set, std::uint32_t mask) const;
  // The masks give the set sizes: eight registers here, four in set B.
  void UpdateChrA() const { SwapChrSet(banks.chrA, 0x7); }
  void UpdateChrB() const { SwapChrSet(banks.chrB, 0x3); }
  void UpdateChr() const;
  void UpdateChrAfterWrite() const;
  void UpdateRenderMethod();
  void ResetState(bool hard);

  bool ClockSpliter();
  std::uint32_t GetSpliterAttribute() const;
  std::uint32_t GetExtPattern(std::uint32_t address) const;
  std::uint32_t GetSpliterPattern(std::uint32_t address) const;

  template <unsigned Source>
  std::uint32_t SourceByte(std::uint32_t offset) const;
  template <unsigned Kind, unsigned Source>
  std::uint32_t Access_Nt(std::uint32_t offset);
  std::uint32_t Access_Nt_Zero(std::uint32_t offset);
  std::uint32_t Access_CRom(std::uint32_t address);
  std::uint32_t Access_CRomExt(std::uint32_t address);
  std::uint32_t Access_CRomSplit(std::uint32_t address);
  std::uint32_t Access_CRomExtSplit(std::uint32_t address);

  std::uint32_t Peek_5015(std::uint32_t) { return sound.ReadCtrl(); }
  std::uint32_t Peek_5204(std::uint32_t address);
  // The product is worked out on each read. With 0xFF in both factors it is 0xFE01, so this port
  // gives 0x01 and $5206 gives 0xFE.
  std::uint32_t Peek_5205(std::uint32_t) { return (regs.mul[0] * regs.mul[1]) & 0xFF; }
  std::uint32_t Peek_5206(std::uint32_t) { return (regs.mul[0] * regs.mul[1]) >> 8; }
  std::uint32_t Peek_5C00(std::uint32_t address);
  std::uint32_t Peek_6000(std::uint32_t address);
  std::uint32_t Peek_8000(std::uint32_t address);
  std::uint32_t Peek_2001(std::uint32_t address) { return p2001.Peek(address); }

  // Address bit 2 is the channel: $5000 writes channel 0 and $5004 channel 1.
  void Poke_5000(std::uint32_t address, std::uint32_t data) { sound.WriteSquareReg0(address >> 2 & 0x1, data); }
  void Poke_5002(std::uint32_t address, std::uint32_t data) { sound.WriteSquareReg1(address >> 2 & 0x1, data); }
  void Poke_5003(std::uint32_t address, std::uint32_t data) { sound.WriteSquareReg2(address >> 2 & 0x1, data); }
  void Poke_5010(std::uint32_t, std::uint32_t data) { sound.WritePcmReg0(data); }
  void Poke_5011(std::uint32_t, std::uint32_t data) { sound.WritePcmReg1(data); }
  void Poke_5015(std::uint32_t, std::uint32_t data) { sound.WriteCtrl(data); }

  void Poke_5100(std::uint32_t address, std::uint32_t data);
  void Poke_5101(std::uint32_t address, std::uint32_t data);
  void Poke_5102(std::uint32_t address, std::uint32_t data);
  void Poke_5103(std::uint32_t address, std::uint32_t data);
  void Poke_5104(std::uint32_t address, std::uint32_t data);
  void Poke_5105(std::uint32_t address, std::uint32_t data);
  void Poke_5106(std::uint32_t address, std::uint32_t data);
  void Poke_5107(std::uint32_t address, std::uint32_t data);
  void Poke_5113(std::uint32_t address, std::uint32_t data);
  void Poke_5114(std::uint32_t address, std::uint32_t data);
  void Poke_5120(std::uint32_t address, std::uint32_t data);
  void Poke_5128(std::uint32_t address, std::uint32_t data);
  void Poke_5130(std::uint32_t address, std::uint32_t data);
  void Poke_5200(std::uint32_t address, std::uint32_t data);
  void Poke_5201(std::uint32_t address, std::uint32_t data);
  void Poke_5202(std::uint32_t address, std::uint32_t data);
  void Poke_5203(std::uint32_t address, std::uint32_t data);
  void Poke_5204(std::uint32_t address, std::uint32_t data);
  void Poke_5205(std::uint32_t, std::uint32_t data) { regs.mul[0] = static_cast<std::uint8_t>(data); }
  void Poke_5206(std::uint32_t, std::uint32_t data) { regs.mul[1] = static_cast<std::uint8_t>(data); }
  void Poke_5C00(std::uint32_t address, std::uint32_t data);
  void Poke_6000(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_2001(std::uint32_t address, std::uint32_t data);

  Regs regs;
  Banks banks;
  Filler filler;
  Spliter spliter;
  Flow flow;
  Irq irq;
  ExRam exRam;
  // The $2001 port as it was before this board took it over. Peek_2001 and Poke_2001 pass through
  // it, and the destructor puts it back.
  Io::Port p2001{};
  std::uint8_t* ciram[2] = {nullptr, nullptr};
  Sound sound;
};

class ExRom : public Mmc5 {
 public:
  using Mmc5::Mmc5;
};

}  // namespace Vud::Core::Boards
