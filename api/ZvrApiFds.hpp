#pragma once
// The disk system handle of the frontend API: inserts, ejects and flips the disks of the
// loaded disk image, describes a side's files, and holds the disk system's BIOS.

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "api/ZvrApiCallback.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
class Fds;
class Machine;
}  // namespace Core

namespace Api {

class Emulator;

class Fds {
 public:
  enum DiskEvent : unsigned int { DISK_INSERT = 0, DISK_EJECT = 1, DISK_NONSTANDARD = 2 };
  enum Light : unsigned int { LIGHT_OFF = 0, LIGHT_READ = 1, LIGHT_WRITE = 2 };

  using DiskFunction = void (*)(void* userData, DiskEvent event, unsigned int disk, unsigned int side);
  using DriveFunction = void (*)(void* userData, Light light);

  static inline Callback<DiskFunction> diskCallback;
  static inline Callback<DriveFunction> driveCallback;

  struct DiskData {
    struct File {
      enum Type : std::uint32_t { TYPE_UNKNOWN = 0, TYPE_PRG = 1, TYPE_CHR = 2, TYPE_NMT = 3 };

      std::uint8_t id = 0;
      std::uint8_t index = 0;
      std::uint16_t address = 0;
      Type type = TYPE_UNKNOWN;
      std::vector<std::uint8_t> data;
      char name[12] = {};
    };

    std::vector<File> files;
    // What follows the last file, trailing zero bytes removed.
    std::vector<std::uint8_t> raw;
  };

  explicit Fds(Emulator& emulator) noexcept;

  // -3 without a disk image or while locked; -4 for a side the image does not have; 1 when
  // that side is in already. The drive mounts the new side after a delay.
  Result InsertDisk(unsigned disk, unsigned side) noexcept;
  // 1 when the drive is empty.
  Result EjectDisk() noexcept;
  // The other side of the disk in the drive; -3 with an empty drive.
  Result ChangeSide() noexcept;
  // 0, or 2 when a block runs past the end of the side; -4 for a side not on the image.
  Result GetDiskData(unsigned side, DiskData& data) const noexcept;

  bool IsAnyDiskInserted() const noexcept;
  unsigned GetNumDisks() const noexcept;
  unsigned GetNumSides() const noexcept;
  // -1 without a disk image or with an empty drive.
  int GetCurrentDisk() const noexcept;
  int GetCurrentDiskSide() const noexcept;
  bool CanChangeDiskSide() const noexcept;
  // The image began with the 16-byte header.
  bool HasHeader() const noexcept;

  // The 8 KB BIOS, raw or as the last 8 KB of an iVUD image's PRG-ROM; null clears it. -3
  // while a game runs, -6 for a short stream or a PRG-ROM under 8 KB.
  // The BIOS is shared by every machine and outlives the games.
  Result SetBIOS(std::istream* stream) noexcept;
  // -3 without a BIOS.
  Result GetBIOS(std::ostream& stream) const noexcept;
  bool HasBIOS() const noexcept;

 private:
  Core::Fds* Disk() const noexcept;

  Core::Machine& machine;
};

}  // namespace Api
}  // namespace Vud
