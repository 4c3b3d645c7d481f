#pragma once
// The cartridge board framework: what the cartridge hands the board detection and the
// board factory (the context).

#include <cstdint>

#include "core/boards/ZvrBoardType.hpp"

namespace Vud {
namespace Core {

class Cpu;
class Apu;
class Ppu;
class Ram;
class Chips;

namespace Boards {

// Filled by the cartridge, settled by detection and read by the board's construction.
class BoardContext {
public:
  BoardContext(Cpu* cpu, Apu* apu, Ppu* ppu, Ram& prg, Ram& chr, const Ram& trainer, BoardType::Nmt nmt,
               bool battery, bool mmcBattery, Chips& chips);

  // By the board's name in the image or the game database; wram is the declared W-RAM in
  // bytes. False, with the context unchanged, when the name is not known.
  bool DetectBoard(const wchar_t* name, std::uint32_t wram);

  // By iVUD mapper number; numbers above 255 have no rule. chrRam is the declared CHR-RAM in
  // KB, wram the declared W-RAM in bytes; wramAuto lets W-RAM be granted automatically.
  // False, with the context and its chip list unchanged, when no rule gives a board.
  bool DetectBoard(std::uint32_t mapper, std::uint32_t submapper, std::uint32_t chrRam, std::uint32_t wram,
                   bool wramAuto);

  const char* name;
  BoardType type;
  Cpu* const cpu;
  Apu* const apu;
  Ppu* const ppu;
  Ram& prg;
  Ram& chr;
  const Ram& trainer;
  const BoardType::Nmt nmt;
  Chips& chips;
  const bool battery;
  const bool mmcBattery;
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
