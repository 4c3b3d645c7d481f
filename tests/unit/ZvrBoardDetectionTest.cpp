/*
 * Exercises how a board type fits the PRG and CHR ROMs to its limits and how a context detects a
 * board by name or mapper number. The fixture fills the ROMs with a known pattern and collects log
 * lines. Tests then either build a BoardType straight on those ROMs, which cuts or mirrors them in
 * place, or call DetectBoard and read back the name, the type and the chip list. Bits 20-23 of a
 * type id are its PRG code and bits 16-19 its CHR code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/ZvrApiUser.hpp"
#include "core/ZvrChips.hpp"
#include "core/ZvrRam.hpp"
#include "core/boards/ZvrBoard.hpp"

using Vud::Api::User;
using Vud::Core::Chips;
using Vud::Core::Ram;
using Vud::Core::Boards::BoardContext;
using Vud::Core::Boards::BoardType;

namespace {

constexpr std::uint32_t K = 1024;

// A cartridge's ROM blocks with numbered content, and what the log receives.
class Cartridge : public testing::Test {
protected:
  // The callback is shared by the whole program and points into this fixture, so TearDown must
  // unset it before logged is destroyed.
  void SetUp() override { User::logCallback.Set(&Take, &logged); }
  void TearDown() override { User::logCallback.Unset(); }

  static void Take(void* userData, const char* text, unsigned long length) {
    static_cast<std::vector<std::string>*>(userData)->emplace_back(text, length);
  }

  static void Fill(Ram& rom, std::uint32_t size) {
    rom.Set(Ram::ROM, true, false, size);
    // The bytes i * 7 repeat every 256, and i / 1024 adds the 1K block number, so equal offsets in
    // neighbouring blocks differ. Offset 5 holds 35 and offset 4K + 5 holds 39, which lets a
    // mirrored copy be told from content that simply runs on.
    for (std::uint32_t i = 0; i < size; ++i)
      rom[i] = static_cast<std::uint8_t>(i * 7 + i / 1024);
  }

  // Some tests call this only to fill the ROMs and drop the result. The context works on the
  // fixture's own chips and ROMs, so chips or pins added after this call still count in a later
  // DetectBoard.
  BoardContext Context(std::uint32_t prgSize, std::uint32_t chrSize, BoardType::Nmt nmt = BoardType::NMT_HORIZONTAL,
                       bool battery = false, bool mmcBattery = false) {
    Fill(prg, prgSize);
    Fill(chr, chrSize);
    return BoardContext(nullptr, nullptr, nullptr, prg, chr, trainer, nmt, battery, mmcBattery, chips);
  }

  Ram prg, chr, trainer;
  Chips chips;
  std::vector<std::string> logged;
};

TEST_F(Cartridge, SmallPrgIsMirroredNotResized) {
  Context(8 * K, 8 * K);
  const BoardType type(0x00210000, prg, chr, BoardType::NMT_VERTICAL, false, false);
  EXPECT_EQ(prg.Size(), 8 * K);
  ASSERT_GE(prg.Capacity(), 16U * K);
  for (std::uint32_t i = 0; i < 8 * K; ++i)
    ASSERT_EQ(prg[i + 8 * K], prg[i]) << i;
  EXPECT_TRUE(logged.empty());
}

TEST_F(Cartridge, OversizePrgIsCutOnceWithAWarning) {
  Context(512 * K, 0);
  // Copied before the type is built, because its constructor cuts prg in place.
  std::vector<std::uint8_t> head(prg.Mem(), prg.Mem() + 128 * K);
  const BoardType type(0x02400280, prg, chr, BoardType::NMT_VERTICAL, false, false);  // PRG code 4
  EXPECT_EQ(prg.Size(), 128 * K);
  EXPECT_EQ(std::vector<std::uint8_t>(prg.Mem(), prg.Mem() + 128 * K), head);
  EXPECT_EQ(logged, std::vector<std::string>{"Board: warning, PRG-ROM truncated\n"});
}

TEST_F(Cartridge, BoardWithoutChrRomDropsItAndRunsOnChrRam) {
  Context(128 * K, 8 * K);
  const BoardType type(0x02400280, prg, chr, BoardType::NMT_VERTICAL, false, false);
  EXPECT_TRUE(chr.Empty());
  EXPECT_EQ(type.GetChrRam(), 8 * K);
  EXPECT_EQ(logged, std::vector<std::string>{"Board: warning, CHR-ROM truncated\n"});
}

TEST_F(Cartridge, ChrRamBesideChrRom) {
  Context(128 * K, 128 * K);
  const BoardType type(0x01500290, prg, chr, BoardType::NMT_VERTICAL, false, false);  // CHR code 0 keeps none
  EXPECT_EQ(type.GetChrRam(), 8 * K);
  // The first type emptied chr, so both ROMs are filled again before the second one, whose CHR
  // code 7 keeps all 128K next to the 8K of RAM.
  Context(128 * K, 128 * K);
  const BoardType kept(0x04670280, prg, chr, BoardType::NMT_VERTICAL, false, false);
  EXPECT_EQ(chr.Size(), 128 * K);
  EXPECT_EQ(kept.GetChrRam(), 8 * K);
}

TEST_F(Cartridge, SmallChrIsMirroredTo8K) {
  Context(32 * K, 4 * K);
  const BoardType type(0x00210000, prg, chr, BoardType::NMT_VERTICAL, false, false);
  EXPECT_EQ(chr.Size(), 4 * K);
  ASSERT_GE(chr.Capacity(), 8U * K);
  EXPECT_EQ(chr[4 * K + 5], chr[5]);
  EXPECT_EQ(type.GetChrRam(), 0U);
  EXPECT_TRUE(logged.empty());
}

TEST_F(Cartridge, BorrowedRomStaysBorrowed) {
  std::vector<std::uint8_t> bytes(64 * K, 0x5A);
  // Here the ROM uses the caller's bytes. Cutting 64K to the 32K of PRG code 2 must only change
  // the size, with no copy made and no ownership taken.
  prg.Set(Ram::ROM, true, false, 64 * K, bytes.data());
  BoardContext context(nullptr, nullptr, nullptr, prg, chr, trainer, BoardType::NMT_VERTICAL, false, false, chips);
  const BoardType type(0x00210000, prg, chr, BoardType::NMT_VERTICAL, false, false);
  EXPECT_EQ(prg.Mem(), bytes.data());
  EXPECT_EQ(prg.Size(), 32 * K);
  EXPECT_FALSE(prg.Internal());
}

TEST_F(Cartridge, DetectionByNameSetsTheTableSpellingAndClampedType) {
  BoardContext context = Context(1024 * K, 0);
  ASSERT_TRUE(context.DetectBoard(L"nEs-SxRoM", 32 * K));
  EXPECT_STREQ(context.name, "VUD-SXROM");
  EXPECT_EQ(context.type.id, 0x0160C290U);
  // PRG code 6 in 0x0160C290 allows 512K, so detection halves the 1024K image.
  EXPECT_EQ(prg.Size(), 512 * K);
  EXPECT_FALSE(context.type.wramAuto);
  // The image said horizontal; this board controls its own mirroring, which overrides that.
  EXPECT_EQ(context.type.nmt, BoardType::NMT_CONTROLLED);
}

TEST_F(Cartridge, DetectionByNameUsesImageFacts) {
  BoardContext context = Context(256 * K, 128 * K, BoardType::NMT_VERTICAL, false, true);
  ASSERT_TRUE(context.DetectBoard(L"NAMCOT-163", 8 * K));
  EXPECT_EQ(context.type.id, 0x13668001U);
  EXPECT_TRUE(context.type.battery);  // the mapper chip's battery keeps the W-RAM
}

TEST_F(Cartridge, UnknownNameLeavesTheContextAsItWas) {
  BoardContext context = Context(32 * K, 8 * K);
  EXPECT_FALSE(context.DetectBoard(L"VUD-SXROM ", 0));
  EXPECT_FALSE(context.DetectBoard(nullptr, 0));
  EXPECT_STREQ(context.name, "");
  EXPECT_EQ(context.type.id, 0U);
  // The image is horizontal, so VERTICAL here is the value the type started with, not one that a
  // failed detection wrote.
  EXPECT_EQ(context.type.nmt, BoardType::NMT_VERTICAL);
}

TEST_F(Cartridge, DetectionByMapperPassesTheAutoFlag) {
  BoardContext context = Context(128 * K, 128 * K);
  ASSERT_TRUE(context.DetectBoard(1, 0, 0, 0, true));
  EXPECT_STREQ(context.name, "SKROM");
  EXPECT_EQ(context.type.id, 0x01558010U);
  EXPECT_TRUE(context.type.wramAuto);
}

TEST_F(Cartridge, DetectionByMapperAddsChipsWithPins) {
  BoardContext context = Context(256 * K, 128 * K);
  ASSERT_TRUE(context.DetectBoard(24, 0, 0, 0, false));
  const Chips::Type* chip = chips.Find(L"KONAMI VRC VI");
  ASSERT_NE(chip, nullptr);
  EXPECT_TRUE(chip->pins[9] == L"PRG A1");
  EXPECT_TRUE(chip->pins[10] == L"PRG A0");

  // The chip already in the list is not added a second time.
  ASSERT_TRUE(context.DetectBoard(26, 0, 0, 0, false));
  // Both mappers use this chip, so the second detection finds the existing entry. It keeps the
  // pins mapper 24 gave it, and a pointer taken earlier still matches.
  EXPECT_EQ(chips.Find(L"Konami VRC VI"), chip);
  EXPECT_TRUE(chip->pins[9] == L"PRG A1");
}

TEST_F(Cartridge, VrcChipFromTheListInAnyCase) {
  BoardContext context = Context(256 * K, 128 * K);
  // Mapper 21 alone does not settle the board. Without a chip to decide, detection fails and
  // leaves the chip list and the name empty.
  EXPECT_FALSE(context.DetectBoard(21, 0, 0, 0, false));
  EXPECT_TRUE(!chips);
  EXPECT_STREQ(context.name, "");
  chips.Add(L"konami vrc iv");
  ASSERT_TRUE(context.DetectBoard(21, 0, 0, 0, false));
  EXPECT_STREQ(context.name, "KONAMI VRC4");
  EXPECT_EQ(context.type.id, 0x15568020U);
}

TEST_F(Cartridge, Mapper185NeedsPinsOnTheChrRom) {
  BoardContext context = Context(32 * K, 8 * K);
  EXPECT_FALSE(context.DetectBoard(185, 0, 0, 0, false));
  chr.GetPins()[26] = L"CE";
  ASSERT_TRUE(context.DetectBoard(185, 0, 0, 0, false));
  EXPECT_STREQ(context.name, "CNROM");
}

TEST_F(Cartridge, MapperNumbersAbove255AreUnsupported) {
  BoardContext context = Context(32 * K, 8 * K);
  // Cut to eight bits, 259 would become 3 and 256 would become 0. The last check shows that 3 is a
  // supported mapper, so a truncated number would wrongly succeed here.
  EXPECT_FALSE(context.DetectBoard(259, 0, 0, 0, false));
  EXPECT_FALSE(context.DetectBoard(256, 0, 0, 0, false));
  EXPECT_STREQ(context.name, "");
  EXPECT_TRUE(context.DetectBoard(3, 0, 0, 0, false));
}

}  // namespace
