#pragma once
// Case tables of the multicart boards on the synthetic bench: a row is a board set-up, the
// writes, resets and switch settings made on it, and the banks, mirroring and reads expected
// after them. Rows can give the PRG image a CRC-32 of a known cart, since several boards name
// their switch values or pick their layout by it.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ZvrFpBoardHarness.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrDipSwitches.hpp"

namespace ZvrTest {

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

  Vud::Core::DipSwitches* Switches() {
    return static_cast<Vud::Core::DipSwitches*>(board->QueryDevice(Board::DEVICE_DIP_SWITCHES));
  }
};

struct Step {
  enum Kind : std::uint8_t { POKE, SOFT_RESET, HARD_RESET, SWITCH } kind;
  std::uint32_t address;
  std::uint32_t data;
};

inline Step W(std::uint32_t address, std::uint32_t data = 0) { return {Step::POKE, address, data}; }
inline Step Switch(std::uint32_t value) { return {Step::SWITCH, 0, value}; }
const Step SOFT{Step::SOFT_RESET, 0, 0};
const Step HARD{Step::HARD_RESET, 0, 0};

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
    switch (step.kind) {
      case Step::POKE:
        bench.Poke(step.address, step.data);
        break;
      case Step::SOFT_RESET:
        bench.SoftReset();
        break;
      case Step::HARD_RESET:
        bench.PowerOn();
        break;
      case Step::SWITCH:
        ASSERT_NE(bench.Switches(), nullptr);
        bench.Switches()->SetValue(0, step.data);
        break;
    }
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
