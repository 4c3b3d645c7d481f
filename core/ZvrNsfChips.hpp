#pragma once
// The expansion chips a sound file names, gathered into the one expansion channel the sound
// unit holds: the same sound classes the boards and the disk system use, built unconnected,
// their samples summed, the two that keep their own sequencers clocked each on its own stamp.

#include <cstdint>
#include <memory>

#include "core/ZvrApu.hpp"
#include "core/ZvrFdsSound.hpp"
#include "core/ZvrNsf.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc5Sound.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc6.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc7.hpp"
#include "core/boards/namcot/ZvrBoardNamcotN163.hpp"
#include "core/boards/sunsoft/ZvrBoardSunsoftFme7.hpp"

namespace Vud {
namespace Core {

class Cpu;

class Nsf::Chips final : public Apu::Channel {
 public:
  // bits: the header's chip byte; each chip named there is built.
  Chips(Apu& apu, std::uint32_t bits);
  ~Chips() = default;

  void Reset() override;
  Apu::Sample GetSample() override;
  Apu::Cycle Clock(Apu::Cycle time, Apu::Cycle scale, Apu::Cycle target) override;
  bool UpdateSettings() override;

  // The ports that belong to the chips alone: $4040-$4092, $4800, $5000-$5FF5.
  void MapPorts(Cpu& cpu);
  // Whether a write to an address of the program's space reaches a chip, and the write.
  bool WritesAt(std::uint32_t address) const;
  void Write(std::uint32_t address, std::uint32_t data);
  // The MMC5's ExRAM, which every song start clears.
  void ClearExRam();

  void SaveState(State::Saver& saver, std::uint32_t id) const;
  void LoadState(State::Loader& loader);

  static constexpr std::uint32_t CHUNK_CLK = AsciiId<'C', 'L', 'K'>::V;
  static constexpr std::uint32_t CHUNK_MM5 = AsciiId<'M', 'M', '5'>::V;
  static constexpr std::uint32_t CHUNK_EXR = AsciiId<'E', 'X', 'R'>::V;
  static constexpr std::uint32_t CHUNK_MUL = AsciiId<'M', 'U', 'L'>::V;
  static constexpr std::uint32_t CHUNK_VR6 = AsciiId<'V', 'R', '6'>::V;
  static constexpr std::uint32_t CHUNK_VR7 = AsciiId<'V', 'R', '7'>::V;
  static constexpr std::uint32_t CHUNK_FDS = AsciiId<'F', 'D', 'S'>::V;
  static constexpr std::uint32_t CHUNK_S5B = AsciiId<'S', '5', 'B'>::V;
  static constexpr std::uint32_t CHUNK_N16 = AsciiId<'N', '1', '6'>::V;

  enum : std::uint32_t { EXRAM_SIZE = 0x400 };

 private:
  struct Mmc5 final : Boards::Mmc5Sound {
    explicit Mmc5(Apu& apu) : Boards::Mmc5Sound(apu, false) {}
    std::uint8_t exRam[EXRAM_SIZE] = {};
    std::uint8_t factors[2] = {};
  };

  // The clocked chips' next steps, kept relative to the stamp the mixer last returned, which
  // the sound unit moves at every frame end.
  struct Clocks {
    Apu::Cycle mmc5 = 0;
    Apu::Cycle fds = 0;
  };

  std::uint32_t Peek_Open(std::uint32_t address);
  void Poke_Nop(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_4800(std::uint32_t address);
  void Poke_4800(std::uint32_t address, std::uint32_t data);
  void Poke_5000(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_5015(std::uint32_t address);
  void Poke_5015(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_5205(std::uint32_t address);
  void Poke_5205(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_5C00(std::uint32_t address);
  void Poke_5C00(std::uint32_t address, std::uint32_t data);

  Clocks clocks;
  std::unique_ptr<Mmc5> mmc5;
  std::unique_ptr<Boards::Konami::Vrc6::Sound> vrc6;
  std::unique_ptr<Boards::Konami::Vrc7::Sound> vrc7;
  std::unique_ptr<FdsSound> fds;
  std::unique_ptr<Boards::Sunsoft::S5b::Sound> s5b;
  std::unique_ptr<Boards::Namcot::N163::Sound> n163;
};

}  // namespace Core
}  // namespace Vud
