// Multicarts with a menu-size switch: banks, mirroring and the switch as the menu reads it, one
// table for the six classes; then the switch devices and their value names by the PRG CRC-32.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZvrBoardCaseTable.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id BS5 = 0x64440022;
constexpr BoardType::Id GAME800IN1 = 0xEC6402A0;
constexpr BoardType::Id B8157 = 0x646002A0;
constexpr BoardType::Id GAMESTAR_A = 0x39450020;
constexpr BoardType::Id SUPER22 = 0xE97002B0;
constexpr BoardType::Id VT5201 = 0x3C440020;

// The switch is set inside a row's step list, so its place among the writes matters: a write after
// it is decoded with the new value. Rows that depend on a known cart pass its CRC as the last
// field; the others run as an unknown cart.
TEST(BoardBmcMenuSizeTest, BanksMirroringAndSwitchReads) {
  // BS5 takes the slot from address bits 10-11 and the bank from the low bits, so $A413 puts bank
  // 3 in slot 1. The enabling address bit is 4 plus the switch value: at value 3, $A013 lacks bit
  // 7 and is dropped, while $A4E5 has it and maps bank 5. In the read pairs, the first byte of an
  // 8K bank holds its number and other bytes read 0xFF, so $A00F reading 1 shows that the access
  // went to $A000.
  RunCases({
      {"bs5 powers on with the last 8K bank in every slot", {BS5, 128, 64}, {}, {15, 15, 15, 15}, {0}},
      {"bs5 without a known cart takes a PRG write only with address bit 4",
       {BS5, 128, 64},
       {W(0xA413), W(0xA805)},
       {15, 3, 15, 15},
       {}},
      {"bs5 2K CHR slots by address", {BS5, 128, 64}, {W(0x8C07), W(0x8001)}, {}, {2, 3, 2, 3, 4, 5, 14, 15}},
      {"bs5 switch value 3 opens PRG writes on address bit 7",
       {BS5, 128, 64},
       {Switch(3), W(0xA013), W(0xA4E5)},
       {15, 5, 15, 15},
       {},
       nullptr,
       {},
       0x01E54556},
      {"bs5 keeps its banks over a soft reset", {BS5, 128, 64}, {W(0xA413), SOFT}, {15, 3, 15, 15}, {}},
      {"bs5 hard reset maps the last bank again", {BS5, 96, 64}, {W(0xA413), HARD}, {11, 11, 11, 11}, {}},

      {"800-in-1 powers on with banks 0 and 7", {GAME800IN1, 512, 64}, {}, {0, 7}, {0}, "0101"},
      {"800-in-1 picks 16K banks in the outer block",
       {GAME800IN1, 512, 64},
       {W(0xC005), W(0xC035)},
       {5, 5},
       {0},
       "0101"},
      {"800-in-1 pairs banks in the 0x20 mode", {GAME800IN1, 512, 64}, {W(0xC027)}, {6, 7}, {}},
      {"800-in-1 with CHR-ROM switches only CHR and mirroring below $C000",
       {GAME800IN1, 512, 64},
       {W(0x8025)},
       {0, 7},
       {5},
       "0011"},
      {"800-in-1 with CHR-RAM sets the outer PRG bits below $C000",
       {GAME800IN1, 512, 0},
       {W(0x8003), W(0xC002)},
       {26, 31},
       {}},
      {"800-in-1 reads the switch in the low address bits after $C010",
       {GAME800IN1, 512, 64},
       {W(0xC010)},
       {},
       {},
       nullptr,
       {{0xA00F, 1}, {0xA010, 0xFF}}},
      {"800-in-1 ends the switch reads on the next $C000 write",
       {GAME800IN1, 512, 64},
       {W(0xC010), W(0xC000)},
       {},
       {},
       nullptr,
       {{0xA00F, 0xFF}}},
      {"800-in-1 soft reset is a hard one",
       {GAME800IN1, 512, 64},
       {W(0xC005), W(0x8025), SOFT},
       {0, 7},
       {0},
       "0101"},

      {"8157 powers on in banks 0 and 0", {B8157, 512, 0}, {}, {0, 0}, {}, "0101"},
      {"8157 fixes the last bank of the block with address bit 9",
       {B8157, 512, 0},
       {W(0x8214), W(0x820E)},
       {3, 7},
       {},
       "0011"},
      {"8157 4-in-1 floats the ROM reads with address bit 8",
       {B8157, 512, 0},
       {W(0x8104)},
       {},
       {},
       nullptr,
       {{0x8000, 0xFF}, {0xE000, 0xFF}}},
      {"8157 4-in-1 reads again after a write without bit 8", {B8157, 512, 0}, {W(0x8104), W(0x8004)}, {1, 0}, {}},
      {"8157 20-in-1 never floats", {B8157, 512, 0}, {Switch(1), W(0x8104)}, {1, 0}, {}},
      {"8157 soft reset ends the floating, banks kept", {B8157, 512, 0}, {W(0x8104), SOFT}, {1, 0}, {}},

      {"gamestar a powers on in bank 0, vertical",
       {GAMESTAR_A, 128, 128},
       {},
       {0, 0},
       {0},
       "0101",
       {{0x6000, 0}, {0x6001, 0x60}}},
      {"gamestar a 32K mode, horizontal, CHR from both registers",
       {GAMESTAR_A, 128, 128},
       {W(0x8800, 0xA8), W(0x9000, 0x03)},
       {4, 5},
       {3},
       "0011"},
      {"gamestar a ORs the CHR fields",
       {GAMESTAR_A, 128, 128},
       {W(0x8800, 0xA8), W(0x9000, 0x03), W(0xF800, 0x1E)},
       {0, 0},
       {15},
       "0011"},
      {"gamestar a reads its switch at $6000 only",
       {GAMESTAR_A, 128, 128},
       {Switch(2)},
       {},
       {},
       nullptr,
       {{0x6000, 2}, {0x6001, 0x60}},
       0x8DA67F2D},
      {"gamestar a keeps its banks over a soft reset", {GAMESTAR_A, 128, 128}, {W(0x8800, 0xA8), SOFT}, {4, 5}, {}},

      {"super 22 powers on in 32K bank 0, one screen", {SUPER22, 1024, 0}, {}, {0}, {}, "0000"},
      {"super 22 16K mode, vertical", {SUPER22, 1024, 0}, {W(0x8000, 0x65)}, {5, 5}, {}, "0101"},
      {"super 22 second half by the switch", {SUPER22, 1024, 0}, {Switch(1), W(0x8000, 0x85)}, {18}, {}, "0011"},
      {"super 22 one screen page 1", {SUPER22, 1024, 0}, {W(0x8000, 0xC2)}, {1}, {}, "1111"},
      {"super 22 soft reset is a hard one", {SUPER22, 1024, 0}, {W(0x8000, 0x65), SOFT}, {0}, {}, "0000"},

      {"vt5201 powers on in 32K bank 0", {VT5201, 128, 64}, {}, {0, 1}, {0}, "0101"},
      {"vt5201 16K mode with address bit 7", {VT5201, 128, 64}, {W(0x80BD)}, {3, 3}, {5}, "0011"},
      {"vt5201 reads the switch everywhere after address bit 8",
       {VT5201, 128, 64},
       {Switch(2), W(0x8160)},
       {},
       {},
       nullptr,
       {{0x8000, 2}, {0xC123, 2}},
       0x2B81E99F},
      {"vt5201 keeps reading the switch over a soft reset",
       {VT5201, 128, 64},
       {Switch(3), W(0x8160), SOFT},
       {},
       {},
       nullptr,
       {{0xE000, 3}},
       0x2B81E99F},
      {"vt5201 hard reset ends the switch reads", {VT5201, 128, 64}, {W(0x8160), HARD}, {0, 1}, {}},
  });
}

