#pragma once
// The disk drive as the glue works it: the BIOS from the system directory, the first disk at
// load and reset, and the two buttons that flip the side and swap the disks.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vud {
namespace Core {
class Fds;
class Machine;
}  // namespace Core

namespace Retro {

struct Host;

class DiskDrive {
 public:
  // By the image's magic, which is what the machine loads it by: a disk named like a
  // cartridge is a disk, a cartridge in a folder named like a disk stays a cartridge.
  static bool IsDiskImage(const void* data, std::size_t size);
  // "disksys.rom" in the system directory as the BIOS; false, with the reason logged, when it
  // cannot be read.
  static bool LoadBios(const Host& host, const std::string& systemDir);

  // Null when the machine holds no disk image.
  explicit DiskDrive(Core::Machine& machine);
  explicit operator bool() const { return fds != nullptr; }

  void InsertFirst();
  void Eject();
  // The first joypad's L and R of this frame; a press acts once.
  void Buttons(bool l, bool r);

 private:
  Core::Machine& machine;
  Core::Fds* fds;
  // Between frames, whatever disk game is loaded.
  static inline bool previousL = false;
  static inline bool previousR = false;
};

}  // namespace Retro
}  // namespace Vud
