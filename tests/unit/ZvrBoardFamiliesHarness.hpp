#pragma once
// Checks that every board family runs alike, each family's test file giving its own tables: every
// type id of its classes builds and its state comes back byte for byte; hostile or truncated
// states stay inside the ROMs; board names and mapper numbers reach their ids; each family's
// program passes on the whole machine and replays the same frames from a state taken while it
// runs; battery W-RAM comes back through the file callback.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ZvrBatteryHarness.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "ZvrSaveStateHarness.hpp"
#include "core/ZvrChips.hpp"
#include "core/ZvrFile.hpp"
#include "core/ZvrRam.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace ZvrTest {

// Every id of the named classes, in the order of the factory table.
inline std::vector<BoardType::Id> IdsOf(std::initializer_list<const char*> classes) {
  using Vud::Core::Boards::BoardFactory;
  std::vector<BoardType::Id> ids;
  for (const BoardFactory::Class* boardClass = BoardFactory::begin(); boardClass != BoardFactory::end(); ++boardClass) {
    if (std::any_of(classes.begin(), classes.end(),
                    [&](const char* name) { return std::strcmp(name, boardClass->name) == 0; }))
      ids.insert(ids.end(), boardClass->ids.begin(), boardClass->ids.end());
  }
  return ids;
}

// The largest ROMs the id allows, up to 512K of PRG and 256K of CHR.
inline BoardSetup MaxSetup(BoardType::Id id) {
  const BoardType type(id, true, BoardType::NMT_VERTICAL, false, false);
  return {id, std::min(type.GetMaxPrg(), 0x80000U) / 1024, std::min(type.GetMaxChr(), 0x40000U) / 1024};
}

// Ports spread over the register windows of most makers' boards, for groups that list none.
inline const std::vector<std::uint32_t> SPREAD_PORTS = {
    0x4100, 0x4101, 0x4102, 0x5000, 0x5100, 0x5101, 0x5300, 0x5800, 0x5801, 0x5803, 0x6000, 0x6001,
    0x7000, 0x8000, 0x8001, 0x8002, 0x8003, 0x9000, 0x9001, 0x9002, 0x9003, 0x9004, 0x9005, 0x9006,
    0xA000, 0xA001, 0xA131, 0xB000, 0xB004, 0xC000, 0xC001, 0xC005, 0xD000, 0xD001, 0xD003, 0xE000,
    0xE001, 0xE002, 0xE003, 0xF000, 0xF001, 0xF002, 0xF803, 0xFC03};

// Every register of the Bandai, Acclaim, Action 53, Active Enterprises, AGCI and AVE boards.
inline const std::vector<std::uint32_t> FCG_AND_LATCH_PORTS = {
    0x4100, 0x5000, 0x5100, 0x6000, 0x6003, 0x6008, 0x6009, 0x600B, 0x600C, 0x600A, 0x600D, 0x7FFD, 0x7FFE,
    0x7FFF, 0x8000, 0x8001, 0x8008, 0x800D, 0xA000, 0xA001, 0xA8A0, 0xC000, 0xC001, 0xE001, 0xFF80, 0xFFE8};

// Every register of the Tengen and Taito boards and of Waixing's MMC3 variants.
inline const std::vector<std::uint32_t> MMC3_VARIANT_PORTS = {
    0x5000, 0x6000, 0x7EF0, 0x7EF2, 0x7EF6, 0x7EF8, 0x7EFA, 0x7EFD, 0x7F00, 0x8000, 0x8001, 0x8002,
    0x8003, 0xA000, 0xA001, 0xA002, 0xC000, 0xC001, 0xC002, 0xE000, 0xE001, 0x8000, 0x8001};

// Writes a pattern derived from seed to every port, a few rounds.
inline void Scribble(FpBoardBench& bench, const std::vector<std::uint32_t>& ports, std::uint32_t seed) {
  for (std::uint32_t round = 0; round < 4; ++round) {
    for (const std::uint32_t port : ports) bench.Poke(port, (seed * 53 + port * 7 + round * 29) & 0xFF);
  }
}

