#pragma once
// The cheat handle of the frontend API: the codes of the console's cheat store, and the
// converters between a code and the letters or digits printed for the Game Genie and the
// Pro Action Rocky.

#include <cstdint>

#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
class Machine;
}  // namespace Core

namespace Api {

class Emulator;

class Cheats {
 public:
  struct Code {
    std::uint16_t address = 0;
    std::uint8_t value = 0;
    std::uint8_t compare = 0;
    bool useCompare = false;
  };

  struct Lut {
    enum : unsigned { ROCKY_BITS = 31 };
    // The plain word's bit that each Pro Action Rocky word bit, from bit 1 up, carries.
    static const std::uint8_t rocky[ROCKY_BITS];
  };

  explicit Cheats(Emulator& emulator) noexcept;

  // -4 for an address below $8000.
  static Result GameGenieEncode(const Code& code, char (&characters)[9]) noexcept;
  // -4 for a null string or a character outside the alphabet; the code is then untouched.
  static Result GameGenieDecode(const char* characters, Code& code) noexcept;
  // -4 for an address below $8000 or a code without compare value.
  static Result ProActionRockyEncode(const Code& code, char (&characters)[9]) noexcept;
  // -4 unless the first eight characters are hexadecimal digits.
  static Result ProActionRockyDecode(const char* characters, Code& code) noexcept;

  // 0 new, 1 already there, 8 replaced the code at that address; -3 while rewinding.
  Result SetCode(const Code& code) noexcept;
  Result DeleteCode(unsigned long index) noexcept;
  unsigned long NumCodes() const noexcept;
  // The codes below $2000 first, each group by address; null outputs are skipped.
  Result GetCode(unsigned long index, unsigned short* address, unsigned char* value, unsigned char* compare,
                 bool* useCompare) const noexcept;
  Result GetCode(unsigned long index, Code& code) const noexcept;
  // 1 when there is no store.
  Result ClearCodes() noexcept;

  // The 2 KB of CPU RAM.
  unsigned char* GetRam() const noexcept;

 private:
  void DropStore() noexcept;

  Core::Machine& machine;
};

}  // namespace Api
}  // namespace Vud
