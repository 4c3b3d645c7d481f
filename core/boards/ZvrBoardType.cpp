#include "core/boards/ZvrBoardType.hpp"

namespace Vud {
namespace Core {
namespace Boards {

namespace {

// CHR-RAM in KB by the 3-bit code.
constexpr std::uint8_t chrRamKb[8] = {0, 1, 2, 4, 6, 8, 16, 32};

// The smallest code that grants CHR-RAM whatever the CHR-ROM.
constexpr std::uint32_t CHR_RAM_CODE_UNCONDITIONAL = 5;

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

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
