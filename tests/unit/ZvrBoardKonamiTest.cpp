// Konami VRC1, VRC3 and VS System boards: banking ports, the VRC3 cycle counter and the state.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id VRC1 = 0x4B450020;
constexpr BoardType::Id VRC3 = 0x49408280;
constexpr BoardType::Id VS_SYSTEM = 0x97340060;

// A state saved from one board loads into a fresh one and saves again byte for byte.
void ExpectStateRoundTrips(FpBoardBench& bench, const BoardSetup& setup) {
  const std::string saved = bench.SaveState();
  FpBoardBench fresh(setup);
  ASSERT_TRUE(fresh.board);
  fresh.LoadState(saved);
  EXPECT_EQ(fresh.SaveState(), saved);
}

TEST(BoardKonamiVrc1Test, MirroringPortCarriesTheFifthChrBankBit) {
  // Three writes in order, then the 4K banks expected in the lower and upper half of CHR. Bit 1 of
  // $9000 is the fifth bit of the lower bank and bit 2 that of the upper: 0x06 with 0x03 at $E000
  // gives 0x13, and with 0x0F at $F000 gives 0x1F. The first row writes $9000 before the low four
  // bits and the second writes it after them for the lower bank, so neither port may wipe the
  // other's part.
  struct Case {
    std::uint32_t first, firstData, second, secondData, third, thirdData;
    std::uint32_t low4k, high4k;
  } const cases[] = {
      {0x9000, 0x06, 0xE000, 0x03, 0xF000, 0x0F, 0x13, 0x1F},
      {0xE000, 0x05, 0x9000, 0x02, 0xF000, 0x01, 0x15, 0x01},
      {0xE000, 0x05, 0x9000, 0x02, 0x9000, 0x00, 0x05, 0x01},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.low4k);
    FpBoardBench bench({VRC1, 128, 128});
    ASSERT_TRUE(bench.board);
    // Gives the upper half a known bank first, because the third row never writes $F000 and still
    // expects bank 1 there.
    bench.Poke(0xF000, 0x01);
    bench.Poke(c.first, c.firstData);
    bench.Poke(c.second, c.secondData);
    bench.Poke(c.third, c.thirdData);
    // ChrOffset counts in 1K, so a 4K bank is multiplied by four: bank 0x13 starts at 0x4C. The
    // first and last page of each half show that all of it moved.
    EXPECT_EQ(bench.ChrOffset(0), c.low4k * 4);
    EXPECT_EQ(bench.ChrOffset(3), c.low4k * 4 + 3);
    EXPECT_EQ(bench.ChrOffset(4), c.high4k * 4);
    EXPECT_EQ(bench.ChrOffset(7), c.high4k * 4 + 3);
  }
}

