// VRC4-like registers: two 8K PRG banks, eight 1K CHR banks written a nibble at a time into
// writable CHR, and the Konami VRC IRQ counter.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

namespace Vud::Core::Boards::Waixing {

class Sgz : public Board {
 public:
  explicit Sgz(const Context& context) : Board(context), irq(*context.cpu) {}

  static constexpr std::uint32_t CHUNK_WSZ = AsciiId<'W', 'S', 'Z'>::V;

 private:
  void SubReset(bool hard) override {
    irq.Reset(hard);

    Map(0x8000, 0x8FFF, PrgSwap8k0());
    Map(0xA000, 0xAFFF, PrgSwap8k1());
    MapPokes<Sgz, &Sgz::Poke_B000>(0xB000, 0xEFFF);
    // Address bits 2-3 pick the IRQ register.
    MapPokes<Sgz, &Sgz::Poke_F000>(0xF000, 0xFFFF, 0xC, 0x0);
    MapPokes<Sgz, &Sgz::Poke_F004>(0xF000, 0xFFFF, 0xC, 0x4);
    MapPokes<Sgz, &Sgz::Poke_F008>(0xF000, 0xFFFF, 0xC, 0x8);
    MapPokes<Sgz, &Sgz::Poke_F00C>(0xF000, 0xFFFF, 0xC, 0xC);

    // The game writes its own patterns.
    chr.Source(0)->SetWritable(true);
  }

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_WSZ);
    irq.SaveState(saver, CHUNK_IRQ);
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_WSZ) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_IRQ) irq.LoadState(loader);
    });
  }

  // $B000 slot 0, $B008 slot 1, $C000 slot 2, ... $E008 slot 7; address bit 2 picks the nibble.
  void Poke_B000(std::uint32_t address, std::uint32_t data) {
    ppu->Update();
    const std::uint32_t slot = ((address - 0xB000) >> 12) * 2 + ((address >> 3) & 0x1);
    const std::uint32_t shift = address & 0x4;
    const std::uint32_t bank = (chr.GetBank<SIZE_1K>(slot << 10) & ~(0xFU << shift)) | (data & 0xF) << shift;
    chr.Source(0).SwapBank<SIZE_1K>(slot << 10, bank);
  }

  void Poke_F000(std::uint32_t, std::uint32_t data) { irq.WriteLatch0(data); }
  void Poke_F004(std::uint32_t, std::uint32_t data) { irq.WriteLatch1(data); }
  void Poke_F008(std::uint32_t, std::uint32_t data) { irq.Toggle(data); }
  void Poke_F00C(std::uint32_t, std::uint32_t) { irq.Toggle(); }

  Konami::Vrc4::Irq irq;
};

}  // namespace Vud::Core::Boards::Waixing

ZVR_BOARD_FAMILY(waixingSgzFamily, ZVR_BOARD_MAKER(Waixing::Sgz))
