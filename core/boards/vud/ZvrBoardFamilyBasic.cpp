// The Family BASIC cartridge: NROM banking plus 2K, 4K or 8K of battery W-RAM behind a
// front "backup" switch. The switch position is the W-RAM window's writable flag, so the
// base's window state carries it through save states.

#include <cstdint>

#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrLog.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

class Fb : public Board {
  typedef Memory<SIZE_8K, SIZE_8K, 2> Wrk;

 public:
  explicit Fb(const Context& context) : Board(context), cartSwitch(wrk) {}

  class CartSwitch : public DipSwitches {
   public:
    explicit CartSwitch(Wrk& wrk) : wrk(wrk) {}

    std::uint32_t NumDips() const override { return 1; }
    std::uint32_t NumValues(std::uint32_t) const override { return 2; }
    const char* GetDipName(std::uint32_t) const override { return "Backup Switch"; }
    const char* GetValueName(std::uint32_t, std::uint32_t value) const override { return value ? "On" : "Off"; }
    std::uint32_t GetValue(std::uint32_t) const override { return wrk.Source(0)->Writable() ? 0 : 1; }
    void SetValue(std::uint32_t, std::uint32_t value) override { wrk.Source(0)->SetSecurity(true, value == 0); }

    void Reset(bool hard) {
      if (firstReset)
        firstReset = false;
      else if (hard)
        Flush();
    }

    // With the switch "Off" the W-RAM is not kept: it is zeroed.
    void Flush() const {
      if (wrk.Source(0)->Writable()) {
        wrk.Source(0)->Fill(0x00);
        Log() << "Fb: battery-switch OFF, discarding W-RAM..\n";
      }
    }

   private:
    Wrk& wrk;
    // The power-on that follows loading must keep the battery data just loaded.
    bool firstReset = true;
  };

  Device QueryDevice(DeviceType type) override {
    if (type == DEVICE_DIP_SWITCHES) return static_cast<DipSwitches*>(&cartSwitch);
    return nullptr;
  }

 private:
  void SubReset(bool hard) override {
    cartSwitch.Reset(hard);

    switch (board.GetWram()) {
      case 0x2000:
      case 0x1000:
        MapPeeks<Fb, &Fb::Peek_Wrk_6>(0x6000, 0x5FFF + board.GetWram());
        MapPokes<Fb, &Fb::Poke_Wrk_6>(0x6000, 0x5FFF + board.GetWram());
        break;
      case 0x0800:
        MapPeeks<Fb, &Fb::Peek_Wrk_7>(0x7000, 0x77FF);
        MapPokes<Fb, &Fb::Poke_Wrk_7>(0x7000, 0x77FF);
        break;
      default:
        break;
    }
  }

  void Sync(Event event, Input::Controllers*) override {
    if (event == EVENT_POWER_OFF) cartSwitch.Flush();
  }

  std::uint32_t Peek_Wrk_6(std::uint32_t address) { return wrk[address - 0x6000]; }
  void Poke_Wrk_6(std::uint32_t address, std::uint32_t data) {
    if (wrk.Writable(0)) wrk.Poke(address - 0x6000, data);
  }
  std::uint32_t Peek_Wrk_7(std::uint32_t address) { return wrk[address - 0x7000]; }
  void Poke_Wrk_7(std::uint32_t address, std::uint32_t data) {
    if (wrk.Writable(0)) wrk.Poke(address - 0x7000, data);
  }

  CartSwitch cartSwitch;
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(familyBasicFamily, ZVR_BOARD_MAKER(Fb))
