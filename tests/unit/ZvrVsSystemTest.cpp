// The VS cabinet on a bare CPU: the game table, DIP bits, coins, the ports it takes over, the
// protection devices, the input mappers and the "VSS" chunk.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"
#include "core/vs/ZvrVsInputMapper.hpp"
#include "core/vs/ZvrVsCounterProtection.hpp"
#include "core/vs/ZvrVsSuperXevious.hpp"
#include "core/vs/ZvrVsSystem.hpp"

namespace {

using Vud::Core::Cpu;
using Vud::Core::Ppu;
using Vud::Core::PpuModel;
using VsSystem = Vud::Core::Cartridge::VsSystem;
using InputMapper = VsSystem::InputMapper;
using Controllers = Vud::Core::Input::Controllers;
namespace State = Vud::Core::State;

constexpr std::uint32_t UNKNOWN_CRC = 0x12345678;

// What the machine's controller ports would answer, and what was written to them.
struct FakePorts {
  std::uint32_t value = 0;
  std::vector<std::uint32_t> writes;

  static std::uint32_t Peek(void* self, std::uint32_t) { return static_cast<FakePorts*>(self)->value; }
  static void Poke(void* self, std::uint32_t, std::uint32_t data) {
    static_cast<FakePorts*>(self)->writes.push_back(data);
  }
};

class Cabinet {
 public:
  explicit Cabinet(std::uint32_t crc, PpuModel model = Vud::Core::PPU_RP2C02) : ppu(cpu) {
    cpu.Map(0x4016).Set(&ports, &FakePorts::Peek, &FakePorts::Poke);
    cpu.Map(0x4017).Set(&ports, &FakePorts::Peek, &FakePorts::Poke);
    vs.reset(VsSystem::Create(cpu, ppu, model, crc));
    vs->Reset(true);
  }
  ~Cabinet() { VsSystem::Destroy(vs.release()); }

  std::uint32_t Peek(std::uint32_t address) { return cpu.Map(address).Peek(address); }
  void Poke(std::uint32_t address, std::uint32_t data) { cpu.Map(address).Poke(address, data); }
  VsSystem::VsDipSwitches& Dips() { return vs->GetDipSwitches(); }

  std::string Save() const {
    std::ostringstream out;
    State::Saver saver(&out, false, false);
    vs->SaveState(saver, VsSystem::CHUNK_VSS);
    return out.str();
  }
  void Load(const std::string& bytes) {
    std::istringstream in(bytes);
    State::Loader loader(&in, false);
    ASSERT_EQ(loader.Begin(), VsSystem::CHUNK_VSS);
    vs->LoadState(loader);
    loader.End();
  }

