// An index/data register pair for two 8K PRG banks, two 2K and four 1K CHR banks, mirroring,
// and the MMC3's scanline counter armed by one write.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud::Core::Boards::Hosenkan {

class Standard : public Board {
 public:
  explicit Standard(const Context& context) : Board(context), irq(*context.cpu, *context.ppu) {}

  static constexpr std::uint32_t CHUNK_HSN = AsciiId<'H', 'S', 'N'>::V;

 private:
  void SubReset(bool hard) override {
    if (hard) index = 0;
    irq.Reset(hard);

    Map(0x8000, 0x8FFF, NmtSwapHv(), 0x3, 0x1);
    MapPokes<Standard, &Standard::Poke_A000>(0xA000, 0xAFFF, 0x3, 0x0);
    MapPokes<Standard, &Standard::Poke_C000>(0xC000, 0xCFFF, 0x3, 0x0);
    MapPokes<Standard, &Standard::Poke_E003>(0xE000, 0xEFFF, 0x3, 0x3);
  }

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_HSN);
    saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(index)).End();
    irq.GetUnit().SaveState(saver, CHUNK_IRQ);
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_HSN) return;

    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG)
        index = loader.Read8();
      else if (chunk == CHUNK_IRQ)
        irq.GetUnit().LoadState(loader);
    });
  }

  void Poke_A000(std::uint32_t, std::uint32_t data) { index = data; }

  void Poke_C000(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    switch (index & 0x7) {
      case 0:
        chr.SwapBank<SIZE_2K, 0x0000>(data >> 1);
        break;
      case 1:
        chr.SwapBank<SIZE_1K, 0x1400>(data);
        break;
      case 2:
        chr.SwapBank<SIZE_2K, 0x0800>(data >> 1);
        break;
      case 3:
        chr.SwapBank<SIZE_1K, 0x1C00>(data);
        break;
      case 4:
        prg.SwapBank<SIZE_8K, 0x0000>(data);
        break;
      case 5:
        prg.SwapBank<SIZE_8K, 0x2000>(data);
        break;
      case 6:
        chr.SwapBank<SIZE_1K, 0x1000>(data);
        break;
      default:
        chr.SwapBank<SIZE_1K, 0x1800>(data);
        break;
    }
  }

  // A non-zero value arms the counter to reload from it on the next edge; zero stops it.
  void Poke_E003(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    Mmc3::BaseIrq& unit = irq.GetUnit();
    cpu->ClearIRQ(Cpu::IRQ_EXT);
    if (data) {
      unit.latch = data;
      unit.reload = true;
      unit.enabled = true;
    } else {
      unit.enabled = false;
    }
  }

  std::uint32_t index = 0;
  // Signals only on a count that reaches 0 from above.
  Timer::A12<Mmc3::BaseIrq, 16u, 0u> irq;
};

}  // namespace Vud::Core::Boards::Hosenkan

ZVR_BOARD_FAMILY(hosenkanFamily, ZVR_BOARD_MAKER(Hosenkan::Standard))
