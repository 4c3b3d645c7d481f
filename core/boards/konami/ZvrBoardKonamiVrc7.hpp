#pragma once
// Konami VRC7: three switchable 8K PRG banks, eight 1K CHR banks, mirroring, the VRC IRQ
// counter and a six-channel two-operator FM synthesiser with fifteen built-in instruments.
// The two board wirings (A3 or A4 on the odd registers) are served by one decode.

#include <cstdint>

#include "core/ZvrApu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardSoundChip.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

namespace Vud::Core::Boards::Konami {

class Vrc7 : public Board {
 public:
  explicit Vrc7(const Context& context);

  class Sound final : public SoundChip {
   public:
    // The lookup tables of the synthesis, computed once for the whole process: about 300 KB
    // from sin, log and pow.
    struct Tables {
      static const Tables& Get();

      std::uint16_t vibrato[256];
      std::uint8_t tremolo[256];
      std::uint8_t attackCurve[128];
      std::uint32_t attackRates[16][16];
      std::uint32_t decayRates[16][16];
      std::uint16_t waveforms[2][512];
      std::int16_t amplitude[1024];
      std::uint8_t rateOffsets[2][8][2];
      std::uint8_t totalLevels[16][8][64][4];
      std::uint32_t phaseIncrements[512][8][16];

     private:
      Tables();
    };

    class OpllChannel {
     public:
      enum : std::uint32_t { MODULATOR = 0, CARRIER = 1 };
      enum EgPhase : std::uint32_t { EG_OFF, EG_ATTACK, EG_DECAY, EG_HOLD, EG_SUSTAIN, EG_RELEASE, EG_FINISHED };
      enum : std::uint32_t { EG_END = 0x400000 };

      struct Patch {
        static const std::uint8_t preset[15][8];
      };

      struct Slot {
        std::uint32_t phaseIncrement = 0;
        std::uint32_t phase = 0;
        std::uint32_t egPhase = EG_OFF;
        std::uint32_t egIncrement = 0;
        std::uint32_t egPosition = EG_END;
        std::uint32_t totalLevel = 0;
        std::uint32_t rateOffset = 0;
        std::int32_t output = 0;
      };

      void Reset();
      void Update(const Tables& tables);
      void UpdateSustainLevel(const Tables& tables, std::uint32_t slot);
      void UpdateTotalLevel(const Tables& tables, std::uint32_t slot);
      void UpdatePhase(const Tables& tables, std::uint32_t slot);
      void UpdateEgPhase(const Tables& tables, std::uint32_t slot);

      // Whether the channel adds 0 to every coming sample and its outputs and feedback stay as
      // they are, until a register write: its carrier has finished, or neither operator was
      // keyed since the reset with both outputs at rest and each operator shut (a total level
      // that keeps the attenuation at 256 or more, or a phase that stays at 0, whose wave
      // entry 255 does the same).
      bool IsSilent() const;
      // Moves both operators' phases and envelopes on by `samples` synthesised samples of a
      // silent channel, as stepping them would; pmPhase is the vibrato counter before the
      // first of them.
      void Advance(const Tables& tables, std::uint32_t samples, std::uint16_t pmPhase);

      void WriteCustom(const Tables& tables, std::uint32_t index, std::uint32_t data);
      void WriteFrequency(const Tables& tables, std::uint32_t data);
      void WriteBlock(const Tables& tables, std::uint32_t data);
      void WriteVolume(const Tables& tables, std::uint32_t data);
      void SelectPatch(std::uint32_t number);

      std::int32_t GetSample(const Tables& tables, std::uint32_t pm, std::uint32_t am);

      void SaveState(State::Saver& saver, std::uint32_t id) const;
      void LoadState(State::Loader& loader, const Tables& tables);

