// Every multicart class builds through the factory from each of its type ids; its state comes
// back byte for byte and replays identically; hostile and truncated register chunks give an
// error result or a valid state.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFpBoardHarness.hpp"
#include "ZvrStateHarness.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Boards::BoardFactory;

// A table of boards, with type id, ROM sizes and own state chunk, feeds the tests, which take one
// row after another. Scribble makes repeatable register writes and Observe turns the resulting
// memory view into a string, so two runs can be compared without knowing any board's registers.
// The state tests save after such writes, disturb or damage the data, load it and write again.
// Rows without a chunk still take part in the build and replay tests but are skipped where chunk
// bytes are altered or cut.
struct Multicart {
  const char* className;
  BoardType::Id id;
  std::uint32_t prgKb;
  // Zero stands for a board without CHR ROM.
  std::uint32_t chrKb;
  const char* chunk;  // the class's own chunk, null when the base's banks are its whole state
};

// A class appears once per id, so Bmc::B76in1 and Bmc::GoldenGame260in1 have two rows. A chunk
// name belongs to the row, not the class: the 1024K GoldenGame260in1 has one and the 4096K one has
// none. Different classes may also share a name, as with "BFK".
const Multicart multicarts[] = {
    {"Bensheng::Bs5", 0x64440022, 128, 64, nullptr},  // its chunk only with a switch: unknown ROM here
    {"Bmc::Game800in1", 0xEC6402A0, 512, 64, "B81"},
    {"Bmc::B8157", 0x646002A0, 512, 0, "B81"},
    {"Bmc::GamestarA", 0x39450020, 128, 128, "BGA"},
    {"Bmc::Super22Games", 0xE97002B0, 1024, 0, "B22"},
    {"Bmc::Vt5201", 0x3C440020, 128, 64, "BVT"},
    {"Bmc::Fk23c", 0x64780000, 1024, 256, "BFK"},
    {"Bmc::B15in1", 0xCD670000, 512, 256, "B15"},
    {"Bmc::Family4646B", 0x86670000, 512, 512, "BFK"},
    {"Bmc::Hero", 0x2D998000, 1024, 512, "BHR"},
    {"Bmc::MarioParty7in1", 0x34788020, 1024, 512, "BMP"},
    {"Bmc::Super24in1", 0x64998280, 1024, 512, "B24"},
    {"Bmc::SuperBig7in1", 0x2C780000, 1024, 512, "BSB"},
    {"Bmc::SuperHiK4in1", 0x31670000, 512, 512, "BH4"},
    {"Bmc::GoldenCard6in1", 0xD9780020, 1024, 512, "BGC"},
    {"Bmc::Powerjoy84in1", 0x7E880000, 2048, 512, "BPJ"},
    {"Bmc::B110in1", 0xFF880020, 2048, 1024, nullptr},
    {"Bmc::B1200in1", 0xE36002A0, 512, 0, nullptr},
    {"Bmc::B150in1", 0xCA440020, 128, 64, nullptr},
    {"Bmc::B20in1", 0xE76002A0, 512, 0, nullptr},
    {"Bmc::B21in1", 0xC9430020, 128, 32, nullptr},
    {"Bmc::B31in1", 0xE5660020, 512, 256, nullptr},
    {"Bmc::B35in1", 0xCB440020, 128, 64, nullptr},
    {"Bmc::B36in1", 0xC8440020, 128, 64, nullptr},
    {"Bmc::B64in1", 0xCC440020, 128, 64, nullptr},
    {"Bmc::B72in1", 0xE1770020, 1024, 512, nullptr},
    {"Bmc::B9999999in1", 0xD5440000, 128, 64, nullptr},
    {"Bmc::A65as", 0x646002A1, 512, 0, nullptr},
    {"Bmc::GamestarB", 0x3A440020, 128, 64, nullptr},
    {"Bmc::Golden190in1", 0x64440020, 128, 64, nullptr},
    {"Bmc::NovelDiamond", 0x36440000, 128, 64, nullptr},
    {"Bmc::SuperGun20in1", 0xD6330000, 64, 32, nullptr},
    {"Bmc::Super700in1", 0x3E880020, 2048, 1024, nullptr},
    {"Bmc::SuperHiK300in1", 0xD4440020, 128, 64, nullptr},
    {"Bmc::Ch001", 0x3F9002A0, 1024, 0, "BPF"},
    {"Bmc::Ctc65", 0x64800290, 2048, 0, "BCT"},
    {"Bmc::GoldenGame260in1", 0xEB8002A0, 1024, 0, "BGG"},
    {"Bmc::GoldenGame260in1", 0xEB9002A0, 4096, 0, nullptr},
    {"Bmc::T262", 0x647002A0, 1024, 0, "BT6"},
    {"Bmc::Super40in1", 0x64440021, 128, 64, "BS4"},
    {"Bmc::Ballgames11in1", 0x336002A0, 512, 0, "BBG"},
    {"Bmc::SuperVision16in1", 0x359002A0, 1024, 0, "BSV"},
    {"Bmc::B76in1", 0xE2700290, 1024, 0, "B76"},
    {"Bmc::B76in1", 0xE2800290, 2048, 0, "B76"},
    {"Bmc::Y2k64in1", 0x64770020, 1024, 512, "BY2"},
    {"Bmc::ResetBased4in1", 0x3C330000, 64, 32, "BR4"},
    {"Bmc::B22Games", 0xE67002A0, 1024, 0, "B2G"},
};

