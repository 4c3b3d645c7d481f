// MMC6: the chip's 1K of RAM with its per-half enables, the RAM enable of the bank select
// register, and the state.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrFpBoardHarness.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrFile.hpp"

namespace ZvrTest {
namespace {

// The tests open the chip's RAM through the bank select at $8000 and the control at $A001, then
// check $7000 to $7FFF with plain reads and writes. The control is ignored until bit 5 of the bank
// select has been set once, and a reset brings that lock back, so nearly every test goes through
// SetControl first. RAM that is closed altogether reads as the high byte of its address.
// BatteryFiles stands in for the host's file handling, so the battery test can see what is loaded
// and saved.
constexpr BoardType::Id HKROM = 0x04660020;

// Unlocks the control with bank select bit 5 and sets it.
void SetControl(FpBoardBench& bench, std::uint32_t control) {
  // This write also changes which bank register $8001 addresses, so a test that sets banks has to
  // write $8000 again afterwards.
  bench.Poke(0x8000, 0x20);
  bench.Poke(0xA001, control);
}

TEST(BoardMmc6Test, ControlNeedsTheRamEnableOnce) {
  FpBoardBench bench({HKROM, 512, 256});
  ASSERT_TRUE(bench.board);
  bench.Poke(0xA001, 0xF0);
  bench.Poke(0x7000, 0x11);
  // 0x70 is open bus: the control write was dropped because bit 5 had not been set.
  EXPECT_EQ(bench.Peek(0x7000), 0x70u);

  SetControl(bench, 0xF0);
  bench.Poke(0x7000, 0x11);
  bench.Poke(0x7200, 0x22);
  EXPECT_EQ(bench.Peek(0x7000), 0x11u);
  EXPECT_EQ(bench.Peek(0x7200), 0x22u);

  bench.Poke(0x8000, 0x00);  // accepted from now on without bit 5
  bench.Poke(0xA001, 0x00);
  EXPECT_EQ(bench.Peek(0x7000), 0x70u);
}

TEST(BoardMmc6Test, RamStartsZeroed) {
  FpBoardBench bench({HKROM, 512, 256});
  ASSERT_TRUE(bench.board);
  // 0xA0 sets the read bits of both halves and no write bit, so the contents are seen exactly as
  // the chip starts.
  SetControl(bench, 0xA0);
  for (std::uint32_t address = 0x7000; address < 0x7400; ++address) ASSERT_EQ(bench.Peek(address), 0u) << address;
}

TEST(BoardMmc6Test, HalvesHaveTheirOwnEnables) {
  struct Case {
    std::uint32_t control;
    // Once one half is readable, the other reads 0 instead of open bus. With neither readable,
    // both give their address's high byte, 0x70 and 0x72.
    std::uint32_t read7000, read7200;
    std::uint32_t afterWrite7000, afterWrite7200;
  } const cases[] = {
      {0x31, 0x11, 0x00, 0x55, 0x00},  // lower half read and write
      {0x81, 0x00, 0x22, 0x00, 0x22},  // upper half read only
      {0x11, 0x70, 0x72, 0x70, 0x72},  // a write bit alone: no reads, and writes need the read bit
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    FpBoardBench bench({HKROM, 512, 256});
    ASSERT_TRUE(bench.board);
    // Both halves are filled while fully open, so a 0 read later comes from the enables and not
    // from empty RAM.
    SetControl(bench, 0xF0);
    bench.Poke(0x7000, 0x11);
    bench.Poke(0x7200, 0x22);

    bench.Poke(0xA001, c.control);
    EXPECT_EQ(bench.Peek(0x7000), c.read7000);
    EXPECT_EQ(bench.Peek(0x7200), c.read7200);
    bench.Poke(0x7000, 0x55);
    bench.Poke(0x7200, 0x66);
    EXPECT_EQ(bench.Peek(0x7000), c.afterWrite7000);
    EXPECT_EQ(bench.Peek(0x7200), c.afterWrite7200);
  }
}

TEST(BoardMmc6Test, RamMirrorsEveryKilobyteAndSixThousandIsOpenBus) {
  FpBoardBench bench({HKROM, 512, 256});
  ASSERT_TRUE(bench.board);
  SetControl(bench, 0x31);
  bench.Poke(0x7000, 0x5A);
  EXPECT_EQ(bench.Peek(0x7400), 0x5Au);
  // $7000, $7400 and $7C00 differ by multiples of 0x400, so they reach the same byte.
  EXPECT_EQ(bench.Peek(0x7C00), 0x5Au);
  bench.Poke(0x6000, 0x12);
  EXPECT_EQ(bench.Peek(0x6000), 0x60u);
}

TEST(BoardMmc6Test, ResetLocksTheControlAgain) {
  FpBoardBench bench({HKROM, 512, 256});
  ASSERT_TRUE(bench.board);
  SetControl(bench, 0xF0);
  bench.Poke(0x7000, 0x11);
  // Bit 5 is cleared before the reset, so what locks the control again is the reset itself.
  bench.Poke(0x8000, 0x00);
  bench.SoftReset();
  EXPECT_EQ(bench.Peek(0x7000), 0x70u);
  bench.Poke(0xA001, 0xF0);
  EXPECT_EQ(bench.Peek(0x7000), 0x70u);
  SetControl(bench, 0xF0);
  // The byte written before the reset is still there: a soft reset closes the RAM without clearing
  // it.
  EXPECT_EQ(bench.Peek(0x7000), 0x11u);
}

TEST(BoardMmc6Test, StateKeepsRamAndControl) {
  FpBoardBench bench({HKROM, 512, 256});
  ASSERT_TRUE(bench.board);
  SetControl(bench, 0xF0);
  bench.Poke(0x7123, 0x77);
  // Bit 5 is off here, yet the control stays unlocked, and register 7 takes the bank seen at
  // $A000.
  bench.Poke(0x8000, 0x07);
  bench.Poke(0x8001, 0x09);
  const std::string saved = bench.SaveState();

  bench.Poke(0x7123, 0x00);
  // The control closes after the RAM write, which would otherwise be dropped. After the load, 0x77
  // proves contents and control together, since closed RAM would read 0x71.
  bench.Poke(0xA001, 0x00);
  bench.Poke(0x8001, 0x03);
  bench.LoadState(saved);
  EXPECT_EQ(bench.Peek(0x7123), 0x77u);
  EXPECT_EQ(bench.PrgBank(0xA000), 9u);
  EXPECT_EQ(bench.SaveState(), saved);
}

// Answers battery loads with 1K of 0x42 and keeps what saves hand over.
class BatteryFiles {
 public:
  // The callback is shared by the whole process and holds this object's address, so the destructor
  // must unset it, and two instances must not be alive at once.
  BatteryFiles() { Vud::Api::User::fileIoCallback.Set(&Answer, this); }
  ~BatteryFiles() { Vud::Api::User::fileIoCallback.Unset(); }