inline void ExpectEachIdBuilds(const std::vector<BoardType::Id>& ids) {
  for (const BoardType::Id id : ids) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    FpBoardBench bench(MaxSetup(id));
    EXPECT_TRUE(bench.board);
  }
}

// A state loads back over its own board written again, over another written board and over a
// fresh one, which then reads as the original.
inline void ExpectStatesRoundTrip(const std::vector<BoardType::Id>& ids, const std::vector<std::uint32_t>& ports) {
  for (const BoardType::Id id : ids) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    FpBoardBench bench(MaxSetup(id));
    ASSERT_TRUE(bench.board);
    Scribble(bench, ports, 1);
    const std::string saved = bench.SaveState();
    Scribble(bench, ports, 2);
    bench.LoadState(saved);
    EXPECT_EQ(bench.SaveState(), saved);

    FpBoardBench written(MaxSetup(id));
    Scribble(written, ports, 2);
    written.LoadState(saved);
    EXPECT_EQ(written.SaveState(), saved);

    FpBoardBench fresh(MaxSetup(id));
    fresh.LoadState(saved);
    EXPECT_EQ(fresh.SaveState(), saved);
    for (std::uint32_t address = 0x6000; address < 0x10000; address += 0x800)
      EXPECT_EQ(fresh.Peek(address), bench.Peek(address)) << std::hex << address;
  }
}

// Writes, then CPU reads and pattern fetches over every window: none may reach outside the ROMs.
inline void Exercise(FpBoardBench& bench, const std::vector<std::uint32_t>& ports, std::uint32_t seed) {
  Scribble(bench, ports, seed);
  for (std::uint32_t address = 0x6000; address < 0x10000; address += 0x1000) bench.Peek(address);
  for (std::uint32_t page = 0; page < 8; ++page) bench.ppu.GetChrMem().FetchPattern(page * 0x400 + 0x3F8);
}

// Every payload byte of the named register chunks at 0xFF, then at 0x00: such states load and
// map inside the ROMs. Then each byte from the board's own chunks on set to 0xFF, and the state
// cut at each of them: the load ends in an error or in a state that saves again.
inline void ExpectHostileStatesBounded(const std::vector<BoardType::Id>& ids, const std::vector<std::uint32_t>& ports,
                                       std::initializer_list<const char*> chunks) {
  for (const BoardType::Id id : ids) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    FpBoardBench filled(MaxSetup(id));
    ASSERT_TRUE(filled.board);
    const std::string pristine = filled.SaveState();
    for (const char fill : {'\xFF', '\x00'}) {
      std::string state = pristine;
      for (const char* chunk : chunks) {
        const std::size_t at = state.find(std::string(chunk, 3) + '\0');
        if (at == std::string::npos) continue;
        // The chunk's children follow: id, length, payload.
        std::size_t child = at + 8;
        const std::size_t end =
            child + static_cast<std::uint8_t>(state[at + 4]) + (static_cast<std::uint8_t>(state[at + 5]) << 8);
        while (child + 8 <= end) {
          const std::size_t length =
              static_cast<std::uint8_t>(state[child + 4]) | static_cast<std::uint8_t>(state[child + 5]) << 8;
          for (std::size_t i = 0; i < length && child + 8 + i < end; ++i) state[child + 8 + i] = fill;
          child += 8 + length;
        }
      }
      filled.LoadState(state);
      Exercise(filled, ports, 3);
    }

    FpBoardBench bench(MaxSetup(id));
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
      Exercise(bench, ports, static_cast<std::uint32_t>(at));
      EXPECT_FALSE(bench.SaveState().empty());
    }
  }
}

