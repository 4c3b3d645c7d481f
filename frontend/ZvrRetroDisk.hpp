#pragma once
// The disk drive as the glue works it: the BIOS from the system directory, the first disk at
// load and reset, and the two buttons that flip the side and swap the disks.

#include <cstdint>

namespace Vud {
namespace Core {
class Fds;
class Machine;
}  // namespace Core

namespace Retro {

struct Host;

class DiskDrive {
 public:
  // The substring test the glue uses on the game's path.
  static bool IsDiskPath(const char* path);
  // "disksys.rom" in the system directory as a raw 8 KB BIOS; false when it cannot be read.
  static bool LoadBios(const Host& host, const char* systemDir);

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
