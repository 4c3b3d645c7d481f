#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {

BoardContext::BoardContext(Cpu* c, Apu* a, Ppu* p, Ram& prgRom, Ram& chrRom, const Ram& trainerBytes,
                           BoardType::Nmt imageNmt, bool hasBattery, bool hasMmcBattery, Chips& chipList)
    : name(""),
      cpu(c),
      apu(a),
      ppu(p),
      prg(prgRom),
      chr(chrRom),
      trainer(trainerBytes),
      nmt(imageNmt),
      chips(chipList),
      battery(hasBattery),
      mmcBattery(hasMmcBattery) {}

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
