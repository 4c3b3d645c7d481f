// A VRC4 clone: an 8K PRG register that swaps between $8000 and $C000, an 8K bank at $A000,
// eight 1K CHR banks written as a low nibble and a high byte, mirroring, and the Konami VRC
// IRQ counter.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

namespace Vud::Core::Boards::Unlicensed {

class WorldHero : public Board {
 public:
  explicit WorldHero(const Context& context) : Board(context), irq(*context.cpu) {}

  static constexpr std::uint32_t CHUNK_UWH = AsciiId<'U', 'W', 'H'>::V;

 private:
  // The board decodes address bits 12-15, 6-7 and 0-1 ($F0C3).
  void SubReset(bool hard) override {
    if (hard) prgSwap = 0;
    irq.Reset(hard);

    MapPokes<WorldHero, &WorldHero::Poke_8000>(0x8000, 0x8FFF, 0xC3, 0x00);
    Map(0x9000, 0x9FFF, NmtSwapVh01(), 0xC3, 0x00);
    Map(0xA000, 0xAFFF, PrgSwap8k1(), 0xC3, 0x00);
    MapPokes<WorldHero, &WorldHero::Poke_9000>(0x9000, 0x9FFF, 0xC3, 0x02);
    MapPokes<WorldHero, &WorldHero::Poke_9000>(0x9000, 0x9FFF, 0xC3, 0x80);
    MapPokes<WorldHero, &WorldHero::Poke_B000>(0xB000, 0xEFFF, 0xC0, 0x00);
    MapPokes<WorldHero, &WorldHero::Poke_F000>(0xF000, 0xFFFF, 0xC3, 0x00);
    MapPokes<WorldHero, &WorldHero::Poke_F001>(0xF000, 0xFFFF, 0xC3, 0x01);
    MapPokes<WorldHero, &WorldHero::Poke_F002>(0xF000, 0xFFFF, 0xC3, 0x02);
    MapPokes<WorldHero, &WorldHero::Poke_F003>(0xF000, 0xFFFF, 0xC3, 0x03);
  }

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_UWH);
    saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(prgSwap)).End();
    irq.SaveState(saver, CHUNK_IRQ);
    saver.End();
  }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_UWH) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG)
        prgSwap = loader.Read8() & SWAP_BIT;
      else if (chunk == CHUNK_IRQ)
        irq.LoadState(loader);
    });
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) {
    if (prgSwap)
      prg.SwapBank<SIZE_8K, 0x4000>(data);
    else
      prg.SwapBank<SIZE_8K, 0x0000>(data);
  }

  // A change of the layout bit exchanges the banks at $8000 and $C000.
  void Poke_9000(std::uint32_t, std::uint32_t data) {
    if ((data & SWAP_BIT) == prgSwap) return;

    prgSwap = data & SWAP_BIT;
    const std::uint32_t low = prg.GetBank<SIZE_8K>(0x0000), high = prg.GetBank<SIZE_8K>(0x4000);
    prg.SwapBank<SIZE_8K, 0x0000>(high);
    prg.SwapBank<SIZE_8K, 0x4000>(low);
  }

  // Address bit 0 set: the high part, all eight data bits, so banks reach $FFF.
  void Poke_B000(std::uint32_t address, std::uint32_t data) {
    ppu->Update();
    const std::uint32_t slot = ((address - 0xB000) >> 12) * 2 + ((address >> 1) & 0x1);
    const std::uint32_t bank = chr.GetBank<SIZE_1K>(slot << 10);
    chr.Source(0).SwapBank<SIZE_1K>(slot << 10,
                                    address & 0x1 ? (data << 4) | (bank & 0x0F) : (data & 0x0F) | (bank & 0xFF0));
  }

  void Poke_F000(std::uint32_t, std::uint32_t data) { irq.WriteLatch0(data); }
  void Poke_F001(std::uint32_t, std::uint32_t data) { irq.WriteLatch1(data); }
  void Poke_F002(std::uint32_t, std::uint32_t data) { irq.Toggle(data); }
  void Poke_F003(std::uint32_t, std::uint32_t) { irq.Toggle(); }

  static constexpr std::uint32_t SWAP_BIT = 0x2;

  Konami::Vrc4::Irq irq;
  std::uint32_t prgSwap = 0;
};

}  // namespace Vud::Core::Boards::Unlicensed

ZVR_BOARD_FAMILY(unlWorldHeroFamily, ZVR_BOARD_MAKER(Unlicensed::WorldHero))
