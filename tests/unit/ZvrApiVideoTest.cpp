// The video handle: level ranges and results, render states, decoder and palette modes.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "api/ZvrApiEmulator.hpp"
#include "api/ZvrApiMachine.hpp"
#include "api/ZvrApiVideo.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {
namespace {

using Level = Result (Video::*)(int);
using Reading = int (Video::*)() const;

// Builds a state with red in bits 16-23, green in 8-15 and blue in 0-7. The width has to fit the
// filter: 602 for NTSC and 256 without a filter, as the refused states further down show.
Video::RenderState Rgb32(std::uint32_t filter = Video::RenderState::FILTER_NONE) {
  Video::RenderState state;
  state.bits.count = 32;
  state.bits.mask.r = 0xFF0000;
  state.bits.mask.g = 0x00FF00;
  state.bits.mask.b = 0x0000FF;
  state.width = filter == Video::RenderState::FILTER_NTSC ? 602 : 256;
  state.height = 240;
  state.filter = filter;
  return state;
}

// One table of member pointers puts each level through the same steps. For hue, 46 and -46 are
// refused and the getter still reads 0, so a refused value leaves the old one. Then -45 succeeds,
// the same -45 again has nothing to do, and 45 succeeds.
TEST(ApiVideo, LevelsKeepToTheirRanges) {
  struct Case {
    const char* name;
    Level set;
    Reading get;
    int low, high;
  };
  const Case cases[] = {
      {"brightness", &Video::SetBrightness, &Video::GetBrightness, -100, 100},
      {"saturation", &Video::SetSaturation, &Video::GetSaturation, -100, 100},
      {"contrast", &Video::SetContrast, &Video::GetContrast, -100, 100},
      {"sharpness", &Video::SetSharpness, &Video::GetSharpness, -100, 100},
      {"resolution", &Video::SetColorResolution, &Video::GetColorResolution, -100, 100},
      {"bleed", &Video::SetColorBleed, &Video::GetColorBleed, -100, 100},
      {"artifacts", &Video::SetColorArtifacts, &Video::GetColorArtifacts, -100, 100},
      {"fringing", &Video::SetColorFringing, &Video::GetColorFringing, -100, 100},
      {"corner rounding", &Video::SetCornerRounding, &Video::GetCornerRounding, -100, 100},
      {"hue", &Video::SetHue, &Video::GetHue, -45, 45},
  };
  Emulator emulator;
  Video video(emulator);
  for (const Case& c : cases) {
    EXPECT_EQ((video.*c.set)(c.high + 1), BadParameter) << c.name;
    EXPECT_EQ((video.*c.set)(c.low - 1), BadParameter) << c.name;
    EXPECT_EQ((video.*c.get)(), 0) << c.name;
    EXPECT_EQ((video.*c.set)(c.low), Success) << c.name;
    EXPECT_EQ((video.*c.set)(c.low), NothingToDo) << c.name;
    EXPECT_EQ((video.*c.set)(c.high), Success) << c.name;
    EXPECT_EQ((video.*c.get)(), c.high) << c.name;
    // A new handle sees what the machine keeps.
    EXPECT_EQ((Video(emulator).*c.get)(), c.high) << c.name;
  }
}

TEST(ApiVideo, SwitchesAnswerOneWhenUnchanged) {
  Emulator emulator;
  Video video(emulator);
  // The starting value matters: Success below means a change, so the switch has to be off before
  // it is turned on. Blending is the opposite case and starts on.
  EXPECT_FALSE(video.AreUnlimSpritesEnabled());
  EXPECT_EQ(video.EnableUnlimSprites(true), Success);
  EXPECT_EQ(video.EnableUnlimSprites(true), NothingToDo);
  EXPECT_TRUE(video.AreUnlimSpritesEnabled());
  // The PPU keeps the inverse flag: unlimited sprites on means its sprite limit is off.
  EXPECT_FALSE(emulator.GetMachine().ppu.HasSpriteLimit());

  EXPECT_EQ(video.EnableOverclocking(true), Success);
  EXPECT_EQ(video.EnableOverclocking(true), NothingToDo);
  EXPECT_TRUE(emulator.GetMachine().ppu.IsOverclocking());

  EXPECT_TRUE(video.GetBlend());
  EXPECT_EQ(video.SetBlend(false), Success);
  EXPECT_EQ(video.SetBlend(false), NothingToDo);
  EXPECT_FALSE(video.GetBlend());

  video.EnableFieldMerging(true);
  EXPECT_TRUE(video.IsFieldMergingEnabled());
  video.EnableFieldMerging(false);
  EXPECT_FALSE(video.IsFieldMergingEnabled());
}

// A refused render state also drops the filter that was in place. Afterwards GetRenderState and
// Blit answer NotReady, just as on a fresh handle. Levels and decoders differ here, since they
// keep the last accepted value.
TEST(ApiVideo, AnUnsupportedRenderStateLeavesNoFilter) {
  Emulator emulator;
  Video video(emulator);
  Video::RenderState state;
  std::vector<std::uint32_t> pixels(256 * 240);
  // The pitch is in bytes: 256 pixels of 4 bytes make 1024 per row.
  Core::Video::Output output(pixels.data(), 256 * 4);
  EXPECT_EQ(video.GetRenderState(state), NotReady);
  EXPECT_EQ(video.Blit(output), NotReady);

  ASSERT_EQ(video.SetRenderState(Rgb32()), Success);
  EXPECT_EQ(video.SetRenderState(Rgb32()), NothingToDo);
  ASSERT_EQ(video.GetRenderState(state), Success);
  EXPECT_EQ(state.width, 256);
  EXPECT_EQ(state.bits.count, 32u);
  EXPECT_EQ(video.Blit(output), Success);

  // Each entry starts as a good state and has one field spoiled: a depth of 24 bits, filter number
  // 2, or the NTSC width without the NTSC filter.
  std::vector<Video::RenderState> refused(3, Rgb32());
  refused[0].bits.count = 24;
  refused[1].filter = 2;
  refused[2].width = 602;
  for (const Video::RenderState& bad : refused) {
    // Installs a good filter again on each pass. Otherwise NotReady could be left over from the
    // refusal before it.
    ASSERT_TRUE(Succeeded(video.SetRenderState(Rgb32())));
    EXPECT_EQ(video.SetRenderState(bad), Unsupported);
    EXPECT_EQ(video.GetRenderState(state), NotReady);
    EXPECT_EQ(video.Blit(output), NotReady);
  }
  EXPECT_EQ(video.SetRenderState(Rgb32(Video::RenderState::FILTER_NTSC)), Success);
}

TEST(ApiVideo, AGameFrameIsBlitThroughTheHandle) {
  Emulator emulator;
  Machine machine(emulator);
  Video video(emulator);
  std::ifstream file(ZVR_FIXTURE_DIR "/api_game.vud", std::ios::binary);
  ASSERT_EQ(machine.Load(file, Core::FAVORED_VUD_NTSC), Success);
  ASSERT_EQ(machine.Power(true), Success);
  ASSERT_EQ(video.SetRenderState(Rgb32()), Success);
  // The frame is run before the pixel buffer exists, so whatever the buffer receives comes from
  // the Blit below.
  ASSERT_EQ(emulator.Execute(nullptr, nullptr, nullptr), Success);

  // The marker has bits set above the 24 that the masks of Rgb32 cover, which sets it apart from a
  // drawn colour. One leftover marker means that a pixel was skipped.
  constexpr std::uint32_t UNTOUCHED = 0xDEADBEEF;
  std::vector<std::uint32_t> pixels(256 * 240, UNTOUCHED);
  Core::Video::Output output(pixels.data(), 256 * 4);
  ASSERT_EQ(video.Blit(output), Success);
  for (std::uint32_t pixel : pixels) ASSERT_NE(pixel, UNTOUCHED);
}

TEST(ApiVideo, DecoderRefusesAnglesAndGainsOutOfRange) {
  Emulator emulator;
  Video video(emulator);
  // A new machine already holds the standard decoder, so setting it changes nothing.
  const Video::Decoder standard(Core::Video::DECODER_STANDARD);
  EXPECT_EQ(video.SetDecoder(standard), NothingToDo);
  Video::Decoder decoder(Core::Video::DECODER_ALTERNATIVE);
  EXPECT_EQ(video.SetDecoder(decoder), Success);
  EXPECT_TRUE(video.GetDecoder() == decoder);

  // Each copy spoils a single axis of an accepted decoder, so the refusal can be put down to that
  // angle or that gain. The last check shows that neither attempt replaced the decoder in use.
  Video::Decoder wide = decoder;
  wide.axes[Video::Decoder::GREEN].angle = 360;
  EXPECT_EQ(video.SetDecoder(wide), BadParameter);
  Video::Decoder loud = decoder;
  loud.axes[Video::Decoder::BLUE].gain = 2.01f;
  EXPECT_EQ(video.SetDecoder(loud), BadParameter);
  EXPECT_TRUE(video.GetDecoder() == decoder);
}

TEST(ApiVideoPalette, ModesAndCustomColours) {
  Emulator emulator;
  Video::Palette palette(emulator);
  EXPECT_EQ(palette.GetMode(), Video::Palette::MODE_YUV);
  EXPECT_EQ(Video::Palette::GetDefaultMode(), Video::Palette::MODE_YUV);
  struct Case {
    std::uint32_t asked;
    Video::Palette::Mode mode;
  };
  // An unknown mode number is not an error: 7 succeeds and selects YUV. It follows the custom mode
  // on purpose, because a call that left the mode alone would then still read custom and fail.
  for (const Case& c : {Case{1, Video::Palette::MODE_RGB}, Case{2, Video::Palette::MODE_CUSTOM},
                        Case{7, Video::Palette::MODE_YUV}, Case{0, Video::Palette::MODE_YUV}}) {
    EXPECT_EQ(palette.SetMode(static_cast<Video::Palette::Mode>(c.asked)), Success);
    EXPECT_EQ(palette.GetMode(), c.mode) << c.asked;
  }

  EXPECT_EQ(palette.SetCustom(nullptr), BadParameter);
  unsigned char colors[Video::Palette::EXT_PALETTE][3];
  // The values wrap at 256, since n * 3 + c is cut to a byte. Entry 100 has 302 - 256 = 46 as its
  // third component, and entry 511 has 1534 - 1280 = 254 as its second.
  for (unsigned n = 0; n < Video::Palette::EXT_PALETTE; ++n)
    for (unsigned c = 0; c < 3; ++c) colors[n][c] = static_cast<unsigned char>(n * 3 + c);
  ASSERT_EQ(palette.SetCustom(colors, Video::Palette::EXT_PALETTE), Success);
  EXPECT_EQ(palette.GetCustomType(), Video::Palette::EXT_PALETTE);
  // The loop above left the mode at YUV, so the custom palette is selected before GetColors is
  // compared with it.
  ASSERT_EQ(palette.SetMode(Video::Palette::MODE_CUSTOM), Success);
  EXPECT_EQ(palette.GetColors()[1][0], colors[1][0]);
  EXPECT_EQ(palette.GetColors()[100][2], colors[100][2]);

  unsigned char copy[Video::Palette::EXT_PALETTE][3] = {};
  // GetCustom returns the number of entries, limited by both the size asked for and the size held:
  // 512 of 512 here, 64 when only the standard part is asked for, and 64 again after the reset
  // although 512 are asked for.
  EXPECT_EQ(palette.GetCustom(copy, Video::Palette::EXT_PALETTE), 512u);
  EXPECT_EQ(copy[511][1], colors[511][1]);
  EXPECT_EQ(palette.GetCustom(copy, Video::Palette::STD_PALETTE), 64u);

  palette.ResetCustom();
  EXPECT_EQ(palette.GetCustomType(), Video::Palette::STD_PALETTE);
  EXPECT_EQ(palette.GetCustom(copy, Video::Palette::EXT_PALETTE), 64u);
}

}  // namespace
}  // namespace Api
}  // namespace Vud
