#pragma once
// The NSF sound file: maps the file's music code into the CPU's address space and steers the
// CPU through a small driver at $38EC-$38FF, by way of the reset and NMI vectors, so that it
// runs the init routine of the selected song and then the play routine once per frame.

#include <cstdint>
#include <memory>

#include "core/ZvrImage.hpp"
#include "core/ZvrMemory.hpp"
#include "core/ZvrRam.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {

class Nsf : public Image {
 public:
  // The header's expansion-chip bits.
  enum Chip : std::uint32_t {
    CHIP_VRC6 = 0x01,
    CHIP_VRC7 = 0x02,
    CHIP_FDS = 0x04,
    CHIP_MMC5 = 0x08,
    CHIP_N163 = 0x10,
    CHIP_S5B = 0x20,
    CHIP_ALL = 0x3F
  };

  enum Mode : std::uint8_t { MODE_NTSC = 0, MODE_PAL = 1, MODE_BOTH = 2 };

  enum : std::uint32_t {
    HEADER_SIZE = 0x80,
    TEXT_SIZE = 32,
    MAX_DATA_SIZE = 0x400000 - 4,
    DRIVER = 0x38EC,
    DRIVER_END = 0x38FF
  };

  // The header's expansion chips in one mixer channel.
  class Chips;

  explicit Nsf(Context& context);
  ~Nsf() override;

  void Reset(bool hard) override;
  // Stops the song; a sound file has nothing to save.
  bool PowerOff() override;
  Region GetDesiredRegion() const override;
  void SaveState(State::Saver& saver, std::uint32_t id) const override;
  void LoadState(State::Loader& loader) override;
  ConsoleType GetDesiredSystem(Region region, CpuModel* cpuModel = nullptr,
                               PpuModel* ppuModel = nullptr) const override;

  // song is 0-based. -4 beyond the songs, 1 when it is already the current one.
  Result SelectSong(std::uint32_t song);
  // 1 when already playing.
  Result PlaySong();
  // 1 when not playing.
  Result StopSong();
  void BeginFrame();

  std::uint32_t GetChips() const { return chips; }
  const char* GetName() const { return name; }
  const char* GetArtist() const { return artist; }
  const char* GetCopyright() const { return copyright; }
  Mode GetMode() const { return mode; }
  std::uint32_t GetNumSongs() const { return songs; }
  std::uint32_t GetCurrentSong() const { return currentSong; }
  std::uint32_t GetStartingSong() const { return startingSong; }
  std::uint32_t GetLoadAddress() const { return loadAddress; }
  std::uint32_t GetInitAddress() const { return initAddress; }
  std::uint32_t GetPlayAddress() const { return playAddress; }
  std::uint32_t GetNtscSpeed() const { return ntscSpeed; }
  std::uint32_t GetPalSpeed() const { return palSpeed; }
  bool IsPlaying() const { return playing; }
  bool UsesBankSwitching() const { return bankSwitching; }

 private:
  enum : std::uint32_t {
    BANK_SIZE = 0x1000,
    WRAM_SIZE = 0x2000,
    // Ten 4 KB pages of the disk system's RAM over $6000-$FFFF.
    FDS_RAM_BASE = 0x6000,
    FDS_RAM_SIZE = 0xA000,
    OVERRIDE_ARMED = 0x3,
    JUMP_PLAY = 0xFA,
    JUMP_IDLE = 0xFD
  };

  static constexpr std::uint32_t CHUNK_NSF = AsciiId<'N', 'S', 'F'>::V;
  static constexpr std::uint32_t CHUNK_REG = AsciiId<'R', 'E', 'G'>::V;
  static constexpr std::uint32_t CHUNK_WRM = AsciiId<'W', 'R', 'M'>::V;
  static constexpr std::uint32_t CHUNK_BNK = AsciiId<'B', 'N', 'K'>::V;
  static constexpr std::uint32_t CHUNK_FDR = AsciiId<'F', 'D', 'R'>::V;
  static constexpr std::uint32_t CHUNK_CHP = AsciiId<'C', 'H', 'P'>::V;

  bool HasFds() const { return (chips & CHIP_FDS) != 0; }
  bool RunsPal() const;
  // The 4 KB bank of the program block that the page at address shows before any switch.
  std::uint32_t DefaultBank(std::uint32_t address) const;
  void CopyToFdsRam(std::uint32_t page, std::uint32_t bank);
  void InitSong();
  void MapPorts();
  void LogHeader(std::uint32_t version, std::uint32_t dataSize) const;
  static void Notify(std::uint32_t event);

  std::uint32_t Peek_38EC(std::uint32_t address);
  std::uint32_t Peek_38xx(std::uint32_t address);
  void Poke_4017(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_Open(std::uint32_t address);
  void Poke_Nop(std::uint32_t address, std::uint32_t data);
  void Poke_5FF8(std::uint32_t address, std::uint32_t data);
  void Poke_5FF6(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_6000(std::uint32_t address);
  void Poke_6000(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_8000(std::uint32_t address);
  std::uint32_t Peek_Fds(std::uint32_t address);
  void Poke_Fds(std::uint32_t address, std::uint32_t data);
  // An expansion chip's register among the program's addresses.
  void Poke_Chip(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_FFFA(std::uint32_t address);
  std::uint32_t Peek_FFFB(std::uint32_t address);
  std::uint32_t Peek_FFFC(std::uint32_t address);
  std::uint32_t Peek_FFFD(std::uint32_t address);
  // A vector byte when no override answers.
  std::uint32_t PeekVector(std::uint32_t address);

  Cpu& cpu;
  Ram prg;
  Memory<32768, BANK_SIZE, 1> programMap;
  std::uint8_t wram[WRAM_SIZE] = {};
  // Only with the disk system's chip named: its RAM holds the program instead of the map.
  Ram fdsRam;
  std::uint8_t banks[8] = {};
  bool bankSwitching = false;
  std::uint8_t songs = 0;
  std::uint8_t startingSong = 0;
  std::uint8_t currentSong = 0;
  std::uint16_t loadAddress = 0;
  std::uint16_t initAddress = 0;
  std::uint16_t playAddress = 0;
  char name[TEXT_SIZE] = {};
  char artist[TEXT_SIZE] = {};
  char copyright[TEXT_SIZE] = {};
  std::uint16_t ntscSpeed = 0;
  std::uint16_t palSpeed = 0;
  Mode mode = MODE_NTSC;
  std::uint8_t chips = 0;
  const FavoredSystem favoredSystem;
  bool playing = false;
  std::uint8_t nmiOverride = 0;
  std::uint8_t resetOverride = 0;
  std::uint8_t jumpTarget = JUMP_IDLE;
  // Null when the file names no chip.
  std::unique_ptr<Chips> mixer;
};

}  // namespace Core
}  // namespace Vud
