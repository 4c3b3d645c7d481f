#pragma once
// Kay's MMC3 boards with protection: H2288 (a 16K/32K PRG mode, a read-back pattern at $5000
// and scrambled bank-select numbers) and PandaPrince (a read-back latch at $5000 and magic
// values that override the two upper PRG banks).

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Kay {

class H2288 : public Mmc3 {
 public:
  explicit H2288(const Context& context);

  static constexpr std::uint32_t CHUNK_KH2 = AsciiId<'K', 'H', '2'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;

  std::uint32_t Peek_5000(std::uint32_t address);
  void Poke_5800(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void UpdatePrgMode();

  std::uint32_t exRegs[2] = {};
};

class PandaPrince : public Mmc3 {
 public:
  explicit PandaPrince(const Context& context);

  static constexpr std::uint32_t CHUNK_KPP = AsciiId<'K', 'P', 'P'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;

  std::uint32_t Peek_5000(std::uint32_t address);
  void Poke_5000(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  // Overrides of the 8K banks at $C000 and $E000; 0 leaves the MMC3's.
  std::uint32_t exPrg[2] = {};
  std::uint32_t latch = 0;
};

}  // namespace Kay
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