TEST(BoardKonamiVrc1Test, MirroringChangesOnlyWithBitZero) {
  FpBoardBench bench({VRC1, 128, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x9000, 0x01);
  EXPECT_EQ(bench.Mirroring(), "0011");
  // Bit 0 is clear, so the mirroring goes back to vertical, while bit 1 still lands in the lower
  // CHR bank: 0x10 times four is the 0x40 checked below.
  bench.Poke(0x9FFF, 0x06);
  EXPECT_EQ(bench.Mirroring(), "0101");
  EXPECT_EQ(bench.ChrOffset(0), 0x40u);
}

TEST(BoardKonamiVrc1Test, ThreeSwitchablePrgBanksAndAFixedLastOne) {
  FpBoardBench bench({VRC1, 128, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 3);
  bench.Poke(0xA000, 4);
  bench.Poke(0xC000, 5);
  // $B000 and $D000 lie between the bank ports and select nothing. If they mirrored their
  // neighbours, 6 or 7 would show at $A000 or $C000.
  bench.Poke(0xB000, 6);
  bench.Poke(0xD000, 7);
  EXPECT_EQ(bench.PrgBank(0x8000), 3u);
  EXPECT_EQ(bench.PrgBank(0xA000), 4u);
  EXPECT_EQ(bench.PrgBank(0xC000), 5u);
  EXPECT_EQ(bench.PrgBank(0xE000), 15u);
  ExpectStateRoundTrips(bench, {VRC1, 128, 128});
}

TEST(BoardKonamiVrc3Test, SixteenKilobytePrgBankAtEightThousand) {
  FpBoardBench bench({VRC3, 128, 0});
  ASSERT_TRUE(bench.board);
  // The port counts in 16K, PrgBank in 8K: bank 3 shows as 6 and 7. The upper 16K stays on the
  // last of the eight banks, 14 and 15.
  bench.Poke(0xF000, 3);
  EXPECT_EQ(bench.PrgBank(0x8000), 6u);
  EXPECT_EQ(bench.PrgBank(0xA000), 7u);
  EXPECT_EQ(bench.PrgBank(0xC000), 14u);
  EXPECT_EQ(bench.PrgBank(0xE000), 15u);
  bench.Poke(0xE000, 1);
  EXPECT_EQ(bench.PrgBank(0x8000), 6u);
}

// Builds the 16-bit start value from four nibbles, lowest first at $8000, which gives 0xFFFE. The
// write of 0x02 to $C000 comes last, because enabling loads the counter from these nibbles. From
// 0xFFFE it is two counts to the wrap.
void ArmVrc3(FpBoardBench& bench) {
  bench.Poke(0x8000, 0x0E);
  bench.Poke(0x9000, 0x0F);
  bench.Poke(0xA000, 0x0F);
  bench.Poke(0xB000, 0x0F);
  bench.Poke(0xC000, 0x02);
}

TEST(BoardKonamiVrc3Test, CounterWrapsToAnIrqAndStops) {
  FpBoardBench bench({VRC3, 128, 0});
  ASSERT_TRUE(bench.board);
  ArmVrc3(bench);
  // Nothing here advances the clock but the pokes themselves, and the counter is brought up to
  // date only when one of its ports is written. So the IRQ isn't visible yet.
  EXPECT_FALSE(bench.IrqRaised());
  bench.Poke(0x8000, 0x00);  // catches the counter up: two cycles after the enable it wrapped
  EXPECT_TRUE(bench.IrqRaised());

  bench.Poke(0xB000, 0x0F);  // stopped: no more counting
  bench.Poke(0xB000, 0x0F);
  // $D000 acknowledges the IRQ; the write to $E000 further down has no effect on it.
  bench.Poke(0xD000, 0x00);
  EXPECT_FALSE(bench.IrqRaised());
  bench.Poke(0xE000, 0x00);
  EXPECT_FALSE(bench.IrqRaised());
}

TEST(BoardKonamiVrc3Test, ControlWithoutBitOneDisables) {
  FpBoardBench bench({VRC3, 128, 0});
  ASSERT_TRUE(bench.board);
  ArmVrc3(bench);
  // Bit 0 alone does not enable counting. The two latch writes after it would otherwise catch the
  // counter up past its wrap, as in the test above.
  bench.Poke(0xC000, 0x01);
  bench.Poke(0x8000, 0x0E);
  bench.Poke(0x8000, 0x0E);
  EXPECT_FALSE(bench.IrqRaised());
}

TEST(BoardKonamiVrc3Test, StateKeepsTheRunningCounter) {
  const BoardSetup setup{VRC3, 128, 0};
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  ArmVrc3(bench);
  // Saved before any port write could catch the counter up, so the count goes into the state still
  // short of its wrap. The matching bytes below don't prove that the restored counter runs; the
  // poke that raises the IRQ does.
  const std::string saved = bench.SaveState();
  const std::size_t irq = FpBoardBench::FindChunk(saved, "IRQ");
  ASSERT_NE(irq, std::string::npos);
  EXPECT_EQ(static_cast<std::uint8_t>(saved[irq]), 1u);  // enabled, saved as 1

  FpBoardBench fresh(setup);
  ASSERT_TRUE(fresh.board);
  fresh.LoadState(saved);
  EXPECT_EQ(fresh.SaveState(), saved);
  fresh.Poke(0x8000, 0x00);  // enabled = 1 counts like 2
  EXPECT_TRUE(fresh.IrqRaised());
}

TEST(BoardKonamiVrc3Test, TruncatedStateIsAnError) {
  const BoardSetup setup{VRC3, 128, 0};
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  const std::string saved = bench.SaveState();
  const std::size_t irq = FpBoardBench::FindChunk(saved, "IRQ");
  ASSERT_NE(irq, std::string::npos);
  // Cuts the state after the first byte of the counter's chunk, so the enable flag is there but
  // the rest is not. Loading has to throw rather than go on with a partly read counter.
  EXPECT_THROW(bench.LoadState(saved.substr(0, irq + 1)), Vud::Result);
}

TEST(BoardKonamiVrc3Test, ProgramSeesOneIrqOnTheWrap) {
  FpBoardBench bench(ProgramRunner::Fixture("konami_vrc3"), nullptr);
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.RunProgram(10), 1u);
  EXPECT_EQ(bench.cpu.GetRam()[0xF5], 1u);
}

TEST(BoardKonamiVsSystemTest, PlainBankRegisters) {
  // 64K of PRG is eight 8K banks, so $E000 is fixed on 7. The CHR ports count in 4K and ChrBank in
  // 1K: 3 becomes 12 and 5 becomes 20. $E800 works like $E000.
  const BoardSetup setup{VS_SYSTEM, 64, 64, BoardType::NMT_FOURSCREEN};
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 1);
  bench.Poke(0xA000, 2);
  bench.Poke(0xC000, 3);
  bench.Poke(0xE800, 3);
  bench.Poke(0xF000, 5);
  EXPECT_EQ(bench.PrgBank(0x8000), 1u);
  EXPECT_EQ(bench.PrgBank(0xA000), 2u);
  EXPECT_EQ(bench.PrgBank(0xC000), 3u);
  EXPECT_EQ(bench.PrgBank(0xE000), 7u);
  EXPECT_EQ(bench.ChrBank(0), 12u);
  EXPECT_EQ(bench.ChrBank(4), 20u);

  // $9000, $B000 and $D000 are not registers. Comparing whole states catches a change anywhere in
  // the board, not just in the banks checked above.
  const std::string before = bench.SaveState();
  bench.Poke(0x9000, 7);
  bench.Poke(0xB000, 7);
  bench.Poke(0xD000, 7);
  EXPECT_EQ(bench.SaveState(), before);
  ExpectStateRoundTrips(bench, setup);
}

}  // namespace
}  // namespace ZvrTest
