// The disk system image: reading sides, the disk analysis, inserting and ejecting, the drive
// light, the disk save, and a small BIOS of our own reading a file through the drive.

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "ZvrIrqRecord.hpp"
#include "api/ZvrApiFds.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrFds.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {
namespace {

constexpr std::size_t SIDE = Fds::SIDE_SIZE;

// One disk side built block by block, the way the image stores it.
class SideBuilder {
 public:
  SideBuilder() : bytes(SIDE, '\0') {
    std::string info(56, '\0');
    info[0] = 1;
    std::memcpy(&info[1], "*NI-TEST-DISK*", 14);
    info[15] = '\x41';
    std::memcpy(&info[16], "ZVR", 3);
    Put(info);
  }

  SideBuilder& Files(std::uint8_t count) {
    Put(std::string{'\x02', static_cast<char>(count)});
    return *this;
  }

  SideBuilder& File(std::uint8_t index, const char* name, std::uint16_t address, std::uint8_t type,
                    const std::string& data, std::size_t statedSize = ~std::size_t{0}) {
    const std::size_t size = statedSize == ~std::size_t{0} ? data.size() : statedSize;
    std::string header(16, ' ');
    header[0] = 3;
    header[1] = static_cast<char>(index);
    header[2] = static_cast<char>(index + 0x10);
    std::memcpy(&header[3], name, std::min<std::size_t>(std::strlen(name), 8));
    header[11] = static_cast<char>(address & 0xFF);
    header[12] = static_cast<char>(address >> 8);
    header[13] = static_cast<char>(size & 0xFF);
    header[14] = static_cast<char>(size >> 8);
    header[15] = static_cast<char>(type);
    Put(header);
    Put('\x04' + data);
    return *this;
  }

  SideBuilder& Raw(const std::string& data) {
    Put(data);
    return *this;
  }

  std::string bytes;

 private:
  void Put(const std::string& data) {
    bytes.replace(at, std::min(data.size(), SIDE - at), data.substr(0, SIDE - at));
    at += data.size();
  }

  std::size_t at = 0;
};

std::string WithHeader(const std::string& sides, std::uint8_t count) {
  std::string header("FDS\x1A", 4);
  header += static_cast<char>(count);
  header += std::string(11, '\0');
  return header + sides;
}

// A program at $6000 that marks $0310 and loops.
const std::string PROGRAM("\xA9\x5A\x8D\x10\x03\x4C\x05\x60", 8);

std::string BootSide() { return SideBuilder().Files(1).File(0, "BOOT", 0x6000, 0, PROGRAM).bytes; }

void LoadBios() {
  const std::vector<std::uint8_t> bios = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/fds_bios.bin");
  std::istringstream stream(std::string(bios.begin(), bios.end()));
  ASSERT_EQ(Fds::SetBios(&stream), Success);
}

void UnloadBios() { Fds::SetBios(nullptr); }

// Records the frontend's side of the disk save and of the disk callbacks.
struct Frontend {
  Frontend() {
    Api::User::fileIoCallback.Set(&FileIo, this);
    Api::Fds::diskCallback.Set(&Disk, this);
    Api::Fds::driveCallback.Set(&Drive, this);
  }
  ~Frontend() {
    Api::User::fileIoCallback.Unset();
    Api::Fds::diskCallback.Unset();
    Api::Fds::driveCallback.Unset();
  }

  static void FileIo(void* user, Api::User::File& request) {
    Frontend& self = *static_cast<Frontend*>(user);
    if (request.GetAction() == Api::User::File::SAVE_FDS) {
      if (self.failSave) throw std::bad_alloc();
      std::ostringstream out;
      self.saveResult = request.GetPatchContent(Api::User::File::PATCH_IPS, out);
      self.patch = out.str();
      ++self.saves;
    } else if (request.GetAction() == Api::User::File::LOAD_FDS && !self.patch.empty()) {
      std::istringstream in(self.patch);
      request.SetPatchContent(in);
    }
  }
  static void Disk(void* user, Api::Fds::DiskEvent event, unsigned int disk, unsigned int side) {
    static_cast<Frontend*>(user)->events.push_back(std::to_string(event) + ":" + std::to_string(disk) +
                                                   std::to_string(side));
  }
  static void Drive(void* user, Api::Fds::Light light) { static_cast<Frontend*>(user)->lights.push_back(light); }

  static void Log(void* user, const char* text, unsigned long) { static_cast<Frontend*>(user)->log += text; }

