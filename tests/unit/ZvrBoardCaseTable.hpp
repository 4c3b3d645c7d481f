#pragma once
// Case tables for boards on the synthetic bench: a case is a list of steps (writes, resets,
// waits, and what the CPU and the picture unit should see after them).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ZvrFpBoardHarness.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrFile.hpp"

namespace ZvrTest {

// One step of a case: a write, a reset, a wait, or something to expect.
struct Step {
  enum Op : std::uint8_t {
    W,     // write value at address
    WAIT,  // value CPU cycles pass
    SOFT,  // soft reset
    HARD,  // hard reset
    READ,  // the CPU reads value at address
    PRG,   // the 8K PRG bank the CPU sees at address is value
    CHR,   // pattern page address (0-7) shows 1K bank value of its source
    SRC,   // pattern page address (0-7) shows its source value
    NMT,   // mirroring: value 0 vertical, 1 horizontal, 2 one-screen 0, 3 one-screen 1
    IRQ,   // the cartridge IRQ line is value
    FETCH, // the picture unit fetches a pattern byte at address
  } op;
  std::uint32_t address;
  std::uint32_t value;
};

struct Case {
  const char* name;
  BoardSetup setup;
  std::vector<Step> steps;
};

inline void RunCase(const Case& c) {
  SCOPED_TRACE(c.name);
  FpBoardBench bench(c.setup);
  ASSERT_TRUE(bench.board);
  static const char* const mirrorings[] = {"0101", "0011", "0000", "1111"};
  std::size_t index = 0;
  for (const Step& step : c.steps) {
    SCOPED_TRACE(testing::Message() << "step " << index++ << " at " << std::hex << step.address);
    switch (step.op) {
      case Step::W:
        bench.Poke(step.address, step.value);
        break;
      case Step::WAIT:
        bench.cpu.StealCycles(bench.cpu.GetClock() * step.value);
        break;
      case Step::SOFT:
        bench.SoftReset();
        break;
      case Step::HARD:
        bench.PowerOn();
        break;
      case Step::READ:
        EXPECT_EQ(bench.Peek(step.address), step.value);
        break;
      case Step::PRG:
        EXPECT_EQ(bench.PrgBank(step.address), step.value);
        break;
      case Step::CHR:
        EXPECT_EQ(bench.ChrOffset(step.address), step.value);
        break;
      case Step::SRC:
        EXPECT_EQ(bench.ChrSource(step.address), step.value);
        break;
      case Step::NMT:
        EXPECT_EQ(bench.Mirroring(), mirrorings[step.value & 3]);
        break;
      case Step::IRQ:
        EXPECT_EQ(bench.IrqRaised(), step.value != 0);
        break;
      case Step::FETCH:
        bench.ppu.GetChrMem().FetchPattern(step.address);
        break;
    }
  }
}

// The largest sizes the id allows, up to 512K of PRG and 256K of CHR.
inline BoardSetup SetupOf(BoardType::Id id) {
  const BoardType type(id, true, BoardType::NMT_VERTICAL, false, false);
  return {id, std::min(type.GetMaxPrg(), 0x80000U) / 1024, std::min(type.GetMaxChr(), 0x40000U) / 1024};
}

// The length field of the chunk whose payload starts at payload.
inline std::uint32_t Length(const std::string& state, std::size_t payload) {
  std::uint32_t length = 0;
  for (std::size_t i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(state[payload - 4 + i])) << (8 * i);
  return length;
}

// A state saved after the board's registers moved comes back byte for byte; every byte of the
// board's own sub-chunks at its highest value gives a valid state; a chunk cut where its first
// sub-chunk's bytes begin is refused. chunk "PRG": the board has no chunk of its own.
inline void ExpectStatesSafe(BoardType::Id id, const char (&chunk)[4], void (*scribble)(FpBoardBench&, std::uint32_t)) {
  SCOPED_TRACE(testing::Message() << std::hex << id << " " << chunk);
  FpBoardBench bench(SetupOf(id));
  ASSERT_TRUE(bench.board);
  scribble(bench, 1);
  const std::string saved = bench.SaveState();
  scribble(bench, 2);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);

  // Every byte of the board's own sub-chunks at its highest value: a valid state comes back.
  const std::size_t at = FpBoardBench::FindChunk(saved, chunk);
  ASSERT_NE(at, std::string::npos);
  std::string hostile = saved;
  const std::size_t end = at + Length(saved, at);
  if (std::string(chunk) != "PRG") {
    for (std::size_t sub = at; sub + 8 <= end; sub += 8 + Length(saved, sub + 8)) {
      for (std::size_t i = sub + 8; i < sub + 8 + Length(saved, sub + 8); ++i) hostile[i] = '\xFF';
    }
  }
  bench.LoadState(hostile);
  scribble(bench, 3);
  const std::string again = bench.SaveState();
  bench.LoadState(again);
  EXPECT_EQ(bench.SaveState(), again);

  // Cut where the first sub-chunk's bytes begin.
  if (Length(saved, at)) {
    EXPECT_THROW(bench.LoadState(saved.substr(0, at + 8)), Vud::Result);
  }
}

// Answers battery loads with what the last save handed over.
class SavedBattery {
 public:
  SavedBattery() { Vud::Api::User::fileIoCallback.Set(&Answer, this); }
  ~SavedBattery() { Vud::Api::User::fileIoCallback.Unset(); }

  std::string saved;

 private:
  static void Answer(void* user, Vud::Api::User::File& request) {
    SavedBattery& self = *static_cast<SavedBattery*>(user);
    if (request.GetAction() == Vud::Api::User::File::LOAD_BATTERY) {
      request.SetContent(self.saved.data(), static_cast<unsigned long>(self.saved.size()));
    } else if (request.GetAction() == Vud::Api::User::File::SAVE_BATTERY) {
      const void* data = nullptr;
      unsigned long size = 0;
      if (request.GetContent(data, size) >= 0) self.saved.assign(static_cast<const char*>(data), size);
    }
  }
};

// A byte written at write before a power cycle reads back at read after it, and the battery file
// holds size bytes.
inline void ExpectBatteryKept(BoardType::Id id, std::uint32_t write, std::uint32_t read, std::uint32_t size) {
  SCOPED_TRACE(testing::Message() << std::hex << id);
  SavedBattery files;
  BoardSetup setup = SetupOf(id);
  setup.battery = true;
  {
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    Vud::Core::File file;
    bench.board->Load(file);
    bench.PowerOn();
    bench.Poke(write, 0xC3);
    bench.board->Sync(Board::EVENT_POWER_OFF, nullptr);
    bench.board->Save(file);
  }
  ASSERT_EQ(files.saved.size(), size);
  FpBoardBench bench(setup);
  Vud::Core::File file;
  bench.board->Load(file);
  bench.PowerOn();
  EXPECT_EQ(bench.Peek(read), 0xC3u);
}

}  // namespace ZvrTest
