// The Nanjing board: a 32K PRG latch over two registers in $5000-$5FFF, protection latches the
// game reads back, and a split of the 8K CHR-RAM at scanlines 127 and 239, so that the top and
// the bottom of the screen draw from different 4K halves.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Nanjing {

class Standard : public Board {
 public:
  using Board::Board;
  // The picture unit outlives the board.
  ~Standard() override { ppu->SetHBlankHook(Hook()); }

  static constexpr std::uint32_t CHUNK_NJN = AsciiId<'N', 'J', 'N'>::V;
  static constexpr std::uint32_t CHUNK_SEC = AsciiId<'S', 'E', 'C'>::V;

 private:
  void SubReset(bool) override {
    regs[0] = 0xFF;
    regs[1] = 0x00;
    strobe = 0xFF;
    trigger = 0x00;
    security = 0x00;

    ppu->SetHBlankHook(Hook(this, &Hooker<Standard, &Standard::Hook_HBlank>));

    using T = Standard;
    MapPeeks<T, &T::Peek_5000>(0x5000, 0x5FFF);
    MapPeeks<T, &T::Peek_5100>(0x5000, 0x5FFF, 0x700, 0x100);
    MapPeeks<T, &T::Peek_5500>(0x5000, 0x5FFF, 0x700, 0x500);
    MapPokes<T, &T::Poke_5000>(0x5000, 0x5FFF, 0x100, 0x000);
    MapPokes<T, &T::Poke_5300>(0x5000, 0x5FFF, 0x300, 0x300);
    MapPokes<T, &T::Poke_5100>(0x5100, 0x5100);
    MapPokes<T, &T::Poke_5101>(0x5101, 0x5101);
  }

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_NJN);
    saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(regs[0])).Write8(static_cast<std::uint8_t>(regs[1])).End();
    saver.Begin(CHUNK_SEC)
        .Write8(static_cast<std::uint8_t>(strobe))
        .Write8(trigger ? 1 : 0)
        .Write8(static_cast<std::uint8_t>(security))
        .End();
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_NJN) return;

    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG) {
        regs[0] = loader.Read8();
        regs[1] = loader.Read8();
      } else if (chunk == CHUNK_SEC) {
        strobe = loader.Read8();
        trigger = (loader.Read8() & 0x1) ? 0xFF : 0x00;
        security = loader.Read8();
      }
    });
  }

  std::uint32_t Peek_5000(std::uint32_t) { return 0x04; }
  std::uint32_t Peek_5100(std::uint32_t) { return security; }
  std::uint32_t Peek_5500(std::uint32_t) { return trigger & security; }

  void Poke_5000(std::uint32_t address, std::uint32_t data) {
    regs[address >> 9 & 0x1] = data;
    prg.SwapBank<SIZE_32K, 0x0000>(regs[1] << 4 | (regs[0] & 0x0F));

    // Without the split, a write of the first register in the upper half of the screen brings
    // the first 8K back.
    if ((address & 0x300) == 0 && !(regs[0] & 0x80)) {
      ppu->Update();
      if (ppu->GetScanline() < 128) chr.SwapBank<SIZE_8K, 0x0000>(0);
    }
  }

  void Poke_5100(std::uint32_t, std::uint32_t data) {
    if (data == 6) prg.SwapBank<SIZE_32K, 0x0000>(3);
  }

  // A falling write flips the trigger.
  void Poke_5101(std::uint32_t, std::uint32_t data) {
    const std::uint32_t old = strobe;
    strobe = data;
    if (old && !data) trigger ^= 0xFF;
  }

  void Poke_5300(std::uint32_t, std::uint32_t data) { security = data; }

  void Hook_HBlank() {
    if (!(regs[0] & 0x80) || !ppu->IsEnabled()) return;

    switch (ppu->GetScanline()) {
      case 127: chr.SwapBanks<SIZE_4K, 0x0000>(1, 1); break;
      case 239: chr.SwapBanks<SIZE_4K, 0x0000>(0, 0); break;
      default: break;
    }
  }

  std::uint32_t regs[2] = {0xFF, 0x00};
  std::uint32_t strobe = 0xFF;
  std::uint32_t trigger = 0x00;
  std::uint32_t security = 0x00;
};

}  // namespace Vud::Core::Boards::Nanjing

ZVR_BOARD_FAMILY(nanjingFamily, ZVR_BOARD_MAKER(Nanjing::Standard))
