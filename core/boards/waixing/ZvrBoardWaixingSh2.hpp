#pragma once
// The MMC3 with 4K CHR halves that switch between two of its registers when the picture unit
// fetches from $xFD0 or $xFE8, as the MMC2's latches do; a zero register shows CHR-RAM.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

class Sh2 : public Mmc3 {
 public:
  explicit Sh2(const Context& context);
  ~Sh2() override;

  static constexpr std::uint32_t CHUNK_WS2 = AsciiId<'W', 'S', '2'>::V;
  static constexpr std::uint32_t CHUNK_LTC = AsciiId<'L', 'T', 'C'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void MapHalf(std::uint32_t half) const;

  static std::uint32_t Access_Chr(void* board, std::uint32_t address);

  // Per 4K half the index of the MMC3 CHR byte it shows: 0 or 2 at $0000, 4 or 6 at $1000.
  std::uint32_t latch[2] = {0, 0};
};

}  // namespace Waixing
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
