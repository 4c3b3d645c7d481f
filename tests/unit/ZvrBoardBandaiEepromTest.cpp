// Bandai's serial EEPROMs as bus sequences, the LZ93D50 boards that carry them (ports, battery
// file, state), and the Datach's barcode reader.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ZvrFpBoardHarness.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrBarcodeReader.hpp"
#include "core/ZvrFile.hpp"
#include "core/boards/bandai/ZvrBoardBandaiEeprom.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Boards::Bandai::X24C01;
using Vud::Core::Boards::Bandai::X24C02;

constexpr BoardType::Id LZ_24C02 = 0x10560020;
constexpr BoardType::Id LZ_24C01 = 0x9F560020;
constexpr BoardType::Id DATACH = 0x9D5002A0;

// Plays a sequence on one chip's lines: "S" start, "P" stop, "W5A+" sends a byte and expects the
// chip to acknowledge it ("-": not to), "R5A" reads a byte and expects it, "A" the game's
// acknowledge, "N" a clock without it, "s" a start in the middle of a byte (three bits in), "x" a start in the same write
// that lowers the clock.
template <class Chip>
class Bus {
 public:
  explicit Bus(bool lsbFirst) : lsbFirst(lsbFirst) { chip.Reset(); }

  void Play(const std::string& sequence) {
    std::istringstream ops(sequence);
    std::string op;
    while (ops >> op) {
      SCOPED_TRACE(op);
      const std::uint32_t value = op.size() >= 3 ? std::stoul(op.substr(1, 2), nullptr, 16) : 0;
      switch (op[0]) {
        case 'S':
          Lines(0, 1), Lines(1, 1), Lines(1, 0), Lines(0, 0);
          break;
        case 'P':
          Lines(0, 0), Lines(1, 0), Lines(1, 1);
          break;
        case 'W':
          for (std::uint32_t i = 0; i < 8; ++i) Bit(value >> (lsbFirst ? i : 7 - i) & 0x1);
          Lines(0, 1), Lines(1, 1);
          EXPECT_EQ(chip.Read() == 0, op[3] == '+');
          Lines(0, 1);
          break;
        case 'R': {
          std::uint32_t byte = 0;
          for (std::uint32_t i = 0; i < 8; ++i) {
            Lines(0, 1), Lines(1, 1);
            byte |= (chip.Read() ? 1U : 0U) << (lsbFirst ? i : 7 - i);
            Lines(0, 1);
          }
          EXPECT_EQ(byte, value);
          break;
        }
        case 'A':
          Bit(0);
          break;
        case 'N':
          Bit(1);
          break;
        case 's':
          Bit(1), Bit(0), Bit(1), Lines(0, 1), Lines(1, 1), Lines(1, 0), Lines(0, 0);
          break;
        default:  // 'x': the clock is high with the data line high; one write lowers both
          Lines(0, 1), Lines(1, 1), Lines(0, 0);
          break;
      }
    }
  }

  Chip chip;

 private:
  void Lines(std::uint32_t scl, std::uint32_t sda) { chip.Set(scl ? Chip::SCL : 0, sda ? Chip::SDA : 0); }
  void Bit(std::uint32_t bit) { Lines(0, bit), Lines(1, bit), Lines(0, bit); }

  const bool lsbFirst;
};

using Cells = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

struct Sequence {
  const char* name;
  Cells before;
  const char* sequence;
  Cells after;
};

// Each sequence on a fresh chip whose memory holds the cells before; the data-out line is high
// after the reset and again after the final stop.
template <class Chip, std::size_t N>
void ExpectSequences(const Sequence (&cases)[N], bool lsbFirst) {
  for (const Sequence& c : cases) {
    SCOPED_TRACE(c.name);
    Bus<Chip> bus(lsbFirst);
    EXPECT_EQ(bus.chip.Read(), Chip::OUTPUT);
    for (const auto& cell : c.before) bus.chip.mem[cell.first] = static_cast<std::uint8_t>(cell.second);
    bus.Play(c.sequence);
    for (const auto& cell : c.after) EXPECT_EQ(bus.chip.mem[cell.first], cell.second) << cell.first;
    EXPECT_EQ(bus.chip.Read(), Chip::OUTPUT);
  }
}

