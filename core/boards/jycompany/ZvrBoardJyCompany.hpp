#pragma once
// The J.Y. Company ASIC: four PRG bank registers in four layouts (one with bit-reversed bank
// numbers) and a PRG-ROM window at $6000, eight 16-bit CHR registers in four layouts under an
// outer CHR block, name tables that may come from CHR memory, an 8x8 multiplier, a RAM byte,
// two DIP switches read at $5000, and an 8-bit IRQ counter behind a 3- or 8-bit prescaler
// clocked by CPU cycles, A12 rises or pattern fetches.

#include <cstdint>

#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace JyCompany {

class Standard : public Board {
 public:
  explicit Standard(const Context& context);
  ~Standard() override;

  class CartSwitches : public DipSwitches {
   public:
    enum Dip : std::uint32_t { DIP_GAME_SELECT, DIP_EXTENDED_MIRRORING };
    enum Mirroring : std::uint32_t { MIRRORING_OFF, MIRRORING_CONTROLLED, MIRRORING_ON };

    CartSwitches(std::uint32_t dip, bool chrLatch) : dip(dip), chrLatch(chrLatch) {}

    std::uint32_t NumDips() const override;
    std::uint32_t NumValues(std::uint32_t dip) const override;
    const char* GetDipName(std::uint32_t dip) const override;
    const char* GetValueName(std::uint32_t dip, std::uint32_t value) const override;
    std::uint32_t GetValue(std::uint32_t dip) const override;
    void SetValue(std::uint32_t dip, std::uint32_t value) override;

    std::uint32_t GameSelect() const { return dip & 0xC0; }
    std::uint32_t ExtendedMirroring() const { return dip & 0x03; }
    bool HasChrLatch() const { return chrLatch; }

   private:
    std::uint32_t dip;
    const bool chrLatch;
  };

  // The counter behind its prescaler; a wrap of the counter asks for the IRQ.
  class Irq {
   public:
    enum Source : std::uint32_t { SOURCE_M2, SOURCE_A12, SOURCE_PPU_READ, SOURCE_CPU_WRITE };

    Irq(Cpu& cpu, Ppu& ppu);

    // Each clock source reaches the counter only while the mode selects it.
    struct A12 {
      explicit A12(Irq& irq) : irq(irq) {}
      void Reset(bool) {}
      bool Clock() { return irq.IsEnabled(SOURCE_A12) && irq.Clock(); }
      Irq& irq;
    };

    struct M2 {
      explicit M2(Irq& irq) : irq(irq) {}
      void Reset(bool) {}
      bool Clock() { return irq.IsEnabled(SOURCE_M2) && irq.Clock(); }
      Irq& irq;
    };

    void Reset();
    bool Clock();
    bool IsEnabled() const;
    bool IsEnabled(std::uint32_t source) const { return (mode & 0x3) == source && IsEnabled(); }
    void SetMode(std::uint32_t data);

    bool enabled = false;
    std::uint32_t mode = 0;
    std::uint32_t prescaler = 0;
    std::uint32_t scale = 0xFF;
    std::uint32_t count = 0;
    std::uint32_t flip = 0;
    Timer::A12<A12, 0, 0> a12;
    Timer::M2<M2, 1> m2;
  };

  Device QueryDevice(DeviceType type) override;

  static constexpr std::uint32_t CHUNK_JYC = AsciiId<'J', 'Y', 'C'>::V;
  static constexpr std::uint32_t CHUNK_LAT = AsciiId<'L', 'A', 'T'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_5000(std::uint32_t address);
  std::uint32_t Peek_5800(std::uint32_t address);
  std::uint32_t Peek_5801(std::uint32_t address);
  std::uint32_t Peek_5803(std::uint32_t address);
  void Poke_5800(std::uint32_t address, std::uint32_t data);
  void Poke_5801(std::uint32_t address, std::uint32_t data);
  void Poke_5803(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_6000(std::uint32_t address);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_9000(std::uint32_t address, std::uint32_t data);
  void Poke_A000(std::uint32_t address, std::uint32_t data);
  void Poke_B000(std::uint32_t address, std::uint32_t data);
  void Poke_B004(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_C001(std::uint32_t address, std::uint32_t data);
  void Poke_C002(std::uint32_t address, std::uint32_t data);
  void Poke_C003(std::uint32_t address, std::uint32_t data);
  void Poke_C004(std::uint32_t address, std::uint32_t data);
  void Poke_C005(std::uint32_t address, std::uint32_t data);
  void Poke_C006(std::uint32_t address, std::uint32_t data);
  void Poke_D000(std::uint32_t address, std::uint32_t data);
  void Poke_D001(std::uint32_t address, std::uint32_t data);
  void Poke_D002(std::uint32_t address, std::uint32_t data);
  void Poke_D003(std::uint32_t address, std::uint32_t data);

  std::uint32_t Access_Chr(std::uint32_t address);
  void Hook_HActive();
  void Hook_HBlank();
  void ClockPatternFetches(std::uint32_t fetches);
  void CatchUp();

  void UpdatePrg();
  void UpdateExChr();
  void UpdateChr() const;
  void UpdateChrLatch() const;
  void UpdateNmt();
  std::uint32_t ExChr(std::uint32_t bank) const { return banks.exChrBank | (banks.exChrMask & bank); }

  // Bits 0-2 become bits 6-4 and bits 4-6 become bits 2-0; bit 3 is lost.
  static std::uint32_t Unscramble(std::uint32_t bank);

  struct Regs {
    std::uint32_t mul[2] = {};
    std::uint32_t tmp = 0;
    std::uint32_t ctrl[4] = {};
  } regs;

  struct Banks {
    std::uint32_t prg[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::uint32_t chr[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    std::uint32_t nmt[4] = {};
    std::uint32_t chrLatch[2] = {0, 4};
    std::uint32_t exChrMask = 0;
    std::uint32_t exChrBank = 0;
    // The window at $6000 shows the PRG-ROM page of wrk's source 1.
    bool prg6 = false;
  } banks;

  CartSwitches cartSwitches;
  Irq irq;
};

}  // namespace JyCompany
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
