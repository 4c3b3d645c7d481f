// MMC5 boards: PRG modes and W-RAM windows with their protection, CHR sets, the multiplier,
// ExRAM modes, name-table sources, the state chunk and hostile states.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrFpBoardHarness.hpp"
#include "core/boards/ZvrBoardMmc5.hpp"

namespace ZvrTest {
namespace {

// The tests drive an MMC5 board through bench.Poke and bench.Peek on CPU addresses, then read back
// what became visible: PRG and CHR banks, name-table sources, W-RAM, ExRAM and sound state. Tests
// that build a bench start from a fresh board, so a lock, mode or latch set in one does not leak
// into the next. W-RAM writes need Unprotect first. An address with nothing behind it reads its
// own high byte, which is how open bus is told from stored data. The later machine tests run whole
// programs that report a verdict, and the sound tests partly work on a Sound object without a
// board.
constexpr BoardType::Id EXROM_NONE = 0x05670000;
constexpr BoardType::Id EXROM_8K = 0x05678000;
constexpr BoardType::Id EXROM_16K = 0x05679000;
constexpr BoardType::Id EXROM_32K = 0x0567C000;
constexpr BoardType::Id EXROM_40K = 0x0578D000;
constexpr BoardType::Id EXROM_64K = 0x0578D800;

using Vud::Core::Boards::Mmc5;

// The cast is unchecked, so the bench must hold a board built from one of the EXROM ids. The
// reference points into the board the bench owns and ends with it.
Mmc5& Of(FpBoardBench& bench) { return static_cast<Mmc5&>(*bench.board); }

// Both registers must hold their own unlock value together; with either one missing, W-RAM drops
// writes and tests that store data would read back old contents.
void Unprotect(FpBoardBench& bench) {
  bench.Poke(0x5102, 2);
  bench.Poke(0x5103, 1);
}

TEST(BoardMmc5Test, WramSizesGiveTheirWindowLayouts) {
  struct Case {
    BoardType::Id id;
    std::uint32_t wram;
  } const cases[] = {{EXROM_NONE, 0},           {EXROM_8K, 8 * 1024},  {EXROM_16K, 16 * 1024},
                     {EXROM_32K, 32 * 1024},    {EXROM_40K, 40 * 1024}, {EXROM_64K, 64 * 1024}};
  for (const Case& c : cases) {
    FpBoardBench bench({c.id, 256, 128});
    ASSERT_TRUE(bench.board);
    EXPECT_EQ(bench.board->GetType().GetWram(), c.wram);
    Unprotect(bench);
    // Bank b holds its own number where it exists; a missing one reads open bus.
    for (std::uint32_t bank = 0; bank < 8; ++bank) {
      // Banks are tagged in rising order, so where several numbers share a page the last tag wins.
      // With 16K, banks 0 to 3 end up reading 3 and banks 4 to 7 reading 7, which gives
      // "33337777".
      bench.Poke(0x5113, bank);
      // Open bus at $6000 reads 0x60. The tag sets bit 7, so it cannot be mistaken for that value.
      if (bench.Peek(0x6000) != 0x60) bench.Poke(0x6000, 0x80 | bank);
    }
    std::string seen;
    // A second pass is needed because the aliasing shows only after the last tag is written.
    for (std::uint32_t bank = 0; bank < 8; ++bank) {
      bench.Poke(0x5113, bank);
      const std::uint32_t value = bench.Peek(0x6000);
      seen += value == 0x60 ? '-' : static_cast<char>('0' + (value & 0x7));
    }
    const char* const expected = c.wram == 0           ? "--------"
                                 : c.wram == 16 * 1024 ? "33337777"
                                 : c.wram == 32 * 1024 ? "0123----"
                                 : c.wram == 40 * 1024 ? "01237777"
                                 : c.wram == 64 * 1024 ? "01234567"
                                                       : "3333----";
    EXPECT_EQ(seen, expected) << std::hex << c.id;
  }
}

TEST(BoardMmc5Test, OnlyTheTwoUnlockValuesTogetherMakeWramWritable) {
  // The pairs include the swapped values and 3, which contains the bits of both 2 and 1. A test of
  // single bits would accept {3, 1} and {2, 3}; an exact comparison refuses them.
  struct Case {
    std::uint32_t v5102, v5103;
    bool writable;
  } const cases[] = {{2, 1, true}, {1, 2, false}, {2, 0, false}, {0, 1, false}, {3, 1, false}, {2, 3, false}};
  for (const Case& c : cases) {
    FpBoardBench bench({EXROM_8K, 256, 128});
    bench.Poke(0x5113, 0);
    bench.Poke(0x5102, c.v5102);
    bench.Poke(0x5103, c.v5103);
    bench.Poke(0x6123, 0xA5);
    EXPECT_EQ(bench.Peek(0x6123) == 0xA5, c.writable) << c.v5102 << "," << c.v5103;
  }
}

TEST(BoardMmc5Test, ResetShowsTheLastBankEverywhereAndChrBank7) {
  FpBoardBench bench({EXROM_8K, 256, 128});
  // 256K of PRG is 32 banks of 8K, so the last one is 31.
  for (std::uint32_t address = 0x8000; address < 0x10000; address += 0x2000) EXPECT_EQ(bench.PrgBank(address), 31u);
  // Banks count in 1K here: 8K bank 7 starts at 7 * 8 = 56 and ends at 63.
  EXPECT_EQ(bench.ChrBank(0), 56u);
  EXPECT_EQ(bench.ChrBank(7), 63u);
  EXPECT_EQ(bench.Mirroring(), "0000");
}

TEST(BoardMmc5Test, PrgModesMapRomBanks) {
  FpBoardBench bench({EXROM_8K, 256, 128});
  // Bit 7 picks ROM over W-RAM, so 0x83 means ROM bank 3. The mode register is untouched until
  // later, which leaves the reset layout of four 8K windows.
  bench.Poke(0x5114, 0x83);
  bench.Poke(0x5115, 0x85);
  bench.Poke(0x5116, 0x87);
  bench.Poke(0x5117, 0x89);
  EXPECT_EQ(bench.PrgBank(0x8000), 3u);
  EXPECT_EQ(bench.PrgBank(0xA000), 5u);
  EXPECT_EQ(bench.PrgBank(0xC000), 7u);
  EXPECT_EQ(bench.PrgBank(0xE000), 9u);

  // The bank registers are not written again below, so each mode change must remap from the
  // latched values. Here bank 5 loses its low bit and the 16K window shows 4 and 5.
  bench.Poke(0x5100, 2);  // 16K at $8000 from $5115, 8K at $C000, 8K at $E000
  EXPECT_EQ(bench.PrgBank(0x8000), 4u);
  EXPECT_EQ(bench.PrgBank(0xA000), 5u);
  EXPECT_EQ(bench.PrgBank(0xC000), 7u);

  // $5117 holds 9, and 9 >> 1 = 4 is the 16K bank, made of 8K banks 8 and 9.
  bench.Poke(0x5100, 1);  // 16K + 16K
  EXPECT_EQ(bench.PrgBank(0xC000), 8u);
  EXPECT_EQ(bench.PrgBank(0xE000), 9u);

  // 9 >> 2 = 2 is the 32K bank, made of 8K banks 8 to 11.
  bench.Poke(0x5100, 0);  // 32K from $5117 >> 2
  EXPECT_EQ(bench.PrgBank(0x8000), 8u);
  EXPECT_EQ(bench.PrgBank(0xE000), 11u);
}

TEST(BoardMmc5Test, PrgMode1PutsWramPagesIntoTheRomArea) {
  FpBoardBench bench({EXROM_32K, 256, 128});
  Unprotect(bench);
  bench.Poke(0x5100, 1);
  // With bit 7 clear the 16K window shows W-RAM, page 0 at $8000 and page 1 at $A000.
  bench.Poke(0x5115, 0x00);
  bench.Poke(0x8000, 0x11);
  bench.Poke(0xA000, 0x22);
  EXPECT_EQ(bench.Peek(0x8000), 0x11u);
  EXPECT_EQ(bench.Peek(0xA000), 0x22u);
  // The same pages through the $6000 window.
  bench.Poke(0x5113, 0);
  EXPECT_EQ(bench.Peek(0x6000), 0x11u);
  bench.Poke(0x5113, 1);
  EXPECT_EQ(bench.Peek(0x6000), 0x22u);
  // ROM at $E000 takes no writes.
  bench.Poke(0xE001, 0x33);
  // 0xFF is neither the 0x33 just written nor the 0xE0 that open bus would give.
  EXPECT_EQ(bench.Peek(0xE001), 0xFFu);
}

TEST(BoardMmc5Test, With16kWramBanks0To3ShareOnePage) {
  FpBoardBench bench({EXROM_16K, 256, 128});
  Unprotect(bench);
  bench.Poke(0x5100, 1);
  // The window asks for pages 0 and 1, which are the same memory with 16K, so the byte written at
  // $A000 appears at $8000 too.
  bench.Poke(0x5115, 0x00);
  bench.Poke(0xA000, 0x22);
  EXPECT_EQ(bench.Peek(0x8000), 0x22u);
  // Pages 4 and 5 lie in the other 8K. The two reads through $6000 then show that 0x22 survived
  // the write of 0x44.
  bench.Poke(0x5115, 0x04);
  bench.Poke(0x8000, 0x44);
  bench.Poke(0x5113, 0);
  EXPECT_EQ(bench.Peek(0x6000), 0x22u);
  bench.Poke(0x5113, 7);
  EXPECT_EQ(bench.Peek(0x6000), 0x44u);
}

TEST(BoardMmc5Test, AbsentWramInTheRomAreaIsOpenBus) {
  FpBoardBench bench({EXROM_8K, 256, 128});
  Unprotect(bench);
  bench.Poke(0x5114, 0x04);  // W-RAM bank 4: none with 8K
  // Open bus gives 0x81, the high byte of $8123, and the write below must leave no trace.
  EXPECT_EQ(bench.Peek(0x8123), 0x81u);
  bench.Poke(0x8123, 0x55);
  EXPECT_EQ(bench.Peek(0x8123), 0x81u);
}

TEST(BoardMmc5Test, MultiplierGivesBothProductBytes) {
  FpBoardBench bench({EXROM_8K, 256, 128});
  bench.Poke(0x5205, 200);
  bench.Poke(0x5206, 3);
  // 200 * 3 = 600 = 0x258, so the low byte is 0x58 and the high byte 0x02.
  EXPECT_EQ(bench.Peek(0x5205), 0x58u);
  EXPECT_EQ(bench.Peek(0x5206), 0x02u);
}

TEST(BoardMmc5Test, ChrModesMapSetA) {
  FpBoardBench bench({EXROM_8K, 256, 512});
  for (std::uint32_t i = 0; i < 8; ++i) bench.Poke(0x5120 + i, 0x10 + i);
  bench.Poke(0x5101, 3);
  for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(bench.ChrBank(page), 0x10 + page);
  // The upper bank bits are taken when a bank register is written, so this must come before $5127,
  // which then holds 0x101.
  bench.Poke(0x5130, 1);
  bench.Poke(0x5127, 0x01);
  EXPECT_EQ(bench.ChrOffset(7), 0x101u);
  bench.Poke(0x5101, 1);
  // In 4K mode the lower half follows $5123, still 0x13, and the upper half $5127. 0x101 * 4 =
  // 1028, and modulo the 512 banks of 1K that leaves 4.
  EXPECT_EQ(bench.ChrBank(0), 0x13u * 4);
  EXPECT_EQ(bench.ChrOffset(4), 0x01u * 4);  // 4K bank 0x101 wraps at 512K
}

TEST(BoardMmc5Test, SetBMirrorsItsBanksAcrossBothHalves) {
  FpBoardBench bench({EXROM_8K, 256, 512});
  bench.Poke(0x5101, 3);
  for (std::uint32_t i = 0; i < 4; ++i) bench.Poke(0x5128 + i, 0x20 + i);
  // Set B has four registers, so page 5 shows the same bank as page 1, 0x21.
  for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(bench.ChrBank(page), 0x20 + (page & 3));
}

TEST(BoardMmc5Test, ExRamModesDecideReadsAndWrites) {
  FpBoardBench bench({EXROM_8K, 256, 128});
  // Mode 2: plain RAM.
  bench.Poke(0x5104, 2);
  bench.Poke(0x5C10, 0x77);
  EXPECT_EQ(bench.Peek(0x5C10), 0x77u);
  // Mode 3: read-only.
  bench.Poke(0x5104, 3);
  bench.Poke(0x5C10, 0x12);
  EXPECT_EQ(bench.Peek(0x5C10), 0x77u);
  // Mode 0 outside a frame: writes land as 0 and reads are open bus.
  bench.Poke(0x5104, 0);
  bench.Poke(0x5C10, 0x34);
  EXPECT_EQ(bench.Peek(0x5C10), 0x5Cu);
  // Mode 0 hides the contents, so mode 2 is needed to see that the write replaced 0x77 with 0.
  bench.Poke(0x5104, 2);
  EXPECT_EQ(bench.Peek(0x5C10), 0x00u);
}

TEST(BoardMmc5Test, NameTableSourcesIncludingExRamAndFill) {
  FpBoardBench bench({EXROM_8K, 256, 128});
  Vud::Core::Ppu::NmtMem& nmt = bench.ppu.GetNmtMem();
  // The byte is stored in mode 2 because a mode 0 write outside a frame would land as 0.
  bench.Poke(0x5104, 2);
  bench.Poke(0x5C05, 0x42);
  bench.Poke(0x5104, 0);
  bench.Poke(0x5106, 0x99);
  bench.Poke(0x5107, 0x02);
  bench.Poke(0x5105, 0xE4);  // slot 0 page 0, slot 1 page 1, slot 2 ExRAM, slot 3 fill
  EXPECT_EQ(bench.Mirroring().substr(0, 2), "01");
  EXPECT_EQ(nmt.FetchName(0x0805), 0x42u);
  EXPECT_EQ(nmt.FetchName(0x0C05), 0x99u);
  // 0x0FC0 is in the attribute area of slot 3. Fill colour 2 is repeated for the four quadrants:
  // binary 10101010 is 0xAA.
  EXPECT_EQ(nmt.FetchName(0x0FC0), 0xAAu);
  // In ExRAM mode 2 the ExRAM slot reads zero.
  bench.Poke(0x5104, 2);
  EXPECT_EQ(nmt.FetchName(0x0805), 0x00u);
}

TEST(BoardMmc5Test, StateRoundTripsAndKeepsEachChrEntrysHighBits) {
  FpBoardBench bench({EXROM_32K, 256, 512});
  Unprotect(bench);
  bench.Poke(0x5101, 3);
  // Entries 1 and 6 are written after this and gain the high bit; entry 0 is not, so it must come
  // back as 0x000. A load that applied one shared high value to the whole set would give 0x100
  // there.
  bench.Poke(0x5130, 1);
  bench.Poke(0x5121, 0x05);
  bench.Poke(0x5126, 0x07);
  bench.Poke(0x5114, 0x01);
  bench.Poke(0x5205, 9);
  bench.Poke(0x5206, 7);
  bench.Poke(0x5104, 2);
  bench.Poke(0x5C00, 0xAB);
  bench.Poke(0x5203, 0x40);
  bench.Poke(0x5113, 0);
  bench.Poke(0x6000, 0xA5);
  // Two pages get different bytes and page 2 stays selected, so reading 0x5A later proves both the
  // contents and the window.
  bench.Poke(0x5113, 2);
  bench.Poke(0x6000, 0x5A);
  const std::string state = bench.SaveState();
  ASSERT_NE(FpBoardBench::FindChunk(state, "MM5"), std::string::npos);

  FpBoardBench other({EXROM_32K, 256, 512});
  other.LoadState(state);
  EXPECT_EQ(other.ChrOffset(1), 0x105u);
  EXPECT_EQ(other.ChrOffset(6), 0x107u);
  EXPECT_EQ(other.ChrOffset(0), 0x000u);
  EXPECT_EQ(other.Peek(0x5205), 63u);
  EXPECT_EQ(other.Peek(0x5C00), 0xABu);
  EXPECT_EQ(other.Peek(0x6000), 0x5Au) << "the $6000 window keeps its page";
  // Comparing the whole state also covers registers that the reads above do not reach, such as
  // $5203.
  EXPECT_EQ(other.SaveState(), state);
}

TEST(BoardMmc5Test, HostileStatesGiveAnErrorAndNoOverrun) {
  FpBoardBench bench({EXROM_8K, 256, 128});
  bench.Poke(0x5201, 0xFF);
  const std::string state = bench.SaveState();
  // A refused load and an accepted one are both fine here; a different exception type would escape
  // the catch and fail the test.
  for (std::size_t cut = 0; cut < state.size(); cut += 7) {
    FpBoardBench other({EXROM_8K, 256, 128});
    try {
      other.LoadState(state.substr(0, cut));
    } catch (Vud::Result) {
    }
  }
  std::string wild = state;
  const std::size_t reg = FpBoardBench::FindChunk(state, "REG");
  ASSERT_NE(reg, std::string::npos);
  for (std::size_t i = reg + 8; i < reg + 8 + 32 && i < wild.size(); ++i) wild[i] = '\xFF';
  FpBoardBench other({EXROM_8K, 256, 128});
  try {
    other.LoadState(wild);
  } catch (Vud::Result) {
  }
  // The fetches follow whatever sources the altered registers selected. The odd step of 0x3F
  // varies the offset within the pages while still touching each name-table slot and CHR page.
  for (std::uint32_t address = 0x2000; address < 0x3000; address += 0x3F) other.ppu.GetNmtMem().FetchName(address);
  for (std::uint32_t address = 0; address < 0x2000; address += 0x3F) other.ppu.GetChrMem().FetchPattern(address);
  SUCCEED();
}

TEST(BoardMmc5Test, ScanlineIrqAndExRamModesThroughTheMachine) {
  Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture("mmc5_irq"));
  EXPECT_EQ(runner.RunUntilSet(Zvr::Test::ProgramRunner::VERDICT, 10), 1u);
}

TEST(BoardMmc5Test, ExtendedAttributesGiveEachTileItsOwnBankAndPalette) {
  Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture("mmc5_exattr"));
  const std::uint32_t verdict = runner.RunUntilSet(Zvr::Test::ProgramRunner::VERDICT, 10);
  ASSERT_EQ(verdict, 1u);
  runner.RunFrames(2);
  const Vud::Core::Video::Screen& screen = runner.machine.ppu.GetScreen();
  // Pixels (0,0) and (7,7) are opposite corners of one tile. The tiles at (8,0) and (0,8) lie in
  // the same 16x16 area, which plain attributes would give a single palette.
  EXPECT_EQ(screen.At(0, 0) & 0x3F, 0x16);
  EXPECT_EQ(screen.At(7, 7) & 0x3F, 0x16);
  EXPECT_EQ(screen.At(8, 0) & 0x3F, 0x0F);
  EXPECT_EQ(screen.At(0, 8) & 0x3F, 0x0F);
  EXPECT_EQ(screen.At(8, 16) & 0x3F, 0x16);
  // Sprites are no background fetch: their tile comes from the CHR pages.
  EXPECT_EQ(screen.At(100, 20) & 0x3F, 0x2A);
}