TEST(BoardBandaiEepromTest, TwentyFourC02Sequences) {
  const Sequence cases[] = {
      {"byte write", {}, "S WA0+ W12+ W5A+ P", {{0x12, 0x5A}}},
      {"sequential write wraps", {}, "S WA0+ WFF+ W11+ W22+ P", {{0xFF, 0x11}, {0x00, 0x22}}},
      {"random read", {{0x40, 0x77}, {0x41, 0x88}}, "S WA0+ W40+ S WA1+ R77 A R88 P", {{0x40, 0x77}}},
      {"without the acknowledge the byte is not fetched again",
       {{0x40, 0x77}, {0x42, 0x99}},
       "S WA0+ W40+ S WA1+ R77 N R77 A R99 P",
       {}},
      {"only bits 7 and 5 select", {}, "S WE4+ W10+ W33+ P", {{0x10, 0x33}}},
      {"not selected: no acknowledge, nothing stored", {{0x10, 0x01}}, "S W50- W10- W33- P", {{0x10, 0x01}}},
      {"a start inside a byte restarts", {}, "S WA0+ s WA0+ W20+ W44+ P", {{0x20, 0x44}}},
      {"a stop inside a write leaves the byte", {{0x30, 0x01}}, "S WA0+ W30+ P W99- P", {{0x30, 0x01}}},
      {"lowering the clock with the data line is a start", {}, "S WA0+ x WA0+ W21+ W45+ P", {{0x21, 0x45}}},
  };
  ExpectSequences<X24C02>(cases, false);
}

TEST(BoardBandaiEepromTest, TwentyFourC01Sequences) {
  const Sequence cases[] = {
      {"address and write bit, least significant first", {}, "S W12+ W5A+ P", {{0x12, 0x5A}}},
      {"read", {{0x12, 0xC3}}, "S W92+ RC3 P", {{0x12, 0xC3}}},
      {"one byte per start", {{0x12, 0xC3}}, "S W12+ W5A+ W66- P", {{0x12, 0x5A}, {0x13, 0x00}}},
      {"clocks after a byte are ignored", {{0x7F, 0x0F}, {0x00, 0xF0}}, "S WFF+ R0F A R00 N P", {}},
      {"a start inside a byte restarts", {}, "S W12+ s W25+ W99+ P", {{0x25, 0x99}, {0x12, 0x00}}},
  };
  ExpectSequences<X24C01>(cases, true);
}

// The board's EEPROM port: clock and data lines as the game writes them at $x00D.
void Lines(FpBoardBench& bench, std::uint32_t address, std::uint32_t scl, std::uint32_t sda) {
  bench.Poke(address, (scl ? 0x20 : 0) | (sda ? 0x40 : 0));
}

TEST(BoardBandaiEepromTest, BoardsReadTheDataLineAtEveryPageOfSixThousand) {
  for (const BoardType::Id id : {LZ_24C01, LZ_24C02, DATACH}) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    FpBoardBench bench({id, 256, id == DATACH ? 0U : 128U});
    ASSERT_TRUE(bench.board);
    EXPECT_EQ(bench.Peek(0x6000), 0x10u);
    EXPECT_EQ(bench.Peek(0x7F00), 0x10u);
    EXPECT_EQ(bench.Peek(0x6001), 0x60u);
    EXPECT_EQ(bench.Peek(0x70FF), 0x70u);
    bench.Poke(0x8008, 3);  // the LZ93D50's own registers are still there
    EXPECT_EQ(bench.PrgBank(0x8000), 6u);
  }
}

// The "REG" bytes of one EEPROM in the state.
std::string EepromRegs(const FpBoardBench& bench, const char (&chip)[4]) {
  const std::string state = bench.SaveState();
  const std::size_t at = FpBoardBench::FindChunk(state, "REG", FpBoardBench::FindChunk(state, chip));
  return state.substr(at, 6);
}

