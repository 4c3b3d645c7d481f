#pragma once
// The MMC3 whose bank registers are replaced by an index/data scheme with bit orders of its own:
// the MMC3's registers move no banks; its mirroring, W-RAM control and IRQ stay.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

class A9746 : public Mmc3 {
 public:
  explicit A9746(const Context& context);

  static constexpr std::uint32_t CHUNK_A97 = AsciiId<'A', '9', '7'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_8001(std::uint32_t address, std::uint32_t data);
  void Poke_8002(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t BYTE_BITS = 0xFF;

  std::uint32_t index = 0;
  std::uint32_t cmd = 0;
  std::uint32_t exChr = 0;  // the CHR high bits, shifted left by 4
};

}  // namespace Unlicensed
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