TEST(BoardMmc5Test, SplitDrawsTheLeftColumnsFromExRam) {
  Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture("mmc5_split"));
  ASSERT_EQ(runner.RunUntilSet(Zvr::Test::ProgramRunner::VERDICT, 10), 1u);
  runner.RunFrames(2);
  const Vud::Core::Video::Screen& screen = runner.machine.ppu.GetScreen();
  // The split is two tiles wide, so the colour must change between x = 15 and x = 16 on the top, a
  // middle and the last line.
  for (unsigned y : {0u, 100u, 239u}) {
    EXPECT_EQ(screen.At(0, y) & 0x3F, 0x16) << y;
    EXPECT_EQ(screen.At(15, y) & 0x3F, 0x16) << y;
    EXPECT_EQ(screen.At(16, y) & 0x3F, 0x0F) << y;
    EXPECT_EQ(screen.At(200, y) & 0x3F, 0x0F) << y;
  }
}

TEST(BoardMmc5Test, With8x16SpritesASetAWriteMidLineLeavesTheBackgroundOnSetB) {
  Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture("mmc5_sprite16"));
  ASSERT_EQ(runner.RunUntilSet(Zvr::Test::ProgramRunner::VERDICT, 10), 1u);
  runner.RunFrames(2);
  const Vud::Core::Video::Screen& screen = runner.machine.ppu.GetScreen();
  for (unsigned y : {50u, 100u, 101u, 200u}) EXPECT_EQ(screen.At(200, y) & 0x3F, 0x0F) << y;
}

