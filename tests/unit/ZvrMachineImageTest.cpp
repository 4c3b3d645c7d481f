// Image kind detection and the image base class's answers.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/ZvrCpu.hpp"
#include "core/ZvrImage.hpp"

namespace Vud {
namespace Core {
namespace {

// Turns the Result that Image::Load throws into a return value. An image that does load is
// unloaded at once, while the Cpu it was built on still exists.
Result LoadResult(const std::string& bytes, Image::Type wanted) {
  Cpu cpu;
  std::istringstream stream(bytes);
  Image::Context context(wanted, &cpu, &cpu.GetApu(), nullptr, stream);
  try {
    Image::Unload(Image::Load(context));
  } catch (Result result) {
    return result;
  }
  return Success;
}

TEST(ImageDetectTest, FirstFourBytesChooseTheKind) {
  struct Case {
    std::string magic;
    Image::Type kind;
  };
  const Case cases[] = {
      {std::string("FDS\x1A", 4), Image::DISK},
      {std::string("\x01*NI", 4), Image::DISK},
      {"NESM", Image::SOUND},
      {std::string("NES\x1A", 4), Image::CARTRIDGE},
      {"UNIF", Image::CARTRIDGE},
      {"<?xm", Image::CARTRIDGE},
      {std::string("FDS\x1B", 4), Image::CARTRIDGE},
      {std::string("\x00\x00\x00\x00", 4), Image::CARTRIDGE},
  };
  for (const Case& c : cases) {
    std::uint32_t magic = 0;
    // Puts the first byte of the file lowest: "NES\x1A" becomes 0x1A53454E. The cast keeps a char
    // above 0x7F from spreading its sign over the higher bytes.
    for (int n = 3; n >= 0; --n) magic = magic << 8 | static_cast<std::uint8_t>(c.magic[n]);
    EXPECT_EQ(Image::Detect(magic), c.kind) << c.magic;
  }
}

TEST(ImageLoadTest, KindNotAskedForIsAnInvalidFile) {
  // These blocks hold little more than their first bytes. The same disk bytes asked for as a DISK
  // give CorruptData in the next test, so a wrong kind is reported before the length is judged.
  const std::string disk("\x01*NIHONBIOS", 11);
  const std::string header("FDS\x1A\x01", 5);
  const std::string nsf("NESM\x1A\x01", 6);
  const std::string cartridge("NES\x1A\x01\x01", 6);
  EXPECT_EQ(LoadResult(nsf, Image::CARTRIDGE), InvalidFile);
  EXPECT_EQ(LoadResult(disk, Image::SOUND), InvalidFile);
  EXPECT_EQ(LoadResult(header, Image::CARTRIDGE), InvalidFile);
  EXPECT_EQ(LoadResult(cartridge, Image::DISK), InvalidFile);
  EXPECT_EQ(LoadResult(cartridge, Image::SOUND), InvalidFile);
}

TEST(ImageLoadTest, DiskShorterThanASideIsCorrupt) {
  EXPECT_EQ(LoadResult(std::string("\x01*NIHONBIOS", 11), Image::DISK), CorruptData);
}

TEST(ImageLoadTest, StreamShorterThanFourBytesIsCorrupt) {
  // The last case, "NES", is just one byte short of a readable kind.
  for (const std::string& bytes : {std::string(), std::string("N"), std::string("NES")})
    EXPECT_EQ(LoadResult(bytes, Image::UNKNOWN), CorruptData) << bytes.size() << " bytes";
}

TEST(ImageLoadTest, DetectionLeavesTheStreamAtItsStart) {
  Cpu cpu;
  std::istringstream stream("NESM and more");
  // Asking for a DISK makes Load throw once it has seen the sound file's first bytes; position 0
  // afterwards shows that they were given back even on the failing path.
  Image::Context context(Image::DISK, &cpu, &cpu.GetApu(), nullptr, stream);
  EXPECT_THROW(Image::Load(context), Result);
  EXPECT_EQ(stream.tellg(), 0);
}

// Overrides just Reset and GetDesiredRegion, so the other answers in the test below come from
// Image itself.
class PlainImage : public Image {
 public:
  PlainImage() : Image(CARTRIDGE) {}
  void Reset(bool) override {}
  Region GetDesiredRegion() const override { return REGION_NTSC; }
};

TEST(ImageBaseTest, DefaultsOfTheBaseClass) {
  PlainImage image;
  EXPECT_EQ(image.GetType(), Image::CARTRIDGE);
  EXPECT_EQ(image.GetDesiredController(0), Api::Input::PAD1);
  EXPECT_EQ(image.GetDesiredController(1), Api::Input::PAD2);
  EXPECT_EQ(image.GetDesiredController(2), Api::Input::UNCONNECTED);
  EXPECT_EQ(image.GetDesiredController(4), Api::Input::UNCONNECTED);
  EXPECT_EQ(image.GetDesiredAdapter(), Api::Input::ADAPTER_VUD);
  EXPECT_TRUE(image.PowerOff());
  EXPECT_EQ(image.GetPrgCrc(), 0u);
  EXPECT_EQ(image.QueryExternalDevice(Image::EXT_DIP_SWITCHES), nullptr);

  // Start from models that neither region gives, so a model left unwritten would show.
  CpuModel cpuModel = CPU_DENDY;
  PpuModel ppuModel = PPU_DENDY;
  // The region passed in decides, not the image's own GetDesiredRegion, which says NTSC here.
  EXPECT_EQ(image.GetDesiredSystem(REGION_PAL, &cpuModel, &ppuModel), CONSOLE_VUD_PAL);
  EXPECT_EQ(cpuModel, CPU_RP2A07);
  EXPECT_EQ(ppuModel, PPU_RP2C07);
  // Either model pointer may be null or left out; the console is still returned.
  EXPECT_EQ(image.GetDesiredSystem(REGION_NTSC, &cpuModel, nullptr), CONSOLE_VUD_NTSC);
  EXPECT_EQ(cpuModel, CPU_RP2A03);
  EXPECT_EQ(image.GetDesiredSystem(REGION_NTSC), CONSOLE_VUD_NTSC);
}

}  // namespace
}  // namespace Core
}  // namespace Vud
