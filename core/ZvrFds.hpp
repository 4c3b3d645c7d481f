#pragma once
// The disk system: a RAM adapter with 32 KB of program RAM, 8 KB of pattern RAM, a disk
// drive, an interval timer and a wavetable voice, running a separately supplied 8 KB BIOS.

#include <cstdint>
#include <iosfwd>

#include "api/ZvrApiFds.hpp"
#include "core/ZvrChecksum.hpp"
#include "core/ZvrFdsSound.hpp"
#include "core/ZvrFile.hpp"
#include "core/ZvrImage.hpp"
#include "core/ZvrTimer.hpp"
#include "core/ZvrVector.hpp"

namespace Vud {
namespace Core {

class Fds : public Image {
 public:
  static constexpr std::uint32_t SIDE_SIZE = 65500;
  static constexpr std::uint32_t HEADER_SIZE = 16;
  static constexpr std::uint32_t MAX_SIDES = 255;
  static constexpr std::uint32_t NO_DISK = 4095;
  static constexpr std::uint32_t INSERT_DELAY = 180;

  using Sound = FdsSound;

  explicit Fds(Context& context);
  ~Fds() override;

  static Result SetBios(std::istream* stream);
  static Result GetBios(std::ostream& stream);
  static bool HasBios();

  Result InsertDisk(std::uint32_t disk, std::uint32_t side);
  Result EjectDisk();
  Result GetDiskData(std::uint32_t sideIndex, Api::Fds::DiskData& data) const;

  std::uint32_t NumSides() const { return disks.sides.count; }
  // Disk × 2 + side, or NO_DISK.
  std::uint32_t CurrentSide() const { return disks.current; }
  bool HasHeader() const { return disks.sides.HasHeader(); }
  bool IsWriteProtected() const { return disks.writeProtected; }
  const std::uint8_t* GetSide(std::uint32_t index) const { return disks.sides.Side(index); }
  std::uint32_t GetGameId() const { return disks.id; }

  void Reset(bool hard) override;
  bool PowerOff() override;
  void VSync() override;
  void LoadState(State::Loader& loader) override;
  void CommitState() override;
  void SaveState(State::Saver& saver, std::uint32_t id) const override;
  Api::Input::Type GetDesiredController(std::uint32_t port) const override;
  Api::Input::Adapter GetDesiredAdapter() const override;
  Region GetDesiredRegion() const override;
  ConsoleType GetDesiredSystem(Region region, CpuModel* cpuModel = nullptr,
                               PpuModel* ppuModel = nullptr) const override;
  std::uint32_t GetPrgCrc() const override;

  class Bios;

  class Disks {
   public:
    class Sides {
     public:
      explicit Sides(std::istream& stream);
      // Offers the sides to the disk save; it writes only what changed since the load.
      void Save() const;

      bool HasHeader() const { return storage[0] != 0; }
      std::uint8_t* Side(std::uint32_t index) { return storage.Begin() + HEADER_SIZE + index * SIDE_SIZE; }
      const std::uint8_t* Side(std::uint32_t index) const { return storage.Begin() + HEADER_SIZE + index * SIDE_SIZE; }
      // What the disk save covers: the sides, with the header when the file had one.
      const std::uint8_t* SaveBegin() const { return storage.Begin() + (HasHeader() ? 0 : HEADER_SIZE); }
      std::uint32_t SaveSize() const { return count * SIDE_SIZE + (HasHeader() ? HEADER_SIZE : 0); }

      std::uint32_t count = 0;
      // Of the sides as the image gave them, before the disk save changed them: what a
      // save state is checked against, whatever the player wrote to the disk since.
      std::uint32_t imageCrc = 0;

     private:
      Vector<std::uint8_t> storage;
      File file;
    };

    explicit Disks(std::istream& stream);

    Sides sides;
    std::uint32_t crc = 0;
    std::uint32_t id = 0;
    std::uint32_t current = NO_DISK;
    std::uint32_t insertDelay = 0;
    bool writeProtected = false;
  };

  class Unit {
   public:
    struct Timer {
      std::uint32_t control = 0;
      std::uint16_t count = 0;
      std::uint16_t reload = 0;
    };