      std::uint32_t frequency = 0;
      std::uint32_t key = 0;
      std::uint32_t sustain = 0;
      std::uint32_t block = 0;
      std::uint32_t volume = 0;
      std::uint32_t patchNumber = 0;
      std::uint8_t patch[8] = {};
      std::uint8_t custom[8] = {};
      Slot slots[2];
      std::int32_t feedback = 0;

     private:
      void AdvancePhase(const Tables& tables, std::uint32_t slot, std::uint32_t samples, std::uint16_t pmPhase);
      void AdvanceEnvelope(const Tables& tables, std::uint32_t slot, std::uint32_t samples);
      void ClockSlot(const Tables& tables, std::uint32_t slot, std::uint32_t pm, std::uint32_t am,
                     std::uint32_t& wave, std::uint32_t& attenuation);
    };

    Sound(Apu& apu, bool connect);

    void Reset() override;
    Apu::Sample GetSample() override;
    bool UpdateSettings() override;

    // Stores the register index that WriteReg writes next; only bits 0-5 count.
    void SelectReg(std::uint32_t data) { regSelect = data; }
    void WriteReg(std::uint32_t data);

    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader);

    const OpllChannel& GetChannel(std::uint32_t index) const {
      Settle();
      return channels[index % NUM_CHANNELS];
    }
    std::uint32_t GetStep() const { return step; }

    // While every channel is silent the operators are not stepped: only the clocks move, and
    // the operators catch up in closed form when something reads or writes them. Off, every
    // sample is synthesised.
    void EnableSilenceSkip(bool on);
    bool IsSkippingSilence() const { return silent; }

    // SETTLE_SPAN: skipped samples after which the operators catch up anyway, which bounds the
    // vibrato walk of a catch-up (32 samples share one vibrato step).
    enum : std::uint32_t { NUM_CHANNELS = 6, FM_SAMPLE = 0xA8BB, SETTLE_SPAN = 0x2000 };

    static constexpr std::uint32_t CHUNK_CH0 = AsciiId<'C', 'H', '0'>::V;
    static constexpr std::uint32_t CHUNK_OPS = AsciiId<'O', 'P', 'S'>::V;

   private:
    void ResetClock();
    void Refresh();
    bool AllSilent() const;
    // The samples of the FM clock up to the end of the output sample, stepped or skipped.
    void Synthesise();
    void SkipSamples();
    // Applies the skipped samples to the operators. Const: what it changes is only the
    // postponed part of a state that readers see as already there.
    void Settle() const;

    const Tables& tables;
    std::uint32_t regSelect = 0;
    std::uint32_t step = 0;
    std::uint32_t counter = 0;
    mutable std::uint16_t pmPhase = 0;
    mutable std::uint16_t amPhase = 0;
    std::int32_t previous = 0;
    std::int32_t current = 0;
    bool silenceSkip = true;
    bool silent = false;
    // Samples synthesised as silence that the operators and the vibrato and tremolo counters
    // have still to take.
    mutable std::uint32_t pending = 0;
    mutable OpllChannel channels[NUM_CHANNELS];
  };

  const Sound& GetSound() const { return sound; }

  static constexpr std::uint32_t CHUNK_KV7 = AsciiId<'K', 'V', '7'>::V;

 protected:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override { irq.SaveWithSound(saver, CHUNK_KV7, sound); }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == CHUNK_KV7) irq.LoadWithSound(loader, sound);
  }

 private:
  void Poke_9010(std::uint32_t, std::uint32_t data) { sound.SelectReg(data); }
  void Poke_9030(std::uint32_t, std::uint32_t data) { sound.WriteReg(data); }
  void Poke_E008(std::uint32_t, std::uint32_t data) { irq.WriteLatch(data); }
  void Poke_F000(std::uint32_t, std::uint32_t data) { irq.Toggle(data); }
  void Poke_F008(std::uint32_t, std::uint32_t) { irq.Toggle(); }

  Vrc4::Irq irq;
  Sound sound;
};

}  // namespace Vud::Core::Boards::Konami
