#include "frontend/ZvrRetroDisk.hpp"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "api/ZvrApiMachine.hpp"
#include "frontend/ZvrRetroGlue.hpp"

namespace Vud {
namespace Retro {

bool DiskDrive::IsDiskPath(const char* path) {
  return path && (std::strstr(path, ".fds") || std::strstr(path, ".FDS"));
}

bool DiskDrive::LoadBios(const Host& host, Api::Emulator& emulator, const char* systemDir) {
  char path[Glue::PATH_LENGTH];
  std::snprintf(path, sizeof(path), "%s%cdisksys.rom", systemDir, '/');
  host.Log(Host::LOG_INFO, "FDS BIOS path: %s\n", path);
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  return Api::Fds(emulator).SetBIOS(&file) == Success;
}

DiskDrive::DiskDrive(Api::Emulator& emulator)
    : fds(emulator), isDisk(Api::Machine(emulator).Is(Api::Machine::DISK) != 0) {}

void DiskDrive::InsertFirst() {
  if (isDisk)
    fds.InsertDisk(0, 0);
}

void DiskDrive::Eject() {
  if (isDisk)
    fds.EjectDisk();
}

void DiskDrive::Buttons(bool l, bool r) {
  const bool sidePressed = l && !previousL, swapPressed = r && !previousR;
  previousL = l;
  previousR = r;
  if (!isDisk)
    return;
  if (sidePressed) {
    if (!fds.IsAnyDiskInserted())
      fds.InsertDisk(0, 0);
    else if (fds.CanChangeDiskSide())
      fds.ChangeSide();
  }
  if (swapPressed && fds.GetNumDisks() > 1) {
    const int current = fds.GetCurrentDisk();
    fds.EjectDisk();
    fds.InsertDisk(current == 0 ? 1 : 0, 0);
  }
}

}  // namespace Retro
}  // namespace Vud
