// The latch boards: NROM, AxROM, BxROM, CNROM, CPROM, GxROM, UxROM and the four boards named
// after their logic chips, built by the factory over numbered banks.

#include <gtest/gtest.h>

#include <cstdint>

#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

TEST(BoardDiscreteTest, SixteenKilobyteNromShowsTheSameHalfTwice) {
  // The setup gives the type id, then PRG and CHR sizes in kilobytes. PrgBank counts in 8K banks,
  // so 16K of PRG has just banks 0 and 1.
  FpBoardBench bench({0x00210000, 16, 8});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.PrgBank(0xA000), 1u);
  EXPECT_EQ(bench.PrgBank(0xC000), 0u);
  EXPECT_EQ(bench.PrgBank(0xE000), 1u);
}

// A write of 0x17 whose PRG byte under the address is 0x07: AMROM fights it, ANROM does not;
// both banks wrap at the 128K ROM.
TEST(BoardDiscreteTest, AxRomBusConflictOnlyOnAmrom) {
  // With a conflict the latch gets 0x17 & 0x07 = 0x07, which clears bit 4 and picks page 0;
  // without one, bit 4 survives and picks page 1. Bank 7 wraps to 3 of the four 32K banks, 8K bank
  // 12, in both cases, so only the mirroring tells the boards apart.
  struct Case {
    BoardType::Id id;
    std::uint32_t bank8k;
    const char* mirroring;
  } const cases[] = {{0x074002B0, 12, "0000"}, {0x074002B1, 12, "1111"}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    FpBoardBench bench({c.id, 128, 0});
    ASSERT_TRUE(bench.board);
    EXPECT_EQ(bench.PrgBank(0x8000), 0u);

    bench.Poke(0x8001, 0x01);  // 32K bank 1: 8K banks 4-7, so $E000 holds 0x07
    ASSERT_EQ(bench.Peek(0xE000), 0x07u);
    bench.Poke(0xE000, 0x17);
    EXPECT_EQ(bench.PrgBank(0x8000), c.bank8k);
    EXPECT_EQ(bench.Mirroring(), c.mirroring);
  }
}

TEST(BoardDiscreteTest, BxRomBusConflictOnlyOnTheLicensedBoard) {
  // With the conflict, 0x03 & 0x00 selects bank 0. Without it, 32K bank 3 starts at 8K bank 12.
  struct Case {
    BoardType::Id id;
    std::uint32_t bank8k;
  } const cases[] = {{0x22400280, 0}, {0x22918280, 12}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    FpBoardBench bench({c.id, 128, 0});
    ASSERT_TRUE(bench.board);
    bench.Poke(0x8000, 0x03);  // the ROM byte there is 0x00
    EXPECT_EQ(bench.PrgBank(0x8000), c.bank8k);
  }
}

TEST(BoardDiscreteTest, CnRomSwitchesPatternsWithConflictOnTheLicensedBoard) {
  // ChrBank counts in 1K banks, so 8K bank 3 covers 24 to 31. The licensed board is written at
  // both addresses to show that the byte under the write, not the board alone, decides the result.
  struct Case {
    BoardType::Id id;
    std::uint32_t address;
    std::uint32_t chrBank;
  } const cases[] = {{0x03230000, 0x8000, 0}, {0x03230000, 0x8001, 24}, {0x03230001, 0x8000, 24}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    FpBoardBench bench({c.id, 32, 32});
    ASSERT_TRUE(bench.board);
    bench.Poke(c.address, 0x03);
    EXPECT_EQ(bench.ChrBank(0), c.chrBank);
    EXPECT_EQ(bench.ChrBank(7), c.chrBank + 7);
  }
}

