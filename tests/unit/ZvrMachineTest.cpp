// The machine: events of load, power, resets, mode switches and unload with their results,
// the state word, the reset line, the models per region and the frame with a real program.

#include <gtest/gtest.h>

#include <sstream>

#include "ZvrMachineHarness.hpp"
#include "core/ZvrMachine.hpp"
#include "core/input/ZvrInpAdapter.hpp"
#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::EventLog;
using Testing::RunFrames;
using Testing::TestImage;
using Entry = EventLog::Entry;

// The state must equal NTSC exactly: no power bit and no image kind is set before a load.
TEST(MachineTest, NewMachineIsAnNtscVudWithTwoPads) {
  Machine machine;
  EXPECT_EQ(machine.state, Machine::NTSC);
  EXPECT_EQ(machine.frame, 0u);
  EXPECT_EQ(machine.image, nullptr);
  EXPECT_EQ(machine.adapter->GetType(), Api::Input::ADAPTER_VUD);
  ASSERT_EQ(machine.adapter->NumPorts(), 2u);
  EXPECT_EQ(machine.adapter->GetDevice(0)->GetType(), Api::Input::PAD1);
  EXPECT_EQ(machine.adapter->GetDevice(1)->GetType(), Api::Input::PAD2);
  EXPECT_EQ(machine.expansion->GetType(), Api::Input::UNCONNECTED);
  EXPECT_EQ(machine.cpu.GetModel(), CPU_RP2A03);
  EXPECT_EQ(machine.ppu.GetModel(), PPU_RP2C02);
}

TEST(MachineTest, EventsComeInOrderWithTheirResults) {
  // Built before the machine, so it hears the first event and is destroyed after the machine.
  EventLog events;
  Machine machine;
  // The image belongs to the machine once attached: no test deletes it, and the pointer is of use
  // only until the machine unloads it.
  auto* image = new TestImage(machine.cpu, "machine_frames");
  EXPECT_EQ(MachineTestAccess::Attach(machine, image), Success);
  // The same call gives two events: on a machine that is off Reset(true) is a power-on, and on a
  // running one, as further down, a hard reset. The frames between them add no event.
  machine.Reset(true);
  RunFrames(machine, 3);
  machine.Reset(false);
  machine.Reset(true);
  machine.SwitchMode();
  machine.SwitchMode();
  EXPECT_EQ(machine.PowerOff(), Success);
  EXPECT_EQ(machine.Unload(), Success);
  EXPECT_EQ(events.Take(), (std::vector<Entry>{{EVENT_LOAD, Success},
                                                {EVENT_POWER_ON, Success},
                                                {EVENT_RESET_SOFT, Success},
                                                {EVENT_RESET_HARD, Success},
                                                {EVENT_MODE_PAL, Success},
                                                {EVENT_MODE_NTSC, Success},
                                                {EVENT_POWER_OFF, Success},
                                                {EVENT_UNLOAD, Success}}));
}

TEST(MachineTest, UnloadOfARunningMachinePowersOffFirstAndPassesALostSave) {
  EventLog events;
  Machine machine;
  auto* image = new TestImage(machine.cpu, "machine_frames");
  // Makes the image's PowerOff return false, which the machine reports as SaveLostWarning. Unload
  // then carries that warning through both of its events and its own result, while the load keeps
  // the BadDumpWarning given to Attach.
  image->saves = false;
  EXPECT_EQ(MachineTestAccess::Attach(machine, image, BadDumpWarning), BadDumpWarning);
  machine.Reset(true);
  EXPECT_EQ(machine.Unload(), SaveLostWarning);
  EXPECT_EQ(events.Take(), (std::vector<Entry>{{EVENT_LOAD, BadDumpWarning},
                                                {EVENT_POWER_ON, Success},
                                                {EVENT_POWER_OFF, SaveLostWarning},
                                                {EVENT_UNLOAD, SaveLostWarning}}));
  EXPECT_EQ(machine.Unload(), Success) << "nothing left to unload";
  EXPECT_TRUE(events.Take().empty());
}

TEST(MachineTest, PowerOffKeepsAnErrorAndOfAnOffMachineDoesNothing) {
  EventLog events;
  Machine machine;
  auto* image = new TestImage(machine.cpu, "machine_frames");
  image->saves = false;
  MachineTestAccess::Attach(machine, image);
  events.Take();

  // With the power off, PowerOff hands back the result it was given, sends no event and doesn't
  // call the image, so the save that would fail here isn't even tried.
  EXPECT_EQ(machine.PowerOff(CorruptData), CorruptData) << "off already";
  EXPECT_EQ(machine.PowerOff(), Success);
  EXPECT_TRUE(events.Take().empty());
  EXPECT_TRUE(image->log.empty()) << "an off machine asks nothing of its image";

  // Now the image is asked and its save fails, but the CorruptData passed in takes precedence over
  // SaveLostWarning, in the event too.
  machine.Reset(true);
  EXPECT_EQ(machine.PowerOff(CorruptData), CorruptData) << "an error is not turned into the warning";
  EXPECT_EQ(events.Take(), (std::vector<Entry>{{EVENT_POWER_ON, Success}, {EVENT_POWER_OFF, CorruptData}}));
  EXPECT_FALSE(machine.Is(Machine::ON));
}

