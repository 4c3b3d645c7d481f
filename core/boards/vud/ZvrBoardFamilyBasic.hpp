#pragma once
// The Family BASIC cartridge: NROM banking plus 2K, 4K or 8K of battery W-RAM behind a
// front "backup" switch. The switch position is the W-RAM window's writable flag, so the
// base's window state carries it through save states.

#include <cstdint>

#include "core/ZvrDipSwitches.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class Fb : public Board {
  typedef Memory<SIZE_8K, SIZE_8K, 2> Wrk;

 public:
  explicit Fb(const Context& context);

  class CartSwitch : public DipSwitches {
   public:
    explicit CartSwitch(Wrk& wrk);

    std::uint32_t NumDips() const override;
    std::uint32_t NumValues(std::uint32_t dip) const override;
    const char* GetDipName(std::uint32_t dip) const override;
    const char* GetValueName(std::uint32_t dip, std::uint32_t value) const override;
    std::uint32_t GetValue(std::uint32_t dip) const override;
    void SetValue(std::uint32_t dip, std::uint32_t value) override;

    void Reset(bool hard);
    // With the switch "Off" the W-RAM is not kept: it is zeroed.
    void Flush() const;

   private:
    Wrk& wrk;
    // The power-on that follows loading must keep the battery data just loaded.
    bool firstReset = true;
  };

  Device QueryDevice(DeviceType type) override;

 private:
  void SubReset(bool hard) override;
  void Sync(Event event, Input::Controllers* controllers) override;

  std::uint32_t Peek_Wrk_6(std::uint32_t address);
  void Poke_Wrk_6(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_Wrk_7(std::uint32_t address);
  void Poke_Wrk_7(std::uint32_t address, std::uint32_t data);

  CartSwitch cartSwitch;
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
