// Multicarts with empty chip sockets and register locks: banks, the open-bus reads of empty
// sockets, the locks and what the resets clear, one table for the five classes.

#include <gtest/gtest.h>

#include <string>

#include "ZvrBoardCaseTable.hpp"

namespace ZvrTest {
namespace {

// Runs one table of bank cases over boards whose selected chip may be absent, each row on a fresh
// bench. A missing chip shows up through the reads column: the CPU gets the high byte of the
// address it reads, such as 0x81 at $8123, where a mapped bank of the test image gives its 8K bank
// number. Rows that float therefore leave the PRG list empty. The second test checks when the bus
// state goes into a saved state.
TEST(BoardBmcOpenBusTest, SocketsLocksAndResets) {
  // The two goldengame ids differ in one digit and stand for different socket layouts, so the same
  // chip number can lead to different places in the PRG image.
  const BoardType::Id CH001 = 0x3F9002A0, CTC65 = 0x64800290, GOLDENGAME = 0xEB8002A0, GOLDENGAME_4M = 0xEB9002A0,
                      T262 = 0x647002A0, SUPER40 = 0x64440021;
  // Where a step has no data, the address carries the setting. Goldengame chip 2 of the 2 MB cart
  // and chip 1 of the 4 MB cart both start at 1 MB, 32K bank 32, hence 32 + 1 = 33 and 32 + 2 =
  // 34. On t-262 the lock holds the outer bank 56 but lets the inner bank move: 56 + 5 = 61, with
  // 56 + 7 = 63 fixed above it. On ws, $6FFF still reaches the CHR register and $7000 doesn't, so
  // CHR bank 2 stays.
  RunCases({
      {"ch-001 powers on in 16K bank 0 twice", {CH001, 512, 0}, {}, {0, 1, 0, 1}, {}, "0101"},
      {"ch-001 floats $8000-$BFFF with address bits 8 and 9",
       {CH001, 512, 0},
       {W(0x8300)},
       {},
       {},
       nullptr,
       {{0x8123, 0x81}, {0xA000, 0xA0}, {0xC000, 0}, {0xE000, 1}}},
      {"ch-001 soft reset ends the floating", {CH001, 512, 0}, {W(0x8300), SOFT}, {0, 1, 0, 1}, {}},
      {"ch-001 8K slots with bit 1 and the $E000 bank with bit 11", {CH001, 1024, 0}, {W(0x88A6)}, {80, 81, 82, 39},
       {}, "0101"},
      {"ch-001 bit 11 without bits 1-2", {CH001, 1024, 0}, {W(0x8880)}, {64, 65, 64, 1}, {}},
      {"ch-001 horizontal by bit 0", {CH001, 1024, 0}, {W(0x8021)}, {16, 17, 16, 17}, {}, "0011"},

      {"ctc-65 powers on in 32K bank 0", {CTC65, 2048, 0}, {}, {0, 1}, {}},
      {"ctc-65 16K mode, horizontal when bit 6 is clear", {CTC65, 2048, 0}, {W(0x8000, 0x25)}, {5, 5}, {}, "0011"},
      {"ctc-65 vertical when bit 6 is set", {CTC65, 2048, 0}, {W(0x8000, 0x65)}, {5, 5}, {}, "0101"},
      {"ctc-65 the empty chip floats everywhere",
       {CTC65, 2048, 0},
       {W(0x8000, 0x80)},
       {},
       {},
       nullptr,
       {{0x8000, 0x80}, {0xC123, 0xC1}, {0xFFFF, 0xFF}}},
      {"ctc-65 the second chip at 1 MB", {CTC65, 2048, 0}, {W(0x8000, 0x80), W(0x8001, 0x01)}, {64, 65}, {}},
      {"ctc-65 soft reset clears its registers", {CTC65, 2048, 0}, {W(0x8001, 0x01), W(0x8000, 0x25), SOFT}, {0, 1},
       {}},

      {"goldengame powers on in 32K bank 0", {GOLDENGAME, 1024, 0}, {}, {0}, {}, "0101"},
      {"goldengame 1 MB: chip 1 is empty",
       {GOLDENGAME, 1024, 0},
       {W(0x8100)},
       {},
       {},
       nullptr,
       {{0x8000, 0x80}, {0xE000, 0xE0}}},
      {"goldengame 16K mode, horizontal", {GOLDENGAME, 1024, 0}, {W(0xA805)}, {10, 10}, {}, "0011"},
      {"goldengame one screen with bit 10", {GOLDENGAME, 1024, 0}, {W(0x8400)}, {}, {}, "0000"},
      {"goldengame 2 MB: chip 2 at 1 MB", {GOLDENGAME, 2048, 0}, {W(0x8201)}, {33}, {}},
      {"goldengame 4 MB: every chip there", {GOLDENGAME_4M, 4096, 0}, {W(0x8102)}, {34}, {}},

      {"t-262 powers on in 0 and 7", {T262, 1024, 0}, {}, {0, 7}, {}, "0101"},
      {"t-262 a write to $8000 is an inner write", {T262, 1024, 0}, {W(0x8000, 0x03)}, {3, 7}, {}},
      {"t-262 the first outer write locks", {T262, 1024, 0}, {W(0x8000, 0x03), W(0x8162), W(0x9000, 0x05)}, {61, 63},
       {}, "0011"},
      {"t-262 soft reset unlocks with the outer bank cleared", {T262, 1024, 0},
       {W(0x8000, 0x03), W(0x8162), W(0x9000, 0x05), SOFT}, {5, 7}, {}, "0101"},

      {"ws powers on in 32K bank 0", {SUPER40, 128, 64}, {}, {0, 1}, {0}, "0101"},
      {"ws 16K mode, horizontal, CHR on the odd addresses", {SUPER40, 128, 64},
       {W(0x6000, 0x1B), W(0x6001, 0x05), W(0x6FFF, 0x02), W(0x7000, 0x04)}, {3, 3}, {2}, "0011"},
      {"ws bit 5 locks both registers", {SUPER40, 128, 64}, {W(0x6000, 0x20), W(0x6000, 0x0B), W(0x6001, 0x03)},
       {0, 1}, {0}},
      {"ws soft reset unlocks, banks kept", {SUPER40, 128, 64}, {W(0x6000, 0x2B), SOFT, W(0x6001, 0x03)}, {3, 3}, {3}},
  });
}

// A cart with every socket filled has no open-bus state to keep.
TEST(BoardBmcOpenBusTest, GoldenGameSavesItsBusOnlyWithEmptySockets) {
  // Neither bench is written to, so the chunk's presence depends on the sockets alone and not on
  // whether an empty one is selected at the moment of saving.
  FpBoardBench partial({0xEB8002A0, 1024, 0});
  FpBoardBench full({0xEB9002A0, 4096, 0});
  ASSERT_TRUE(partial.board);
  ASSERT_TRUE(full.board);
  // FindChunk gives npos when the state has no chunk of that name.
  EXPECT_NE(FpBoardBench::FindChunk(partial.SaveState(), "BGG"), std::string::npos);
  EXPECT_EQ(FpBoardBench::FindChunk(full.SaveState(), "BGG"), std::string::npos);
}

}  // namespace
}  // namespace ZvrTest
