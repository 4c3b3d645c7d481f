#pragma once
// The machine handle of the frontend API: loads and unloads images, switches the power,
// resets, chooses the video mode and saves and loads states.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "api/ZvrApiCallback.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
class Machine;
}  // namespace Core

namespace Api {

class Emulator;

class Machine {
 public:
  // Bits of the machine's state word.
  enum : std::uint32_t {
    ON = 0x001,
    NTSC = 0x004,
    PAL = 0x008,
    VS = 0x010,
    PC10 = 0x020,
    CARTRIDGE = 0x040,
    DISK = 0x080,
    SOUND = 0x100,
    VIDEO_MODE = NTSC | PAL,
    GAME = CARTRIDGE | DISK,
    IMAGE = GAME | SOUND
  };

  enum Mode : std::uint32_t { MODE_NTSC = NTSC, MODE_PAL = PAL };
  using FavoredSystem = Core::FavoredSystem;
  enum AskProfile : std::uint32_t { DONT_ASK_PROFILE = 0, ASK_PROFILE = 1 };
  // Any value other than this one asks for a compressed state.
  enum Compression : std::uint32_t { NO_COMPRESSION = 0, USE_COMPRESSION = 1 };

  // An IPS or UPS patch applied while loading; the load writes its result.
  struct Patch {
    explicit Patch(std::istream& stream, bool bypassChecksum = false) noexcept
        : stream(&stream), bypassChecksum(bypassChecksum) {}

    std::istream* stream;
    bool bypassChecksum;
    Result result = NothingToDo;
  };

  using EventFunction = void (*)(void* userData, Core::MachineEvent event, Result result);

  explicit Machine(Emulator& emulator) noexcept;

  std::uint32_t Is(std::uint32_t bits) const noexcept;
  bool Is(std::uint32_t a, std::uint32_t b) const noexcept;
  // While the rewinder plays backwards.
  bool IsLocked() const noexcept;

  Result Load(std::istream& stream, FavoredSystem favored, AskProfile ask = DONT_ASK_PROFILE) noexcept;
  Result Load(std::istream& stream, FavoredSystem favored, Patch& patch, AskProfile ask = DONT_ASK_PROFILE) noexcept;
  Result LoadCartridge(std::istream& stream, FavoredSystem favored, AskProfile ask = DONT_ASK_PROFILE) noexcept;
  Result LoadCartridge(std::istream& stream, FavoredSystem favored, Patch& patch,
                       AskProfile ask = DONT_ASK_PROFILE) noexcept;
  Result LoadDisk(std::istream& stream, FavoredSystem favored) noexcept;
  Result LoadSound(std::istream& stream, FavoredSystem favored) noexcept;
  // 1 when nothing is loaded; else the result of the power-off.
  Result Unload() noexcept;

  // 1 when the power already is so.
  Result Power(bool on) noexcept;
  // -3 while off or locked.
  Result Reset(bool hard) noexcept;
  // 0 all 0x00, 1 all 0xFF, 2 random.
  Result SetRamPowerState(std::uint32_t pattern) noexcept;

  Mode GetMode() const noexcept;
  // The loaded image's region, NTSC without one.
  Mode GetDesiredMode() const noexcept;
  // 1 when unchanged, or when the machine was off and stays off.
  Result SetMode(Mode mode) noexcept;

  // -3 unless a game runs.
  Result SaveState(std::ostream& stream, Compression compression = USE_COMPRESSION) const noexcept;
  // -3 unless a game runs and nothing locks it; -7 when the user refused the state.
  Result LoadState(std::istream& stream) noexcept;
  // The same state, uncompressed, written straight into a block of memory; written is its
  // length. -2 when the block is too small for it.
  Result SaveState(void* block, std::size_t size, std::size_t& written) const noexcept;
  // A state read in place from a block of memory; bytes after the state are not read.
  Result LoadState(const void* block, std::size_t size) noexcept;

  // Load, unload, power, resets and video mode changes, with their results.
  static inline Callback<EventFunction> eventCallback;

 private:
  enum ImageKind : std::uint32_t { ANY_IMAGE = 0, CARTRIDGE_IMAGE = 1, DISK_IMAGE = 2, SOUND_IMAGE = 4 };

  Result Load(std::istream& stream, FavoredSystem favored, AskProfile ask, Patch* patch, ImageKind kind) noexcept;

  Core::Machine& machine;
};

}  // namespace Api
}  // namespace Vud
