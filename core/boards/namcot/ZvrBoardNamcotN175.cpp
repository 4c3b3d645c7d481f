#include "core/boards/namcot/ZvrBoardNamcotN175.hpp"

#include <algorithm>

#include "core/ZvrCpu.hpp"
#include "core/ZvrFile.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Namcot {

N175::N175(const Context& context) : Board(context), irq(*context.cpu) {}

const Ram& N175::Wram() const {
  static const Ram none;
  return board.GetWram() ? wrk.GetSource(0) : none;
}

void N175::Load(File& file) {
  const Ram& wram = Wram();
  if (board.battery && wram.Size())
    file.Load(File::BATTERY, wram.Mem(), std::min(board.GetWram(), wram.Size()));
  else
    Board::Load(file);
}

void N175::Save(File& file) const {
  const Ram& wram = Wram();
  if (board.battery && wram.Size())
    file.Save(File::BATTERY, wram.Mem(), std::min(board.GetWram(), wram.Size()));
  else
    Board::Save(file);
}

void N175::SubReset(bool hard) {
  irq.Reset(hard, hard || irq.Connected());

  Map(0x8000, 0x87FF, ChrSwap1k0());
  Map(0x8800, 0x8FFF, ChrSwap1k1());
  Map(0x9000, 0x97FF, ChrSwap1k2());
  Map(0x9800, 0x9FFF, ChrSwap1k3());
  Map(0xA000, 0xA7FF, ChrSwap1k4());
  Map(0xA800, 0xAFFF, ChrSwap1k5());
  Map(0xB000, 0xB7FF, ChrSwap1k6());
  Map(0xB800, 0xBFFF, ChrSwap1k7());
  Map(0xE000, 0xE7FF, PrgSwap8k0());
  Map(0xE800, 0xEFFF, PrgSwap8k1());
  Map(0xF000, 0xF7FF, PrgSwap8k2());
}

void N175::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_N63);
  irq.GetUnit().SaveState(saver, CHUNK_IRQ);
  saver.End();
}

void N175::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_N63) return;
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_IRQ) irq.GetUnit().LoadState(loader);
    loader.End();
  }
}

}  // namespace Namcot

namespace {

const BoardFactory::Maker makers[] = {{"Namcot::N175", &BoardFactory::Make<Namcot::N175>}};

}  // namespace

extern const BoardFactory::Family namcot175Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
