// Latch multicarts: one write selects the PRG bank (16K or 32K layout), most of them also the
// 8K CHR bank and the mirroring, decoded from the address lines of the write or from its data.
// Their whole state is the base's banks. One decode rule per board.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud::Core::Boards::Bmc {

LatchMap RuleB110in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB1200in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB150in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB20in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB21in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB31in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB35in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB36in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB64in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB72in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleB9999999in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleA65as(std::uint32_t address, std::uint32_t data);
LatchMap RuleGamestarB(std::uint32_t address, std::uint32_t data);
LatchMap RuleGolden190in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleNovelDiamond(std::uint32_t address, std::uint32_t data);
LatchMap RuleSuperGun20in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleSuper700in1(std::uint32_t address, std::uint32_t data);
LatchMap RuleSuperHiK300in1(std::uint32_t address, std::uint32_t data);

using B110in1 = Latch<&RuleB110in1>;
// Its reset line clears the latch: every reset selects the first banks again.
using B1200in1 = Latch<&RuleB1200in1, 0x8000, 0xFFFF, false, &RuleB1200in1, 0x8000, true>;
// Decodes every write from $4020 up.
using B150in1 = Latch<&RuleB150in1, 0x4020, 0xFFFF, false, &RuleB150in1, 0x8000>;
using B20in1 = Latch<&RuleB20in1>;
using B21in1 = Latch<&RuleB21in1>;
using B31in1 = Latch<&RuleB31in1>;
using B35in1 = Latch<&RuleB35in1>;
using B36in1 = Latch<&RuleB36in1>;
using B64in1 = Latch<&RuleB64in1>;
using B72in1 = Latch<&RuleB72in1>;
using B9999999in1 = Latch<&RuleB9999999in1>;
using A65as = Latch<&RuleA65as>;
using GamestarB = Latch<&RuleGamestarB>;
using Golden190in1 = Latch<&RuleGolden190in1>;
using NovelDiamond = Latch<&RuleNovelDiamond>;
using SuperGun20in1 = Latch<&RuleSuperGun20in1>;
using Super700in1 = Latch<&RuleSuper700in1>;
// Powers on in the last 32K with the last CHR bank, as a write to $FFFF selects them.
using SuperHiK300in1 = Latch<&RuleSuperHiK300in1, 0x8000, 0xFFFF, false, &RuleSuperHiK300in1, 0xFFFF>;

namespace {

using Map = LatchMap;

// A 16K pair whose low bit is the same in both halves when pair is 0 (a 16K game) and 0/1 when
// it is 1 (a 32K game).
Map Prg16kOr32k(std::uint32_t bank, std::uint32_t pair, std::uint32_t chr, Map::Nmt nmt) {
  return Map::Prg16kPair(bank & ~pair, bank | pair, chr, nmt);
}

}  // namespace

Map RuleB110in1(std::uint32_t a, std::uint32_t) {
  const std::uint32_t bank = (a >> 6 & 0x3F) | (a >> 8 & 0x40);
  return Prg16kOr32k(bank, (a & 0x1000) ? 0 : 1, (a & 0x3F) | (a >> 8 & 0x40), Map::HorizontalIf(a & 0x2000));
}

Map RuleB1200in1(std::uint32_t a, std::uint32_t) {
  const std::uint32_t d = (a >> 3 & 0x0F) | (a >> 4 & 0x10);
  Map map = (a & 0x1) ? Map::Prg16kPair(d << 1, d << 1 | 1, 0, Map::HorizontalIf(a & 0x2))
                      : Map::Prg16k(d << 1 | (a >> 2 & 0x1), 0, Map::HorizontalIf(a & 0x2));
  // Address bit 7 clear: UNROM-like, the last bank of the 128K block fixed at $C000.
  if (!(a & 0x80)) map.prg[1] = (d << 1 & 0x38) | ((a & 0x200) ? 0x7 : 0x0);
  return map.PrgOnly();
}

Map RuleB150in1(std::uint32_t a, std::uint32_t) {
  const std::uint32_t bank = a >> 1 & 0x7;
  return Map::Prg16kPair(bank, (a & 0xC) == 0xC ? bank + 1 : bank, bank, Map::HorizontalIf(a & 0x1));
}

Map RuleB20in1(std::uint32_t a, std::uint32_t) {
  return Map::Prg16kPair(a & 0x1E, (a & 0x1E) | (a >> 5 & 0x1), 0, Map::HorizontalIf(a & 0x80)).PrgOnly();
}

Map RuleB21in1(std::uint32_t a, std::uint32_t) { return Map::Prg32k(a, a, Map::NMT_KEEP); }

