// Sachen boards: the register files of the 74LS374N and 8259 kinds with the read-back and the
// copyright switch, the small latch boards with their address ranges and read-backs, and
// Street Heroes on the MMC3 with its CHR register and region switch.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrDipSwitches.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id S74X374A = 0xF3350020;
constexpr BoardType::Id S74X374B = 0x96350000;
constexpr BoardType::Id S8259A = 0x8D560000;
constexpr BoardType::Id S8259B = 0x8A560000;
constexpr BoardType::Id S8259C = 0x8B560000;
constexpr BoardType::Id S8259D = 0x89560000;
constexpr BoardType::Id SA0036 = 0x95220000;
constexpr BoardType::Id SA0037 = 0x94340000;
constexpr BoardType::Id SA72007 = 0x91120000;
constexpr BoardType::Id SA72008 = 0x85330000;
constexpr BoardType::Id TCA01 = 0x8F210000;
constexpr BoardType::Id TCU01 = 0x93450000;
constexpr BoardType::Id TCU02 = 0x88230000;
constexpr BoardType::Id STREET_HEROES = 0x646702D0;

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// One row of the tables below: a board with its ROM sizes, the writes to make and the mapping they
// must leave.
struct Case {
  BoardType::Id id;
  std::uint32_t prgKb, chrKb;
  Writes writes;
  std::uint32_t prg8000;     // 8K bank at $8000
  std::uint32_t chr[2];      // 1K banks at PPU $0000 and $1C00
  const char* mirroring;
};

// Builds a new board for the case, applies its writes in order and compares the mapping. The trace
// reads the first write, so a case needs at least one.
void Expect(const Case& c) {
  SCOPED_TRACE(testing::Message() << std::hex << c.id << ", first $" << c.writes.front().first << " = "
                                  << c.writes.front().second << ", " << std::dec << c.writes.size() << " writes");
  FpBoardBench bench({c.id, c.prgKb, c.chrKb});
  ASSERT_TRUE(bench.board);
  for (const auto& write : c.writes) bench.Poke(write.first, write.second);
  EXPECT_EQ(bench.PrgBank(0x8000), c.prg8000);
  EXPECT_EQ(bench.ChrOffset(0), c.chr[0]);
  EXPECT_EQ(bench.ChrOffset(7), c.chr[1]);
  EXPECT_EQ(bench.Mirroring(), c.mirroring);
}

// Where address bit 8 is set, an even address selects a register and an odd one writes it. On the
// 74LS374N kinds several registers build one CHR bank number: on the first, register 2 gives 8,
// register 4 gives 1 and register 6 twice its value, so 1, 1 and 3 make 8 + 1 + 6 = 15, 1K bank
// 120. On the 8259A register 4 supplies higher bits: 1 makes 8, doubled to 2K bank 16, so page 0
// shows 32.
TEST(BoardSachenTest, RegisterFilesSwitchPrgChrAndNameTables) {
  const Case cases[] = {
      {S74X374A, 64, 128, {{0x4100, 0}, {0x4101, 0xFF}}, 0, {24, 31}, "0101"},  // index 0: PRG 0, CHR 3
      {S74X374A, 64, 128, {{0x4100, 5}, {0x4101, 0x03}}, 4, {0, 7}, "0101"},
      {S74X374A, 64, 128, {{0x4100, 2}, {0x4101, 1}, {0x4100, 4}, {0x4101, 1}, {0x4100, 6}, {0x4101, 3}},
       0, {120, 127}, "0101"},
      {S74X374A, 64, 32, {{0x4100, 2}, {0x4101, 1}, {0x4100, 4}, {0x4101, 1}}, 0, {8, 15}, "0101"},  // bit 3 lost
      {S74X374A, 64, 128, {{0x5F00, 7}, {0x5FFF, 1}}, 0, {0, 7}, "0011"},
      {S74X374A, 64, 128, {{0x4200, 7}, {0x4201, 1}}, 0, {0, 7}, "0101"},  // bit 8 clear: no port
      {S74X374B, 64, 128, {{0x4100, 2}, {0x4101, 1}}, 4, {64, 71}, "0101"},
      {S74X374B, 64, 128, {{0x4100, 5}, {0x4101, 7}, {0x4100, 6}, {0x4101, 3}, {0x4100, 4}, {0x4101, 1}},
       4, {56, 63}, "0101"},                                                  // PRG 7 wraps to 1
      {S74X374B, 64, 128, {{0x4100, 7}, {0x4101, 4}}, 0, {0, 7}, "0111"},
      {S74X374B, 64, 128, {{0x4100, 7}, {0x4101, 6}}, 0, {0, 7}, "0000"},
      {S8259A, 256, 256, {{0x4100, 0}, {0x4101, 3}, {0x4100, 7}, {0x4101, 1}}, 0, {12, 15}, "0101"},
      {S8259A, 256, 256, {{0x4100, 1}, {0x4101, 2}, {0x4100, 4}, {0x4101, 1}}, 0, {32, 35}, "0101"},
      {S8259B, 256, 256, {{0x4100, 3}, {0x4101, 5}, {0x4100, 4}, {0x4101, 2}}, 0, {32, 43}, "0101"},
      {S8259C, 256, 256, {{0x4100, 3}, {0x4101, 1}, {0x4100, 7}, {0x4101, 0x06}}, 0, {0, 15}, "0000"},
      {S8259D, 256, 256, {{0x4100, 0}, {0x4101, 5}, {0x4100, 5}, {0x4101, 9}}, 4, {5, 255}, "0101"},
      {S8259D, 256, 256, {{0x7F00, 3}, {0x7FFF, 4}, {0x7F00, 4}, {0x7FFF, 7}}, 0, {0, 255}, "0101"},
  };
  // In the first 8259A case bit 0 of register 7 makes register 0 serve the whole CHR space: 3
  // gives 2K banks 6 and 7 at the two ends, hence 12 and 15. On the 8259D the upper 4K stays on
  // the end of CHR-ROM, so page 7 shows 255 whatever is written.
  for (const Case& c : cases) Expect(c);
}

