#include "frontend/ZvrRetroDisk.hpp"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/ZvrFds.hpp"
#include "core/ZvrMachine.hpp"
#include "frontend/ZvrRetroGlue.hpp"

namespace Vud {
namespace Retro {

bool DiskDrive::IsDiskPath(const char* path) {
  return path && (std::strstr(path, ".fds") || std::strstr(path, ".FDS"));
}

bool DiskDrive::LoadBios(const Host& host, const char* systemDir) {
  char path[Glue::PATH_LENGTH];
  std::snprintf(path, sizeof(path), "%s%cdisksys.rom", systemDir, '/');
  host.Log(Host::LOG_INFO, "FDS BIOS path: %s\n", path);
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  try {
    return Core::Fds::SetBios(&file) == Success;
  } catch (Result) {
    return false;
  }
}

DiskDrive::DiskDrive(Core::Machine& machine)
    : machine(machine), fds(machine.Is(Core::Machine::DISK) ? static_cast<Core::Fds*>(machine.image) : nullptr) {}

// Drive changes invalidate the rewinder's history like any other user change.
void DiskDrive::InsertFirst() {
  if (fds && !machine.tracker.IsLocked(false))
    machine.tracker.TryResync(fds->InsertDisk(0, 0), false);
}

void DiskDrive::Eject() {
  if (fds && !machine.tracker.IsLocked(false))
    machine.tracker.TryResync(fds->EjectDisk(), false);
}

void DiskDrive::Buttons(bool l, bool r) {
  const bool sidePressed = l && !previousL, swapPressed = r && !previousR;
  previousL = l;
  previousR = r;
  if (!fds || machine.tracker.IsLocked(false))
    return;
  const std::uint32_t current = fds->CurrentSide();
  const bool inserted = current != Core::Fds::NO_DISK;
  if (sidePressed) {
    if (!inserted)
      machine.tracker.TryResync(fds->InsertDisk(0, 0), false);
    else if ((current | 1) < fds->NumSides())
      machine.tracker.TryResync(fds->InsertDisk(current / 2, (current & 1) ^ 1), false);
  }
  const std::uint32_t disks = (fds->NumSides() + 1) / 2;
  if (swapPressed && disks > 1) {
    const bool firstIn = inserted && current / 2 == 0;
    machine.tracker.TryResync(fds->EjectDisk(), false);
    machine.tracker.TryResync(fds->InsertDisk(firstIn ? 1 : 0, 0), false);
  }
}

}  // namespace Retro
}  // namespace Vud
