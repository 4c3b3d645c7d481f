// Every type id of the console maker's board classes (but the MMC5's) builds a board through
// the factory, and its state chunk comes back byte for byte after the registers moved on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "ZvrFpBoardHarness.hpp"
#include "ZvrStateHarness.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Boards::BoardFactory;

// Writes that reach the registers of every family: the latch and mapper ports, $6000 and $4016.
void Scribble(FpBoardBench& bench, std::uint32_t seed) {
  const std::uint32_t ports[] = {0x8000, 0x8001, 0xA000, 0xA001, 0xB000, 0xC000, 0xC001,
                                 0xD000, 0xE000, 0xE001, 0xF000, 0x6000, 0x7000, 0x4016};
  for (std::uint32_t round = 0; round < 5; ++round) {
    for (const std::uint32_t port : ports) bench.Poke(port, (seed * 37 + port * 11 + round * 5) & 0xFF);
  }
}

TEST(BoardFamiliesTest, EveryFirstPartyIdBuildsAndItsStateRoundTrips) {
  std::size_t built = 0;
  // The console maker's 24 classes lead the factory's table; the other makers follow.
  for (const BoardFactory::Class* boardClass = BoardFactory::begin(); boardClass != BoardFactory::begin() + 24;
       ++boardClass) {
    if (std::strcmp(boardClass->name, "ExRom") == 0) continue;

    for (const BoardType::Id id : boardClass->ids) {
      SCOPED_TRACE(testing::Message() << boardClass->name << " " << std::hex << id);
      const BoardType type(id, true, BoardType::NMT_VERTICAL, false, false);
      const std::uint32_t prgKb = std::min(type.GetMaxPrg(), 0x80000U) / 1024;
      const std::uint32_t chrKb = std::min(type.GetMaxChr(), 0x40000U) / 1024;
      FpBoardBench bench({id, prgKb, chrKb});
      ASSERT_TRUE(bench.board);
      ++built;

      Scribble(bench, 1);
      const std::string saved = bench.SaveState();
      Scribble(bench, 2);
      bench.LoadState(saved);
      EXPECT_EQ(bench.SaveState(), saved);
    }
  }
  EXPECT_EQ(built, 87u);
}

// A board chunk whose register chunk is empty is refused as corrupt data, however the board
// reads it.
TEST(BoardFamiliesTest, EmptyRegisterChunksAreCorrupt) {
  struct Case {
    BoardType::Id id;
    const char* chunk;
    const char* inner;
  } const cases[] = {{0x01508290, "MM1", "REG"}, {0x69508290, "EVT", "IRQ"}, {0x09450020, "MM2", "REG"},
                     {0x04660000, "MM3", "REG"}, {0x04660000, "MM3", "IRQ"}, {0x04660020, "MM6", "RAM"},
                     {0x2F560020, "QJ", "REG"},  {0x25560020, "ZZ", "REG"}};

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << " " << c.chunk << "/" << c.inner);
    const BoardType type(c.id, true, BoardType::NMT_VERTICAL, false, false);
    FpBoardBench bench({c.id, type.GetMaxPrg() / 1024, std::min(type.GetMaxChr(), 0x40000U) / 1024});
    ASSERT_TRUE(bench.board);

    std::ostringstream stream;
    {
      Vud::Core::State::Saver saver(&stream, false, false);
      saver.Begin(Vud::Core::ChunkId("MPR"));
      saver.Begin(Vud::Core::ChunkId(c.chunk[0], c.chunk[1], c.chunk[2]));
      saver.Begin(Vud::Core::ChunkId(c.inner[0], c.inner[1], c.inner[2])).End();
      saver.End();
      saver.End();
    }
    EXPECT_EQ(ResultOf([&] { bench.LoadState(stream.str()); }), Vud::CorruptData);
  }
}

}  // namespace
}  // namespace ZvrTest
