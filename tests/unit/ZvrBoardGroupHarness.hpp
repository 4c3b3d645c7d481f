#pragma once
// Checks that every group of board families runs the same way, each given its own tables:
// every type id of the named classes builds and its state round-trips; board names and mapper
// numbers reach their ids; fixture programs pass through the machine and replay identically
// from a state; a board's own register chunks filled with hostile bytes still map inside the
// ROMs; battery W-RAM comes back through the file callback.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <string>
#include <vector>

#include "ZvrBatteryHarness.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "ZvrSaveStateHarness.hpp"
#include "core/ZvrFile.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace ZvrTest {
namespace Families {

using Vud::Core::Boards::BoardFactory;

inline std::vector<BoardType::Id> IdsOf(std::initializer_list<const char*> classes) {
  std::vector<BoardType::Id> ids;
  for (const BoardFactory::Class* c = BoardFactory::begin(); c != BoardFactory::end(); ++c) {
    for (const char* name : classes) {
      if (std::strcmp(c->name, name) == 0) ids.insert(ids.end(), c->ids.begin(), c->ids.end());
    }
  }
  return ids;
}

// The largest ROMs the id allows, up to 512K of PRG and 256K of CHR.
inline BoardSetup MaxSetup(BoardType::Id id) {
  const BoardType type(id, true, BoardType::NMT_VERTICAL, false, false);
  return {id, std::min(type.GetMaxPrg(), 0x80000U) / 1024, std::min(type.GetMaxChr(), 0x40000U) / 1024};
}

// Writes that reach the registers of the families of the other makers.
inline void Scribble(FpBoardBench& bench, std::uint32_t seed) {
  const std::uint32_t ports[] = {0x4100, 0x4101, 0x4102, 0x5000, 0x5100, 0x5101, 0x5300, 0x5800, 0x5801, 0x5803,
                                 0x6000, 0x6001, 0x7000, 0x8000, 0x8001, 0x8002, 0x8003, 0x9000, 0x9001, 0x9002,
                                 0x9003, 0x9004, 0x9005, 0x9006, 0xA000, 0xA001, 0xA131, 0xB000, 0xB004, 0xC000,
                                 0xC001, 0xC005, 0xD000, 0xD001, 0xD003, 0xE000, 0xE001, 0xE002, 0xE003, 0xF000,
                                 0xF001, 0xF002, 0xF803, 0xFC03};
  for (std::uint32_t round = 0; round < 4; ++round) {
    for (const std::uint32_t port : ports) bench.Poke(port, (seed * 53 + port * 7 + round * 29) & 0xFF);
  }
}

inline void ExpectIdsBuildAndRoundTrip(const std::vector<BoardType::Id>& ids) {
  for (const BoardType::Id id : ids) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    FpBoardBench bench(MaxSetup(id));
    ASSERT_TRUE(bench.board);
    Scribble(bench, 1);
    const std::string saved = bench.SaveState();
    Scribble(bench, 2);
    bench.LoadState(saved);
    EXPECT_EQ(bench.SaveState(), saved);

    FpBoardBench fresh(MaxSetup(id));
    fresh.LoadState(saved);
    EXPECT_EQ(fresh.SaveState(), saved);
    for (std::uint32_t address = 0x6000; address < 0x10000; address += 0x800)
      EXPECT_EQ(fresh.Peek(address), bench.Peek(address)) << std::hex << address;
  }
}

struct NameCase {
  const wchar_t* name;
  BoardType::Id id;
};

struct MapperCase {
  std::uint32_t mapper, submapper;
  BoardType::Id id;
};

// Detection by mapper number lets W-RAM be granted automatically, as for an iVUD header.
inline void ExpectDetection(std::initializer_list<NameCase> names, std::initializer_list<MapperCase> mappers) {
  Vud::Core::Cpu cpu;
  Vud::Core::Ppu ppu(cpu);
  Vud::Core::Ram prg(Vud::Core::Ram::ROM, true, false, 0x20000), chr(Vud::Core::Ram::ROM, true, false, 0x8000), trainer;
  Vud::Core::Chips chips;
  for (const NameCase& n : names) {
    const std::string name(n.name, n.name + std::wcslen(n.name));
    Board::Context context(&cpu, nullptr, &ppu, prg, chr, trainer, BoardType::NMT_VERTICAL, false, false, chips);
    ASSERT_TRUE(context.DetectBoard(n.name, 0)) << name;
    EXPECT_EQ(context.type.id, n.id) << name;
  }
  for (const MapperCase& m : mappers) {
    Board::Context context(&cpu, nullptr, &ppu, prg, chr, trainer, BoardType::NMT_VERTICAL, false, false, chips);
    ASSERT_TRUE(context.DetectBoard(m.mapper, m.submapper, 0, 0, true)) << m.mapper;
    EXPECT_EQ(context.type.id, m.id) << m.mapper << "." << m.submapper;
  }
}

inline void ExpectProgramsPass(std::initializer_list<const char*> programs) {
  for (const char* name : programs) {
    SCOPED_TRACE(name);
    ProgramRunner runner(ProgramRunner::Fixture(name));
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 60), 1u);
  }
}

// Saved while the program runs, a state gives the same frames again.
inline void ExpectProgramsReplay(std::initializer_list<const char*> programs) {
  for (const char* name : programs) {
    SCOPED_TRACE(name);
    Vud::Core::Testing::Console console = Vud::Core::Testing::Console::FromFixture(name);
    for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(console.Frame(), 0);
    const std::string saved = console.Save();
    const auto run = [&console] {
      std::vector<std::uint32_t> hashes;
      for (int frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(console.Frame(), 0);
        hashes.push_back(console.PictureHash());
        hashes.push_back(console.RamHash());
      }
      return hashes;
    };
    const std::vector<std::uint32_t> first = run();
    const std::string after = console.Save();

    ASSERT_TRUE(console.Load(saved));
    console.step = 3;
    EXPECT_EQ(run(), first);
    EXPECT_EQ(console.Save(), after);
  }
}

// Every payload byte of the named chunks at 0xFF, then at 0x00; then writes and fetches.
inline void ExpectHostileRegistersStayInside(const std::vector<BoardType::Id>& ids,
                                             std::initializer_list<const char*> chunks) {
  for (const BoardType::Id id : ids) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    FpBoardBench bench(MaxSetup(id));
    ASSERT_TRUE(bench.board);
    const std::string saved = bench.SaveState();
    for (const char fill : {'\xFF', '\x00'}) {
      std::string state = saved;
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
      bench.LoadState(state);
      Scribble(bench, 3);
      for (std::uint32_t address = 0x6000; address < 0x10000; address += 0x1000) bench.Peek(address);
      for (std::uint32_t page = 0; page < 8; ++page) bench.ppu.GetChrMem().FetchPattern(page * 0x400 + 0x3F8);
    }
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

}  // namespace Families
}  // namespace ZvrTest
