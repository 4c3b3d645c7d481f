#pragma once
// Debug ports for programs run under the emulator: a write to the exit port ends the host
// process with the written byte as status; bytes written to the stdout and stderr ports go to
// the host's streams, flushed at each line feed.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrIoPort.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {

class Homebrew {
 public:
  enum : std::uint32_t { LINK_LEVEL = 9 };

  explicit Homebrew(Cpu& cpu);
  ~Homebrew();
  Homebrew(const Homebrew&) = delete;
  Homebrew& operator=(const Homebrew&) = delete;

  // activate: a game is loaded, so the port is linked at once (else at the next reset).
  Result SetExitPort(std::uint16_t address, bool activate);
  Result SetStdOutPort(std::uint16_t address, bool activate);
  Result SetStdErrPort(std::uint16_t address, bool activate);
  // 0 when the port was linked, 1 otherwise.
  Result ClearExitPort();
  Result ClearStdOutPort();
  Result ClearStdErrPort();
  void ClearPorts();

  // After every CPU reset, which drops all port links.
  void Reset();
  // Ports linked into the CPU's port table now.
  std::uint32_t NumPorts() const;
  // Ports the user has set, linked or not; the object is only worth keeping while this is above 0.
  std::uint32_t NumSetPorts() const;

 private:
  enum Kind : std::uint32_t { EXIT, STDOUT, STDERR, NUM_KINDS };

  struct DebugPort {
    std::uint16_t address = 0;
    bool set = false;
    // The port this one stands in front of; null while unlinked.
    const Io::Port* link = nullptr;
  };

  Result SetPort(Kind kind, std::uint16_t address, bool activate);
  Result ClearPort(Kind kind);
  Io::Port PortOf(Kind kind);
  void Link(Kind kind);
  void Unlink(Kind kind);

  std::uint32_t Peek_Exit(std::uint32_t address);
  std::uint32_t Peek_StdOut(std::uint32_t address);
  std::uint32_t Peek_StdErr(std::uint32_t address);
  void Poke_Exit(std::uint32_t address, std::uint32_t data);
  void Poke_StdOut(std::uint32_t address, std::uint32_t data);
  void Poke_StdErr(std::uint32_t address, std::uint32_t data);

  Cpu& cpu;
  DebugPort ports[NUM_KINDS];
};

}  // namespace Core
}  // namespace Vud
