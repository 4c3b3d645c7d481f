#pragma once
// Sachen's small boards: write latches for PRG and CHR banks, some with a protection
// read-back, and Street Heroes, an MMC3 with an extra CHR register and a region switch.

#include <cstdint>

#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardLatch.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Sachen {

LatchMap RuleSa0036(std::uint32_t address, std::uint32_t data);
LatchMap RuleSa0037(std::uint32_t address, std::uint32_t data);

using Sa0036 = Latch<&RuleSa0036>;
using Sa0037 = Latch<&RuleSa0037, 0x8000, 0xFFFF, true>;

// The CHR latch in $4100-$4200, $4300-$4400, ... $5F00-$6000, each range taking the next $xx00.
class Sa72007 : public Board {
 public:
  explicit Sa72007(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_4100(std::uint32_t address, std::uint32_t data);
};

class Sa72008 : public Board {
 public:
  explicit Sa72008(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_4100(std::uint32_t address, std::uint32_t data);
};

// A plain 32K board that answers reads in $4100-$5FFF and leaves a RAM pattern at power-on.
class Tca01 : public Board {
 public:
  explicit Tca01(const Context& context);

 private:
  void SubReset(bool hard) override;
  std::uint32_t Peek_4100(std::uint32_t address);
};

class Tcu01 : public Board {
 public:
  explicit Tcu01(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_4102(std::uint32_t address, std::uint32_t data);
};

class Tcu02 : public Board {
 public:
  explicit Tcu02(const Context& context);

  static constexpr std::uint32_t CHUNK_S02 = AsciiId<'S', '0', '2'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  std::uint32_t Peek_4100(std::uint32_t address);
  void Poke_4102(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t REG_BITS = 0x3F;

  std::uint32_t reg = 0;
};

class StreetHeroes : public Mmc3 {
 public:
  explicit StreetHeroes(const Context& context);

  class CartSwitches : public DipSwitches {
   public:
    std::uint32_t NumDips() const override { return 1; }
    std::uint32_t NumValues(std::uint32_t) const override { return 2; }
    const char* GetDipName(std::uint32_t) const override { return "Region"; }
    const char* GetValueName(std::uint32_t, std::uint32_t value) const override { return value ? "Asia" : "US"; }
    std::uint32_t GetValue(std::uint32_t) const override { return value ? 1 : 0; }
    void SetValue(std::uint32_t, std::uint32_t data) override { value = data ? 0xFF : 0x00; }

    // What $4100 reads: 0x00 "US", 0xFF "Asia".
    std::uint32_t value = 0x00;
  };

  Device QueryDevice(DeviceType type) override;

  static constexpr std::uint32_t CHUNK_SSH = AsciiId<'S', 'S', 'H'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  std::uint32_t Peek_4100(std::uint32_t address);
  void Poke_4100(std::uint32_t address, std::uint32_t data);

  std::uint32_t reg = 0;
  CartSwitches cartSwitches;
};

}  // namespace Sachen
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
