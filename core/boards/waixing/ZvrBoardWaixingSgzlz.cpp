// A 32K PRG bank built from two writes ($4802 the high bits, $4801 the low bits and the switch)
// and mirroring at $4800.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

class Sgzlz : public Board {
 public:
  explicit Sgzlz(const Context& context);

  static constexpr std::uint32_t CHUNK_WLZ = AsciiId<'W', 'L', 'Z'>::V;

  template <class Self, class Each>
  static void Regs(Self& self, Each&& each) {
    each(self.reg, 0x0F);
  }

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_4801(std::uint32_t address, std::uint32_t data);
  void Poke_4802(std::uint32_t address, std::uint32_t data);

  std::uint32_t reg = 0;
};

Sgzlz::Sgzlz(const Context& context) : Board(context) {}

void Sgzlz::SubReset(bool hard) {
  if (hard) {
    reg = 0;
    prg.SwapBank<SIZE_32K, 0x0000>(0);
  }

  Map(0x4800, 0x4800, NmtSwapHv());
  MapPokes<Sgzlz, &Sgzlz::Poke_4801>(0x4801, 0x4801);
  MapPokes<Sgzlz, &Sgzlz::Poke_4802>(0x4802, 0x4802);
}

void Sgzlz::Poke_4801(std::uint32_t, std::uint32_t data) {
  reg = (reg & 0x0C) | ((data >> 1) & 0x03);
  prg.SwapBank<SIZE_32K, 0x0000>(reg);
}

// Takes effect with the next $4801 write.
void Sgzlz::Poke_4802(std::uint32_t, std::uint32_t data) { reg = (reg & 0x03) | ((data << 2) & 0x0C); }

void Sgzlz::SubSave(State::Saver& saver) const { SaveRegsOf(saver, CHUNK_WLZ, *this); }

void Sgzlz::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_WLZ) LoadRegsOf(loader, *this);
}

}  // namespace Waixing

ZVR_BOARD_FAMILY(waixingSgzlzFamily, ZVR_BOARD_MAKER(Waixing::Sgzlz));

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
