#pragma once
// The controller-port adapters: the plain two ports of the console, and the four-port form
// that is either the Famicom's expansion wiring or the VUD four-player adapter.

#include <cstdint>

#include "api/ZvrApiInput.hpp"

namespace Vud {
namespace Core {

namespace State {
class Saver;
class Loader;
}  // namespace State

namespace Input {

class Device;
struct Controllers;

// Holds but does not own its devices.
class Adapter {
 public:
  virtual ~Adapter() = default;
  Adapter(const Adapter&) = delete;
  Adapter& operator=(const Adapter&) = delete;

  virtual void Reset() = 0;
  virtual void BeginFrame(Controllers* controllers) = 0;
  virtual void EndFrame() = 0;
  virtual void Initialize(bool arcade) = 0;
  virtual void Poke(std::uint32_t data) = 0;
  virtual std::uint32_t Peek(std::uint32_t port) = 0;
  virtual std::uint32_t NumPorts() const = 0;
  // Null for a port the adapter does not have.
  virtual Device* GetDevice(std::uint32_t port) const = 0;
  // Returns the device it replaces; a port the adapter does not have throws BadParameter.
  virtual Device* Connect(std::uint32_t port, Device* device) = 0;
  // True when the type changed.
  virtual bool SetType(Api::Input::Adapter type);

  Api::Input::Adapter GetType() const { return type; }

 protected:
  explicit Adapter(Api::Input::Adapter type) : type(type) {}

  Api::Input::Adapter type;
};

class AdapterTwo : public Adapter {
 public:
  enum : std::uint32_t { NUM_PORTS = 2 };

  AdapterTwo(Device* port0, Device* port1, Api::Input::Adapter type = Api::Input::ADAPTER_VUD);

  void Reset() override;
  void BeginFrame(Controllers* controllers) override;
  void EndFrame() override;
  void Initialize(bool arcade) override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;
  std::uint32_t NumPorts() const override { return NUM_PORTS; }
  Device* GetDevice(std::uint32_t port) const override;
  Device* Connect(std::uint32_t port, Device* device) override;

 private:
  Device* devices[NUM_PORTS];
};

class AdapterFour : public Adapter {
 public:
  enum : std::uint32_t { NUM_PORTS = 4 };

  AdapterFour(Device* port0, Device* port1, Device* port2, Device* port3,
              Api::Input::Adapter type = Api::Input::ADAPTER_VUD);

  void Reset() override;
  void BeginFrame(Controllers* controllers) override;
  void EndFrame() override;
  void Initialize(bool arcade) override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;
  std::uint32_t NumPorts() const override { return NUM_PORTS; }
  Device* GetDevice(std::uint32_t port) const override;
  Device* Connect(std::uint32_t port, Device* device) override;
  bool SetType(Api::Input::Adapter type) override;

  // Only the four-player adapter (type VUD) has a state.
  void SaveState(State::Saver& saver, std::uint32_t id) const;
  void LoadState(State::Loader& loader);

 private:
  // Reads per port: 8 bits of the near pad, 8 of the far pad, 2 zeros, the 2-bit signature.
  enum : std::uint32_t { NEAR_PAD_END = 8, FAR_PAD_END = 16, SIGNATURE = 18, READ_END = 20 };

  void ClearCounts();

  // 1 while the strobe is low, so that reads advance the counters.
  std::uint32_t increaser;
  std::uint32_t count[2];
  Device* devices[NUM_PORTS];
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
