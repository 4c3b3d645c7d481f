#pragma once
// The shell of the many latch boards whose one register is the last write's address and data:
// each board only decodes (a rule from address and data to banks and mirroring) and the shell
// installs the port, applies the rule and keeps nothing else. The banks live in the base's bank
// chunks, so a latch board saves no chunk of its own.
//
//   LatchMap RuleB64in1(std::uint32_t address, std::uint32_t data);
//   using B64in1 = Latch<&RuleB64in1>;

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards {

// What one latched write selects. Bank numbers wrap at the size of the memory they index.
struct LatchMap {
  enum Nmt : std::uint8_t { NMT_KEEP, NMT_VERTICAL, NMT_HORIZONTAL, NMT_ONE_0, NMT_ONE_1 };

  // Banks a write leaves as they are.
  enum Keep : std::uint8_t { KEEP_NONE = 0, KEEP_PRG_8000 = 1, KEEP_PRG_C000 = 2, KEEP_PRG = 3, KEEP_CHR = 4, KEEP_ALL = 7 };

  std::uint32_t prg[2];  // 16K PRG banks at $8000 and $C000
  std::uint32_t chr;     // 8K CHR bank
  Nmt nmt;
  std::uint8_t keep = KEEP_NONE;

  // A write that selects nothing, such as one to an address the latch does not decode.
  static LatchMap Keep() { return {{0, 0}, 0, NMT_KEEP, KEEP_ALL}; }

  // The same PRG and mirroring, the CHR banks left as they are (a board with no CHR latch).
  LatchMap PrgOnly() const {
    LatchMap map = *this;
    map.keep |= KEEP_CHR;
    return map;
  }

  static LatchMap Prg32k(std::uint32_t bank, std::uint32_t chr, Nmt nmt) {
    return {{bank << 1, bank << 1 | 1}, chr, nmt};
  }
  // A 32K PRG bank alone, CHR left as it is.
  static LatchMap Prg32k(std::uint32_t bank, Nmt nmt) { return {{bank << 1, bank << 1 | 1}, 0, nmt, KEEP_CHR}; }
  // The same 16K at $8000 and $C000, as a 16K game sees it.
  static LatchMap Prg16k(std::uint32_t bank, std::uint32_t chr, Nmt nmt) { return {{bank, bank}, chr, nmt}; }
  static LatchMap Prg16kPair(std::uint32_t low, std::uint32_t high, std::uint32_t chr, Nmt nmt) {
    return {{low, high}, chr, nmt};
  }
  // Vertical when the bit is set, horizontal when clear.
  static Nmt VerticalIf(std::uint32_t bit) { return bit ? NMT_VERTICAL : NMT_HORIZONTAL; }
  static Nmt HorizontalIf(std::uint32_t bit) { return bit ? NMT_HORIZONTAL : NMT_VERTICAL; }
};

using LatchRule = LatchMap (*)(std::uint32_t address, std::uint32_t data);

// Power-on rules for boards whose latch does not start as a write of 0 would set it: the base's
// banks as they are, or the first 32K of PRG with CHR and mirroring left alone.
inline LatchMap LatchPowerOnKeep(std::uint32_t, std::uint32_t) { return LatchMap::Keep(); }
inline LatchMap LatchPowerOnPrg32k0(std::uint32_t, std::uint32_t) { return LatchMap::Prg32k(0, LatchMap::NMT_KEEP); }

// First and Last bound the decoded window; a hard reset applies PowerOn (by default the rule
// itself) to (ResetAddress, 0), on every reset when EveryReset is set (boards whose reset line
// clears the latch).
// BusConflict: the ROM drives the bus during writes, so the latch sees data AND the ROM byte.
template <LatchRule Rule, std::uint32_t First = 0x8000, std::uint32_t Last = 0xFFFF, bool BusConflict = false,
          LatchRule PowerOn = Rule, std::uint32_t ResetAddress = First, bool EveryReset = false>
class Latch : public Board {
public:
  using Board::Board;

protected:
  void SubReset(bool hard) override {
    if (hard || EveryReset) Apply(PowerOn(ResetAddress, 0));

    MapPokes<Latch, &Latch::Poke_8000>(First, Last);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    if (BusConflict) data = GetBusData(address, data);
    Apply(Rule(address, data));
  }

  void Apply(const LatchMap& map) {
    if (!(map.keep & LatchMap::KEEP_PRG_8000)) prg.SwapBank<SIZE_16K, 0x0000>(map.prg[0]);
    if (!(map.keep & LatchMap::KEEP_PRG_C000)) prg.SwapBank<SIZE_16K, 0x4000>(map.prg[1]);
    const bool keepChr = map.keep & LatchMap::KEEP_CHR;
    if (keepChr && map.nmt == LatchMap::NMT_KEEP) return;

    ppu->Update();
    if (!keepChr) chr.SwapBank<SIZE_8K, 0x0000>(map.chr);

    static const Ppu::NmtMirroring mirrorings[] = {Ppu::NMT_V, Ppu::NMT_V, Ppu::NMT_H, Ppu::NMT_0, Ppu::NMT_1};
    if (map.nmt != LatchMap::NMT_KEEP) ppu->SetMirroring(mirrorings[map.nmt]);
  }
};

}  // namespace Vud::Core::Boards