TEST(BoardBandaiEepromTest, DatachClocksTheTwentyFourC01ThroughTheBankRegisters) {
  FpBoardBench bench({DATACH, 256, 0});
  ASSERT_TRUE(bench.board);
  Lines(bench, 0x600D, 1, 1);
  EXPECT_EQ(EepromRegs(bench, "C01")[0], '\x40');  // the data line only
  EXPECT_EQ(EepromRegs(bench, "C02")[0], '\x60');
  bench.Poke(0x8003, 0x08);
  EXPECT_EQ(EepromRegs(bench, "C01")[0], '\x60');
  EXPECT_EQ(EepromRegs(bench, "C02")[0], '\x60');
  bench.Poke(0xF007, 0xF7);
  EXPECT_EQ(EepromRegs(bench, "C01")[0], '\x40');
}

TEST(BoardBandaiEepromTest, PortWritesReachTheChipFromEveryBlock) {
  FpBoardBench bench({LZ_24C02, 256, 128});
  ASSERT_TRUE(bench.board);
  // Start, then select 0x50: the chip does not answer the acknowledge clock.
  Lines(bench, 0x600D, 0, 1);
  Lines(bench, 0x801D, 1, 1);
  Lines(bench, 0xC00D, 1, 0);
  for (const std::uint32_t bit : {0, 1, 0, 1, 0, 0, 0, 0}) {
    Lines(bench, 0x7FFD, 0, bit);
    Lines(bench, 0x7FFD, 1, bit);
    Lines(bench, 0x7FFD, 0, bit);
  }
  Lines(bench, 0xFFFD, 0, 1);
  Lines(bench, 0xFFFD, 1, 1);
  EXPECT_EQ(bench.Peek(0x6000), 0x10u);
  EXPECT_EQ(EepromRegs(bench, "C02")[1], '\x06');  // not selected, idle next
}

TEST(BoardBandaiEepromTest, LoadedRegistersAreBounded) {
  FpBoardBench bench({LZ_24C02, 256, 128});
  ASSERT_TRUE(bench.board);
  std::string state = bench.SaveState();
  const std::size_t at = FpBoardBench::FindChunk(state, "REG", FpBoardBench::FindChunk(state, "C02"));
  state.replace(at, 6, std::string("\xFF\x95\x12\x34\x09\xFF", 6));
  bench.LoadState(state);
  // Mode 5 taken, next 9 refused; the count stops at 8, only the line bits stay.
  EXPECT_EQ(EepromRegs(bench, "C02"), std::string("\x60\x05\x12\x34\x08\x90", 6));

  state.replace(at, 6, std::string("\x00\x38\x00\x00\x03\x10", 6));
  bench.LoadState(state);
  EXPECT_EQ(EepromRegs(bench, "C02"), std::string("\x00\x35\x00\x00\x03\x10", 6));
  EXPECT_THROW(bench.LoadState(state.substr(0, at + 3)), Vud::Result);
}

// Offers the EEPROM file with a pattern and keeps what the save hands over.
class EepromFiles {
 public:
  EepromFiles() { Vud::Api::User::fileIoCallback.Set(&Answer, this); }
  ~EepromFiles() { Vud::Api::User::fileIoCallback.Unset(); }

  unsigned long offered = 0;
  std::string saved;

 private:
  static void Answer(void* user, Vud::Api::User::File& request) {
    EepromFiles& self = *static_cast<EepromFiles*>(user);
    if (request.GetAction() == Vud::Api::User::File::LOAD_EEPROM) {
      self.offered = request.GetMaxSize();
      std::string content(self.offered, '\0');
      for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
      request.SetContent(content.data(), static_cast<unsigned long>(content.size()));
    } else if (request.GetAction() == Vud::Api::User::File::SAVE_EEPROM) {
      const void* data = nullptr;
      unsigned long size = 0;
      if (request.GetContent(data, size) >= 0) self.saved.assign(static_cast<const char*>(data), size);
    }
  }
};