  Cpu cpu;
  Ppu ppu;
  FakePorts ports;
  std::unique_ptr<VsSystem> vs;
};

TEST(VsSystem, ListedGameStartsWithItsDefaultsAndSwitchesSetTheirBits) {
  Cabinet cabinet(0x07138C06);
  EXPECT_EQ(cabinet.vs->GetPpuModel(), Vud::Core::PPU_RP2C04_0004);
  ASSERT_EQ(cabinet.Dips().NumDips(), 5U);
  EXPECT_STREQ(cabinet.Dips().GetDipName(3), "Lives");
  EXPECT_EQ(cabinet.Dips().GetValue(3), 1U);
  EXPECT_STREQ(cabinet.Dips().GetValueName(3, 1), "3");
  EXPECT_EQ(cabinet.Peek(0x4016) & 0x78, 0U);
  EXPECT_EQ(cabinet.Peek(0x4017) & 0xFC, 0U);

  cabinet.Dips().SetValue(3, 3);
  EXPECT_EQ(cabinet.Peek(0x4017) & 0xFC, 0x20U);
  cabinet.Dips().SetValue(3, 0);
  EXPECT_EQ(cabinet.Peek(0x4017) & 0xFC, 0x60U);
  cabinet.Dips().SetValue(0, 7);  // coin set A "Free Play", data 0x07
  EXPECT_EQ(cabinet.Peek(0x4016) & 0x18, 0x18U);
  EXPECT_EQ(cabinet.Peek(0x4017) & 0xFC, 0x64U);
}

TEST(VsSystem, DefaultOnSwitchShowsAfterPowerOn) {
  Cabinet cabinet(0xE2C0A2BE);
  EXPECT_STREQ(cabinet.Dips().GetDipName(2), "Demo Sounds");
  EXPECT_EQ(cabinet.Peek(0x4017) & 0xFC, 0x04U);
}

TEST(VsSystem, UnlistedGameGetsEightPlainSwitches) {
  struct Case {
    std::uint32_t dip;
    std::uint32_t address;
    std::uint32_t bit;
  };
  const Case cases[] = {{0, 0x4016, 0x08}, {1, 0x4016, 0x10}, {2, 0x4017, 0x04}, {5, 0x4017, 0x20}, {7, 0x4017, 0x80}};
  for (const Case& c : cases) {
    Cabinet cabinet(UNKNOWN_CRC);
    ASSERT_EQ(cabinet.Dips().NumDips(), 8U);
    EXPECT_STREQ(cabinet.Dips().GetDipName(c.dip), "Unknown");
    EXPECT_STREQ(cabinet.Dips().GetValueName(c.dip, 1), "On");
    const std::uint32_t before = cabinet.Peek(c.address);
    cabinet.Dips().SetValue(c.dip, 1);
    EXPECT_EQ(cabinet.Peek(c.address) ^ before, c.bit) << "switch " << c.dip;
  }
}

TEST(VsSystem, UnlistedGameKeepsTheModelItWasGivenUnlessPlainConsole) {
  EXPECT_EQ(Cabinet(UNKNOWN_CRC).vs->GetPpuModel(), Vud::Core::PPU_RP2C03B);
  EXPECT_EQ(Cabinet(UNKNOWN_CRC, Vud::Core::PPU_RC2C05_02).vs->GetPpuModel(), Vud::Core::PPU_RC2C05_02);
  EXPECT_EQ(Cabinet(0x07138C06, Vud::Core::PPU_RC2C05_02).vs->GetPpuModel(), Vud::Core::PPU_RP2C04_0004);
}

TEST(VsSystem, DualSystemGamesAreRefused) {
  Cpu cpu;
  Ppu ppu(cpu);
  for (std::uint32_t crc : {0x008A9C16U, 0xB90497AAU, 0xF64D7252U}) {
    try {
      VsSystem::Destroy(VsSystem::Create(cpu, ppu, Vud::Core::PPU_RP2C02, crc));
      ADD_FAILURE() << std::hex << crc;
    } catch (Vud::Result result) {
      EXPECT_EQ(result, Vud::DualSystemUnsupported);
    }
  }
}

TEST(VsSystem, ProtectedGamesGetTheirDevice) {
  EXPECT_NE(dynamic_cast<VsSystem::RbiBaseball*>(Cabinet(0x135ADF7C).vs.get()), nullptr);
  EXPECT_NE(dynamic_cast<VsSystem::TkoBoxing*>(Cabinet(0xEB2DBA63).vs.get()), nullptr);
  for (std::uint32_t crc : {0x66BB838FU, 0x9924980AU, 0xF9D3B0A3U})
    EXPECT_NE(dynamic_cast<VsSystem::SuperXevious*>(Cabinet(crc).vs.get()), nullptr);
  const Cabinet plain(0x07138C06);
  EXPECT_EQ(typeid(*plain.vs), typeid(VsSystem));
}

TEST(VsSystem, ControllerPortsKeepTheirPadBitsAndWrites) {
  Cabinet cabinet(UNKNOWN_CRC);
  cabinet.ports.value = 0xFF;
  EXPECT_EQ(cabinet.Peek(0x4016), 0x87U);
  EXPECT_EQ(cabinet.Peek(0x4017), 0x03U);
  cabinet.Poke(0x4016, 0x01);
  cabinet.Poke(0x4017, 0x40);
  EXPECT_EQ(cabinet.ports.writes, (std::vector<std::uint32_t>{0x01, 0x40}));
}

TEST(VsSystem, OpenRangeLatchAndReset) {
  Cabinet cabinet(UNKNOWN_CRC);
  EXPECT_EQ(cabinet.Peek(0x5123), 0x51U);
  EXPECT_EQ(cabinet.Peek(0x5FFF), 0x5FU);
  cabinet.Poke(0x5123, 0x99);
  EXPECT_EQ(cabinet.Peek(0x5123), 0x51U);
  cabinet.Poke(0x4020, 0x35);
  EXPECT_EQ(cabinet.Peek(0x4020), 0x35U);
  cabinet.vs->Reset(false);
  EXPECT_EQ(cabinet.Peek(0x4020), 0U);
}

// Runs frames with slot 1 held for the first frame only or for all of them; $4016 bit 5 per frame.
std::vector<bool> CoinFrames(bool held, unsigned frames) {
  Cabinet cabinet(UNKNOWN_CRC);
  Controllers controllers;
  std::vector<bool> seen;
  for (unsigned frame = 0; frame < frames; ++frame) {
    controllers.vsSystem.insertCoin = (held || frame == 0) ? std::uint32_t{Controllers::VsSystem::COIN_1} : 0;
    cabinet.Dips().BeginFrame(&controllers);
    seen.push_back((cabinet.Peek(0x4016) & 0x20) != 0);
  }
  return seen;
}

TEST(VsSystem, CoinShowsForFiveFramesAndTheNextIsTakenTwentyOneFramesLater) {
  const std::vector<bool> once = CoinFrames(false, 8);
  EXPECT_EQ(once, (std::vector<bool>{true, true, true, true, true, false, false, false}));

  const std::vector<bool> held = CoinFrames(true, 27);
  for (unsigned frame = 0; frame < held.size(); ++frame)
    EXPECT_EQ(held[frame], frame % 21 < 5) << "frame " << frame;
}

TEST(VsSystem, CoinSlotTwoAndPollCallback) {
  Cabinet cabinet(UNKNOWN_CRC);
  Controllers controllers;
  Controllers::VsSystem::callback.Set(
      [](void*, Controllers::VsSystem& vs) {
        vs.insertCoin = Controllers::VsSystem::COIN_2 | 0x01;
        return true;
      },
      nullptr);
  cabinet.Dips().BeginFrame(&controllers);
  Controllers::VsSystem::callback.Unset();
  EXPECT_EQ(cabinet.Peek(0x4016) & 0x60, 0x40U);
  cabinet.vs->Reset(true);
  EXPECT_EQ(cabinet.Peek(0x4016) & 0x60, 0U);
  // The reset also ended the coin's hold-off, so the next coin is taken at once.
  controllers.vsSystem.insertCoin = Controllers::VsSystem::COIN_1;
  cabinet.Dips().BeginFrame(&controllers);
  EXPECT_EQ(cabinet.Peek(0x4016) & 0x60, 0x20U);
}

TEST(VsSystem, NoControllerRecordTakesNoCoin) {
  Cabinet cabinet(UNKNOWN_CRC);
  cabinet.Dips().BeginFrame(nullptr);
  EXPECT_EQ(cabinet.Peek(0x4016) & 0x60, 0U);
}

TEST(VsSystem, LatchRoundTripsThroughItsChunk) {
  Cabinet saved(UNKNOWN_CRC);
  saved.Poke(0x4020, 0x35);
  const std::string bytes = saved.Save();
  // id, length, the latch byte
  ASSERT_EQ(bytes.size(), 9U);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[8]), 0x35);

  Cabinet loaded(UNKNOWN_CRC);
  loaded.Load(bytes);
  EXPECT_EQ(loaded.Peek(0x4020), 0x35U);
}

