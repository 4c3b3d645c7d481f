// The MMC3 with 4K CHR halves that switch between two of its registers when the picture unit
// fetches from $xFD0 or $xFE8, as the MMC2's latches do; a zero register shows CHR-RAM.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud::Core::Boards::Waixing {

class Sh2 : public Mmc3 {
 public:
  explicit Sh2(const Context& context) : Mmc3(context, REV_B) {}
  // The picture unit outlives the board: give it its own pattern accessor back.
  ~Sh2() override { chr.ResetAccessor(); }

  static constexpr std::uint32_t CHUNK_WS2 = AsciiId<'W', 'S', '2'>::V;
  static constexpr std::uint32_t CHUNK_LTC = AsciiId<'L', 'T', 'C'>::V;

 private:
  void SubReset(bool hard) override {
    latch[0] = 0;
    latch[1] = 0;
    chr.SetAccessor(this, &Sh2::Access_Chr);
    Mmc3::SubReset(hard);
  }

  void SubSave(State::Saver& saver) const override {
    Mmc3::SubSave(saver);
    const std::uint32_t bits = (latch[0] == 2 ? 0x1 : 0x0) | (latch[1] == 6 ? 0x2 : 0x0);
    saver.Begin(CHUNK_WS2).Begin(CHUNK_LTC).Write8(static_cast<std::uint8_t>(bits)).End().End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_WS2) {
      Mmc3::SubLoad(loader, id);
      return;
    }

    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_LTC) {
        const std::uint32_t bits = loader.Read8();
        latch[0] = (bits << 1) & 0x2;
        latch[1] = (bits & 0x2) | 0x4;
      }
    });
  }

  void UpdateChr(unsigned, unsigned) const override {
    MapHalf(0);
    MapHalf(1);
  }

  void MapHalf(std::uint32_t half) const {
    const std::uint32_t bank = banks.chr[latch[half]];
    chr.Source(bank ? 0 : 1).SwapBank<SIZE_4K>(half << 12, bank >> 2);
  }

  // The byte is read through the mapping in force before the fetch switches it.
  static std::uint32_t Access_Chr(void* board, std::uint32_t address) {
    Sh2& sh2 = *static_cast<Sh2*>(board);
    const std::uint32_t data = sh2.chr.Peek(address);
    const std::uint32_t half = (address >> 12) & 0x1;

    switch (address & 0xFF8) {
      case 0xFD0:
        sh2.latch[half] = half ? 4 : 0;
        break;
      case 0xFE8:
        sh2.latch[half] = half ? 6 : 2;
        break;
      default:
        return data;
    }

    sh2.MapHalf(half);
    return data;
  }

  // Per 4K half the index of the MMC3 CHR byte it shows: 0 or 2 at $0000, 4 or 6 at $1000.
  std::uint32_t latch[2] = {0, 0};
};

}  // namespace Vud::Core::Boards::Waixing

ZVR_BOARD_FAMILY(waixingSh2Family, ZVR_BOARD_MAKER(Waixing::Sh2))
