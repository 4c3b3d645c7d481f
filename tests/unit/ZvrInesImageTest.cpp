/*
 * Loads whole cartridge images through Cartridge::Ines::Load and checks the board, the system and
 * the log lines that come out. Raw builds the 16-byte header, ReadImage appends zero-filled data
 * and loads the result from a string stream, and the tests inspect the profiles and memories
 * gathered in Read. Data lengths are chosen to fit the header: 16 KB for a PRG unit, 8 KB for a
 * CHR unit and 512 bytes more for a trainer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "api/ZvrApiUser.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrCartridgeInes.hpp"

namespace {

using Vud::Core::Cartridge;
using Header = Vud::Api::Cartridge::VudHeader;
using Profile = Vud::Api::Cartridge::Profile;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t K = 1024;

// What the iVUD reader makes of a header over zero-filled data.
struct Read {
  Profile profile;
  Cartridge::ProfileEx profileEx;
  Vud::Core::Ram prg, chr;
};

// Zeros will do as data, because the tests look at sizes and settings and not at ROM contents.
void ReadImage(const Bytes& header, std::size_t dataBytes, Read& read,
               Vud::Core::FavoredSystem favored = Vud::Core::FAVORED_VUD_NTSC) {
  Bytes image = header;
  image.resize(header.size() + dataBytes, 0);
  std::istringstream stream(std::string(image.begin(), image.end()));
  Cartridge::Ines::Load(stream, nullptr, false, nullptr, read.prg, read.chr, favored, read.profile, read.profileEx);
}

// Tail value n becomes header byte 4 + n, so at most 12 values fit.
Bytes Raw(std::initializer_list<std::uint8_t> tail) {
  Bytes bytes(16, 0);
  const std::uint8_t magic[4] = {'V', 'U', 'D', 0x1A};
  std::copy(magic, magic + 4, bytes.begin());
  std::copy(tail.begin(), tail.end(), bytes.begin() + 4);
  return bytes;
}

TEST(InesImage, IvudWramBatteryAndChrRamRecords) {
  Read battery;
  // The battery bit with no size in byte 8 still makes one 8 KB record, and the CHR-ROM unit means
  // no CHR-RAM record.
  ReadImage(Raw({1, 1, 0x02}), 24 * K, battery);
  ASSERT_EQ(battery.profile.board.wram.size(), 1u);
  EXPECT_EQ(battery.profile.board.wram[0].size, 8 * K);
  EXPECT_TRUE(battery.profile.board.wram[0].battery);
  EXPECT_FALSE(battery.profileEx.wramAuto);
  EXPECT_TRUE(battery.profile.board.vram.empty());

  Read plain;
  // Neither battery nor size is given, so there is no W-RAM record and wramAuto is set instead.
  // The zero mirroring bit, horizontal, appears as the V solder pad.
  ReadImage(Raw({1, 0}), 16 * K, plain);
  EXPECT_TRUE(plain.profile.board.wram.empty());
  EXPECT_TRUE(plain.profileEx.wramAuto);
  ASSERT_EQ(plain.profile.board.vram.size(), 1u);
  EXPECT_EQ(plain.profile.board.vram[0].size, 8 * K);
  EXPECT_FALSE(plain.profile.board.vram[0].battery);
  EXPECT_EQ(plain.profile.board.solderPads, Profile::Board::SOLDERPAD_V);
  EXPECT_EQ(plain.prg.Size(), 16 * K);
  EXPECT_TRUE(plain.chr.Empty());

  Read vud2;
  // Shift 7 means 8 KB in both RAM bytes; board.chrRam holds 8, counting in KB, while the vram
  // records count in bytes. In byte 6 the four-screen bit 0x08 wins over the vertical bit 0x01, so
  // no solder pad is set.
  ReadImage(Raw({1, 0, 0x09, 0x08, 0, 0, 0x70, 0x07}), 16 * K, vud2);
  EXPECT_FALSE(vud2.profileEx.wramAuto);
  EXPECT_EQ(vud2.profile.board.chrRam, 8u);
  EXPECT_EQ(vud2.profileEx.nmt, Cartridge::ProfileEx::NMT_FOURSCREEN);
  EXPECT_EQ(vud2.profile.board.solderPads, 0u);
}

// Bit 0x04 of byte 6 announces 512 bytes ahead of the PRG-ROM. Mapper 4 drops them, mapper 6 keeps
// them, and there the 2 KB of W-RAM comes out as 8 KB.
TEST(InesImage, TrainerIsKeptOnlyWhereABoardUsesIt) {
  Read skipped;
  ReadImage(Raw({1, 1, 0x44}), 512 + 24 * K, skipped);
  EXPECT_TRUE(skipped.profileEx.trainer.Empty());
  EXPECT_EQ(skipped.profile.board.mapper, 4u);

  Read kept;
  Bytes image = Raw({1, 1, 0x64, 0x08, 0, 0, 0x05});  // VUD 2.0 with 2 KB of W-RAM
  ReadImage(image, 512 + 24 * K, kept);
  EXPECT_EQ(kept.profileEx.trainer.Size(), 512u);
  EXPECT_EQ(kept.profile.board.GetWram(), 8 * K);
}

// The favoured system decides when byte 12 allows both regions, and it turns a plain NTSC image
// into a Famicom one. A favoured PAL does not change an NTSC image. Dendy replaces NTSC and PAL
// alike, but not a VS image.
TEST(InesImage, SystemFromRegionAndFavouredSystem) {
  const struct {
    std::uint8_t byte7, byte12;
    Vud::Core::FavoredSystem favored;
    Vud::Core::ConsoleType type;
    Vud::Core::CpuModel cpu;
    Vud::Core::PpuModel ppu;
    bool multiRegion;
  } cases[] = {
      {0x08, 0, Vud::Core::FAVORED_VUD_NTSC, Vud::Core::CONSOLE_VUD_NTSC, Vud::Core::CPU_RP2A03, Vud::Core::PPU_RP2C02, false},
      {0x08, 0, Vud::Core::FAVORED_VUD_PAL, Vud::Core::CONSOLE_VUD_NTSC, Vud::Core::CPU_RP2A03, Vud::Core::PPU_RP2C02, false},
      {0x08, 0, Vud::Core::FAVORED_FAMICOM, Vud::Core::CONSOLE_FAMICOM, Vud::Core::CPU_RP2A03, Vud::Core::PPU_RP2C02, false},
      {0x08, 0, Vud::Core::FAVORED_DENDY, Vud::Core::CONSOLE_DENDY, Vud::Core::CPU_DENDY, Vud::Core::PPU_DENDY, false},
      {0x08, 1, Vud::Core::FAVORED_FAMICOM, Vud::Core::CONSOLE_VUD_PAL, Vud::Core::CPU_RP2A07, Vud::Core::PPU_RP2C07, false},
      {0x08, 1, Vud::Core::FAVORED_DENDY, Vud::Core::CONSOLE_DENDY, Vud::Core::CPU_DENDY, Vud::Core::PPU_DENDY, false},
      {0x08, 2, Vud::Core::FAVORED_VUD_NTSC, Vud::Core::CONSOLE_VUD_NTSC, Vud::Core::CPU_RP2A03, Vud::Core::PPU_RP2C02, true},
      {0x08, 2, Vud::Core::FAVORED_VUD_PAL, Vud::Core::CONSOLE_VUD_PAL, Vud::Core::CPU_RP2A07, Vud::Core::PPU_RP2C07, true},
      {0x08, 2, Vud::Core::FAVORED_FAMICOM, Vud::Core::CONSOLE_FAMICOM, Vud::Core::CPU_RP2A03, Vud::Core::PPU_RP2C02, true},
      {0x09, 0, Vud::Core::FAVORED_DENDY, Vud::Core::CONSOLE_VS_UNISYSTEM, Vud::Core::CPU_RP2A03, Vud::Core::PPU_RP2C03B, false},
      {0x0A, 0, Vud::Core::FAVORED_VUD_NTSC, Vud::Core::CONSOLE_PLAYCHOICE_10, Vud::Core::CPU_RP2A03, Vud::Core::PPU_RP2C03B, false},
  };
  for (const auto& c : cases) {
    // The casts make the bytes print as numbers; a std::uint8_t would be streamed as a character.
    SCOPED_TRACE(testing::Message() << "byte 7 " << int(c.byte7) << " byte 12 " << int(c.byte12) << " favoured "
                                    << int(c.favored));
    Read read;
    ReadImage(Raw({1, 1, 0, c.byte7, 0, 0, 0, 0, c.byte12}), 24 * K, read, c.favored);
    EXPECT_EQ(read.profile.system.type, c.type);
    EXPECT_EQ(read.profile.system.cpu, c.cpu);
    EXPECT_EQ(read.profile.system.ppu, c.ppu);
    EXPECT_EQ(read.profile.multiRegion, c.multiRegion);
  }
}

TEST(InesImage, MapperOfTheVsSystemForcesAVsImage) {
  Read read;
  // Nibbles 3 and 6 form mapper 0x63, which is 99. The system bits of byte 7 are clear, so the VS
  // system follows from the mapper alone.
  ReadImage(Raw({1, 1, 0x30, 0x60}), 24 * K, read);
  EXPECT_EQ(read.profile.board.mapper, 99u);
  EXPECT_EQ(read.profile.system.type, Vud::Core::CONSOLE_VS_UNISYSTEM);
  EXPECT_EQ(read.profile.system.ppu, Vud::Core::PPU_RP2C03B);
}

// Appends by length, so the text needs no terminating zero.
void Collect(void* userData, const char* text, unsigned long length) {
  static_cast<std::string*>(userData)->append(text, length);
}

TEST(InesImage, LogsWhatTheHeaderSays) {
  std::string log;
  // The callback holds a pointer to the local log, so it is unset before log goes out of scope.
  Vud::Api::User::logCallback.Set(&Collect, &log);
  Read read;
  // Byte 6 holds mapper 4, trainer and vertical mirroring; the high nibble of byte 8 is submapper
  // 5; 0x71 in byte 10 is 8 KB non-volatile and 128 bytes volatile.
  ReadImage(Raw({2, 1, 0x45, 0x08, 0x50, 0, 0x71, 0, 0x02}), 512 + 40 * K, read);
  Vud::Api::User::logCallback.Unset();
  EXPECT_EQ(log,
            "Ines: VUD 2.0 (extended iVUD)\n"
            "Ines: 32k PRG-ROM set\n"
            "Ines: 128 byte PRG-RAM set\n"
            "Ines: 8k non-volatile PRG-RAM set\n"
            "Ines: 8k CHR-ROM set\n"
            "Ines: vertical mirroring set\n"
            "Ines: NTSC/PAL set\n"
            "Ines: mapper 4 set\n"
            "Ines: submapper 5 set\n"
            "Ines: warning, trainer ignored\n");
}

}  // namespace
