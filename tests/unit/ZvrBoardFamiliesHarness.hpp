#pragma once
// Checks that every group of board families runs alike: each type id of its classes builds, each
// state comes back byte for byte and survives hostile bytes, and each family's program replays
// the same frames from a state taken while it runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ZvrFpBoardHarness.hpp"
#include "ZvrSaveStateHarness.hpp"
#include "core/ZvrChips.hpp"
#include "core/ZvrRam.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace ZvrTest {

// Every id of the named classes, with ROMs as large as the id allows (up to 512K PRG).
inline std::vector<BoardSetup> SetupsOf(std::initializer_list<const char*> classes) {
  using Vud::Core::Boards::BoardFactory;
  std::vector<BoardSetup> setups;
  for (const BoardFactory::Class* boardClass = BoardFactory::begin(); boardClass != BoardFactory::end(); ++boardClass) {
    if (std::none_of(classes.begin(), classes.end(),
                     [&](const char* name) { return std::strcmp(name, boardClass->name) == 0; }))
      continue;
    for (const BoardType::Id id : boardClass->ids) {
      const BoardType type(id, true, BoardType::NMT_VERTICAL, false, false);
      const std::uint32_t chrKb = type.GetChrRam() && !type.GetMaxChr() ? 0 : std::min(type.GetMaxChr(), 0x40000U) / 1024;
      setups.push_back({id, std::min(type.GetMaxPrg(), 0x80000U) / 1024, chrKb});
    }
  }
  return setups;
}

// Writes a pattern derived from seed to every port, a few rounds.
inline void Scribble(FpBoardBench& bench, const std::vector<std::uint32_t>& ports, std::uint32_t seed) {
  for (std::uint32_t round = 0; round < 4; ++round) {
    for (const std::uint32_t port : ports) bench.Poke(port, (seed * 29 + port * 7 + round * 3) & 0xFF);
  }
}

inline void ExpectEachIdBuilds(const std::vector<BoardSetup>& setups) {
  for (const BoardSetup& setup : setups) {
    SCOPED_TRACE(testing::Message() << std::hex << setup.id);
    FpBoardBench bench(setup);
    EXPECT_TRUE(bench.board);
  }
}

inline void ExpectStatesRoundTrip(const std::vector<BoardSetup>& setups, const std::vector<std::uint32_t>& ports) {
  for (const BoardSetup& setup : setups) {
    SCOPED_TRACE(testing::Message() << std::hex << setup.id);
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    Scribble(bench, ports, 1);
    const std::string saved = bench.SaveState();

    FpBoardBench fresh(setup);
    ASSERT_TRUE(fresh.board);
    Scribble(fresh, ports, 2);
    fresh.LoadState(saved);
    EXPECT_EQ(fresh.SaveState(), saved);
  }
}

// Each byte of a board's own chunks set to 0xFF, and the state cut at each byte of them: the load
// ends in an error or a state that saves again, never outside the board's memory.
inline void ExpectHostileStatesBounded(const std::vector<BoardSetup>& setups, const std::vector<std::uint32_t>& ports) {
  for (const BoardSetup& setup : setups) {
    SCOPED_TRACE(testing::Message() << std::hex << setup.id);
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    Scribble(bench, ports, 3);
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
      Scribble(bench, ports, static_cast<std::uint32_t>(at));
      EXPECT_FALSE(bench.SaveState().empty());
    }
  }
}

// A cartridge as detection sees it: by iVUD mapper number (name null) or by board name.
struct Detection {
  const wchar_t* name;
  std::uint32_t mapper, submapper, prgKb, chrKb, wramKb;
  BoardType::Id id;
};

inline void ExpectDetections(std::initializer_list<Detection> detections) {
  for (const Detection& d : detections) {
    SCOPED_TRACE(testing::Message() << d.mapper << " " << std::hex << d.id);
    Vud::Core::Ram prg, chr, trainer;
    prg.Set(Vud::Core::Ram::ROM, true, false, d.prgKb * 1024);
    if (d.chrKb) chr.Set(Vud::Core::Ram::ROM, true, false, d.chrKb * 1024);
    Vud::Core::Chips chips;
    Board::Context context(nullptr, nullptr, nullptr, prg, chr, trainer, BoardType::NMT_VERTICAL, false, false, chips);
    const bool found = d.name ? context.DetectBoard(d.name, d.wramKb * 1024)
                              : context.DetectBoard(d.mapper, d.submapper, 0, d.wramKb * 1024, false);
    ASSERT_TRUE(found);
    EXPECT_EQ(context.type.id, d.id);
  }
}

struct Program {
  const char* fixture;
  const char* board;  // the board name detection gives
};

// Called before each frame, for programs that wait on the frontend.
using FrameHook = std::function<void(Zvr::Test::ProgramRunner&)>;

inline void ExpectProgramsPass(std::initializer_list<Program> programs, const FrameHook& hook = nullptr) {
  for (const Program& program : programs) {
    SCOPED_TRACE(program.fixture);
    Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture(program.fixture));
    EXPECT_EQ(runner.BoardName(), program.board);
    std::uint32_t verdict = 0;
    for (std::uint32_t frame = 0; frame < 30 && verdict == 0; ++frame) {
      if (hook) hook(runner);
      runner.RunFrame();
      verdict = runner.Ram(Zvr::Test::ProgramRunner::VERDICT);
    }
    EXPECT_EQ(verdict, 1u);
  }
}

// From a state taken in the middle of a program the same frames follow.
inline void ExpectProgramsReplay(std::initializer_list<Program> programs, const FrameHook& hook = nullptr) {
  using Vud::Core::Testing::Console;
  for (const Program& program : programs) {
    SCOPED_TRACE(program.fixture);
    Console console = Console::FromFixture(program.fixture);
    for (std::uint32_t frame = 0; frame < 3; ++frame) {
      if (hook) hook(*console.runner);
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

}  // namespace ZvrTest