TEST(MachineTest, RunsTheProgramFrameByFrame) {
  Machine machine;
  auto* image = new TestImage(machine.cpu, "machine_frames");
  MachineTestAccess::Attach(machine, image);
  machine.Reset(true);
  EXPECT_TRUE(machine.Is(Machine::ON));
  RunFrames(machine, 6);
  EXPECT_EQ(machine.frame, 6u);
  // The program counts its NMIs in this byte of W-RAM. How many frames pass before it turns the
  // NMI on is left open, so the first check is a lower bound and the second compares the growth
  // over ten frames. The count is one byte, but sixteen frames are far from wrapping it.
  const unsigned nmis = image->Wram(0x6000);
  EXPECT_GE(nmis, 2u) << "the program enables the NMI within the first frames";
  RunFrames(machine, 10);
  EXPECT_EQ(image->Wram(0x6000), nmis + 10) << "one NMI a frame";

  // Drops the hard reset and the sixteen frames already logged, so that two frames must leave
  // exactly two entries.
  image->log.clear();
  RunFrames(machine, 2);
  EXPECT_EQ(image->log, (std::vector<std::string>{"vsync", "vsync"}));

  machine.Reset(false);
  EXPECT_EQ(machine.frame, 0u);
  EXPECT_EQ(image->log.back(), "reset soft");
}

TEST(MachineTest, StateWordFollowsTheLoadedKind) {
  struct Case {
    Image::Type type;
    ConsoleType system;
    std::uint32_t state;
  };
  // A Famicom cartridge gets the same word as an NTSC VUD one, so the word doesn't tell these two
  // apart, while the VS System and the PlayChoice each change it.
  const Case cases[] = {
      {Image::CARTRIDGE, CONSOLE_VUD_NTSC, 0x044},
      {Image::CARTRIDGE, CONSOLE_VS_UNISYSTEM, 0x054},
      {Image::CARTRIDGE, CONSOLE_PLAYCHOICE_10, 0x064},
      {Image::CARTRIDGE, CONSOLE_FAMICOM, 0x044},
      {Image::DISK, CONSOLE_FAMICOM, 0x084},
      {Image::SOUND, CONSOLE_VUD_NTSC, 0x104},
  };
  for (const Case& c : cases) {
    // Each case needs a new machine, since the video mode switched below outlives the unload.
    Machine machine;
    MachineTestAccess::Attach(machine, new TestImage(machine.cpu, "machine_frames", c.type, c.system));
    EXPECT_EQ(machine.state, c.state) << "kind " << c.type << " system " << int{c.system};
    machine.Reset(true);
    EXPECT_EQ(machine.state, c.state | Machine::ON);
    machine.SwitchMode();
    // Switching flips the video mode bit alone; power and kind stay as they were.
    EXPECT_EQ(machine.state, (c.state ^ Machine::VIDEO_MODE) | Machine::ON);
    machine.Unload();
    EXPECT_EQ(machine.state, Machine::PAL) << "only the video mode is left";
  }
}

TEST(MachineTest, SoftResetReachesThePictureUnitOnlyWithTheResetLine) {
  struct Case {
    ConsoleType system;
    bool keepsCtrl;
  };
  // Of these three systems only the NTSC VUD passes a soft reset on to the picture unit, which
  // clears its control register; on the others the NMI bit written by the program survives.
  const Case cases[] = {{CONSOLE_VUD_NTSC, false}, {CONSOLE_FAMICOM, true}, {CONSOLE_DENDY, true}};
  for (const Case& c : cases) {
    Machine machine;
    MachineTestAccess::Attach(machine, new TestImage(machine.cpu, "machine_frames", Image::CARTRIDGE, c.system));
    machine.Reset(true);
    RunFrames(machine, 6);
    // Without this check a register that was never written would pass the NTSC case for the wrong
    // reason.
    ASSERT_EQ(machine.ppu.GetCtrl(0), 0x80u) << "the program turned the NMI on";
    machine.Reset(false);
    EXPECT_EQ(machine.ppu.GetCtrl(0), c.keepsCtrl ? 0x80u : 0u) << "system " << int{c.system};
  }
}