  std::string patch;
  bool failSave = false;
  std::string log;
  Result saveResult = Success;
  int saves = 0;
  std::vector<std::string> events;
  std::vector<int> lights;
};

Result LoadInto(Machine& machine, const std::string& image) {
  std::istringstream stream(image);
  try {
    return machine.Load(stream, FAVORED_FAMICOM, false, nullptr, false, nullptr, Image::UNKNOWN);
  } catch (Result result) {
    return result;
  }
}

std::uint32_t Peek(Machine& machine, std::uint32_t address) {
  Io::Port& port = machine.cpu.Map(address);
  return port.peek(port.component, address);
}

// Runs frames until the BIOS reaches its last stage, at most limit frames.
void RunBios(Machine& machine, int limit = 120) {
  for (int frame = 0; frame < limit && Peek(machine, 0x0310) != 0x5A; ++frame)
    machine.Execute(nullptr, nullptr, nullptr);
}

class FdsMachineTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadBios(); }
  void TearDown() override {
    machine.Unload();
    UnloadBios();
  }

  Fds& Disk() { return *static_cast<Fds*>(machine.image); }

  void Boot(const std::string& image) { Boot(machine, image); }

  static void Boot(Machine& target, const std::string& image) {
    ASSERT_EQ(LoadInto(target, image), Success);
    target.Reset(true);
    ASSERT_EQ(static_cast<Fds*>(target.image)->InsertDisk(0, 0), Success);
    // A reset ends the insert delay at once.
    target.Reset(true);
  }

  Frontend frontend;
  Machine machine;
};

TEST_F(FdsMachineTest, BiosReadsTheFileThroughTheDriveAndRunsIt) {
  for (const bool header : {false, true}) {
    SCOPED_TRACE(header ? "with header" : "raw");
    Boot(header ? WithHeader(BootSide(), 1) : BootSide());
    EXPECT_EQ(Disk().HasHeader(), header);
    RunBios(machine);
    EXPECT_EQ(Peek(machine, 0x0301), 1u) << "one timer IRQ";
    EXPECT_EQ(Peek(machine, 0x0302) & 1u, 1u) << "the IRQ saw the timer flag";
    EXPECT_EQ(Peek(machine, 0x0304), 0x91u);
    EXPECT_EQ(Peek(machine, 0x0305), 0x88u);
    EXPECT_EQ(Peek(machine, 0x0303), 1u);
    EXPECT_EQ(Peek(machine, 0x0300), 5u);
    EXPECT_EQ(Peek(machine, 0x0310), 0x5Au);
    for (std::size_t n = 0; n < PROGRAM.size(); ++n)
      EXPECT_EQ(Peek(machine, 0x6000 + n), static_cast<std::uint8_t>(PROGRAM[n]));
    machine.Unload();
    // That save belongs to this image only.
    frontend.patch.clear();
  }
}

TEST_F(FdsMachineTest, DiskWritesComeBackAsAPatchAtTheNextLoad) {
  const std::string image = BootSide();
  Boot(image);
  RunBios(machine);
  ASSERT_EQ(Peek(machine, 0x0300), 5u);
  EXPECT_EQ(frontend.events, (std::vector<std::string>{"0:00"}));
  machine.Unload();
  EXPECT_EQ(frontend.events.back(), "1:00");
  ASSERT_EQ(frontend.saves, 1);
  ASSERT_EQ(frontend.saveResult, Success);
  ASSERT_EQ(frontend.patch.substr(0, 5), "PATCH");

  ASSERT_EQ(LoadInto(machine, image), Success);
  Api::Fds::DiskData data;
  EXPECT_EQ(Disk().GetDiskData(0, data), Success);
  ASSERT_EQ(data.files.size(), 1u);
  // Block 2 still counts one file: the appended one is trailing data.
  const std::string raw(data.raw.begin(), data.raw.end());
  ASSERT_EQ(raw.size(), 21u);
  EXPECT_EQ(raw.substr(0, 11), std::string("\x03\x01\x02SECOND  ", 11));
  EXPECT_EQ(raw.substr(16, 5),
            "\x04"
            "DATA");
}

