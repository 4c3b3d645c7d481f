/*
 * Drives the disk system of the loaded image and loads the BIOS. Disk calls first narrow the
 * machine's image to a disk image and give up when it is something else; insertions and ejections
 * also need an unlocked tracker and report their result through it. The core numbers sides in one
 * run across all disks, and the queries here split that number into disk and side. The BIOS calls
 * use static functions of the core instead and need no disk image.
 */
#include "api/ZvrApiFds.hpp"

#include <istream>

#include "api/ZvrApiCartridge.hpp"
#include "api/ZvrApiEmulator.hpp"
#include "core/ZvrCartridgeInes.hpp"
#include "core/ZvrFds.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {

namespace {

constexpr std::uint32_t BIOS_SIZE = 0x2000;

}  // namespace

Fds::Fds(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

// The cast gives null both without an image and for an image of another kind, so callers need just
// one test.
Core::Fds* Fds::Disk() const noexcept { return dynamic_cast<Core::Fds*>(machine.image); }

Result Fds::InsertDisk(unsigned disk, unsigned side) noexcept {
  Core::Fds* const fds = Disk();
  if (!fds || machine.tracker.IsLocked(false)) return NotReady;
  return Guard([&] { return machine.tracker.TryResync(fds->InsertDisk(disk, side), false); });
}

Result Fds::EjectDisk() noexcept {
  Core::Fds* const fds = Disk();
  if (!fds || machine.tracker.IsLocked(false)) return NotReady;
  return Guard([&] { return machine.tracker.TryResync(fds->EjectDisk(), false); });
}

Result Fds::ChangeSide() noexcept {
  const int disk = GetCurrentDisk();
  if (disk < 0) return NotReady;
  // The exclusive or flips side 0 to 1 and back. InsertDisk then does the lock test and the core
  // judges whether that side exists.
  return InsertDisk(static_cast<unsigned>(disk), static_cast<unsigned>(GetCurrentDiskSide()) ^ 1);
}

Result Fds::GetDiskData(unsigned side, DiskData& data) const noexcept {
  const Core::Fds* const fds = Disk();
  if (!fds) return NotReady;
  return Guard([&] { return fds->GetDiskData(side, data); });
}

bool Fds::IsAnyDiskInserted() const noexcept { return GetCurrentDisk() >= 0; }

unsigned Fds::GetNumSides() const noexcept {
  const Core::Fds* const fds = Disk();
  return fds ? fds->NumSides() : 0;
}

// Rounds up, since the last disk may have one side: 3 sides make 2 disks.
unsigned Fds::GetNumDisks() const noexcept { return (GetNumSides() + 1) / 2; }

int Fds::GetCurrentDisk() const noexcept {
  const Core::Fds* const fds = Disk();
  if (!fds || fds->CurrentSide() == Core::Fds::NO_DISK) return -1;
  // Side 3 of the run is disk 1 here and side 1 in GetCurrentDiskSide.
  return static_cast<int>(fds->CurrentSide() / 2);
}

int Fds::GetCurrentDiskSide() const noexcept {
  const Core::Fds* const fds = Disk();
  if (!fds || fds->CurrentSide() == Core::Fds::NO_DISK) return -1;
  return static_cast<int>(fds->CurrentSide() & 1);
}

bool Fds::CanChangeDiskSide() const noexcept {
  const Core::Fds* const fds = Disk();
  // Setting the low bit gives the second side of the current disk. With 3 sides, side 0 yields 1
  // and can change, while side 2 yields 3 and cannot.
  return fds && fds->CurrentSide() != Core::Fds::NO_DISK && (fds->CurrentSide() | 1) < fds->NumSides();
}

bool Fds::HasHeader() const noexcept {
  const Core::Fds* const fds = Disk();
  return fds && fds->HasHeader();
}

Result Fds::SetBIOS(std::istream* stream) noexcept {
  if (machine.Is(Core::Machine::GAME) && machine.Is(Core::Machine::ON)) return NotReady;
  if (!stream) return Core::Fds::SetBios(nullptr);
  return Guard([&] {
    const std::streampos start = stream->tellg();
    char bytes[Core::Cartridge::Ines::HEADER_SIZE] = {};
    stream->read(bytes, sizeof bytes);
    Cartridge::VudHeader header;
    if (stream->gcount() == sizeof bytes && Succeeded(header.Import(bytes, sizeof bytes))) {
      // The BIOS is the last 8 KB of the image's PRG-ROM.
      if (header.prgRom < BIOS_SIZE) return CorruptData;
      // Counted from the end of the header, which has been read already. A PRG-ROM of 0x8000 bytes
      // without a trainer skips 0x6000.
      const std::streamoff skip = (header.trainer ? Core::Cartridge::Ines::TRAINER_SIZE : 0) + header.prgRom - BIOS_SIZE;
      stream->seekg(skip, std::ios::cur);
    } else {
      // A short read leaves the fail bit set, and seekg would do nothing until it is cleared. The
      // stream then goes back to where the caller had it, as a raw BIOS begins there.
      stream->clear();
      stream->seekg(start);
    }
    if (!*stream) return CorruptData;
    return Core::Fds::SetBios(stream);
  });
}

Result Fds::GetBIOS(std::ostream& stream) const noexcept {
  return Guard([&] { return Core::Fds::GetBios(stream); });
}

bool Fds::HasBIOS() const noexcept { return Core::Fds::HasBios(); }

}  // namespace Api
}  // namespace Vud
