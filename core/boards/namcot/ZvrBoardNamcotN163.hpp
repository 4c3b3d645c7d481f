#pragma once
// Namcot 163: three 8K PRG banks, eight 1K CHR banks, name-table slots that show CHR-ROM or
// console name-table RAM, a 15-bit CPU-cycle IRQ counter, and a wavetable sound chip whose
// 128-byte RAM can be kept by the battery together with the W-RAM.

#include <cstdint>

#include "core/ZvrApu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardSoundChip.hpp"

namespace Vud::Core::Boards::Namcot {

// The bank ports the 163 shares with the 175 and 340: eight 1K CHR banks at $8000-$BFFF and
// three 8K PRG banks at $E000-$F7FF, one register each 2K.
class BankPorts : public Board {
 protected:
  using Board::Board;

  void MapBanks() {
    Map(0x8000, 0x87FF, ChrSwap1k0());
    Map(0x8800, 0x8FFF, ChrSwap1k1());
    Map(0x9000, 0x97FF, ChrSwap1k2());
    Map(0x9800, 0x9FFF, ChrSwap1k3());
    Map(0xA000, 0xA7FF, ChrSwap1k4());
    Map(0xA800, 0xAFFF, ChrSwap1k5());
    Map(0xB000, 0xB7FF, ChrSwap1k6());
    Map(0xB800, 0xBFFF, ChrSwap1k7());
    Map(0xE000, 0xE7FF, PrgSwap8k0());
    Map(0xE800, 0xEFFF, PrgSwap8k1());
    Map(0xF000, 0xF7FF, PrgSwap8k2());
  }
};

class N163 : public BankPorts {
 public:
  explicit N163(const Context& context);

  // Bit 15 enables it; it counts up once per CPU cycle and stops at 0xFFFF, signalling then.
  // The Namcot 175 and 340 carry it too.
  class Irq {
   public:
    void Reset(bool hard) {
      if (hard) count = 0;
    }

    bool Clock() {
      if (count < 0x8000 || count == 0xFFFF) return false;
      return ++count == 0xFFFF;
    }

    // The same clocks in closed form, for the scheduled timer.
    std::uint32_t ClocksUntilIrq() const {
      if (count < 0x8000 || count == 0xFFFF) return Timer::NEVER;
      return 0xFFFF - count;
    }
    void Advance(std::uint32_t clocks) {
      if (count < 0x8000 || count == 0xFFFF) return;
      count += clocks;
    }

    void SaveState(State::Saver& saver, std::uint32_t id) const {
      saver.Begin(id)
          .Write8(static_cast<std::uint8_t>(count >> 15 & 0x1))
          .Write8(static_cast<std::uint8_t>(count & 0xFF))
          .Write8(static_cast<std::uint8_t>(count >> 8 & 0x7F))
          .End();
    }

    void LoadState(State::Loader& loader) {
      std::uint8_t data[3];
      loader.Read(data, sizeof data);
      count = (data[0] & 0x1U) << 15 | (data[2] & 0x7FU) << 8 | data[1];
    }

    std::uint32_t count = 0;
  };

  // Up to eight wavetable voices reading 4-bit samples from the chip's RAM, whose upper half
  // holds their registers.
  class Sound final : public SoundChip {
   public:
    Sound(Apu& apu, bool connect);

    void Reset() override;
    Apu::Sample GetSample() override;
    bool UpdateSettings() override;

    void WriteAddress(std::uint32_t data);
    std::uint32_t ReadData();
    void WriteData(std::uint32_t data);

    std::uint8_t* GetExRam() { return ram; }
    const std::uint8_t* GetExRam() const { return ram; }

    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader);

    static constexpr std::uint32_t RAM_SIZE = 0x80;

    struct BaseChannel {
      bool Active() const { return volume && frequency && lengthFlag; }

      std::uint32_t lengthFlag = 0;
      std::uint32_t active = 0;
      std::uint32_t timer = 0;
      std::uint32_t frequency = 0;
      std::uint32_t phase = 0;
      std::uint32_t waveLength = 0;
      std::uint32_t waveOffset = 0;
      std::uint32_t volume = 0;
    };

    std::uint32_t GetAddress() const { return address; }
    std::uint32_t GetStartChannel() const { return startChannel; }
    const BaseChannel& GetChannel(std::uint32_t k) const { return channels[k & 0x7]; }

   private:
    void SetRamByte(std::uint32_t at, std::uint32_t data);
    void UpdateFrequency(BaseChannel& channel, std::uint32_t base) const;
    void UpdateChannelCount(std::uint32_t data);

    std::uint32_t rate = 0;
    std::uint32_t scale = 0;
    std::uint32_t address = 0;
    std::uint32_t increment = 1;
    std::uint32_t startChannel = 8;
    std::uint8_t wave[0x100] = {};
    std::uint8_t ram[RAM_SIZE] = {};
    BaseChannel channels[8];
  };

  void Load(File& file) override;
  void Save(File& file) const override;

  const Sound& GetSound() const { return sound; }

  static constexpr std::uint32_t CHUNK_N63 = AsciiId<'N', '6', '3'>::V;

 private:
  void SubReset(bool hard) override;

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_N63);
    irq.GetUnit().SaveState(saver, CHUNK_IRQ);
    sound.SaveState(saver, CHUNK_SND);
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_N63) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_IRQ)
        irq.GetUnit().LoadState(loader);
      else if (chunk == CHUNK_SND)
        sound.LoadState(loader);
    });
  }

  // Whether the battery also keeps the sound RAM.
  bool KeepsSoundRam() const;
  void SwapNmt(std::uint32_t address, std::uint32_t data) const;

  std::uint32_t Peek_4800(std::uint32_t address);
  void Poke_4800(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_5000(std::uint32_t address);
  void Poke_5000(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_5800(std::uint32_t address);
  void Poke_5800(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_F800(std::uint32_t address, std::uint32_t data);

  Timer::M2<Irq, 1u> irq;
  Sound sound;
};

}  // namespace Vud::Core::Boards::Namcot
