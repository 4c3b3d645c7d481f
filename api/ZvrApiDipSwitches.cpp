/*
 * Every call looks up the DIP switch device through the loaded image again, so the handle keeps no
 * device pointer across a change of image. Queries check their indices first and return a neutral
 * value when there is nothing to report. SetValue alone changes state: it needs an unlocked
 * tracker and resyncs it before writing.
 */
#include "api/ZvrApiDipSwitches.hpp"

#include "api/ZvrApiEmulator.hpp"
#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {

DipSwitches::DipSwitches(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

Core::DipSwitches* DipSwitches::Device() const noexcept {
  if (!machine.image) return nullptr;
  return static_cast<Core::DipSwitches*>(machine.image->QueryExternalDevice(Core::Image::EXT_DIP_SWITCHES));
}

bool DipSwitches::CanModify() const noexcept { return !machine.tracker.IsLocked(false) && Device(); }

unsigned DipSwitches::NumDips() const noexcept {
  const Core::DipSwitches* const device = Device();
  return device ? device->NumDips() : 0;
}

unsigned DipSwitches::NumValues(unsigned dip) const noexcept {
  const Core::DipSwitches* const device = Device();
  return device && dip < device->NumDips() ? device->NumValues(dip) : 0;
}

const char* DipSwitches::GetDipName(unsigned dip) const noexcept {
  const Core::DipSwitches* const device = Device();
  return device && dip < device->NumDips() ? device->GetDipName(dip) : nullptr;
}

const char* DipSwitches::GetValueName(unsigned dip, unsigned value) const noexcept {
  const Core::DipSwitches* const device = Device();
  // The order of the tests matters: the switch must be in range before its number of values is
  // asked for. With two switches, dip 2 stops at the second test.
  if (!device || dip >= device->NumDips() || value >= device->NumValues(dip)) return nullptr;
  return device->GetValueName(dip, value);
}

int DipSwitches::GetValue(unsigned dip) const noexcept {
  const Core::DipSwitches* const device = Device();
  return device && dip < device->NumDips() ? static_cast<int>(device->GetValue(dip)) : -1;
}

Result DipSwitches::SetValue(unsigned dip, unsigned value) noexcept {
  Core::DipSwitches* const device = Device();
  if (!device || machine.tracker.IsLocked(false)) return NotReady;
  if (dip >= device->NumDips() || value >= device->NumValues(dip)) return BadParameter;
  // Leaving here for an unchanged value spares the tracker a resync.
  if (device->GetValue(dip) == value) return NothingToDo;
  return Guard([&] {
    // Resync comes before the write, so if it throws, the switch keeps its old value.
    machine.tracker.Resync(false);
    device->SetValue(dip, value);
    return Success;
  });
}

}  // namespace Api
}  // namespace Vud
