// The boards built on the VRC pattern: the VRC4 multicart's PRG blocks, the Ax5705's
// exchanged data bits, and the T230's one 16K register, each as a table of writes and the
// banks they leave.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZvrFpBoardHarness.hpp"
#include "core/ZvrChips.hpp"

namespace ZvrTest {
namespace {

// Pokes registers of three VRC-style boards through a bench and compares the banks that result. A
// table drives the PRG cases: each row gets a bench of its own, its writes go in by order, and the
// four 8K slots are read back. CHR banking and mirroring have their own tests. The state tests
// save, load and save again, and demand that both saves are equal.
constexpr BoardType::Id BMC_VRC4 = 0x176082A0;
constexpr BoardType::Id AX5705 = 0x64460000;
constexpr BoardType::Id T230 = 0x645002A0;

// The CHR test below also uses this as a pair of register addresses, with the second one in data.
struct Write {
  std::uint32_t address, data;
};

struct Case {
  const char* what;
  BoardType::Id id;
  std::vector<Write> writes;
  std::vector<std::uint32_t> prg;  // 8K banks at $8000, $A000, $C000, $E000 (512K multicart, else 128K)
};

// The VRC4 multicart's registers sit at $x000, $x004, $x008, $x00C: its pins 3 and 4 are A3
// and A2.
Board* MakeMulticart(const Board::Context& context) {
  // The pins have to be named before Board::Create runs, since the context is all that tells the
  // board how its address lines are wired.
  Vud::Core::Chips::Type& chip = context.chips.Add(L"Konami VRC IV");
  chip.pins[3] = L"PRG A3";
  chip.pins[4] = L"PRG A2";
  return Board::Create(context);
}

TEST(BoardVrcDerivedTest, PrgBanksAfterWrites) {
  // In the multicart a block is 32 banks of 8K. Data 0x27 at $A000 keeps its low five bits, 7, and
  // the upper block adds 32, which gives 39. On the Ax5705 data bits 1 and 3 trade places, so 0x02
  // selects 8 and 0x08 selects 2, while 0x05 has neither bit and stays 5. The T230 turns 16K bank
  // 5 into 8K banks 10 and 11; swap mode then moves only the even one to $C000.
  const Case cases[] = {
      {"multicart after power-on", BMC_VRC4, {}, {0, 1, 62, 63}},
      {"multicart $8000 keeps the block of $8000", BMC_VRC4, {{0x8000, 0x05}}, {5, 1, 62, 63}},
      {"multicart $B000 bit 3 moves all four", BMC_VRC4, {{0xB000, 0x08}}, {32, 33, 62, 63}},
      {"multicart back to the lower block", BMC_VRC4, {{0xB000, 0x08}, {0xC00C, 0x00}}, {0, 1, 30, 31}},
      {"multicart $A000 in the upper block", BMC_VRC4, {{0xE008, 0x08}, {0xA000, 0x27}}, {32, 39, 62, 63}},
      {"multicart swap mode fills $C000", BMC_VRC4, {{0xB000, 0x08}, {0x9008, 0x02}, {0x8000, 0x03}}, {62, 33, 35, 63}},
      {"Ax5705 data 0x02 is bank 8", AX5705, {{0x8000, 0x02}}, {8, 1, 14, 15}},
      {"Ax5705 data 0x08 is bank 2", AX5705, {{0x8000, 0x08}}, {2, 1, 14, 15}},
      {"Ax5705 data 0x05 is bank 5", AX5705, {{0x8000, 0x05}}, {5, 1, 14, 15}},
      {"Ax5705 $A010 sets $A000", AX5705, {{0xA010, 0x0F}}, {0, 15, 14, 15}},
      {"Ax5705 $8001 is no register", AX5705, {{0x8001, 0x05}}, {0, 1, 14, 15}},
      {"T230 $A000 is a 16K bank", T230, {{0xA000, 0x05}}, {10, 11, 14, 15}},
      {"T230 swap mode", T230, {{0x9002, 0x02}, {0xA000, 0x05}}, {14, 11, 10, 15}},
      {"T230 $8000 changes nothing", T230, {{0x8000, 0x07}}, {0, 1, 14, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool multicart = c.id == BMC_VRC4;
    FpBoardBench bench({c.id, multicart ? 512U : 128U, multicart ? 0U : 256U}, multicart ? &MakeMulticart : &Board::Create);
    ASSERT_TRUE(bench.board);
    for (const Write& write : c.writes) bench.Poke(write.address, write.data);
    for (std::uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.prg[slot]) << slot;
  }
}

TEST(BoardVrcDerivedTest, MulticartNeverBanksItsChrRam) {
  FpBoardBench bench({BMC_VRC4, 512, 0}, &MakeMulticart);
  ASSERT_TRUE(bench.board);
  // Sixteen writes over $B000 to $EC00. Data 0x07 leaves bit 3 clear, the bit that picks the PRG
  // block in the table above.
  for (std::uint32_t address = 0xB000; address < 0xF000; address += 0x400) bench.Poke(address, 0x07);
  for (std::uint32_t slot = 0; slot < 8; ++slot) EXPECT_EQ(bench.ChrOffset(slot), slot);
}

TEST(BoardVrcDerivedTest, Ax5705ChrNibblesAndMirroring) {
  FpBoardBench bench({AX5705, 128, 256});
  ASSERT_TRUE(bench.board);
  bench.Poke(0xA008, 0x0C);
  bench.Poke(0xA009, 0x02);
  EXPECT_EQ(bench.ChrOffset(0), 0x4Cu) << "data bit 1 lands in bank bit 6";
  // Only the low nibble is written, so the 4 from the earlier high nibble has to survive: 0x4C
  // becomes 0x43.
  bench.Poke(0xA008, 0x03);
  EXPECT_EQ(bench.ChrOffset(0), 0x43u);
  // Low and high nibble registers of slots 1 to 7; slot 0 was covered by $A008 and $A009 above,
  // hence the slot - 1 in the loop.
  const Write slots[] = {{0xA00A, 0xA00B}, {0xC000, 0xC001}, {0xC002, 0xC003}, {0xC008, 0xC009},
                         {0xC00A, 0xC00B}, {0xE000, 0xE001}, {0xE002, 0xE003}};
  for (std::uint32_t slot = 1; slot < 8; ++slot) {
    bench.Poke(slots[slot - 1].address, slot);
    bench.Poke(slots[slot - 1].data + 0x10, 0x0C);  // a mirror 16 addresses on; bits 2 and 3 stay
    // High data 0x0C is expected as 0xA0, so slot 3 ends at 0xA3.
    EXPECT_EQ(bench.ChrOffset(slot), 0xA0 | slot) << slot;
  }
  bench.Poke(0x8008, 0x01);
  EXPECT_EQ(bench.Mirroring(), "0011");
  bench.Poke(0x8008, 0x00);
  EXPECT_EQ(bench.Mirroring(), "0101");

  const std::string saved = bench.SaveState();
  FpBoardBench fresh({AX5705, 128, 256});
  fresh.LoadState(saved);
  EXPECT_EQ(fresh.SaveState(), saved);
  // Slot 0 held 0x43 when saved. The low nibble 5 gives 0x45 only if the high nibble came back
  // with the state.
  fresh.Poke(0xA008, 0x05);
  EXPECT_EQ(fresh.ChrOffset(0), 0x45u) << "a nibble after loading joins the restored bank";
}

// With the VRC6 and VRC7 ids beside them.
TEST(BoardVrcDerivedTest, EveryIdBuildsAndItsStateRoundTrips) {
  for (const BoardType::Id id : {0x18560020U, 0x18568020U, 0x55660020U, 0x55668020U, BMC_VRC4, AX5705, T230}) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    FpBoardBench bench({id, 512, 256});
    ASSERT_TRUE(bench.board);
    // The step is just under $1000, so the low address bits change with each write and different
    // registers of a group are reached.
    for (std::uint32_t address = 0x8000; address < 0x10000; address += 0x0FFB) bench.Poke(address, address >> 4);
    const std::string saved = bench.SaveState();
    // Other data at the same addresses moves the board away from the saved state, so the load has
    // something to undo.
    for (std::uint32_t address = 0x8000; address < 0x10000; address += 0x0FFB) bench.Poke(address, address >> 6);
    bench.LoadState(saved);
    EXPECT_EQ(bench.SaveState(), saved);
  }
}

}  // namespace
}  // namespace ZvrTest
