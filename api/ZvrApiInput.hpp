#pragma once
// The input handle of the frontend API: which device sits on which controller port and on the
// expansion port, and which adapter joins the controller ports. Its numbering of devices and
// adapters is shared by the core's input devices and the images' wishes.

#include <cstdint>

#include "api/ZvrApiCallback.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
class Machine;

namespace Input {
class Device;
}  // namespace Input
}  // namespace Core

namespace Api {

class Emulator;

class Input {
 public:
  enum Type : std::uint32_t {
    UNCONNECTED = 0,
    PAD1 = 1,
    PAD2 = 2,
    PAD3 = 3,
    PAD4 = 4,
    ZAPPER = 5,
    PADDLE = 6,
    POWERPAD = 7,
    POWERGLOVE = 8,
    MOUSE = 9,
    ROB = 10,
    FAMILYTRAINER = 11,
    FAMILYKEYBOARD = 12,
    SUBORKEYBOARD = 13,
    DOREMIKKOKEYBOARD = 14,
    HORITRACK = 15,
    PACHINKO = 16,
    OEKAKIDSTABLET = 17,
    KONAMIHYPERSHOT = 18,
    BANDAIHYPERSHOT = 19,
    CRAZYCLIMBER = 20,
    MAHJONG = 21,
    EXCITINGBOXING = 22,
    TOPRIDER = 23,
    POKKUNMOGURAA = 24,
    PARTYTAP = 25,
    TURBOFILE = 26,
    BARCODEWORLD = 27
  };

  enum Adapter : std::uint32_t { ADAPTER_VUD = 0, ADAPTER_FAMICOM = 1 };

  // Ports 0 to 3 are the controller ports, 4 the expansion port.
  enum : std::uint32_t { PORT_1 = 0, PORT_2 = 1, PORT_3 = 2, PORT_4 = 3, EXPANSION_PORT = 4, NUM_PORTS = 5 };

  using ControllerFunction = void (*)(void* userData, unsigned port, Type type);
  using AdapterFunction = void (*)(void* userData, Adapter adapter);

  explicit Input(Emulator& emulator) noexcept;
  // For the core's own use during a frame, where there is a machine but no emulator handle.
  explicit Input(Core::Machine& machine) noexcept : machine(machine) {}

  // 0 changed, 1 already so, -4 for a port above 4 or a device the port does not take (ports 2
  // and 3 take pads only), -2 out of memory.
  Result ConnectController(unsigned port, Type type) noexcept;
  // 1 when already so.
  Result ConnectAdapter(Adapter adapter) noexcept;
  // The loaded image's wish, or pads 1 and 2 on the first two ports without an image.
  Result AutoSelectController(unsigned port) noexcept;
  // The smallest result of all five ports.
  Result AutoSelectControllers() noexcept;
  Result AutoSelectAdapter() noexcept;

  // UNCONNECTED for a port the current adapter does not have.
  Type GetConnectedController(unsigned port) const noexcept;
  Adapter GetConnectedAdapter() const noexcept;
  bool IsControllerConnected(Type type) const noexcept;

  // After every connection change.
  static inline Callback<ControllerFunction> controllerCallback;
  // After every adapter change.
  static inline Callback<AdapterFunction> adapterCallback;

 private:
  static bool Accepts(unsigned port, Type type);
  Core::Input::Device* MakeDevice(unsigned port, Type type) const;
  Result Connect(unsigned port, Type type);
  Result ConnectExtraPort(unsigned port, Type type);

  Core::Machine& machine;
};

}  // namespace Api
}  // namespace Vud