TEST(MachineTest, SoundFileResetIsAlwaysHardAndItsFramesAreNotCounted) {
  EventLog events;
  Machine machine;
  auto* image = new TestImage(machine.cpu, "machine_frames", Image::SOUND);
  MachineTestAccess::Attach(machine, image);
  machine.Reset(true);
  // A soft reset is asked for, yet both the image and the event log see a hard one.
  machine.Reset(false);
  EXPECT_EQ(image->log, (std::vector<std::string>{"reset hard", "reset hard"}));
  EXPECT_EQ(events.Take(), (std::vector<Entry>{{EVENT_LOAD, Success},
                                                {EVENT_POWER_ON, Success},
                                                {EVENT_RESET_HARD, Success}}));
  // The image still gets its vsync for each frame although the frame counter stays at 0.
  image->log.clear();
  RunFrames(machine, 3);
  EXPECT_EQ(machine.frame, 0u);
  EXPECT_EQ(image->log, (std::vector<std::string>{"vsync", "vsync", "vsync"}));
}

TEST(MachineTest, ModelsFollowTheRegionAndTheColourMode) {
  Machine machine;
  // No image is loaded yet: the models follow the machine's own video mode.
  machine.SwitchMode();
  EXPECT_EQ(machine.GetRegion(), REGION_PAL);
  EXPECT_EQ(machine.cpu.GetModel(), CPU_RP2A07);
  EXPECT_EQ(machine.ppu.GetModel(), PPU_RP2C07);
  EXPECT_EQ(machine.renderer.GetPaletteType(), Video::PALETTE_YUV);
  // Forces RGB on a picture unit that isn't an RGB one, which selects the PlayChoice palette.
  machine.UpdateColorMode(Machine::COLORMODE_RGB);
  EXPECT_EQ(machine.renderer.GetPaletteType(), Video::PALETTE_PC10);
  EXPECT_EQ(machine.GetColorMode(), Machine::COLORMODE_RGB);
  machine.SwitchMode();
  EXPECT_EQ(machine.cpu.GetModel(), CPU_RP2A03);
  EXPECT_EQ(machine.ppu.GetModel(), PPU_RP2C02);
  EXPECT_EQ(machine.GetColorMode(), Machine::COLORMODE_RGB) << "the colour mode survives a model update";

  // The picture unit now comes from the image: TestImage answers with its vsModel for a VS System.
  MachineTestAccess::Attach(machine, new TestImage(machine.cpu, "machine_frames", Image::CARTRIDGE,
                                                   CONSOLE_VS_UNISYSTEM));
  EXPECT_EQ(machine.ppu.GetModel(), PPU_RP2C04_0001);
  EXPECT_EQ(machine.renderer.GetPaletteType(), Video::PALETTE_VS1) << "an RGB picture unit's own palette";
  // The forced mode wins over the RGB unit's own palette as well.
  machine.UpdateColorMode(Machine::COLORMODE_YUV);
  EXPECT_EQ(machine.renderer.GetPaletteType(), Video::PALETTE_YUV);
  EXPECT_EQ(machine.GetColorMode(), Machine::COLORMODE_YUV);
}

TEST(MachineTest, FailingResetPowersOffAndPassesTheError) {
  EventLog events;
  Machine machine;
  auto* image = new TestImage(machine.cpu, "machine_frames");
  MachineTestAccess::Attach(machine, image);
  machine.Reset(true);
  RunFrames(machine, 2);
  events.Take();

  // Makes TestImage::Reset throw CorruptData before it maps its memory.
  image->failReset = true;
  EXPECT_THROW(machine.Reset(false), Result);
  EXPECT_FALSE(machine.Is(Machine::ON));
  EXPECT_EQ(machine.frame, 0u);
  // No soft reset is announced. The power-off carries Success because the image's save went well;
  // the error reaches the caller by the exception alone.
  EXPECT_EQ(events.Take(), (std::vector<Entry>{{EVENT_POWER_OFF, Success}}));

  image->failReset = false;
  // The image is still attached after the failure, so the machine can be started again, and this
  // counts as a power-on rather than a hard reset.
  machine.Reset(true);
  EXPECT_EQ(events.Take(), (std::vector<Entry>{{EVENT_POWER_ON, Success}}));
}

TEST(MachineTest, FailedLoadLeavesTheMachineUnloaded) {
  EventLog events;
  Machine machine;
  MachineTestAccess::Attach(machine, new TestImage(machine.cpu, "machine_frames"));
  machine.Reset(true);
  events.Take();

  // A sound file offered where only a cartridge is wanted, so the load must fail on the kind.
  std::istringstream nsf("NESM\x1A");
  EXPECT_THROW(machine.Load(nsf, FAVORED_VUD_NTSC, false, nullptr, false, nullptr, Image::CARTRIDGE), Result);
  EXPECT_EQ(machine.image, nullptr);
  EXPECT_EQ(machine.state, Machine::NTSC);
  // The old image is powered off and unloaded although the new one fails, and the failed load
  // itself sends no event.
  EXPECT_EQ(events.Take(), (std::vector<Entry>{{EVENT_POWER_OFF, Success}, {EVENT_UNLOAD, Success}}));
}

}  // namespace
}  // namespace Core
}  // namespace Vud