// Writes one byte through the 24C02 ($x00D) or the 24C01 of a one-chip board.
void WriteByte(FpBoardBench& bench, bool lsbFirst, const std::vector<std::uint32_t>& bytes) {
  Lines(bench, 0x600D, 0, 1), Lines(bench, 0x600D, 1, 1), Lines(bench, 0x600D, 1, 0), Lines(bench, 0x600D, 0, 0);
  for (const std::uint32_t byte : bytes) {
    for (std::uint32_t i = 0; i < 8; ++i) {
      const std::uint32_t bit = byte >> (lsbFirst ? i : 7 - i) & 0x1;
      Lines(bench, 0x600D, 0, bit), Lines(bench, 0x600D, 1, bit), Lines(bench, 0x600D, 0, bit);
    }
    Lines(bench, 0x600D, 0, 1), Lines(bench, 0x600D, 1, 1), Lines(bench, 0x600D, 0, 1);
  }
  Lines(bench, 0x600D, 0, 0), Lines(bench, 0x600D, 1, 0), Lines(bench, 0x600D, 1, 1);
}

TEST(BoardBandaiEepromTest, EepromsAreTheBatteryFileAndComeBackAfterAPowerCycle) {
  const struct {
    BoardType::Id id;
    unsigned long size;
    std::vector<std::uint32_t> write;  // through $600D
    std::size_t offset;                // of the written byte in the file
  } cases[] = {{LZ_24C01, 128, {0x05, 0xAB}, 5}, {LZ_24C02, 256, {0xA0, 0x05, 0xAB}, 5}, {DATACH, 384, {0xA0, 0x05, 0xAB}, 5}};

  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id);
    EepromFiles files;
    FpBoardBench bench({c.id, 256, c.id == DATACH ? 0U : 128U, BoardType::NMT_VERTICAL, true});
    ASSERT_TRUE(bench.board);
    Vud::Core::File file;
    bench.board->Load(file);
    EXPECT_EQ(files.offered, c.size);
    bench.PowerOn();
    WriteByte(bench, c.id == LZ_24C01, c.write);
    bench.board->Sync(Board::EVENT_POWER_OFF, nullptr);
    bench.board->Save(file);
    ASSERT_EQ(files.saved.size(), c.size);
    for (std::size_t i = 0; i < c.size; ++i)
      ASSERT_EQ(static_cast<std::uint8_t>(files.saved[i]), i == c.offset ? 0xABu : (i * 7) & 0xFF) << i;
  }
}

// The Datach reader.

class DatachBench : public FpBoardBench {
 public:
  DatachBench() : FpBoardBench({DATACH, 256, 0}) {}

  Vud::Core::BarcodeReader& Reader() {
    return *static_cast<Vud::Core::BarcodeReader*>(board->QueryDevice(Board::DEVICE_BARCODE_READER));
  }

  // The module levels of a transfer in progress as the state holds them, up to the end marker, as
  // '1' for dark and '0' for light.
  std::string Modules() const {
    const std::string state = SaveState();
    const std::size_t at = FindChunk(state, "DAT", FindChunk(state, "BRC"));
    if (at == std::string::npos) return "";
    std::string modules;
    for (std::size_t i = at + 1; i < at + 1 + 256 && state[i] != '\xFF'; ++i) modules += state[i] ? '0' : '1';
    return modules;
  }

  std::uint32_t CyclesToNextModule() const {
    const std::string state = SaveState();
    const std::size_t at = FindChunk(state, "CYC", FindChunk(state, "BRC"));
    return static_cast<std::uint8_t>(state[at]) | static_cast<std::uint8_t>(state[at + 1]) << 8;
  }
};

// The symbols as the EAN tables give them, quiet zones aside.
const std::string EAN13 =
    "101" "0001011" "0100111" "0011001" "0010011" "0100001" "0011101" "01010"
    "1001110" "1010000" "1000100" "1001000" "1110100" "1011100" "101";
