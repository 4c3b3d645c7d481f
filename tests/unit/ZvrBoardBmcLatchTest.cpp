// Latch multicarts: one row per decode the eighteen boards make of the written address and
// data, and what their resets keep.

#include <gtest/gtest.h>

#include "ZvrBoardCaseTable.hpp"

namespace ZvrTest {
namespace {

// Where a row's writes give only an address, the result must follow from the address alone; rows
// for boards that also decode data pass it as a second argument. A soft reset comes last in its
// row, so the banks listed are those after it: 110-in-1 and superhik 300 must still show the
// written ones, while 1200-in-1 must be back at its start.
TEST(BoardBmcLatchTest, AddressAndDataDecodes) {
  // Every id here is used by at least one row below, so a new board needs both a constant and
  // rows. Names that would start with a digit carry a leading B, since a C++ identifier can't
  // begin with one.
  const BoardType::Id B110IN1 = 0xFF880020, B1200IN1 = 0xE36002A0, B150IN1 = 0xCA440020, B20IN1 = 0xE76002A0,
                      B21IN1 = 0xC9430020, B31IN1 = 0xE5660020, B35IN1 = 0xCB440020, B36IN1 = 0xC8440020,
                      B64IN1 = 0xCC440020, B72IN1 = 0xE1770020, B9999999IN1 = 0xD5440000, A65AS = 0x646002A1,
                      GAMESTAR_B = 0x3A440020, GOLDEN190 = 0x64440020, NOVELDIAMOND = 0x36440000,
                      SUPERGUN20 = 0xD6330000, SUPER700 = 0x3E880020, SUPERHIK300 = 0xD4440020;
  // Two PRG entries are 16K banks and one is a 32K bank. 110-in-1 with $B0C1 takes PRG 3 from bits
  // 6 and up and CHR 1 from the low bits; bit 12 puts bank 3 in both halves and bit 13 sets
  // horizontal mirroring. 150-in-1 with $800E asks for banks 7 and 8, and 8 wraps to 0 in 128K.
  // Super 700 with $8541 and data 2 adds 64 for bit 6 to bank 5, giving 69, and its CHR bank is 1
  // * 4 + 2 = 6.
  RunCases({
      {"110-in-1 powers on in banks 0 and 1", {B110IN1, 2048, 1024}, {}, {0, 1}, {0}, "0101"},
      {"110-in-1 bank bit 6 from address bit 14", {B110IN1, 2048, 1024}, {W(0xC03F)}, {64, 65}, {127}, "0101"},
      {"110-in-1 16K mode", {B110IN1, 2048, 1024}, {W(0x9000)}, {0, 0}, {0}},
      {"110-in-1 horizontal", {B110IN1, 2048, 1024}, {W(0xB0C1)}, {3, 3}, {1}, "0011"},
      {"110-in-1 soft reset keeps the banks", {B110IN1, 2048, 1024}, {W(0xC03F), SOFT}, {64, 65}, {127}},

      {"1200-in-1 fixes the block's first bank at $C000", {B1200IN1, 512, 0}, {W(0x8001)}, {0, 0}, {}},
      {"1200-in-1 32K with bit 7", {B1200IN1, 512, 0}, {W(0x80FD)}, {30, 31}, {}, "0101"},
      {"1200-in-1 the block's last bank with bit 9", {B1200IN1, 512, 0}, {W(0x8206)}, {1, 7}, {}, "0011"},
      {"1200-in-1 every reset clears the latch", {B1200IN1, 512, 0}, {W(0x80FD), SOFT}, {0, 0}, {}, "0101"},

      {"150-in-1 decodes from $4020", {B150IN1, 128, 64}, {W(0x4022)}, {1, 1}, {1}, "0101"},
      {"150-in-1 horizontal below $8000", {B150IN1, 128, 64}, {W(0x5023)}, {1, 1}, {1}, "0011"},
      {"150-in-1 32K pairs with bits 2 and 3, wrapped", {B150IN1, 128, 64}, {W(0x800E)}, {7, 0}, {7}},

      {"20-in-1 pairs by address bit 5", {B20IN1, 512, 0}, {W(0x80A5)}, {4, 5}, {0}, "0011"},
      {"21-in-1 32K and CHR, mirroring kept", {B21IN1, 128, 32}, {W(0x8005)}, {1}, {1}, "0101"},
      {"31-in-1 32K bank 0", {B31IN1, 512, 256}, {W(0x8001)}, {0}, {1}, "0101"},
      {"31-in-1 16K games", {B31IN1, 512, 256}, {W(0x8025)}, {5, 5}, {5}, "0011"},
      {"35-in-1 by data", {B35IN1, 128, 64}, {W(0x8000, 0x17)}, {5, 5}, {7}},
      {"36-in-1 by address, on an odd size", {B36IN1, 96, 40}, {W(0x800D)}, {5, 5}, {5}, "0011"},
      {"64-in-1 32K with bits 1 and 2", {B64IN1, 128, 64}, {W(0x8006)}, {6, 7}, {6}, "0101"},
      {"64-in-1 16K otherwise", {B64IN1, 128, 64}, {W(0x8012)}, {2, 2}, {2}, "0011"},
      {"72-in-1 16K with bit 12", {B72IN1, 1024, 512}, {W(0x9080)}, {2, 2}, {0}, "0101"},
      {"72-in-1 32K without", {B72IN1, 1024, 512}, {W(0xA100)}, {2}, {0}, "0011"},
      {"9999999-in-1", {B9999999IN1, 128, 64}, {W(0x803A)}, {1}, {7}},

      {"a65as one screen page 1", {A65AS, 512, 0}, {W(0x8000, 0xA0)}, {16, 23}, {0}, "1111"},
      {"a65as one screen page 0", {A65AS, 512, 0}, {W(0x8000, 0x80)}, {0, 7}, {}, "0000"},
      {"a65as 32K", {A65AS, 512, 0}, {W(0x8000, 0x4A)}, {5}, {}, "0011"},

      {"gamestar b 32K with bit 6 clear", {GAMESTAR_B, 128, 64}, {W(0x8005)}, {4, 5}, {0}, "0101"},
      {"gamestar b 16K with bit 6 set", {GAMESTAR_B, 128, 64}, {W(0x8045)}, {5, 5}, {0}},
      {"gamestar b CHR wrapped", {GAMESTAR_B, 128, 64}, {W(0x80ED)}, {5, 5}, {5}, "0011"},
      {"190-in-1 by data", {GOLDEN190, 128, 64}, {W(0x8000, 0x0D)}, {3, 3}, {3}, "0011"},
      {"novel diamond", {NOVELDIAMOND, 128, 64}, {W(0x8006)}, {2}, {6}},
      {"supergun 20-in-1", {SUPERGUN20, 64, 32}, {W(0x800E)}, {3, 3}, {2}},
      {"super 700 16K with bank bit 6 from address bit 6", {SUPER700, 2048, 1024}, {W(0x8541, 0x02)}, {69, 69}, {6},
       "0101"},
      {"super 700 32K, CHR low bits from the data", {SUPER700, 2048, 1024}, {W(0x8382, 0x01)}, {2, 3}, {9}, "0011"},

      {"superhik 300 powers on in the last 32K", {SUPERHIK300, 128, 64}, {}, {6, 7}, {7}, "0011"},
      {"superhik 300 16K below $C000", {SUPERHIK300, 128, 64}, {W(0x8003)}, {3, 3}, {3}, "0101"},
      {"superhik 300 32K from $C000", {SUPERHIK300, 128, 64}, {W(0xC001)}, {0, 1}, {1}, "0101"},
      {"superhik 300 soft reset keeps the banks", {SUPERHIK300, 128, 64}, {W(0x8003), SOFT}, {3, 3}, {3}},
  });
}

}  // namespace
}  // namespace ZvrTest
