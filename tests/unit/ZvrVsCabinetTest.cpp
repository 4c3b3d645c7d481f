// A VS UniSystem image through the whole machine: the fixture's PRG is given the CRC-32 of a
// listed game, so the cabinet of that game answers the program's reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrProgramRunner.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace {

using Zvr::Test::ProgramRunner;
using Bytes = std::vector<std::uint8_t>;
using Pad = Vud::Core::Input::Controllers::Pad;

constexpr std::size_t HEADER = 16;
constexpr std::size_t PRG_SIZE = 0x8000;
constexpr std::uint32_t DONE = 0x01;

// The reflected CRC-32 register step and its inverse, to pick four bytes that give the PRG a
// wanted CRC-32.
class CrcForger {
 public:
  CrcForger() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320U : c >> 1;
      table[i] = c;
      byTopByte[c >> 24] = static_cast<std::uint8_t>(i);
    }
  }

  // Sets data[at..at+3] so that the CRC-32 of data becomes crc.
  void Forge(std::uint8_t* data, std::size_t size, std::size_t at, std::uint32_t crc) const {
    std::uint32_t front = ~0U;
    for (std::size_t i = 0; i < at; ++i) front = Step(front, data[i]);
    std::uint32_t back = ~crc;
    for (std::size_t i = size; i-- > at + 4;) back = Unstep(back) ^ data[i];
    for (int i = 0; i < 4; ++i) back = Unstep(back);
    const std::uint32_t word = back ^ front;
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
  }

 private:
  std::uint32_t Step(std::uint32_t state, std::uint8_t byte) const {
    return (state >> 8) ^ table[(state ^ byte) & 0xFF];
  }
  // The register before a step over a zero byte; a byte b is then taken out by XOR into the low bits.
  std::uint32_t Unstep(std::uint32_t state) const {
    const std::uint8_t index = byTopByte[state >> 24];
    return ((state ^ table[index]) << 8) | index;
  }

  std::uint32_t table[256];
  std::uint8_t byTopByte[256];
};

// The cabinet fixture as a VS UniSystem image whose PRG has the given CRC-32.
Bytes VsImage(std::uint32_t prgCrc) {
  Bytes image = Zvr::Tools::ReadFileBytes(ProgramRunner::Fixture("vs_cabinet"));
  image[7] |= 0x01;
  CrcForger().Forge(image.data() + HEADER, PRG_SIZE, 0, prgCrc);
  EXPECT_EQ(Vud::Core::Crc32::Compute(image.data() + HEADER, PRG_SIZE), prgCrc);
  return image;
}

class VsCabinet : public ::testing::Test {
 protected:
  void Start(std::uint32_t prgCrc) {
    runner = std::make_unique<ProgramRunner>(VsImage(prgCrc));
    ASSERT_NE(runner->machine.image, nullptr);
    ASSERT_EQ(runner->RunUntilSet(DONE, 5), 1U);
  }
  Vud::Core::Cartridge& Cartridge() { return *static_cast<Vud::Core::Cartridge*>(runner->machine.image); }
  Vud::Core::DipSwitches& Dips() {
    return *static_cast<Vud::Core::DipSwitches*>(Cartridge().QueryExternalDevice(Vud::Core::Image::EXT_DIP_SWITCHES));
  }

  std::unique_ptr<ProgramRunner> runner;
};

TEST_F(VsCabinet, ListedGameSettlesItsPictureUnitAndAnswersTheCabinetPorts) {
  Start(0x07138C06);
  EXPECT_EQ(Cartridge().GetProfile().system.type, Vud::Core::CONSOLE_VS_UNISYSTEM);
  EXPECT_EQ(Cartridge().GetProfile().system.ppu, Vud::Core::PPU_RP2C04_0004);
  EXPECT_EQ(runner->Ram(0x02), 0x35);
  EXPECT_EQ(runner->Ram(0x03), 0x51);
  EXPECT_EQ(runner->Ram(0x10), 0x5E);  // no protection: open range
  EXPECT_EQ(runner->Ram(0x06) & 0xFC, 0x00);

  Dips().SetValue(3, 3);  // "Lives" "5"
  runner->RunFrame();
  EXPECT_EQ(runner->Ram(0x06) & 0xFC, 0x20);
}

