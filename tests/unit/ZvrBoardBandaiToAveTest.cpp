// The boards of Bandai, Acclaim, Action 53, Active Enterprises, AGCI and AVE together: every type
// id builds its class, every class's state comes back byte for byte and survives hostile bytes,
// and each family's program passes on the whole machine and replays the same from a state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ZvrFpBoardHarness.hpp"
#include "ZvrSaveStateHarness.hpp"
#include "core/ZvrBarcodeReader.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Boards::BoardFactory;
using Vud::Core::Testing::Console;

const char* const CLASSES[] = {"Acclaim::McAcc",         "Action53",       "Ae::Standard",
                               "Agci::A50282",           "Ave::D1012",     "Ave::Nina001",
                               "Ave::Nina06",            "Bandai::AerobicsStudio",
                               "Bandai::Datach",         "Bandai::KaraokeStudio",
                               "Bandai::Lz93d50",        "Bandai::Lz93d50Ex",
                               "Bandai::OekaKids"};

// Every id of the classes above, with ROMs as large as the id allows (up to 512K PRG).
std::vector<BoardSetup> AllSetups() {
  std::vector<BoardSetup> setups;
  for (const BoardFactory::Class* boardClass = BoardFactory::begin(); boardClass != BoardFactory::end(); ++boardClass) {
    if (std::none_of(std::begin(CLASSES), std::end(CLASSES),
                     [&](const char* name) { return std::strcmp(name, boardClass->name) == 0; }))
      continue;
    for (const BoardType::Id id : boardClass->ids) {
      const BoardType type(id, true, BoardType::NMT_VERTICAL, false, false);
      const std::uint32_t chrKb = type.GetChrRam() ? 0 : std::min(type.GetMaxChr(), 0x40000U) / 1024;
      setups.push_back({id, std::min(type.GetMaxPrg(), 0x80000U) / 1024, chrKb});
    }
  }
  return setups;
}

// Writes that reach every register of these boards.
void Scribble(FpBoardBench& bench, std::uint32_t seed) {
  const std::uint32_t ports[] = {0x4100, 0x5000, 0x5100, 0x6000, 0x6003, 0x6008, 0x6009, 0x600B, 0x600C,
                                 0x600A, 0x600D, 0x7FFD, 0x7FFE, 0x7FFF, 0x8000, 0x8001, 0x8008, 0x800D,
                                 0xA000, 0xA001, 0xA8A0, 0xC000, 0xC001, 0xE001, 0xFF80, 0xFFE8};
  for (std::uint32_t round = 0; round < 4; ++round) {
    for (const std::uint32_t port : ports) bench.Poke(port, (seed * 29 + port * 7 + round * 3) & 0xFF);
  }
}

TEST(BoardBandaiToAveTest, EveryIdBuildsItsClass) {
  const std::vector<BoardSetup> setups = AllSetups();
  EXPECT_EQ(setups.size(), 20u);
  for (const BoardSetup& setup : setups) {
    SCOPED_TRACE(testing::Message() << std::hex << setup.id);
    FpBoardBench bench(setup);
    EXPECT_TRUE(bench.board);
  }
}

TEST(BoardBandaiToAveTest, EveryStateComesBackByteForByte) {
  for (const BoardSetup& setup : AllSetups()) {
    SCOPED_TRACE(testing::Message() << std::hex << setup.id);
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    Scribble(bench, 1);
    const std::string saved = bench.SaveState();

    FpBoardBench fresh(setup);
    ASSERT_TRUE(fresh.board);
    Scribble(fresh, 2);
    fresh.LoadState(saved);
    EXPECT_EQ(fresh.SaveState(), saved);
  }
}

// Each byte of a board's own chunks set to 0xFF, and the state cut at each byte of them: the load
// ends in an error or a state that saves again, never outside the board's memory.
TEST(BoardBandaiToAveTest, HostileOrTruncatedStatesAreRefusedOrBounded) {
  for (const BoardSetup& setup : AllSetups()) {
    SCOPED_TRACE(testing::Message() << std::hex << setup.id);
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    Scribble(bench, 3);
    const std::string saved = bench.SaveState();
    const std::size_t own = FpBoardBench::FindChunk(saved, "WRK");
    ASSERT_NE(own, std::string::npos);

    for (std::size_t at = own; at < saved.size(); ++at) {
      std::string hostile = saved;
      hostile[at] = static_cast<char>(0xFF);
      try {
        bench.LoadState(hostile);
      } catch (Vud::Result) {
      }
      try {
        bench.LoadState(saved.substr(0, at));
      } catch (Vud::Result) {
      }
      Scribble(bench, static_cast<std::uint32_t>(at));
      EXPECT_FALSE(bench.SaveState().empty());
    }
  }
}

