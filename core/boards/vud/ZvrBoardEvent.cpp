// The competition cartridge: an MMC1 (B2) whose PRG banking is rewired into two 128K
// halves, plus a countdown that raises an IRQ when the play time is over. Two DIP switches
// set the time and whether the time left is shown to the player once a second.

#include <cstdint>

#include "api/ZvrApiUser.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc1.hpp"

namespace Vud::Core::Boards {

class Event : public Mmc1 {
 public:
  explicit Event(const Context& context) : Mmc1(context, REV_B2), irq(*context.cpu) {}

  // Counts CPU cycles down; it signals once on reaching 0 and then stays there.
  class Irq {
   public:
    void Reset(bool) { count = 0; }
    bool Clock() {
      // Zero means stopped, so it must not be decremented, or the count would wrap to 0xFFFFFFFF.
      // Only the step from 1 to 0 signals.
      if (count == 0) return false;
      return --count == 0;
    }
    // The same clocks in closed form, for the scheduled timer.
    std::uint32_t ClocksUntilIrq() const { return count ? count : Timer::NEVER; }
    // The clocks passed in must not exceed the count, since the subtraction is unsigned;
    // ClocksUntilIrq gives that limit.
    void Advance(std::uint32_t clocks) {
      if (count) count -= clocks;
    }

    std::uint32_t count = 0;
  };

  class CartSwitches : public DipSwitches {
   public:
    enum Dip : std::uint32_t { DIP_TIME, DIP_SHOW_TIME };

    std::uint32_t NumDips() const override { return 2; }
    std::uint32_t NumValues(std::uint32_t dip) const override { return dip == DIP_TIME ? 16 : 2; }
    const char* GetDipName(std::uint32_t dip) const override { return dip == DIP_TIME ? "Time" : "Show Time"; }
    const char* GetValueName(std::uint32_t dip, std::uint32_t value) const override {
      static const char* const times[16] = {"5:00.4", "5:19.2", "5:38.0", "5:56.7", "6:15.5", "6:34.3",
                                            "6:53.1", "7:11.9", "7:30.6", "7:49.4", "8:08.2", "8:27.0",
                                            "8:45.8", "9:04.5", "9:23.3", "9:42.1"};
      // The mask keeps the index inside the 16 entries.
      if (dip == DIP_TIME) return times[value & 0xF];
      return value ? "yes" : "no";
    }
    std::uint32_t GetValue(std::uint32_t dip) const override { return dip == DIP_TIME ? time : showTime; }
    void SetValue(std::uint32_t dip, std::uint32_t value) override {
      if (dip == DIP_TIME)
        time = value & 0xF;
      else
        showTime = value & 0x1;
    }

    std::uint32_t time = 4;
    std::uint32_t showTime = 1;
  };

  Device QueryDevice(DeviceType type) override {
    if (type == DEVICE_DIP_SWITCHES) return static_cast<DipSwitches*>(&cartSwitches);
    return nullptr;
  }

  static constexpr std::uint32_t CHUNK_EVT = AsciiId<'E', 'V', 'T'>::V;

 private:
  void SubReset(bool hard) override {
    irq.Reset(hard, true);
    seconds = 0;
    Mmc1::SubReset(hard);
    // This comes after the base reset so that its result stands: 8K banks 2 and 3, the second 16K
    // of the ROM, end up at $C000-$FFFF.
    prg.SwapBanks<SIZE_8K, 0x4000>(2, 3);
  }