TEST_F(FdsMachineTest, ASaveThatFailsAtUnloadIsLoggedAndTheUnloadGoesOn) {
  Boot(BootSide());
  RunBios(machine);
  frontend.failSave = true;
  Api::User::logCallback.Set(&Frontend::Log, &frontend);
  machine.Unload();
  Api::User::logCallback.Unset();
  EXPECT_EQ(machine.image, nullptr);
  EXPECT_NE(frontend.log.find("Fds: the disk changes could not be saved\n"), std::string::npos);
}

TEST_F(FdsMachineTest, UnchangedDiskIsNotSaved) {
  Boot(BootSide());
  machine.Unload();
  EXPECT_EQ(frontend.saves, 0);
}

TEST_F(FdsMachineTest, NonStandardDataWriteProtectsAndIsNotSaved) {
  // Block 1 runs on into three bytes that are no block code: the BIOS takes two of them as the
  // CRC and then meets the third where block 2 belongs.
  const std::string side = SideBuilder().Raw("\x77\x66\x55").Files(1).File(0, "BOOT", 0x6000, 0, PROGRAM).bytes;
  Boot(side);
  RunBios(machine);
  EXPECT_EQ(Peek(machine, 0x0300), 0xFFu);
  EXPECT_EQ(Peek(machine, 0x0304), 0x77u);
  EXPECT_EQ(Peek(machine, 0x0305), 0x66u);
  EXPECT_TRUE(Disk().IsWriteProtected());
  EXPECT_EQ(Peek(machine, 0x4032) & 4u, 4u);
  EXPECT_EQ(frontend.events.back(), "2:00");
  const_cast<std::uint8_t*>(Disk().GetSide(0))[SIDE - 1] = 0xEE;
  machine.Unload();
  EXPECT_EQ(frontend.saves, 0);
}

TEST_F(FdsMachineTest, StateRoundTripsRamSidesAndDrive) {
  Boot(BootSide());
  RunBios(machine);
  std::ostringstream out;
  State::Saver saver(&out, true, false);
  machine.SaveState(saver);
  const std::string state = out.str();
  for (const char* id : {"DRV", "DSK", "D0A", "SND", "CHR"}) EXPECT_NE(state.find(id), std::string::npos) << id;

  const std::vector<std::uint8_t> written(Disk().GetSide(0), Disk().GetSide(0) + SIDE);
  machine.Reset(true);
  Disk().EjectDisk();
  EXPECT_EQ(Peek(machine, 0x6000), 0u);

  std::istringstream in(state);
  State::Loader loader(&in, true);
  ASSERT_TRUE(machine.LoadState(loader, false));
  EXPECT_EQ(Peek(machine, 0x6000), 0xA9u);
  EXPECT_EQ(Disk().CurrentSide(), 0u);
  EXPECT_TRUE(std::equal(written.begin(), written.end(), Disk().GetSide(0)));
  machine.Execute(nullptr, nullptr, nullptr);
  EXPECT_EQ(Peek(machine, 0x0310), 0x5Au);
}

TEST_F(FdsMachineTest, DamagedStatesNeverBreakTheMachine) {
  Boot(BootSide());
  RunBios(machine, 40);
  std::ostringstream out;
  State::Saver saver(&out, true, false);
  machine.SaveState(saver);
  const std::string state = out.str();

  const auto tryLoad = [this](const std::string& bytes) {
    std::istringstream in(bytes);
    State::Loader loader(&in, false);
    try {
      machine.LoadState(loader, true);
    } catch (Result) {
    }
    machine.Execute(nullptr, nullptr, nullptr);
  };
  for (std::size_t length = 0; length < state.size(); length += 997) tryLoad(state.substr(0, length));
  // The small chunks of the disk system: every byte, in three ways.
  const std::size_t drive = state.find("DRV");
  const std::size_t disk = state.find("DSK");
  ASSERT_NE(drive, std::string::npos);
  ASSERT_NE(disk, std::string::npos);
  for (const std::size_t from : {drive - 40, disk - 8}) {
    for (std::size_t at = from; at < from + 72; ++at) {
      for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
        std::string damaged = state;
        damaged[at] = static_cast<char>(damaged[at] ^ flip);
        tryLoad(damaged);
      }
    }
  }
}

TEST_F(FdsMachineTest, StateOfAnotherSideCountFailsToLoad) {
  Boot(BootSide() + BootSide());
  std::ostringstream out;
  State::Saver saver(&out, true, false);
  machine.SaveState(saver);

  machine.Unload();
  Boot(BootSide());
  std::istringstream in(out.str());
  State::Loader loader(&in, false);
  EXPECT_THROW(machine.LoadState(loader, false), Result);
}