// The read-back is the selected index inverted within six bits, with bit 0 flipped once more: 5
// gives 0x3A, then 0x3B, and 0 gives 0x3F, then 0x3E. This ROM does not match the game with the
// switch, so the board offers no DIP device and its state holds no S7B chunk.
TEST(BoardSachenTest, ReadBackAndTheCopyrightSwitch) {
  FpBoardBench plain({S74X374B, 64, 128});
  ASSERT_TRUE(plain.board);
  EXPECT_EQ(plain.board->QueryDevice(Board::DEVICE_DIP_SWITCHES), nullptr);
  plain.Poke(0x4100, 5);
  EXPECT_EQ(plain.Peek(0x4100), 0x3Bu);  // as "Sachen"
  EXPECT_EQ(plain.Peek(0x5FFE), 0x3Bu);
  plain.Poke(0x4100, 0);
  EXPECT_EQ(plain.Peek(0x4100), 0x3Eu);
  // Open bus shows as the high byte of the address.
  EXPECT_EQ(plain.Peek(0x4000), 0x40u);  // outside the blocks: open bus
  EXPECT_EQ(plain.Peek(0x4200), 0x42u);
  const std::string saved = plain.SaveState();
  EXPECT_EQ(FpBoardBench::FindChunk(saved, "S7B"), std::string::npos);
}

// Builds the board after setting the PRG-ROM's last four bytes so that its CRC-32 is the one
// of the game with the copyright switch: four zero bytes from register X give the wanted
// register, and the bytes are X XOR the register before them.
Board* MakeSwitchedBoard(const Board::Context& context) {
  // The usual table for the reflected CRC-32, one entry for each byte value.
  std::uint32_t table[256];
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320 ^ c >> 1 : c >> 1;
    table[i] = c;
  }
  Vud::Core::Ram& rom = context.prg;
  // Complementing the finished CRC gives back the raw register as it stood before the last four
  // bytes.
  const std::uint32_t before = ~Vud::Core::Crc32::Compute(rom.Mem(), rom.Size() - 4);
  // The raw register that must stand at the end, from which the loop walks backwards.
  std::uint32_t state = ~0x858130BFU;
  // A forward step on a zero byte is table[r & 0xFF] ^ r >> 8. The shifted part has an empty top
  // byte, so the top byte of the result names the table entry by itself. No two entries share a
  // top byte, so the search ends on exactly one k, which was the low byte of the earlier register.
  for (int step = 0; step < 4; ++step) {
    std::uint32_t k = 0;
    while ((table[k] >> 24) != (state >> 24)) ++k;
    state = (state ^ table[k]) << 8 | k;
  }
  // The CRC takes bytes in by XOR from the low end, so four data bytes act like zero bytes fed to
  // a register already XORed with them. That is why the low byte is stored first.
  const std::uint32_t bytes = state ^ before;
  for (std::uint32_t i = 0; i < 4; ++i) rom[rom.Size() - 4 + i] = static_cast<std::uint8_t>(bytes >> (8 * i));
  // The ROM must be patched before this call, since the board looks at its contents when it is
  // created.
  return Board::Create(context);
}

