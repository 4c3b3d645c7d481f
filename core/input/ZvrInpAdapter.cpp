/*
 * Passes resets, frame boundaries and strobe writes on to the devices in two or four ports, and
 * answers the console's reads from them. With two ports a read goes straight to its device. With
 * four, the adapter type decides whether two pads share one read or follow each other, paced by a
 * read count per port that strobe writes restart. Each slot must hold a device, since the pointers
 * are called unchecked.
 */
#include "core/input/ZvrInpAdapter.hpp"

#include "core/ZvrResult.hpp"
#include "core/ZvrState.hpp"
#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

// The result tells a real change from a repeat; AdapterFour clears its counts only on the former.
bool Adapter::SetType(Api::Input::Adapter newType) {
  if (type == newType) return false;
  type = newType;
  return true;
}

AdapterTwo::AdapterTwo(Device* port0, Device* port1, Api::Input::Adapter type)
    : Adapter(type), devices{port0, port1} {}

void AdapterTwo::Reset() {
  for (Device* device : devices) device->Reset();
}

void AdapterTwo::BeginFrame(Controllers* controllers) {
  for (Device* device : devices) device->BeginFrame(controllers);
}

void AdapterTwo::EndFrame() {
  for (Device* device : devices) device->EndFrame();
}

void AdapterTwo::Initialize(bool arcade) {
  for (Device* device : devices) device->Initialize(arcade);
}

void AdapterTwo::Poke(std::uint32_t data) {
  for (Device* device : devices) device->Poke(data);
}

std::uint32_t AdapterTwo::Peek(std::uint32_t port) { return devices[port & 1]->Peek(port); }

Device* AdapterTwo::GetDevice(std::uint32_t port) const { return port < NUM_PORTS ? devices[port] : nullptr; }

// The replaced device is handed back, not deleted. A bad port throws before anything changes.
Device* AdapterTwo::Connect(std::uint32_t port, Device* device) {
  if (port >= NUM_PORTS) throw BadParameter;
  Device* const old = devices[port];
  devices[port] = device;
  return old;
}

AdapterFour::AdapterFour(Device* port0, Device* port1, Device* port2, Device* port3, Api::Input::Adapter type)
    : Adapter(type), increaser(1), count{0, 0}, devices{port0, port1, port2, port3} {}

void AdapterFour::ClearCounts() {
  increaser = 1;
  count[0] = 0;
  count[1] = 0;
}

void AdapterFour::Reset() {
  ClearCounts();
  for (Device* device : devices) device->Reset();
}

void AdapterFour::BeginFrame(Controllers* controllers) {
  for (Device* device : devices) device->BeginFrame(controllers);
}

void AdapterFour::EndFrame() {
  for (Device* device : devices) device->EndFrame();
}

void AdapterFour::Initialize(bool arcade) {
  for (Device* device : devices) device->Initialize(arcade);
}

bool AdapterFour::SetType(Api::Input::Adapter newType) {
  if (!Adapter::SetType(newType)) return false;
  ClearCounts();
  return true;
}

void AdapterFour::Poke(std::uint32_t data) {
  if (type == Api::Input::ADAPTER_VUD) {
    // While bit 0 is high the step is 0, so repeated reads stay on the near pad; dropping it lets
    // the count advance.
    increaser = ~data & 1;
    if (data & 1) {
      count[0] = 0;
      count[1] = 0;
    }
  }
  for (Device* device : devices) device->Poke(data);
}

std::uint32_t AdapterFour::Peek(std::uint32_t port) {
  port &= 1;
  Device& nearPad = *devices[port];
  Device& farPad = *devices[port + 2];

  // Near pad in bit 0, far pad in bit 1: both pressed reads 3. The counts play no part.
  if (type == Api::Input::ADAPTER_FAMICOM) return (nearPad.Peek(port) & 1) | (farPad.Peek(port) & 1) << 1;

  const std::uint32_t n = count[port];
  // The count stops here, so further reads cannot overflow it.
  if (n >= READ_END) return 0;
  count[port] = n + increaser;

  if (n < NEAR_PAD_END) return nearPad.Peek(port);
  if (n < FAR_PAD_END) return farPad.Peek(port);
  if (n < SIGNATURE) return 0;
  // The first signature read returns the port number itself: 0 on port 0, 1 on port 1.
  return port ^ (n - SIGNATURE);
}

Device* AdapterFour::GetDevice(std::uint32_t port) const { return port < NUM_PORTS ? devices[port] : nullptr; }

Device* AdapterFour::Connect(std::uint32_t port, Device* device) {
  if (port >= NUM_PORTS) throw BadParameter;
  Device* const old = devices[port];
  devices[port] = device;
  return old;
}

void AdapterFour::SaveState(State::Saver& saver, std::uint32_t id) const {
  if (type != Api::Input::ADAPTER_VUD) return;
  // The step is stored inverted, so 1 means the strobe is high; LoadState flips it back.
  saver.Begin(id)
      .Write8(static_cast<std::uint8_t>(increaser ^ 1))
      .Write8(static_cast<std::uint8_t>(count[0]))
      .Write8(static_cast<std::uint8_t>(count[1]))
      .End();
}

void AdapterFour::LoadState(State::Loader& loader) {
  if (type != Api::Input::ADAPTER_VUD) return;
  increaser = ~loader.Read8() & 1;
  for (std::uint32_t& n : count) {
    n = loader.Read8();
    // READ_END itself is valid, an exhausted port; anything larger restarts the sequence.
    if (n > READ_END) n = 0;
  }
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