TEST_F(FdsMachineTest, RewinderStatesCarrySidesOnlyWhenTheyChanged) {
  Boot(BootSide());
  const auto save = [this] {
    std::ostringstream out;
    State::Saver saver(&out, false, true);
    machine.SaveState(saver);
    return out.str().find("D0A") != std::string::npos;
  };
  EXPECT_TRUE(save());
  EXPECT_FALSE(save());
  RunBios(machine);
  EXPECT_TRUE(save()) << "the BIOS wrote a file";
  EXPECT_FALSE(save());
}

void Poke(Machine& machine, std::uint32_t address, std::uint32_t data) {
  Io::Port& port = machine.cpu.Map(address);
  port.poke(port.component, address, data);
}

// Sets the timer's reload value, then its control, which loads the count.
void ArmTimer(Machine& machine, std::uint32_t reload, std::uint32_t control) {
  Poke(machine, 0x4020, reload & 0xFF);
  Poke(machine, 0x4021, reload >> 8);
  Poke(machine, 0x4022, control);
}

TEST_F(FdsMachineTest, DriveLightChangesFromWritingToReadingAreNotReported) {
  Boot(BootSide());
  RunBios(machine);
  EXPECT_EQ(frontend.lights, (std::vector<int>{1, 0})) << "the write lasts less than a frame";
  // The program on the disk leaves the drive alone; the motor is driven from here.
  frontend.lights.clear();
  Poke(machine, 0x4025, 0x01);
  machine.Execute(nullptr, nullptr, nullptr);
  Poke(machine, 0x4025, 0x05);
  machine.Execute(nullptr, nullptr, nullptr);
  Poke(machine, 0x4025, 0x04);
  machine.Execute(nullptr, nullptr, nullptr);
  Poke(machine, 0x4025, 0x05);
  machine.Execute(nullptr, nullptr, nullptr);
  EXPECT_EQ(frontend.lights, (std::vector<int>{2, 0, 1}));
  machine.PowerOff();
  EXPECT_EQ(frontend.lights.back(), 0);
}

TEST_F(FdsMachineTest, StatusReadAcknowledgesTimerAndTransferTogether) {
  Boot(BootSide());
  RunBios(machine);
  // The program on the disk runs with interrupts masked, so pending flags stay pending.
  Poke(machine, 0x4025, 0x85);
  ArmTimer(machine, 10, 0x02);
  for (int frame = 0; frame < 8; ++frame) machine.Execute(nullptr, nullptr, nullptr);
  EXPECT_EQ(machine.cpu.GetIRQ() & Cpu::IRQ_EXT, Cpu::IRQ_EXT);
  EXPECT_EQ(Peek(machine, 0x4030), 3u);
  EXPECT_EQ(machine.cpu.GetIRQ() & Cpu::IRQ_EXT, 0u);
  EXPECT_EQ(Peek(machine, 0x4030), 0u);

  // A control write with the byte IRQ on keeps a pending transfer; one without clears it.
  machine.Execute(nullptr, nullptr, nullptr);
  Poke(machine, 0x4025, 0x85);
  EXPECT_EQ(Peek(machine, 0x4030) & 2u, 2u);
  machine.Execute(nullptr, nullptr, nullptr);
  Poke(machine, 0x4025, 0x05);
  EXPECT_EQ(machine.cpu.GetIRQ() & Cpu::IRQ_EXT, 0u);
  EXPECT_EQ(Peek(machine, 0x4030) & 2u, 0u);

  Poke(machine, 0x4026, 0x80);
  EXPECT_EQ(Peek(machine, 0x4033), 0x80u);
  EXPECT_EQ(Peek(machine, 0x4024), 0x40u);
}

// A disk that mounts at the end of its insert delay, with the timer armed only then: the
// timer's expiry is still raised on the external line, alone.
TEST_F(FdsMachineTest, TimerArmedAfterALateMountStillExpires) {
  ASSERT_EQ(LoadInto(machine, BootSide()), Success);
  machine.Reset(true);
  ASSERT_EQ(Disk().InsertDisk(0, 0), Success);
  RunBios(machine, Fds::INSERT_DELAY + 60);
  ASSERT_EQ(Peek(machine, 0x0310), 0x5Au);
  Poke(machine, 0x4017, 0x40);
  Peek(machine, 0x4030);
  ArmTimer(machine, 0x03E8, 0x02);
  machine.Execute(nullptr, nullptr, nullptr);
  EXPECT_EQ(machine.cpu.GetIRQ(), Cpu::IRQ_EXT);
  EXPECT_EQ(Peek(machine, 0x4030), 1u);
}