  void SubSave(State::Saver& saver) const override {
    Mmc1::SubSave(saver);
    saver.Begin(CHUNK_EVT);
    saver.Begin(CHUNK_IRQ).Write32(irq.GetUnit().count).End();
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    // Forgetting the last second shown makes the next frame report the restored time, even if it
    // equals the one shown before loading.
    seconds = 0;
    if (id != CHUNK_EVT) {
      Mmc1::SubLoad(loader, id);
      return;
    }
    // Cleared first, so a state without the IRQ chunk leaves the countdown stopped.
    irq.GetUnit().count = 0;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_IRQ) irq.GetUnit().count = loader.Read32();
    });
  }

  void Sync(Board::Event event, Input::Controllers* controllers) override {
    if (event == EVENT_END_FRAME) {
      if (cartSwitches.showTime && irq.GetUnit().count) ShowTime();
    }
    Mmc1::Sync(event, controllers);
  }

  // CHR0 is put to new use: bit 3 picks the PRG half, bits 1-2 the 32K bank within the first half,
  // and bit 4 holds the countdown at zero. CHR1 has no effect.
  void UpdateRegisters(unsigned index) override {
    if (index == CHR1) return;

    if (!(regs[CHR0] & 0x08)) {
      // First half, 32K banks 0-3: a CHR0 value of 0x04 gives bank 2.
      prg.SwapBank<SIZE_32K, 0x0000>(regs[CHR0] >> 1 & 0x3);
    } else {
      switch (regs[CTRL] & 0x0C) {
        case 0x08:
          // Second half, 16K banks 8-15. This mode fixes bank 8 at $8000 and switches $C000, so a
          // PRG value of 3 puts bank 11 there; the next mode switches $8000 and fixes bank 15 at
          // $C000.
          prg.SwapBanks<SIZE_16K, 0x0000>(8, (regs[PRG] & 0x7) | 0x8);
          break;
        case 0x0C:
          prg.SwapBanks<SIZE_16K, 0x0000>((regs[PRG] & 0x7) | 0x8, 15);
          break;
        default:
          // In 32K units the second half is banks 4-7, and bit 0 of PRG is dropped: a value of 5
          // gives bank 6.
          prg.SwapBank<SIZE_32K, 0x0000>((regs[PRG] >> 1 & 0x3) | 0x4);
          break;
      }
    }

    UpdateWrk();

    if (index == CTRL) {
      UpdateNmt();
      return;
    }

    // The timer is brought up to date before its count is tested or replaced, so cycles already
    // elapsed are charged to the old count.
    irq.Update();

    if (regs[CHR0] & 0x10) {
      irq.GetUnit().count = 0;
      // Bit 4 stops the countdown and also acknowledges an IRQ it has raised.
      cpu->ClearIRQ(Cpu::IRQ_EXT);
    } else if (irq.GetUnit().count == 0) {
      // Loaded only from zero, so further register writes do not restart a running countdown. Each
      // switch step adds 0x2000000 cycles: the default 4 gives 0x27FFFFFF, and the highest, 15,
      // gives 0x3DFFFFFF, which still fits in 32 bits.
      irq.GetUnit().count = (cartSwitches.time << 25) + 0x1FFFFFFF;
    }
  }

  void ShowTime() {
    std::uint32_t left = cpu->GetTime(irq.GetUnit().count);
    // Sync asks at every frame end, but a message goes out only when the whole second changes.
    if (left == seconds) return;
    seconds = left;

    // The longest PAL settings start above ten minutes, which one minute digit cannot show.
    if (left > 9 * 60 + 59) left = 9 * 60 + 59;
    // Positions 11, 13 and 14 are the x's in the text: 375 seconds left writes 6, 1 and 5, for
    // "6:15".
    text[11] = static_cast<char>('0' + left / 60);
    text[13] = static_cast<char>('0' + left % 60 / 10);
    text[14] = static_cast<char>('0' + left % 10);

    // The callback gets a pointer to the member buffer, which the next change of second
    // overwrites.
    if (Api::User::eventCallback) Api::User::eventCallback(EVENT_DISPLAY_TIMER, static_cast<const void*>(text));
  }

  Timer::M2<Irq> irq;
  std::uint32_t seconds = 0;
  CartSwitches cartSwitches;
  char text[16] = "Time left: x:xx";
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(eventFamily, ZVR_BOARD_MAKER(Event))
