// The boards of a copier maker's images: two mirroring ports, a 512-byte trainer copied to
// $7000 at every reset, a 16-bit CPU-cycle IRQ counter on two of the three, and one of three
// bank layouts chosen by the type id (F3 and F4: one register for PRG and CHR; F8: twelve).

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardWrapIrq.hpp"

namespace Vud::Core::Boards {

namespace {

constexpr BoardType::Id ID_F3 = 0x08568000;
constexpr BoardType::Id ID_F8 = 0x11568000;
// Where the trainer lands in W-RAM ($7000).
constexpr std::uint32_t TRAINER_OFFSET = 0x1000;

}  // namespace

class Ffe : public Board {
 public:
  explicit Ffe(const Context& context)
      : Board(context),
        layout(context.type.id == ID_F3 ? F3 : context.type.id == ID_F8 ? F8 : F4),
        irq(layout == F3 ? nullptr : new Timer::M2<Irq, 1u>(*context.cpu)),
        trainer(context.trainer) {}

  // Fires on the step from 0xFFFF to 0, 0x10000 - N cycles after N is written, then stops.
  using Irq = WrapIrq<16>;

  // The image's trainer when it holds a whole one.
  struct Trainer {
    explicit Trainer(const Ram& block) : present(block.Size() >= SIZE) {
      if (present) std::copy(block.Mem(), block.Mem() + SIZE, data);
    }

    static constexpr std::uint32_t SIZE = 512;

    std::uint8_t data[SIZE] = {};
    bool present = false;
  };

  // The W-RAM that must reach past the trainer.
  static constexpr std::uint32_t TRAINER_WRAM = TRAINER_OFFSET + Trainer::SIZE;

  static constexpr std::uint32_t CHUNK_FFE = AsciiId<'F', 'F', 'E'>::V;

 private:
  enum Layout : std::uint8_t { F4, F3, F8 };

  void SubReset(bool hard) override {
    if (hard) mode = 0;

    // Every reset, soft ones too, puts the trainer back over what the game stored there.
    if (trainer.present && board.GetWram() >= TRAINER_WRAM) {
      Ram& ram = *wrk.Source(0);
      for (std::uint32_t i = 0; i < Trainer::SIZE; ++i) ram[(TRAINER_OFFSET + i) & ram.Masking()] = trainer.data[i];
    }

    MapPokes<Ffe, &Ffe::Poke_42FE>(0x42FE, 0x42FE);
    MapPokes<Ffe, &Ffe::Poke_42FF>(0x42FF, 0x42FF);

    if (irq) {
      irq->Reset(hard, hard || irq->Connected());
      MapPokes<Ffe, &Ffe::Poke_4501>(0x4501, 0x4501);
      MapPokes<Ffe, &Ffe::Poke_4502>(0x4502, 0x4502);
      MapPokes<Ffe, &Ffe::Poke_4503>(0x4503, 0x4503);
    }

    switch (layout) {
      case F3:
        if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
        MapPokes<Ffe, &Ffe::Poke_Prg_F3>(0x8000, 0xFFFF);
        break;
      case F4:
        if (hard) prg.SwapBank<SIZE_16K, 0x4000>(7);
        MapPokes<Ffe, &Ffe::Poke_Prg_F4>(0x8000, 0xFFFF);
        break;
      case F8:
        Map(0x4504, 0x4504, PrgSwap8k0());
        Map(0x4505, 0x4505, PrgSwap8k1());
        Map(0x4506, 0x4506, PrgSwap8k2());
        Map(0x4507, 0x4507, PrgSwap8k3());
        Map(0x4510, 0x4510, ChrSwap1k0());
        Map(0x4511, 0x4511, ChrSwap1k1());
        Map(0x4512, 0x4512, ChrSwap1k2());
        Map(0x4513, 0x4513, ChrSwap1k3());
        Map(0x4514, 0x4514, ChrSwap1k4());
        Map(0x4515, 0x4515, ChrSwap1k5());
        Map(0x4516, 0x4516, ChrSwap1k6());
        Map(0x4517, 0x4517, ChrSwap1k7());
        break;
    }
  }

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_FFE);
    if (layout == F4) saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(mode)).End();
    if (irq) irq->GetUnit().SaveState(saver, CHUNK_IRQ);
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_FFE) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG && layout == F4)
        mode = loader.Read8() & MODE_BITS;
      else if (chunk == CHUNK_IRQ && irq)
        irq->GetUnit().LoadState(loader);
    });
  }

  void Poke_42FE(std::uint32_t, std::uint32_t data) {
    mode = data & 0x80 ? 0 : 1;
    ppu->SetMirroring(data & 0x10 ? Ppu::NMT_1 : Ppu::NMT_0);
  }

  void Poke_42FF(std::uint32_t, std::uint32_t data) { ppu->SetMirroring(data & 0x10 ? Ppu::NMT_H : Ppu::NMT_V); }

  void Poke_4501(std::uint32_t, std::uint32_t data) {
    irq->Update();
    irq->GetUnit().enabled = data & 0x1;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  void Poke_4502(std::uint32_t, std::uint32_t data) {
    irq->Update();
    irq->GetUnit().count = (irq->GetUnit().count & 0xFF00) | data;
  }

  void Poke_4503(std::uint32_t, std::uint32_t data) {
    irq->Update();
    irq->GetUnit().count = (data << 8) | (irq->GetUnit().count & 0x00FF);
    irq->GetUnit().enabled = 1;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  void Poke_Prg_F3(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    prg.SwapBank<SIZE_16K, 0x0000>(data >> 3);
    chr.SwapBank<SIZE_8K, 0x0000>(data & 0x7);
  }

  // With CHR-ROM and mode 0 the whole byte is a CHR-ROM bank and PRG stays.
  void Poke_Prg_F4(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    std::uint32_t bank = data;
    if (mode || chr.GetSource(0).Writable()) {
      prg.SwapBank<SIZE_16K, 0x0000>(data >> 2);
      bank = data & 0x3;
    }
    chr.Source(mode).SwapBank<SIZE_8K, 0x0000>(bank);
  }

  static constexpr std::uint32_t MODE_BITS = 0x1;

  const Layout layout;
  std::unique_ptr<Timer::M2<Irq, 1u>> irq;
  // F4: 1 turns PRG banking on and takes CHR from source 1.
  std::uint32_t mode = 0;
  const Trainer trainer;
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(ffeFamily, ZVR_BOARD_MAKER(Ffe))