// A state taken while the timer repeats gives the same IRQs, to the cycle, in a fresh machine
// and in the same machine after it ran on.
TEST_F(FdsMachineTest, TimerGoesOnFromALoadedStateOnTheSameCycles) {
  Boot(BootSide());
  RunBios(machine);
  // Repeating from $FFFF: it runs out twice, more than a frame apart.
  ArmTimer(machine, 0xFFFF, 0x03);
  machine.Execute(nullptr, nullptr, nullptr);
  std::ostringstream out;
  State::Saver saver(&out, false, false);
  machine.SaveState(saver);
  const std::string saved = out.str();

  // The status read after each frame acknowledges the timer.
  const auto run = [](Machine& target) {
    return ZvrTest::RecordFrames(target, 6, [&target] {
      target.Execute(nullptr, nullptr, nullptr);
      Peek(target, 0x4030);
    });
  };
  const auto load = [&saved](Machine& target) {
    std::istringstream in(saved);
    State::Loader loader(&in, false);
    return target.LoadState(loader, false);
  };
  const ZvrTest::IrqRecord first = run(machine);
  EXPECT_EQ(first.irqLine.size(), 4u) << first;

  Machine fresh;
  Boot(fresh, BootSide());
  ASSERT_TRUE(load(fresh));
  EXPECT_EQ(run(fresh), first) << "fresh machine";
  fresh.Unload();

  machine.Execute(nullptr, nullptr, nullptr);
  ASSERT_TRUE(load(machine));
  EXPECT_EQ(run(machine), first) << "same machine";
}

TEST_F(FdsMachineTest, PatternMemoryIsRamAndMirroringFollowsTheControlRegister) {
  Boot(BootSide());
  RunBios(machine);
  const auto write = [this](std::uint32_t address, std::uint32_t value) {
    Peek(machine, 0x2002);
    Poke(machine, 0x2006, address >> 8);
    Poke(machine, 0x2006, address & 0xFF);
    Poke(machine, 0x2007, value);
  };
  const auto read = [this](std::uint32_t address) {
    Peek(machine, 0x2002);
    Poke(machine, 0x2006, address >> 8);
    Poke(machine, 0x2006, address & 0xFF);
    Peek(machine, 0x2007);
    return Peek(machine, 0x2007);
  };
  write(0x1FF0, 0xAB);
  EXPECT_EQ(read(0x1FF0), 0xABu);

  Poke(machine, 0x4025, 0x08);  // horizontal: $2000 and $2400 share a page
  write(0x2000, 0x11);
  EXPECT_EQ(read(0x2400), 0x11u);
  Poke(machine, 0x4025, 0x00);  // vertical: $2000 and $2800 share a page
  write(0x2000, 0x22);
  EXPECT_EQ(read(0x2800), 0x22u);
}

TEST(FdsLoadTest, WithoutBiosTheLoadFails) {
  UnloadBios();
  Machine machine;
  EXPECT_EQ(LoadInto(machine, BootSide()), BiosMissing);
  EXPECT_EQ(machine.image, nullptr);
}

TEST(FdsLoadTest, HostileImagesGiveErrors) {
  LoadBios();
  struct Case {
    const char* what;
    std::string image;
    Result result;
  };
  const Case cases[] = {
      {"half a side", BootSide().substr(0, SIDE / 2), CorruptData},
      {"a side and a half", BootSide() + BootSide().substr(0, SIDE / 2), CorruptData},
      {"header of zero sides", WithHeader(BootSide(), 0), CorruptData},
      {"header stating more sides than follow", WithHeader(BootSide(), 3), CorruptData},
      {"header alone", WithHeader("", 1), CorruptData},
      {"more than 255 raw sides", std::string(256 * SIDE, '\0').replace(0, 4, "\x01*NI"), CorruptData},
  };
  for (const Case& c : cases) {
    Machine machine;
    EXPECT_EQ(LoadInto(machine, c.image), c.result) << c.what;
  }
  UnloadBios();
}

