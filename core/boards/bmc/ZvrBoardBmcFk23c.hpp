#pragma once
// FK23C: an MMC3 with four outer registers at $5000-$5FFF that add an outer PRG and CHR bank,
// fixed 16K and 32K PRG modes, an 8K CHR mode with a small CHR latch and an extended mode with
// four more bank registers. A menu-size switch picks the address bit that opens the window.

#include <cstdint>
#include <memory>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardMenuSwitch.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

class Fk23c : public Mmc3 {
 public:
  explicit Fk23c(const Context& context);

  using CartSwitches = MenuSwitch;

  Device QueryDevice(DeviceType type) override;

  static constexpr std::uint32_t CHUNK_BFK = AsciiId<'B', 'F', 'K'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;
  void UpdatePrg();
  void UpdateChr() const;

  void Poke_5000(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);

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

}  // namespace Bmc
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
