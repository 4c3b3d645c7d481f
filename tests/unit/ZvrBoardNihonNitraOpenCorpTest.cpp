// Nihon's UNROM M5, Nitra's address-driven MMC3, Open Corp's DAOU 306 and the RumbleStation
// multicart.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id UNROM_M5 = 0xB4400280;
constexpr BoardType::Id NITRA = 0xFA660020;
constexpr BoardType::Id DAOU306 = 0x9C568040;
constexpr BoardType::Id RUMBLE_STATION = 0x2E780000;

TEST(BoardSmallMakersTest, UnRomM5SwitchesTheUpperHalf) {
  FpBoardBench bench({UNROM_M5, 128, 0});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0xC000), 14u);
  bench.Poke(0x8000, 3);  // over ROM byte 0: no bus conflict
  EXPECT_EQ(bench.PrgBank(0xC000), 6u);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
}

TEST(BoardSmallMakersTest, NitraTakesRegisterAndValueFromTheAddress) {
  FpBoardBench bench({NITRA, 512, 256});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8046, 0xFF);  // select register 6, PRG swap
  bench.Poke(0x8405, 0x00);  // value 5 into it
  EXPECT_EQ(bench.PrgBank(0xC000), 5u);
  EXPECT_EQ(bench.PrgBank(0x8000), 62u);
  bench.Poke(0xA001, 0x00);  // A10 clear: the mirroring port, value 1
  EXPECT_EQ(bench.Mirroring(), "0011");
  bench.Poke(0xA000, 0xFF);
  EXPECT_EQ(bench.Mirroring(), "0101");
  bench.Poke(0x8002, 0x00);
  bench.Poke(0x8421, 0x00);  // register 2 = 0x21 at $1000
  EXPECT_EQ(bench.ChrOffset(4), 0x21u);
  const std::string saved = bench.SaveState();
  bench.PowerOn();
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
}

TEST(BoardSmallMakersTest, Daou306SingleAddressRegisters) {
  FpBoardBench bench({DAOU306, 256, 256});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.Mirroring(), "0000");
  const std::uint32_t ports[8] = {0xC000, 0xC001, 0xC002, 0xC003, 0xC008, 0xC009, 0xC00A, 0xC00B};
  for (std::uint32_t i = 0; i < 8; ++i) bench.Poke(ports[i], 0x40 + i);
  for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(bench.ChrOffset(page), 0x40 + page);
  bench.Poke(0xC004, 0x11);
  bench.Poke(0xC014, 0x11);
  EXPECT_EQ(bench.ChrOffset(0), 0x40u);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  bench.Poke(0xC010, 0x05);
  EXPECT_EQ(bench.PrgBank(0x8000), 10u);
  EXPECT_EQ(bench.PrgBank(0xC000), 30u);
}

TEST(BoardSmallMakersTest, RumbleStationCombinesOuterAndInnerBits) {
  FpBoardBench bench({RUMBLE_STATION, 1024, 1024});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x6000, 0x21);
  bench.Poke(0x8001, 0x71);
  EXPECT_EQ(bench.PrgBank(0x8000), 12u);  // 32K bank 3
  EXPECT_EQ(bench.ChrOffset(0), 0x17u * 8);
  bench.Poke(0x8000, 0x71);  // over ROM byte 12: bit 0 and CHR bits lost
  EXPECT_EQ(bench.PrgBank(0x8000), 8u);
  EXPECT_EQ(bench.ChrOffset(0), 0x10u * 8);
  bench.SoftReset();  // every reset: 32K bank 0
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);

  FpBoardBench small({RUMBLE_STATION, 1024, 64});
  ASSERT_TRUE(small.board);
  small.Poke(0x6000, 0x20);  // CHR 16 wraps to 0 at 64K
  small.Poke(0x8001, 0x10);
  EXPECT_EQ(small.ChrOffset(0), 8u);  // the wrapped bank is what the next write keeps
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Nihon::UnRomM5", "Nitra::Tda", "OpenCorp::Daou306", "RumbleStation"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"nihon_unrom_m5", "NIHON UNROM M5"},
    {"nitra", "NITRA"},
    {"opencorp_daou306", "DAOU 306"},
    {"rumblestation", "RUMBLESTATION 15-IN-1"},
};

TEST(BoardNihonNitraOpenCorpTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(FamilyIds().size(), 5u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardNihonNitraOpenCorpTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

TEST(BoardNihonNitraOpenCorpTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {nullptr, 250, 0, 128, 32, 0, 0xFA660020, true}, {nullptr, 156, 0, 128, 32, 0, 0x9C568040, true},
      {nullptr, 46, 0, 128, 32, 0, 0x2E780000, true},
  });
}

TEST(BoardNihonNitraOpenCorpTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardNihonNitraOpenCorpTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardNihonNitraOpenCorpTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {});
}

TEST(BoardNihonNitraOpenCorpTest, BatteryWramComesBackThroughTheFileCallback) {
  ExpectBatteryComesBack({{0x9C568040, 0x4000, 0x00}});
}

}  // namespace
}  // namespace ZvrTest