TEST(FdsLoadTest, SideCountsAndSaveSize) {
  LoadBios();
  Frontend frontend;
  struct Case {
    std::string image;
    std::uint32_t sides;
    bool header;
    std::size_t saved;
  };
  const Case cases[] = {
      {BootSide(), 1, false, SIDE},
      {WithHeader(BootSide() + BootSide(), 2), 2, true, 16 + 2 * SIDE},
  };
  for (const Case& c : cases) {
    Machine machine;
    ASSERT_EQ(LoadInto(machine, c.image), Success);
    Fds& fds = *static_cast<Fds*>(machine.image);
    EXPECT_EQ(fds.NumSides(), c.sides);
    EXPECT_EQ(fds.HasHeader(), c.header);
    EXPECT_EQ(fds.GetGameId(), 0x415A5652u);
    // Change the last byte of the save: the patch then reaches exactly that far.
    const_cast<std::uint8_t*>(fds.GetSide(c.sides - 1))[SIDE - 1] = 0xEE;
    machine.Unload();
    ASSERT_EQ(frontend.saves, 1);
    // An IPS record: 3-byte offset of the changed byte within the saved data.
    const std::string& p = frontend.patch;
    ASSERT_GE(p.size(), 8u);
    const std::size_t offset =
        static_cast<std::uint8_t>(p[5]) << 16 | static_cast<std::uint8_t>(p[6]) << 8 | static_cast<std::uint8_t>(p[7]);
    EXPECT_EQ(offset, c.saved - 1);
    frontend.saves = 0;
    frontend.patch.clear();
  }
  UnloadBios();
}

TEST(FdsLoadTest, PatchIsRefusedButTheDiskLoads) {
  LoadBios();
  Machine machine;
  std::istringstream stream(BootSide());
  std::istringstream patch("PATCHEOF");
  Result patchResult = Success;
  EXPECT_EQ(machine.Load(stream, FAVORED_FAMICOM, false, &patch, false, &patchResult, Image::UNKNOWN), Success);
  EXPECT_EQ(patchResult, Unsupported);
  machine.Unload();
  UnloadBios();
}

TEST(FdsLoadTest, LogListsSidesAndFiles) {
  LoadBios();
  std::string log;
  Api::User::logCallback.Set(
      [](void* user, const char* text, unsigned long length) { static_cast<std::string*>(user)->append(text, length); },
      &log);
  Machine machine;
  const std::string side =
      SideBuilder().Files(1).File(7, "BOOT", 0x6000, 0, std::string(2048, 'x')).Raw("\x05\x06").bytes;
  EXPECT_EQ(LoadInto(machine, BootSide() + side), Success);
  Api::User::logCallback.Unset();
  EXPECT_NE(log.find("Fds: Disk 1 Side A: 0k in 1 files..\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Fds: Disk 1 Side B: 2k in 1 files, 2b trailing data..\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Fds: file: \"BOOT\", id: 23, size: 2048, index: 7, address: 6000, type: PRG\n"),
            std::string::npos)
      << log;
  machine.Unload();
  UnloadBios();
}

TEST(FdsLoadTest, AnswersToTheMachine) {
  LoadBios();
  Machine machine;
  ASSERT_EQ(LoadInto(machine, BootSide()), Success);
  const Image& image = *machine.image;
  CpuModel cpu = CPU_RP2A07;
  PpuModel ppu = PPU_RP2C07;
  EXPECT_EQ(image.GetDesiredSystem(REGION_NTSC, &cpu, &ppu), CONSOLE_FAMICOM);
  EXPECT_EQ(cpu, CPU_RP2A03);
  EXPECT_EQ(ppu, PPU_RP2C02);
  EXPECT_EQ(image.GetDesiredSystem(REGION_PAL), CONSOLE_VUD_PAL) << "favoured Famicom";
  EXPECT_EQ(image.GetDesiredAdapter(), Api::Input::ADAPTER_FAMICOM);
  EXPECT_EQ(image.GetDesiredController(4), Api::Input::UNCONNECTED);
  EXPECT_EQ(image.GetDesiredController(0), Api::Input::PAD1);
  EXPECT_EQ(image.GetPrgCrc(), Crc32::Compute(BootSide().data(), SIDE));
  machine.Unload();

  std::istringstream stream(BootSide());
  ASSERT_EQ(machine.Load(stream, FAVORED_DENDY, false, nullptr, false, nullptr, Image::DISK), Success);
  EXPECT_EQ(machine.image->GetDesiredSystem(REGION_PAL, &cpu, &ppu), CONSOLE_DENDY);
  EXPECT_EQ(cpu, CPU_DENDY);
  EXPECT_EQ(ppu, PPU_DENDY);
  machine.Unload();
  UnloadBios();
}

