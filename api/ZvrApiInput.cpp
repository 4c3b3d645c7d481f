/*
 * Swaps the devices on the controller ports and the expansion port of a running machine.
 * ConnectController checks the port's rules, lets Connect replace the device, then has the machine
 * initialize its input devices and notifies the frontend. The first two ports live in the adapter,
 * the expansion device hangs on the machine itself, and ports 3 and 4 need a four-port adapter
 * that is put in or taken out on demand. Replacements are built before old objects are deleted, so
 * a failed allocation leaves the previous connection in place.
 */
#include "api/ZvrApiInput.hpp"

#include <memory>

#include "api/ZvrApiEmulator.hpp"
#include "core/ZvrMachine.hpp"
#include "core/input/ZvrInpAdapter.hpp"
#include "core/input/ZvrInpDevice.hpp"
#include "core/input/ZvrInpBandaiHyperShot.hpp"
#include "core/input/ZvrInpBarcodeWorld.hpp"
#include "core/input/ZvrInpCrazyClimber.hpp"
#include "core/input/ZvrInpDoremikkoKeyboard.hpp"
#include "core/input/ZvrInpExcitingBoxing.hpp"
#include "core/input/ZvrInpFamilyKeyboard.hpp"
#include "core/input/ZvrInpFamilyTrainer.hpp"
#include "core/input/ZvrInpHoriTrack.hpp"
#include "core/input/ZvrInpKonamiHyperShot.hpp"
#include "core/input/ZvrInpMahjong.hpp"
#include "core/input/ZvrInpMouse.hpp"
#include "core/input/ZvrInpOekaKidsTablet.hpp"
#include "core/input/ZvrInpPachinko.hpp"
#include "core/input/ZvrInpPad.hpp"
#include "core/input/ZvrInpPaddle.hpp"
#include "core/input/ZvrInpPartyTap.hpp"
#include "core/input/ZvrInpPokkunMoguraa.hpp"
#include "core/input/ZvrInpPowerGlove.hpp"
#include "core/input/ZvrInpPowerPad.hpp"
#include "core/input/ZvrInpRob.hpp"
#include "core/input/ZvrInpSuborKeyboard.hpp"
#include "core/input/ZvrInpTopRider.hpp"
#include "core/input/ZvrInpTurboFile.hpp"
#include "core/input/ZvrInpZapper.hpp"

