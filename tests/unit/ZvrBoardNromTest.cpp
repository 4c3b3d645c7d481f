/*
 * Runs the plainest cartridge board on a CPU and picture unit, and checks detection, memory
 * mapping, name-table mirroring, saved state and a timer driven by PPU address line A12. The
 * fixture owns the chips, the ROM blocks and the board, and a test first inserts a cartridge,
 * which detects and creates the board. Tests that need a running machine then power it on and run
 * whole frames, after which the program in ROM has left its results in CPU RAM for the test to
 * read. The board is created from a context that refers to the fixture's ROM blocks, so those
 * blocks are filled first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "core/ZvrChips.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrRam.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

using Vud::Core::Chips;
using Vud::Core::ChunkId;
using Vud::Core::Cpu;
using Vud::Core::Ppu;
using Vud::Core::Ram;
using Vud::Core::Boards::Board;
using Vud::Core::Boards::BoardFactory;
using Vud::Core::Boards::BoardType;
namespace State = Vud::Core::State;

namespace {

constexpr std::uint32_t K = 1024;

// A cartridge of PRG-ROM and CHR-ROM blocks whose board comes out of the factory, on a CPU
// and a picture unit that run whole frames.
class NromCartridge : public testing::Test {
protected:
  // Tests may leave board null when Insert stops early; destroying a null board is accepted, as
  // the last lines of AnIdOfNoBoardTypeBuildsNothing exercise.
  void TearDown() override { Board::Destroy(board); }

  // The ASSERT macros here return from this helper alone, so a failed insertion is recorded but
  // the calling test goes on.
  void Insert(const std::vector<std::uint8_t>& prgBytes, const std::vector<std::uint8_t>& chrBytes,
              BoardType::Nmt nmt) {
    prg.Set(Ram::ROM, true, false, static_cast<std::uint32_t>(prgBytes.size()));
    std::copy(prgBytes.begin(), prgBytes.end(), prg.Mem());
    chr.Set(Ram::ROM, true, false, static_cast<std::uint32_t>(chrBytes.size()));
    std::copy(chrBytes.begin(), chrBytes.end(), chr.Mem());
    context = std::make_unique<Board::Context>(&cpu, nullptr, &ppu, prg, chr, trainer, nmt, false, false, chips);
    // Every argument is zero or false, so the ROM sizes tell the boards apart: 32K of PRG-ROM is
    // named NROM-256 and 16K NROM-128 in the tests below.
    ASSERT_TRUE(context->DetectBoard(0, 0, 0, 0, false));
    board = Board::Create(*context);
    ASSERT_NE(board, nullptr);
  }

  // A fixture file is one 40K block: the first 32K become PRG-ROM and the remaining 8K CHR-ROM.
  // The size check guards the iterator arithmetic, which would run past the end of a shorter file.
  void InsertFixture(BoardType::Nmt nmt, const char* name = "board_nrom") {
    const std::vector<std::uint8_t> block =
        Zvr::Tools::ReadFileBytes(std::string(ZVR_FIXTURE_DIR "/") + name + ".bin");
    ASSERT_EQ(block.size(), 40 * K);
    Insert({block.begin(), block.begin() + 32 * K}, {block.begin() + 32 * K, block.end()}, nmt);
  }

  // Boot comes last, when the picture unit and the board have already been reset and the board's
  // PRG mapping is in place.
  void PowerOn() {
    cpu.Reset(true);
    ppu.Reset(true, true);
    board->Reset(true);
    cpu.Boot(true);
  }

  // The picture unit opens a frame before the CPU executes it and closes it before the CPU does;
  // the board hears of the frame's end last.
  void RunFrames(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      ppu.BeginFrame(false);
      cpu.ExecuteFrame(nullptr);
      ppu.EndFrame();
      cpu.EndFrame();
      board->Sync(Board::EVENT_END_FRAME, nullptr);
    }
  }

  // This name hides the type Ram inside the class, so the ROM members below spell out
  // Vud::Core::Ram. Ram::ROM in Insert still finds the type, because lookup before :: ignores
  // functions.
  std::uint8_t Ram(std::uint32_t address) const { return cpu.GetRam()[address]; }

  Cpu cpu;
  // Built from cpu, so it must stay declared after it.
  Ppu ppu{cpu};
  Vud::Core::Ram prg, chr, trainer;
  Chips chips;
  std::unique_ptr<Board::Context> context;
  Board* board = nullptr;
};

TEST_F(NromCartridge, FactoryBuildsTheDetectedNrom) {
  InsertFixture(BoardType::NMT_VERTICAL);
  EXPECT_STREQ(context->name, "NROM-256");
  EXPECT_EQ(board->GetType().id, 0x00210000U);
  EXPECT_TRUE(BoardFactory::IsBuilt(*BoardFactory::Find(0x00210000)));
}

TEST_F(NromCartridge, ProgramReachesPrgChrAndVerticalNameTables) {
  InsertFixture(BoardType::NMT_VERTICAL);
  PowerOn();
  RunFrames(4);
  // The program's results count once $15 holds 1, so the test stops here if it does not.
  ASSERT_EQ(Ram(0x15), 1);
  EXPECT_EQ(Ram(0x10), 0xA5);  // $2800 is $2000
  EXPECT_EQ(Ram(0x11), 0x5A);  // $2C00 is $2400
  EXPECT_EQ(Ram(0x12), 0x3C);  // CHR-ROM byte
  EXPECT_EQ(Ram(0x13), 0x3C);  // and the write to it was dropped
  EXPECT_EQ(Ram(0x14), 0xC3);
  EXPECT_EQ(Ram(0x16), 0xA5);  // $2000 kept its byte
}

TEST_F(NromCartridge, HorizontalImageSharesTheUpperPair) {
  InsertFixture(BoardType::NMT_HORIZONTAL);
  PowerOn();
  RunFrames(4);
  ASSERT_EQ(Ram(0x15), 1);
  EXPECT_EQ(Ram(0x16), 0x5A);  // $2400 is $2000
  EXPECT_EQ(Ram(0x10), Ram(0x11));  // $2800 and $2C00: the other page, never written
  EXPECT_NE(Ram(0x10), 0xA5);
  EXPECT_NE(Ram(0x10), 0x5A);
}

TEST_F(NromCartridge, SixteenKilobytesShowAtBothHalves) {
  // Shifting binds tighter than XOR, so the byte mixes the low and high halves of the offset:
  // 0x1234 gives 0x34 ^ 0x12 = 0x26. Neighbouring pages differ, and a wrong page would show.
  std::vector<std::uint8_t> rom(16 * K);
  for (std::size_t i = 0; i < rom.size(); ++i)
    rom[i] = static_cast<std::uint8_t>(i ^ i >> 8);
  Insert(rom, std::vector<std::uint8_t>(8 * K, 0), BoardType::NMT_VERTICAL);
  EXPECT_STREQ(context->name, "NROM-128");
  PowerOn();
  for (std::uint32_t offset : {0x0000U, 0x1234U, 0x3FFFU}) {
    EXPECT_EQ(cpu.Peek(0x8000 + offset), rom[offset]);
    EXPECT_EQ(cpu.Peek(0xC000 + offset), rom[offset]);
  }
}

TEST_F(NromCartridge, StateChunkRoundTrips) {
  InsertFixture(BoardType::NMT_VERTICAL);
  PowerOn();
  RunFrames(1);
  std::ostringstream first;
  {
    // The inner block destroys the saver before the stream's text is read.
    State::Saver saver(&first, false, false);
    board->SaveState(saver, ChunkId("MPR"));
  }
  {
    std::istringstream in(first.str());
    State::Loader loader(&in, false);
    ASSERT_EQ(loader.Begin(), ChunkId("MPR"));
    board->LoadState(loader);
    loader.End();
  }
  std::ostringstream second;
  {
    State::Saver saver(&second, false, false);
    board->SaveState(saver, ChunkId("MPR"));
  }
  EXPECT_EQ(first.str(), second.str());
  // Three more frames make four in all, as in the tests above, so the program must finish from the
  // loaded state.
  RunFrames(3);
  EXPECT_EQ(Ram(0x15), 1);
  EXPECT_EQ(Ram(0x10), 0xA5);
}

TEST_F(NromCartridge, AnIdOfNoBoardTypeBuildsNothing) {
  InsertFixture(BoardType::NMT_VERTICAL);
  // Replaces the detected type in the context; the board built by InsertFixture is untouched and
  // still goes to TearDown.
  context->type = BoardType(0x00211000, prg, chr, BoardType::NMT_VERTICAL, false, false);  // no board type
  EXPECT_EQ(Board::Create(*context), nullptr);
  Board::Destroy(nullptr);
}

// The unit plugged into the A12 timer. It counts its clocks and returns false from each.
struct LineCounter {
  bool Clock() {
    ++clocks;
    return false;
  }
  void Reset(bool) { clocks = 0; }

  std::uint32_t clocks = 0;
};

TEST_F(NromCartridge, A12TimerCountsOneRisePerRenderingLine) {
  InsertFixture(BoardType::NMT_VERTICAL, "board_render");
  PowerOn();
  Vud::Core::Timer::A12<LineCounter, 16, 0> timer(cpu, ppu);
  timer.Reset(true);
  for (int frame = 0; frame < 5; ++frame) {
    // Clearing the count before the fifth frame leaves one full rendered frame to measure: 240 + 1
    // = 241 lines.
    if (frame == 4)
      timer.GetUnit().clocks = 0;  // rendering is on from the third frame
    RunFrames(1);  // whose end rebases the timer
  }
  // Eight sprite fetches from $1000 on each of 240 visible lines and the pre-render line.
  EXPECT_EQ(timer.GetUnit().clocks, 241U);
}

}  // namespace