TEST(BoardDiscreteTest, CnRomChipEnablePinsSwitchThePatternsOff) {
  // The pin names make the two low data bits chip enables: bit 0 must be 1 for CE and bit 1 must
  // be 0 for /CE. They are masked out of the bank number, so 0x05 selects 8K bank 4, which is 1K
  // bank 32.
  BoardSetup setup{0x03298000, 32, 64};
  setup.chrPin26 = L"CE";
  setup.chrPin27 = L"/CE";
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  const Vud::Core::Ppu::ChrMem& patterns = bench.ppu.GetChrMem();

  bench.Poke(0x8001, 0x05);  // enable bits match: bank 4 with the chip answering
  EXPECT_EQ(bench.ChrBank(0), 32u);
  EXPECT_EQ(patterns.FetchPattern(0x0000), 32u);

  bench.Poke(0x8001, 0x04);  // pin 26 low: the chip is off
  // Disabling the chip leaves the bank mapping alone, so only a pattern fetch shows the
  // difference, reading 0xFF.
  EXPECT_EQ(bench.ChrBank(0), 32u);
  EXPECT_EQ(patterns.FetchPattern(0x0000), 0xFFu);
  EXPECT_EQ(patterns.FetchPattern(0x1C00), 0xFFu);

  bench.Poke(0x8001, 0x01);
  EXPECT_EQ(patterns.FetchPattern(0x0000), 0u);
}

TEST(BoardDiscreteTest, CpRomSwitchesTheUpperFourKilobytesOfItsRam) {
  FpBoardBench bench({0x0D200300, 32, 0});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.ChrOffset(0), 0u);
  EXPECT_EQ(bench.ChrOffset(4), 0u);

  // 4K bank 3 begins 12K into the RAM, so the upper half covers 12 to 15 while the lower half
  // stays at 0.
  bench.Poke(0x8001, 0x03);
  EXPECT_EQ(bench.ChrOffset(0), 0u);
  EXPECT_EQ(bench.ChrOffset(4), 12u);
  EXPECT_EQ(bench.ChrOffset(7), 15u);

  bench.Poke(0x8000, 0x02);  // the ROM byte 0x00 drags the bank to 0
  EXPECT_EQ(bench.ChrOffset(4), 0u);
}

TEST(BoardDiscreteTest, GxRomLatchHoldsPrgAndChr) {
  FpBoardBench bench({0x42430000, 128, 32});
  ASSERT_TRUE(bench.board);
  // The high digit 2 picks a 32K PRG bank, 8K banks 8 to 11, and the low digit 1 picks 8K CHR bank
  // 1.
  bench.Poke(0x8001, 0x21);
  EXPECT_EQ(bench.PrgBank(0x8000), 8u);
  EXPECT_EQ(bench.PrgBank(0xE000), 11u);
  EXPECT_EQ(bench.ChrBank(0), 8u);
}

TEST(BoardDiscreteTest, UxRomSwitchesTheLowerHalf) {
  // 16K bank 5 is 8K bank 10, and UN1ROM reaches it through 0x14 >> 2 = 5. The upper half must
  // stay on the last 16K bank, 8K bank 14 of a 128K ROM, before and after the write.
  struct Case {
    BoardType::Id id;
    std::uint32_t address;
    std::uint32_t data;
    std::uint32_t bank8k;
  } const cases[] = {
      {0x02400280, 0x8000, 0x05, 0},   // UNROM: the ROM byte 0x00 wins
      {0x02400280, 0x8001, 0x05, 10},  //
      {0x02500281, 0x8000, 0x05, 10},  // found by mapper number: no conflict
      {0x5E400280, 0x8001, 0x14, 10},  // UN1ROM: the bank sits in bits 2 and up
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    FpBoardBench bench({c.id, 128, 0});
    ASSERT_TRUE(bench.board);
    EXPECT_EQ(bench.PrgBank(0xC000), 14u);
    bench.Poke(c.address, c.data);
    EXPECT_EQ(bench.PrgBank(0x8000), c.bank8k);
    EXPECT_EQ(bench.PrgBank(0xC000), 14u);
  }
}

