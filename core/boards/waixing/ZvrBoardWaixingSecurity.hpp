#pragma once
// The MMC3 whose PRG and CHR bank numbers pass through bit permutations while $5000 bit 1 is set.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

class Security : public Mmc3 {
 public:
  explicit Security(const Context& context);

  static constexpr std::uint32_t CHUNK_WSC = AsciiId<'W', 'S', 'C'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_5000(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t SCRAMBLE_BIT = 0x2;

  std::uint32_t scramble = 0;
};

}  // namespace Waixing
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