TEST(VsSystem, TruncatedChunkIsAnError) {
  Cabinet cabinet(UNKNOWN_CRC);
  std::string bytes = cabinet.Save();
  bytes[4] = 0;  // length 0: no latch byte
  bytes.resize(8);
  EXPECT_THROW(cabinet.Load(bytes), Vud::Result);
}

TEST(VsProtection, RbiBaseballAnswersOnTheTenthRead) {
  Cabinet cabinet(0x135ADF7C);
  for (unsigned round = 0; round < 2; ++round) {
    EXPECT_EQ(cabinet.Peek(0x5E00), 0x00U);
    for (unsigned read = 0; read < 14; ++read)
      EXPECT_EQ(cabinet.Peek(0x5E01), read == 9 ? 0x6FU : 0xB4U) << "read " << read;
  }
  EXPECT_EQ(cabinet.Peek(0x5E02), 0x5EU);
}

TEST(VsProtection, RbiBaseballCounterRoundTrips) {
  Cabinet saved(0x135ADF7C);
  saved.Peek(0x5E00);
  for (unsigned read = 0; read < 5; ++read) saved.Peek(0x5E01);
  const std::string bytes = saved.Save();

  Cabinet loaded(0x135ADF7C);
  loaded.Load(bytes);
  for (unsigned read = 5; read < 11; ++read) EXPECT_EQ(loaded.Peek(0x5E01), read == 9 ? 0x6FU : 0xB4U);
}

