/*
 * Checks how a 16-byte cartridge header is decoded by Import and encoded by Export, with no ROM
 * data behind it. Bytes built by Make go through Import, and the decoded fields are compared with
 * a table row. In the other direction a Header filled field by field goes through Export, and
 * either the bytes or the result of a second Import is compared. Refusals are covered on both
 * sides, including that a refused Export leaves the first output byte alone. The tests build their
 * own Header objects, starting from Vud2 where the 2.0 layout is wanted.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>

#include "api/ZvrApiCartridge.hpp"

namespace {

using Header = Vud::Api::Cartridge::VudHeader;
using Bytes = std::array<std::uint8_t, 16>;

// Tail value n becomes header byte 4 + n, so the third value is byte 6, and a tail may hold at
// most 12 values. Bytes not given stay zero. With circulating set, the first three bytes carry the
// other magic that Import accepts; byte 3 is 0x1A either way.
Bytes Make(std::initializer_list<std::uint8_t> tail, bool circulating = false) {
  Bytes bytes = {};
  bytes[0] = circulating ? 0x4E : 'V';
  bytes[1] = circulating ? 0x45 : 'U';
  bytes[2] = circulating ? 0x53 : 'D';
  bytes[3] = 0x1A;
  std::size_t i = 4;
  for (const std::uint8_t b : tail) bytes[i++] = b;
  return bytes;
}

// The rows are filled by position, so a member added in the middle shifts the numbers after it in
// every row. Mirroring is 0 for horizontal, 1 for vertical and 2 for four-screen; region is 1 for
// NTSC, 2 for PAL and 3 for both.
struct DecodeCase {
  const char* what;
  Bytes bytes;
  Vud::Result result;
  std::uint32_t version, system, region, prgRom, chrRom, prgRam, prgNvRam, chrRam, chrNvRam;
  std::uint32_t mapper, subMapper, mirroring, ppu, security;
  bool trainer;
};

constexpr std::uint32_t K = 1024;

// iVUD rows count PRG-ROM in 16 KB and CHR-ROM in 8 KB units, and a CHR count of zero yields 8 KB
// of CHR-RAM. Foreign bytes make Import disregard byte 7 and up: 0x11, 0x41 gives mapper 1, not
// 0x41, with a warning. In the 2.0 rows, marked by 0x08 in byte 7, byte 9 supplies the upper size
// bits, so 0x02 with a low nibble of 1 is 0x102 units. A RAM nibble n means 64 << n bytes: 7 is 8
// KB, 14 is 1 MB, while 0 and 15 mean none.
const DecodeCase decodeCases[] = {
    {"iVUD NROM", Make({2, 1, 0x01}), Vud::Success, 0, 0, 1, 32 * K, 8 * K, 0, 0, 0, 0, 0, 0, 1, 0, 0, false},
    {"circulating magic", Make({2, 1, 0x01}, true), Vud::Success, 0, 0, 1, 32 * K, 8 * K, 0, 0, 0, 0, 0, 0, 1, 0, 0,
     false},
    {"iVUD mapper nibbles, horizontal", Make({16, 0, 0x40, 0x10}), Vud::Success, 0, 0, 1, 256 * K, 0, 0, 0, 8 * K, 0,
     0x14, 0, 0, 0, 0, false},
    {"iVUD battery without size", Make({8, 16, 0x12}), Vud::Success, 0, 0, 1, 128 * K, 128 * K, 0, 8 * K, 0, 0, 1, 0,
     0, 0, 0, false},
    {"iVUD battery with size", Make({8, 16, 0x12, 0, 2}), Vud::Success, 0, 0, 1, 128 * K, 128 * K, 0, 16 * K, 0, 0, 1,
     0, 0, 0, 0, false},
    {"iVUD plain W-RAM", Make({8, 16, 0x10, 0, 1}), Vud::Success, 0, 0, 1, 128 * K, 128 * K, 8 * K, 0, 0, 0, 1, 0, 0,
     0, 0, false},
    {"iVUD trainer and four-screen", Make({2, 1, 0x6D}), Vud::Success, 0, 0, 1, 32 * K, 8 * K, 0, 0, 0, 0, 6, 0, 2, 0,
     0, true},
    {"iVUD PAL", Make({2, 1, 0, 0, 0, 1}), Vud::Success, 0, 0, 2, 32 * K, 8 * K, 0, 0, 0, 0, 0, 0, 0, 14, 0, false},
    {"iVUD VS ignores PAL", Make({2, 1, 0, 0x01, 0, 1}), Vud::Success, 0, 1, 1, 32 * K, 8 * K, 0, 0, 0, 0, 0, 0, 0, 1,
     0, false},
    {"iVUD has no PlayChoice-10", Make({2, 1, 0, 0x02}), Vud::Success, 0, 0, 1, 32 * K, 8 * K, 0, 0, 0, 0, 0, 0, 0, 0,
     0, false},
    {"iVUD foreign bytes", Make({2, 1, 0x11, 0x41, 3, 1, 0, 0, 'D'}), Vud::HeaderWarning, 0, 0, 1, 32 * K, 8 * K, 0, 0,
     0, 0, 1, 0, 1, 0, 0, false},
    {"iVUD foreign byte 15", Make({2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), Vud::HeaderWarning, 0, 0, 1, 32 * K, 8 * K,
     0, 0, 0, 0, 0, 0, 0, 0, 0, false},
    {"VUD 2.0 sizes", Make({0x02, 0x01, 0x01, 0x08, 0x00, 0x21, 0x70, 0x07}), Vud::Success, 2, 0, 1,
     (0x102u) * 16 * K, (0x201u) * 8 * K, 0, 8 * K, 8 * K, 0, 0, 0, 1, 0, 0, false},
    {"VUD 2.0 mapper bit 8, byte 8 bit 1 ignored", Make({2, 1, 0x40, 0xA8, 0x53}), Vud::Success, 2, 0, 1, 32 * K,
     8 * K, 0, 0, 0, 0, 0x1A4, 5, 0, 0, 0, false},
    {"VUD 2.0 PlayChoice-10", Make({2, 1, 0, 0x0A}), Vud::Success, 2, 2, 1, 32 * K, 8 * K, 0, 0, 0, 0, 0, 0, 0, 1, 0,
     false},
    {"VUD 2.0 VS PPU and mode", Make({2, 1, 0, 0x09, 0, 0, 0, 0, 0, 0x24}), Vud::Success, 2, 1, 1, 32 * K, 8 * K, 0, 0,
     0, 0, 0, 0, 0, 5, 2, false},
    {"VUD 2.0 VS PPU code 13 and mode 4", Make({2, 1, 0, 0x09, 0, 0, 0, 0, 0, 0x4D}), Vud::Success, 2, 1, 1, 32 * K,
     8 * K, 0, 0, 0, 0, 0, 0, 0, 1, 0, false},
    {"VUD 2.0 PAL", Make({2, 1, 0, 0x08, 0, 0, 0, 0, 0x01}), Vud::Success, 2, 0, 2, 32 * K, 8 * K, 0, 0, 0, 0, 0, 0, 0,
     14, 0, false},
    {"VUD 2.0 both regions", Make({2, 1, 0, 0x08, 0, 0, 0, 0, 0x03}), Vud::Success, 2, 0, 3, 32 * K, 8 * K, 0, 0, 0,
     0, 0, 0, 0, 0, 0, false},
    {"VUD 2.0 RAM shifts 1 and 14, 15 is none", Make({2, 0, 0, 0x08, 0, 0, 0xF1, 0x0E}), Vud::Success, 2, 0, 1, 32 * K,
     0, 128, 0, 1024 * K, 0, 0, 0, 0, 0, 0, false},
};

// EXPECT carries on after a mismatch, so a bad row shows all its wrong fields at once, and the
// trace names the row.
TEST(InesHeader, DecodesEveryField) {
  for (const DecodeCase& c : decodeCases) {
    SCOPED_TRACE(c.what);
    // A new Header for each row, so that a field Import forgets to set cannot pass on the value of
    // the row before.
    Header h;
    EXPECT_EQ(h.Import(c.bytes.data(), c.bytes.size()), c.result);
    EXPECT_EQ(h.version, c.version);
    EXPECT_EQ(h.system, c.system);
    EXPECT_EQ(h.region, c.region);
    EXPECT_EQ(h.prgRom, c.prgRom);
    EXPECT_EQ(h.chrRom, c.chrRom);
    EXPECT_EQ(h.prgRam, c.prgRam);
    EXPECT_EQ(h.prgNvRam, c.prgNvRam);
    EXPECT_EQ(h.chrRam, c.chrRam);
    EXPECT_EQ(h.chrNvRam, c.chrNvRam);
    EXPECT_EQ(h.mapper, c.mapper);
    EXPECT_EQ(h.subMapper, c.subMapper);
    EXPECT_EQ(h.mirroring, c.mirroring);
    EXPECT_EQ(h.ppu, c.ppu);
    EXPECT_EQ(h.security, c.security);
    EXPECT_EQ(h.trainer, c.trainer);
  }
}

// The results tell the stages apart: three bytes are too few to hold the magic and give
// InvalidFile, while fifteen bytes with a good magic give CorruptData because the header is cut
// short.
TEST(InesHeader, RefusesWhatIsNoHeader) {
  Header h;
  const Bytes good = Make({2, 1});
  EXPECT_EQ(h.Import(nullptr, 16), Vud::BadParameter);
  EXPECT_EQ(h.Import(good.data(), 3), Vud::InvalidFile);
  EXPECT_EQ(h.Import(good.data(), 15), Vud::CorruptData);
  EXPECT_EQ(h.Import("UNIF\0\0\0\0\0\0\0\0\0\0\0\0", 16), Vud::InvalidFile);
  // The fourth byte is part of the magic: 0x1B in place of 0x1A is refused although the three
  // letters match.
  EXPECT_EQ(h.Import("VUD\x1B\0\0\0\0\0\0\0\0\0\0\0\0", 16), Vud::InvalidFile);
}

TEST(InesHeader, NewHeaderExportsOnlyVerticalMirroring) {
  const Header h;
  std::uint8_t bytes[16];
  // ASSERT ends the test on failure, since bytes has no initial values worth comparing.
  ASSERT_EQ(h.Export(bytes, sizeof bytes), Vud::Success);
  const Bytes expected = Make({0, 0, 0x01});
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
}

Header Vud2() {
  Header h;
  h.version = Header::VERSION_VUD2;
  h.prgRom = 32 * K;
  return h;
}

// RAM sizes are written as a shift of 64 bytes. 8 KB is 64 << 7, and as non-volatile RAM it takes
// the high nibble of byte 10, hence 0x70; it also raises the battery bit, 0x02 of byte 6.
TEST(InesHeader, WritesRamShiftsRoundingDown) {
  Header h = Vud2();
  h.prgNvRam = 8 * K;
  std::uint8_t bytes[16];
  ASSERT_EQ(h.Export(bytes, sizeof bytes), Vud::Success);
  EXPECT_EQ(bytes[10], 0x70);
  EXPECT_EQ(bytes[6] & 0x02, 0x02);

  h = Vud2();
  // 192 lies between 64 << 1 = 128 and 64 << 2 = 256. The lower shift is written, so it would read
  // back as 128.
  h.prgRam = 192;
  ASSERT_EQ(h.Export(bytes, sizeof bytes), Vud::Success);
  EXPECT_EQ(bytes[10], 0x01);
}

// The first two headers sit at the upper limits of their layouts, so that a lost high bit shows up
// as a difference after the second Import.
TEST(InesHeader, RoundTripsThroughBothVersions) {
  Header vs = Vud2();
  vs.system = Header::SYSTEM_VS;
  vs.ppu = Vud::Core::PPU_RC2C05_05;
  vs.security = Header::SECURITY_SUPER_XEVIOUS;
  // 0x1FF needs all nine mapper bits, and 4095 units fill the twelve-bit ROM counts, eight bits in
  // byte 4 or 5 and four in byte 9.
  vs.mapper = 0x1FF;
  vs.subMapper = 15;
  vs.prgRom = 4095 * 16 * K;
  vs.chrRom = 4095 * 8 * K;
  // Shifts 14 and 1, the two ends of the range that reads back as RAM.
  vs.chrRam = 1024 * K;
  vs.chrNvRam = 128;
  vs.mirroring = Header::MIRRORING_FOURSCREEN;
  vs.trainer = true;

  // Keeps the default version, the iVUD layout, where a count has one byte and the mapper ends at
  // 255.
  Header pal;
  pal.region = Header::REGION_PAL;
  // This layout has no place for the ppu. Import derives it from the region, so it must be set to
  // the model Import will choose or the comparison below fails.
  pal.ppu = Vud::Core::PPU_RP2C07;
  pal.prgRom = 255 * 16 * K;
  pal.chrRom = 255 * 8 * K;
  pal.prgNvRam = 255 * 8 * K;
  pal.mapper = 255;
  pal.mirroring = Header::MIRRORING_HORIZONTAL;

  Header both = Vud2();
  both.region = Header::REGION_BOTH;
  both.system = Header::SYSTEM_PC10;
  both.ppu = Vud::Core::PPU_RP2C03B;

  for (const Header& h : {vs, pal, both}) {
    std::uint8_t bytes[16];
    ASSERT_EQ(h.Export(bytes, sizeof bytes), Vud::Success);
    Header back;
    ASSERT_EQ(back.Import(bytes, sizeof bytes), Vud::Success);
    EXPECT_EQ(back.version, h.version);
    EXPECT_EQ(back.system, h.system);
    EXPECT_EQ(back.region, h.region);
    EXPECT_EQ(back.prgRom, h.prgRom);
    EXPECT_EQ(back.chrRom, h.chrRom);
    EXPECT_EQ(back.prgRam, h.prgRam);
    EXPECT_EQ(back.prgNvRam, h.prgNvRam);
    EXPECT_EQ(back.chrRam, h.chrRam);
    EXPECT_EQ(back.chrNvRam, h.chrNvRam);
    EXPECT_EQ(back.mapper, h.mapper);
    EXPECT_EQ(back.subMapper, h.subMapper);
    EXPECT_EQ(back.mirroring, h.mirroring);
    EXPECT_EQ(back.ppu, h.ppu);
    EXPECT_EQ(back.security, h.security);
    EXPECT_EQ(back.trainer, h.trainer);
  }
}

// The size and mapper rows lie just past what a field holds: 255 iVUD PRG units pass in the round
// trip above, 256 are refused here.
TEST(InesHeader, RefusesValuesItCannotHold) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; K is a namespace
    // constant and needs no capture.
    void (*change)(Header&);
  };
  // The 2.0 rows first replace h with Vud2(), as a default Header would be held to the iVUD limits
  // instead.
  const Case cases[] = {
      {"iVUD PRG", [](Header& h) { h.prgRom = 256 * 16 * K; }},
      {"iVUD CHR", [](Header& h) { h.chrRom = 256 * 8 * K; }},
      {"iVUD mapper", [](Header& h) { h.mapper = 256; }},
      {"iVUD W-RAM", [](Header& h) { h.prgRam = 256 * 8 * K; }},
      {"VUD 2.0 PRG", [](Header& h) { h = Vud2(), h.prgRom = 4096 * 16 * K; }},
      {"VUD 2.0 CHR", [](Header& h) { h = Vud2(), h.chrRom = 4096 * 8 * K; }},
      {"VUD 2.0 mapper", [](Header& h) { h = Vud2(), h.mapper = 512; }},
      {"VUD 2.0 submapper", [](Header& h) { h = Vud2(), h.subMapper = 16; }},
      // A shift of 15 would be written but read back as no RAM at all.
      {"VUD 2.0 PRG-RAM of 2 MB", [](Header& h) { h = Vud2(), h.prgRam = 2048 * K; }},
      {"VUD 2.0 CHR-RAM of 4 MB", [](Header& h) { h = Vud2(), h.chrNvRam = 4096 * K; }},
      {"VS PPU beyond the VS models", [](Header& h) { h = Vud2(), h.system = Header::SYSTEM_VS, h.ppu = Vud::Core::PPU_RP2C07; }},
      {"VS hardware type 4", [](Header& h) { h = Vud2(), h.system = Header::SYSTEM_VS, h.security = 4; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Header h;
    c.change(h);
    // Marks byte 0 and zeroes the rest. The mark survives if Export checks the values before it
    // writes the magic.
    std::uint8_t bytes[16] = {0xEE};
    EXPECT_EQ(h.Export(bytes, sizeof bytes), Vud::BadParameter);
    EXPECT_EQ(bytes[0], 0xEE);
  }
  std::uint8_t bytes[16];
  EXPECT_EQ(Header().Export(nullptr, 16), Vud::BadParameter);
  EXPECT_EQ(Header().Export(bytes, 15), Vud::BadParameter);
}

}  // namespace
