#pragma once
// The disk system's part of the frontend API: its callback slots and the description of one
// disk side that the disk analysis fills.

#include <cstdint>
#include <vector>

#include "api/ZvrApiCallback.hpp"

namespace Vud {
namespace Api {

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
};

}  // namespace Api
}  // namespace Vud
