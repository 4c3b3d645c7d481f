#pragma once
// An input device on a controller port or the expansion port. The base device stands for an
// empty port: it answers 0 and only keeps the frame's controller record.

#include <cstdint>

#include "api/ZvrApiInput.hpp"

namespace Vud {
namespace Core {

class Cpu;

namespace State {
class Saver;
class Loader;
}  // namespace State

namespace Input {

struct Controllers;

class Device {
 public:
  // The port character of the expansion port in state chunk ids; controller ports use '0'-'3'.
  enum : std::uint8_t { EXPANSION_PORT_ID = 'X' };

  explicit Device(Cpu& cpu, Api::Input::Type type = Api::Input::UNCONNECTED) : type(type), cpu(cpu) {}
  virtual ~Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // arcade: the machine runs a VS System game.
  virtual void Initialize(bool arcade);
  virtual void Reset();
  // id is the chunk id without its port character.
  virtual void LoadState(State::Loader& loader, std::uint32_t id);
  virtual void SaveState(State::Saver& saver, std::uint8_t port) const;
  virtual void BeginFrame(Controllers* controllers);
  virtual void EndFrame();
  // data: the byte written to $4016.
  virtual void Poke(std::uint32_t data);
  // port: 0 for $4016, 1 for $4017.
  virtual std::uint32_t Peek(std::uint32_t port);

  Api::Input::Type GetType() const { return type; }

 protected:
  // Asks the kind's poll callback for fresh data; true when the member may be read, which is
  // also so without a callback.
  template <class Kind, class... Extra>
  static bool Polled(Kind& kind, Extra... extra) {
    return !Kind::callback || Kind::callback(kind, extra...);
  }
  // The eight low bits of value in reversed order.
  static std::uint32_t Reversed8(std::uint32_t value);
  // The chunk id of a device: its two letters and the port character.
  static std::uint32_t ChunkOf(std::uint32_t letters, std::uint8_t port) { return letters | std::uint32_t{port} << 16; }

  const Api::Input::Type type;
  // The current frame's record; null when there is none or a device has taken it.
  Controllers* input = nullptr;
  Cpu& cpu;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
