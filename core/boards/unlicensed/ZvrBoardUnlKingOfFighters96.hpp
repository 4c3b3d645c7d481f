#pragma once
// The MMC3 with an outer PRG register that also gives a 16K or 32K mode, a protection value read
// at $5000-$5FFF, bank data written only after a bank select, and the 2K CHR registers in the
// upper 256K of CHR.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

class KingOfFighters96 : public Mmc3 {
 public:
  explicit KingOfFighters96(const Context& context);

  static constexpr std::uint32_t CHUNK_UK6 = AsciiId<'U', 'K', '6'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  std::uint32_t Peek_5000(std::uint32_t address);
  void Poke_5000(std::uint32_t address, std::uint32_t data);
  void Poke_5001(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_8001(std::uint32_t address, std::uint32_t data);
  void Poke_8003(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t BYTE_BITS = 0xFF;

  // The outer register, the protection index, the bank-data gate, and the first $5001-$5FFF write.
  std::uint32_t exRegs[4] = {0, 0, 0, 0};
};

}  // namespace Unlicensed
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