TEST(BoardMmc5SoundTest, RegistersLengthAndPcm) {
  FpBoardBench bench({EXROM_8K, 256, 128});
  const Mmc5::Sound& sound = Of(bench).GetSound();

  // The channels must be enabled before $5003 is written, since a disabled channel does not load
  // its length; the second $5003 write below shows that.
  bench.Poke(0x5015, 0x03);
  bench.Poke(0x5000, 0x3F);  // halt, constant volume 15
  bench.Poke(0x5002, 0x03);
  bench.Poke(0x5003, 0x08);
  EXPECT_FALSE(sound.GetSquare(0).active);  // period 3: silent
  EXPECT_NE(sound.GetSquare(0).lengthCounter.count, 0u);
  bench.Poke(0x5002, 0x40);
  EXPECT_TRUE(sound.GetSquare(0).active);
  // Only square 0 had its length loaded, so just bit 0 is set although both channels are enabled.
  EXPECT_EQ(bench.Peek(0x5015), 0x01u);

  bench.Poke(0x5015, 0x00);
  EXPECT_FALSE(sound.GetSquare(0).active);
  EXPECT_EQ(bench.Peek(0x5015), 0x00u);
  bench.Poke(0x5003, 0x08);
  EXPECT_EQ(sound.GetSquare(0).lengthCounter.count, 0u);

  // With bit 0 of $5010 set, a $5011 write stores the sample but leaves the output at 0. Clearing
  // the bit lets the stored 0x80 * 64 = 8192 through without a new write.
  bench.Poke(0x5010, 0x01);
  bench.Poke(0x5011, 0x80);
  EXPECT_EQ(sound.GetPcm().output, 0);
  EXPECT_EQ(sound.GetPcm().sample, 0x80 * 64);
  bench.Poke(0x5010, 0x00);
  EXPECT_EQ(sound.GetPcm().output, 0x80 * 64);
}