TEST(FdsBiosTest, SetGetAndShortStreams) {
  std::string bios(0x2000, '\x5A');
  std::istringstream shortStream(bios.substr(1));
  EXPECT_EQ(Fds::SetBios(&shortStream), CorruptData);
  EXPECT_FALSE(Fds::HasBios());
  std::ostringstream none;
  EXPECT_EQ(Fds::GetBios(none), NotReady);

  std::istringstream full(bios);
  EXPECT_EQ(Fds::SetBios(&full), Success);
  EXPECT_TRUE(Fds::HasBios());
  std::ostringstream out;
  EXPECT_EQ(Fds::GetBios(out), Success);
  EXPECT_EQ(out.str(), bios);
  EXPECT_EQ(Fds::SetBios(nullptr), Success);
  EXPECT_FALSE(Fds::HasBios());
}

TEST_F(FdsMachineTest, InsertAndEject) {
  ASSERT_EQ(LoadInto(machine, BootSide() + BootSide() + BootSide()), Success);
  machine.Reset(true);
  Fds& fds = Disk();
  EXPECT_EQ(fds.CurrentSide(), Fds::NO_DISK);
  EXPECT_EQ(fds.EjectDisk(), NothingToDo);
  EXPECT_EQ(fds.InsertDisk(0, 2), BadParameter);
  EXPECT_EQ(fds.InsertDisk(1, 1), BadParameter);
  EXPECT_EQ(fds.InsertDisk(0x80000000u, 0), BadParameter);
  EXPECT_EQ(fds.InsertDisk(0, 0), Success);
  EXPECT_EQ(fds.InsertDisk(0, 0), NothingToDo);
  EXPECT_EQ(fds.InsertDisk(0, 1), Success);
  EXPECT_EQ(frontend.events, (std::vector<std::string>{"0:00", "1:00", "0:01"}));

  // The drive stays empty for the insert delay.
  for (std::uint32_t frame = 0; frame + 1 < Fds::INSERT_DELAY; ++frame) {
    machine.Execute(nullptr, nullptr, nullptr);
    ASSERT_EQ(Peek(machine, 0x4032) & 1u, 1u) << "frame " << frame;
  }
  machine.Execute(nullptr, nullptr, nullptr);
  EXPECT_EQ(Peek(machine, 0x4032) & 1u, 0u);

  EXPECT_EQ(fds.EjectDisk(), Success);
  EXPECT_EQ(fds.CurrentSide(), Fds::NO_DISK);
  EXPECT_EQ(Peek(machine, 0x4032) & 1u, 1u);
  EXPECT_EQ(frontend.events.back(), "1:01");

  // A reset during the insert delay mounts the new side at once.
  EXPECT_EQ(fds.InsertDisk(1, 0), Success);
  EXPECT_EQ(Peek(machine, 0x4032) & 1u, 1u);
  machine.Reset(false);
  EXPECT_EQ(fds.CurrentSide(), 2u);
  EXPECT_EQ(Peek(machine, 0x4032) & 1u, 0u);
}

