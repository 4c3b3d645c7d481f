#pragma once
// SomeriTeam SL-12: one chip imitating three, chosen by a mode register: a VRC2-like, an
// MMC3-like (with the scanline counter) and an MMC1-like mode, each with its own registers,
// kept while another mode runs, so that switching back brings that chip's banks back.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace SomeriTeam {

class Sl12 : public Board {
 public:
  explicit Sl12(const Context& context);

  static constexpr std::uint32_t CHUNK_S12 = AsciiId<'S', '1', '2'>::V;
  static constexpr std::uint32_t CHUNK_VR2 = AsciiId<'V', 'R', '2'>::V;
  static constexpr std::uint32_t CHUNK_MM3 = AsciiId<'M', 'M', '3'>::V;
  static constexpr std::uint32_t CHUNK_MM1 = AsciiId<'M', 'M', '1'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  enum Mode : std::uint32_t { MODE_VRC2, MODE_MMC3, MODE_MMC1, MODE_NONE };

  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_4100(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_Vrc2(std::uint32_t address, std::uint32_t data);
  void Poke_Mmc3(std::uint32_t address, std::uint32_t data);
  void Poke_Mmc1(std::uint32_t address, std::uint32_t data);

  Mode GetMode() const { return static_cast<Mode>(mode & 0x3); }
  void Refresh();
  void UpdatePrg();
  void UpdateNmt();
  void UpdateChr() const;

  std::uint32_t mode = MODE_VRC2;
  struct Vrc2 {
    std::uint8_t chr[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::uint8_t prg[2] = {0, 1};
    std::uint8_t nmt = 0;
  } vrc2;
  struct Mmc3Regs {
    // The two 2K CHR banks halved, four 1K CHR banks, two switchable and two fixed 8K PRG banks.
    std::uint8_t banks[10] = {0, 1, 4, 5, 6, 7, 0x3C, 0x3D, 0xFE, 0xFF};
    std::uint8_t ctrl = 0;
    std::uint8_t nmt = 0;
  } mmc3;
  struct Mmc1Regs {
    std::uint8_t regs[4] = {0x0C, 0, 0, 0};
    std::uint8_t buffer = 0;
    std::uint8_t shifter = 0;
  } mmc1;
  Timer::A12<Mmc3::BaseIrq, 16, 0> irq;
};

}  // namespace SomeriTeam
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