// Writes over every register window of these boards, addresses and data from a fixed sequence.
void Scribble(FpBoardBench& bench, std::uint32_t seed, std::uint32_t count = 160) {
  // Equal seeds give equal writes, which the replay test depends on. Unsigned arithmetic wraps by
  // definition, so the sequence is the same on each platform.
  std::uint32_t state = seed * 2654435761U + 1;
  for (std::uint32_t i = 0; i < count; ++i) {
    state = state * 1103515245U + 12345U;
    // The remainder keeps addresses within $5000 to $FFFF, and the top byte of the state is the
    // data. Seed 1 starts with state 0x965F3D03, which writes 0x96 to $CF3D.
    const std::uint32_t address = 0x5000 + (state >> 8) % 0xB000;
    bench.Poke(address, state >> 24);
  }
}

// What the CPU and the picture unit see: every 8K PRG page, the $6000 window, the CHR pages and
// their sources, and the name tables.
std::string Observe(FpBoardBench& bench) {
  // Numbers are separated by punctuation, so 1 followed by 23 cannot look like 12 followed by 3.
  // Two offsets per 8K page make it likelier that different banks give different text.
  std::ostringstream seen;
  for (std::uint32_t address = 0x6000; address <= 0xE000; address += 0x2000)
    seen << bench.Peek(address) << ',' << bench.Peek(address + 0x123) << ';';
  for (std::uint32_t page = 0; page < 8; ++page) seen << bench.ChrOffset(page) << '/' << bench.ChrSource(page) << ';';
  seen << bench.Mirroring();
  return seen.str();
}

// Where the payload of the class's own chunk starts in a saved state.
std::size_t FindOwn(const std::string& state, const Multicart& cart) {
  // The row must have a chunk, since its letters are read without a check; callers test for null
  // first. The fourth byte ends the three-letter name.
  const char id[4] = {cart.chunk[0], cart.chunk[1], cart.chunk[2], 0};
  return FpBoardBench::FindChunk(state, id);
}

TEST(BoardMulticartTest, EveryIdBuildsItsClass) {
  for (const Multicart& cart : multicarts) {
    SCOPED_TRACE(testing::Message() << cart.className << " " << std::hex << cart.id);
    const BoardFactory::Class* boardClass = BoardFactory::Find(cart.id);
    // A failed ASSERT ends the test at this row, because the lines below dereference the pointer.
    ASSERT_NE(boardClass, nullptr);
    EXPECT_STREQ(boardClass->name, cart.className);
    EXPECT_TRUE(BoardFactory::IsBuilt(*boardClass));
    FpBoardBench bench({cart.id, cart.prgKb, cart.chrKb});
    EXPECT_TRUE(bench.board);
  }
}

// Detection by mapper number reaches these classes' ids, with the sizes that choose between them.
TEST(BoardMulticartTest, MapperNumbersReachTheIds) {
  // Mapper 60 leads to 0x3C440020 with 128K and 64K but to 0x3C330000 with 64K and 32K; 226 and
  // 235 are likewise split by PRG size.
  struct Case {
    std::uint32_t mapper;
    std::uint32_t prgKb;
    std::uint32_t chrKb;
    BoardType::Id id;
  } const cases[] = {
      {236, 512, 64, 0xEC6402A0},   {57, 128, 128, 0x39450020},   {233, 1024, 0, 0xE97002B0},
      {60, 128, 64, 0x3C440020},    {60, 64, 32, 0x3C330000},     {205, 512, 256, 0xCD670000},
      {134, 512, 512, 0x86670000},  {45, 1024, 512, 0x2D998000},  {52, 1024, 512, 0x34788020},
      {44, 1024, 512, 0x2C780000},  {49, 512, 512, 0x31670000},   {217, 1024, 512, 0xD9780020},
      {126, 2048, 512, 0x7E880000}, {255, 2048, 512, 0xFF880020}, {227, 512, 0, 0xE36002A0},
      {202, 128, 64, 0xCA440020},   {231, 512, 0, 0xE76002A0},    {201, 128, 32, 0xC9430020},
      {229, 512, 256, 0xE5660020},  {203, 128, 64, 0xCB440020},   {200, 128, 64, 0xC8440020},
      {204, 128, 64, 0xCC440020},   {225, 1024, 512, 0xE1770020}, {213, 128, 64, 0xD5440000},
      {58, 128, 64, 0x3A440020},    {54, 128, 64, 0x36440000},    {214, 64, 32, 0xD6330000},
      {62, 2048, 512, 0x3E880020},  {212, 128, 64, 0xD4440020},   {63, 1024, 0, 0x3F9002A0},
      {235, 1024, 0, 0xEB8002A0},   {235, 4096, 0, 0xEB9002A0},   {51, 512, 0, 0x336002A0},
      {53, 1024, 0, 0x359002A0},    {226, 1024, 0, 0xE2700290},   {226, 2048, 0, 0xE2800290},
      {230, 1024, 0, 0xE67002A0},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mapper " << c.mapper << " " << c.prgKb << "K/" << c.chrKb << "K");
    Vud::Core::Ram prg(Vud::Core::Ram::ROM, true, false, c.prgKb * 1024), chr, trainer;
    // With a size of 0 the chip stays empty, which is how detection sees a board without CHR ROM.
    if (c.chrKb) chr.Set(Vud::Core::Ram::ROM, true, false, c.chrKb * 1024);
    Vud::Core::Chips chips;
    Board::Context context(nullptr, nullptr, nullptr, prg, chr, trainer, BoardType::NMT_VERTICAL, false, false, chips);
    // Detection writes its answer into context.type, so that is read only after it succeeded.
    ASSERT_TRUE(context.DetectBoard(c.mapper, 0, 0, 0, false));
    EXPECT_EQ(context.type.id, c.id) << std::hex << context.type.id;
  }
}

