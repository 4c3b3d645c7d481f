#pragma once
// The console: owns every component that runs, loads and unloads the one game image, powers
// on and off, resets, switches the video mode, runs one frame at a time and answers the
// controller-port registers $4016 and $4017.

#include <cstdint>
#include <iosfwd>

#include "core/ZvrCpu.hpp"
#include "core/ZvrImage.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrResult.hpp"
#include "core/ZvrTracker.hpp"
#include "core/ZvrVector.hpp"
#include "core/ZvrVideoRenderer.hpp"

namespace Vud {
namespace Core {

namespace Sound {
class Output;
}  // namespace Sound

class Cheats;
class Homebrew;
class ImageDatabase;

namespace State {
class Saver;
class Loader;
}  // namespace State

namespace Input {
class Adapter;
class Device;
struct Controllers;
}  // namespace Input

class Machine {
 public:
  // Bits of the state word.
  enum : std::uint32_t {
    ON = 0x001,
    NTSC = 0x004,
    PAL = 0x008,
    VS = 0x010,
    PC10 = 0x020,
    CARTRIDGE = Image::CARTRIDGE << 6,
    DISK = Image::DISK << 6,
    SOUND = Image::SOUND << 6,
    VIDEO_MODE = NTSC | PAL,
    GAME = CARTRIDGE | DISK,
    IMAGE = GAME | SOUND
  };

  enum ColorMode : std::uint32_t { COLORMODE_YUV = 0, COLORMODE_RGB = 1, COLORMODE_CUSTOM = 2 };

  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Returns the load result (0, or 2 for a bad dump); the machine stays off.
  Result Load(std::istream& stream, FavoredSystem favoredSystem, bool askProfile, std::istream* patchStream,
              bool patchBypassChecksum, Result* patchResult, Image::Type type);
  // The result of the power-off it performs; 0 when nothing was loaded.
  Result Unload();
  // Also the power-on.
  void Reset(bool hard);
  // result, turned into 6 when the image could not write its battery-backed data.
  Result PowerOff(Result result = Success);
  void SwitchMode();
  // Any of the three may be null.
  void Execute(Video::Output* videoOutput, Sound::Output* soundOutput, Input::Controllers* controllers);

  // Only with a cartridge or disk loaded and the machine on.
  void SaveState(State::Saver& saver) const;
  // False when the user refused a state of another image; the machine is then as it was.
  // A state that fails to load throws; a checked (user) state leaves the machine as it was,
  // any other one resets it when resetOnError.
  bool LoadState(State::Loader& loader, bool resetOnError);

  void UpdateColorMode(ColorMode mode);
  void UpdateColorMode();
  ColorMode GetColorMode() const;
  void SetRamPowerState(std::uint32_t mode) { cpu.SetRamPowerState(mode); }
  // After the frontend changed a device.
  void InitializeInputDevices();

  bool Is(std::uint32_t bits) const { return (state & bits) != 0; }
  Region GetRegion() const { return (state & NTSC) ? REGION_NTSC : REGION_PAL; }

  std::uint32_t state = NTSC;
  // Frames run since the last reset or power-on.
  std::uint32_t frame = 0;
  Cpu cpu;
  Input::Adapter* adapter;
  // A plain base device means nothing is connected.
  Input::Device* expansion;
  Image* image = nullptr;
  // Created on demand by the frontend API; may be null.
  Cheats* cheats = nullptr;
  Homebrew* homebrew = nullptr;
  // Created on demand by the frontend API and kept across images; may be null.
  ImageDatabase* imageDatabase = nullptr;
  Tracker tracker;
  Ppu ppu;
  Video::Renderer renderer;

 private:
  friend class MachineTestAccess;

  // Takes the image that a load built.
  Result Attach(Image* loaded, Result result);
  void UpdateModels();
  void UpdateVideo(PpuModel ppuModel, ColorMode mode);
  void ExecuteSound(Sound::Output* soundOutput);
  static void Notify(MachineEvent event, Result result);
  bool LoadInfo(State::Loader& loader);
  void LoadPorts(State::Loader& loader);

  // The machine as it was before a user's state began to load, kept from load to load so
  // that a frontend loading a state every frame allocates nothing for it.
  Vector<std::uint8_t> stateBefore;

  std::uint32_t Peek_4016(std::uint32_t address);
  std::uint32_t Peek_4017(std::uint32_t address);
  void Poke_4016(std::uint32_t address, std::uint32_t data);
  void Poke_4017(std::uint32_t address, std::uint32_t data);
};

}  // namespace Core
}  // namespace Vud
