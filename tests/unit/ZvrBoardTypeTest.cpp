#include <gtest/gtest.h>

#include "core/boards/ZvrBoardType.hpp"

using Vud::Core::Boards::BoardType;

namespace {

constexpr std::uint32_t K = 1024;

struct Decoded {
  BoardType::Id id;
  BoardType::Nmt image;
  bool chrRom;
  std::uint32_t mapper, variant, maxPrg, maxChr, savable, nonSavable, chrRam, nmtRam;
  BoardType::Nmt nmt, startup;
};

void PrintTo(const Decoded& d, std::ostream* os) { *os << std::hex << "0x" << d.id << " image " << int(d.image); }

class BoardTypeDecoding : public testing::TestWithParam<Decoded> {};

TEST_P(BoardTypeDecoding, EveryField) {
  const Decoded& d = GetParam();
  const BoardType type(d.id, d.chrRom, d.image, false, false);
  EXPECT_EQ(type.id, d.id);
  EXPECT_EQ(type.GetMapper(), d.mapper);
  EXPECT_EQ(type.GetVariant(), d.variant);
  EXPECT_EQ(type.GetMaxPrg(), d.maxPrg);
  EXPECT_EQ(type.GetMaxChr(), d.maxChr);
  EXPECT_EQ(type.GetSavableWram(), d.savable);
  EXPECT_EQ(type.GetNonSavableWram(), d.nonSavable);
  EXPECT_EQ(type.GetWram(), d.savable + d.nonSavable);
  EXPECT_EQ(type.GetChrRam(), d.chrRam);
  EXPECT_EQ(type.GetNmtRam(), d.nmtRam);
  EXPECT_EQ(type.nmt, d.nmt);
  EXPECT_EQ(type.GetStartupNmt(), d.startup);
  EXPECT_EQ(type.GetSavableVram(), 0U);
  EXPECT_EQ(type.GetVram(), d.chrRam + d.nmtRam);
}

constexpr BoardType::Nmt H = BoardType::NMT_HORIZONTAL;
constexpr BoardType::Nmt V = BoardType::NMT_VERTICAL;
constexpr BoardType::Nmt F = BoardType::NMT_FOURSCREEN;
constexpr BoardType::Nmt S = BoardType::NMT_SINGLESCREEN;
constexpr BoardType::Nmt C = BoardType::NMT_CONTROLLED;

INSTANTIATE_TEST_SUITE_P(
    Ids, BoardTypeDecoding,
    testing::Values(
        // NROM: the image's mirroring; no CHR-RAM beside a CHR-ROM, 8 KB without one.
        Decoded{0x00210000, H, true, 0, 0, 32 * K, 8 * K, 0, 0, 0, 0, H, H},
        Decoded{0x00210000, V, false, 0, 0, 32 * K, 8 * K, 0, 0, 8 * K, 0, V, V},
        // Name-table code 0: board-controlled in the image becomes vertical, four-screen gets 4 KB.
        Decoded{0x00210000, C, true, 0, 0, 32 * K, 8 * K, 0, 0, 0, 0, V, V},
        Decoded{0x00210000, F, true, 0, 0, 32 * K, 8 * K, 0, 0, 0, 4 * K, F, F},
        // Name-table code 7 acts as code 0.
        Decoded{0x00210070, S, true, 0, 0, 32 * K, 8 * K, 0, 0, 0, 0, S, S},
        // SXROM: 512 KB PRG, 32 KB battery W-RAM, 8 KB CHR-RAM, board-controlled from horizontal.
        Decoded{0x0160C290, V, false, 1, 0, 512 * K, 0, 32 * K, 0, 8 * K, 0, C, H},
        // TVROM: four-screen with 4 KB of extra name-table RAM.
        Decoded{0x04340060, H, true, 4, 0, 64 * K, 64 * K, 0, 0, 0, 4 * K, F, F},
        // CPROM: 16 KB CHR-RAM and no CHR-ROM at all.
        Decoded{0x0D200300, V, false, 13, 0, 32 * K, 0, 0, 0, 16 * K, 0, V, V},
        // Action 53: 1 MB PRG, 32 KB CHR-RAM.
        Decoded{0x1C700380, H, false, 28, 0, 1024 * K, 0, 0, 0, 32 * K, 0, H, H},
        // KS7031: 16 KB of plain W-RAM.
        Decoded{0x644016A0, H, false, 100, 0, 128 * K, 0, 0, 16 * K, 8 * K, 0, C, V},
        // Board-controlled from one-screen (code 3), fixed one-screen (code 4).
        Decoded{0x64220030, V, true, 100, 0, 32 * K, 16 * K, 0, 0, 0, 0, C, S},
        Decoded{0x00210040, V, true, 0, 0, 32 * K, 8 * K, 0, 0, 0, 0, S, S},
        // Four-screen with 2 KB of extra name-table RAM (code 5).
        Decoded{0x00210050, H, true, 0, 0, 32 * K, 8 * K, 0, 0, 0, 2 * K, F, F},
        // The largest codes: 4 MB PRG, 2 MB CHR, 8 KB battery W-RAM.
        Decoded{0x2D998000, V, true, 45, 0, 4096 * K, 2048 * K, 8 * K, 0, 0, 0, V, V},
        // Battery code 2 and W-RAM code 3.
        Decoded{0x00214C00, V, true, 0, 0, 32 * K, 8 * K, 2 * K, 4 * K, 0, 0, V, V},
        // Variant bits.
        Decoded{0x12450019, H, true, 18, 9, 128 * K, 128 * K, 0, 0, 0, 0, C, H},
        // CHR-RAM code 4 (6 KB) without CHR-ROM is 8 KB; code 5 stays 8 KB beside a CHR-ROM.
        Decoded{0x00210200, V, false, 0, 0, 32 * K, 8 * K, 0, 0, 8 * K, 0, V, V},
        Decoded{0x00210200, V, true, 0, 0, 32 * K, 8 * K, 0, 0, 6 * K, 0, V, V},
        Decoded{0x00270280, V, true, 0, 0, 32 * K, 512 * K, 0, 0, 8 * K, 0, V, V}));

TEST(BoardType, DefaultRecord) {
  const BoardType type;
  EXPECT_EQ(type.id, 0U);
  EXPECT_EQ(type.nmt, BoardType::NMT_VERTICAL);
  EXPECT_EQ(type.chrRam, 0);
  EXPECT_FALSE(type.battery);
  EXPECT_FALSE(type.wramAuto);
}

TEST(BoardType, AutoWramNeedsAtLeast8K) {
  // 2 KB of plain W-RAM (code 2) stays declared; 8 KB (code 4) may be granted.
  EXPECT_FALSE(BoardType(0x00210800, true, BoardType::NMT_VERTICAL, false, true).wramAuto);
  EXPECT_TRUE(BoardType(0x00211000, true, BoardType::NMT_VERTICAL, false, true).wramAuto);
  EXPECT_FALSE(BoardType(0x00211000, true, BoardType::NMT_VERTICAL, false, false).wramAuto);
  EXPECT_TRUE(BoardType(0x00211000, true, BoardType::NMT_VERTICAL, true, false).battery);
}

}  // namespace
