// Namcot 175 and 340: the banking of the Namcot 163 without its sound, name-table control or
// counter ports; three 8K PRG banks, eight 1K CHR banks and, on the 175, battery-backed W-RAM.

#include <algorithm>
#include <cstdint>

#include "core/ZvrFile.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/namcot/ZvrBoardNamcotN163.hpp"

namespace Vud::Core::Boards::Namcot {

class N175 : public BankPorts {
 public:
  explicit N175(const Context& context) : BankPorts(context), irq(*context.cpu) {}

  void Load(File& file) override {
    const Ram& wram = Wram();
    if (board.battery && wram.Size())
      file.Load(File::BATTERY, wram.Mem(), std::min(board.GetWram(), wram.Size()));
    else
      Board::Load(file);
  }

  void Save(File& file) const override {
    const Ram& wram = Wram();
    if (board.battery && wram.Size())
      file.Save(File::BATTERY, wram.Mem(), std::min(board.GetWram(), wram.Size()));
    else
      Board::Save(file);
  }

  static constexpr std::uint32_t CHUNK_N63 = AsciiId<'N', '6', '3'>::V;

 private:
  void SubReset(bool hard) override {
    irq.Reset(hard, hard || irq.Connected());

    MapBanks();
  }

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_N63);
    irq.GetUnit().SaveState(saver, CHUNK_IRQ);
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_N63) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_IRQ) irq.GetUnit().LoadState(loader);
    });
  }

  // The W-RAM as the $6000 window's first source views it, or an empty block without W-RAM.
  const Ram& Wram() const {
    static const Ram none;
    return board.GetWram() ? wrk.GetSource(0) : none;
  }

  // The Namcot 163's counter. No port of these chips reaches it, so it never leaves 0 here; the
  // state keeps it all the same.
  Timer::M2<N163::Irq, 1u> irq;
};

}  // namespace Vud::Core::Boards::Namcot

ZVR_BOARD_FAMILY(namcot175Family, ZVR_BOARD_MAKER(Namcot::N175))
