// Konami VRC3: one switchable 16K PRG bank and a 16-bit CPU-cycle IRQ counter written one nibble
// at a time straight into the running count.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardWrapIrq.hpp"

namespace Vud::Core::Boards::Konami {

class Vrc3 : public Board {
 public:
  explicit Vrc3(const Context& context) : Board(context), irq(*context.cpu) {}

  // Stops on the wrap until the program enables it again; enabled holds 0 or 2, as written.
  using Irq = WrapIrq<16>;

  static constexpr std::uint32_t CHUNK_KV3 = AsciiId<'K', 'V', '3'>::V;

 private:
  void SubReset(bool hard) override {
    irq.Reset(hard, true);
    MapPokes<Vrc3, &Vrc3::Poke_8000>(0x8000, 0x8FFF);
    MapPokes<Vrc3, &Vrc3::Poke_9000>(0x9000, 0x9FFF);
    MapPokes<Vrc3, &Vrc3::Poke_A000>(0xA000, 0xAFFF);
    MapPokes<Vrc3, &Vrc3::Poke_B000>(0xB000, 0xBFFF);
    MapPokes<Vrc3, &Vrc3::Poke_C000>(0xC000, 0xCFFF);
    MapPokes<Vrc3, &Vrc3::Poke_D000>(0xD000, 0xDFFF);
    Map(0xF000, 0xFFFF, PrgSwap16k0());
  }

  void SubSave(State::Saver& saver) const override { irq.GetUnit().SaveChunk(saver, CHUNK_KV3); }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == CHUNK_KV3) irq.GetUnit().LoadChunk(loader);
  }

  // shift: the position of the nibble within the count.
  void WriteCount(std::uint32_t shift, std::uint32_t data) {
    irq.Update();
    Irq& unit = irq.GetUnit();
    unit.count = (unit.count & ~(0xFU << shift)) | (data & 0x0F) << shift;
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) { WriteCount(0, data); }
  void Poke_9000(std::uint32_t, std::uint32_t data) { WriteCount(4, data); }
  void Poke_A000(std::uint32_t, std::uint32_t data) { WriteCount(8, data); }
  void Poke_B000(std::uint32_t, std::uint32_t data) { WriteCount(12, data); }

  void Poke_C000(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.GetUnit().enabled = data & 0x2;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  void Poke_D000(std::uint32_t, std::uint32_t) {
    irq.Update();
    irq.GetUnit().enabled = 0;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  Timer::M2<Irq, 1u> irq;
};

}  // namespace Vud::Core::Boards::Konami

ZVR_BOARD_FAMILY(konamiVrc3Family, ZVR_BOARD_MAKER(Konami::Vrc3))