// A cartridge as detection sees it: by iVUD mapper number (name null) or by board name.
struct Detection {
  const wchar_t* name;
  std::uint32_t mapper, submapper, prgKb, chrKb, wramKb;
  BoardType::Id id;
  bool wramAuto = false;  // an iVUD header that declares no W-RAM lets detection grant it
};

inline void ExpectDetections(std::initializer_list<Detection> detections) {
  Vud::Core::Cpu cpu;
  Vud::Core::Ppu ppu(cpu);
  for (const Detection& d : detections) {
    SCOPED_TRACE(testing::Message() << (d.name ? std::string(d.name, d.name + std::wcslen(d.name)) : std::string())
                                    << " " << d.mapper << "." << d.submapper << " " << std::hex << d.id);
    Vud::Core::Ram prg, chr, trainer;
    prg.Set(Vud::Core::Ram::ROM, true, false, d.prgKb * 1024);
    if (d.chrKb) chr.Set(Vud::Core::Ram::ROM, true, false, d.chrKb * 1024);
    Vud::Core::Chips chips;
    Board::Context context(&cpu, nullptr, &ppu, prg, chr, trainer, BoardType::NMT_VERTICAL, false, false, chips);
    const bool found = d.name ? context.DetectBoard(d.name, d.wramKb * 1024)
                              : context.DetectBoard(d.mapper, d.submapper, 0, d.wramKb * 1024, d.wramAuto);
    ASSERT_TRUE(found);
    EXPECT_EQ(context.type.id, d.id);
  }
}

struct Program {
  const char* fixture;
  const char* board;  // the board name detection gives
};

// Called before each frame that leads up to the verdict or to the state, for programs that wait
// on the frontend.
using FrameHook = std::function<void(ProgramRunner&)>;

inline void ExpectProgramsPass(std::initializer_list<Program> programs, const FrameHook& hook = nullptr) {
  for (const Program& program : programs) {
    SCOPED_TRACE(program.fixture);
    ProgramRunner runner(ProgramRunner::Fixture(program.fixture));
    EXPECT_EQ(runner.BoardName(), program.board);
    for (std::uint32_t frame = 0; frame < 60 && runner.Ram(ProgramRunner::VERDICT) == 0; ++frame) {
      if (hook) hook(runner);
      runner.RunFrame();
    }
    EXPECT_EQ(runner.Ram(ProgramRunner::VERDICT), 1u);
  }
}

// Saved while the program runs, a state gives the same frames and the same state again.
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
    const std::uint32_t step = console.step;
    const auto run = [&console] {
      std::vector<std::uint32_t> hashes;
      for (std::uint32_t frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(console.Frame(), Vud::Success);
        hashes.push_back(console.PictureHash());
        hashes.push_back(console.RamHash());
      }
      return hashes;
    };
    const std::vector<std::uint32_t> first = run();
    const std::string after = console.Save();

    ASSERT_TRUE(console.Load(saved));
    EXPECT_EQ(console.Save(), saved);
    console.step = step;
    EXPECT_EQ(run(), first);
    EXPECT_EQ(console.Save(), after);
  }
}

struct BatteryCase {
  BoardType::Id id;
  std::uint32_t openPort, openData;  // the write that lets the CPU write W-RAM
};

inline void ExpectBatteryComesBack(std::initializer_list<BatteryCase> cases) {
  for (const BatteryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id);
    BatteryFiles files;
    BoardSetup setup = MaxSetup(c.id);
    setup.battery = true;
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    Vud::Core::File file;
    bench.board->Load(file);
    bench.PowerOn();
    bench.Poke(c.openPort, c.openData);
    EXPECT_EQ(bench.Peek(0x7FFF), 0x42u);
    bench.Poke(0x6001, 0x99);
    bench.board->Save(file);
    ASSERT_EQ(files.saved.size(), 0x2000u);
    EXPECT_EQ(static_cast<std::uint8_t>(files.saved[1]), 0x99u);
  }
}

}  // namespace ZvrTest