    class Drive {
     public:
      enum Control : std::uint32_t {
        CTRL_MOTOR = 0x01,
        CTRL_HOLD = 0x02,
        CTRL_READ = 0x04,
        CTRL_MIRRORING = 0x08,
        CTRL_CRC = 0x10,
        CTRL_TRANSFER = 0x40,
        CTRL_IRQ = 0x80
      };
      enum Status : std::uint32_t {
        STATUS_EJECTED = 0x01,
        STATUS_UNREADY = 0x02,
        STATUS_PROTECTED = 0x04,
        STATUS_OPEN_BUS = 0x40
      };
      static constexpr std::uint32_t BYTE_CYCLES = 148;
      static constexpr std::uint32_t SPIN_UP_CYCLES = 178340;
      static constexpr std::uint32_t REWIND_CYCLES = 240759;
      static constexpr std::uint32_t LEAD_IN_GAP = 4915;
      static constexpr std::uint32_t BLOCK_GAP = 120;
      static constexpr std::int32_t PASS_STEPS = 68000;
      static constexpr std::uint16_t PAST_END = 0xFFFF;
      static constexpr std::uint16_t IN_PAST_END = 0x100;

      void Reset();
      void Mount(std::uint8_t* side, bool writeProtected);
      bool Advance(std::uint32_t& unitStatus);
      void Write(std::uint32_t data);

      // Fills data from one side; 2 when a block did not fit.
      static Result Analyze(const std::uint8_t* side, Api::Fds::DiskData& data);

      std::uint32_t count = 0;
      std::int32_t headPosition = 0;
      std::uint8_t* data = nullptr;
      std::uint16_t offset = 0;
      std::uint16_t gap = 0;
      std::uint16_t length = 0;
      std::uint16_t in = 0;
      std::uint8_t out = 0;
      std::uint8_t control = 0;
      std::uint8_t status = 0;

     private:
      // The length of the block whose code is at offset, its CRC bytes included; 0 for no block.
      std::uint16_t BlockLength(std::uint32_t at) const;
      void StepRead();
      void StepWrite();
    };

    void Reset(bool hard);
    bool Clock();

    Timer timer;
    Drive drive;
    std::uint32_t status = 0;
  };

  using Adapter = Core::Timer::M2<Unit, 1>;

 private:
  // Write-only registers read back as open bus, whichever component owns them.
  static std::uint32_t Peek_Open(void* component, std::uint32_t address);
  static void Poke_Nop(void* component, std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_4030(std::uint32_t address);
  std::uint32_t Peek_4031(std::uint32_t address);
  std::uint32_t Peek_4032(std::uint32_t address);
  std::uint32_t Peek_4033(std::uint32_t address);
  std::uint32_t Peek_6000(std::uint32_t address);
  std::uint32_t Peek_E000(std::uint32_t address);
  void Poke_4020(std::uint32_t address, std::uint32_t data);
  void Poke_4021(std::uint32_t address, std::uint32_t data);
  void Poke_4022(std::uint32_t address, std::uint32_t data);
  void Poke_4023(std::uint32_t address, std::uint32_t data);
  void Poke_4024(std::uint32_t address, std::uint32_t data);
  void Poke_4025(std::uint32_t address, std::uint32_t data);
  void Poke_4026(std::uint32_t address, std::uint32_t data);
  void Poke_6000(std::uint32_t address, std::uint32_t data);

  void Acknowledge();
  void MapPorts();
  void Mount();
  void Report(Api::Fds::DiskEvent event, std::uint32_t index) const;
  void LogSides() const;
  void SaveAdapter(State::Saver& saver) const;
  void LoadDrive(State::Loader& loader);

  struct Io {
    std::uint8_t r4023 = 0;
    std::uint8_t r4026 = 0;
  };

  Disks disks;
  Cpu& cpu;
  Ppu& ppu;
  Adapter adapter;
  Io io;
  std::uint32_t light = Api::Fds::LIGHT_OFF;
  std::uint8_t ram[0x8000] = {};
  std::uint8_t chrRam[0x2000] = {};
  Sound sound;
  const FavoredSystem favoredSystem;
  mutable Checksum sideChecksum;
  // The sides a state holds, complemented back, and which of them it held: kept here until the
  // whole state has loaded, so that a state cut short or refused never reaches the disk.
  Vector<std::uint8_t> loadedSides;
  Vector<std::uint8_t> sideLoaded;
};

}  // namespace Core
}  // namespace Vud