const std::string EAN8 = "101" "0001011" "0101111" "0111101" "0110111" "01010" "1001110" "1110010" "1000100" "1011100" "101";

TEST(BoardBandaiDatachTest, ReaderLaysOutTheSymbolWithItsOwnCheckDigit) {
  const struct {
    const char* digits;
    unsigned length;
    const std::string& symbol;
  } cases[] = {{"4901234567894", 13, EAN13}, {"4901234567890", 13, EAN13}, {"96385074", 8, EAN8}, {"96385079", 8, EAN8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    DatachBench bench;
    ASSERT_TRUE(bench.board);
    EXPECT_EQ(bench.board->QueryDevice(Board::DEVICE_DIP_SWITCHES), nullptr);
    ASSERT_TRUE(bench.Reader().Transfer(c.digits, c.length));
    EXPECT_TRUE(bench.Reader().IsTransferring());
    EXPECT_EQ(bench.Modules(), std::string(33, '0') + c.symbol + std::string(32, '0'));
    EXPECT_EQ(bench.CyclesToNextModule(), 1000u);
  }
}

TEST(BoardBandaiDatachTest, ReaderRefusesOtherCodesAndStaysIdle) {
  const struct {
    const char* digits;
    unsigned length;
  } cases[] = {{"490123456789", 12}, {"49012345678A4", 13}, {"9638507 ", 8}, {nullptr, 13}, {"96385074", 0}};
  DatachBench bench;
  ASSERT_TRUE(bench.board);
  EXPECT_TRUE(bench.Reader().IsDigitsSupported(13));
  EXPECT_TRUE(bench.Reader().IsDigitsSupported(8));
  EXPECT_FALSE(bench.Reader().IsDigitsSupported(12));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    ASSERT_TRUE(bench.Reader().Transfer("96385074", 8));
    EXPECT_FALSE(bench.Reader().Transfer(c.digits, c.length));
    EXPECT_FALSE(bench.Reader().IsTransferring());
    EXPECT_EQ(bench.Peek(0x6000), 0x10u);
  }
}

TEST(BoardBandaiDatachTest, ResetEndsATransferAndAStateResumesIt) {
  DatachBench bench;
  ASSERT_TRUE(bench.board);
  ASSERT_TRUE(bench.Reader().Transfer("96385074", 8));
  bench.cpu.StealCycles(bench.cpu.GetClock() * 300);
  const std::string saved = bench.SaveState();
  EXPECT_EQ(bench.CyclesToNextModule(), 700u);

  DatachBench fresh;
  ASSERT_TRUE(fresh.board);
  fresh.LoadState(saved);
  EXPECT_TRUE(fresh.Reader().IsTransferring());
  EXPECT_EQ(fresh.Modules(), bench.Modules());

  // A hostile wait is cut to one module; an unterminated layout ends within the buffer.
  std::string hostile = saved;
  const std::size_t cyc = FpBoardBench::FindChunk(hostile, "CYC", FpBoardBench::FindChunk(hostile, "BRC"));
  hostile[cyc] = '\xFF', hostile[cyc + 1] = '\xFF';
  const std::size_t dat = FpBoardBench::FindChunk(hostile, "DAT", FpBoardBench::FindChunk(hostile, "BRC"));
  for (std::size_t i = dat + 1; i < dat + 257; ++i) hostile[i] = '\x08';
  fresh.LoadState(hostile);
  EXPECT_EQ(fresh.CyclesToNextModule(), 1000u);
  EXPECT_EQ(fresh.Modules().size(), 255u);

  bench.SoftReset();
  EXPECT_FALSE(bench.Reader().IsTransferring());
  EXPECT_EQ(bench.Peek(0x6000), 0x10u);
  fresh.LoadState(bench.SaveState());
  EXPECT_FALSE(fresh.Reader().IsTransferring());
}

}  // namespace
}  // namespace ZvrTest