TEST(FdsAnalysisTest, FilesTrailingDataAndTruncation) {
  const std::string complete = SideBuilder()
                                   .Files(3)
                                   .File(0, "KYODAKU-", 0x2800, 2, std::string(224, 'k'))
                                   .File(1, "MAIN", 0x6000, 0, std::string(3000, 'p'))
                                   .File(2, "TILES", 0x0000, 1, std::string(8192, 'c'))
                                   .Raw("\x09\x08\x07")
                                   .bytes;
  Api::Fds::DiskData data;
  EXPECT_EQ(Fds::Unit::Drive::Analyze(reinterpret_cast<const std::uint8_t*>(complete.data()), data), Success);
  ASSERT_EQ(data.files.size(), 3u);
  EXPECT_STREQ(data.files[0].name, "KYODAKU-");
  EXPECT_EQ(data.files[0].type, Api::Fds::DiskData::File::TYPE_NMT);
  EXPECT_EQ(data.files[1].address, 0x6000);
  EXPECT_EQ(data.files[1].type, Api::Fds::DiskData::File::TYPE_PRG);
  EXPECT_EQ(data.files[1].data, std::vector<std::uint8_t>(3000, 'p'));
  EXPECT_EQ(data.files[2].type, Api::Fds::DiskData::File::TYPE_CHR);
  EXPECT_EQ(data.files[2].index, 2);
  EXPECT_EQ(data.files[2].id, 0x12);
  EXPECT_EQ(data.raw, (std::vector<std::uint8_t>{9, 8, 7}));

  // The second file's data runs past the side's end.
  // Its header ends 40 bytes before the side does.
  const std::string first(SIDE - 56 - 2 - 16 - 1 - 16 - 40, 'a');
  SideBuilder truncated;
  truncated.Files(2).File(0, "FIRST", 0x6000, 0, first).File(1, "SECOND", 0x7000, 0, std::string(100, 's'));
  EXPECT_EQ(Fds::Unit::Drive::Analyze(reinterpret_cast<const std::uint8_t*>(truncated.bytes.data()), data),
            BadDumpWarning);
  ASSERT_EQ(data.files.size(), 2u);
  EXPECT_EQ(data.files[0].data, std::vector<std::uint8_t>(first.begin(), first.end()));
  EXPECT_STREQ(data.files[1].name, "SECOND");
  EXPECT_EQ(data.files[1].data, std::vector<std::uint8_t>(100, 0));
  EXPECT_TRUE(data.raw.empty());

  // Hostile sides never read outside the side.
  for (const std::uint8_t code : {1, 2, 3, 4, 0xFF}) {
    std::string side(SIDE, static_cast<char>(code));
    EXPECT_GE(Fds::Unit::Drive::Analyze(reinterpret_cast<const std::uint8_t*>(side.data()), data), Success);
  }
}

// The disk fuzz target's BIOS: two passes over the side, each reading block 1, the file count
// and every file the count promises, a file appended between them; a side that breaks off ends
// its passes early. All within the 150 frames the fuzz target allows an input.
TEST(FdsReaderBiosTest, ReadsEveryFileTheCountPromisesInTwoPasses) {
  const std::vector<std::uint8_t> bios = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/fds_reader_bios.bin");
  std::istringstream biosStream(std::string(bios.begin(), bios.end()));
  ASSERT_EQ(Fds::SetBios(&biosStream), Success);
  struct Case {
    const char* what;
    std::string side;
    std::uint32_t count, read, sum;
    std::size_t appended;
  };
  const Case cases[] = {
      {"three files",
       SideBuilder()
           .Files(3)
           .File(0, "ONE", 0x6000, 0, std::string(5, '\1'))
           .File(1, "TWO", 0x7000, 0, std::string(300, '\1'))
           .File(2, "THREE", 0x8000, 0, std::string(2, '\1'))
           .bytes,
       3, 3, 102, 419},
      {"a count of five over one file", SideBuilder().Files(5).File(0, "ONE", 0x6000, 0, std::string(4, '\2')).bytes,
       5, 1, 16, std::string::npos},
      {"block 1 and nothing after it", std::string("\1*NI", 4) + std::string(SIDE - 4, '\0'), 0, 0, 0,
       std::string::npos},
  };
  for (const Case& c : cases) {
    Frontend frontend;
    Machine machine;
    ASSERT_EQ(LoadInto(machine, c.side), Success) << c.what;
    machine.Reset(true);
    ASSERT_EQ(static_cast<Fds*>(machine.image)->InsertDisk(0, 0), Success);
    machine.Reset(true);
    for (int frame = 0; frame < 150 && Peek(machine, 0x0301) != 0xA5; ++frame)
      machine.Execute(nullptr, nullptr, nullptr);
    EXPECT_EQ(Peek(machine, 0x0301), 0xA5u) << c.what << ": both passes over";
    EXPECT_EQ(Peek(machine, 0x0300), 2u) << c.what;
    EXPECT_EQ(Peek(machine, 0x0302), 1u) << c.what << ": one timer IRQ";
    EXPECT_EQ(Peek(machine, 0x0303), c.count) << c.what;
    EXPECT_EQ(Peek(machine, 0x0304), c.read) << c.what;
    EXPECT_EQ(Peek(machine, 0x0305), c.sum) << c.what << ": the data bytes of both passes";
    const auto* side = reinterpret_cast<const char*>(static_cast<Fds*>(machine.image)->GetSide(0));
    EXPECT_EQ(std::string(side, SIDE).find("APPENDED"), c.appended) << c.what;
  }
  UnloadBios();
}

}  // namespace
}  // namespace Core
}  // namespace Vud
