#pragma once
// Sunsoft FME-7: a command register picks which of sixteen registers the parameter write
// reaches (eight 1K CHR banks, the $6000 window, three 8K PRG banks, mirroring and a 16-bit
// CPU-cycle IRQ counter). The 5B is the same chip with a three-voice sound unit added.

#include <cstdint>

#include "core/ZvrApu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardSoundChip.hpp"

namespace Vud::Core::Boards::Sunsoft {

class Fme7 : public Board {
 public:
  explicit Fme7(const Context& context);

  // Counts down once per CPU cycle while counting is on; signals when it reaches 0 with IRQs
  // enabled, and keeps running from 0xFFFF.
  class Irq {
   public:
    void Reset(bool hard) {
      if (hard) *this = Irq();
    }

    bool Clock() {
      count = (count - 1) & 0xFFFF;
      return count < enabled;
    }

    // The same clocks in closed form, for the scheduled timer.
    std::uint32_t ClocksUntilIrq() const {
      if (!enabled) return Timer::NEVER;
      return count ? count : 0x10000;
    }
    void Advance(std::uint32_t clocks) { count = (count - clocks) & 0xFFFF; }

    // After the byte the enable shares with the timer's connection.
    void Regs(Fields& each) { each.Word(count, 0xFFFF); }

    std::uint32_t count = 0;
    std::uint32_t enabled = 0;
  };

  static constexpr std::uint32_t CHUNK_SF7 = AsciiId<'S', 'F', '7'>::V;

  void Regs(Fields& each) { each(command, 0xFF); }

 protected:
  void SubReset(bool hard) override;

  void SubSave(State::Saver& saver) const override {
    const Irq& unit = irq.GetUnit();
    saver.Begin(CHUNK_SF7);
    Fields::SaveChunk(saver, CHUNK_REG, *this);
    saver.Begin(CHUNK_IRQ).Write8(static_cast<std::uint8_t>((irq.Connected() ? 0x80 : 0x00) | unit.enabled));
    Fields::Save(saver, unit);
    saver.End().End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_SF7) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG) {
        Fields::Load(loader, *this);
      } else if (chunk == CHUNK_IRQ) {
        const std::uint32_t flags = loader.Read8();
        irq.Connect(flags & 0x80);
        irq.GetUnit().enabled = flags & 0x01;
        Fields::Load(loader, irq.GetUnit());
      }
    });
  }

 private:
  void Poke_8000(std::uint32_t, std::uint32_t data) { command = data; }
  void Poke_A000(std::uint32_t address, std::uint32_t data);

  std::uint32_t command = 0;
  Timer::M2<Irq, 1u> irq;
};

class S5b : public Fme7 {
 public:
  explicit S5b(const Context& context);

  // Three square voices sharing one noise generator and one envelope generator, on a
  // logarithmic volume scale.
  class Sound final : public SoundChip {
   public:
    Sound(Apu& apu, bool connect);

    void Reset() override;
    Apu::Sample GetSample() override;
    bool UpdateSettings() override;

    // Stores the register number that WriteReg writes next.
    void SelectReg(std::uint32_t data) { regSelect = data; }
    void WriteReg(std::uint32_t data);

    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader);

    static const std::uint16_t levels[32];

    static constexpr std::uint32_t CHUNK_NOI = AsciiId<'N', 'O', 'I'>::V;

    // What the three generators share: a timer that counts the clocks down and reloads from
    // frequency, and the period register behind it. Self supplies PeriodOf, the clocks of a
    // period for the register as it stands.
    template <class Self>
    struct Timed {
      // The initial values are the reset state; the period is that of a register of 0.
      void Reset(std::uint32_t fixed) {
        Self& self = static_cast<Self&>(*this);
        self = Self();
        frequency = self.PeriodOf(fixed);
      }

      // After a register write: the new period keeps the time already run of the old one.
      void UpdateFrequency(std::uint32_t fixed);

      void UpdateSettings(std::uint32_t fixed) {
        timer = 0;
        UpdateFrequency(fixed);
      }

      std::int32_t timer = 0;
      std::uint32_t frequency = 0;
      std::uint32_t length = 0;
    };

    struct Envelope : Timed<Envelope> {
      std::uint32_t PeriodOf(std::uint32_t fixed) const;
      void WriteShape(std::uint32_t data);
      std::uint32_t Clock(std::uint32_t rate);

      std::uint8_t holding = 0;
      std::uint8_t hold = 0;
      std::uint8_t alternate = 0;
      std::uint8_t attack = 0;
      std::int32_t count = 0;
      std::uint32_t volume = 0;
    };

    struct Noise : Timed<Noise> {
      std::uint32_t PeriodOf(std::uint32_t fixed) const;
      std::uint32_t Clock(std::uint32_t rate);

      std::uint32_t rng = 1;
      std::uint32_t dc = 0;
    };

    struct Square : Timed<Square> {
      std::uint32_t PeriodOf(std::uint32_t fixed) const;
      void WriteVolume(std::uint32_t data);
      void WriteStatus(std::uint32_t data);
      std::uint32_t GetSample(std::uint32_t rate, std::uint32_t envelope, std::uint32_t noise);

      std::uint32_t status = 0;
      std::uint32_t ctrl = 0;
      std::uint32_t volume = 0;
      std::uint32_t dc = 0;
    };

    bool IsActive() const { return active != 0; }
    std::uint32_t GetOutputVolume() const { return output; }
    std::uint32_t GetRegSelect() const { return regSelect; }
    const Envelope& GetEnvelope() const { return envelope; }
    const Noise& GetNoise() const { return noise; }
    const Square& GetSquare(std::uint32_t i) const { return squares[i % 3]; }

   private:
    std::uint32_t active = 0;
    std::uint32_t rate = 0;
    std::uint32_t fixed = 1;
    std::uint32_t regSelect = 0;
    Envelope envelope;
    Noise noise;
    Square squares[3];
  };

  const Sound& GetSound() const { return sound; }

  static constexpr std::uint32_t CHUNK_S5B = AsciiId<'S', '5', 'B'>::V;

 protected:
  void SubReset(bool hard) override;

  void SubSave(State::Saver& saver) const override {
    Fme7::SubSave(saver);
    saver.Begin(CHUNK_S5B);
    sound.SaveState(saver, CHUNK_SND);
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_S5B) {
      Fme7::SubLoad(loader, id);
      return;
    }

    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_SND) sound.LoadState(loader);
    });
  }

 private:
  void Poke_C000(std::uint32_t, std::uint32_t data) { sound.SelectReg(data); }
  void Poke_E000(std::uint32_t, std::uint32_t data) { sound.WriteReg(data); }

  Sound sound;
};

}  // namespace Vud::Core::Boards::Sunsoft
