// The earlier Sunsoft boards: Sunsoft-1 and -2 latches with their bus conflicts, the Sunsoft-3
// counter, the Sunsoft-4 name tables from CHR-ROM and the DCS sub-ROM read count.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

// Each test builds one board in an FpBoardBench, pokes its registers as the CPU would, and
// compares the banks, the name-table pages and the IRQ line with expected values. PRG banks are
// counted in 8K and CHR banks in 1K, so a board that switches larger pieces shows multiples.
// Counters that the bench cannot read directly are taken from a saved state through StateField,
// and ExpectStateRoundTrips checks that a state restores itself. The pokes within a test build on
// each other, so their order matters. The last test runs whole program images instead of single
// pokes.
constexpr BoardType::Id S1 = 0xB8230000;
constexpr BoardType::Id S2A = 0x5D450000;
constexpr BoardType::Id S2B = 0x59450030;
constexpr BoardType::Id S3 = 0x43450020;
constexpr BoardType::Id S4 = 0x44460020;
constexpr BoardType::Id DCS = 0x44568020;

// A state's payload bytes of a sub-chunk inside an outer chunk, little-endian from first.
std::uint32_t StateField(const FpBoardBench& bench, const char (&outer)[4], const char (&inner)[4],
                         std::size_t first, std::size_t bytes) {
  // The inner chunk is searched from where the outer one was found, so the same tag under another
  // board's chunk is not picked up. Three-character tags fill char[4] with their terminator, which
  // is why the two-letter tag is passed as "S3\0".
  const std::string state = bench.SaveState();
  const std::size_t at = FpBoardBench::FindChunk(state, inner, FpBoardBench::FindChunk(state, outer));
  std::uint32_t value = 0;
  // Runs from the highest byte down: stored bytes 34 12 give 0x12, then 0x1234. The cast keeps a
  // byte of 0x80 or more from being sign-extended where char is signed.
  for (std::size_t i = bytes; i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(state[at + first + i]);
  return value;
}

void ExpectStateRoundTrips(FpBoardBench& bench) {
  const std::string saved = bench.SaveState();
  // Power-on wipes the registers first; without it a load that did nothing would still compare
  // equal.
  bench.PowerOn();
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
}

TEST(BoardSunsoftTest, SunsoftOneSwitchesTwoFourKChrBanks) {
  FpBoardBench bench({S1, 128, 128});
  ASSERT_TRUE(bench.board);
  // The low nibble 5 selects the 4K bank at pages 0-3 and the high nibble 3 the one at pages 4-7,
  // hence 1K banks 20 and 12.
  bench.Poke(0x7123, 0x35);
  EXPECT_EQ(bench.ChrBank(0), 5u * 4);
  EXPECT_EQ(bench.ChrBank(4), 3u * 4);
  bench.Poke(0x6000, 0xFF);  // the board takes 32K of CHR: both wrap at 8 banks
  EXPECT_EQ(bench.ChrBank(0), 7u * 4);
  EXPECT_EQ(bench.ChrBank(7), 7u * 4 + 3);
}

TEST(BoardSunsoftTest, SunsoftTwoLatchesSufferBusConflicts) {
  for (const BoardType::Id id : {S2A, S2B}) {
    FpBoardBench bench({id, 128, 128});
    ASSERT_TRUE(bench.board);
    // The latch gets the written byte ANDed with the ROM byte at that address: 0xFF & 0x0F = 0x0F,
    // so CHR bank 7 and PRG bank 0. Without the conflict the PRG bank would be 7.
    bench.Poke(0xE000, 0xFF);  // the ROM holds 0x0F there
    EXPECT_EQ(bench.PrgBank(0x8000), 0u) << std::hex << id;
    EXPECT_EQ(bench.ChrBank(0), 7u * 8) << std::hex << id;

    // $8001 holds 0xFF in the bench's ROM, so 0x98 arrives whole: bits 4-6 give 16K bank 1, which
    // is 8K bank 2, and bit 7 with bits 0-2 clear gives CHR bank 8. $C000 stays on the last 16K.
    bench.Poke(0x8001, 0x98);  // bit 7 becomes CHR bank bit 3
    EXPECT_EQ(bench.PrgBank(0x8000), 2u) << std::hex << id;
    EXPECT_EQ(bench.PrgBank(0xC000), 14u) << std::hex << id;
    EXPECT_EQ(bench.ChrBank(0), 8u * 8) << std::hex << id;
  }
}

TEST(BoardSunsoftTest, OnlySunsoftTwoBSwitchesOneScreenPages) {
  FpBoardBench b({S2B, 128, 128, BoardType::NMT_VERTICAL});
  ASSERT_TRUE(b.board);
  // Bit 3 picks the page for all four name tables. The same write on the other board below must
  // leave the vertical wiring as it was.
  b.Poke(0x8001, 0x08);
  EXPECT_EQ(b.Mirroring(), "1111");
  b.Poke(0x8001, 0x00);
  EXPECT_EQ(b.Mirroring(), "0000");

  FpBoardBench a({S2A, 128, 128, BoardType::NMT_VERTICAL});
  ASSERT_TRUE(a.board);
  a.Poke(0x8001, 0x08);
  EXPECT_EQ(a.Mirroring(), "0101");
}

TEST(BoardSunsoftTest, SunsoftThreeBanksAndMirroring) {
  FpBoardBench bench({S3, 128, 128});
  ASSERT_TRUE(bench.board);
  // Four 2K CHR registers, poked at different addresses inside their ranges to show that decoding
  // is partial. Slot n must show 1K bank (3 + n) * 2, so 6, 8, 10 and 12.
  bench.Poke(0x8800, 3);
  bench.Poke(0x9FFF, 4);
  bench.Poke(0xA800, 5);
  bench.Poke(0xB800, 6);
  bench.Poke(0x8000, 9);  // outside the port: ignored
  for (std::uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(bench.ChrBank(slot * 2), (3 + slot) * 2) << slot;
  bench.Poke(0xF800, 2);
  EXPECT_EQ(bench.PrgBank(0x8000), 4u);
  EXPECT_EQ(bench.PrgBank(0xC000), 14u);
  bench.Poke(0xE800, 1);
  EXPECT_EQ(bench.Mirroring(), "0011");
  bench.Poke(0xE800, 3);
  EXPECT_EQ(bench.Mirroring(), "1111");
}

TEST(BoardSunsoftTest, SunsoftThreeLoadsHighThenLowAndDisablesResetTheOrder) {
  FpBoardBench bench({S3, 128, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0xC000, 0x12);
  bench.Poke(0xC000, 0x34);
  EXPECT_EQ(StateField(bench, "S3\0", "IRQ", 1, 2), 0x1234u);
  // 0x56 goes to the high byte and leaves the low byte pending. The $D800 write resets that order,
  // so 0x78 lands in the high byte again and the count is 0x7834; had the order survived, it would
  // be 0x5678.
  bench.Poke(0xC000, 0x56);
  bench.Poke(0xD800, 0x00);
  bench.Poke(0xC000, 0x78);
  EXPECT_EQ(StateField(bench, "S3\0", "IRQ", 1, 2), 0x7834u);
  // Bit 1 of the flag byte means that the low byte comes next; bit 0, clear here, means counting
  // is enabled.
  EXPECT_EQ(StateField(bench, "S3\0", "IRQ", 0, 1), 0x2u);
}

TEST(BoardSunsoftTest, SunsoftThreeFiresOnceFromOneAndNeverFromZero) {
  FpBoardBench bench({S3, 128, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0xC000, 0x00);
  bench.Poke(0xC000, 0x00);
  bench.Poke(0xD800, 0x10);
  // StealCycles takes clock units, so GetClock(8) converts eight CPU cycles. Time passes without
  // an instruction being run.
  bench.cpu.StealCycles(bench.cpu.GetClock(8));
  bench.Poke(0xC000, 0x00);  // catches the counter up
  EXPECT_FALSE(bench.IrqRaised());
  EXPECT_EQ(StateField(bench, "S3\0", "IRQ", 0, 1), 0x3u);

  // The write before this one set the high byte to 0, so this low byte completes a count of 1, and
  // counting is still enabled.
  bench.Poke(0xC000, 0x01);
  bench.cpu.StealCycles(bench.cpu.GetClock(8));
  // A high byte of 0xFF leaves a count of 0xFFFF unchanged, so the low byte read below is still
  // the counter's own.
  bench.Poke(0xC000, 0xFF);  // high byte again: the count is 0xFFFF after firing
  EXPECT_TRUE(bench.IrqRaised());
  EXPECT_EQ(StateField(bench, "S3\0", "IRQ", 0, 1), 0x2u);  // disabled
  EXPECT_EQ(StateField(bench, "S3\0", "IRQ", 1, 2), 0xFFFFu);

  // Any pending IRQ is withdrawn by the write to the control port, even though the counter had
  // already switched itself off.
  bench.Poke(0xD800, 0x00);
  EXPECT_FALSE(bench.IrqRaised());
  ExpectStateRoundTrips(bench);
}

TEST(BoardSunsoftTest, SunsoftFourTakesNameTablesFromTheUpperChrRom) {
  FpBoardBench bench({S4, 128, 256});
  ASSERT_TRUE(bench.board);
  bench.Poke(0xC000, 0x00);
  bench.Poke(0xD000, 0x05);
  // Bit 4 replaces the name-table RAM with CHR-ROM, and the low bits keep choosing the layout. The
  // two registers count 1K banks from 128K upwards: 0x05 becomes 0x85, and the vertical layout
  // alternates 0x80 and 0x85.
  bench.Poke(0xE000, 0x10);
  const Vud::Core::Ppu::NmtMem& nmt = bench.ppu.GetNmtMem();
  EXPECT_EQ(nmt.Peek(0x000), 0x80u);
  EXPECT_EQ(nmt.Peek(0x400), 0x85u);
  EXPECT_EQ(nmt.Peek(0x800), 0x80u);
  EXPECT_EQ(nmt.Peek(0xC00), 0x85u);
  // Layout 3 is one-screen on the second page, so the second register supplies all four tables.
  bench.Poke(0xE000, 0x13);
  for (std::uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(nmt.Peek(slot * 0x400), 0x85u) << slot;
  ExpectStateRoundTrips(bench);

  // With bit 4 clear the tables come from RAM again, which Mirroring can then describe.
  bench.Poke(0xE000, 0x01);
  EXPECT_EQ(bench.Mirroring(), "0011");
  bench.Poke(0x9000, 7);
  EXPECT_EQ(bench.ChrBank(2), 14u);
  bench.Poke(0xF000, 3);
  EXPECT_EQ(bench.PrgBank(0x8000), 6u);
}

TEST(BoardSunsoftTest, DcsSubRomStaysUntilCountedAndReturnsAfterTheLastRead) {
  FpBoardBench bench({DCS, 256, 128});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0xC000), 14u);  // bank 7, not the last
  // Bit 3 clear selects the sub-ROM, the second 128K, whose first 8K bank is number 16. Reads are
  // not counted until $6000 is written, so 2000 of them change nothing.
  bench.Poke(0xF000, 0x00);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(bench.Peek(0x8000), 16u);

  bench.Poke(0x6000, 0x00);
  // These are 1783 counted reads; the next one, number 1784, no longer sees the sub-ROM. The
  // addresses stay inside one 8K bank, where the first byte holds the bank number and the bytes
  // read after it are 0xFF.
  for (int i = 0; i < 1783; ++i) ASSERT_EQ(bench.Peek(0x8000 + i), (i == 0 ? 16u : 0xFFu)) << i;
  EXPECT_EQ(bench.Peek(0x8000), 0u);
  // Writing 0 restarts the count, so the sub-ROM is back and the saved counter is 1 after a single
  // read.
  bench.Poke(0x6000, 0x00);
  EXPECT_EQ(bench.Peek(0x8000), 16u);
  EXPECT_EQ(StateField(bench, "SDC", "DBC", 1, 2), 1u);
  ExpectStateRoundTrips(bench);

  bench.Poke(0xF000, 0x0B);  // main ROM banks are not counted
  EXPECT_EQ(bench.Peek(0x8000), 6u);
}

TEST(BoardSunsoftTest, DcsTakesOnlyZeroAtSixThousandAndClampsALoadedCounter) {
  FpBoardBench bench({DCS, 256, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x6000, 0x55);
  EXPECT_EQ(bench.Peek(0x6000), 0u);
  bench.Poke(0x6001, 0x66);
  EXPECT_EQ(bench.Peek(0x6001), 0x66u);

  std::string state = bench.SaveState();
  const std::size_t at = FpBoardBench::FindChunk(state, "DBC", FpBoardBench::FindChunk(state, "SDC"));
  // Loading must keep just bit 3 of the control byte, so 0xF8 becomes 0x08, and must cut the
  // counter from 65535 to its limit of 1784.
  state[at] = static_cast<char>(0xF8);
  state[at + 1] = static_cast<char>(0xFF);
  state[at + 2] = static_cast<char>(0xFF);
  bench.LoadState(state);
  EXPECT_EQ(StateField(bench, "SDC", "DBC", 0, 1), 0x8u);
  EXPECT_EQ(StateField(bench, "SDC", "DBC", 1, 2), 1784u);

  // Cutting the state after the control byte leaves no counter to read, so the load has to throw.
  EXPECT_THROW(bench.LoadState(state.substr(0, at + 1)), Vud::Result);
}

TEST(BoardSunsoftTest, ProgramsPass) {
  for (const char* name : {"sunsoft_fme7", "sunsoft_s3"}) {
    SCOPED_TRACE(name);
    ProgramRunner runner(ProgramRunner::Fixture(name));
    // The program judges itself and stores 1 in its verdict cell when it passes.
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 10), 1u);
  }
}

}  // namespace
}  // namespace ZvrTest
