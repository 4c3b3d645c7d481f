#include "frontend/ZvrRetroDisk.hpp"

#include <fstream>

#include "api/ZvrApiMachine.hpp"
#include "core/ZvrImage.hpp"
#include "frontend/ZvrRetroGlue.hpp"

namespace Vud {
namespace Retro {

bool DiskDrive::IsDiskImage(const void* data, std::size_t size) {
  return Core::Image::Detect(data, size) == Core::Image::DISK;
}

bool DiskDrive::LoadBios(const Host& host, Api::Emulator& emulator, const std::string& systemDir) {
  const std::string path = systemDir + '/' + "disksys.rom";
  host.Log(Host::LOG_INFO, "FDS BIOS path: %s\n", path.c_str());
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    host.Log(Host::LOG_ERROR, "[Zenvoria]: The disk system needs its BIOS: %s is missing.\n", path.c_str());
    return false;
  }
  const Result result = Api::Fds(emulator).SetBIOS(&file);
  if (Failed(result))
    host.Log(Host::LOG_ERROR, "[Zenvoria]: %s is no disk system BIOS.\n", path.c_str());
  return Succeeded(result);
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
