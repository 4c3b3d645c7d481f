// Every colour with every emphasis through each palette and filter, written as pictures a
// person can look at (under the build folder) and compared with the hashes of pictures that
// were checked by eye.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZvrPngWriter.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrVideoFilterNtsc.hpp"
#include "core/ZvrVideoRenderer.hpp"

namespace {

using namespace Vud::Core::Video;

// Eight bands of emphasis 0-7, each with the four rows of 16 colours, 16 x 7 pixels a colour.
void FillColorChart(Screen& screen) {
  for (unsigned y = 0; y < Screen::HEIGHT; ++y) {
    const unsigned emphasis = y / 30, line = y % 30;
    for (unsigned x = 0; x < Screen::WIDTH; ++x)
      screen.At(x, y) = static_cast<std::uint16_t>(line < 28 ? emphasis << 6 | (line / 7) << 4 | x / 16 : 0x0F);
  }
}

// One case of the suite. The fields are filled by position in the table below, so their order must
// stay in step with it.
struct Picture {
  // Serves as the file name of the picture and, with dashes replaced, as the name of the test, so
  // it has to be unique.
  const char* name;
  PaletteType type;
  DecoderPreset decoder;
  RenderState::Filter filter;
  // Switches field merging; the table sets it for one NTSC picture only.
  bool merged;
  std::uint32_t crc;
};

// Describes 32-bit output with red on top, which is the layout the PNG writer and the hashes below
// rely on. The width follows from the filter, since the NTSC filter draws wider rows than the 256
// pixels of the plain one.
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

const Picture pictures[] = {
    {"yuv-standard", PALETTE_YUV, DECODER_STANDARD, RenderState::FILTER_NONE, false, 0x93EFD8E7},
    {"yuv-alternative", PALETTE_YUV, DECODER_ALTERNATIVE, RenderState::FILTER_NONE, false, 0xF490FDE8},
    {"yuv-boost-yellow", PALETTE_YUV, DECODER_STANDARD_BOOST_YELLOW, RenderState::FILTER_NONE, false, 0x49CC00A1},
    {"pc10", PALETTE_PC10, DECODER_STANDARD, RenderState::FILTER_NONE, false, 0x5BB85534},
    {"vs1", PALETTE_VS1, DECODER_STANDARD, RenderState::FILTER_NONE, false, 0x9E1943B1},
    {"vs2", PALETTE_VS2, DECODER_STANDARD, RenderState::FILTER_NONE, false, 0xBBA5363F},
    {"vs3", PALETTE_VS3, DECODER_STANDARD, RenderState::FILTER_NONE, false, 0xC603D038},
    {"vs4", PALETTE_VS4, DECODER_STANDARD, RenderState::FILTER_NONE, false, 0x2EB78676},
    {"custom", PALETTE_CUSTOM, DECODER_STANDARD, RenderState::FILTER_NONE, false, 0x4AFE560E},
    {"ntsc-yuv-standard", PALETTE_YUV, DECODER_STANDARD, RenderState::FILTER_NTSC, false, 0x017BD6EA},
    {"ntsc-yuv-merged", PALETTE_YUV, DECODER_STANDARD, RenderState::FILTER_NTSC, true, 0x5870019B},
    {"ntsc-yuv-alternative", PALETTE_YUV, DECODER_ALTERNATIVE, RenderState::FILTER_NTSC, false, 0x15392ECA},
    {"ntsc-yuv-boost-yellow", PALETTE_YUV, DECODER_STANDARD_BOOST_YELLOW, RenderState::FILTER_NTSC, false, 0x4E7936D3},
    {"ntsc-pc10", PALETTE_PC10, DECODER_STANDARD, RenderState::FILTER_NTSC, false, 0xEA91286E},
    {"ntsc-vs1", PALETTE_VS1, DECODER_STANDARD, RenderState::FILTER_NTSC, false, 0x79268BBD},
    {"ntsc-vs2", PALETTE_VS2, DECODER_STANDARD, RenderState::FILTER_NTSC, false, 0x7FCF1B69},
    {"ntsc-vs3", PALETTE_VS3, DECODER_STANDARD, RenderState::FILTER_NTSC, false, 0x8263A004},
    {"ntsc-vs4", PALETTE_VS4, DECODER_STANDARD, RenderState::FILTER_NTSC, false, 0x7663B5A3},
    {"ntsc-custom", PALETTE_CUSTOM, DECODER_STANDARD, RenderState::FILTER_NTSC, false, 0xD3598A48},
};

class VideoPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(VideoPicture, MatchesTheCheckedPicture) {
  const Picture& picture = GetParam();
  const std::string folder = std::string(ZVR_FIXTURE_DIR) + "/../video-pictures";
  // Creates missing parents too, and does nothing if the folder is already there.
  std::filesystem::create_directories(folder);

  auto screen = std::make_unique<Screen>();
  FillColorChart(*screen);
  Renderer renderer;
  // A black border, as most programs keep it.
  renderer.SetBackdrop(0x0F);
  // A case may name the default type or decoder, which is answered with NothingToDo; hence 0 or
  // more passes here, while the first SetState must report Success.
  ASSERT_GE(renderer.SetPaletteType(picture.type), 0);
  ASSERT_GE(renderer.SetDecoder(Decoder(picture.decoder)), 0);
  renderer.EnableFieldMerging(picture.merged);
  const RenderState state = State32(picture.filter);
  ASSERT_EQ(renderer.SetState(state), Vud::Success);

  std::vector<std::uint32_t> pixels(std::size_t(state.width) * state.height);
  // The pitch is counted in bytes, four for each pixel, with no gap between rows.
  Output output(pixels.data(), long(state.width) * 4);
  // The burst phase is fixed at 0, because the NTSC output depends on it and the hash would
  // otherwise change.
  renderer.Blit(output, *screen, 0);

  // The picture is written before the comparison, so that a mismatch leaves something to look at.
  Zvr::Tools::WritePngXrgb(folder + "/" + picture.name + ".png", pixels.data(), state.width, state.height, state.width);
  // The hash covers the pixel words as they lie in memory, not the PNG file. It therefore depends
  // on the byte order of the host, but not on how the file is compressed.
  const std::uint32_t crc = Vud::Core::Crc32::Compute(pixels.data(), pixels.size() * sizeof(pixels[0]));
  EXPECT_EQ(crc, picture.crc) << picture.name << std::hex << " rendered as 0x" << crc;
}

INSTANTIATE_TEST_SUITE_P(AllColors, VideoPicture, ::testing::ValuesIn(pictures),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, so the dashes have to go.
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