TEST(BoardDiscreteTest, Unrom512FlashBoardHasNoBusConflict) {
  // The battery flag marks the flash board. Without it, 0xA5 meets the ROM byte 0x00 at 0x8000 and
  // everything selects 0. With it, bits 0-4 give PRG bank 5 (8K bank 10) and bits 5-6 give CHR
  // bank 1 (offset 8).
  struct Case {
    bool battery;
    std::uint32_t bank8k;
    std::uint32_t chrBank;
  } const cases[] = {{false, 0, 0}, {true, 10, 8}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.battery);
    BoardSetup setup{0x1E600380, 256, 0, BoardType::NMT_FOURSCREEN};
    setup.battery = c.battery;
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    bench.Poke(0x8000, 0xA5);  // CHR bank 1, PRG bank 5, one-screen page 1
    EXPECT_EQ(bench.PrgBank(0x8000), c.bank8k);
    EXPECT_EQ(bench.ChrOffset(0), c.chrBank);
    EXPECT_EQ(bench.PrgBank(0xC000), 30u);
  }
}

TEST(BoardDiscreteTest, Unrom512SetsMirroringFromTheImageAndFollowsBitSevenOnFourScreen) {
  // Each digit of the mirroring text is the page behind one nametable, so 0011 is horizontal. Bit
  // 7 must not disturb it unless the image asks for four screens.
  BoardSetup setup{0x1E600380, 256, 0, BoardType::NMT_HORIZONTAL};
  FpBoardBench horizontal(setup);
  ASSERT_TRUE(horizontal.board);
  EXPECT_EQ(horizontal.Mirroring(), "0011");
  horizontal.Poke(0x8001, 0x80);
  EXPECT_EQ(horizontal.Mirroring(), "0011");

  setup.nmt = BoardType::NMT_FOURSCREEN;
  setup.battery = true;
  FpBoardBench fourScreen(setup);
  ASSERT_TRUE(fourScreen.board);
  fourScreen.Poke(0x8001, 0x80);
  EXPECT_EQ(fourScreen.Mirroring(), "1111");
  fourScreen.Poke(0x8001, 0x00);
  EXPECT_EQ(fourScreen.Mirroring(), "0000");
}

TEST(BoardDiscreteTest, Ic74x139x74CrossesTheTwoDataLines) {
  FpBoardBench bench({0x57230004, 32, 32});
  ASSERT_TRUE(bench.board);
  // Data bit 0 drives bank bit 1 and data bit 1 drives bank bit 0, so 1 and 2 trade places while 0
  // and 3 stay.
  const std::uint32_t expected[4] = {0, 2, 1, 3};
  for (std::uint32_t data = 0; data < 4; ++data) {
    bench.Poke(0x6000, data);
    EXPECT_EQ(bench.ChrBank(0), expected[data] * 8) << data;
  }
}

TEST(BoardDiscreteTest, Ic74x161x161x32SwitchesHalfAndPatterns) {
  FpBoardBench bench({0x46450000, 128, 64});
  ASSERT_TRUE(bench.board);
  const std::string before = bench.Mirroring();
  // 0xB1 splits into bits 4-6 = 3 for the 16K PRG bank (8K bank 6), the low four bits = 1 for the
  // 8K CHR bank, and bit 7. This board ignores bit 7; the one-screen board below uses it as the
  // page.
  bench.Poke(0x8001, 0xB1);
  EXPECT_EQ(bench.PrgBank(0x8000), 6u);
  EXPECT_EQ(bench.PrgBank(0xC000), 14u);
  EXPECT_EQ(bench.ChrBank(0), 8u);
  EXPECT_EQ(bench.Mirroring(), before);

  FpBoardBench oneScreen({0x98450030, 128, 64});
  ASSERT_TRUE(oneScreen.board);
  oneScreen.Poke(0x8001, 0xB1);
  EXPECT_EQ(oneScreen.PrgBank(0x8000), 6u);
  EXPECT_EQ(oneScreen.Mirroring(), "1111");
  oneScreen.Poke(0x8001, 0x31);
  EXPECT_EQ(oneScreen.Mirroring(), "0000");
}