constexpr std::uint8_t TKO_TABLE[32] = {0xFF, 0xBF, 0xB7, 0x97, 0x97, 0x17, 0x57, 0x4F, 0x6F, 0x6B, 0xEB,
                                        0xA9, 0xB1, 0x90, 0x94, 0x14, 0x56, 0x4E, 0x6F, 0x6B, 0xEB, 0xA9,
                                        0xB1, 0x90, 0xD4, 0x5C, 0x3E, 0x26, 0x87, 0x83, 0x13, 0x00};

TEST(VsProtection, TkoBoxingWalksItsTableAndWraps) {
  Cabinet cabinet(0xEB2DBA63);
  EXPECT_EQ(cabinet.Peek(0x5E00), 0x00U);
  for (unsigned read = 0; read < 33; ++read) EXPECT_EQ(cabinet.Peek(0x5E01), TKO_TABLE[read % 32]) << read;
}

TEST(VsProtection, TkoBoxingSavesItsCounterWrapped) {
  Cabinet saved(0xEB2DBA63);
  saved.Peek(0x5E00);
  for (unsigned read = 0; read < 40; ++read) saved.Peek(0x5E01);
  const std::string bytes = saved.Save();
  // "VSS" {latch, "TKO" {counter}}
  ASSERT_EQ(bytes.size(), 18U);
  EXPECT_EQ(bytes.substr(9, 3), "TKO");
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[17]), 8);

  Cabinet loaded(0xEB2DBA63);
  loaded.Load(bytes);
  EXPECT_EQ(loaded.Peek(0x5E01), TKO_TABLE[8]);
}

TEST(VsProtection, TkoBoxingTakesHostileCounterWrapped) {
  Cabinet saved(0xEB2DBA63);
  std::string bytes = saved.Save();
  bytes[17] = static_cast<char>(0xFF);
  Cabinet loaded(0xEB2DBA63);
  loaded.Load(bytes);
  EXPECT_EQ(loaded.Peek(0x5E01), TKO_TABLE[31]);
}

TEST(VsProtection, SuperXeviousToggles) {
  Cabinet cabinet(0x9924980A);
  EXPECT_EQ(cabinet.Peek(0x54FF), 0x05U);
  EXPECT_EQ(cabinet.Peek(0x5678), 0x01U);
  EXPECT_EQ(cabinet.Peek(0x578F), 0x89U);
  EXPECT_EQ(cabinet.Peek(0x5567), 0x37U);
  EXPECT_EQ(cabinet.Peek(0x5678), 0x00U);
  EXPECT_EQ(cabinet.Peek(0x578F), 0xD1U);
  EXPECT_EQ(cabinet.Peek(0x5567), 0x3EU);
  cabinet.Peek(0x5567);
  cabinet.vs->Reset(false);
  EXPECT_EQ(cabinet.Peek(0x5678), 0x01U);
  // Its toggle is not saved: the chunk holds only the latch.
  EXPECT_EQ(cabinet.Save().size(), 9U);
}