TEST(BoardSachenTest, TheCopyrightSwitchFlipsTheReadBackAndIsSaved) {
  FpBoardBench bench({S74X374B, 64, 128}, &MakeSwitchedBoard);
  ASSERT_TRUE(bench.board);
  // Confirms the patched ROM first; otherwise a missing switch below could be blamed on the board.
  ASSERT_EQ(Vud::Core::Crc32::Compute(bench.prg.Mem(), bench.prg.Size()), 0x858130BFu);
  auto* switches = static_cast<Vud::Core::DipSwitches*>(bench.board->QueryDevice(Board::DEVICE_DIP_SWITCHES));
  ASSERT_NE(switches, nullptr);
  EXPECT_STREQ(switches->GetDipName(0), "Copyright");
  EXPECT_STREQ(switches->GetValueName(0, switches->GetValue(0)), "Sachen");
  bench.Poke(0x4100, 5);
  EXPECT_EQ(bench.Peek(0x4100), 0x3Bu);
  // The second setting drops the extra flip of bit 0, so index 5 reads 0x3A instead of 0x3B.
  switches->SetValue(0, 1);
  EXPECT_STREQ(switches->GetValueName(0, switches->GetValue(0)), "Sachen & Hacker");
  EXPECT_EQ(bench.Peek(0x4100), 0x3Au);

  const std::string saved = bench.SaveState();
  ASSERT_NE(FpBoardBench::FindChunk(saved, "S7B"), std::string::npos);
  // Moves the switch away from its saved value, so the 1 seen after loading comes from the state.
  switches->SetValue(0, 0);
  bench.LoadState(saved);
  EXPECT_EQ(switches->GetValue(0), 1u);
  EXPECT_EQ(bench.SaveState(), saved);
}

// Register 5 is the PRG bank: 3 selects 8K bank 12 and leaves the CHR mapping alone. With no
// CHR-ROM the board has CHR-RAM, whose pages stay in order whatever the CHR registers hold.
TEST(BoardSachenTest, EightTwoFiveNineRegisterFiveLeavesChrAndRamNeverSwitches) {
  FpBoardBench bench({S8259A, 256, 256});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x4100, 0);
  bench.Poke(0x4101, 3);
  EXPECT_EQ(bench.ChrOffset(0), 12u);
  bench.Poke(0x4100, 5);
  bench.Poke(0x4101, 3);
  EXPECT_EQ(bench.PrgBank(0x8000), 12u);
  EXPECT_EQ(bench.ChrOffset(0), 12u);

  FpBoardBench ram({S8259B, 256, 0});
  ASSERT_TRUE(ram.board);
  ram.Poke(0x4100, 0);
  ram.Poke(0x4101, 3);
  EXPECT_EQ(ram.ChrOffset(2), 2u);
  ram.Poke(0x4100, 7);
  // Bits 1 and 2 of register 7 choose the mirroring, so 2 means "0011" here as it would with
  // CHR-ROM.
  ram.Poke(0x4101, 2);  // the mirroring still changes
  EXPECT_EQ(ram.Mirroring(), "0011");

  const std::string saved = bench.SaveState();
  bench.PowerOn();
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
}

// One byte holds the PRG and CHR banks in a layout that differs by board, and numbers past the ROM
// wrap. On the SA72008 the low two bits are CHR and the next is PRG, so 0x07 gives CHR 3, from 24,
// and PRG 1. On the TCU01 the CHR bank starts at bit 3 and PRG joins bits 7 and 2: 0x8C gives CHR
// 17, wrapped to 1, and PRG 3, 8K bank 12. The TCU01 answers where the low address bits are 2, so
// $4100 and $4103 do nothing.
TEST(BoardSachenTest, LatchBoardsAndTheirRanges) {
  const Case cases[] = {
      {SA0036, 32, 16, {{0x8000, 0x80}}, 0, {8, 15}, "0101"},
      {SA0036, 32, 16, {{0xFFFF, 0x7F}}, 0, {0, 7}, "0101"},
      {SA0037, 64, 64, {{0x8001, 0xFF}}, 4, {56, 63}, "0101"},   // 0xFF: PRG 31 and CHR 255 wrapped
      {SA0037, 64, 64, {{0x8000, 0xFF}}, 0, {0, 7}, "0101"},     // over ROM byte 0
      {SA72007, 16, 16, {{0x4200, 0x80}}, 0, {8, 15}, "0101"},   // $4200 closes the $4100 range
      {SA72007, 16, 16, {{0x6000, 0x80}}, 0, {8, 15}, "0101"},
      {SA72007, 16, 16, {{0x4201, 0x80}}, 0, {0, 7}, "0101"},
      {SA72008, 64, 32, {{0x6000, 0x07}}, 4, {24, 31}, "0101"},
      {SA72008, 64, 32, {{0x4100, 0x0A}}, 0, {16, 23}, "0101"},  // PRG 2 wraps,
      {TCU01, 128, 128, {{0x4102, 0x80}}, 8, {0, 7}, "0101"},   // CHR 16 wraps at 128K
      {TCU01, 128, 128, {{0x8102, 0x8C}}, 12, {8, 15}, "0101"},
      {TCU01, 128, 128, {{0x4100, 0x8C}, {0x4103, 0x8C}}, 0, {0, 7}, "0101"},
      {TCU02, 32, 32, {{0x4102, 0x01}}, 0, {0, 7}, "0101"},      // (1 + 3) & 0x0F = 4 -> bank 4 of 4: 0
      {TCU02, 32, 32, {{0x5F06, 0x00}}, 0, {24, 31}, "0101"},
  };
  for (const Case& c : cases) Expect(c);
}

