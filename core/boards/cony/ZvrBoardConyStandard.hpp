#pragma once
// Cony: 16K or 8K PRG banking with an outer 256K block, a PRG window at $6000 on boards
// without W-RAM, eight 1K CHR banks (four 2K banks with 512K of CHR), a 16-bit CPU-cycle IRQ
// counter that counts up or down, a scratch byte at $5100 and, on three known games, a
// region switch read at $5000.

#include <cstdint>
#include <memory>

#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Cony {

class Standard : public Board {
 public:
  explicit Standard(const Context& context);

  // Runs from the written value towards 0 by the step; reaching 0 raises the IRQ and stops it.
  class Irq {
   public:
    void Reset(bool hard);
    bool Clock();

    std::uint32_t enabled = 0;
    std::uint32_t count = 0;
    std::uint32_t step = 1;  // 1 up, 0xFFFF down (modulo the 16-bit count)
  };

  class CartSwitches : public DipSwitches {
   public:
    std::uint32_t NumDips() const override;
    std::uint32_t NumValues(std::uint32_t dip) const override;
    const char* GetDipName(std::uint32_t dip) const override;
    const char* GetValueName(std::uint32_t dip, std::uint32_t value) const override;
    std::uint32_t GetValue(std::uint32_t dip) const override;
    void SetValue(std::uint32_t dip, std::uint32_t value) override;

    std::uint32_t value = 0;  // 0 "US", 1 "Asia"
  };

  static constexpr std::uint32_t CHUNK_CNY = AsciiId<'C', 'N', 'Y'>::V;
  static constexpr std::uint32_t CHUNK_PR8 = AsciiId<'P', 'R', '8'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;
  static constexpr std::uint32_t CHUNK_LAN = AsciiId<'L', 'A', 'N'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  Device QueryDevice(DeviceType type) override;

  void UpdatePrg();

  std::uint32_t Peek_5000(std::uint32_t address);
  std::uint32_t Peek_5100(std::uint32_t address);
  void Poke_5100(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_6000(std::uint32_t address);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_8100(std::uint32_t address, std::uint32_t data);
  void Poke_8200(std::uint32_t address, std::uint32_t data);
  void Poke_8201(std::uint32_t address, std::uint32_t data);
  void Poke_8300(std::uint32_t address, std::uint32_t data);
  void Poke_8310_0(std::uint32_t address, std::uint32_t data);
  void Poke_8310_1(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t PRG_BITS = 0x1F;

  struct Regs {
    std::uint32_t ctrl = 0;
    std::uint32_t prg[4] = {0, 0, 0, 0};
    std::uint32_t base = 0;
  } regs;

  std::uint32_t scratch = 0;
  Timer::M2<Irq, 1u> irq;
  std::unique_ptr<CartSwitches> cartSwitches;
};

}  // namespace Cony
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
