// MMC1 boards: the serial port, PRG/CHR/W-RAM banking, the chip revisions and the state.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id SNROM = 0x01508290;  // 256K PRG, 8K CHR-RAM, 8K battery W-RAM
constexpr BoardType::Id SLROM = 0x01550010;  // 256K PRG, 128K CHR-ROM
constexpr BoardType::Id SOROM = 0x01509290;  // 16K W-RAM
constexpr BoardType::Id SUROM = 0x01608290;  // 512K PRG
constexpr BoardType::Id SXROM = 0x0160C290;  // 32K W-RAM

// Five writes of bit 0, lowest first.
void WriteSerial(FpBoardBench& bench, std::uint32_t address, std::uint32_t value) {
  for (std::uint32_t bit = 0; bit < 5; ++bit) bench.Poke(address, value >> bit & 0x1);
}

TEST(BoardMmc1Test, SerialWritesFillTheRegisterOfTheirWindow) {
  FpBoardBench bench({SNROM, 256, 0});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.PrgBank(0xC000), 30u);

  for (const std::uint32_t bit : {1, 0, 0, 1, 1}) bench.Poke(0xE000, bit);
  EXPECT_EQ(bench.PrgBank(0x8000), 18u);  // register 3 = 0x19: 16K bank 9
  EXPECT_EQ(bench.PrgBank(0xC000), 30u);
}

TEST(BoardMmc1Test, PrgModes) {
  struct Case {
    std::uint32_t control;
    std::uint32_t bank8000;
    std::uint32_t bankC000;
  } const cases[] = {{0x00, 8, 10}, {0x04, 8, 10}, {0x08, 0, 10}, {0x0C, 10, 30}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    FpBoardBench bench({SNROM, 256, 0});
    ASSERT_TRUE(bench.board);
    WriteSerial(bench, 0x8000, c.control);
    WriteSerial(bench, 0xE000, 0x05);
    EXPECT_EQ(bench.PrgBank(0x8000), c.bank8000);
    EXPECT_EQ(bench.PrgBank(0xC000), c.bankC000);
  }
}

TEST(BoardMmc1Test, ResetWriteFixesTheLastBankOnlyWhenNeeded) {
  FpBoardBench bench({SNROM, 256, 0});
  ASSERT_TRUE(bench.board);
  WriteSerial(bench, 0x8000, 0x03);  // 32K mode, horizontal
  EXPECT_EQ(bench.PrgBank(0xC000), 2u);
  EXPECT_EQ(bench.Mirroring(), "0011");

  bench.Poke(0x8000, 0x80);
  EXPECT_EQ(bench.PrgBank(0xC000), 30u);
  EXPECT_EQ(bench.Mirroring(), "0011");
}

TEST(BoardMmc1Test, MirroringFollowsTheControlRegister) {
  FpBoardBench bench({SNROM, 256, 0});
  ASSERT_TRUE(bench.board);
  const char* const expected[4] = {"0000", "1111", "0101", "0011"};
  for (std::uint32_t mode = 0; mode < 4; ++mode) {
    WriteSerial(bench, 0x8000, 0x0C | mode);
    EXPECT_EQ(bench.Mirroring(), expected[mode]) << mode;
  }
}

// The second write of a read-modify-write instruction comes one cycle after a reset write.
TEST(BoardMmc1Test, WriteOneCycleAfterAResetWriteIsLost) {
  struct Case {
    std::uint32_t cycles;
    std::uint32_t bank8000;
  } const cases[] = {{1, 10}, {2, 22}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.cycles);
    FpBoardBench bench({SNROM, 256, 0});
    ASSERT_TRUE(bench.board);
    bench.Poke(0xE000, 0x80);
    bench.cpu.StealCycles(bench.cpu.GetClock(c.cycles));
    bench.cpu.Poke(0xE000, 0x01);
    for (const std::uint32_t bit : {1, 0, 1, 0}) bench.Poke(0xE000, bit);
    // Lost: register 3 takes 1,0,1,0 and the next bit; taken: 1,1,0,1,0 = 0x0B.
    bench.Poke(0xE000, 0);
    EXPECT_EQ(bench.PrgBank(0x8000), c.bank8000);
  }
}

TEST(BoardMmc1Test, ChrModes) {
  FpBoardBench bench({SLROM, 256, 128});
  ASSERT_TRUE(bench.board);
  WriteSerial(bench, 0xA000, 0x05);  // 8K mode: banks 4 and 5
  EXPECT_EQ(bench.ChrBank(0), 16u);
  EXPECT_EQ(bench.ChrBank(4), 20u);

  WriteSerial(bench, 0x8000, 0x1F);
  WriteSerial(bench, 0xC000, 0x09);
  EXPECT_EQ(bench.ChrBank(0), 20u);
  EXPECT_EQ(bench.ChrBank(4), 36u);
}

TEST(BoardMmc1Test, SuromOuterBitMovesBothHalvesAlsoIn32kMode) {
  FpBoardBench bench({SUROM, 512, 0});
  ASSERT_TRUE(bench.board);
  WriteSerial(bench, 0xA000, 0x10);
  EXPECT_EQ(bench.PrgBank(0x8000), 32u);
  EXPECT_EQ(bench.PrgBank(0xC000), 62u);

  WriteSerial(bench, 0x8000, 0x00);
  EXPECT_EQ(bench.PrgBank(0x8000), 32u);
  EXPECT_EQ(bench.PrgBank(0xC000), 34u);
}

