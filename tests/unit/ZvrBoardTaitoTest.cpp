// Taito's boards: the X1-005 and its locked RAM and name-table wirings, the X1-017 and its RAM,
// both RAMs as battery files, the TC0190FMC and the PAL16R4's scanline counter.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrA12ProbeHarness.hpp"
#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrChips.hpp"
#include "core/ZvrFile.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/taito/ZvrBoardTaitoTc0190fmcPal16r4.hpp"
#include "core/boards/taito/ZvrBoardTaitoX1005.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Boards::Taito::X1005;

// Checks four Taito boards from single registers up to whole programs. Tables of writes with the
// expected banks go through ExpectBanks, and the X1-005 is built a second time with edited chip
// pins to reach its other name-table wiring. BatteryFiles stands in for the host's file callback,
// so chip RAM can be loaded and saved without a disk. The scanline counter is clocked by hand
// through a probe subclass, which gives exact rise counts. The family tests at the end share one
// id list and one program list.
constexpr BoardType::Id X1_005 = 0x50560000;
constexpr BoardType::Id X1_017 = 0x52560010;
constexpr BoardType::Id TC0190FMC = 0x21560020;
constexpr BoardType::Id PAL16R4 = 0x30560020;

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// After the writes, prg holds the 8K banks at $8000, $A000, $C000 and $E000, chr the 1K bank of
// each pattern page, and nmt one RAM page digit for each name table.
struct BankCase {
  const char* name;
  BoardType::Id id;
  Writes writes;
  std::uint32_t prg[4];
  std::uint32_t chr[8];
  const char* nmt;
};

void ExpectBanks(const BankCase& c, FpBoardBench::Maker make = &Board::Create) {
  SCOPED_TRACE(c.name);
  // The chip name is given for every board because MakeAlternateX1005 looks that chip up and edits
  // it. The wired layout is vertical, so a "0011" after reset comes from the board's own register.
  FpBoardBench bench({c.id, 128, 128, BoardType::NMT_VERTICAL, false, L"X1-005"}, make);
  ASSERT_TRUE(bench.board);
  for (const auto& write : c.writes) bench.Poke(write.first, write.second);
  for (std::uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.prg[slot]) << slot;
  for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(bench.ChrBank(page), c.chr[page]) << page;
  EXPECT_EQ(bench.Mirroring(), c.nmt);
}

// The chip list of the alternate wiring: pin 17 drives the name tables' line 10, pin 31 is free.
Board* MakeAlternateX1005(const Board::Context& context) {
  // The result is used unchecked: the context must list an X1-005, as the one from ExpectBanks
  // does.
  Vud::Core::Chips::Type* chip = context.chips.Find(L"X1-005");
  chip->pins[17] = L"CIRAM A10";
  chip->pins[31] = L"nc";
  // Builds the class directly after the pins are edited, since the wiring is read from the chip
  // list.
  return Vud::Core::Boards::BoardFactory::Make<X1005>(context);
}

