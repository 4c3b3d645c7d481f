#pragma once
// The switch (a DIP switch or a solder pad) on a multicart that tells its menu how many games
// to list: one switch "Mode" whose values are named after the game counts of the carts known
// to carry the ROM, chosen by the CRC-32 of the whole PRG-ROM.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrRam.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards {

// The value names of one known ROM and the value its carts leave the factory with; crc 0 is
// the row for any other ROM.
struct MenuSizes {
  std::uint32_t crc;
  std::uint32_t count;
  const char* const* names;
  std::uint32_t start;

  template <std::size_t N>
  static constexpr MenuSizes Of(std::uint32_t crc, const char* const (&names)[N], std::uint32_t start = 0) {
    return {crc, N, names, start};
  }
};

class MenuSwitch : public DipSwitches {
 public:
  // The row for the ROM: its own, else the crc-0 row, else null (the cart has no switch).
  template <std::size_t N>
  static const MenuSizes* Find(const MenuSizes (&rows)[N], const Ram& prg) {
    return Find(rows, N, prg);
  }
  static const MenuSizes* Find(const MenuSizes* rows, std::size_t count, const Ram& prg);

  explicit MenuSwitch(const MenuSizes& sizes) : sizes(sizes), value(sizes.start) {}

  std::uint32_t NumDips() const override { return 1; }
  std::uint32_t NumValues(std::uint32_t) const override { return sizes.count; }
  const char* GetDipName(std::uint32_t) const override { return "Mode"; }
  const char* GetValueName(std::uint32_t, std::uint32_t index) const override;
  std::uint32_t GetValue(std::uint32_t) const override { return value; }
  void SetValue(std::uint32_t, std::uint32_t index) override { value = index; }

  // What a board with this switch (null: none) answers a device query with.
  static Board::Device Query(Board::DeviceType type, MenuSwitch* device) {
    return type == Board::DEVICE_DIP_SWITCHES ? static_cast<DipSwitches*>(device) : nullptr;
  }

  // The PRG CRC-32 the names belong to, 0 for an unknown ROM.
  std::uint32_t Crc() const { return sizes.crc; }

  // A saved value, already masked to its field, bounded by the values this cart has.
  void Restore(std::uint32_t saved) { value = saved < sizes.count ? saved : sizes.count - 1; }

  const MenuSizes& sizes;
  std::uint32_t value;
};

// A board with such a switch, handed out as its DIP switches.
class MenuSizeBoard : public Board {
 public:
  using CartSwitches = MenuSwitch;

  Device QueryDevice(DeviceType type) override;

 protected:
  // sizes null: the cart has no switch and behaves as with value 0.
  MenuSizeBoard(const Context& context, const MenuSizes* sizes);

  std::uint32_t SwitchValue() const { return cartSwitches ? cartSwitches->value : 0; }

  std::unique_ptr<CartSwitches> cartSwitches;
};

}  // namespace Vud::Core::Boards
