// Taito X1-017: registers at the top of the $6000 window, two 2K and four 1K CHR banks whose halves
// swap, and 5K of battery RAM inside the chip at $6000-$73FF.

#include <cstdint>

#include "core/ZvrFile.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Taito {

// CHR writes are kept in chr2k and chr1k, and UpdateChr maps all six banks again from them and
// ctrl. The copies must therefore match the mapping whenever a write arrives, which is why reset
// and load end their work on them with StoreChr.
class X1017 : public Board {
 public:
  using Board::Board;

  void Load(File& file) override {
    // Without a battery the RAM is kept only in saved states.
    if (board.battery) file.Load(File::BATTERY, ram, RAM_SIZE);
  }

  void Save(File& file) const override {
    if (board.battery) file.Save(File::BATTERY, ram, RAM_SIZE);
  }

  static constexpr std::uint32_t RAM_SIZE = 0x1400;
  static constexpr std::uint32_t CHUNK_T17 = AsciiId<'T', '1', '7'>::V;

 private:
  void SubReset(bool hard) override {
    // The RAM is not cleared even here, so its contents survive a hard reset.
    if (hard) {
      ctrl = 0;
      for (std::uint8_t& byte : security) byte = 0;
      for (std::uint8_t& byte : irq) byte = 0;
      // Comes after ctrl is cleared, because ChrHalf reads ctrl to decide where each bank is
      // looked up.
      StoreChr();
    }

    MapPeeks<X1017, &X1017::Peek_6000>(0x6000, 0x6000 + RAM_SIZE - 1);
    MapPokes<X1017, &X1017::Poke_6000>(0x6000, 0x6000 + RAM_SIZE - 1);
    MapPokes<X1017, &X1017::Poke_7EF0>(0x7EF0, 0x7EF1);
    MapPokes<X1017, &X1017::Poke_7EF2>(0x7EF2, 0x7EF5);
    MapPokes<X1017, &X1017::Poke_7EF6>(0x7EF6, 0x7EF6);
    MapPokes<X1017, &X1017::Poke_7EF7>(0x7EF7, 0x7EF9);
    MapPokes<X1017, &X1017::Poke_7EFA>(0x7EFA, 0x7EFC);
    MapPokes<X1017, &X1017::Poke_7EFD>(0x7EFD, 0x7EFF);
  }

  void SubSave(State::Saver& saver) const override {
    // The byte order is the saved format: ctrl at 0, security at 1 to 3, irq at 4 to 6. SubLoad
    // reads the same positions, so change both together.
    const std::uint8_t regs[7] = {static_cast<std::uint8_t>(ctrl), security[0], security[1], security[2],
                                  irq[0], irq[1], irq[2]};
    saver.Begin(CHUNK_T17);
    saver.Begin(CHUNK_REG).Write(regs, sizeof regs).End();
    saver.Begin(CHUNK_RAM).Compress(ram, RAM_SIZE).End();
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_T17) return;

    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG) {
        std::uint8_t regs[7];
        loader.Read(regs, sizeof regs);
        ctrl = regs[0];
        for (std::uint32_t i = 0; i < 3; ++i) security[i] = regs[1 + i];
        for (std::uint32_t i = 0; i < 3; ++i) irq[i] = regs[4 + i];
      } else if (chunk == CHUNK_RAM) {
        loader.Uncompress(ram, RAM_SIZE);
      }
    });
    // Waits until all chunks are read, since it needs the restored ctrl; the CHR mapping itself
    // must already be restored by then.
    StoreChr();
  }

  // The index needs no range check: SubReset maps exactly RAM_SIZE addresses, so it runs from 0 to
  // 0x13FF.
  std::uint32_t Peek_6000(std::uint32_t address) { return ram[address - 0x6000]; }

  void Poke_6000(std::uint32_t address, std::uint32_t data) { ram[address - 0x6000] = static_cast<std::uint8_t>(data); }

  // The value counts in 1K units, so bit 0 is dropped: 0x0B selects 2K bank 5.
  void Poke_7EF0(std::uint32_t address, std::uint32_t data) { SetChr(chr2k[address & 0x1], data >> 1); }

  void Poke_7EF2(std::uint32_t address, std::uint32_t data) { SetChr(chr1k[address - 0x7EF2], data); }

  void Poke_7EF6(std::uint32_t, std::uint32_t data) {
    if (ctrl == data) return;
    ctrl = data;
    // Bit 1 moves every CHR bank to the other half, so all six are mapped again. Writing 3 puts
    // the 2K banks at 0x1000 and sets vertical mirroring.
    UpdateChr();
    ppu->SetMirroring((data & 0x1) ? Ppu::NMT_V : Ppu::NMT_H);
  }

  void Poke_7EF7(std::uint32_t address, std::uint32_t data) {
    security[address - 0x7EF7] = static_cast<std::uint8_t>(data);
  }

  void Poke_7EFA(std::uint32_t address, std::uint32_t data) {
    // The low two bits are ignored: 0x14 written to $7EFB maps 8K bank 5 at offset 0x2000.
    prg.Source(0).SwapBank<SIZE_8K>((address - 0x7EFA) * SIZE_8K, data >> 2);
  }

  void Poke_7EFD(std::uint32_t address, std::uint32_t data) { irq[address - 0x7EFD] = static_cast<std::uint8_t>(data); }

  void SetChr(std::uint8_t& reg, std::uint32_t bank) {
    // Skipping an unchanged bank is right only while reg matches what is mapped.
    if (reg == bank) return;
    reg = static_cast<std::uint8_t>(bank);
    UpdateChr();
  }

  void UpdateChr() const {
    ppu->Update();
    const std::uint32_t half = ChrHalf();
    for (std::uint32_t i = 0; i < 2; ++i) chr.Source(0).SwapBank<SIZE_2K>(half | i << 11, chr2k[i]);
    // The XOR picks the half the 2K banks do not use: with half at 0x1000 they fill 0x1000 and
    // 0x1800, and these go to 0x0000, 0x0400, 0x0800 and 0x0C00.
    for (std::uint32_t i = 0; i < 4; ++i) chr.Source(0).SwapBank<SIZE_1K>((half ^ 0x1000) | i << 10, chr1k[i]);
  }
  // The CHR registers from the banks mapped now: they are not part of the saved record.
  void StoreChr() {
    // Inverse of UpdateChr, so both must use the same address formulas.
    const std::uint32_t half = ChrHalf();
    for (std::uint32_t i = 0; i < 2; ++i) chr2k[i] = static_cast<std::uint8_t>(chr.GetBank<SIZE_2K>(half | i << 11));
    for (std::uint32_t i = 0; i < 4; ++i)
      chr1k[i] = static_cast<std::uint8_t>(chr.GetBank<SIZE_1K>((half ^ 0x1000) | i << 10));
  }
  std::uint32_t ChrHalf() const { return (ctrl & 0x2) ? 0x1000 : 0x0000; }

  std::uint32_t ctrl = 0;  // bit 0 mirroring, bit 1 CHR half swap
  std::uint8_t security[3] = {};
  std::uint8_t irq[3] = {};  // stored and saved; they drive no counter
  std::uint8_t chr2k[2] = {};
  std::uint8_t chr1k[4] = {};
  std::uint8_t ram[RAM_SIZE] = {};
};

}  // namespace Vud::Core::Boards::Taito

ZVR_BOARD_FAMILY(taitoX1017Family, ZVR_BOARD_MAKER(Taito::X1017))
