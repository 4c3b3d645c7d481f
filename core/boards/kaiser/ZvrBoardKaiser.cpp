// Three small Kaiser boards: KS-7022 applies a latched bank when the CPU reads the reset
// vector, KS-7031 serves its reads itself from four 2K windows at $6000 and a reversed run of
// 2K banks above, KS-7058 switches two 4K CHR banks.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Kaiser {

class Ks7022 : public RegsBoard<Ks7022> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'K', '7', '2'>::V;

  void Regs(Fields& each) {
    each(bank, BANK_BITS);
  }

 private:
  void SubReset(bool hard) override {
    ClearRegs();
    if (hard) prg.SwapBanks<SIZE_16K, 0x0000>(0, 0);

    MapPokes<Ks7022, &Ks7022::Poke_8000>(0x8000, 0x8000);
    MapPokes<Ks7022, &Ks7022::Poke_A000>(0xA000, 0xA000);
    MapPeeks<Ks7022, &Ks7022::Peek_FFFC>(0xFFFC, 0xFFFC);
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) { ppu->SetMirroring((data & 0x4) ? Ppu::NMT_H : Ppu::NMT_V); }
  void Poke_A000(std::uint32_t, std::uint32_t data) { bank = data & BANK_BITS; }
  // The latched bank reaches the ROMs only as the CPU fetches the reset vector.
  std::uint32_t Peek_FFFC(std::uint32_t) {
    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>(bank);
    prg.SwapBanks<SIZE_16K, 0x0000>(bank, bank);
    return prg.GetPage(3)[0x1FFC];
  }

  static constexpr std::uint32_t BANK_BITS = 0x0F;

  std::uint32_t bank = 0;
};

class Ks7031 : public ByteRegsBoard<Ks7031, 4> {
 public:
  explicit Ks7031(const Context& context) : ByteRegsBoard(context), rom(context.prg) {}

  static constexpr std::uint32_t CHUNK = AsciiId<'K', '7', '1'>::V;

 private:
  void SubReset(bool) override {
    ClearRegs();

    MapPeeks<Ks7031, &Ks7031::Peek_6000>(0x6000, 0xFFFE);
    MapPokes<Ks7031, &Ks7031::Poke_8000>(0x8000, 0xFFFF);
  }

  // The banks wrap at the ROM's own size, also one that is not a power of two.
  std::uint32_t Peek_6000(std::uint32_t address) {
    const std::uint32_t bank = address < 0x8000 ? regs[address >> 11 & 0x3] : 15 - (address >> 11 & 0x0F);
    const std::uint32_t size = rom.Size();
    if (size == 0) return address >> 8;
    return rom[((bank * std::uint64_t{SIZE_2K}) % size + (address & 0x7FF)) % size];
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) { regs[address >> 11 & 0x3] = data; }

  const Ram& rom;
};

class Ks7058 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override {
    Map(0xF000, 0xFFFF, ChrSwap4k0(), 0x80, 0x00);
    Map(0xF000, 0xFFFF, ChrSwap4k1(), 0x80, 0x80);
  }
};

}  // namespace Vud::Core::Boards::Kaiser

ZVR_BOARD_FAMILY(kaiserFamily, ZVR_BOARD_MAKER(Kaiser::Ks7022), ZVR_BOARD_MAKER(Kaiser::Ks7031),
                 ZVR_BOARD_MAKER(Kaiser::Ks7058))
