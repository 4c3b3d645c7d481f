// Frames of real programs, drawn by the picture unit and turned into pixels by the renderer:
// written as pictures a person can look at (under the build folder) and compared with the
// hashes of pictures that were checked by eye. Then the arcade picture units' colours: each
// model with the palette the machine gives it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "ZvrPngWriter.hpp"
#include "ZvrRomHarness.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrVideoFilterNtsc.hpp"
#include "core/ZvrVideoRenderer.hpp"

namespace {

using Vud::Core::PpuModel;
using Vud::Core::Video::Output;
using Vud::Core::Video::PaletteType;
using Vud::Core::Video::Renderer;
using Vud::Core::Video::RenderState;
using Vud::Core::Video::Screen;
using Zvr::Test::RomHarness;

const std::string colorProgram = ZVR_FIXTURE_DIR "/video_colors.vud";

RenderState State32(RenderState::Filter filter) {
  RenderState state;
  state.filter = filter;
  state.width =
      static_cast<std::uint16_t>(filter == RenderState::FILTER_NTSC ? unsigned(Renderer::FilterNtsc::WIDTH) : 256u);
  state.height = 240;
  state.bits.count = 32;
  state.bits.mask = {0xFF0000, 0xFF00, 0xFF};
  return state;
}

// The frame the picture unit just finished, through the renderer as the machine hands it over.
std::vector<std::uint32_t> Render(Renderer& renderer, RomHarness& harness, const RenderState& state) {
  std::vector<std::uint32_t> pixels(std::size_t(state.width) * state.height);
  Output output(pixels.data(), long(state.width) * 4);
  renderer.SetBackdrop(harness.GetPpu().GetBackdrop());
  renderer.Blit(output, harness.GetPpu().GetScreen(), harness.GetPpu().GetBurstPhase());
  return pixels;
}

std::uint32_t Crc(const std::vector<std::uint32_t>& pixels) {
  return Vud::Core::Crc32::Compute(pixels.data(), pixels.size() * sizeof(pixels[0]));
}

std::string PictureFolder() {
  const std::string folder = ZVR_FIXTURE_DIR "/../video-programs";
  std::filesystem::create_directories(folder);
  return folder;
}

struct ProgramFrame {
  const char* name;
  const char* path;  // under the public programs
  std::uint32_t frames;  // frames run before the one drawn
  std::uint32_t crc;
};

const ProgramFrame programFrames[] = {
    {"sprite-hit-basics", "ppu/sprite_hit/01.basics.nes", 60, 0xCF148207},
    {"vbl-basics", "ppu/vbl_nmi/01-vbl_basics.nes", 150, 0x79DF9909},
    {"oam-read", "ppu/oam_read.nes", 30, 0xC076274D},
};

class VideoProgram : public ::testing::TestWithParam<ProgramFrame> {};

TEST_P(VideoProgram, DrawsTheCheckedPicture) {
  const ProgramFrame& frame = GetParam();
  RomHarness harness(std::string(ZVR_TEST_ROMS "/") + frame.path);
  harness.Reset(true);
  harness.RunFrames(frame.frames);

  Renderer renderer;
  const RenderState state = State32(RenderState::FILTER_NONE);
  ASSERT_EQ(renderer.SetState(state), Vud::Success);
  const std::vector<std::uint32_t> pixels = Render(renderer, harness, state);
  Zvr::Tools::WritePngXrgb(PictureFolder() + "/" + frame.name + ".png", pixels.data(), state.width, state.height,
                           state.width);
  EXPECT_EQ(Crc(pixels), frame.crc) << frame.name << std::hex << " drawn as 0x" << Crc(pixels);
}

INSTANTIATE_TEST_SUITE_P(Public, VideoProgram, ::testing::ValuesIn(programFrames),
                         [](const ::testing::TestParamInfo<ProgramFrame>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Eight frames in a row of the colour program: every colour with every emphasis, plain and
// through the NTSC filter (whose dot crawl follows each frame's burst phase).
struct ColorFrame {
  std::uint32_t emphasis;
  std::uint32_t plainCrc, ntscCrc;
};

// The power-up frame and the program's wait for the picture unit; the next frame is the first
// with bands, emphasis 0.
constexpr std::uint32_t COLOR_LEAD_FRAMES = 3;

const ColorFrame colorFrames[] = {
    {0, 0x5F7EFA4D, 0xE08C5835}, {1, 0x840D0A65, 0x887CDA38}, {2, 0x5D448C14, 0x7E550D46},
    {3, 0xE578FAA7, 0x4C946256}, {4, 0xB8B7ACCF, 0x70566131}, {5, 0x5494F03E, 0x5196D646},
    {6, 0x10EB8A5D, 0xFB55038A}, {7, 0xF30BCD2B, 0x6BB08B0E},
};

TEST(VideoColorProgram, DrawsEveryColorWithEveryEmphasis) {
  RomHarness harness(colorProgram);
  harness.Reset(true);
  harness.RunFrames(COLOR_LEAD_FRAMES);

  Renderer plain, ntsc;
  const RenderState plainState = State32(RenderState::FILTER_NONE), ntscState = State32(RenderState::FILTER_NTSC);
  ASSERT_EQ(plain.SetState(plainState), Vud::Success);
  ASSERT_EQ(ntsc.SetState(ntscState), Vud::Success);
  const std::string folder = PictureFolder();
  for (unsigned i = 0; i < std::size(colorFrames); ++i) {
    const ColorFrame& frame = colorFrames[i];
    harness.RunFrame();
    EXPECT_EQ(harness.GetPpu().GetScreen().At(128, 120) >> 6, frame.emphasis) << "frame " << i;

    const std::string name = "colors-" + std::to_string(i);
    const std::vector<std::uint32_t> plainPixels = Render(plain, harness, plainState);
    const std::vector<std::uint32_t> ntscPixels = Render(ntsc, harness, ntscState);
    Zvr::Tools::WritePngXrgb(folder + "/" + name + ".png", plainPixels.data(), plainState.width, plainState.height,
                             plainState.width);
    Zvr::Tools::WritePngXrgb(folder + "/ntsc-" + name + ".png", ntscPixels.data(), ntscState.width, ntscState.height,
                             ntscState.width);
    EXPECT_EQ(Crc(plainPixels), frame.plainCrc) << name << std::hex << " drawn as 0x" << Crc(plainPixels);
    EXPECT_EQ(Crc(ntscPixels), frame.ntscCrc) << "ntsc-" << name << std::hex << " drawn as 0x" << Crc(ntscPixels);
  }
}

// The arcade picture units have RGB outputs with their own colour tables. Each code below is
// the red, green and blue level 0-7 of one colour, in the order of the values programs write.
const char* const pc10Colors =
    "333 014 006 326 403 503 510 420 320 120 031 040 022 000 000 000 555 036 027 407 507 704 700 630 430 140 040 053 "
    "044 111 000 000 777 357 447 637 707 737 740 750 660 360 070 276 077 222 000 000 777 567 657 757 747 755 764 772 "
    "773 572 473 276 467 444 000 000";
const char* const vsColors[4] = {
    "755 637 700 447 044 120 222 704 777 333 750 503 403 660 320 777 357 653 310 360 467 657 764 027 760 276 000 200 "
    "666 444 707 014 003 567 757 070 077 022 053 507 000 420 747 510 407 006 740 000 000 140 555 031 572 326 770 630 "
    "020 036 040 111 773 737 430 473",
    "000 750 430 572 473 737 044 567 700 407 773 747 777 637 467 040 020 357 510 666 053 360 200 447 222 707 003 276 "
    "657 320 000 326 403 764 740 757 036 310 555 006 507 760 333 120 027 000 660 777 653 111 070 630 022 014 704 140 "
    "000 077 420 770 755 503 031 444",
    "507 737 473 555 040 777 567 120 014 000 764 320 704 666 653 467 447 044 503 027 140 430 630 053 333 326 000 006 "
    "700 510 747 755 637 020 003 770 111 750 740 777 360 403 357 707 036 444 000 310 077 200 572 757 420 070 660 222 "
    "031 000 657 773 407 276 760 022",
    "430 326 044 660 000 755 014 630 555 310 070 003 764 770 040 572 737 200 027 747 000 222 510 740 653 053 447 140 "
    "403 000 473 357 503 031 420 006 407 507 333 704 022 666 036 020 111 773 444 707 757 777 320 700 760 276 777 467 "
    "000 750 637 567 360 657 077 120"};

// Colour n of a table as 0x00RRGGBB; emphasis forces its channels (red, green, blue) to full.
std::uint32_t TableColor(const char* table, unsigned n, unsigned emphasis) {
  std::uint32_t color = 0;
  for (unsigned channel = 0; channel < 3; ++channel) {
    const unsigned level = unsigned(table[n * 4 + channel] - '0');
    const std::uint32_t byte = emphasis & (1u << channel) ? 255u : (level * 255 + 3) / 7;
    color |= byte << (16 - 8 * channel);
  }
  return color;
}

bool IsVsModel(PpuModel model) { return model >= Vud::Core::PPU_RP2C04_0001 && model <= Vud::Core::PPU_RP2C04_0004; }

const char* ColorTable(PpuModel model) {
  return IsVsModel(model) ? vsColors[model - Vud::Core::PPU_RP2C04_0001] : pc10Colors;
}

// The machine's choice in its RGB colour mode.
PaletteType RgbPaletteType(PpuModel model) {
  return IsVsModel(model) ? PaletteType(Vud::Core::Video::PALETTE_VS1 + (model - Vud::Core::PPU_RP2C04_0001))
                          : Vud::Core::Video::PALETTE_PC10;
}

// Band n of the colour program fills this whole line.
unsigned BandLine(unsigned n) { return n * 15 / 4 + 1; }

// The colour program on the given model; the RC2C05-05 exchanges $2000 and $2001, so the
// bus crosses them back for the unchanged program.
void StartColorProgram(RomHarness& harness, PpuModel model, bool yuvConversion) {
  harness.GetPpu().SetModel(model, yuvConversion);
  harness.Reset(true);
  if (model == Vud::Core::PPU_RC2C05_05) std::swap(harness.GetCpu().Map(0x2000), harness.GetCpu().Map(0x2001));
  harness.RunFrames(COLOR_LEAD_FRAMES);
}

class VideoRgbModel : public ::testing::TestWithParam<PpuModel> {};

TEST_P(VideoRgbModel, ShowsItsOwnColorTable) {
  const PpuModel model = GetParam();
  RomHarness harness(colorProgram);
  StartColorProgram(harness, model, false);

  Renderer renderer;
  ASSERT_EQ(renderer.SetPaletteType(RgbPaletteType(model)), Vud::Success);
  const RenderState state = State32(RenderState::FILTER_NONE);
  ASSERT_EQ(renderer.SetState(state), Vud::Success);
  // The light guns compare against the table the screen no longer applies.
  const std::uint8_t* const lightGunMap =
      IsVsModel(model) ? Vud::Core::Ppu::yuvMaps[model - Vud::Core::PPU_RP2C04_0001] : nullptr;
  EXPECT_EQ(harness.GetPpu().GetLightGunMap(), lightGunMap);

  const char* const table = ColorTable(model);
  unsigned emphasesSeen = 0;
  for (unsigned frame = 0; frame < 8; ++frame) {
    harness.RunFrame();
    const std::vector<std::uint32_t> pixels = Render(renderer, harness, state);
    const Screen& screen = harness.GetPpu().GetScreen();
    const unsigned emphasis = screen.At(0, BandLine(0)) >> 6;
    emphasesSeen |= 1u << emphasis;
    for (unsigned n = 0; n < 64; ++n) {
      const unsigned y = BandLine(n);
      // No remap in RGB mode: the screen holds the value the program wrote.
      EXPECT_EQ(screen.At(128, y), emphasis << 6 | n) << "model " << int(model) << " colour " << n;
      const std::uint32_t expected = TableColor(table, n, emphasis);
      for (unsigned x = 0; x < Screen::WIDTH; ++x)
        if (pixels[y * Screen::WIDTH + x] != expected) {
          ADD_FAILURE() << "model " << int(model) << " colour " << n << " emphasis " << emphasis << " at x " << x
                        << std::hex << ": 0x" << pixels[y * Screen::WIDTH + x] << " instead of 0x" << expected;
          break;
        }
    }
  }
  EXPECT_EQ(emphasesSeen, 0xFFu);
}

// Switched to the standard palette while running, the RP2C04 models remap the written values
// to the standard colours nearest their own from the next frame: the same colour as their
// table wherever the standard table has it; the other models go on showing the written values.
TEST_P(VideoRgbModel, RemapsToStandardColorsInYuvMode) {
  const PpuModel model = GetParam();
  RomHarness harness(colorProgram);
  StartColorProgram(harness, model, false);
  harness.GetPpu().SetModel(model, true);
  harness.RunFrame();
  EXPECT_EQ(harness.GetPpu().GetLightGunMap(), nullptr);

  const Screen& screen = harness.GetPpu().GetScreen();
  const char* const table = ColorTable(model);
  unsigned sameColors = 0;
  for (unsigned n = 0; n < 64; ++n) {
    const unsigned shown = screen.At(128, BandLine(n)) & Screen::COLOR_BITS;
    if (!IsVsModel(model)) {
      EXPECT_EQ(shown, n) << "model " << int(model);
      continue;
    }
    EXPECT_EQ(shown, Vud::Core::Ppu::yuvMaps[model - Vud::Core::PPU_RP2C04_0001][n]) << "model " << int(model);
    bool inStandard = false;
    for (unsigned k = 0; k < 64; ++k) inStandard |= TableColor(pc10Colors, k, 0) == TableColor(table, n, 0);
    if (!inStandard) continue;
    ++sameColors;
    EXPECT_EQ(TableColor(pc10Colors, shown, 0), TableColor(table, n, 0)) << "model " << int(model) << " colour " << n;
  }
  if (IsVsModel(model)) {
    EXPECT_EQ(sameColors, 56u) << "model " << int(model);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arcade, VideoRgbModel,
    ::testing::Values(Vud::Core::PPU_RP2C03B, Vud::Core::PPU_RP2C03G, Vud::Core::PPU_RP2C04_0001,
                      Vud::Core::PPU_RP2C04_0002, Vud::Core::PPU_RP2C04_0003, Vud::Core::PPU_RP2C04_0004,
                      Vud::Core::PPU_RC2C03B, Vud::Core::PPU_RC2C03C, Vud::Core::PPU_RC2C05_01,
                      Vud::Core::PPU_RC2C05_02, Vud::Core::PPU_RC2C05_03, Vud::Core::PPU_RC2C05_04,
                      Vud::Core::PPU_RC2C05_05),
    [](const ::testing::TestParamInfo<PpuModel>& info) { return "model_" + std::to_string(int(info.param)); });

}  // namespace
