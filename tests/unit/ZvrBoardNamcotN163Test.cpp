// The Namcot 163 board and its wavetable sound: the counter, the name-table slots, the sound
// RAM ports, channel setup, battery blocks and states.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "ZvrBatteryHarness.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "ZvrProgramRunner.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrFile.hpp"
#include "core/boards/namcot/ZvrBoardNamcotN163.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Boards::Namcot::N163;

// The two ids differ by 0x8001: 0x8000 goes with 8K of W-RAM and the lowest bit with a battery.
constexpr BoardType::Id N163_PLAIN = 0x13660000;
constexpr BoardType::Id N163_WRAM_SOUND_BATTERY = 0x13668001;

class N163Bench : public FpBoardBench {
 public:
  // Setup is static because it runs to build the base class argument, before this object's own
  // part exists.
  explicit N163Bench(BoardType::Id id = N163_PLAIN, bool battery = false)
      : FpBoardBench(Setup(id, battery)) {}

  // The downcast is unchecked, so the bench must hold an N163 id, and each test asserts that the
  // board was built before it comes here.
  const N163::Sound& Sound() const { return static_cast<const N163&>(*board).GetSound(); }

  // Bit 7 of the $F800 value turns on auto-increment. With addresses below 0x80, as used here, the
  // port stays on the byte just written, and a later read of $4800 would return it.
  void SoundWrite(std::uint32_t address, std::uint32_t data) {
    Poke(0xF800, address);
    Poke(0x4800, data);
  }

 private:
  static BoardSetup Setup(BoardType::Id id, bool battery) {
    BoardSetup setup{id, 128, 256};
    setup.battery = battery;
    return setup;
  }
};

// $5000 holds the low byte of the counter, $5800 the upper seven bits plus the enable in bit 7.
// 0xFF and 0xFE make 0x7FFE, so the top, 0x7FFF, is reached within the eight cycles. Reading 0xFF
// from both ports afterwards shows that it neither wraps nor loses its enable bit.
TEST(BoardNamcotN163Test, CounterFiresWhenItReachesTheTopAndStopsThere) {
  N163Bench bench;
  ASSERT_TRUE(bench.board);
  bench.Poke(0x5800, 0xFF);
  bench.Poke(0x5000, 0xFE);
  bench.cpu.StealCycles(bench.cpu.GetClock(8));
  EXPECT_EQ(bench.Peek(0x5800), 0xFFu);
  EXPECT_EQ(bench.Peek(0x5000), 0xFFu);
  EXPECT_TRUE(bench.IrqRaised());
  // Writing the counter port acknowledges the interrupt, even though the value written leaves the
  // counter at its top.
  bench.Poke(0x5000, 0xFF);
  EXPECT_FALSE(bench.IrqRaised());

  // With bit 7 clear the counter is disabled, so 0x7F10 must read back unchanged after the same
  // eight cycles.
  bench.Poke(0x5800, 0x7F);
  bench.Poke(0x5000, 0x10);
  bench.cpu.StealCycles(bench.cpu.GetClock(8));
  EXPECT_EQ(bench.Peek(0x5800), 0x7Fu);
  EXPECT_EQ(bench.Peek(0x5000), 0x10u);
  EXPECT_FALSE(bench.IrqRaised());
}

TEST(BoardNamcotN163Test, NameTableSlotsShowChrRomOrConsoleRam) {
  N163Bench bench;
  ASSERT_TRUE(bench.board);
  const Vud::Core::Ppu::NmtMem& nmt = bench.ppu.GetNmtMem();
  // Values from 0xE0 up choose console RAM and bit 0 picks its page, so E1, E0, E1, E0 read as
  // "1010".
  bench.Poke(0xC000, 0xE1);
  bench.Poke(0xC800, 0xE0);
  bench.Poke(0xD000, 0xE1);
  bench.Poke(0xD800, 0xE0);
  EXPECT_EQ(bench.Mirroring(), "1010");
  // 0xDF is the highest value that still means CHR-ROM. $DFFF is the last address of slot 3's
  // port, which shows that the whole 2K range decodes to one register. The other slots keep their
  // RAM pages.
  bench.Poke(0xDFFF, 0xDF);
  EXPECT_EQ(nmt.GetPageSource(3), 1u);
  EXPECT_EQ(nmt.Peek(0xC00), 0xDFu);
  bench.Poke(0xE000, 5);
  bench.Poke(0xB800, 0x33);
  EXPECT_EQ(bench.PrgBank(0x8000), 5u);
  EXPECT_EQ(bench.ChrBank(7), 0x33u);
}

