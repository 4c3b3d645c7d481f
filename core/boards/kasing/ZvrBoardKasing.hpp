#pragma once
// The Kasing MMC3 board: an outer 32K PRG mode and a ninth CHR bank bit, written at $6000 and
// $6001.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Kasing {

class Standard : public Mmc3 {
 public:
  explicit Standard(const Context& context);

  static constexpr std::uint32_t CHUNK_KAS = AsciiId<'K', 'A', 'S'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);
  void Poke_6001(std::uint32_t address, std::uint32_t data);

  std::uint32_t exPrg = 0;
  std::uint32_t exChr = 0;
};

}  // namespace Kasing
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
