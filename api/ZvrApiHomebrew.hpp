#pragma once
// The homebrew handle of the frontend API: debug ports for home-made programs, an exit port
// and the standard output and error ports, at CPU addresses of the user's choice.

#include <cstdint>

#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
class Machine;
class Homebrew;
}  // namespace Core

namespace Api {

class Emulator;

class Homebrew {
 public:
  explicit Homebrew(Emulator& emulator) noexcept;

  // -3 while rewinding; 1 when that address is set and linked already. The port is linked
  // at once while a game is loaded, else at the next reset.
  Result SetExitPort(unsigned short address) noexcept;
  Result SetStdOutPort(unsigned short address) noexcept;
  Result SetStdErrPort(unsigned short address) noexcept;
  // -3 while rewinding, -4 with no port set; 0 when the port was linked, else 1.
  Result ClearExitPort() noexcept;
  Result ClearStdOutPort() noexcept;
  Result ClearStdErrPort() noexcept;
  // Ports linked into the CPU's map now.
  unsigned NumPorts() const noexcept;
  // -3 while rewinding, 1 with no port set.
  Result ClearPorts() noexcept;

 private:
  Result Set(Result (Core::Homebrew::*operation)(std::uint16_t, bool), unsigned short address) noexcept;
  Result Clear(Result (Core::Homebrew::*operation)()) noexcept;
  void Destroy() noexcept;

  Core::Machine& machine;
};

}  // namespace Api
}  // namespace Vud