TEST(BoardMmc5SoundTest, HaltHoldsTheLengthAndTheSequencerCountsItDown) {
  Vud::Core::Cpu cpu;
  Mmc5::Sound sound(cpu.GetApu(), false);
  sound.WriteCtrl(0x03);
  // Both squares load the same length value and differ in the halt bit, 0x20, so square 1's start
  // also serves as the expected count for square 0.
  sound.WriteSquareReg0(0, 0x30);  // halted
  sound.WriteSquareReg2(0, 0x08);
  sound.WriteSquareReg0(1, 0x10);
  sound.WriteSquareReg2(1, 0x08);
  const std::uint32_t start = sound.GetSquare(1).lengthCounter.count;
  ASSERT_NE(start, 0u);
  Vud::Core::Apu::Cycle time = 0;
  // The returned time feeds the next call. Four steps take 2 off the running counter, so the
  // length is clocked on every second step.
  for (int step = 0; step < 4; ++step) time = sound.Clock(time, 1, time);
  EXPECT_EQ(sound.GetSquare(0).lengthCounter.count, start);
  EXPECT_EQ(sound.GetSquare(1).lengthCounter.count, start - 2);
}

TEST(BoardMmc5SoundTest, ZeroVolumeOrMuteSilencesThePcmLevel) {
  for (const bool byMute : {false, true}) {
    Vud::Core::Cpu cpu;
    Vud::Core::Apu& apu = cpu.GetApu();
    Mmc5::Sound sound(apu, false);
    sound.WritePcmReg0(0x00);
    sound.WritePcmReg1(0x80);
    // Without a level to begin with, the zeros checked below would prove nothing.
    ASSERT_NE(sound.GetSample(), 0);
    if (byMute)
      apu.Mute(true);
    else
      apu.SetVolume(1u << Vud::Core::Apu::CHANNEL_MMC5, 0);
    // The sound picks up the mute or the volume here, and the very next sample must already be 0.
    sound.UpdateSettings();
    for (int i = 0; i < 64; ++i) ASSERT_EQ(sound.GetSample(), 0) << byMute;
  }
}

}  // namespace
}  // namespace ZvrTest
