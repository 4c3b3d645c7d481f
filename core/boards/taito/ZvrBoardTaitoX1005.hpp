#pragma once
// Taito X1-005: registers at the top of the $6000 window, and 128 bytes of battery RAM inside the
// chip that answer at $7F00 only while the lock register holds 0xA3. On the alternate wiring bit 7
// of the CHR registers picks a one-screen name table.

#include <cstdint>

#include "core/ZvrChips.hpp"
#include "core/ZvrFile.hpp"
#include "core/ZvrPins.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards::Taito {

class X1005 : public Board {
 public:
  explicit X1005(const Context& context) : Board(context), version(DetectVersion(context)) {}

  void Load(File& file) override {
    if (board.battery) file.Load(File::BATTERY, ram, RAM_SIZE);
  }

  void Save(File& file) const override {
    if (board.battery) file.Save(File::BATTERY, ram, RAM_SIZE);
  }

  // Whether the chip list describes the alternate name-table wiring.
  // Pin 17 drives the name-table address line 10 and pin 31 is not connected.
  static bool DetectVersion(const Context& context) {
    const Chips::Type* const chip = context.chips.Find(L"X1-005");
    if (!chip) return false;

    const Properties::Container* const pins = chip->pins.GetContainer();
    return Pins::ConstPinsProxy(pins, 17).Component().Line() == 10 && Pins::ConstPinsProxy(pins, 31) == L"NC";
  }

  static constexpr std::uint32_t UNLOCKED = 0xA3;
  static constexpr std::uint32_t RAM_SIZE = 0x80;
  static constexpr std::uint32_t CHUNK_TX1 = AsciiId<'T', 'X', '1'>::V;

 private:
  void SubReset(bool hard) override;

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_TX1);
    saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(security)).End();
    saver.Begin(CHUNK_RAM).Compress(ram, RAM_SIZE).End();
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_7EF0_0(std::uint32_t address, std::uint32_t data) {
    ppu->Update();
    chr.Source(0).SwapBank<SIZE_2K>((address & 0x1) << 11, data >> 1);
  }

  void Poke_7EF0_1(std::uint32_t address, std::uint32_t data) {
    SetOneScreen(data);
    Poke_7EF0_0(address, data);
  }

  void Poke_7EF2(std::uint32_t address, std::uint32_t data) {
    SetOneScreen(data);
    ppu->Update();
    chr.Source(0).SwapBank<SIZE_1K>(0x1000 + (address - 0x7EF2) * SIZE_1K, data);
  }

  std::uint32_t Peek_7EF8(std::uint32_t) { return security; }

  void Poke_7EF8(std::uint32_t, std::uint32_t data) { security = data; }

  // The 128 bytes appear twice in the page.
  std::uint32_t Peek_7F00(std::uint32_t address) {
    return security == UNLOCKED ? ram[address & (RAM_SIZE - 1)] : address >> 8;
  }

  void Poke_7F00(std::uint32_t address, std::uint32_t data) {
    if (security == UNLOCKED) ram[address & (RAM_SIZE - 1)] = static_cast<std::uint8_t>(data);
  }

  void SetOneScreen(std::uint32_t data) { ppu->SetMirroring((data & 0x80) ? Ppu::NMT_1 : Ppu::NMT_0); }

  std::uint32_t security = 0;
  std::uint8_t ram[RAM_SIZE] = {};
  const bool version;
};

}  // namespace Vud::Core::Boards::Taito