Map RuleB31in1(std::uint32_t a, std::uint32_t) {
  const Map::Nmt nmt = Map::HorizontalIf(a & 0x20);
  return (a & 0x1E) ? Map::Prg16k(a & 0x1F, a, nmt) : Map::Prg32k(0, a, nmt);
}

Map RuleB35in1(std::uint32_t, std::uint32_t d) { return Map::Prg16k(d >> 2, d, Map::NMT_KEEP); }

Map RuleB36in1(std::uint32_t a, std::uint32_t) { return Map::Prg16k(a, a, Map::HorizontalIf(a & 0x8)); }

Map RuleB64in1(std::uint32_t a, std::uint32_t) {
  const std::uint32_t pair = (a & 0x6) == 0x6 ? 1 : 0;
  return Prg16kOr32k(a, pair, a & ~pair, Map::HorizontalIf(a & 0x10));
}

Map RuleB72in1(std::uint32_t a, std::uint32_t) {
  const Map::Nmt nmt = Map::HorizontalIf(a & 0x2000);
  return (a & 0x1000) ? Map::Prg16k(a >> 6 & 0x3F, a, nmt) : Map::Prg32k(a >> 7 & 0x1F, a, nmt);
}

Map RuleB9999999in1(std::uint32_t a, std::uint32_t) { return Map::Prg32k(a >> 1, a >> 3, Map::NMT_KEEP); }

Map RuleA65as(std::uint32_t, std::uint32_t d) {
  const Map::Nmt nmt = (d & 0x80) ? ((d & 0x20) ? Map::NMT_ONE_1 : Map::NMT_ONE_0) : Map::HorizontalIf(d & 0x8);
  const std::uint32_t outer = d >> 1 & 0x18;
  const Map map = (d & 0x40) ? Map::Prg32k(d >> 1, 0, nmt) : Map::Prg16kPair(outer | (d & 0x7), outer | 0x7, 0, nmt);
  return map.PrgOnly();
}

Map RuleGamestarB(std::uint32_t a, std::uint32_t) {
  return Prg16kOr32k(a, (a & 0x40) ? 0 : 1, a >> 3, Map::HorizontalIf(a & 0x80));
}

Map RuleGolden190in1(std::uint32_t, std::uint32_t d) { return Map::Prg16k(d >> 2, d >> 2, Map::HorizontalIf(d & 0x1)); }

Map RuleNovelDiamond(std::uint32_t a, std::uint32_t) { return Map::Prg32k(a, a, Map::NMT_KEEP); }

Map RuleSuperGun20in1(std::uint32_t a, std::uint32_t) { return Map::Prg16k(a >> 2, a, Map::NMT_KEEP); }

// Address bit 6 is both the 16K/32K mode and bank bit 6.
Map RuleSuper700in1(std::uint32_t a, std::uint32_t d) {
  const std::uint32_t bank = (a >> 8 & 0x3F) | (a & 0x40);
  return Prg16kOr32k(bank, (a & 0x40) ? 0 : 1, a << 2 | (d & 0x3), Map::HorizontalIf(a & 0x80));
}

Map RuleSuperHiK300in1(std::uint32_t a, std::uint32_t) {
  const Map::Nmt nmt = Map::HorizontalIf(a & 0x8);
  return a >= 0xC000 ? Map::Prg32k(a >> 1, a, nmt) : Map::Prg16k(a, a, nmt);
}

}  // namespace Vud::Core::Boards::Bmc

ZVR_BOARD_FAMILY(bmcLatchFamily, ZVR_BOARD_MAKER(Bmc::B110in1), ZVR_BOARD_MAKER(Bmc::B1200in1),
                 ZVR_BOARD_MAKER(Bmc::B150in1), ZVR_BOARD_MAKER(Bmc::B20in1), ZVR_BOARD_MAKER(Bmc::B21in1),
                 ZVR_BOARD_MAKER(Bmc::B31in1), ZVR_BOARD_MAKER(Bmc::B35in1), ZVR_BOARD_MAKER(Bmc::B36in1),
                 ZVR_BOARD_MAKER(Bmc::B64in1), ZVR_BOARD_MAKER(Bmc::B72in1), ZVR_BOARD_MAKER(Bmc::B9999999in1),
                 ZVR_BOARD_MAKER(Bmc::A65as), ZVR_BOARD_MAKER(Bmc::GamestarB), ZVR_BOARD_MAKER(Bmc::Golden190in1),
                 ZVR_BOARD_MAKER(Bmc::NovelDiamond), ZVR_BOARD_MAKER(Bmc::SuperGun20in1),
                 ZVR_BOARD_MAKER(Bmc::Super700in1), ZVR_BOARD_MAKER(Bmc::SuperHiK300in1))