TEST(BoardNamcotN163Test, SoundRamPortsAutoIncrementAndWrap) {
  N163Bench bench;
  ASSERT_TRUE(bench.board);
  // Sixteen writes from $7C end at 0x8C, which the seven-bit address turns into 0x0C. The values
  // 0xA0 to 0xA3 land in $7C-$7F and 0xA4 onwards starts again at $00.
  bench.Poke(0xF800, 0xFC);  // $7C with auto-increment
  for (std::uint32_t i = 0; i < 16; ++i) bench.Poke(0x4800, 0xA0 + i);
  EXPECT_EQ(bench.Sound().GetAddress(), 0x0Cu);
  bench.Poke(0xF800, 0x80);
  EXPECT_EQ(bench.Peek(0x4800), 0xA4u);
  EXPECT_EQ(bench.Peek(0x4800), 0xA5u);
  bench.Poke(0xF800, 0x7F);  // no increment
  EXPECT_EQ(bench.Peek(0x4800), 0xA3u);
  EXPECT_EQ(bench.Peek(0x4800), 0xA3u);
  EXPECT_EQ(bench.Sound().GetStartChannel(), 5u);  // 0xA3 at $7F: three channels
}

// Bits 4-6 of $7F hold the number of playing channels less one, and the channels are counted down
// from 7. 0x70 therefore starts at channel 0 and 0x0F at channel 7, while 8, the value before any
// write, means that no channel plays.
TEST(BoardNamcotN163Test, ChannelCountActivationAndPhase) {
  N163Bench bench;
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.Sound().GetStartChannel(), 8u);
  bench.SoundWrite(0x7F, 0x70);
  EXPECT_EQ(bench.Sound().GetStartChannel(), 0u);
  bench.SoundWrite(0x7F, 0x0F);
  EXPECT_EQ(bench.Sound().GetStartChannel(), 7u);

  bench.SoundWrite(0x00, 0xF1);
  // Channel 7 owns $78-$7F. Its frequency is $78, then $7A, then the low two bits of $7C: 0xFF,
  // 0x10 and 3 give 0x310FF. The upper six bits of $7C give the length as 0x100 - 0xE0 = 0x20,
  // kept shifted left by 18 to match the phase.
  bench.SoundWrite(0x78, 0xFF);
  bench.SoundWrite(0x7A, 0x10);
  bench.SoundWrite(0x7C, 0x1F);  // below 0x20: silent
  EXPECT_FALSE(bench.Sound().GetChannel(7).active);
  bench.SoundWrite(0x7C, 0xE3);
  EXPECT_TRUE(bench.Sound().GetChannel(7).active);
  EXPECT_EQ(bench.Sound().GetChannel(7).frequency, 0x310FFu);
  EXPECT_EQ(bench.Sound().GetChannel(7).waveLength, 0x20u << 18);

  // GetSample advances the phase, so it can't be called through the const accessor. The cast is
  // legal because the board object itself isn't const.
  N163::Sound& sound = const_cast<N163::Sound&>(bench.Sound());
  for (int i = 0; i < 8; ++i) sound.GetSample();
  const std::uint32_t phase = bench.Sound().GetChannel(7).phase;
  EXPECT_NE(phase, 0u);
  bench.SoundWrite(0x7C, 0xE0);  // same length: phase kept
  EXPECT_EQ(bench.Sound().GetChannel(7).phase, phase);
  // 0xE4 changes the length from 0x20 to 0x1C, and a new length restarts the wave. The write
  // before it changed only the two frequency bits.
  bench.SoundWrite(0x7C, 0xE4);
  EXPECT_EQ(bench.Sound().GetChannel(7).phase, 0u);
}

