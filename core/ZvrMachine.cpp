/*
 * Runs one console: it attaches a loaded image, resets the chips around it and steps them a frame
 * at a time, reporting loads, power, resets and mode switches through the API callback. Much hangs
 * on the state word, which holds the video mode, the power flag and the kind of image. Load passes
 * through Unload to Attach, Reset doubles as power-on, and Execute then runs one frame per call,
 * with a shorter path for sound files. UpdateModels derives the chip models and palette again when
 * the image or video mode changes.
 */
#include "core/ZvrMachine.hpp"

#include "api/ZvrApiInput.hpp"
#include "api/ZvrApiMachine.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrCheats.hpp"
#include "core/ZvrHomebrew.hpp"
#include "core/ZvrImageDatabase.hpp"
#include "core/ZvrNsf.hpp"
#include "core/input/ZvrInpAdapter.hpp"
#include "core/input/ZvrInpDevice.hpp"
#include "core/input/ZvrInpPad.hpp"

namespace Vud {
namespace Core {

namespace {

// Bits the controller-port reads leave set: the open bus of the upper address byte.
constexpr std::uint32_t OPEN_BUS_BITS = 0x40;

}  // namespace

Machine::Machine()
    : adapter(new Input::AdapterTwo(new Input::Pad(cpu, 0), new Input::Pad(cpu, 1))),
      expansion(new Input::Device(cpu)),
      ppu(cpu) {
  UpdateModels();
}

// Unload comes first because powering off still calls into the tracker, the image and the chips.
// The devices go before the adapter, since their pointers are fetched from it.
Machine::~Machine() {
  Unload();
  delete imageDatabase;
  delete cheats;
  delete homebrew;
  delete expansion;
  for (std::uint32_t port = 0; port < adapter->NumPorts(); ++port) delete adapter->GetDevice(port);
  delete adapter;
}

void Machine::Notify(MachineEvent event, Result result) {
  if (Api::Machine::eventCallback) Api::Machine::eventCallback(event, result);
}

Result Machine::Load(std::istream& stream, FavoredSystem favoredSystem, bool askProfile, std::istream* patchStream,
                     bool patchBypassChecksum, Result* patchResult, Image::Type type) {
  Unload();
  Image::Context context(type, &cpu, &cpu.GetApu(), &ppu, stream, patchStream, patchBypassChecksum, patchResult,
                         favoredSystem, askProfile, imageDatabase);
  Image* const loaded = Image::Load(context);
  return Attach(loaded, context.result);
}

Result Machine::Attach(Image* loaded, Result result) {
  image = loaded;
  // The type's bits are merged from bit 6 up, so a type value of 1 sets 0x40. The merge only adds
  // bits, so the old image's bits must already be gone, which Load ensures by calling Unload
  // first.
  state |= image->GetType() << 6;
  if (state & CARTRIDGE) {
    const ConsoleType system = image->GetDesiredSystem(GetRegion());
    if (system == CONSOLE_VS_UNISYSTEM)
      state |= VS;
    else if (system == CONSOLE_PLAYCHOICE_10)
      state |= PC10;
  }
  UpdateModels();
  Notify(EVENT_LOAD, result);
  return result;
}

Result Machine::Unload() {
  if (!image) return Success;
  // Power goes off while the image is still attached, because PowerOff calls into it and may turn
  // the result into SaveLostWarning. The unload event and the caller both get that result.
  const Result result = PowerOff(Success);
  tracker.Unload();
  Image::Unload(image);
  image = nullptr;
  // Keeps the region across images and drops the image kind and arcade flags.
  state &= VIDEO_MODE;
  UpdateModels();
  Notify(EVENT_UNLOAD, result);
  return result;
}

void Machine::UpdateModels() {
  const Region region = GetRegion();
  CpuModel cpuModel = region == REGION_PAL ? CPU_RP2A07 : CPU_RP2A03;
  PpuModel ppuModel = region == REGION_PAL ? PPU_RP2C07 : PPU_RP2C02;
  if (image) image->GetDesiredSystem(region, &cpuModel, &ppuModel);
  cpu.SetModel(cpuModel);
  // The color mode is read back from the renderer, so a change of model keeps the user's choice.
  UpdateVideo(ppuModel, GetColorMode());
}

void Machine::UpdateVideo(PpuModel ppuModel, ColorMode mode) {
  ppu.SetModel(ppuModel, mode == COLORMODE_YUV);

  Video::PaletteType palette = Video::PALETTE_YUV;
  if (mode == COLORMODE_CUSTOM) {
    palette = Video::PALETTE_CUSTOM;
  } else if (mode == COLORMODE_RGB) {
    // Models in this range pick their palette by offset: PPU_RP2C04_0001 gives PALETTE_VS1 itself,
    // and a model value one higher gives the next palette.
    if (ppuModel >= PPU_RP2C04_0001 && ppuModel <= PPU_RP2C04_0004)
      palette = static_cast<Video::PaletteType>(Video::PALETTE_VS1 + (ppuModel - PPU_RP2C04_0001));
    else
      palette = Video::PALETTE_PC10;
  }
  renderer.SetPaletteType(palette);
  renderer.EnableForcedFieldMerging(ppuModel != PPU_RP2C02);
}

void Machine::UpdateColorMode(ColorMode mode) { UpdateVideo(ppu.GetModel(), mode); }

void Machine::UpdateColorMode() { UpdateColorMode(GetColorMode()); }

// The palette type is the only record of the mode here. The default case folds the PC10 and VS
// palettes back into RGB, so UpdateVideo can choose between them again for a new model.
Machine::ColorMode Machine::GetColorMode() const {
  switch (renderer.GetPaletteType()) {
    case Video::PALETTE_YUV:
      return COLORMODE_YUV;
    case Video::PALETTE_CUSTOM:
      return COLORMODE_CUSTOM;
    default:
      return COLORMODE_RGB;
  }
}

void Machine::InitializeInputDevices() {
  const bool arcade = (state & VS) != 0;
  adapter->Initialize(arcade);
  expansion->Initialize(arcade);
}

void Machine::Reset(bool hard) {
  // A sound file has no reset button: its player always starts over.
  if (state & SOUND) hard = true;
  frame = 0;

  try {
    cpu.Reset(hard);

    if (state & SOUND) {
      image->Reset(true);
    } else {
      if (state & GAME) InitializeInputDevices();
      cpu.Map(0x4016).Set(this, &Io::Peeker<Machine, &Machine::Peek_4016>, &Io::Poker<Machine, &Machine::Poke_4016>);
      cpu.Map(0x4017).Set(this, &Io::Peeker<Machine, &Machine::Peek_4017>, &Io::Poker<Machine, &Machine::Poke_4017>);
      adapter->Reset();
      expansion->Reset();

      // The Famicom's reset button does not reach the picture unit.
      bool resetLine = true;
      if (image) {
        const ConsoleType system = image->GetDesiredSystem(GetRegion());
        resetLine = system != CONSOLE_FAMICOM && system != CONSOLE_DENDY;
      }
      ppu.Reset(hard, resetLine);
      if (image) image->Reset(hard);
      if (cheats) cheats->Reset();
      if (homebrew) homebrew->Reset();
      tracker.Reset();
    }

    cpu.Boot(hard);

    // ON is still clear when the machine was off, so that reset is reported as a power-on whether
    // it was hard or soft.
    if (state & ON) {
      Notify(hard ? EVENT_RESET_HARD : EVENT_RESET_SOFT, Success);
    } else {
      state |= ON;
      Notify(EVENT_POWER_ON, Success);
    }
  } catch (...) {
    PowerOff(Success);
    throw;
  }
}

Result Machine::PowerOff(Result result) {
  if (!(state & ON)) return result;

  tracker.PowerOff();
  // A failure passed in by the caller is kept; the lost save replaces only a successful result.
  if (image && !image->PowerOff() && Succeeded(result)) result = SaveLostWarning;
  ppu.PowerOff();
  cpu.PowerOff();

  frame = 0;
  state &= ~std::uint32_t{ON};
  Notify(EVENT_POWER_OFF, result);
  return result;
}

void Machine::SwitchMode() {
  state ^= VIDEO_MODE;
  UpdateModels();
  // Tested after the flip, so the event names the mode now in force.
  Notify((state & NTSC) ? EVENT_MODE_NTSC : EVENT_MODE_PAL, Success);
}

void Machine::Execute(Video::Output* videoOutput, Sound::Output* soundOutput, Input::Controllers* controllers) {
  if (state & SOUND) {
    ExecuteSound(soundOutput);
    return;
  }

  // Only a cartridge has a begin-frame step.
  if (Cartridge* const cartridge = dynamic_cast<Cartridge*>(image)) cartridge->BeginFrame(Api::Input(*this), controllers);
  adapter->BeginFrame(controllers);
  expansion->BeginFrame(controllers);
  ppu.BeginFrame(tracker.IsMoviePlaying());
  if (cheats) cheats->BeginFrame(tracker.IsMoviePlaying());

  cpu.ExecuteFrame(soundOutput);
  ppu.EndFrame();

  renderer.SetBackdrop(ppu.GetBackdrop());
  // Without a video output the frame is still emulated in full and only the drawing is skipped.
  if (videoOutput) renderer.Blit(*videoOutput, ppu.GetScreen(), ppu.GetBurstPhase());

  cpu.EndFrame();
  if (image) image->VSync();

  adapter->EndFrame();
  expansion->EndFrame();
  ++frame;
}

void Machine::ExecuteSound(Sound::Output* soundOutput) {
  // Only the player has a frame start; the tests run sound-kind images of their own.
  if (auto* nsf = dynamic_cast<Nsf*>(image)) nsf->BeginFrame();
  cpu.ExecuteFrame(soundOutput);
  cpu.EndFrame();
  // No null test is needed: SOUND comes from an attached image's type, and Unload clears it.
  image->VSync();
}

std::uint32_t Machine::Peek_4016(std::uint32_t address) {
  cpu.GetApu().ClockDMA(address);
  // Both sources are merged by OR: 0x01 from the adapter and 0x00 from the expansion read as 0x41.
  return adapter->Peek(0) | OPEN_BUS_BITS | expansion->Peek(0);
}

std::uint32_t Machine::Peek_4017(std::uint32_t address) {
  cpu.GetApu().ClockDMA(address);
  return adapter->Peek(1) | OPEN_BUS_BITS | expansion->Peek(1);
}

void Machine::Poke_4016(std::uint32_t, std::uint32_t data) {
  adapter->Poke(data);
  expansion->Poke(data);
}

// Address 0x4017 is split by direction: reads return the second controller port, while writes
// reach the APU's frame counter and no input device.
void Machine::Poke_4017(std::uint32_t, std::uint32_t data) { cpu.GetApu().WriteFrameCtrl(data); }

}  // namespace Core
}  // namespace Vud
