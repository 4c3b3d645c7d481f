// FK23C: an MMC3 with four outer registers at $5000-$5FFF that add an outer PRG and CHR bank,
// fixed 16K and 32K PRG modes, an 8K CHR mode with a small CHR latch and an extended mode with
// four more bank registers. A menu-size switch picks the address bit that opens the window.

#include <cstdint>
#include <memory>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardMenuSwitch.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::Bmc {

namespace {

const char* const sizes8[] = {"8-in-1", "4-in-1"};
const char* const sizes6[] = {"6-in-1", "4-in-1"};
const char* const sizes4[] = {"4-in-1", "7-in-1"};
const char* const sizes18[] = {"18-in-1", "58-in-1",  "160-in-1", "15-in-1",
                               "52-in-1", "180-in-1", "30-in-1",  "288-in-1"};
const char* const sizes15[] = {"15-in-1", "80-in-1",  "160-in-1", "20-in-1",
                               "99-in-1", "210-in-1", "25-in-1",  "260-in-1"};

const MenuSizes menuSizes[] = {MenuSizes::Of(0x63A87C95, sizes8),  MenuSizes::Of(0xC16708E8, sizes6),
                               MenuSizes::Of(0x38BA830E, sizes4),  MenuSizes::Of(0x83A38A2F, sizes18),
                               MenuSizes::Of(0xFD9D1925, sizes15), MenuSizes::Of(0x30FF6159, sizes15)};

// Carts up to this size start as a plain MMC3; larger ones start with every outer bit set.
constexpr std::uint32_t PLAIN_START_SIZE = 0x80000;

}  // namespace

class Fk23c : public Mmc3Outer<Fk23c> {
 public:
  explicit Fk23c(const Context& context) : Mmc3Outer(context) {
    if (const MenuSizes* sizes = MenuSwitch::Find(menuSizes, context.prg)) cartSwitches.reset(new CartSwitches(*sizes));
  }

  using CartSwitches = MenuSwitch;

  Device QueryDevice(DeviceType type) override { return MenuSwitch::Query(type, cartSwitches.get()); }

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'F', 'K'>::V;

  // The last byte packs the CHR latch and the menu switch: the walk packs it and, on a
  // load, unpacks it.
  void Regs(Fields& each) {
    for (auto& reg : exRegs) each(reg, 0xFF);
    std::uint32_t packed = chrLatch | (cartSwitches ? cartSwitches->value : 0) << 2;
    each(packed, 0x1F);
    if (each.Saving()) return;
    chrLatch = packed & CHR_LATCH_BITS;
    if (cartSwitches) cartSwitches->Restore(packed >> 2);
  }

 private:
  void SubReset(bool hard) override {
    for (std::uint32_t& reg : exRegs) reg = 0xFF;
    if (prg.GetSource(0).Size() <= PLAIN_START_SIZE)
      for (unsigned i = 0; i < 4; ++i) exRegs[i] = 0;
    chrLatch = 0;

    Mmc3::SubReset(hard);

    MapPokes<Fk23c, &Fk23c::Poke_5000>(0x5000, 0x5FFF);
    MapPokes<Fk23c, &Fk23c::Poke_8000>(0x8000, 0xFFFF);

    UpdatePrg();
    UpdateChr();
  }

  void UpdatePrg(unsigned address, unsigned bank) override {
    if (PrgMode() == PRG_MODE_16K || PrgMode() == PRG_MODE_32K) return;
    if (Extended() && address >= 0x4000) return;

    const std::uint32_t narrow = exRegs[0] & 0x3;
    Mmc3::UpdatePrg(address, narrow ? exRegs[1] << 1 | (bank & (0x3F >> narrow)) : bank);
  }

  void UpdateChr(unsigned address, unsigned bank) const override {
    if (Chr8k()) return;
    if (Extended() && (address == 0x0400 || address == 0x0C00)) return;

    Mmc3::UpdateChr(address, bank | ChrOuter());
  }

  void UpdatePrg() {
    switch (PrgMode()) {
      case PRG_MODE_32K:
        prg.SwapBank<SIZE_32K, 0x0000>(exRegs[1] >> 1);
        break;
      case PRG_MODE_16K:
        prg.SwapBanks<SIZE_16K, 0x0000>(exRegs[1], exRegs[1]);
        break;
      default:
        if (Extended()) prg.SwapBanks<SIZE_8K, 0x4000>(exRegs[4], exRegs[5]);
        Mmc3::UpdatePrg();
        break;
    }
  }

  void UpdateChr() const {
    ppu->Update();

    if (Chr8k()) {
      chr.SwapBank<SIZE_8K, 0x0000>(chrLatch | exRegs[2]);
      return;
    }

    if (Extended()) {
      chr.Source(0).SwapBank<SIZE_1K>(0x0400, exRegs[6] | ChrOuter());
      chr.Source(0).SwapBank<SIZE_1K>(0x0C00, exRegs[7] | ChrOuter());
    }
    Mmc3::UpdateChr();
  }

  void Poke_5000(std::uint32_t address, std::uint32_t data) {
    const std::uint32_t enable = 4 + (cartSwitches ? cartSwitches->value : 0);
    if (!(address >> enable & 0x1)) return;

    exRegs[address & 0x3] = data;
    UpdatePrg();
    UpdateChr();
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    // In 8K CHR mode the whole range is the CHR latch, the MMC3 registers out of reach.
    if (Chr8k()) {
      chrLatch = (exRegs[0] & 0x30) ? 0 : data & CHR_LATCH_BITS;
      UpdateChr();
      return;
    }

    switch (address & 0xE001) {
      case 0x8000:
        Mmc3::Poke_8000(address, data);
        break;
      case 0x8001:
        if ((regs.ctrl0 & 0x8) && Extended()) {
          exRegs[4 + (regs.ctrl0 & 0x3)] = data;
          UpdatePrg();
          UpdateChr();
        } else {
          Mmc3::Poke_8001(address, data);
        }
        break;
      case 0xA000:
        Poke_Nmt_Hv(this, address, data);
        break;
      case 0xA001:
        Mmc3::Poke_A001(address, data);
        break;
      case 0xC000:
        Mmc3::Poke_C000(address, data);
        break;
      case 0xC001:
        Mmc3::Poke_C001(address, data);
        break;
      case 0xE000:
        Mmc3::Poke_E000(address, data);
        break;
      default:
        Mmc3::Poke_E001(address, data);
        break;
    }
  }

  bool Extended() const { return exRegs[3] & 0x2; }
  bool Chr8k() const { return exRegs[0] & 0x40; }
  std::uint32_t PrgMode() const { return exRegs[0] & 0x7; }
  std::uint32_t ChrOuter() const { return (exRegs[2] & 0x7F) << 3; }

  enum : std::uint32_t { PRG_MODE_16K = 3, PRG_MODE_32K = 4 };
  static constexpr std::uint32_t CHR_LATCH_BITS = 0x3;

  // [0] modes, [1] outer PRG, [2] outer CHR, [3] extended mode; [4]-[7] the extended banks.
  std::uint32_t exRegs[8] = {};
  std::uint32_t chrLatch = 0;
  std::unique_ptr<CartSwitches> cartSwitches;
};

}  // namespace Vud::Core::Boards::Bmc

ZVR_BOARD_FAMILY(bmcFk23cFamily, ZVR_BOARD_MAKER(Bmc::Fk23c))
