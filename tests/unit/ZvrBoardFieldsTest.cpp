#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "core/ZvrResult.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "tests/unit/ZvrStateHarness.hpp"

using Vud::Core::ChunkId;
using Vud::Core::Boards::Fields;
using Vud::Core::State::Loader;
using Vud::Core::State::Saver;
using ZvrTest::Bytes;

namespace {

constexpr std::uint32_t kBoard = ChunkId("TST");
constexpr std::uint32_t kReg = ChunkId("REG");
constexpr std::uint32_t kIrq = ChunkId("IRQ");

std::string Le32(std::uint32_t v) { return Bytes({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)}); }

std::string Chunk(std::uint32_t id, const std::string& payload) { return Le32(id) + Le32(std::uint32_t(payload.size())) + payload; }

// A counter's state as the IRQ units name it: a flag, a 4-bit byte, a 12-bit word and a full one.
struct Unit {
  void Regs(Fields& each) {
    each(enabled, 0x1);
    each(mode, 0x0F);
    each.Word(count, 0x0FFF);
    each.Word(latch, 0xFFFF);
  }

  bool enabled = false;
  std::uint32_t mode = 0;
  std::uint32_t count = 0;
  std::uint16_t latch = 0;
};

// Every row at a value inside its width.
Unit Sample() {
  Unit unit;
  unit.enabled = true;
  unit.mode = 0x0A;
  unit.count = 0x0BCD;
  unit.latch = 0xBEEF;
  return unit;
}

// The board chunk: a "REG" byte written by hand, then the unit's "IRQ" after a packed byte.
std::string SaveBoard(const Unit& unit, std::uint8_t reg, std::uint8_t packed) {
  std::ostringstream out;
  Saver saver(&out, false, false);
  saver.Begin(kBoard);
  saver.Begin(kReg).Write8(reg).End();
  saver.Begin(kIrq).Write8(packed);
  Fields::Save(saver, unit);
  saver.End();
  Fields::SaveChunk(saver, kIrq, unit);
  saver.End();
  return out.str();
}

// The unit from the first "IRQ" sub-chunk of the board chunk in bytes, read as the board reads it.
Unit LoadUnit(const std::string& bytes, std::uint32_t* packed = nullptr) {
  std::istringstream in(bytes);
  Loader loader(&in, false);
  Unit unit;
  bool read = false;
  EXPECT_EQ(loader.Begin(), kBoard);
  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk != kIrq || read) return;
    const std::uint32_t flags = loader.Read8();
    if (packed) *packed = flags;
    Fields::Load(loader, unit);
    read = true;
  });
  loader.End();
  EXPECT_TRUE(read);
  return unit;
}

TEST(BoardFields, WordRowsSaveLowByteFirstInListOrderBesideTheOtherSubChunks) {
  const Unit unit = Sample();

  const std::string rows = Bytes({0x01, 0x0A, 0xCD, 0x0B, 0xEF, 0xBE});
  EXPECT_EQ(SaveBoard(unit, 0x5A, 0x81),
            Chunk(kBoard, Chunk(kReg, Bytes({0x5A})) + Chunk(kIrq, Bytes({0x81}) + rows) + Chunk(kIrq, rows)));
}

TEST(BoardFields, EveryRowLoadsMaskedToItsWidth) {
  struct Case {
    int payload[6];
    bool enabled;
    std::uint32_t mode;
    std::uint32_t count;
    std::uint16_t latch;
  };
  static const Case cases[] = {
      {{0x01, 0x0A, 0xCD, 0x0B, 0xEF, 0xBE}, true, 0x0A, 0x0BCD, 0xBEEF},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true, 0x0F, 0x0FFF, 0xFFFF},
      {{0x02, 0xF5, 0x34, 0xF2, 0x00, 0x80}, false, 0x05, 0x0234, 0x8000},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, false, 0x00, 0x0000, 0x0000},
  };
  for (const Case& c : cases) {
    const std::string payload = Bytes({0x81, c.payload[0], c.payload[1], c.payload[2], c.payload[3], c.payload[4],
                                       c.payload[5]});
    std::uint32_t packed = 0;
    const Unit unit = LoadUnit(Chunk(kBoard, Chunk(kReg, Bytes({0x5A})) + Chunk(kIrq, payload)), &packed);
    SCOPED_TRACE(c.payload[0]);
    EXPECT_EQ(packed, 0x81U);
    EXPECT_EQ(unit.enabled, c.enabled);
    EXPECT_EQ(unit.mode, c.mode);
    EXPECT_EQ(unit.count, c.count);
    EXPECT_EQ(unit.latch, c.latch);
  }
}

TEST(BoardFields, AWordCutShortByItsSubChunkIsCorruptData) {
  // The latch's high byte lies past the sub-chunk's end, though the outer chunk goes on.
  const std::string bytes =
      Chunk(kBoard, Chunk(kIrq, Bytes({0x81, 0x01, 0x0A, 0xCD, 0x0B, 0xEF})) + Chunk(kReg, Bytes({0x5A, 0x5A})));
  EXPECT_EQ(ZvrTest::ResultOf([&] { LoadUnit(bytes); }), Vud::CorruptData);
}

TEST(BoardFields, AWalkWithNeitherSaverNorLoaderClearsEveryRow) {
  Unit unit = Sample();
  Fields clear;
  unit.Regs(clear);
  EXPECT_FALSE(unit.enabled);
  EXPECT_EQ(unit.mode, 0U);
  EXPECT_EQ(unit.count, 0U);
  EXPECT_EQ(unit.latch, 0U);
}

}  // namespace