TEST(BoardMmc1Test, LargeWramIsBankedByChrRegisterBits) {
  struct Case {
    BoardType::Id id;
    std::uint32_t kb;
    std::uint32_t select[2];
  } const cases[] = {{SOROM, 16, {0x00, 0x08}}, {SXROM, 32, {0x04, 0x0C}}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    FpBoardBench bench({c.id, c.kb == 16 ? 256u : 512u, 0});
    ASSERT_TRUE(bench.board);
    for (std::uint32_t i = 0; i < 2; ++i) {
      WriteSerial(bench, 0xA000, c.select[i]);
      bench.Poke(0x6000, 0xA0 + i);
    }
    WriteSerial(bench, 0xA000, c.select[0]);
    EXPECT_EQ(bench.Peek(0x6000), 0xA0u);
    WriteSerial(bench, 0xA000, c.select[1]);
    EXPECT_EQ(bench.Peek(0x6000), 0xA1u);
  }
}

TEST(BoardMmc1Test, WramDisableBitByRevision) {
  struct Case {
    const wchar_t* chip;
    bool enabledAtPowerOn;
    bool disableBitHonoured;
  } const cases[] = {{L"mmc1a", true, false}, {nullptr, true, true}, {L"MMC1B3", false, true}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.enabledAtPowerOn + 2 * c.disableBitHonoured);
    BoardSetup setup{SNROM, 256, 0};
    setup.chip = c.chip;
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);

    bench.Poke(0x6010, 0x5A);
    EXPECT_EQ(bench.Peek(0x6010), c.enabledAtPowerOn ? 0x5Au : 0x60u);

    WriteSerial(bench, 0xE000, 0x00);
    bench.Poke(0x6010, 0x5A);
    ASSERT_EQ(bench.Peek(0x6010), 0x5Au);

    WriteSerial(bench, 0xE000, 0x10);
    bench.Poke(0x6010, 0x77);
    EXPECT_EQ(bench.Peek(0x6010), c.disableBitHonoured ? 0x60u : 0x77u);
    WriteSerial(bench, 0xE000, 0x00);
    EXPECT_EQ(bench.Peek(0x6010), c.disableBitHonoured ? 0x5Au : 0x77u);
  }
}

TEST(BoardMmc1Test, StateKeepsAHalfWrittenSerialValue) {
  FpBoardBench bench({SNROM, 256, 0});
  ASSERT_TRUE(bench.board);
  WriteSerial(bench, 0x8000, 0x0E);
  bench.Poke(0xE000, 1);
  bench.Poke(0xE000, 1);
  const std::string saved = bench.SaveState();

  WriteSerial(bench, 0xE000, 0x00);
  WriteSerial(bench, 0x8000, 0x03);
  bench.LoadState(saved);
  EXPECT_EQ(bench.Mirroring(), "0101");
  EXPECT_EQ(bench.SaveState(), saved);

  for (const std::uint32_t bit : {1, 0, 0}) bench.Poke(0xE000, bit);  // 0x07 in mode 3
  EXPECT_EQ(bench.PrgBank(0x8000), 14u);
}

TEST(BoardMmc1Test, HostileShiftCountStallsTheSerialPortUntilAResetWrite) {
  FpBoardBench bench({SNROM, 256, 0});
  ASSERT_TRUE(bench.board);
  std::string state = bench.SaveState();
  const std::size_t reg = FpBoardBench::FindChunk(state, "REG", FpBoardBench::FindChunk(state, "MM1"));
  ASSERT_NE(reg, std::string::npos);
  state[reg + 5] = static_cast<char>(0xC8);
  bench.LoadState(state);

  for (int i = 0; i < 40; ++i) bench.Poke(0xE000, 1);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);

  bench.Poke(0xE000, 0x80);
  WriteSerial(bench, 0xE000, 0x03);
  EXPECT_EQ(bench.PrgBank(0x8000), 6u);
}

// The same program on both revisions; with register 3 bit 4 set, revision B shows open bus at
// $6000 and revision A the W-RAM byte.
TEST(BoardMmc1Test, ProgramsPassOnBothRevisions) {
  struct Case {
    const char* name;
    std::uint32_t disabledRead;
  } const cases[] = {{"board_mmc1", 0x60}, {"board_mmc1a", 0x5A}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRunner runner(ProgramRunner::Fixture(c.name));
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 10), 1u);
    EXPECT_EQ(runner.Ram(0xF1), c.disabledRead);
  }
}

// The all-in-one instruction programs run on a 256K MMC1 board and switch its banks between
// their sixteen tests. all_instrs ends with the one test the CPU is known to fail (the
// corrupted high byte of SHY abs,X and SHX abs,Y, which this CPU does not model); every other
// test, and all of official_only, passes.
TEST(BoardMmc1Test, PublicInstructionProgramsRunThroughEveryBank) {
  struct Case {
    const char* file;
    std::uint32_t status;
    const char* textStart;
  } const cases[] = {{"official_only", 0, "All 16 tests passed"},
                     {"all_instrs", 1, "9C SYA abs,X 9E SXA abs,Y  07-abs_xy"}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ProgramRunner runner(ProgramRunner::PublicProgram("cpu/instr_test/") + c.file + ".nes");
    EXPECT_EQ(runner.BoardName(), "SNROM");
    const ProgramRunner::Outcome outcome = runner.RunStatus(60 * 60);
    EXPECT_NE(outcome.verdict, Zvr::Tools::TestReport::TIMEOUT);
    EXPECT_EQ(outcome.code, c.status);
    EXPECT_EQ(outcome.text.rfind(c.textStart, 0), 0u) << outcome.text;
  }
}

}  // namespace
}  // namespace ZvrTest
