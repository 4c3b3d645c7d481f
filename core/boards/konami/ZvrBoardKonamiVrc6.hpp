/*
 * Turns CPU register writes into bank, mirroring, timer and voice changes for one cartridge type.
 * The Poke handlers hold no logic of their own: they pass the written byte on to irq, to sound or
 * to a base handler. Inside the sound unit, each voice keeps its raw register values next to the
 * running timer and step, and CanOutput tells from the raw values whether the voice may be heard.
 * Saving and loading go through irq, which takes the sound unit along in the same chunk.
 */
#pragma once
// Konami VRC6: a 16K and an 8K switchable PRG bank, eight 1K CHR banks, mirroring, the VRC
// IRQ counter and the chip's own sound, two pulse voices and a sawtooth. As on the VRC4 the
// two register-select inputs sit on CPU address lines that differ between cartridges.

#include <cstdint>

#include "core/ZvrApu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardSoundChip.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

namespace Vud::Core::Boards::Konami {

class Vrc6 : public Board {
 public:
  explicit Vrc6(const Context& context);

  class Sound final : public SoundChip {
   public:
    Sound(Apu& apu, bool connect);

    // Assigning fresh voices clears their registers as well as their running state. rate and fixed
    // are left as they were.
    void Reset() override {
      for (Square& square : squares) square = Square();
      saw = Saw();
      dcBlocker.Reset();
    }
    Apu::Sample GetSample() override;
    bool UpdateSettings() override;

    void WriteSquareReg0(std::uint32_t channel, std::uint32_t data);
    void WriteSquareReg1(std::uint32_t channel, std::uint32_t data);
    void WriteSquareReg2(std::uint32_t channel, std::uint32_t data);
    void WriteSawReg0(std::uint32_t data);
    void WriteSawReg1(std::uint32_t data);
    void WriteSawReg2(std::uint32_t data);

    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader);

    static constexpr std::uint32_t WAVE_LENGTH_BITS = 0xFFF;
    static constexpr std::uint32_t CHUNK_SAW = AsciiId<'S', 'A', 'W'>::V;

    // The initial values are the reset state: Reset puts in fresh voices.
    struct BaseChannel {
      void SetLow(std::uint32_t data) { waveLength = (waveLength & 0xF00) | (data & 0xFF); }
      // Replaces only bits 8 to 11 of the wave length and keeps the low byte, so the two halves
      // can be written in either order. With waveLength 0x0FD, writing 0x83 gives enabled 0x80 and
      // waveLength 0x3FD.
      void SetHigh(std::uint32_t data) {
        enabled = data & 0x80;
        waveLength = (data & 0x0F) << 8 | (waveLength & 0xFF);
      }

      std::uint32_t enabled = 0;
      std::uint32_t waveLength = 1;
      std::uint32_t active = 0;
      std::int32_t timer = 0;
      std::uint32_t frequency = 0;
      std::uint32_t step = 0;
    };

    struct Square : BaseChannel {
      void UpdateSettings(std::uint32_t fixed);
      // Wave lengths 0 to 3 count as silent even on an enabled voice with volume.
      bool CanOutput() const { return volume && enabled && !digitized && waveLength >= 4; }
      std::uint32_t GetSample(std::uint32_t rate);

      std::uint32_t duty = 1;
      std::uint32_t volume = 0;
      std::uint32_t digitized = 0;
    };

    struct Saw : BaseChannel {
      void UpdateSettings(std::uint32_t fixed);
      bool CanOutput() const { return enabled && phase && waveLength >= 4; }
      std::uint32_t GetSample(std::uint32_t rate);

      std::uint32_t phase = 0;
      std::uint32_t amp = 0;
    };

    // The mask keeps the index inside the two-element array: channel 2 reads voice 0 again.
    const Square& GetSquare(std::uint32_t channel) const { return squares[channel & 1]; }
    const Saw& GetSaw() const { return saw; }

   private:
    std::uint32_t rate = 1;
    std::uint32_t fixed = 1;
    Square squares[2];
    Saw saw;
  };

  const Sound& GetSound() const { return sound; }

  static constexpr std::uint32_t CHUNK_KV6 = AsciiId<'K', 'V', '6'>::V;

 protected:
  void SubReset(bool hard) override;
  // SubLoad accepts only this same chunk id, so the two must change together.
  void SubSave(State::Saver& saver) const override { irq.SaveWithSound(saver, CHUNK_KV6, sound); }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == CHUNK_KV6) irq.LoadWithSound(loader, sound);
  }

 private:
  // The voice number is a template argument because a handler receives just address and data.
  template <std::uint32_t Channel>
  void Poke_9000(std::uint32_t, std::uint32_t data) {
    sound.WriteSquareReg0(Channel, data);
  }
  template <std::uint32_t Channel>
  void Poke_9001(std::uint32_t, std::uint32_t data) {
    sound.WriteSquareReg1(Channel, data);
  }
  template <std::uint32_t Channel>
  void Poke_9002(std::uint32_t, std::uint32_t data) {
    sound.WriteSquareReg2(Channel, data);
  }
  void Poke_B000(std::uint32_t, std::uint32_t data) { sound.WriteSawReg0(data); }
  void Poke_B001(std::uint32_t, std::uint32_t data) { sound.WriteSawReg1(data); }
  void Poke_B002(std::uint32_t, std::uint32_t data) { sound.WriteSawReg2(data); }
  // The shift moves bits 2 and 3 down to where the shared handler expects its mode: 0x0C arrives
  // as 3.
  void Poke_B003(std::uint32_t address, std::uint32_t data) { Poke_Nmt_Vh01(this, address, data >> 2); }
  void Poke_F000(std::uint32_t, std::uint32_t data) { irq.WriteLatch(data); }
  void Poke_F001(std::uint32_t, std::uint32_t data) { irq.Toggle(data); }
  void Poke_F002(std::uint32_t, std::uint32_t) { irq.Toggle(); }

  Vrc4::Irq irq;
  Sound sound;
  // Both are const, so the constructor must initialise them and they hold for the life of the
  // board.
  const std::uint32_t prgLine1;
  const std::uint32_t prgLine0;
};

}  // namespace Vud::Core::Boards::Konami
