/*
 * Puts up to three debug ports in front of whatever the CPU already has at their addresses.
 * Setting a port records its address and links it at once when asked to; otherwise Reset links it,
 * as it does with every set port after a CPU reset. Reads go through to the port underneath, while
 * writes act on the host process or its streams.
 */
#include "core/ZvrHomebrew.hpp"

#include <cstdio>
#include <cstdlib>

namespace Vud {
namespace Core {

namespace {

void WriteByte(std::FILE* stream, std::uint32_t data) {
  std::fputc(static_cast<int>(data & 0xFF), stream);
  if ((data & 0xFF) == '\n') std::fflush(stream);
}

}  // namespace

Homebrew::Homebrew(Cpu& cpu) : cpu(cpu) {}

Homebrew::~Homebrew() { ClearPorts(); }

Result Homebrew::SetExitPort(std::uint16_t address, bool activate) { return SetPort(EXIT, address, activate); }
Result Homebrew::SetStdOutPort(std::uint16_t address, bool activate) { return SetPort(STDOUT, address, activate); }
Result Homebrew::SetStdErrPort(std::uint16_t address, bool activate) { return SetPort(STDERR, address, activate); }
Result Homebrew::ClearExitPort() { return ClearPort(EXIT); }
Result Homebrew::ClearStdOutPort() { return ClearPort(STDOUT); }
Result Homebrew::ClearStdErrPort() { return ClearPort(STDERR); }

void Homebrew::ClearPorts() {
  ClearPort(EXIT);
  ClearPort(STDOUT);
  ClearPort(STDERR);
}

Result Homebrew::SetPort(Kind kind, std::uint16_t address, bool activate) {
  DebugPort& port = ports[kind];
  // The same address again changes nothing, unless the port was only recorded so far and is now to
  // be activated.
  if (port.set && port.address == address) {
    if (!activate || port.link) return NothingToDo;
    Link(kind);
    return Success;
  }
  // The old link has to go before the address is overwritten, since Unlink finds it by the stored
  // address.
  ClearPort(kind);
  port.address = address;
  port.set = true;
  if (activate) Link(kind);
  return Success;
}

Result Homebrew::ClearPort(Kind kind) {
  DebugPort& port = ports[kind];
  // Forgets the port even when it was not linked, so that Reset will not link it later; the answer
  // is still NothingToDo in that case.
  port.set = false;
  if (!port.link) return NothingToDo;
  Unlink(kind);
  return Success;
}

void Homebrew::Reset() {
  for (std::uint32_t kind = 0; kind < NUM_KINDS; ++kind) {
    // The CPU reset freed every link already.
    ports[kind].link = nullptr;
    if (ports[kind].set) Link(static_cast<Kind>(kind));
  }
}

std::uint32_t Homebrew::NumPorts() const {
  std::uint32_t count = 0;
  for (const DebugPort& port : ports) count += port.link != nullptr;
  return count;
}

std::uint32_t Homebrew::NumSetPorts() const {
  std::uint32_t count = 0;
  for (const DebugPort& port : ports) count += port.set;
  return count;
}

// Link and Unlink both get the port from here, so what is unlinked has the same object and
// handlers as what was linked.
Io::Port Homebrew::PortOf(Kind kind) {
  switch (kind) {
    case EXIT:
      return Io::Port(this, &Io::Peeker<Homebrew, &Homebrew::Peek_Exit>, &Io::Poker<Homebrew, &Homebrew::Poke_Exit>);
    case STDOUT:
      return Io::Port(this, &Io::Peeker<Homebrew, &Homebrew::Peek_StdOut>,
                      &Io::Poker<Homebrew, &Homebrew::Poke_StdOut>);
    default:
      return Io::Port(this, &Io::Peeker<Homebrew, &Homebrew::Peek_StdErr>,
                      &Io::Poker<Homebrew, &Homebrew::Poke_StdErr>);
  }
}

void Homebrew::Link(Kind kind) { ports[kind].link = cpu.Link(ports[kind].address, LINK_LEVEL, PortOf(kind)); }

void Homebrew::Unlink(Kind kind) {
  cpu.Unlink(ports[kind].address, PortOf(kind));
  ports[kind].link = nullptr;
}

// These handlers run only while their port is linked, which is when link points to the port
// underneath.
std::uint32_t Homebrew::Peek_Exit(std::uint32_t address) { return ports[EXIT].link->Peek(address); }
std::uint32_t Homebrew::Peek_StdOut(std::uint32_t address) { return ports[STDOUT].link->Peek(address); }
std::uint32_t Homebrew::Peek_StdErr(std::uint32_t address) { return ports[STDERR].link->Peek(address); }

void Homebrew::Poke_Exit(std::uint32_t, std::uint32_t data) {
  std::fflush(stdout);
  std::fflush(stderr);
  // Only the low byte counts, so writing 0x102 ends the process with status 2. The call does not
  // return.
  std::exit(static_cast<int>(data & 0xFF));
}

void Homebrew::Poke_StdOut(std::uint32_t, std::uint32_t data) { WriteByte(stdout, data); }
void Homebrew::Poke_StdErr(std::uint32_t, std::uint32_t data) { WriteByte(stderr, data); }

}  // namespace Core
}  // namespace Vud