// Each row builds its own board with the CRC given by hand, so the names can be checked without
// the real ROM contents. The same class can appear with a known CRC, with 0 for an unknown one,
// and for super 22 at a smaller size, where even the known CRC must give no switch.
TEST(BoardBmcMenuSizeTest, SwitchNamesFollowThePrgCrc) {
  struct Case {
    const char* what;
    BoardSetup setup;
    std::uint32_t crc;
    std::uint32_t values;  // 0: the cart has no switch
    // The value the switch holds before anything sets it. It is not 0 for every cart: the two
    // known 800-in-1 class carts start at 6 and 13.
    std::uint32_t start;
    // Names of the first and the last value. They stay null where there is no switch, as the loop
    // leaves such a row before comparing them.
    const char* first;
    const char* last;
  } const cases[] = {
      {"bs5 23-in-1", {BS5, 128, 64}, 0x01E54556, 4, 0, "4-in-1", "163-in-1"},
      {"bs5 128-in-1", {BS5, 128, 64}, 0x6DCE148C, 4, 0, "4-in-1", "128-in-1"},
      {"bs5 unknown", {BS5, 128, 64}, 0, 0, 0, nullptr, nullptr},
      {"800-in-1", {GAME800IN1, 512, 64}, 0x0BB4FD7A, 16, 6, "76-in-1", "10000000-in-1"},
      {"70-in-1", {GAME800IN1, 512, 64}, 0x668D69C2, 16, 13, "4-in-1", "80-in-1"},
      {"800-in-1 unknown", {GAME800IN1, 512, 64}, 0, 16, 0, "1", "16"},
      {"8157", {B8157, 512, 0}, 0, 2, 0, "4-in-1", "20-in-1"},
      {"gamestar a 2-in-1", {GAMESTAR_A, 128, 128}, 0xF274BF1F, 4, 0, "6-in-1", "2-in-1 (3)"},
      {"gamestar a unknown", {GAMESTAR_A, 128, 128}, 0, 0, 0, nullptr, nullptr},
      {"super 22", {SUPER22, 1024, 0}, 0xB27414ED, 2, 0, "22-in-1", "20-in-1"},
      {"super 22 other 1 MB", {SUPER22, 1024, 0}, 0, 2, 0, "1", "2"},
      {"super 22 512K", {SUPER22, 512, 0}, 0xB27414ED, 0, 0, nullptr, nullptr},
      {"vt5201 12-in-1", {VT5201, 128, 64}, 0xBA6A6F73, 4, 0, "12-in-1", "88-in-1"},
      {"vt5201 unknown", {VT5201, 128, 64}, 0, 4, 0, "1", "4"},
  };

  for (const Case& c : cases) {
    // The trace adds the row's name to any failure message until the end of this pass of the loop.
    SCOPED_TRACE(c.what);
    CrcBench bench(c.setup, c.crc);
    // A failed ASSERT returns from the whole test, so the rows after it don't run; the EXPECT
    // checks let the loop go on.
    ASSERT_TRUE(bench.board);
    // The board must answer only for the device it has, so a query for another kind gives null
    // even when a switch exists.
    EXPECT_EQ(bench.board->QueryDevice(Board::DEVICE_BARCODE_READER), nullptr);
    Vud::Core::DipSwitches* switches = bench.Switches();
    if (!c.values) {
      EXPECT_EQ(switches, nullptr);
      // Leaving here keeps the null pointer from being used below and keeps c.values - 1 from
      // wrapping around at 0.
      continue;
    }
    ASSERT_NE(switches, nullptr);
    EXPECT_EQ(switches->NumDips(), 1u);
    EXPECT_STREQ(switches->GetDipName(0), "Mode");
    EXPECT_EQ(switches->NumValues(0), c.values);
    EXPECT_EQ(switches->GetValue(0), c.start);
    EXPECT_STREQ(switches->GetValueName(0, 0), c.first);
    // Values count from 0, so a switch with 16 of them has its last name at index 15.
    EXPECT_STREQ(switches->GetValueName(0, c.values - 1), c.last);
  }
}