TEST(BoardTaitoTest, RegistersSwitchBanksAndMirroring) {
  // The rows also cover masking. On the X1-005, PRG 0x15 wraps to 5 among 16 banks, and a 2K CHR
  // value of 0x0B drops bit 0 and shows 10 and 11. The X1-017 takes its PRG bank from bit 2
  // upwards, so 5, 0x0B and 0x0F become 1, 2 and 3. On the TC0190FMC, 0x45 is bank 5 plus the
  // mirroring bit 6, while the PAL16R4 ignores that bit at $8000.
  const BankCase cases[] = {
      {"X1-005 reset", X1_005, {}, {0, 1, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, "0011"},
      {"X1-005 banks", X1_005, {{0x7EFB, 3}, {0x7EFC, 4}, {0x7EFF, 0x15}, {0x7EF1, 0x0B}, {0x7EF4, 0x31}},
       {3, 4, 5, 15}, {0, 1, 10, 11, 4, 5, 0x31, 7}, "0011"},
      {"X1-005 vertical", X1_005, {{0x7EF7, 1}}, {0, 1, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, "0101"},
      {"X1-017 banks", X1_017, {{0x7EFA, 5}, {0x7EFB, 0x0B}, {0x7EFC, 0x0F}, {0x7EF1, 3}, {0x7EF4, 0x21}},
       {1, 2, 3, 15}, {0, 1, 2, 3, 4, 5, 0x21, 7}, "0011"},
      {"X1-017 halves swapped", X1_017, {{0x7EF0, 0x10}, {0x7EF6, 2}}, {0, 1, 14, 15}, {4, 5, 6, 7, 16, 17, 2, 3},
       "0011"},
      {"TC0190FMC", TC0190FMC, {{0x8004, 0x45}, {0x8001, 6}, {0x8002, 3}, {0xA007, 0x77}}, {5, 6, 14, 15},
       {6, 7, 2, 3, 4, 5, 6, 0x77}, "0011"},
      {"TC0190FMC decodes $8000-$8FFF and $A000-$AFFF", TC0190FMC, {{0x9000, 0x45}, {0xB000, 9}, {0xC000, 1}},
       {0, 1, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, "0101"},
      {"PAL16R4: no mirroring bit at $8000", PAL16R4, {{0x8000, 0x45}, {0x8003, 2}}, {5, 1, 14, 15},
       {0, 1, 4, 5, 4, 5, 6, 7}, "0101"},
      {"PAL16R4: mirroring at $E000", PAL16R4, {{0xE000, 0x40}}, {0, 1, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, "0011"},
  };
  for (const BankCase& c : cases) ExpectBanks(c);

  // In this wiring the mirroring register has no effect and the latest CHR write decides the page.
  // 0x81 at $7EF3 selects page 1 through bit 7; 0x01 at $7EF0 then returns to page 0, and the
  // write to $7EF6 changes nothing.
  const BankCase alternate[] = {
      {"X1-005 alternate reset", X1_005, {}, {0, 1, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, "0000"},
      {"X1-005 alternate: bit 7 picks the page", X1_005, {{0x7EF3, 0x81}}, {0, 1, 14, 15}, {0, 1, 2, 3, 4, 1, 6, 7},
       "1111"},
      {"X1-005 alternate: back to page 0", X1_005, {{0x7EF3, 0x81}, {0x7EF0, 0x01}, {0x7EF6, 1}}, {0, 1, 14, 15},
       {0, 1, 2, 3, 4, 1, 6, 7}, "0000"},  // $81 wraps at the 128K CHR
  };
  for (const BankCase& c : alternate) ExpectBanks(c, &MakeAlternateX1005);
}

// The alternate wiring needs both signs: pin 17 on CIRAM A10 and pin 31 unconnected, compared
// without regard to case. A pin that is absent, or no such chip at all, means the normal wiring.
TEST(BoardTaitoTest, X1005WiringIsTheChipListsPins) {
  const struct {
    const wchar_t* pin17;
    const wchar_t* pin31;
    bool alternate;
  } cases[] = {{L"CIRAM A10", L"NC", true}, {L"ciram a10", L"nc", true}, {L"CIRAM A11", L"NC", false},
               {L"CIRAM A10", nullptr, false}, {nullptr, L"NC", false}, {L"PRG A10", L"GND", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alternate);
    Vud::Core::Chips chips;
    chips.Add(L"X1-005");
    if (c.pin17) chips.Find(L"X1-005")->pins[17] = c.pin17;
    if (c.pin31) chips.Find(L"X1-005")->pins[31] = c.pin31;
    // The bench serves here as a source of a CPU, a PPU and ROMs for the context; the board it
    // built is not examined.
    FpBoardBench bench({X1_005, 128, 128});
    Board::Context context(&bench.cpu, nullptr, &bench.ppu, bench.prg, bench.chr, bench.trainer,
                           BoardType::NMT_VERTICAL, false, false, chips);
    EXPECT_EQ(X1005::DetectVersion(context), c.alternate);
  }
  Vud::Core::Chips none;
  FpBoardBench bench({X1_005, 128, 128});
  Board::Context context(&bench.cpu, nullptr, &bench.ppu, bench.prg, bench.chr, bench.trainer,
                         BoardType::NMT_VERTICAL, false, false, none);
  EXPECT_FALSE(X1005::DetectVersion(context));
}

TEST(BoardTaitoTest, X1005RamAnswersOnlyWhileUnlocked) {
  FpBoardBench bench({X1_005, 128, 128});
  ASSERT_TRUE(bench.board);
  // While locked, a read returns the high byte of the address, 0x7F, as left on the bus.
  EXPECT_EQ(bench.Peek(0x7F00), 0x7Fu);
  bench.Poke(0x7F05, 0x11);  // lost
  // 0xA3 is the key, and $7EF8 and $7EF9 reach the same register. The byte at $7F05 then reads 0,
  // which proves that the earlier write was dropped and not merely hidden.
  bench.Poke(0x7EF9, 0xA3);
  EXPECT_EQ(bench.Peek(0x7EF8), 0xA3u);
  EXPECT_EQ(bench.Peek(0x7F05), 0x00u);
  bench.Poke(0x7F05, 0x5A);
  // The 128 bytes appear twice in $7F00-$7FFF, so $7F85 is $7F05.
  EXPECT_EQ(bench.Peek(0x7F85), 0x5Au);

  bench.SoftReset();
  EXPECT_EQ(bench.Peek(0x7F05), 0x5Au);
  // Any other value locks again. The content is kept underneath, so 0x5A returns with the key
  // while 0x66 is lost.
  bench.Poke(0x7EF8, 0xA2);
  bench.Poke(0x7F05, 0x66);
  EXPECT_EQ(bench.Peek(0x7F05), 0x7Fu);
  bench.Poke(0x7EF8, 0xA3);
  EXPECT_EQ(bench.Peek(0x7F05), 0x5Au);
  // A hard reset clears the key, unlike the soft reset above.
  bench.PowerOn();
  EXPECT_EQ(bench.Peek(0x7F05), 0x7Fu);
}

TEST(BoardTaitoTest, X1017RamIsAlwaysOpenAndItsChrRegistersComeBackFromAState) {
  FpBoardBench bench({X1_017, 128, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x6000, 0x12);
  bench.Poke(0x73FF, 0x34);
  EXPECT_EQ(bench.Peek(0x6000), 0x12u);
  EXPECT_EQ(bench.Peek(0x73FF), 0x34u);
  // The RAM ends at $73FF; beyond it the bus value 0x74 is read.
  EXPECT_EQ(bench.Peek(0x7400), 0x74u);

  // Bit 1 swaps the CHR halves, so $7EF0 now drives pages 4-5, $7EF2 page 0 and $7EF3 page 1.
  bench.Poke(0x7EF6, 2);
  bench.Poke(0x7EF0, 0x08);
  bench.Poke(0x7EF3, 0x29);
  const std::string saved = bench.SaveState();
  FpBoardBench fresh({X1_017, 128, 128});
  ASSERT_TRUE(fresh.board);
  fresh.LoadState(saved);
  EXPECT_EQ(fresh.SaveState(), saved);
  // Writing one register after the load shows whether the others were restored too: a board that
  // brought back the mapping but not its registers could show wrong banks on the remaining pages.
  fresh.Poke(0x7EF2, 0x30);  // only its own bank moves
  const std::uint32_t expected[8] = {0x30, 0x29, 6, 7, 8, 9, 2, 3};
  for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(fresh.ChrBank(page), expected[page]) << page;
  EXPECT_EQ(fresh.Peek(0x73FF), 0x34u);
}

// Hands out a pattern for battery loads and keeps what the saves hand over.
class BatteryFiles {
 public:
  // The callback is global and holds a pointer to this object, so just one instance may be active
  // and it must outlive every load and save it is to answer.
  BatteryFiles() { Vud::Api::User::fileIoCallback.Set(&Answer, this); }
  ~BatteryFiles() { Vud::Api::User::fileIoCallback.Unset(); }

  unsigned long offered = 0;
  std::string saved;

 private:
  static void Answer(void* user, Vud::Api::User::File& request) {
    BatteryFiles& self = *static_cast<BatteryFiles*>(user);
    if (request.GetAction() == Vud::Api::User::File::LOAD_BATTERY) {
      // The largest size the board accepts equals its RAM size, so the pattern fills the RAM
      // completely. It stays 0 when no battery load is requested.
      self.offered = request.GetMaxSize();
      const std::string content(self.offered, '\x42');
      request.SetContent(content.data(), static_cast<unsigned long>(content.size()));
    } else if (request.GetAction() == Vud::Api::User::File::SAVE_BATTERY) {
      const void* data = nullptr;
      unsigned long size = 0;
      // A negative result means failure, in which case saved keeps its former content.
      if (request.GetContent(data, size) >= 0) self.saved.assign(static_cast<const char*>(data), size);
    }
  }
};

// The sizes match the address ranges: 128 bytes for the X1-005 and 5120, or $6000-$73FF, for the
// X1-017. Without a battery no file may be requested, so offered stays 0.
TEST(BoardTaitoTest, ChipRamIsTheBatteryFile) {
  const struct {
    BoardType::Id id;
    bool battery;
    unsigned long size;
    std::uint32_t unlock, address;
  } cases[] = {{X1_005, true, 128, 0x7EF8, 0x7F10}, {X1_017, true, 5120, 0x7EF7, 0x6010}, {X1_005, false, 0, 0, 0},
               {X1_017, false, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << " " << c.battery);
    // Declared before the bench so that the callback is in place for the load and, as locals are
    // destroyed in reverse order, is removed after the board is gone.
    BatteryFiles files;
    FpBoardBench bench({c.id, 128, 128, BoardType::NMT_VERTICAL, c.battery});
    ASSERT_TRUE(bench.board);
    Vud::Core::File file;
    bench.board->Load(file);
    EXPECT_EQ(files.offered, c.size);
    if (!c.battery) continue;
    // Power-on after the load shows that battery-backed RAM survives a hard reset. The key written
    // next matters to the X1-005; the other chip's RAM is open anyway.
    bench.PowerOn();
    bench.Poke(c.unlock, 0xA3);
    EXPECT_EQ(bench.Peek(c.address), 0x42u);
    bench.Poke(c.address, 0x24);
    bench.board->Save(file);
    ASSERT_EQ(files.saved.size(), c.size);
    // Both addresses end in 0x10, so the changed byte must sit at file offset 0x10 with its
    // neighbour still holding the loaded pattern.
    EXPECT_EQ(files.saved[0x10], '\x24');
    EXPECT_EQ(files.saved[0x11], '\x42');
  }
}

// A PAL16R4 board whose A12 line the test drives itself.
class ProbedPal16r4 : public Vud::Core::Boards::Taito::Tc0190fmcPal16r4 {
 public:
  explicit ProbedPal16r4(const Board::Context& context) : Tc0190fmcPal16r4(context) {}

  // Calls the counter's static line handler directly, so the test decides when each rise happens.
  // The counter is not reachable from outside, hence the subclass.
  void Line(std::uint32_t address, std::uint32_t cycle) { decltype(irq)::Line_Signaled(&irq, address, cycle); }
};

class Pal16r4Bench : public A12Bench<ProbedPal16r4> {
 public:
  Pal16r4Bench() : A12Bench({PAL16R4, 128, 128}) {}

  // Three bytes: a flag byte whose bit 0 means enabled, and the count and latch.
  std::string IrqRecord() const { return Record("TTC", "IRQ", 3); }
};

// The board negates the written byte: 0xFF is a latch of 1, 0xFE of 2 and 0xF0 of 16. After the
// rise that reloads, that many more rises raise the IRQ, so 0xF0 is still quiet after 15.
TEST(BoardTaitoTest, Pal16r4CountsTheNegatedLatch) {
  const struct {
    std::uint32_t data, rises;
    bool fired;
  } cases[] = {{0xFF, 1, true}, {0xFE, 1, false}, {0xFE, 2, true}, {0xF0, 16, true}, {0xF0, 15, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.data << " " << c.rises);
    Pal16r4Bench bench;
    ASSERT_TRUE(bench.board);
    bench.Poke(0xC000, c.data);
    bench.Poke(0xC001, 0);
    bench.Poke(0xC002, 0);
    bench.Rise();  // the reload
    for (std::uint32_t rise = 1; rise < c.rises + 1; ++rise) bench.Rise();
    EXPECT_EQ(bench.IrqRaised(), c.fired);
  }
}

TEST(BoardTaitoTest, Pal16r4ZeroLatchFiresOnceAndCloseRisesCountOnce) {
  Pal16r4Bench bench;
  ASSERT_TRUE(bench.board);
  bench.Poke(0xC000, 0xFE);
  bench.Poke(0xC001, 0);
  bench.Rise();  // count 2
  // The count is 2 when the zero latch is reloaded. Going from a nonzero count to 0 raises the
  // IRQ, whereas reloading 0 over 0 in the later rises does not.
  bench.Poke(0xC000, 0x00);
  bench.Poke(0xC001, 0);
  bench.Poke(0xC002, 0);
  bench.Rise();  // reloads 0 from 2: once
  EXPECT_TRUE(bench.IrqRaised());
  // $C003 withdraws the IRQ and disables the counter; $C002 enables it again so that the next two
  // rises could fire if they were going to.
  bench.Poke(0xC003, 0);
  bench.Poke(0xC002, 0);
  bench.Rise();
  bench.Rise();
  EXPECT_FALSE(bench.IrqRaised());  // not persistent

  bench.Poke(0xC000, 0xFE);
  bench.Poke(0xC001, 0);
  bench.Rise();    // count 2
  bench.Rise(10);  // inside the window
  EXPECT_EQ(bench.IrqRecord(), std::string("\x01\x02\x02", 3));
  // The soft reset leaves the whole record alone, and power-on clears it.
  bench.SoftReset();
  EXPECT_EQ(bench.IrqRecord(), std::string("\x01\x02\x02", 3));
  bench.PowerOn();
  EXPECT_EQ(bench.IrqRecord(), std::string(3, '\0'));
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  // Ids are looked up by class name, so a new id mapped to one of these classes joins the family
  // tests by itself.
  return IdsOf({"Taito::X1005", "Taito::X1017", "Taito::Tc0190fmc", "Taito::Tc0190fmcPal16r4"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"taito_x1005", "TAITO X1-005 (a)"},
    {"taito_x1017", "TAITO X1-017"},
    {"taito_tc0190fmc", "TAITO TC0190FMC"},
    {"taito_tc0190", "TAITO TC0190FMC +PAL16R4"},
};

TEST(BoardTaitoTest, EveryIdBuildsItsClass) {
  // The count guards the tests below, which would pass without checking anything if the lookup
  // returned an empty list.
  EXPECT_EQ(FamilyIds().size(), 4u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardTaitoTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), MMC3_VARIANT_PORTS); }

TEST(BoardTaitoTest, DetectionReachesTheseBoards) {
  // A null name means detection by mapper number; the sizes are in K and the last column is the
  // expected id. Numbers 80 and 207 lead to the same id.
  ExpectDetections({
      {nullptr, 80, 0, 128, 128, 0, 0x50560000}, {nullptr, 207, 0, 128, 128, 0, 0x50560000},
      {nullptr, 82, 0, 128, 128, 0, 0x52560010}, {nullptr, 33, 0, 128, 128, 0, 0x21560020},
      {nullptr, 48, 0, 128, 128, 0, 0x30560020},
  });
}

TEST(BoardTaitoTest, ProgramsPass) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardTaitoTest, StatesReplayTheSameFrames) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardTaitoTest, HostileOrTruncatedStatesAreRefusedOrBounded) {
  // The ports are poked first to give the states some content before they are damaged.
  ExpectHostileStatesBounded(FamilyIds(), MMC3_VARIANT_PORTS, {});
}

// One rise a rendered line, 241 in a frame: latch 19 gives an IRQ every 20 of them, the first 20
// rises after the reload (the PAL16R4's negated latch on the MMC3 unit).
TEST(BoardTaitoTest, ScanlineCountersFireTwelveTimesAFrame) {
  Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture("taito_tc0190"));
  ASSERT_EQ(runner.RunUntilSet(Zvr::Test::ProgramRunner::VERDICT, 10), 1u);
  // With a reload on rise 1, IRQs come on rises 20, 40 and so on to 240, which makes 12 with one
  // rise left over. The program leaves its count at $F2, valid once the verdict is set.
  EXPECT_EQ(runner.Ram(0xF2), 12u);
}

}  // namespace
}  // namespace ZvrTest
