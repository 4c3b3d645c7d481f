#pragma once
// MMC1: a five-bit serial port into four registers for 16K/32K PRG banks with a 256K
// outer bit, 4K/8K CHR banks, mirroring and, after revision A, a W-RAM disable bit.
// SxRom is the board family; it only picks the chip revision.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards {

class Mmc1 : public Board {
 public:
  enum Revision : std::uint8_t { REV_A, REV_B1, REV_B2, REV_B3 };

  Mmc1(const Context& context, Revision revision);

 protected:
  enum Register : std::uint32_t { CTRL = 0, CHR0 = 1, CHR1 = 2, PRG = 3 };

  static constexpr std::uint32_t CHUNK_MM1 = AsciiId<'M', 'M', '1'>::V;

  void SubReset(bool hard) override;

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_MM1);
    saver.Begin(CHUNK_REG);
    for (const std::uint8_t reg : regs) saver.Write8(reg);
    saver.Write8(static_cast<std::uint8_t>(buffer));
    saver.Write8(static_cast<std::uint8_t>(shifter));
    saver.End();
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    blockStamp = 0;
    if (id != CHUNK_MM1) return;

    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk != CHUNK_REG) return;
      for (std::uint8_t& reg : regs) reg = loader.Read8() & 0x1F;
      buffer = loader.Read8() & 0x1FU;
      shifter = loader.Read8();
      if (shifter > 4) shifter = 5;
    });
  }

  void Sync(Event event, Input::Controllers* controllers) override;

  virtual void UpdateRegisters(unsigned index);

  void UpdatePrg();
  void UpdateWrk();
  void UpdateChr() const;
  void UpdateNmt();
  void ResetRegisters();

  std::uint8_t regs[4] = {};

 private:
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  std::uint32_t buffer = 0;
  // 5 only after a state said so: then no serial write completes until a reset write.
  std::uint32_t shifter = 0;
  // Master-clock stamp before which writes to the serial port are dropped.
  std::uint32_t blockStamp = 0;
  const Revision revision;
};

}  // namespace Vud::Core::Boards
