#pragma once
// Case tables for boards on the synthetic bench, in two shapes over one kind of step:
// - Case: a list of steps (writes, resets, waits, switch settings, and what the CPU and the
//   picture unit should see after them), run by RunCase;
// - BankCase, for the multicarts: a board set-up, the writes, resets and switch settings made on
//   it, and the banks, mirroring and reads expected after them. Rows can give the PRG image a
//   CRC-32 of a known cart, since several boards name their switch values or pick their layout
//   by it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ZvrFpBoardHarness.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrFile.hpp"

namespace ZvrTest {

// One step of a case: a write, a reset, a wait, a switch setting, or something to expect.
struct Step {
  enum Op : std::uint8_t {
    W,       // write value at address
    WAIT,    // value CPU cycles pass
    SOFT,    // soft reset
    HARD,    // hard reset
    SWITCH,  // the board's DIP switch 0 is set to value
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

// The board's DIP switches, or null when it has none.
inline Vud::Core::DipSwitches* SwitchesOf(FpBoardBench& bench) {
  return static_cast<Vud::Core::DipSwitches*>(bench.board->QueryDevice(Board::DEVICE_DIP_SWITCHES));
}

// Makes one step on the bench; a failed expectation is reported, a board without the switch a
// SWITCH step sets is a fatal failure.
inline void Apply(FpBoardBench& bench, const Step& step) {
  static const char* const mirrorings[] = {"0101", "0011", "0000", "1111"};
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
    case Step::SWITCH:
      ASSERT_NE(SwitchesOf(bench), nullptr);
      SwitchesOf(bench)->SetValue(0, step.value);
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

inline void RunCase(const Case& c) {
  SCOPED_TRACE(c.name);
  FpBoardBench bench(c.setup);
  ASSERT_TRUE(bench.board);
  std::size_t index = 0;
  for (const Step& step : c.steps) {
    SCOPED_TRACE(testing::Message() << "step " << index++ << " at " << std::hex << step.address);
    Apply(bench, step);
    if (testing::Test::HasFatalFailure()) return;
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

// Rewrites the last four bytes of data so that the CRC-32 of the whole is target.
inline void ForceCrc(std::uint8_t* data, std::size_t size, std::uint32_t target) {
  std::uint32_t table[256];
  std::uint8_t byTopByte[256];
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? c >> 1 ^ 0xEDB88320U : c >> 1;
    table[i] = c;
    byTopByte[c >> 24] = static_cast<std::uint8_t>(i);
  }

  // Walk the register back from the wanted final value over four bytes.
  std::uint32_t reg = ~target;
  for (int step = 0; step < 4; ++step) {
    const std::uint32_t index = byTopByte[reg >> 24];
    reg = (reg ^ table[index]) << 8 | index;
  }
  reg ^= ~Vud::Core::Crc32::Compute(data, size - 4);
  for (int i = 0; i < 4; ++i) data[size - 4 + i] = static_cast<std::uint8_t>(reg >> (8 * i));
}

// The PRG CRC-32 the next MakeWithCrc gives its image; 0 leaves the image as it is.
inline std::uint32_t& ForcedCrc() {
  static std::uint32_t crc = 0;
  return crc;
}

inline Board* MakeWithCrc(const Board::Context& context) {
  if (ForcedCrc()) ForceCrc(context.prg.Mem(), context.prg.Size(), ForcedCrc());
  return Board::Create(context);
}

// A bench whose PRG image has the given CRC-32 (0: the plain synthetic image).
struct CrcBench : FpBoardBench {
  CrcBench(const BoardSetup& setup, std::uint32_t crc) : FpBoardBench((ForcedCrc() = crc, setup), &MakeWithCrc) {
    ForcedCrc() = 0;
  }

  Vud::Core::DipSwitches* Switches() { return SwitchesOf(*this); }
};

// The steps of the multicart rows.
inline Step W(std::uint32_t address, std::uint32_t data = 0) { return {Step::W, address, data}; }
inline Step Switch(std::uint32_t value) { return {Step::SWITCH, 0, value}; }
const Step SOFT{Step::SOFT, 0, 0};
const Step HARD{Step::HARD, 0, 0};

struct Read {
  std::uint32_t address;
  std::uint32_t value;
};

struct BankCase {
  const char* what;
  BoardSetup setup;
  std::vector<Step> steps;
  // The PRG banks at $8000-$FFFF: one 32K bank, two 16K banks or four 8K banks; empty: unchecked.
  std::vector<std::uint32_t> prg;
  // The CHR banks of PPU $0000-$1FFF, as offsets in their source: one 8K bank or eight 1K banks;
  // empty: unchecked.
  std::vector<std::uint32_t> chr;
  const char* nmt = nullptr;  // the name-table pages of the four slots, as "0101"
  std::vector<Read> reads = {};
  std::uint32_t crc = 0;
};

inline std::vector<std::uint32_t> In8k(const std::vector<std::uint32_t>& banks) {
  const std::uint32_t per = static_cast<std::uint32_t>(4 / banks.size());
  std::vector<std::uint32_t> pages;
  for (const std::uint32_t bank : banks)
    for (std::uint32_t i = 0; i < per; ++i) pages.push_back(bank * per + i);
  return pages;
}

inline std::vector<std::uint32_t> In1k(const std::vector<std::uint32_t>& banks) {
  if (banks.size() != 1) return banks;
  std::vector<std::uint32_t> pages;
  for (std::uint32_t i = 0; i < 8; ++i) pages.push_back(banks[0] * 8 + i);
  return pages;
}

// Eight consecutive 1K CHR banks from first.
inline std::vector<std::uint32_t> Chr1k(std::uint32_t first) {
  std::vector<std::uint32_t> banks;
  for (std::uint32_t i = 0; i < 8; ++i) banks.push_back(first + i);
  return banks;
}

inline void RunCase(const BankCase& c) {
  SCOPED_TRACE(c.what);
  CrcBench bench(c.setup, c.crc);
  ASSERT_TRUE(bench.board);

  for (const Step& step : c.steps) {
    Apply(bench, step);
    if (testing::Test::HasFatalFailure()) return;
  }

  if (!c.prg.empty()) {
    std::vector<std::uint32_t> seen;
    for (std::uint32_t address = 0x8000; address <= 0xE000; address += 0x2000) seen.push_back(bench.PrgBank(address));
    EXPECT_EQ(seen, In8k(c.prg)) << "PRG";
  }
  if (!c.chr.empty()) {
    std::vector<std::uint32_t> seen;
    for (std::uint32_t page = 0; page < 8; ++page)
      seen.push_back(bench.ChrOffset(page));
    EXPECT_EQ(seen, In1k(c.chr)) << "CHR";
  }
  if (c.nmt) {
    EXPECT_EQ(bench.Mirroring(), c.nmt);
  }
  for (const Read& read : c.reads)
    EXPECT_EQ(bench.Peek(read.address), read.value) << std::hex << "read of $" << read.address;
}

inline void RunCases(const std::vector<BankCase>& cases) {
  for (const BankCase& c : cases) RunCase(c);
}

}  // namespace ZvrTest