  int loads = 0;
  std::string saved;

 private:
  static void Answer(void* user, Vud::Api::User::File& request) {
    BatteryFiles& self = *static_cast<BatteryFiles*>(user);
    if (request.GetAction() == Vud::Api::User::File::LOAD_BATTERY) {
      ++self.loads;
      const std::string content(0x400, '\x42');
      request.SetContent(content.data(), static_cast<unsigned long>(content.size()));
    } else if (request.GetAction() == Vud::Api::User::File::SAVE_BATTERY) {
      const void* data = nullptr;
      unsigned long size = 0;
      // The bytes are copied out, so they can be checked after the request is gone. A failed
      // GetContent leaves the earlier contents.
      if (request.GetContent(data, size) >= 0) self.saved.assign(static_cast<const char*>(data), size);
    }
  }
};

TEST(BoardMmc6Test, BatteryKeepsTheChipRamOnlyOnBatteryBoards) {
  for (const bool battery : {true, false}) {
    SCOPED_TRACE(battery);
    // Declared before the bench and so destroyed after it, which keeps the callback valid for the
    // bench's whole life.
    BatteryFiles files;
    BoardSetup setup{HKROM, 512, 256};
    setup.battery = battery;
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    Vud::Core::File file;
    // Loading comes before power-on, so 0x42 read afterwards also shows that power-on keeps
    // battery contents.
    bench.board->Load(file);
    bench.PowerOn();
    SetControl(bench, 0xF0);
    EXPECT_EQ(bench.Peek(0x7001), battery ? 0x42u : 0x00u);

    bench.Poke(0x7001, 0x99);
    bench.board->Save(file);
    EXPECT_EQ(files.loads, battery ? 1 : 0);
    if (battery) {
      ASSERT_EQ(files.saved.size(), 0x400u);
      EXPECT_EQ(static_cast<std::uint8_t>(files.saved[1]), 0x99u);
      // Byte 0 was not written, so the save holds the loaded contents with the one change at
      // offset 1.
      EXPECT_EQ(static_cast<std::uint8_t>(files.saved[0]), 0x42u);
    } else {
      EXPECT_TRUE(files.saved.empty());
    }
  }
}

TEST(BoardMmc6Test, ProgramPasses) {
  ProgramRunner runner(ProgramRunner::Fixture("board_mmc6"));
  EXPECT_EQ(runner.BoardName(), "VUD-HKROM");
  EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 10), 1u);
}

}  // namespace
}  // namespace ZvrTest
