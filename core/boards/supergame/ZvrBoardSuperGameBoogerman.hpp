#pragma once
// The MMC3 behind a register decoder that starts in a scrambled mode: its registers moved to
// other addresses, the register number permuted, bank data accepted once per bank select; and
// outer PRG/CHR bits with a mode of one 16K bank that bypasses the MMC3.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace SuperGame {

class Boogerman : public Mmc3 {
 public:
  explicit Boogerman(const Context& context);

  static constexpr std::uint32_t CHUNK_SBG = AsciiId<'S', 'B', 'G'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  // The 16K mode, or the MMC3's full PRG update.
  void UpdatePrg();

  void Poke_5000(std::uint32_t address, std::uint32_t data);
  void Poke_5001(std::uint32_t address, std::uint32_t data);
  void Poke_5007(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_8001(std::uint32_t address, std::uint32_t data);
  void Poke_A000(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_C001(std::uint32_t address, std::uint32_t data);
  void Poke_E001(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t BYTE_BITS = 0xFF;

  // Whether the extra registers also answer at $6000, $6001 and $6007.
  const bool mirrorsAt6000;
  // The 16K mode and bank, the outer bits, the scrambled mode, the bank-data gate.
  std::uint32_t exRegs[4] = {0, 0xFF, 4, 0};
};

}  // namespace SuperGame
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
