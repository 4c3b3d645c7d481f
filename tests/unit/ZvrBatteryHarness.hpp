#pragma once
// Battery files through the user file callback, as the frontend answers them: loads get size
// bytes of 0x42, saves are kept.

#include <cstdint>
#include <string>

#include "api/ZvrApiUser.hpp"

namespace ZvrTest {

class BatteryFiles {
 public:
  explicit BatteryFiles(std::uint32_t size = 0x2000) : size(size) { Vud::Api::User::fileIoCallback.Set(&Answer, this); }
  ~BatteryFiles() { Vud::Api::User::fileIoCallback.Unset(); }

  BatteryFiles(const BatteryFiles&) = delete;
  BatteryFiles& operator=(const BatteryFiles&) = delete;

  std::string saved;

 private:
  static void Answer(void* user, Vud::Api::User::File& request) {
    BatteryFiles& self = *static_cast<BatteryFiles*>(user);
    if (request.GetAction() == Vud::Api::User::File::LOAD_BATTERY) {
      const std::string content(self.size, '\x42');
      request.SetContent(content.data(), static_cast<unsigned long>(content.size()));
    } else if (request.GetAction() == Vud::Api::User::File::SAVE_BATTERY) {
      const void* data = nullptr;
      unsigned long length = 0;
      if (request.GetContent(data, length) >= 0) self.saved.assign(static_cast<const char*>(data), length);
    }
  }

  const std::uint32_t size;
};

}  // namespace ZvrTest
