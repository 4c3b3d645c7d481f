#pragma once
// The competition cartridge: an MMC1 (B2) whose PRG banking is rewired into two 128K
// halves, plus a countdown that raises an IRQ when the play time is over. Two DIP switches
// set the time and whether the time left is shown to the player once a second.

#include <cstdint>

#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/vud/ZvrBoardMmc1.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class Event : public Mmc1 {
 public:
  explicit Event(const Context& context);

  // Counts CPU cycles down; it signals once on reaching 0 and then stays there.
  class Irq {
   public:
    void Reset(bool hard);
    bool Clock();

    std::uint32_t count = 0;
  };

  class CartSwitches : public DipSwitches {
   public:
    enum Dip : std::uint32_t { DIP_TIME, DIP_SHOW_TIME };

    std::uint32_t NumDips() const override;
    std::uint32_t NumValues(std::uint32_t dip) const override;
    const char* GetDipName(std::uint32_t dip) const override;
    const char* GetValueName(std::uint32_t dip, std::uint32_t value) const override;
    std::uint32_t GetValue(std::uint32_t dip) const override;
    void SetValue(std::uint32_t dip, std::uint32_t value) override;

    std::uint32_t time = 4;
    std::uint32_t showTime = 1;
  };

  Device QueryDevice(DeviceType type) override;

  static constexpr std::uint32_t CHUNK_EVT = AsciiId<'E', 'V', 'T'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void Sync(Board::Event event, Input::Controllers* controllers) override;
  void UpdateRegisters(unsigned index) override;

  void ShowTime();

  Timer::M2<Irq> irq;
  std::uint32_t seconds = 0;
  CartSwitches cartSwitches;
  char text[16] = "Time left: x:xx";
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
