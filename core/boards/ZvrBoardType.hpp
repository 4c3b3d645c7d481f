#pragma once
// The 32-bit board type id and the sizes it stands for.
//
//   bits 24-31 mapper number      bits 13-15 battery W-RAM code
//   bits 20-23 PRG-ROM code       bits 10-12 plain W-RAM code
//   bits 16-19 CHR-ROM code       bits  7-9  CHR-RAM code
//   bits  4-6  name-table code    bits  0-3  variant
//
// The top byte is the mapper number the board is known by; boards known only by name (the board
// name of a UNIF image, detected in ZvrBoardNames.cpp) take 100, a number no mapper detection
// gives out (0x64xxxxxx ids). The ids in use are the class table's in ZvrBoardFactory.cpp. Its
// top bytes leave these mapper numbers unused: 20, 25, 26, 29, 35, 59, 81, 84, 98, 101, 102,
// 109-111, 122, 124, 125, 127-131, 135, 155, 160-162, 168, 169, 174, 181, 185, 207, 218, 220,
// 237, 239, 247, 248, 251 and 253. Of them ZvrBoardMappers.cpp still detects 25, 26, 155, 185 and
// 207, as ids of other numbers (the VRC2/VRC4, VRC6, MMC1, CNROM and X1-005 boards); the rest are
// free.
// To pick an id: the mapper number (or 100) on top, the codes of the sizes and wiring the board
// has, and a variant nibble that no other row of the class table with the same upper bits uses;
// BoardFactory::Find(id) is null for a free id.

#include <cstdint>

namespace Vud::Core {

class Ram;

namespace Boards {

class BoardType {
public:
  typedef std::uint32_t Id;

  enum Nmt : std::uint8_t {
    NMT_HORIZONTAL = 0,
    NMT_VERTICAL = 1,
    NMT_FOURSCREEN = 2,
    NMT_SINGLESCREEN = 3,
    NMT_CONTROLLED = 4
  };

  BoardType() = default;

  // Clamps the cartridge's ROM blocks in place to what the board can address and
  // mirrors them up to the board's smallest window.
  BoardType(Id id, Ram& prg, Ram& chr, Nmt nmt, bool battery, bool wramAuto);

  // The decoding alone, for a cartridge whose CHR-ROM (after clamping) is or is not empty.
  BoardType(Id id, bool chrRom, Nmt nmt, bool battery, bool wramAuto);

  std::uint32_t GetMapper() const { return id >> 24; }
  std::uint32_t GetVariant() const { return id & 0xFU; }
  std::uint32_t GetMaxPrg() const { return 0x2000U << GetPrgCode(); }
  std::uint32_t GetMaxChr() const { return MaxChrOf(id); }
  std::uint32_t GetSavableWram() const { return SizeOfWramCode(id >> 13 & 0x7U); }
  std::uint32_t GetNonSavableWram() const { return SizeOfWramCode(id >> 10 & 0x7U); }
  std::uint32_t GetWram() const { return GetSavableWram() + GetNonSavableWram(); }
  std::uint32_t GetChrRam() const { return chrRam * 1024U; }
  std::uint32_t GetNmtRam() const;
  Nmt GetStartupNmt() const;
  std::uint32_t GetSavableVram() const { return 0; }
  std::uint32_t GetNonSavableVram() const { return GetChrRam() + GetNmtRam(); }
  std::uint32_t GetVram() const { return GetSavableVram() + GetNonSavableVram(); }

  Id id = 0;
  Nmt nmt = NMT_VERTICAL;
  std::uint8_t chrRam = 0;  // KB
  bool battery = false;
  bool wramAuto = false;

private:
  enum NmtCode : std::uint32_t {
    NMT_CODE_IMAGE = 0,
    NMT_CODE_CONTROLLED_H = 1,
    NMT_CODE_CONTROLLED_V = 2,
    NMT_CODE_CONTROLLED_1 = 3,
    NMT_CODE_SINGLESCREEN = 4,
    NMT_CODE_FOURSCREEN_2K = 5,
    NMT_CODE_FOURSCREEN_4K = 6,
    NMT_CODE_IMAGE_TOO = 7
  };

  static std::uint32_t MaxChrOf(Id id) {
    const std::uint32_t code = id >> 16 & 0xFU;
    return code ? 0x1000U << code : 0;
  }
  static std::uint32_t SizeOfWramCode(std::uint32_t code) { return code ? 512U << code : 0; }

  std::uint32_t GetPrgCode() const { return id >> 20 & 0xFU; }
  std::uint32_t GetChrRamCode() const { return id >> 7 & 0x7U; }
  NmtCode GetNmtCode() const { return static_cast<NmtCode>(id >> 4 & 0x7U); }
};

}  // namespace Boards
}  // namespace Vud::Core
