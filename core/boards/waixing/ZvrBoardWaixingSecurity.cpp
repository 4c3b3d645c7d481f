// The MMC3 whose PRG and CHR bank numbers pass through bit permutations while $5000 bit 1 is set.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::Waixing {

class Security : public Mmc3Outer<Security> {
 public:
  explicit Security(const Context& context) : Mmc3Outer(context, REV_B) {}

  static constexpr std::uint32_t CHUNK = AsciiId<'W', 'S', 'C'>::V;

  void Regs(Fields& each) {
    each(scramble, SCRAMBLE_BIT);
  }

 private:
  void SubReset(bool hard) override {
    if (hard) ClearRegs();
    Mmc3::SubReset(hard);
    MapPokes<Security, &Security::Poke_5000>(0x5000, 0x5000);
  }

  // Bits 0, 4, 3, 1, 2 become bits 0-4; the higher ones are dropped.
  void UpdatePrg(unsigned address, unsigned bank) override {
    if (scramble) bank = (bank & 0x01) | ((bank >> 3) & 0x02) | ((bank >> 1) & 0x04) | ((bank << 2) & 0x18);
    Mmc3::UpdatePrg(address, bank);
  }

  // Bits 0, 1 stay; 2 to 5, 3 to 2, 4 to 6, 5 to 7, 6 to 4, 7 to 3.
  void UpdateChr(unsigned address, unsigned bank) const override {
    if (scramble)
      bank = (bank & 0x03) | ((bank >> 1) & 0x04) | ((bank >> 4) & 0x08) | ((bank >> 2) & 0x10) | ((bank << 3) & 0x20) |
             ((bank << 2) & 0xC0);
    Mmc3::UpdateChr(address, bank);
  }

  void Poke_5000(std::uint32_t, std::uint32_t data) {
    if ((data & SCRAMBLE_BIT) == scramble) return;

    scramble = data & SCRAMBLE_BIT;
    Mmc3::UpdatePrg();
    Mmc3::UpdateChr();
  }

  static constexpr std::uint32_t SCRAMBLE_BIT = 0x2;

  std::uint32_t scramble = 0;
};

}  // namespace Vud::Core::Boards::Waixing

ZVR_BOARD_FAMILY(waixingSecurityFamily, ZVR_BOARD_MAKER(Waixing::Security))
