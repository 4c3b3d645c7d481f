// Eight 4K PRG banks written at $5000-$5FFF, served through a read handler that points the 8K
// page holding the address at the bank's 8K and reads its half.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards {

class InlNsf : public RegsBoard<InlNsf> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'I', 'N', 'L'>::V;

  void Regs(Fields& each) {
    for (auto& bank : banks) each(bank, BANK_BITS);
  }

 private:
  void SubReset(bool hard) override {
    if (hard) {
      for (std::uint32_t index = 0; index < 7; ++index) Bank(index, 0);
      Bank(7, 0xFF);
    }
    MapPokes<InlNsf, &InlNsf::Poke_5000>(0x5000, 0x5FFF);
    MapPeeks<InlNsf, &InlNsf::Peek_8000>(0x8000, 0xFFFF);
  }

  void Bank(std::uint32_t index, std::uint32_t data) { banks[index & 0x7] = data & BANK_BITS; }

  void Poke_5000(std::uint32_t address, std::uint32_t data) { Bank(address, data); }

  // The base's 8K pages follow the bank last read through them, which its "PRG" chunk records.
  std::uint32_t Peek_8000(std::uint32_t address) {
    const std::uint32_t bank = banks[(address >> 12) & 0x7];
    const std::uint32_t page = (address >> 13) & 0x3;
    prg.Source(0).SwapBank<SIZE_8K>(page << 13, bank >> 1);
    return prg.GetPage(page)[((bank & 0x1) << 12) | (address & 0xFFF)];
  }

  static constexpr std::uint32_t BANK_BITS = 0xFF;

  // One 4K bank number per 4K of $8000-$FFFF.
  std::uint32_t banks[8] = {0, 0, 0, 0, 0, 0, 0, 0xFF};
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(inlNsfFamily, ZVR_BOARD_MAKER(InlNsf))
