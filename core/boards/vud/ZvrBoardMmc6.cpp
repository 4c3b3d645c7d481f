// MMC6: an MMC3 (B) with 1K of RAM in the chip at $7000-$7FFF, whose two 512-byte halves
// have their own read and write enables. HxRom is the board family, battery-backed.

#include <cstdint>

#include "core/ZvrFile.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud::Core::Boards {

class Mmc6 : public Mmc3 {
 public:
  explicit Mmc6(const Context& context) : Mmc3(context, REV_B) {}

  void Load(File& file) override {
    if (board.battery) file.Load(File::BATTERY, ram, RAM_SIZE);
  }
  void Save(File& file) const override {
    if (board.battery) file.Save(File::BATTERY, ram, RAM_SIZE);
  }

  static constexpr std::uint32_t CHUNK_MM6 = AsciiId<'M', 'M', '6'>::V;

 protected:
  void SubReset(bool hard) override {
    Mmc3::SubReset(hard);

    ramCtrl = 0;

    Map(0x6000, 0x6FFF, NopPoke());
    MapPeeks<Mmc6, &Mmc6::Peek_7000>(0x7000, 0x7FFF);
    MapPokes<Mmc6, &Mmc6::Poke_7000>(0x7000, 0x7FFF);
    MapPokes<Mmc6, &Mmc6::Poke_A001>(0xA000, 0xBFFF, 0x1, 0x1);
  }

  void SubSave(State::Saver& saver) const override {
    Mmc3::SubSave(saver);

    saver.Begin(CHUNK_MM6);
    saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(ramCtrl)).End();
    saver.Begin(CHUNK_RAM).Compress(ram, RAM_SIZE).End();
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_MM6) {
      Mmc3::SubLoad(loader, id);
      return;
    }
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG)
        ramCtrl = loader.Read8();
      else if (chunk == CHUNK_RAM)
        loader.Uncompress(ram, RAM_SIZE);
    });
  }

 private:
  static constexpr std::uint32_t RAM_SIZE = 0x400;

  std::uint32_t Peek_7000(std::uint32_t address) {
    if (!(ramCtrl & 0xA0)) return address >> 8;
    return (HalfAccess(address) & 0x20) ? ram[address & (RAM_SIZE - 1)] : 0x00;
  }

  void Poke_7000(std::uint32_t address, std::uint32_t data) {
    if ((HalfAccess(address) & 0x30) == 0x30) ram[address & (RAM_SIZE - 1)] = static_cast<std::uint8_t>(data);
  }

  void Poke_A001(std::uint32_t, std::uint32_t data) {
    // The RAM enable of the bank select unlocks the control once per reset.
    if ((regs.ctrl0 & 0x20) || (ramCtrl & 0x1)) ramCtrl = data | 0x1;
  }

  // The half's read and write bits moved to bits 5 and 4: bit 9 of the address picks the half.
  std::uint32_t HalfAccess(std::uint32_t address) const { return ramCtrl >> (address >> 8 & 0x2); }

  // Bits 7/6 upper half read/write, 5/4 lower half read/write; bit 0 once accepted since reset.
  std::uint32_t ramCtrl = 0;
  // Zeroed here: nothing else sets it on a board without battery data.
  std::uint8_t ram[RAM_SIZE] = {};
};

class HxRom : public Mmc6 {
 public:
  using Mmc6::Mmc6;
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(mmc6Family, ZVR_BOARD_MAKER(HxRom))
