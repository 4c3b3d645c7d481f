// The BS-5 multicart: the written address alone selects 2K CHR and 8K PRG banks; the menu-size
// switch picks which address bit lets a PRG write through.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardMenuSwitch.hpp"

namespace Vud::Core::Boards::Bensheng {

namespace {

const char* const sizes23[] = {"4-in-1", "23-in-1", "53-in-1", "163-in-1"};
const char* const sizes21[] = {"4-in-1", "21-in-1", "81-in-1", "151-in-1"};
const char* const sizes32[] = {"4-in-1", "32-in-1", "64-in-1", "128-in-1"};

const MenuSizes menuSizes[] = {MenuSizes::Of(0x01E54556, sizes23), MenuSizes::Of(0x13E55C4C, sizes21),
                               MenuSizes::Of(0x6DCE148C, sizes32)};

}  // namespace

class Bs5 : public MenuSizeBoard {
 public:
  // Find can come back null when no entry matches, so the state code below tests cartSwitches
  // before using it.
  explicit Bs5(const Context& context) : MenuSizeBoard(context, MenuSwitch::Find(menuSizes, context.prg)) {}

  static constexpr std::uint32_t CHUNK_BS5 = AsciiId<'B', 'S', '5'>::V;
  static constexpr std::uint32_t CHUNK_DIP = AsciiId<'D', 'I', 'P'>::V;

  // Only with the menu switch: its setting.
  void Regs(Fields& each) {
    each(cartSwitches->value, VALUE_BITS);
  }

 private:
  void SubReset(bool hard) override {
    // Only a hard reset touches the banks; after a soft one the PRG slots stay as last written.
    if (hard) prg.SwapBanks<SIZE_8K, 0x0000>(~0U, ~0U, ~0U, ~0U);
    MapPokes<Bs5, &Bs5::Poke_8000>(0x8000, 0x8FFF);
    MapPokes<Bs5, &Bs5::Poke_A000>(0xA000, 0xAFFF);
  }

  void SubSave(State::Saver& saver) const override {
    // Regs dereferences cartSwitches, so without a switch no chunk is written, and SubLoad ignores
    // one it meets.
    if (cartSwitches) SaveRegsOf(saver, CHUNK_BS5, *this, CHUNK_DIP);
  }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == CHUNK_BS5 && cartSwitches) LoadRegsOf(loader, *this, CHUNK_DIP);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t) {
    ppu->Update();
    // Address bits 10-11 pick the 2K slot and bits 0-4 the bank: a write to $8C05 puts bank 5 at
    // CHR $1800. The data byte is ignored.
    chr.Source(0).SwapBank<SIZE_2K>((address >> 10 & 0x3) << 11, address & 0x1F);
  }

  void Poke_A000(std::uint32_t address, std::uint32_t) {
    // Switch values 0-3 select address bits 4-7, clear of the bank number in bits 0-3 and the slot
    // in bits 10-11. With the switch at 2, a write to $A443 has bit 6 set and puts bank 3 in slot
    // 1, at offset $2000; $A403 changes nothing.
    const std::uint32_t enable = 4 + SwitchValue();
    if (address >> enable & 0x1) prg.Source(0).SwapBank<SIZE_8K>((address >> 10 & 0x3) << 13, address & 0x0F);
  }

  static constexpr std::uint32_t VALUE_BITS = 0x3;
};

}  // namespace Vud::Core::Boards::Bensheng

ZVR_BOARD_FAMILY(benshengFamily, ZVR_BOARD_MAKER(Bensheng::Bs5))
