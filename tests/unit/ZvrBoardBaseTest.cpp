/*
 * Checks the base class of the boards by building a small derived board over a real CPU, picture
 * unit and ROMs filled with a known pattern. Build() makes the ROMs, the context and the board,
 * then resets it, and the reset runs a function chosen by the test that maps bank-switch handlers.
 * The tests then write to CPU addresses and compare what the CPU or picture unit reads with the
 * ROM bytes expected. Save() and Load() work on the current board, so Build() has to come first. A
 * second fixture adds frontend callbacks for battery files and the log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "api/ZvrApiUser.hpp"
#include "core/ZvrChips.hpp"
#include "core/ZvrFile.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrRam.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

using Vud::Core::Chips;
using Vud::Core::ChunkId;
using Vud::Core::Cpu;
using Vud::Core::Ppu;
using Vud::Core::Ram;
using Vud::Core::Boards::Board;
using Vud::Core::Boards::BoardType;
namespace State = Vud::Core::State;

namespace {

constexpr std::uint32_t K = 1024;

// A board whose reset runs what the test asks, with the base class's members in reach.
class TestBoard : public Board {
public:
  explicit TestBoard(const Context& context) : Board(context) {}

  using Board::chr;
  using Board::Map;
  using Board::nmt;
  using Board::prg;
  using Board::vram;
  using Board::wrk;

  // Runs on each reset, soft or hard, so the handlers it maps are put back both times.
  std::function<void(TestBoard&)> setup;
  // Saved as one byte, so a test value has to stay below 256.
  std::uint32_t ownChunkValue = 0;

private:
  void SubReset(bool) override {
    if (setup)
      setup(*this);
  }

  void SubSave(State::Saver& saver) const override { saver.Begin(ChunkId("TST")).Write8(std::uint8_t(ownChunkValue)).End(); }

  // Called with the id of a chunk; ids other than "TST" leave the board's value alone.
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == ChunkId("TST"))
      ownChunkValue = loader.Read8();
  }
};

class BoardBase : public testing::Test {
protected:
  void SetUp() override {
    cpu.Reset(true);
    ppu.Reset(true, true);
  }

  void TearDown() override { board.reset(); }

  // A byte equals 3 * page + offset + salt modulo 256, with pages of 1K, because 1024 * page
  // vanishes in a byte. The same offset in two pages of a 128K ROM thus differs, which is what
  // lets a single byte tell banks apart: with salt 0x11, offset 0 holds 0x11 and offset 16K holds
  // 48 + 0x11 = 0x41.
  static void Fill(Ram& rom, std::uint32_t size, std::uint8_t salt) {
    rom.Set(Ram::ROM, true, false, size);
    for (std::uint32_t i = 0; i < size; ++i)
      rom[i] = static_cast<std::uint8_t>(i / 1024 * 3 + i + salt);
  }

  // A board of the given id over ROMs of the given sizes, hard reset.
  TestBoard& Build(BoardType::Id id, std::uint32_t prgSize, std::uint32_t chrSize,
                   BoardType::Nmt nmt = BoardType::NMT_VERTICAL, bool wramAuto = false,
                   std::function<void(TestBoard&)> setup = nullptr, bool battery = false) {
    board.reset();  // the old board lets go of the picture unit's banks first
    Fill(prg, prgSize, 0x11);
    Fill(chr, chrSize, 0x77);
    context = std::make_unique<Board::Context>(&cpu, nullptr, &ppu, prg, chr, trainer, nmt, battery, false, chips);
    // The type is worked out from the ROMs, so they have to be filled before this point.
    context->type = BoardType(id, prg, chr, nmt, battery, wramAuto);
    context->name = "TEST";
    board.reset(new TestBoard(*context));
    // Set between construction and reset; the hard reset below is the first to run it.
    board->setup = setup;
    board->Reset(true);
    return *board;
  }

  std::string Save() const {
    std::ostringstream out;
    State::Saver saver(&out, false, false);
    board->SaveState(saver, ChunkId("MPR"));
    return out.str();
  }

  void Load(const std::string& bytes) {
    std::istringstream in(bytes);
    State::Loader loader(&in, false);
    // A failed ASSERT leaves just this helper and not the calling test, which goes on with the
    // board unloaded.
    ASSERT_EQ(loader.Begin(), ChunkId("MPR"));
    board->LoadState(loader);
    loader.End();
  }

  // The ids of the chunks directly inside the board's chunk.
  std::vector<std::uint32_t> ChunkIds(const std::string& bytes) {
    std::istringstream in(bytes);
    State::Loader loader(&in, false);
    std::vector<std::uint32_t> ids;
    // EXPECT instead of ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(loader.Begin(), ChunkId("MPR"));
    // Begin() gives 0 when the board's chunk has no more inside it. Calling End() without reading
    // skips the content, so nested chunks are not listed.
    while (const std::uint32_t id = loader.Begin()) {
      ids.push_back(id);
      loader.End();
    }
    loader.End();
    return ids;
  }

  // The order of these members matters: they are destroyed from last to first, so the board goes
  // before its context, the memories and the picture unit, and the picture unit before the CPU it
  // was built on.
  Cpu cpu;
  Ppu ppu{cpu};
  Ram prg, chr, trainer;
  Chips chips;
  std::unique_ptr<Board::Context> context;
  std::unique_ptr<TestBoard> board;
};

// With 128K of PRG the last 16K starts at 112K. $5123 and $4018 have nothing behind them and read
// as the high byte of their address.
TEST_F(BoardBase, DefaultMapShowsFirstAndLast16K) {
  Build(0x00410000, 128 * K, 8 * K);  // 128 KB PRG board, no mapper
  for (std::uint32_t offset : {0x0000U, 0x1234U, 0x3FFFU})
    EXPECT_EQ(cpu.Peek(0x8000 + offset), prg[offset]);
  for (std::uint32_t offset : {0x0000U, 0x2345U, 0x3FFFU})
    EXPECT_EQ(cpu.Peek(0xC000 + offset), prg[112 * K + offset]);
  EXPECT_EQ(cpu.Peek(0x5123), 0x51U);
  EXPECT_EQ(cpu.Peek(0x4018), 0x40U);
  EXPECT_EQ(ppu.GetChrMem().Peek(0x1ABC), chr[0x1ABC]);
}

TEST_F(BoardBase, WithoutWramTheWindowIsOpenBusOverPrgRom) {
  TestBoard& b = Build(0x00210000, 32 * K, 8 * K);
  EXPECT_EQ(cpu.Peek(0x6123), 0x61U);
  cpu.Poke(0x6123, 0x99);
  EXPECT_EQ(cpu.Peek(0x6123), 0x61U);
  // With no RAM on the board, the second PRG source and the work memory source both point at the
  // PRG-ROM.
  EXPECT_EQ(b.prg.GetSource(1).Mem(), prg.Mem());
  EXPECT_EQ(b.wrk.GetSource(0).Mem(), prg.Mem());
  EXPECT_EQ(prg[0x2123], cpu.Peek(0xA123));  // the write reached no ROM
}

// The $6000 window is 8K, and the base class maps W-RAM there only from that size up. With 2K the
// window stays open bus, and a derived board has to map it.
TEST_F(BoardBase, SmallWramIsLeftToTheBoardToMap) {
  Build(0x00210800, 32 * K, 8 * K);  // 2 KB of plain W-RAM
  EXPECT_EQ(cpu.Peek(0x6000), 0x60U);
  cpu.Poke(0x6000, 0x12);
  EXPECT_EQ(cpu.Peek(0x6000), 0x60U);
}

TEST_F(BoardBase, WramReadsBackAndSurvivesASoftReset) {
  TestBoard& b = Build(0x00211000, 32 * K, 8 * K);  // 8 KB of plain W-RAM
  EXPECT_EQ(cpu.Peek(0x6123), 0x00U);
  cpu.Poke(0x6123, 0xA5);
  cpu.Poke(0x7FFF, 0x5A);
  EXPECT_EQ(cpu.Peek(0x6123), 0xA5U);
  // A soft reset keeps plain W-RAM as it is; the hard reset further down clears it.
  b.Reset(false);
  EXPECT_EQ(cpu.Peek(0x6123), 0xA5U);
  EXPECT_EQ(cpu.Peek(0x7FFF), 0x5AU);
  b.Reset(true);
  EXPECT_EQ(cpu.Peek(0x6123), 0x00U);
}

// Each handler is moved off its starting value first: 16K PRG bank 5, 8K CHR bank 7 and horizontal
// mirroring. The soft reset maps the handlers again but must not touch what they selected, while
// the hard reset returns to bank 0 and vertical.
TEST_F(BoardBase, SoftResetKeepsBanksAndMirroring) {
  TestBoard& b = Build(0x00470020, 128 * K, 128 * K, BoardType::NMT_VERTICAL, false, [](TestBoard& t) {
    t.Map(0x8000, 0x8FFF, Board::PrgSwap16k0());
    t.Map(0x9000, 0x9FFF, Board::ChrSwap8k());
    t.Map(0xA000, 0xAFFF, Board::NmtSwapHv());
  });
  cpu.Poke(0x8000, 5);
  cpu.Poke(0x9000, 7);
  cpu.Poke(0xA000, 1);
  b.Reset(false);
  EXPECT_EQ(cpu.Peek(0x8000), prg[5 * 16 * K]);
  EXPECT_EQ(b.chr.Peek(0x0010), chr[7 * 8 * K + 0x10]);
  EXPECT_EQ(b.nmt.GetPage(1), b.nmt.GetPage(0));  // still horizontal
  b.Reset(true);
  EXPECT_EQ(cpu.Peek(0x8000), prg[0]);
  EXPECT_EQ(b.chr.Peek(0x0010), chr[0x10]);
  EXPECT_EQ(b.nmt.GetPage(2), b.nmt.GetPage(0));  // starts vertical again (code 2)
  EXPECT_NE(b.nmt.GetPage(1), b.nmt.GetPage(0));
}

// Each byte starts as the high byte of its own address, so a program that expects open bus reads
// the same as without the RAM. The write that reads back shows that there is memory after all.
TEST_F(BoardBase, AutoWramStartsAsTheOpenBusWouldRead) {
  TestBoard& b = Build(0x00211000, 32 * K, 8 * K, BoardType::NMT_VERTICAL, true);
  ASSERT_TRUE(b.GetType().wramAuto);
  EXPECT_EQ(cpu.Peek(0x6123), 0x61U);
  EXPECT_EQ(cpu.Peek(0x7F00), 0x7FU);
  cpu.Poke(0x6123, 0x3C);
  EXPECT_EQ(cpu.Peek(0x6123), 0x3CU);
}

TEST_F(BoardBase, BatteryWramKeepsItsBytesOnHardReset) {
  TestBoard& b = Build(0x00216000, 32 * K, 8 * K);  // 4 KB battery W-RAM (below 8 KB: not mapped)
  // Goes through the board's work memory, since the CPU has no window on it at this size.
  b.wrk.Poke(0x0123, 0x42);
  b.Reset(true);
  EXPECT_EQ(b.wrk.Peek(0x0123), 0x42);
}

// Without CHR-ROM both sources are the board's own RAM, so a handler that picks either one reaches
// writable memory.
TEST_F(BoardBase, ChrRamServesBothSourcesWithoutChrRom) {
  TestBoard& b = Build(0x02400280, 128 * K, 0);
  EXPECT_EQ(b.chr.GetSource(0).Mem(), b.chr.GetSource(1).Mem());
  EXPECT_EQ(b.chr.GetSource(0).Mem(), b.vram.Mem());
  EXPECT_TRUE(b.chr.GetSource(0).Writable());
}

TEST_F(BoardBase, ChrRamBesideChrRomIsSourceOne) {
  TestBoard& b = Build(0x04670280, 128 * K, 128 * K);
  EXPECT_EQ(b.chr.GetSource(0).Mem(), chr.Mem());
  EXPECT_EQ(b.chr.GetSource(1).Mem(), b.vram.Mem());
  EXPECT_EQ(b.chr.GetSource(1).Size(), 8 * K);
}

// Covers the layouts that come from the image and those set by the board type. The 2K of extra RAM
// serves the lower two slots, while the 4K serves all four. The last row shows that a four-screen
// image is honoured on a type without four-screen memory of its own.
TEST_F(BoardBase, NameTablesFollowTheStartupLayout) {
  struct Layout {
    BoardType::Id id;
    BoardType::Nmt image;
    int sources[4];  // source of each slot
    int pages[4];    // 1 KB page of that source
  };
  const Layout layouts[] = {
      {0x00210000, BoardType::NMT_VERTICAL, {0, 0, 0, 0}, {0, 1, 0, 1}},
      {0x00210000, BoardType::NMT_HORIZONTAL, {0, 0, 0, 0}, {0, 0, 1, 1}},
      {0x00210040, BoardType::NMT_VERTICAL, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {0x00210010, BoardType::NMT_VERTICAL, {0, 0, 0, 0}, {0, 0, 1, 1}},  // controlled, starts horizontal
      {0x00210050, BoardType::NMT_VERTICAL, {0, 0, 1, 1}, {0, 1, 0, 1}},  // four-screen, 2 KB extra
      {0x00210060, BoardType::NMT_VERTICAL, {1, 1, 1, 1}, {0, 1, 2, 3}},  // four-screen, 4 KB extra
      {0x00210000, BoardType::NMT_FOURSCREEN, {1, 1, 1, 1}, {0, 1, 2, 3}},
  };
  for (const Layout& layout : layouts) {
    TestBoard& b = Build(layout.id, 32 * K, 8 * K, layout.image);
    for (int slot = 0; slot < 4; ++slot) {
      SCOPED_TRACE(testing::Message() << std::hex << layout.id << " slot " << slot);
      // Has to hold before the next line: subtracting pointers is meaningful only within one
      // memory, and a wrong source would compare two different ones.
      ASSERT_EQ(b.nmt.GetPageSource(slot), std::uint32_t(layout.sources[slot]));
      EXPECT_EQ(b.nmt.GetPage(slot) - b.nmt.GetSource(layout.sources[slot]).Mem(), layout.pages[slot] * 0x400);
    }
  }
}

// A reset button must not undo the layout, whether it came from the image or from the game. The
// third case tells the two apart: the image says vertical, the game chose the second page for all
// slots, and that choice stays.
TEST_F(BoardBase, ASoftResetKeepsTheNameTableLayout) {
  const struct {
    BoardType::Nmt image;
    Ppu::NmtMirroring game;  // what the game set before the reset; NMT_V for none
    int pages[4];
  } cases[] = {
      {BoardType::NMT_HORIZONTAL, Ppu::NMT_V, {0, 0, 1, 1}},
      {BoardType::NMT_HORIZONTAL, Ppu::NMT_H, {0, 0, 1, 1}},
      {BoardType::NMT_VERTICAL, Ppu::NMT_1, {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    TestBoard& b = Build(0x00210000, 32 * K, 8 * K, c.image);
    if (c.game != Ppu::NMT_V) ppu.SetMirroring(c.game);
    cpu.Reset(false);
    ppu.Reset(false, true);
    b.Reset(false);
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(b.nmt.GetPage(slot) - b.nmt.GetSource(0).Mem(), c.pages[slot] * 0x400) << slot << " " << int(c.game);
  }
}

// The values are changed after saving, so what is compared at the end can only come from the load.
// RAM chunks stand before the bank chunks, and the derived board's own chunk comes last.
TEST_F(BoardBase, StateRoundTripsBanksAndRam) {
  TestBoard& b = Build(0x00416000, 128 * K, 0, BoardType::NMT_VERTICAL, false, [](TestBoard& t) {
    t.Map(0x8000, 0xFFFF, Board::PrgSwap16k0());
  });
  b.ownChunkValue = 7;
  cpu.Poke(0x8000, 3);  // bank 3 at $8000
  b.wrk.Poke(0x0010, 0x44);
  b.vram[0x0123] = 0x55;
  const std::string saved = Save();
  EXPECT_EQ(ChunkIds(saved), (std::vector<std::uint32_t>{ChunkId("WRM"), ChunkId("VRM"), ChunkId("PRG"), ChunkId("CHR"),
                                                          ChunkId("NMT"), ChunkId("WRK"), ChunkId("TST")}));

  cpu.Poke(0x8000, 5);
  b.wrk.Poke(0x0010, 0);
  b.vram[0x0123] = 0;
  b.ownChunkValue = 0;
  Load(saved);
  EXPECT_EQ(cpu.Peek(0x8000), prg[3 * 16 * K]);
  EXPECT_EQ(b.wrk.Peek(0x0010), 0x44);
  EXPECT_EQ(b.vram[0x0123], 0x55);
  EXPECT_EQ(b.ownChunkValue, 7U);
}

TEST_F(BoardBase, StateWithoutRamHoldsOnlyTheBanks) {
  Build(0x00210000, 32 * K, 8 * K);
  EXPECT_EQ(ChunkIds(Save()), (std::vector<std::uint32_t>{ChunkId("PRG"), ChunkId("CHR"), ChunkId("NMT"),
                                                          ChunkId("WRK"), ChunkId("TST")}));
}

TEST_F(BoardBase, BankChunkNamingAThirdSourceIsCorrupt) {
  Build(0x00210000, 32 * K, 8 * K);
  std::string saved = Save();
  // The first page record of "PRG"'s "BNK": its source byte follows the chunk headers.
  const std::string bnk("BNK\0", 4);
  const std::size_t at = saved.find(bnk);
  ASSERT_NE(at, std::string::npos);
  // The chunk id takes four bytes and the length four more, so offset 8 is the first byte of
  // content. Sources are numbered 0 and 1, so 2 must be refused with an exception instead of being
  // used as an index.
  saved[at + 8] = 2;
  EXPECT_THROW(Load(saved), Vud::Result);
}

// What a frontend keeps of battery saves, and the log it receives.
struct Frontend {
  // A static function, because the callback takes a plain pointer; the object arrives through
  // userData.
  static void Io(void* userData, Vud::Api::User::File& request) {
    Frontend& frontend = *static_cast<Frontend*>(userData);
    if (request.GetAction() == Vud::Api::User::File::LOAD_BATTERY) {
      ++frontend.loads;
      request.SetContent(frontend.stored.data(), static_cast<unsigned long>(frontend.stored.size()));
    } else if (request.GetAction() == Vud::Api::User::File::SAVE_BATTERY) {
      const void* data = nullptr;
      unsigned long size = 0;
      request.GetContent(data, size);
      // Replaces the stored bytes and their size, so the tests can check how much the board handed
      // over.
      frontend.stored.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
      ++frontend.saves;
    }
  }

  static void Log(void* userData, const char* text, unsigned long length) {
    static_cast<Frontend*>(userData)->log.append(text, length);
  }

  // Serves both directions: a load is answered from it and a save overwrites it.
  std::vector<std::uint8_t> stored;
  int loads = 0, saves = 0;
  std::string log;
};

class BoardFrontend : public BoardBase {
protected:
  void SetUp() override {
    BoardBase::SetUp();
    // Set before a test builds its board, because the board already writes to the log while it is
    // constructed.
    Vud::Api::User::fileIoCallback.Set(&Frontend::Io, &frontend);
    Vud::Api::User::logCallback.Set(&Frontend::Log, &frontend);
  }
  // The callbacks hold a pointer to the frontend member, so they are removed before the fixture
  // goes away.
  void TearDown() override {
    Vud::Api::User::fileIoCallback.Unset();
    Vud::Api::User::logCallback.Unset();
    BoardBase::TearDown();
  }

  Frontend frontend;
};

// The battery part fills $6000 to $6FFF and the plain part begins at $7000. The bytes are loaded
// before the hard reset, which must keep them and clear only what follows. The saved size of 4K
// shows that plain W-RAM never reaches the file.
TEST_F(BoardFrontend, BatteryWramLoadsAndSavesOnlyItsSavablePart) {
  // 4 KB of battery W-RAM and 8 KB of plain W-RAM behind it.
  TestBoard& b = Build(0x00217000, 32 * K, 8 * K, BoardType::NMT_VERTICAL, false, nullptr, true);
  frontend.stored.assign(4 * K, 0xB7);
  Vud::Core::File file;
  b.Load(file);
  b.Reset(true);
  EXPECT_EQ(frontend.loads, 1);
  EXPECT_EQ(cpu.Peek(0x6000), 0xB7U);
  EXPECT_EQ(cpu.Peek(0x6FFF), 0xB7U);
  EXPECT_EQ(cpu.Peek(0x7000), 0x00U);  // the plain part starts cleared
  cpu.Poke(0x6001, 0x01);
  b.Save(file);
  ASSERT_EQ(frontend.saves, 1);
  ASSERT_EQ(frontend.stored.size(), 4 * K);
  EXPECT_EQ(frontend.stored[1], 0x01);
  EXPECT_EQ(frontend.stored[0], 0xB7);
}

// The type has battery W-RAM, but the image reports no battery, and that is enough to leave the
// file callback alone.
TEST_F(BoardFrontend, NoBatteryNoFileRequest) {
  TestBoard& b = Build(0x00216000, 32 * K, 8 * K);
  Vud::Core::File file;
  b.Load(file);
  b.Save(file);
  EXPECT_EQ(frontend.loads + frontend.saves, 0);
}

TEST_F(BoardFrontend, ConstructionLogsTheBoardAndItsMemory) {
  Build(0x00211000, 32 * K, 8 * K);
  EXPECT_EQ(frontend.log, "Board: TEST\nBoard: 32k PRG-ROM\nBoard: 8k CHR-ROM\nBoard: 8k W-RAM\n");
  frontend.log.clear();
  // The 10K of V-RAM is 8K of CHR-RAM, needed as there is no CHR-ROM, plus 2K of extra name
  // tables. The ROM line for CHR is left out altogether.
  Build(0x00211050, 16 * K, 0, BoardType::NMT_VERTICAL, true);
  EXPECT_EQ(frontend.log, "Board: TEST\nBoard: 16k PRG-ROM\nBoard: 8k auto W-RAM\nBoard: 10k V-RAM\n");
}

// Bank-switch handlers.

TEST_F(BoardBase, Prg16kWriteUsesTheWholeValue) {
  TestBoard& b = Build(0x00410000, 128 * K, 8 * K, BoardType::NMT_VERTICAL, false,
                       [](TestBoard& t) { t.Map(0x8000, 0xFFFF, Board::PrgSwap16k0()); });
  cpu.Poke(0x9000, 9);  // 9 AND 7: bank 1
  EXPECT_EQ(cpu.Peek(0x8000), prg[16 * K]);
  EXPECT_EQ(cpu.Peek(0xBFFF), prg[32 * K - 1]);
  // The upper half keeps the last 16K, so the handler changed its own window and nothing else.
  EXPECT_EQ(cpu.Peek(0xC000), prg[112 * K]);
  EXPECT_EQ(cpu.Map(0x8000).peek, cpu.Map(0x8001).peek);
  (void)b;
}

// The digit at the end of a handler's name is the window counted in its own size: the third 8K PRG
// window is $C000, and 1K CHR window 5 starts at $1400. Bank 3 must then appear there, so a 4K
// bank is compared from 3 * 4K on. The extra offset of 7 also catches a window that is not aligned
// with its bank.
TEST_F(BoardBase, EveryPrgAndChrSizeSwitchesItsWindow) {
  struct Switch {
    void (*map)(TestBoard&);
    std::uint32_t write;   // CPU address written
    std::uint32_t window;  // PRG CPU address or CHR PPU address that changes
    std::uint32_t size;
    bool isChr;
  };
  const Switch switches[] = {
      {[](TestBoard& t) { t.Map(0x8000, 0x8000, Board::PrgSwap8k0()); }, 0x8000, 0x8000, 8 * K, false},
      {[](TestBoard& t) { t.Map(0x8000, 0x8000, Board::PrgSwap8k1()); }, 0x8000, 0xA000, 8 * K, false},
      {[](TestBoard& t) { t.Map(0x8000, 0x8000, Board::PrgSwap8k2()); }, 0x8000, 0xC000, 8 * K, false},
      {[](TestBoard& t) { t.Map(0x8000, 0x8000, Board::PrgSwap8k3()); }, 0x8000, 0xE000, 8 * K, false},
      {[](TestBoard& t) { t.Map(0x8000, 0x8000, Board::PrgSwap16k1()); }, 0x8000, 0xC000, 16 * K, false},
      {[](TestBoard& t) { t.Map(0x8000, 0x8000, Board::PrgSwap32k()); }, 0x8000, 0x8000, 32 * K, false},
      {[](TestBoard& t) { t.Map(0x8000, 0x8000, Board::ChrSwap1k5()); }, 0x8000, 0x1400, 1 * K, true},
      {[](TestBoard& t) { t.Map(0x8000, 0x8000, Board::ChrSwap2k3()); }, 0x8000, 0x1800, 2 * K, true},
      {[](TestBoard& t) { t.Map(0x8000, 0x8000, Board::ChrSwap4k1()); }, 0x8000, 0x1000, 4 * K, true},
      {[](TestBoard& t) { t.Map(0x8000, 0x8000, Board::ChrSwap8k()); }, 0x8000, 0x0000, 8 * K, true},
  };
  for (const Switch& s : switches) {
    TestBoard& b = Build(0x00470000, 128 * K, 128 * K, BoardType::NMT_VERTICAL, false, s.map);
    cpu.Poke(s.write, 3);
    SCOPED_TRACE(testing::Message() << std::hex << s.window << " size " << s.size);
    if (s.isChr)
      EXPECT_EQ(b.chr.Peek(s.window + 7), chr[3 * s.size + 7]);
    else
      EXPECT_EQ(cpu.Peek(s.window + 7), prg[3 * s.size + 7]);
  }
}

TEST_F(BoardBase, NopPokeOverWramKeepsItsReadHandler) {
  TestBoard& b = Build(0x00211000, 32 * K, 8 * K, BoardType::NMT_VERTICAL, false,
                       [](TestBoard& t) { t.Map(0x6000, 0x7FFF, Board::NopPoke()); });
  b.wrk.Poke(0x0100, 0x77);
  // The handler drops the write. Reading 0x77 afterwards shows both that the memory kept its byte
  // and that the old read handler is still in place.
  cpu.Poke(0x6100, 0x11);
  EXPECT_EQ(cpu.Peek(0x6100), 0x77U);
}

TEST_F(BoardBase, BusConflictAndsTheRomByte) {
  Fill(chr, 8 * K, 0);
  TestBoard& b = Build(0x00230000, 32 * K, 32 * K, BoardType::NMT_VERTICAL, false,
                       [](TestBoard& t) { t.Map(Board::ChrSwap8kBc()); });
  // Find a ROM byte of $F0 to write over.
  std::uint32_t address = 0x8000;
  // The fill pattern holds each byte value in each 1K page, so the search ends early: 0xDF + 0x11
  // = 0xF0 puts the first match at $80DF.
  while (address <= 0xFFFF && cpu.Peek(address) != 0xF0)
    ++address;
  ASSERT_LE(address, 0xFFFFU);
  // 0x0F AND 0xF0 is 0, so bank 0 is selected. Without the conflict the value would pick the last
  // of the four 8K banks.
  cpu.Poke(address, 0x0F);
  EXPECT_EQ(b.chr.GetPage(0), chr.Mem());  // bank 0
  EXPECT_EQ(b.GetBusData(address, 0xFF), 0xF0U);
}

// The two-bit handlers use the low two bits: 6 counts as 2 and shows the first page everywhere, 3
// the second. Values 0 and 1 choose between the two mirrorings, and the letters in the name tell
// which way round: 1 is horizontal for Hv and vertical for Vh, while for Vh01 1 is horizontal.
TEST_F(BoardBase, MirroringHandlers) {
  struct Write {
    void (*map)(TestBoard&);
    std::uint32_t data;
    int pages[4];
  };
  const Write writes[] = {
      {[](TestBoard& t) { t.Map(0x8000, 0xFFFF, Board::NmtSwapHv01()); }, 6, {0, 0, 0, 0}},
      {[](TestBoard& t) { t.Map(0x8000, 0xFFFF, Board::NmtSwapHv01()); }, 3, {1, 1, 1, 1}},
      {[](TestBoard& t) { t.Map(0x8000, 0xFFFF, Board::NmtSwapVh01()); }, 1, {0, 0, 1, 1}},
      {[](TestBoard& t) { t.Map(0x8000, 0xFFFF, Board::NmtSwapVh01()); }, 0, {0, 1, 0, 1}},
      {[](TestBoard& t) { t.Map(0x8000, 0xFFFF, Board::NmtSwapHv()); }, 1, {0, 0, 1, 1}},
      {[](TestBoard& t) { t.Map(0x8000, 0xFFFF, Board::NmtSwapVh()); }, 1, {0, 1, 0, 1}},
  };
  for (const Write& w : writes) {
    TestBoard& b = Build(0x00210010, 32 * K, 8 * K, BoardType::NMT_VERTICAL, false, w.map);
    cpu.Poke(0x8000, w.data);
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(b.nmt.GetPage(slot) - b.nmt.GetSource(0).Mem(), w.pages[slot] * 0x400) << w.data << " " << slot;
  }
}

// Handlers are kept per address. The neighbours on both sides keep one shared write handler, and
// the port itself keeps its read handler.
TEST_F(BoardBase, MapOfOnePortChangesExactlyThatPort) {
  Build(0x00410000, 128 * K, 8 * K, BoardType::NMT_VERTICAL, false,
        [](TestBoard& t) { t.Map(0x8123, 0x8123, Board::PrgSwap8k3()); });
  EXPECT_NE(cpu.Map(0x8123).poke, cpu.Map(0x8122).poke);
  EXPECT_EQ(cpu.Map(0x8122).poke, cpu.Map(0x8124).poke);
  EXPECT_EQ(cpu.Map(0x8123).peek, cpu.Map(0x8122).peek);
}

}  // namespace
