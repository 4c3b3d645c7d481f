#include "frontend/ZvrRetroDisk.hpp"

#include <fstream>

#include "core/ZvrFds.hpp"
#include "core/ZvrImage.hpp"
#include "core/ZvrMachine.hpp"
#include "frontend/ZvrRetroGlue.hpp"

namespace Vud {
namespace Retro {

bool DiskDrive::IsDiskImage(const void* data, std::size_t size) {
  std::uint32_t magic = 0;
  if (data && size >= 4) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    magic = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
  }
  return Core::Image::Detect(magic) == Core::Image::DISK;
}

bool DiskDrive::LoadBios(const Host& host, const std::string& systemDir) {
  const std::string path = systemDir + '/' + "disksys.rom";
  host.Log(Host::LOG_INFO, "FDS BIOS path: %s\n", path.c_str());
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    host.Log(Host::LOG_ERROR, "[Zenvoria]: The disk system needs its BIOS: %s is missing.\n", path.c_str());
    return false;
  }
  const Result result = Guard([&file] { return Core::Fds::SetBios(&file); });
  if (Failed(result))
    host.Log(Host::LOG_ERROR, "[Zenvoria]: %s is no disk system BIOS.\n", path.c_str());
  return Succeeded(result);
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