TEST(BoardMulticartTest, StatesRoundTripAndReplay) {
  for (const Multicart& cart : multicarts) {
    SCOPED_TRACE(testing::Message() << cart.className << " " << std::hex << cart.id);
    FpBoardBench bench({cart.id, cart.prgKb, cart.chrKb});
    ASSERT_TRUE(bench.board);

    Scribble(bench, 1);
    const std::string saved = bench.SaveState();
    if (cart.chunk) {
      EXPECT_NE(FindOwn(saved, cart), std::string::npos);
    }
    // The writes after the save form the reference: the same seed is played again after the load
    // and must lead to the same view.
    Scribble(bench, 2);
    const std::string after = Observe(bench);

    // Power-on and a different seed move the board away from the saved point, so a register that
    // the load fails to restore can show up as a difference.
    bench.PowerOn();
    Scribble(bench, 3);
    bench.LoadState(saved);
    EXPECT_EQ(bench.SaveState(), saved);
    Scribble(bench, 2);
    // Equal bytes in a new save cannot reveal a latch that the state leaves out; replaying the
    // writes can, when that latch affects what they map.
    EXPECT_EQ(Observe(bench), after);
  }
}

TEST(BoardMulticartTest, HostileRegisterBytesGiveAValidState) {
  for (const Multicart& cart : multicarts) {
    if (!cart.chunk) continue;
    SCOPED_TRACE(testing::Message() << cart.className << " " << std::hex << cart.id);
    FpBoardBench bench({cart.id, cart.prgKb, cart.chrKb});
    ASSERT_TRUE(bench.board);
    Scribble(bench, 4);
    const std::string saved = bench.SaveState();
    const std::size_t own = FindOwn(saved, cart);
    ASSERT_NE(own, std::string::npos);
    const std::size_t regs = own + 8;  // the payload of its one sub-chunk

    // 0x80 and 0x7F are complements, so a top bit and the bits below it are tried apart as well as
    // together.
    for (const char hostile : {'\xFF', '\x80', '\x7F', '\x00'}) {
      // Each round starts from the undamaged save, so the fill values do not mix, though the board
      // itself carries over.
      std::string state = saved;
      // At most nine bytes are replaced, and the size check stops the loop at the end of a shorter
      // state.
      for (std::size_t at = regs; at < state.size() && at < regs + 9; ++at) state[at] = hostile;
      EXPECT_EQ(ResultOf([&] { bench.LoadState(state); }), Vud::Success);
      // A second save holds only what the hardware can hold, and it loads back to itself.
      const std::string masked = bench.SaveState();
      bench.LoadState(masked);
      EXPECT_EQ(bench.SaveState(), masked);
      Scribble(bench, 5, 40);
      // The text is not compared; the call reads through the banks that the altered registers and
      // the new writes selected.
      Observe(bench);
    }
  }
}

TEST(BoardMulticartTest, TruncatedChunksAreRefused) {
  for (const Multicart& cart : multicarts) {
    if (!cart.chunk) continue;
    SCOPED_TRACE(testing::Message() << cart.className << " " << std::hex << cart.id);
    FpBoardBench bench({cart.id, cart.prgKb, cart.chrKb});
    ASSERT_TRUE(bench.board);
    Scribble(bench, 6);
    const std::string saved = bench.SaveState();
    const std::size_t own = FindOwn(saved, cart);
    ASSERT_NE(own, std::string::npos);
    // The cuts start four bytes before the payload, inside the chunk's header, and go up to one
    // byte short of the full state. Each length in between must give an error.
    for (std::size_t cut = own - 4; cut < saved.size(); ++cut)
      EXPECT_NE(ResultOf([&] { bench.LoadState(saved.substr(0, cut)); }), Vud::Success) << cut;
    // The board is used again without a power-on, so the refused loads must leave it in a
    // condition that still takes writes and reads.
    Scribble(bench, 7, 40);
    Observe(bench);
  }
}

}  // namespace
}  // namespace ZvrTest