TEST_F(VsCabinet, CoinReachesTheProgram) {
  Start(0x07138C06);
  runner->controllers.vsSystem.insertCoin = Vud::Core::Input::Controllers::VsSystem::COIN_1;
  runner->RunFrame();
  runner->controllers.vsSystem.insertCoin = 0;
  EXPECT_EQ(runner->Ram(0x05) & 0x60, 0x20);
  runner->RunFrames(5);
  EXPECT_EQ(runner->Ram(0x05) & 0x60, 0x00);
}

TEST_F(VsCabinet, TkoBoxingProtectionAnswersTheProgram) {
  Start(0xEB2DBA63);
  const std::uint8_t expected[4] = {0xFF, 0xBF, 0xB7, 0x97};
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(runner->Ram(0x10 + i), expected[i]);
  EXPECT_EQ(runner->Ram(0x10 + 31), 0x00);
  EXPECT_EQ(runner->Ram(0x10 + 32), 0xFF);
}

TEST_F(VsCabinet, SuperXeviousProtectionAnswersTheProgram) {
  Start(0x66BB838F);
  const std::uint8_t expected[7] = {0x01, 0x89, 0x37, 0x00, 0xD1, 0x3E, 0x05};
  for (unsigned i = 0; i < 7; ++i) EXPECT_EQ(runner->Ram(0x40 + i), expected[i]) << i;
}

TEST_F(VsCabinet, InputMapperOneSwapsStartAndSelectForTheFrame) {
  struct Pressed {
    static bool Poll(void*, Pad& pad, unsigned index) {
      pad.buttons = index == 0 ? std::uint32_t{Pad::START} : 0;
      return true;
    }
  };
  struct Case {
    std::uint32_t prgCrc;
    std::uint8_t pad;  // A in bit 7, SELECT in bit 5, START in bit 4
  };
  for (const Case& c : {Case{0x0B65A917, 0x20}, Case{0x12345678, 0x10}}) {
    Start(c.prgCrc);
    Pad::callback.Set(&Pressed::Poll, nullptr);
    runner->RunFrames(2);
    const bool restored = static_cast<bool>(Pad::callback);
    Pad::callback.Unset();
    EXPECT_EQ(runner->Ram(0x07), c.pad) << std::hex << c.prgCrc;
    EXPECT_TRUE(restored);
  }
}

TEST_F(VsCabinet, LatchTravelsInTheCartridgeState) {
  Start(UINT32_C(0x12345678));
  std::ostringstream out;
  {
    Vud::Core::State::Saver saver(&out, false, false);
    Cartridge().SaveState(saver, Vud::Core::ChunkId("IMG"));
  }
  EXPECT_NE(out.str().find("VSS"), std::string::npos);

  ProgramRunner fresh(VsImage(0x12345678));
  fresh.machine.cpu.Map(0x4020).Poke(0x4020, 0x00);
  std::istringstream in(out.str());
  Vud::Core::State::Loader loader(&in, false);
  ASSERT_EQ(loader.Begin(), Vud::Core::ChunkId("IMG"));
  fresh.machine.image->LoadState(loader);
  loader.End();
  EXPECT_EQ(fresh.machine.cpu.Map(0x4020).Peek(0x4020), 0x35U);
}

TEST(VsCabinetLoad, DualSystemGameIsRefused) {
  const Bytes image = VsImage(0xB5853830);
  Vud::Core::Machine machine;
  std::istringstream stream(std::string(image.begin(), image.end()));
  try {
    machine.Load(stream, Vud::Core::FAVORED_VUD_NTSC, false, nullptr, false, nullptr, Vud::Core::Image::CARTRIDGE);
    ADD_FAILURE() << "loaded";
  } catch (Vud::Result result) {
    EXPECT_EQ(result, Vud::DualSystemUnsupported);
  }
  EXPECT_EQ(machine.image, nullptr);
}

}  // namespace