// The switch device outlives no reset: a value set stays through both kinds.
TEST(BoardBmcMenuSizeTest, ResetsLeaveTheSwitchAlone) {
  CrcBench bench({VT5201, 128, 64}, 0x766130C4);
  ASSERT_NE(bench.Switches(), nullptr);
  // 3 is the highest of the four values, so a reset that put the switch back to 0 would show.
  bench.Switches()->SetValue(0, 3);
  bench.SoftReset();
  // The soft reset comes first and the power-on second, with one check after both: the value must
  // have survived the two in a row.
  bench.PowerOn();
  EXPECT_EQ(bench.Switches()->GetValue(0), 3u);
  EXPECT_STREQ(bench.Switches()->GetValueName(0, 3), "43-in-1");
}

// The menu reads the value from the ROM byte whose low address bits the switch replaces.
TEST(BoardBmcMenuSizeTest, Game800in1SwitchReplacesTheLowAddressBits) {
  CrcBench bench({GAME800IN1, 512, 64}, 0x0BB4FD7A);
  ASSERT_NE(bench.Switches(), nullptr);
  // The low digit 6 matches the value this cart's switch starts with, so the byte can be found
  // without setting the switch first.
  bench.prg[0x0126] = 0x66;  // $8126 of 16K bank 0
  // This write maps 16K bank 0 at $8000 and also turns on the switch reads. Without it, $8123
  // would be read as it stands.
  bench.Poke(0xC010, 0);
  // The low digit 3 is replaced by 6, so the read lands on $8126. If the two were ORed, it would
  // go to $8127 and miss the marked byte.
  EXPECT_EQ(bench.Peek(0x8123), 0x66u);
  bench.Switches()->SetValue(0, 5);
  // With value 5 the read goes to $8125, which holds only the fill value 0xFF. That shows the
  // switch is looked up at each read and not just when $C010 is written.
  EXPECT_EQ(bench.Peek(0x8121), 0xFFu);
}

}  // namespace
}  // namespace ZvrTest
