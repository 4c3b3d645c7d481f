// Konami VRC2: two switchable 8K PRG banks, eight 1K CHR banks written as nibble pairs,
// horizontal or vertical mirroring and, without W-RAM, a one-bit latch at $6000. The
// register-select inputs and, on some cartridges, the CHR outputs are wired differently; the
// chip description tells how.

#include <cstdint>

#include "core/ZvrChips.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrPins.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

namespace Vud::Core::Boards::Konami {

namespace {

const wchar_t* const CHIP = L"Konami VRC II";

}  // namespace

class Vrc2 : public Board {
 public:
  explicit Vrc2(const Context& context)
      : Board(context),
        chrShift(GetChrLineShift(context)),
        prgLine1(GetPrgLineShift(context, 3, 1)),
        prgLine0(GetPrgLineShift(context, 4, 0)) {}

  static std::uint32_t GetPrgLineShift(const Context& context, std::uint32_t pin, std::uint32_t fallback) {
    return Vrc4::GetLineShift(context, CHIP, pin, fallback);
  }

  // 1 when the chip's CHR line 10 input is not on pin 21, so register data comes one bit up.
  static std::uint32_t GetChrLineShift(const Context& context) {
    const Chips::Type* const chip = context.chips.Find(CHIP);
    if (!chip) return 0;
    return Pins::ConstPinsProxy(chip->pins.GetContainer(), 21).Component().Line() == 10 ? 0 : 1;
  }

  static constexpr std::uint32_t CHUNK_KV2 = AsciiId<'K', 'V', '2'>::V;
  static constexpr std::uint32_t CHUNK_SEC = AsciiId<'S', 'E', 'C'>::V;

  // Only boards without W-RAM have the latch, and only they save it.
  void Regs(Fields& each) {
    each(latch, 0x1);
  }

 private:
  void SubReset(bool hard) override;

  void SubSave(State::Saver& saver) const override {
    if (board.GetWram() == 0) SaveRegsOf(saver, CHUNK_KV2, *this, CHUNK_SEC);
  }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == CHUNK_KV2) LoadRegsOf(loader, *this, CHUNK_SEC);
  }

  std::uint32_t Peek_6000(std::uint32_t) { return latch; }
  void Poke_6000(std::uint32_t, std::uint32_t data) { latch = data & 0x1; }

  template <std::uint32_t Slot, std::uint32_t Shift>
  void Poke_Chr(std::uint32_t, std::uint32_t data) {
    SwapChrNibble(*ppu, chr, Slot, Shift, data >> chrShift);
  }
  friend struct ChrNibblePokers<Vrc2>;

  std::uint32_t latch = 0;
  const std::uint32_t chrShift;
  const std::uint32_t prgLine1;
  const std::uint32_t prgLine0;
};

void Vrc2::SubReset(bool hard) {
  if (hard) latch = 0;

  if (board.GetWram() == 0) {
    MapPeeks<Vrc2, &Vrc2::Peek_6000>(0x6000, 0x6000);
    MapPokes<Vrc2, &Vrc2::Poke_6000>(0x6000, 0x6000);
  }

  Map(0x8000, 0x8FFF, PrgSwap8k0());
  Map(0x9000, 0x9FFF, NmtSwapHv());
  Map(0xA000, 0xAFFF, PrgSwap8k1());

  // The register-select lines come from the cartridge's wiring, known only at run time: the
  // register of each address is worked out one address at a time.
  for (std::uint32_t address = 0xB000; address <= 0xEFFF; ++address) {
    const std::uint32_t r = Vrc4::RegisterOf(address, prgLine1, prgLine0);
    cpu->Map(address).Set(ChrNibblePokers<Vrc2>::rows[(address >> 12) - 0xB][r]);
  }
}

}  // namespace Vud::Core::Boards::Konami

ZVR_BOARD_FAMILY(konamiVrc2Family, ZVR_BOARD_MAKER(Konami::Vrc2))