// The TCA01 answers with 0x40 plus the low six address bits inverted: $4101 gives 0x7E and $413F
// gives 0x40. Addresses with bit 8 clear read as open bus.
TEST(BoardSachenTest, ReadBacksOfTheSmallBoards) {
  FpBoardBench tca({TCA01, 32, 8});
  ASSERT_TRUE(tca.board);
  EXPECT_EQ(tca.Peek(0x4100), 0x7Fu);
  EXPECT_EQ(tca.Peek(0x4101), 0x7Eu);
  EXPECT_EQ(tca.Peek(0x413F), 0x40u);
  EXPECT_EQ(tca.Peek(0x4200), 0x42u);
  // Power-on leaves a pattern in CPU RAM, sampled here at three places. A soft reset must not lay
  // it down again, so the 0x11 written below survives.
  EXPECT_EQ(tca.cpu.GetRam()[0x004], 0x7Fu);
  EXPECT_EQ(tca.cpu.GetRam()[0x003], 0x00u);
  EXPECT_EQ(tca.cpu.GetRam()[0x00A], 0xDFu);
  tca.cpu.GetRam()[0x004] = 0x11;
  tca.SoftReset();
  EXPECT_EQ(tca.cpu.GetRam()[0x004], 0x11u);

  FpBoardBench tcu({TCU02, 32, 32});
  ASSERT_TRUE(tcu.board);
  // The TCU02 adds 3 within the low four bits, without a carry into the bits above: 0x0D becomes
  // 0, and 0x3F becomes 0x32. The read-back adds 0x40 to that, giving 0x40 and 0x72.
  tcu.Poke(0x4102, 0x0D);
  EXPECT_EQ(tcu.ChrOffset(0), 0u);
  EXPECT_EQ(tcu.Peek(0x4100), 0x40u);
  tcu.Poke(0x4102, 0x3F);
  EXPECT_EQ(tcu.Peek(0x5F04), 0x72u);
  EXPECT_EQ(tcu.Peek(0x4101), 0x41u);
  const std::string saved = tcu.SaveState();
  tcu.PowerOn();
  EXPECT_EQ(tcu.Peek(0x4100), 0x40u);
  tcu.LoadState(saved);
  EXPECT_EQ(tcu.Peek(0x4100), 0x72u);
}

