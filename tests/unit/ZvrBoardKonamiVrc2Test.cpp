// Konami VRC2 board: the $6000 latch, the CHR data shift and port wiring, banking and the state.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrFpBoardHarness.hpp"
#include "core/ZvrChips.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id VRC2 = 0x16460020;
constexpr const wchar_t* CHIP = L"Konami VRC II";

// The wiring that detection records for mapper 22 images, or CHR line 10 on pin 21.
template <bool ChrLine10>
Board* MakeMapper22(const Board::Context& context) {
  Vud::Core::Chips::Type* chip = context.chips.Find(CHIP);
  chip->pins[3] = L"PRG A0";
  chip->pins[4] = L"PRG A1";
  chip->pins[21] = ChrLine10 ? L"CHR A10" : L"NC";
  return Board::Create(context);
}

TEST(BoardKonamiVrc2Test, LatchAtSixThousandWithoutWram) {
  const BoardSetup setup{VRC2, 128, 128};
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  // Only bit 0 of the written byte is kept, so 0xFF reads back as 0x01. The neighbouring address
  // has no latch and returns its own high byte, 0x60.
  bench.Poke(0x6000, 0xFF);
  EXPECT_EQ(bench.Peek(0x6000), 0x01u);
  EXPECT_EQ(bench.Peek(0x6001), 0x60u);

  const std::string saved = bench.SaveState();
  EXPECT_NE(FpBoardBench::FindChunk(saved, "SEC"), std::string::npos);
  FpBoardBench fresh(setup);
  ASSERT_TRUE(fresh.board);
  fresh.LoadState(saved);
  EXPECT_EQ(fresh.Peek(0x6000), 0x01u);
  EXPECT_EQ(fresh.SaveState(), saved);

  // A soft reset keeps the latch; only switching the power on clears it.
  bench.SoftReset();
  EXPECT_EQ(bench.Peek(0x6000), 0x01u);
  bench.PowerOn();
  EXPECT_EQ(bench.Peek(0x6000), 0x00u);
}

TEST(BoardKonamiVrc2Test, ChrWiringOfMapper22) {
  struct Case {
    FpBoardBench::Maker make;
    std::uint32_t low, high, bank;
  } const cases[] = {
      {&MakeMapper22<false>, 0xB000, 0xB002, 0x1F},  // data one bit up, bit 0 dropped
      {&MakeMapper22<true>, 0xB000, 0xB002, 0x3E},
      {&Board::Create, 0xB000, 0xB001, 0x3E},  // no chip: A1/A0 and no shift
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bank);
    // The chip description goes in only for the makers that rewire it. Without one the board falls
    // back to its default lines.
    FpBoardBench bench({VRC2, 128, 256, BoardType::NMT_VERTICAL, false, c.make == &Board::Create ? nullptr : CHIP},
                       c.make);
    ASSERT_TRUE(bench.board);
    bench.Poke(c.low, 0x1E);
    bench.Poke(c.high, 0x03);
    EXPECT_EQ(bench.ChrOffset(0), c.bank);
  }
}

TEST(BoardKonamiVrc2Test, PrgAndMirroringAndTheIgnoredTopRange) {
  FpBoardBench bench({VRC2, 128, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 3);
  bench.Poke(0xA000, 4);
  EXPECT_EQ(bench.PrgBank(0x8000), 3u);
  EXPECT_EQ(bench.PrgBank(0xA000), 4u);
  EXPECT_EQ(bench.PrgBank(0xC000), 14u);
  EXPECT_EQ(bench.PrgBank(0xE000), 15u);
  bench.Poke(0x9000, 1);
  EXPECT_EQ(bench.Mirroring(), "0011");
  bench.Poke(0x9000, 0);
  EXPECT_EQ(bench.Mirroring(), "0101");

  // On the VRC4 these addresses belong to the IRQ counter. The VRC2 has none, so writes there may
  // not alter a single byte of the state.
  const std::string before = bench.SaveState();
  for (std::uint32_t address : {0xF000u, 0xF001u, 0xF002u, 0xF003u, 0xFFFFu}) bench.Poke(address, 0x0F);
  EXPECT_EQ(bench.SaveState(), before);
}

TEST(BoardKonamiVrc2Test, TruncatedLatchChunkIsAnError) {
  FpBoardBench bench({VRC2, 128, 128});
  ASSERT_TRUE(bench.board);
  const std::string saved = bench.SaveState();
  const std::size_t sec = FpBoardBench::FindChunk(saved, "SEC");
  ASSERT_NE(sec, std::string::npos);
  // Ends the state right where the latch's data would begin: the chunk is announced, but its byte
  // is missing.
  EXPECT_THROW(bench.LoadState(saved.substr(0, sec)), Vud::Result);
}

}  // namespace
}  // namespace ZvrTest
