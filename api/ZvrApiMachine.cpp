/*
 * Forwards frontend requests to the one core machine taken from the emulator, keeping no state
 * besides that reference. Requests that depend on the machine's condition first test its state
 * bits or the tracker's lock and return early if they do not apply. Core calls that may throw go
 * through Guard, because these methods are noexcept and an escaping exception would end the
 * program. The public loaders all end in the private Load, and SetMode is built on Power.
 */
#include "api/ZvrApiMachine.hpp"

#include <istream>
#include <ostream>

#include "api/ZvrApiEmulator.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Api {

Machine::Machine(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

// Returns the matching bits, not a plain yes or no: with state 0x045, Is(VIDEO_MODE) gives 0x004,
// which GetMode uses directly.
std::uint32_t Machine::Is(std::uint32_t bits) const noexcept { return machine.state & bits; }

// Needs a bit from each mask. Merging them as Is(a | b) would already be nonzero when only one of
// the two matches.
bool Machine::Is(std::uint32_t a, std::uint32_t b) const noexcept {
  return (machine.state & a) && (machine.state & b);
}

bool Machine::IsLocked() const noexcept { return machine.tracker.IsLocked(false); }

Result Machine::Load(std::istream& stream, FavoredSystem favored, AskProfile ask, Patch* patch,
                     ImageKind kind) noexcept {
  // Read before the load, since the state word may differ once the load returns.
  const bool wasOn = Is(ON) != 0;
  const Result result = Guard([&] {
    // Without a patch the core gets null pointers and no bypass. The kind is cast by number, so
    // ImageKind must keep the values of Core::Image::Type.
    return machine.Load(stream, favored, ask == ASK_PROFILE, patch ? patch->stream : nullptr,
                        patch && patch->bypassChecksum, patch ? &patch->result : nullptr,
                        static_cast<Core::Image::Type>(kind));
  });
  if (Failed(result)) return result;
  // Reached only after a successful load; a failed one leaves the power as the core left it.
  if (wasOn) Power(true);
  return result;
}

Result Machine::Load(std::istream& stream, FavoredSystem favored, AskProfile ask) noexcept {
  return Load(stream, favored, ask, nullptr, ANY_IMAGE);
}

Result Machine::Load(std::istream& stream, FavoredSystem favored, Patch& patch, AskProfile ask) noexcept {
  return Load(stream, favored, ask, &patch, ANY_IMAGE);
}

Result Machine::LoadCartridge(std::istream& stream, FavoredSystem favored, AskProfile ask) noexcept {
  return Load(stream, favored, ask, nullptr, CARTRIDGE_IMAGE);
}

Result Machine::LoadCartridge(std::istream& stream, FavoredSystem favored, Patch& patch, AskProfile ask) noexcept {
  return Load(stream, favored, ask, &patch, CARTRIDGE_IMAGE);
}

Result Machine::LoadDisk(std::istream& stream, FavoredSystem favored) noexcept {
  return Load(stream, favored, DONT_ASK_PROFILE, nullptr, DISK_IMAGE);
}

Result Machine::LoadSound(std::istream& stream, FavoredSystem favored) noexcept {
  return Load(stream, favored, DONT_ASK_PROFILE, nullptr, SOUND_IMAGE);
}

Result Machine::Unload() noexcept {
  if (!Is(IMAGE)) return NothingToDo;
  return Guard([&] { return machine.Unload(); });
}

Result Machine::Power(bool on) noexcept {
  if (on == (Is(ON) != 0)) return NothingToDo;
  if (!on) return Guard([&] { return machine.PowerOff(Success); });
  return Guard([&] {
    // Goes straight to the core, as the public Reset refuses a machine that is off.
    machine.Reset(true);
    return Success;
  });
}

Result Machine::Reset(bool hard) noexcept {
  if (!Is(ON) || IsLocked()) return NotReady;
  return Guard([&] {
    machine.Reset(hard);
    return Success;
  });
}

Result Machine::SetRamPowerState(std::uint32_t pattern) noexcept {
  machine.SetRamPowerState(pattern);
  return Success;
}

// The cast works because MODE_NTSC and MODE_PAL have the same values as the state bits.
Machine::Mode Machine::GetMode() const noexcept { return static_cast<Mode>(Is(VIDEO_MODE)); }

Machine::Mode Machine::GetDesiredMode() const noexcept {
  if (!machine.image) return MODE_NTSC;
  return machine.image->GetDesiredRegion() == Core::REGION_PAL ? MODE_PAL : MODE_NTSC;
}

Result Machine::SetMode(Mode mode) noexcept {
  // SwitchMode takes no target, so without this test a request for the current mode would switch
  // away from it.
  if (mode == GetMode()) return NothingToDo;
  const Result powerOff = Power(false);
  if (Failed(powerOff)) return powerOff;
  const Result switched = Guard([&] {
    machine.SwitchMode();
    return Success;
  });
  if (Failed(switched)) return switched;
  // The mode has been switched by now; NothingToDo only says that the machine was off and was not
  // started. A running machine continues to Power(true).
  if (powerOff == NothingToDo) return NothingToDo;
  return Power(true);
}

Result Machine::SaveState(std::ostream& stream, Compression compression) const noexcept {
  if (!Is(GAME) || !Is(ON)) return NotReady;
  return Guard([&] {
    Core::State::Saver saver(&stream, compression != NO_COMPRESSION, false);
    machine.SaveState(saver);
    return Success;
  });
}

Result Machine::LoadState(std::istream& stream) noexcept {
  if (!Is(GAME) || !Is(ON) || IsLocked()) return NotReady;
  return Guard([&] {
    // Runs before the state is read, so the tracker has been resynced even when the load then
    // fails.
    machine.tracker.Resync(false);
    Core::State::Loader loader(&stream, true);
    return machine.LoadState(loader, true) ? Success : CrcMismatch;
  });
}

Result Machine::SaveState(void* block, std::size_t size, std::size_t& written) const noexcept {
  // Cleared first and set only after a complete save, so every failure leaves a length of 0.
  written = 0;
  if (!Is(GAME) || !Is(ON)) return NotReady;
  if (!block) return BadParameter;
  return Guard([&] {
    Core::State::Saver saver(static_cast<std::uint8_t*>(block), size, false);
    machine.SaveState(saver);
    written = saver.Written();
    return Success;
  });
}

Result Machine::LoadState(const void* block, std::size_t size) noexcept {
  if (!Is(GAME) || !Is(ON) || IsLocked()) return NotReady;
  // A null block is refused only when it claims a size; null with size 0 goes on to the loader as
  // empty input.
  if (!block && size) return BadParameter;
  return Guard([&] {
    machine.tracker.Resync(false);
    Core::State::Loader loader(static_cast<const std::uint8_t*>(block), size, true);
    return machine.LoadState(loader, true) ? Success : CrcMismatch;
  });
}

}  // namespace Api
}  // namespace Vud