struct Program {
  const char* fixture;
  const char* board;  // the board name detection gives
};

const Program PROGRAMS[] = {
    {"bandai_lz93d50", "BANDAI FCG-1/FCG-2"},
    {"bandai_eeprom", "BANDAI LZ93D50 +24C02"},
    {"bandai_datach", "BANDAI DATACH JOINT SYSTEM"},
    {"bandai_oekakids", "BANDAI OEKAKIDS"},
    {"acclaim_mcacc", "ACCLAIM-MC-ACC"},
    {"action53", "ACTION 53"},
    {"ave_d1012", "AVE D-1012"},
};

// Starts an EAN-13 code once the Datach program waits for it.
void ScanWhenReady(Zvr::Test::ProgramRunner& runner) {
  auto* reader =
      static_cast<Vud::Core::BarcodeReader*>(runner.machine.image->QueryExternalDevice(Vud::Core::Image::EXT_BARCODE_READER));
  if (reader && runner.Ram(0x11) == 1 && !reader->IsTransferring()) {
    EXPECT_TRUE(reader->Transfer("4901234567894", 13));
  }
}

TEST(BoardBandaiToAveTest, ProgramsPass) {
  for (const Program& program : PROGRAMS) {
    SCOPED_TRACE(program.fixture);
    Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture(program.fixture));
    EXPECT_EQ(runner.BoardName(), program.board);
    std::uint32_t verdict = 0;
    for (std::uint32_t frame = 0; frame < 30 && verdict == 0; ++frame) {
      ScanWhenReady(runner);
      runner.RunFrame();
      verdict = runner.Ram(Zvr::Test::ProgramRunner::VERDICT);
    }
    EXPECT_EQ(verdict, 1u);
  }
}

TEST(BoardBandaiToAveTest, OekaKidsDrawsEachQuarterOfTheScreenFromItsOwnTiles) {
  Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture("bandai_oekakids"));
  ASSERT_EQ(runner.RunUntilSet(Zvr::Test::ProgramRunner::VERDICT, 10), 1u);
  runner.RunFrame();
  const Vud::Core::Video::Screen& screen = runner.machine.ppu.GetScreen();
  const struct {
    unsigned y;
    std::uint32_t colour;
  } bands[] = {{4, 0x0F}, {60, 0x0F}, {68, 0x16}, {124, 0x16}, {132, 0x2A}, {188, 0x2A}, {196, 0x12}, {236, 0x12}};
  for (const auto& band : bands) {
    EXPECT_EQ(screen.At(8, band.y) & Vud::Core::Video::Screen::COLOR_BITS, band.colour) << band.y;
    EXPECT_EQ(screen.At(250, band.y) & Vud::Core::Video::Screen::COLOR_BITS, band.colour) << band.y;
  }
}

// From a state taken in the middle of a program (for the Datach, in the middle of a barcode), the
// same frames follow.
TEST(BoardBandaiToAveTest, StatesReplayTheSameFrames) {
  for (const Program& program : PROGRAMS) {
    SCOPED_TRACE(program.fixture);
    Console console = Console::FromFixture(program.fixture);
    for (std::uint32_t frame = 0; frame < 3; ++frame) {
      ScanWhenReady(*console.runner);
      ASSERT_EQ(console.Frame(), Vud::Success);
    }
    const std::string saved = console.Save();

    std::vector<std::uint32_t> first;
    for (std::uint32_t frame = 0; frame < 4; ++frame) {
      ASSERT_EQ(console.Frame(), Vud::Success);
      first.push_back(console.PictureHash() ^ console.RamHash());
    }
    ASSERT_TRUE(console.Load(saved));
    EXPECT_EQ(console.Save(), saved);
    for (std::uint32_t frame = 0; frame < 4; ++frame) {
      ASSERT_EQ(console.Frame(), Vud::Success);
      EXPECT_EQ(console.PictureHash() ^ console.RamHash(), first[frame]) << frame;
    }
  }
}

}  // namespace
}  // namespace ZvrTest