namespace Vud {
namespace Api {

namespace {

using DevicePtr = std::unique_ptr<Core::Input::Device>;

bool IsPad(Input::Type type) { return type >= Input::PAD1 && type <= Input::PAD4; }

}  // namespace

Input::Input(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

// Ports 2 and 3 exist only through the four-player adapter, which passes pads alone: the wider
// rule some texts give for ports 0 to 3 is what the core's adapter can hold, not what the
// handle connects.
bool Input::Accepts(unsigned port, Type type) {
  // Relies on the numbering of the types: everything from UNCONNECTED to ROB, 0 to 10, fits the
  // first two ports.
  if (port == PORT_1 || port == PORT_2) return type <= ROB;
  if (port == PORT_3 || port == PORT_4) return type == UNCONNECTED || IsPad(type);
  // The expansion port takes 0, 6 and 11 to 27. A ZAPPER, 5, is refused here though ports 1 and 2
  // accept it.
  return port == EXPANSION_PORT &&
         (type == UNCONNECTED || type == PADDLE || (type >= FAMILYTRAINER && type <= BARCODEWORLD));
}

// The caller owns the new device. An empty port gets a plain Device rather than null, which is why
// other methods can call GetType on a port without a test.
Core::Input::Device* Input::MakeDevice(unsigned port, Type type) const {
  using namespace Core::Input;
  Core::Cpu& cpu = machine.cpu;
  // The pad's number counts from 0, so PAD3 becomes 2.
  if (IsPad(type)) return new Pad(cpu, type - PAD1);
  switch (type) {
    case UNCONNECTED: return new Device(cpu);
    case ZAPPER: return new Zapper(cpu, machine.ppu);
    case PADDLE: return new Paddle(cpu, port == EXPANSION_PORT);
    case POWERPAD: return new PowerPad(cpu);
    case POWERGLOVE: return new PowerGlove(cpu);
    case MOUSE: return new Mouse(cpu);
    case ROB: return new Rob(cpu, machine.ppu);
    case FAMILYTRAINER: return new FamilyTrainer(cpu);
    case FAMILYKEYBOARD: return new FamilyKeyboard(cpu, true);
    case SUBORKEYBOARD: return new SuborKeyboard(cpu);
    case DOREMIKKOKEYBOARD: return new DoremikkoKeyboard(cpu);
    case HORITRACK: return new HoriTrack(cpu);
    case PACHINKO: return new Pachinko(cpu);
    case OEKAKIDSTABLET: return new OekaKidsTablet(cpu);
    case KONAMIHYPERSHOT: return new KonamiHyperShot(cpu);
    case BANDAIHYPERSHOT: return new BandaiHyperShot(cpu, machine.ppu);
    case CRAZYCLIMBER: return new CrazyClimber(cpu);
    case MAHJONG: return new Mahjong(cpu);
    case EXCITINGBOXING: return new ExcitingBoxing(cpu);
    case TOPRIDER: return new TopRider(cpu);
    case POKKUNMOGURAA: return new PokkunMoguraa(cpu);
    case PARTYTAP: return new PartyTap(cpu);
    case TURBOFILE: return new TurboFile(cpu);
    case BARCODEWORLD: return new BarcodeWorld(cpu);
    // Accepts has refused such types already; the throw ends in the guard of ConnectController.
    default: throw BadParameter;
  }
}

Result Input::ConnectController(unsigned port, Type type) noexcept {
  if (!Accepts(port, type)) return BadParameter;
  const Result result = Guard([&] {
    const Result connected = Connect(port, type);
    // Runs only after a real change; a request for the device already there leaves the input
    // devices as they are.
    if (connected == Success) machine.InitializeInputDevices();
    return connected;
  });
  // The callback comes last, outside the guard, so a frontend that queries the ports from it sees
  // the finished connection.
  if (result == Success && controllerCallback) controllerCallback(port, type);
  return result;
}

Result Input::Connect(unsigned port, Type type) {
  if (port == PORT_3 || port == PORT_4) return ConnectExtraPort(port, type);

  if (port == EXPANSION_PORT) {
    if (machine.expansion->GetType() == type) return NothingToDo;
    Core::Input::Device* const device = MakeDevice(port, type);
    delete machine.expansion;
    machine.expansion = device;
    return Success;
  }

  if (machine.adapter->GetDevice(port)->GetType() == type) return NothingToDo;
  // The pointer holds the new device until the adapter has taken it, and frees it if Connect
  // throws. Connect hands back the device it replaced, which is deleted here.
  DevicePtr device(MakeDevice(port, type));
  delete machine.adapter->Connect(port, device.get());
  device.release();
  return Success;
}

Result Input::ConnectExtraPort(unsigned port, Type type) {
  Core::Input::Adapter* const old = machine.adapter;
  const unsigned otherPort = port == PORT_3 ? PORT_4 : PORT_3;

  // The number of ports tells which adapter is in place. With the four-port one a device can be
  // exchanged directly; with the two-port one a pad first needs the larger adapter.
  if (old->NumPorts() == Core::Input::AdapterFour::NUM_PORTS) {
    if (old->GetDevice(port)->GetType() == type) return NothingToDo;
    // The adapter stays while either extra port holds a pad. With pads on both, unplugging port 3
    // puts an empty device there; unplugging port 4 afterwards fails this test and shrinks the
    // adapter.
    if (type != UNCONNECTED || old->GetDevice(otherPort)->GetType() != UNCONNECTED) {
      DevicePtr device(MakeDevice(port, type));
      delete old->Connect(port, device.get());
      device.release();
      return Success;
    }
    // Both extra ports are empty now: the adapter goes.
    machine.adapter = new Core::Input::AdapterTwo(old->GetDevice(PORT_1), old->GetDevice(PORT_2), old->GetType());
    // Deleting an adapter does not delete its devices: those of ports 1 and 2 have moved to the
    // new adapter, while the two extra ones must be deleted by hand.
    delete old->GetDevice(PORT_3);
    delete old->GetDevice(PORT_4);
    delete old;
    return Success;
  }

  if (type == UNCONNECTED) return NothingToDo;
  DevicePtr device(MakeDevice(port, type));
  // A four-port adapter needs a device on both extra ports, so the one not asked for gets an empty
  // device.
  DevicePtr other(MakeDevice(otherPort, UNCONNECTED));
  Core::Input::Device* const port3 = port == PORT_3 ? device.get() : other.get();
  Core::Input::Device* const port4 = port == PORT_3 ? other.get() : device.get();
  machine.adapter =
      new Core::Input::AdapterFour(old->GetDevice(PORT_1), old->GetDevice(PORT_2), port3, port4, old->GetType());
  // Ownership passes on only once the adapter exists. Had its construction thrown, both pointers
  // would free their devices and the machine would still have the old adapter.
  device.release();
  other.release();
  delete old;
  return Success;
}

Result Input::ConnectAdapter(Adapter adapter) noexcept {
  if (adapter != ADAPTER_VUD && adapter != ADAPTER_FAMICOM) return BadParameter;
  // SetType reports whether the type changed. The adapter object and its devices stay; only its
  // type differs.
  if (!machine.adapter->SetType(adapter)) return NothingToDo;
  if (adapterCallback) adapterCallback(adapter);
  return Success;
}

Result Input::AutoSelectController(unsigned port) noexcept {
  if (port >= NUM_PORTS) return BadParameter;
  // The image's wish passes through the same port rules, so an unfit one gives BadParameter
  // instead of being forced in.
  if (machine.image) return ConnectController(port, machine.image->GetDesiredController(port));
  switch (port) {
    case PORT_1:
      return ConnectController(port, PAD1);
    case PORT_2:
      return ConnectController(port, PAD2);
    default:
      return ConnectController(port, UNCONNECTED);
  }
}

Result Input::AutoSelectControllers() noexcept {
  Result result = NothingToDo;
  for (unsigned port = 0; port < NUM_PORTS; ++port) {
    const Result selected = AutoSelectController(port);
    // Success is 0, NothingToDo 1 and errors are negative, so the smallest result is the most
    // serious. One changed port among five gives 0, one refusal gives -4, and the remaining ports
    // are still tried.
    if (selected < result) result = selected;
  }
  return result;
}

Result Input::AutoSelectAdapter() noexcept {
  return ConnectAdapter(machine.image ? machine.image->GetDesiredAdapter() : ADAPTER_VUD);
}

Input::Type Input::GetConnectedController(unsigned port) const noexcept {
  // The expansion port is answered before the range test, because its number lies beyond the
  // adapter's ports and would otherwise read as UNCONNECTED.
  if (port == EXPANSION_PORT) return machine.expansion->GetType();
  if (port >= machine.adapter->NumPorts()) return UNCONNECTED;
  return machine.adapter->GetDevice(port)->GetType();
}

Input::Adapter Input::GetConnectedAdapter() const noexcept { return machine.adapter->GetType(); }

// Asking for UNCONNECTED is true as soon as one existing port is empty. Ports 3 and 4 count only
// while the four-port adapter is in place.
bool Input::IsControllerConnected(Type type) const noexcept {
  if (machine.expansion->GetType() == type) return true;
  for (unsigned port = 0; port < machine.adapter->NumPorts(); ++port)
    if (machine.adapter->GetDevice(port)->GetType() == type) return true;
  return false;
}

}  // namespace Api
}  // namespace Vud
