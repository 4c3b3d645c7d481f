#pragma once
// The disk drive as the glue works it: the BIOS from the system directory, the first disk at
// load and reset, and the two buttons that flip the side and swap the disks.

#include <cstddef>
#include <cstdint>
#include <string>

#include "api/ZvrApiFds.hpp"

namespace Vud {
namespace Api {
class Emulator;
}  // namespace Api

namespace Retro {

struct Host;

class DiskDrive {
 public:
  // By the image's magic, which is what the machine loads it by: a disk named like a
  // cartridge is a disk, a cartridge in a folder named like a disk stays a cartridge.
  static bool IsDiskImage(const void* data, std::size_t size);
  // "disksys.rom" in the system directory, raw or in an iVUD image, as the BIOS; false, with
  // the reason logged, when it cannot be read.
  static bool LoadBios(const Host& host, Api::Emulator& emulator, const std::string& systemDir);

  // False when the machine holds no disk image.
  explicit DiskDrive(Api::Emulator& emulator);
  explicit operator bool() const { return isDisk; }

  void InsertFirst();
  void Eject();
  // The first joypad's L and R of this frame; a press acts once.
  void Buttons(bool l, bool r);

 private:
  Api::Fds fds;
  const bool isDisk;
  // Between frames, whatever disk game is loaded.
  static inline bool previousL = false;
  static inline bool previousR = false;
};

}  // namespace Retro
}  // namespace Vud
