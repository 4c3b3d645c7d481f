// The VS UniSystem game board: bit 2 of the controller strobe at $4016 switches the banks,
// so the board sits in front of whatever served $4016 at reset and passes every access on.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrIoPort.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

class VsSystem : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    const Io::Port own(this, &Io::Peeker<VsSystem, &VsSystem::Peek_4016>,
                       &Io::Poker<VsSystem, &VsSystem::Poke_4016>);

    // Keeping our own port would make every access call itself.
    if (cpu->Map(0x4016) != own) p4016 = cpu->Map(0x4016);
    cpu->Map(0x4016) = own;

    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
  }

  std::uint32_t Peek_4016(std::uint32_t address) { return p4016.Peek(address); }

  void Poke_4016(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>(data >> 2);
    prg.SwapBank<SIZE_8K, 0x0000>((data & 0x04) ? 4 : 0);
    p4016.Poke(0x4016, data);
  }

  // The port that held $4016 before this board, taken again at every reset.
  Io::Port p4016{};
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(vsFamily, ZVR_BOARD_MAKER(VsSystem))
