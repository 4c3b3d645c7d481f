// Multicart programs through the whole machine: each switches its board's banks and mirroring
// and, on the MMC3 kinds, takes the counter's IRQs, then reports at $F0.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZvrProgramRunner.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrDipSwitches.hpp"

namespace ZvrTest {
namespace {

using Zvr::Test::ProgramRunner;

TEST(BoardBmcProgramsTest, ProgramsPass) {
  for (const char* name :
       {"bmc_fk23c", "bmc_superbig", "bmc_goldencard", "bmc_gamestar_b", "bmc_vt5201", "bmc_ws", "bmc_ballgames"}) {
    SCOPED_TRACE(name);
    ProgramRunner runner(ProgramRunner::Fixture(name));
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 20), 1u);
  }
}

// Each press of reset starts the next game; the fourth comes back to the first.
TEST(BoardBmcProgramsTest, ResetButtonCyclesTheGames) {
  ProgramRunner runner(ProgramRunner::Fixture("bmc_reset_4in1"));
  // The work RAM outlives a press: clear the verdict and the game number before each run.
  const auto press = [&runner](bool hard) {
    runner.machine.Reset(hard);
    runner.machine.cpu.GetRam()[ProgramRunner::VERDICT] = 0;
    runner.machine.cpu.GetRam()[0xF1] = 0xFF;
  };
  for (std::uint32_t presses = 0; presses < 6; ++presses) {
    SCOPED_TRACE(presses);
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 10), 1u);
    EXPECT_EQ(runner.Ram(0xF1), presses % 4);
    press(false);
  }
  press(true);
  EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 10), 1u);
  EXPECT_EQ(runner.Ram(0xF1), 0u);
}

// The menu reads the switch the frontend set.
TEST(BoardBmcProgramsTest, MenuReadsTheSwitch) {
  ProgramRunner runner(ProgramRunner::Fixture("bmc_vt5201"));
  auto* switches = static_cast<Vud::Core::DipSwitches*>(
      runner.machine.image->QueryExternalDevice(Vud::Core::Image::EXT_DIP_SWITCHES));
  ASSERT_NE(switches, nullptr);
  switches->SetValue(0, 3);
  runner.machine.Reset(true);
  EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 10), 1u);
  EXPECT_EQ(runner.Ram(0xF1), 3u);
}

// The frontend's side of the battery file: what it was handed at the last save.
struct BatteryStore {
  static void Serve(void* userData, Vud::Api::User::File& request) {
    BatteryStore& store = *static_cast<BatteryStore*>(userData);
    if (request.GetAction() == Vud::Api::User::File::LOAD_BATTERY) {
      if (!store.saved.empty()) request.SetContent(store.saved.data(), static_cast<unsigned long>(store.saved.size()));
    } else if (request.GetAction() == Vud::Api::User::File::SAVE_BATTERY) {
      const void* data = nullptr;
      unsigned long size = 0;
      ASSERT_EQ(request.GetContent(data, size), Vud::Success);
      store.saved.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    }
  }

  std::vector<std::uint8_t> saved;
};

// Behind the locked outer register the W-RAM is the cart's battery RAM: 8K through the file
// callback, back at the next power-on.
TEST(BoardBmcProgramsTest, BatteryRamComesBackAfterAPowerCycle) {
  BatteryStore store;
  Vud::Api::User::fileIoCallback.Set(&BatteryStore::Serve, &store);
  for (std::uint32_t power = 1; power <= 2; ++power) {
    SCOPED_TRACE(power);
    ProgramRunner runner(ProgramRunner::Fixture("bmc_marioparty_battery"));
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 10), 1u);
    EXPECT_EQ(runner.machine.cpu.Peek(0x6100), power);
    runner.machine.Unload();
    ASSERT_EQ(store.saved.size(), 0x2000u);
    EXPECT_EQ(store.saved[0x100], power);
    EXPECT_EQ(store.saved[0x101], 0xA5u);
  }
  Vud::Api::User::fileIoCallback.Unset();
}

}  // namespace
}  // namespace ZvrTest