constexpr std::uint32_t A = Controllers::Pad::A, B = Controllers::Pad::B, SELECT = Controllers::Pad::SELECT,
                        START = Controllers::Pad::START, UP = Controllers::Pad::UP;

TEST(VsInputMapper, EachTypeRearrangesBothPanels) {
  struct Case {
    InputMapper::Type type;
    std::uint32_t a, b;          // pads on ports 1 and 2 before
    std::uint32_t port1, port2;  // after
  };
  const Case cases[] = {
      {InputMapper::TYPE_1, START | A, SELECT | UP, SELECT | A, START | UP},
      {InputMapper::TYPE_1, SELECT | START, 0, SELECT | START, 0},
      {InputMapper::TYPE_2, START | A, SELECT | B, SELECT | B, START | A},
      {InputMapper::TYPE_3, START | A, SELECT | START | B, SELECT | START | B, A},
      {InputMapper::TYPE_3, A, SELECT | B, B, A},
      {InputMapper::TYPE_4, START | A, START | B, SELECT | START | B, SELECT | START | A},
      {InputMapper::TYPE_4, SELECT | A, SELECT | B, B, A},
      {InputMapper::TYPE_5, START | A, B, SELECT | A, B},
      {InputMapper::TYPE_5, B, A, B, A},
  };
  for (const Case& c : cases) {
    std::unique_ptr<InputMapper> mapper(InputMapper::Create(c.type));
    ASSERT_TRUE(mapper);
    Controllers controllers;
    controllers.pad[0].buttons = c.a;
    controllers.pad[1].buttons = c.b;
    mapper->Fix(controllers.pad, {0, 1});
    EXPECT_EQ(controllers.pad[0].buttons, c.port1) << "type " << c.type << " a " << c.a << " b " << c.b;
    EXPECT_EQ(controllers.pad[1].buttons, c.port2) << "type " << c.type << " a " << c.a << " b " << c.b;
  }
}

TEST(VsInputMapper, UnknownTypeMakesNone) {
  EXPECT_EQ(InputMapper::Create(InputMapper::TYPE_NONE), nullptr);
  EXPECT_EQ(InputMapper::Create(static_cast<InputMapper::Type>(6)), nullptr);
}

TEST(VsInputMapper, PortWithoutPadReadsZeroAndTakesNoWrite) {
  std::unique_ptr<InputMapper> mapper(InputMapper::Create(InputMapper::TYPE_2));
  Controllers controllers;
  for (unsigned pad = 0; pad < Controllers::NUM_PADS; ++pad) controllers.pad[pad].buttons = START | A;
  // A Zapper on port 2 gives index 4; nothing on port 2 gives index 0xFFFFFFFF.
  for (unsigned second : {4U, ~0U}) {
    mapper->Fix(controllers.pad, {0, second});
    EXPECT_EQ(controllers.pad[0].buttons, SELECT) << second;
    for (unsigned pad = 1; pad < Controllers::NUM_PADS; ++pad) EXPECT_EQ(controllers.pad[pad].buttons, START | A);
    controllers.pad[0].buttons = START | A;
  }
}

TEST(VsInputMapper, TypeOneOnOnePadSwapsOnce) {
  std::unique_ptr<InputMapper> mapper(InputMapper::Create(InputMapper::TYPE_1));
  Controllers controllers;
  controllers.pad[2].buttons = START;
  mapper->Fix(controllers.pad, {2, 2});
  EXPECT_EQ(controllers.pad[2].buttons, SELECT);
}

}  // namespace