// The register at $4100 extends the MMC3 CHR banks and can put CHR-RAM in their place, while a
// read of the same address reports the region switch as 0x00 or 0xFF.
TEST(BoardSachenTest, StreetHeroesChrRegisterAndRegion) {
  FpBoardBench bench({STREET_HEROES, 512, 512});
  ASSERT_TRUE(bench.board);
  auto& switches = *static_cast<Vud::Core::DipSwitches*>(bench.board->QueryDevice(Board::DEVICE_DIP_SWITCHES));
  EXPECT_STREQ(switches.GetDipName(0), "Region");
  EXPECT_EQ(bench.Peek(0x4100), 0x00u);
  switches.SetValue(0, 1);
  EXPECT_STREQ(switches.GetValueName(0, switches.GetValue(0)), "Asia");
  EXPECT_EQ(bench.Peek(0x4100), 0xFFu);

  bench.Poke(0x8000, 2);
  bench.Poke(0x8001, 0x21);  // R2 at $1000
  bench.Poke(0x4100, 0x08);
  EXPECT_EQ(bench.ChrOffset(0), 0x100u);  // R0 halves gain 256 by bit 3
  EXPECT_EQ(bench.ChrOffset(4), 0x21u);
  // Bit 0 serves the page at $1000: 0x21 gains 256, and page 0 loses its own since bit 3 is now
  // clear.
  bench.Poke(0x4100, 0x01);
  EXPECT_EQ(bench.ChrOffset(0), 0x00u);
  EXPECT_EQ(bench.ChrOffset(4), 0x121u);
  // Bit 6 maps 8K of CHR-RAM in order, source 1 in the bench, and sets the MMC3 banks aside.
  bench.Poke(0x4100, 0x40);
  for (std::uint32_t page = 0; page < 8; ++page) {
    EXPECT_EQ(bench.ChrSource(page), 1u);
    EXPECT_EQ(bench.ChrOffset(page), page);
  }
  // The MMC3 still takes the new value in R2 while CHR-RAM shows, and 0x22 appears once bit 6 is
  // cleared.
  bench.Poke(0x8001, 0x22);  // CHR-RAM stays
  EXPECT_EQ(bench.ChrSource(4), 1u);
  bench.Poke(0x4100, 0x00);
  EXPECT_EQ(bench.ChrSource(4), 0u);
  EXPECT_EQ(bench.ChrOffset(4), 0x22u);

  bench.Poke(0x4100, 0x02);
  const std::string saved = bench.SaveState();
  // The MMC3's chunk comes before the board's own in the saved state.
  EXPECT_LT(FpBoardBench::FindChunk(saved, "MM3"), FpBoardBench::FindChunk(saved, "SSH"));
  // Both the switch and the registers are changed before loading, so the 0xFF read back must come
  // from the state.
  switches.SetValue(0, 0);
  bench.PowerOn();
  bench.LoadState(saved);
  EXPECT_EQ(bench.Peek(0x4100), 0xFFu);
  EXPECT_EQ(bench.SaveState(), saved);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Sachen::S74x374a", "Sachen::S74x374b", "Sachen::S8259", "Sachen::Sa0036", "Sachen::Sa0037",
                "Sachen::Sa72007", "Sachen::Sa72008", "Sachen::Tca01", "Sachen::Tcu01", "Sachen::Tcu02",
                "Sachen::StreetHeroes"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"sachen_8259", "SACHEN 8259A"},
    {"sachen_tcu02", "SACHEN TCU02"},
};

TEST(BoardSachenTest, EveryIdBuildsItsClass) {
  // Eleven class names give fourteen ids, because the one 8259 class covers its A, B, C and D
  // kinds.
  EXPECT_EQ(FamilyIds().size(), 14u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardSachenTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

// Board names and mapper numbers are separate routes to an id, and several boards are checked by
// both: the 8259A is reached by its name and by mapper 141.
TEST(BoardSachenTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {L"UNL-SACHEN-74LS374N", 0, 0, 128, 32, 0, 0x96350000}, {L"UNL-SACHEN-8259A", 0, 0, 128, 32, 0, 0x8D560000},
      {L"SACHEN-8259D", 0, 0, 128, 32, 0, 0x89560000}, {L"UNL-SA-0037", 0, 0, 128, 32, 0, 0x94340000},
      {L"UNL-SA-72007", 0, 0, 128, 32, 0, 0x91120000}, {L"UNL-SA-NROM", 0, 0, 128, 32, 0, 0x8F210000},
      {L"UNL-TC-U01-1.5M", 0, 0, 128, 32, 0, 0x93450000}, {L"UNL-SHERO", 0, 0, 128, 32, 0, 0x646702D0},
      {nullptr, 243, 0, 128, 32, 0, 0xF3350020, true}, {nullptr, 150, 0, 128, 32, 0, 0x96350000, true},
      {nullptr, 141, 0, 128, 32, 0, 0x8D560000, true}, {nullptr, 138, 0, 128, 32, 0, 0x8A560000, true},
      {nullptr, 139, 0, 128, 32, 0, 0x8B560000, true}, {nullptr, 137, 0, 128, 32, 0, 0x89560000, true},
      {nullptr, 149, 0, 128, 32, 0, 0x95220000, true}, {nullptr, 148, 0, 128, 32, 0, 0x94340000, true},
      {nullptr, 145, 0, 128, 32, 0, 0x91120000, true}, {nullptr, 133, 0, 128, 32, 0, 0x85330000, true},
      {nullptr, 143, 0, 128, 32, 0, 0x8F210000, true}, {nullptr, 147, 0, 128, 32, 0, 0x93450000, true},
      {nullptr, 136, 0, 128, 32, 0, 0x88230000, true},
  });
}

TEST(BoardSachenTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardSachenTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardSachenTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {"S7A", "S7B", "S82", "S02", "SSH"});
}

}  // namespace
}  // namespace ZvrTest
