// NTDEC boards: Asder (a command/parameter chip with two 8K PRG banks, two 2K and four 1K CHR
// banks and a register of high CHR bits) and Fighting Hero (four registers at $6000).

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Ntdec {

// Bank switching for two boards, done by write handlers that SubReset installs. Asder takes a
// target number at $8000 and its value at $A000: PRG values switch a bank at once, while CHR
// values are stored in regs. Every write that changes regs ends in UpdateChr, which rebuilds the
// whole CHR layout from them. FightingHero keeps no registers of its own and switches banks
// straight from the written data.
class Asder : public Board {
 public:
  using Board::Board;

  static constexpr std::uint32_t CHUNK_NAS = AsciiId<'N', 'A', 'S'>::V;
  static constexpr std::uint32_t CHUNK_BNK = AsciiId<'B', 'N', 'K'>::V;

 private:
  void SubReset(bool hard) override {
    // A soft reset keeps the command and registers and only maps the handlers again.
    if (hard) {
      command = 0;
      for (std::uint8_t& reg : regs) reg = 0;
    }

    MapPokes<Asder, &Asder::Poke_8000>(0x8000, 0x9FFF, 0x1, 0x0);
    MapPokes<Asder, &Asder::Poke_A000>(0xA000, 0xBFFF, 0x1, 0x0);
    MapPokes<Asder, &Asder::Poke_C000>(0xC000, 0xDFFF, 0x1, 0x0);
    MapPokes<Asder, &Asder::Poke_E000>(0xE000, 0xFFFF, 0x1, 0x0);
  }

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_NAS);
    saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(command)).End();
    saver.Begin(CHUNK_BNK).Write(regs, sizeof regs).End();
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_NAS) return;

    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG)
        command = loader.Read8();
      else if (chunk == CHUNK_BNK)
        loader.Read(regs, sizeof regs);
    });
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) { command = data; }

  void Poke_A000(std::uint32_t, std::uint32_t data) {
    const std::uint32_t reg = command & 0x7;
    // Targets 0 and 1 never reach regs, whose first two entries belong to $C000 and $E000.
    if (reg < 2) {
      prg.Source(0).SwapBank<SIZE_8K>(reg * SIZE_8K, data);
      return;
    }
    // 2K banks arrive counted in 1K units, so 0x0A is stored as bank 5.
    regs[reg] = static_cast<std::uint8_t>(reg < 4 ? data >> 1 : data);
    UpdateChr();
  }

  void Poke_C000(std::uint32_t, std::uint32_t data) {
    regs[0] = static_cast<std::uint8_t>(data);
    UpdateChr();
  }

  void Poke_E000(std::uint32_t address, std::uint32_t data) {
    regs[1] = static_cast<std::uint8_t>(data);
    UpdateChr();
    Poke_Nmt_Hv(this, address, data);
  }

  // With control bit 1, register 0's bits 2-7 add bit 7 to the 2K and bit 8 to the 1K banks.
  void UpdateChr() const {
    ppu->Update();
    // With regs[0] at 0x14 and control bit 1 set, regs[2] = 0x05 gives 2K bank 0x85 and regs[4] =
    // 0x20 gives 1K bank 0x120.
    const std::uint32_t high = (regs[1] & 0x02) ? regs[0] : 0;
    chr.SwapBanks<SIZE_2K, 0x0000>((high << 5 & 0x80) | regs[2], (high << 4 & 0x80) | regs[3]);
    chr.SwapBanks<SIZE_1K, 0x1000>((high << 4 & 0x100) | regs[4], (high << 3 & 0x100) | regs[5],
                                   (high << 2 & 0x100) | regs[6], (high << 1 & 0x100) | regs[7]);
  }

  std::uint32_t command = 0;
  // High bits, control, the two 2K banks (halved), the four 1K banks.
  std::uint8_t regs[8] = {};
};

class FightingHero : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    // The complements count back from the end, mapping the last four 8K banks; later writes
    // replace just the first.
    if (hard) prg.SwapBanks<SIZE_8K, 0x0000>(~3U, ~2U, ~1U, ~0U);
    MapPokes<FightingHero, &FightingHero::Poke_6000>(0x6000, 0x7FFF);
  }

  void Poke_6000(std::uint32_t address, std::uint32_t data) {
    ppu->Update();
    // The four registers repeat every four bytes up to $7FFF.
    switch (address & 0x3) {
      // CHR data counts 1K units: 0x0B selects 4K bank 2 here, or 2K bank 5 below.
      case 0: chr.SwapBank<SIZE_4K, 0x0000>(data >> 2); break;
      case 1: chr.SwapBank<SIZE_2K, 0x1000>(data >> 1); break;
      case 2: chr.SwapBank<SIZE_2K, 0x1800>(data >> 1); break;
      default: prg.SwapBank<SIZE_8K, 0x0000>(data); break;
    }
  }
};

}  // namespace Vud::Core::Boards::Ntdec

ZVR_BOARD_FAMILY(ntdecFamily, ZVR_BOARD_MAKER(Ntdec::Asder), ZVR_BOARD_MAKER(Ntdec::FightingHero))
