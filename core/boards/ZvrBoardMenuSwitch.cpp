/*
 * Matches a PRG-ROM with the menu sizes known for it and gives a board the resulting switch, or
 * none when no row fits.
 */
#include "core/boards/ZvrBoardMenuSwitch.hpp"

#include "core/ZvrCrc32.hpp"

namespace Vud::Core::Boards {

const MenuSizes* MenuSwitch::Find(const MenuSizes* rows, std::size_t count, const Ram& prg) {
  const std::uint32_t crc = Crc32::Compute(prg.Mem(), prg.Size());
  const MenuSizes* fallback = nullptr;

  for (std::size_t i = 0; i < count; ++i) {
    // An exact match wins wherever it stands; the crc-0 row is merely remembered, so it need not
    // be last.
    if (rows[i].crc == crc) return &rows[i];
    if (rows[i].crc == 0) fallback = &rows[i];
  }
  return fallback;
}

const char* MenuSwitch::GetValueName(std::uint32_t, std::uint32_t index) const {
  return index < sizes.count ? sizes.names[index] : "";
}

MenuSizeBoard::MenuSizeBoard(const Context& context, const MenuSizes* sizes) : Board(context) {
  if (sizes) cartSwitches.reset(new CartSwitches(*sizes));
}

Board::Device MenuSizeBoard::QueryDevice(DeviceType type) { return MenuSwitch::Query(type, cartSwitches.get()); }

}  // namespace Vud::Core::Boards