TEST(BoardNamcotN163Test, StateRoundTripsAndRebuildsTheChannels) {
  N163Bench bench;
  ASSERT_TRUE(bench.board);
  bench.SoundWrite(0x78, 0x20);
  bench.SoundWrite(0x7C, 0xE0);
  bench.SoundWrite(0x7E, 0x40);
  bench.SoundWrite(0x7F, 0x3F);
  bench.Poke(0x5800, 0x92);
  bench.Poke(0x5000, 0x34);
  bench.Poke(0xF800, 0x85);
  const std::string saved = bench.SaveState();

  // The power cycle and the different channel count make sure that the values checked below come
  // from the state and not from what the board still held.
  bench.PowerOn();
  bench.SoundWrite(0x7F, 0x00);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
  // 0x3F at $7F means four channels, so the first is 4, and a volume of 15, kept as 15 * 16 =
  // 0xF0.
  EXPECT_EQ(bench.Sound().GetStartChannel(), 4u);
  EXPECT_EQ(bench.Sound().GetChannel(7).waveOffset, 0x40u);
  EXPECT_EQ(bench.Sound().GetChannel(7).volume, 0xF0u);
  EXPECT_TRUE(bench.Sound().GetChannel(7).active);
  EXPECT_EQ(bench.Sound().GetAddress(), 0x05u);

  // The search for RAM starts inside the N63 chunk, so an earlier chunk of the same name can't be
  // taken for it. The cut falls within the 128 bytes of sound RAM, and the load must throw.
  const std::size_t ram = FpBoardBench::FindChunk(saved, "RAM", FpBoardBench::FindChunk(saved, "N63"));
  EXPECT_THROW(bench.LoadState(saved.substr(0, ram + 40)), Vud::Result);
}


TEST(BoardNamcotN163Test, BatteryKeepsWramAndTheSoundRamThatResetLeaves) {
  // The battery image is 0x2000 bytes of W-RAM followed by 0x80 bytes of sound RAM.
  BatteryFiles files(0x2080);
  N163Bench bench(N163_WRAM_SOUND_BATTERY, true);
  ASSERT_TRUE(bench.board);
  Vud::Core::File file;
  bench.board->Load(file);
  // The resets come after the load on purpose: neither may clear the bytes that the battery
  // brought in.
  bench.PowerOn();
  bench.cpu.GetApu().Reset(true);
  EXPECT_EQ(bench.Peek(0x7000), 0x42u);
  bench.Poke(0xF800, 0x10);
  EXPECT_EQ(bench.Peek(0x4800), 0x42u);

  bench.SoundWrite(0x11, 0x99);
  bench.board->Save(file);
  ASSERT_EQ(files.saved.size(), 0x2080u);
  EXPECT_EQ(static_cast<std::uint8_t>(files.saved[0x2011]), 0x99u);
}

// A frontend that keeps the battery in its own save memory, as the libretro glue does: the
// core's raw storage, which it fills after the load and reads back at any time. The image is
// a romset, whose chip list carries the battery of the chip's sound RAM.
class SaveMemoryFrontend {
 public:
  // Skips the 16-byte header, takes 128K as PRG and the rest as CHR, so the image must be at least
  // that long.
  explicit SaveMemoryFrontend(const std::vector<std::uint8_t>& image)
      : prg(image.begin() + 16, image.begin() + 16 + 128 * 1024), chr(image.begin() + 16 + 128 * 1024, image.end()) {
    // The callback is shared by the whole process and holds this object's address. The frontend
    // must therefore stay in place and outlive every load and unload it answers.
    Vud::Api::User::fileIoCallback.Set(&Answer, this);
  }
  ~SaveMemoryFrontend() { Vud::Api::User::fileIoCallback.Unset(); }

