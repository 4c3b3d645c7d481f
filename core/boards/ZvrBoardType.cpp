#include "core/boards/ZvrBoardType.hpp"

#include <algorithm>

#include "core/ZvrLog.hpp"
#include "core/ZvrRam.hpp"

namespace Vud::Core::Boards {

namespace {

// CHR-RAM in KB by the 3-bit code.
constexpr std::uint8_t chrRamKb[8] = {0, 1, 2, 4, 6, 8, 16, 32};

// The smallest code that grants CHR-RAM whatever the CHR-ROM.
constexpr std::uint32_t CHR_RAM_CODE_UNCONDITIONAL = 5;

// The smallest windows the boards map: 16 KB of PRG, 8 KB of CHR.
constexpr std::uint32_t PRG_MIRROR = 0x4000;
constexpr std::uint32_t CHR_MIRROR = 0x2000;

// Cuts a ROM block to what the board addresses, keeping its leading content (a borrowed
// block stays borrowed), and mirrors it up to the board's smallest window unless it is an
// absent CHR-ROM. An empty PRG-ROM still gets memory, so that its banks point somewhere.
void Clamp(Ram& rom, std::uint32_t maximum, std::uint32_t mirror, bool mirrorEmpty, const char* warning) {
  const std::uint32_t size = rom.Size();
  rom.Set(Ram::ROM, true, false, std::min(size, maximum), rom.Internal() ? nullptr : rom.Mem());
  if (mirrorEmpty || !rom.Empty())
    rom.Mirror(mirror);
  if (rom.Size() != size)
    Log() << warning;
}

}  // namespace

BoardType::BoardType(Id i, bool chrRom, Nmt imageNmt, bool hasBattery, bool autoWram) : id(i), battery(hasBattery) {
  wramAuto = autoWram && GetWram() >= 0x2000;

  chrRam = chrRamKb[GetChrRamCode()];
  if (GetChrRamCode() < CHR_RAM_CODE_UNCONDITIONAL && !chrRom)
    chrRam = 8;

  switch (GetNmtCode()) {
    case NMT_CODE_CONTROLLED_H:
    case NMT_CODE_CONTROLLED_V:
    case NMT_CODE_CONTROLLED_1:
      nmt = NMT_CONTROLLED;
      break;
    case NMT_CODE_SINGLESCREEN:
      nmt = NMT_SINGLESCREEN;
      break;
    case NMT_CODE_FOURSCREEN_2K:
    case NMT_CODE_FOURSCREEN_4K:
      nmt = NMT_FOURSCREEN;
      break;
    case NMT_CODE_IMAGE:
    case NMT_CODE_IMAGE_TOO:
      nmt = imageNmt < NMT_CONTROLLED ? imageNmt : NMT_VERTICAL;
      break;
  }
}

BoardType::BoardType(Id i, Ram& prg, Ram& chr, Nmt imageNmt, bool hasBattery, bool autoWram)
    // The board's CHR-RAM rule looks at the CHR-ROM that remains after clamping, so that a
    // board that addresses no CHR-ROM always has CHR memory.
    : BoardType(i, std::min(chr.Size(), MaxChrOf(i)) != 0, imageNmt, hasBattery, autoWram) {
  Clamp(prg, GetMaxPrg(), PRG_MIRROR, true, "Board: warning, PRG-ROM truncated\n");
  Clamp(chr, GetMaxChr(), CHR_MIRROR, false, "Board: warning, CHR-ROM truncated\n");
}

std::uint32_t BoardType::GetNmtRam() const {
  if (nmt != NMT_FOURSCREEN)
    return 0;
  return GetNmtCode() == NMT_CODE_FOURSCREEN_2K ? 0x800U : 0x1000U;
}

BoardType::Nmt BoardType::GetStartupNmt() const {
  switch (GetNmtCode()) {
    case NMT_CODE_CONTROLLED_H:
      return NMT_HORIZONTAL;
    case NMT_CODE_CONTROLLED_V:
      return NMT_VERTICAL;
    case NMT_CODE_CONTROLLED_1:
      return NMT_SINGLESCREEN;
    default:
      return nmt;
  }
}

}  // namespace Vud::Core::Boards