TEST(BoardDiscreteTest, Ic74x161x138TakesItsLatchAtSixThousand) {
  FpBoardBench bench({0x26430000, 128, 32});
  ASSERT_TRUE(bench.board);
  // 0x0D is 1101 in binary: the low two bits select 32K bank 1 (8K bank 4), and the next two
  // select CHR bank 3 (1K bank 24).
  bench.Poke(0x6000, 0x0D);
  EXPECT_EQ(bench.PrgBank(0x8000), 4u);
  EXPECT_EQ(bench.ChrBank(0), 24u);
}

TEST(BoardDiscreteTest, Ic74x377TakesPrgLowAndChrHigh) {
  FpBoardBench bench({0x0B450000, 128, 64});
  ASSERT_TRUE(bench.board);
  // The same 0x21 as for GxROM, with the digits in swapped roles: the low 1 is the PRG bank and
  // the high 2 is the CHR bank.
  bench.Poke(0x8001, 0x21);
  EXPECT_EQ(bench.PrgBank(0x8000), 4u);
  EXPECT_EQ(bench.ChrBank(0), 16u);
}

TEST(BoardDiscreteTest, SoftResetKeepsBanks) {
  FpBoardBench bench({0x02500281, 128, 0});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 0x03);
  bench.SoftReset();
  EXPECT_EQ(bench.PrgBank(0x8000), 6u);
  // A second write shows that the latch still answers after the reset, not just that the old bank
  // was left mapped.
  bench.Poke(0x8000, 0x02);
  EXPECT_EQ(bench.PrgBank(0x8000), 4u);
}

// Every latch board keeps its whole state in the base's bank chunks.
TEST(BoardDiscreteTest, StateRoundTrips) {
  struct Case {
    BoardType::Id id;
    std::uint32_t address;
  } const cases[] = {{0x074002B1, 0x8001}, {0x22918280, 0x8001}, {0x03230001, 0x8001}, {0x0D200300, 0x8001},
                     {0x42430000, 0x8001}, {0x02500281, 0x8001}, {0x1E600380, 0x8001}, {0x57230004, 0x6000},
                     {0x46450000, 0x8001}, {0x98450030, 0x8001}, {0x26430000, 0x6000}, {0x0B450000, 0x8001}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A zero CHR code means the board takes no CHR-ROM, so those ids get size 0 and run on RAM;
    // the others get 32K.
    FpBoardBench bench({c.id, 128, (c.id >> 16 & 0xF) ? 32u : 0u});
    ASSERT_TRUE(bench.board);
    bench.Poke(c.address, 0x93);
    const std::string saved = bench.SaveState();
    const std::uint32_t prg = bench.PrgBank(0x8000), chr = bench.ChrOffset(0);
    const std::string mirroring = bench.Mirroring();

    // The board has to be moved off the saved banks first, or a load that does nothing would pass.
    // On 0x074002B1, 0x93 selects bank 3 and page 1, while 0x42 selects bank 2 and page 0.
    bench.Poke(c.address, 0x42);
    bench.LoadState(saved);
    EXPECT_EQ(bench.PrgBank(0x8000), prg);
    EXPECT_EQ(bench.ChrOffset(0), chr);
    EXPECT_EQ(bench.Mirroring(), mirroring);
    EXPECT_EQ(bench.SaveState(), saved);
  }
}

// 6502 programs on generated images switch the banks themselves and report at $F0.
TEST(BoardDiscreteTest, ProgramsPass) {
  // The verdict stays 0 until the program decides and 1 means a pass, so both a program that hangs
  // and one that reports another value fail.
  for (const char* name : {"board_cnrom", "board_cprom", "board_uxrom", "board_axrom", "board_bxrom", "board_gxrom"}) {
    SCOPED_TRACE(name);
    ProgramRunner runner(ProgramRunner::Fixture(name));
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 10), 1u);
  }
}

}  // namespace
}  // namespace ZvrTest