  static std::vector<std::uint8_t> Document() {
    const std::string text =
        "<?xml version='1.0'?><romset><game><cartridge system='famicom'><board type='NAMCOT-163' mapper='19'>"
        "<prg size='128k' file='prg'/><chr size='128k' file='chr'/><wram size='8k' battery='1'/>"
        "<chip type='163' battery='1'/></board></cartridge></game></romset>";
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }

  // Borrowed from the core, never freed here, and replaced at each battery load.
  std::uint8_t* memory = nullptr;
  unsigned long size = 0;
  bool savedFromMemory = false;

 private:
  static void Answer(void* user, Vud::Api::User::File& request) {
    using File = Vud::Api::User::File;
    auto& self = *static_cast<SaveMemoryFrontend*>(user);
    if (request.GetAction() == File::LOAD_ROM) {
      const std::vector<std::uint8_t>& rom = request.GetName() == L"prg" ? self.prg : self.chr;
      request.SetContent(rom.data(), rom.size());
    } else if (request.GetAction() == File::LOAD_BATTERY) {
      // Only the address and size are taken. Nothing is filled in yet, so the core can't rely on
      // the contents at this point.
      void* data = nullptr;
      request.GetRawStorage(data, self.size);
      self.memory = static_cast<std::uint8_t*>(data);
    } else if (request.GetAction() == File::SAVE_BATTERY) {
      const void* data = nullptr;
      unsigned long length = 0;
      request.GetContent(data, length);
      // Comparing pointers, not bytes, proves that the core saves from the very block it handed
      // out and not from a copy.
      self.savedFromMemory = data == self.memory && length == self.size;
    }
  }

  std::vector<std::uint8_t> prg, chr;
};

TEST(BoardNamcotN163Test, BothBatteryBlocksLiveInTheFrontendsSaveMemoryAcrossAPowerCycle) {
  SaveMemoryFrontend frontend(Zvr::Tools::ReadFileBytes(Zvr::Test::ProgramRunner::Fixture("namcot_n163_battery")));
  std::vector<std::uint8_t> kept;
  {
    Zvr::Test::ProgramRunner runner(SaveMemoryFrontend::Document());
    ASSERT_NE(frontend.memory, nullptr);
    ASSERT_EQ(frontend.size, 0x2000u + N163::Sound::RAM_SIZE);
    // The frontend fills its memory after the load, before the first frame.
    frontend.memory[0] = 41;
    frontend.memory[0x2011] = 0x99;
    runner.RunFrames(2);
    EXPECT_EQ(runner.Ram(0x00), 0x99) << "the game reads the frontend's sound RAM";
    EXPECT_EQ(frontend.memory[0], 42) << "W-RAM written by the game reaches the frontend";
    EXPECT_EQ(frontend.memory[0x2010], 42) << "sound RAM written by the game reaches the frontend";
    // Copied before the unload, after which the core's block may no longer be used.
    kept.assign(frontend.memory, frontend.memory + frontend.size);
    runner.machine.Unload();
    EXPECT_TRUE(frontend.savedFromMemory);
  }
  Zvr::Test::ProgramRunner runner(SaveMemoryFrontend::Document());
  // The equal sizes are asserted first because the copy below writes that many bytes into the
  // core's block.
  ASSERT_EQ(frontend.size, kept.size());
  std::memcpy(frontend.memory, kept.data(), kept.size());
  runner.RunFrames(2);
  // The game adds one to this byte at each run: 41 became 42 in the first, so 43 shows that the
  // kept value was read back.
  EXPECT_EQ(frontend.memory[0], 43);
  EXPECT_EQ(runner.Ram(0x00), 0x99);
  runner.machine.Unload();
}

}  // namespace
}  // namespace ZvrTest
