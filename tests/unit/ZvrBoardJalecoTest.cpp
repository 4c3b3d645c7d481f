// Jaleco boards: the SS88006's nibble banks, W-RAM bits, mirroring, counter widths, resets and
// state; the JF latch boards' decoding and bus conflicts; and the speech of both, played when
// the frontend supplies samples and silent when it does not. The SS88006 counter's timing
// through the machine is in ZvrBoardIrqTimingTest.cpp.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/boards/jaleco/ZvrBoardJalecoJf.hpp"
#include "core/boards/jaleco/ZvrBoardJalecoSs88006.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Boards::Jaleco::Jf13;
using Vud::Core::Boards::Jaleco::Jf17;
using Vud::Core::Boards::Jaleco::Ss88006;

// The boards under test are built from these ids alone, so the id decides both the class and its
// sample set. JF17 and JF26 differ in the last digit only and both build a Jf17, but the speech
// tests below find samples asked for by the first and none by the second. JF19 builds a class that
// also casts to Jf17.
constexpr BoardType::Id SS88006 = 0x12568014;     // 8K battery W-RAM, no sample set
constexpr BoardType::Id SS88006_JF23 = 0x12550010;  // sample set of 20
constexpr BoardType::Id JF11 = 0x8C430000;
constexpr BoardType::Id JF13 = 0x56440000;
constexpr BoardType::Id JF16 = 0x4E450031;
constexpr BoardType::Id JF17 = 0x48450000;
constexpr BoardType::Id JF26 = 0x48450001;
constexpr BoardType::Id JF19 = 0x5C550000;

// Answers the sample requests of one slot with a short 16-bit ramp.
class Samples {
 public:
  // Must be constructed before the bench: a board asks for its samples while it is being built,
  // and a callback set later would leave it silent. The object passes itself as the user pointer,
  // so the destructor has to unset the callback before the pointer dangles.
  explicit Samples(std::uint32_t slot) : slot(slot) { Vud::Api::User::fileIoCallback.Set(&OnRequest, this); }
  ~Samples() { Vud::Api::User::fileIoCallback.Unset(); }

  std::uint32_t asked = 0;

 private:
  // Counts each request, then leaves those for other slots unanswered. A test can thus tell a
  // board that asked and got nothing from a board that did not ask.
  static void OnRequest(void* user, Vud::Api::User::File& request) {
    Samples& self = *static_cast<Samples*>(user);
    ++self.asked;
    if (request.GetId() != self.slot) return;
    const std::int16_t ramp[] = {100, 200, 300, 400};
    request.SetSampleContent(ramp, 4, false, 16, 22050);
  }

  const std::uint32_t slot;
};

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Pokes in list order, which matters: nibbles add to what earlier writes left, a reload copies the
// latch as it stands, and a speech pulse is a pair of writes.
void Write(FpBoardBench& bench, const Writes& writes) {
  for (const auto& write : writes) bench.Poke(write.first, write.second);
}

// Reads one byte of the counter's record out of a saved state, since the bench offers no direct
// view of it. The IRQ chunk is searched for from the JS8 chunk onward, so the board must be an
// SS88006. Byte 0 is the control byte, bytes 3 and 4 the counter. The cast keeps bytes from 0x80
// up from being sign-extended.
std::uint32_t IrqRecord(const FpBoardBench& bench, std::uint32_t index) {
  const std::string state = bench.SaveState();
  return static_cast<std::uint8_t>(state[FpBoardBench::FindChunk(state, "IRQ", FpBoardBench::FindChunk(state, "JS8")) +
                                         index]);
}

// Low byte first: 0x23 and 0x01 give 0x0123. The tests poke a latch port before reading a running
// count, because such a write brings the counter up to the current cycle.
std::uint32_t Count(const FpBoardBench& bench) { return IrqRecord(bench, 3) | IrqRecord(bench, 4) << 8; }

// Two ports make one bank number, the even one giving the low nibble and the odd one the high
// nibble; data bits 4-7 are dropped. In the second case 5 then 1 give 0x15, and 0x12 at $8002
// counts as 2. Only address bits 12-15 and 0-1 select the port, so $8FFD is $8001 and $8004 is
// $8000. A nibble not written keeps its power-on value: 0x0F at $A002 alone turns page 1 into
// 0x0F, and 1 at $B003 turns page 3 into 0x13.
TEST(BoardJalecoSs88006Test, NibbleWritesBuildTheBanks) {
  struct Case {
    std::uint32_t prgKb;
    Writes writes;
    // Expected 8K banks from $8000 up. The last stays on the ROM's final bank whatever is written.
    std::uint32_t prg[4];
    std::uint32_t chr[8];
  } const cases[] = {
      {256, {}, {0, 1, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {256, {{0x8000, 0x05}, {0x8001, 0x01}, {0x8003, 0x01}, {0x8002, 0x12}, {0x9000, 0xF7}, {0x9001, 0x00}},
       {0x15, 0x12, 0x07, 31}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {256, {{0x8FFD, 0x01}, {0x8004, 0x09}, {0x9FF9, 0x01}, {0x9003, 0x0F}}, {0x19, 1, 0x1E, 31}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {128, {{0x8001, 0x02}, {0x8000, 0x0F}}, {0x0F, 1, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}},  // wraps at 16 banks
      {256, {{0xA000, 0x03}, {0xA001, 0x02}, {0xA002, 0x0F}, {0xB003, 0x01}, {0xC000, 0x01}, {0xD003, 0x07},
             {0xDFFE, 0x09}, {0xCFF9, 0x03}},
       {0, 1, 30, 31}, {0x23, 0x0F, 2, 0x13, 0x31, 5, 6, 0x79}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prgKb << "K, " << c.writes.size() << " writes");
    FpBoardBench bench({SS88006, c.prgKb, 256});
    ASSERT_TRUE(bench.board);
    Write(bench, c.writes);
    for (std::uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.prg[slot]);
    for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(bench.ChrBank(page), c.chr[page]) << page;
  }
}

// Each digit of a mirroring string is the page seen in one of the four nametables. Only data bits
// 0-1 count, so 0xFC acts as 0, and $F00A is another address of $F002.
TEST(BoardJalecoSs88006Test, MirroringAndTheWramBits) {
  FpBoardBench bench({SS88006, 128, 128});
  ASSERT_TRUE(bench.board);
  const std::pair<std::uint32_t, const char*> mirrorings[] = {{0, "0011"}, {1, "0101"}, {2, "0000"}, {3, "1111"}, {0xFC, "0011"}};
  for (const auto& m : mirrorings) {
    bench.Poke(0xF00A, m.first);
    EXPECT_EQ(bench.Mirroring(), m.second) << m.first;
  }

  bench.Poke(0x6000, 0x5A);  // closed since the power-on
  // Closed W-RAM reads back 0x60, the high byte of the address, as an open bus does. Bit 0 of
  // $9002 opens reading and bit 1 writing; the 0x00 read next shows that the write made while
  // closed was dropped.
  EXPECT_EQ(bench.Peek(0x6000), 0x60u);
  bench.Poke(0x9002, 0x01);
  EXPECT_EQ(bench.Peek(0x6000), 0x00u);
  bench.Poke(0x6000, 0x5A);  // readable, not writable
  EXPECT_EQ(bench.Peek(0x6000), 0x00u);
  bench.Poke(0x9FFE, 0x03);
  bench.Poke(0x6000, 0x5A);
  EXPECT_EQ(bench.Peek(0x6000), 0x5Au);
  // The write bit alone does not open reading, even though 0x5A is still stored.
  bench.Poke(0x9002, 0x02);
  EXPECT_EQ(bench.Peek(0x6000), 0x60u);
}

TEST(BoardJalecoSs88006Test, CounterStopsAtZeroWithinItsMask) {
  FpBoardBench bench({SS88006, 128, 128});
  ASSERT_TRUE(bench.board);
  // Four nibbles, lowest first, make the latch 0x0123; the upper half of 0xF0 is ignored. Nothing
  // reaches the counter until the write to $F000 copies the latch.
  Write(bench, {{0xE000, 0x03}, {0xE001, 0x02}, {0xE002, 0x01}, {0xE003, 0xF0}});
  EXPECT_EQ(Count(bench), 0u);  // latch writes leave the counter
  bench.Poke(0xF000, 0x00);
  EXPECT_EQ(Count(bench), 0x0123u);
  bench.Poke(0xF001, 0x09);  // 4 bits, on
  bench.Poke(0xE000, 0x03);  // catches up: 4 cycles, three of them counted
  EXPECT_TRUE(bench.IrqRaised());
  // In 4-bit mode only the low nibble moves: 3, 2, 1, 0 raises the IRQ while the upper 0x012
  // stays. The next write lets more cycles pass and finds the same value, so the nibble does not
  // wrap to 0xF.
  EXPECT_EQ(Count(bench), 0x0120u);
  bench.Poke(0xE000, 0x03);
  EXPECT_EQ(Count(bench), 0x0120u);

  bench.Poke(0xF001, 0x00);  // off: acknowledged, the counter kept
  EXPECT_FALSE(bench.IrqRaised());
  EXPECT_EQ(IrqRecord(bench, 0), 0x00u);

  // The latch still holds 0x0123, so all four nibbles are cleared before the reload; otherwise the
  // counter would start from a nonzero value.
  bench.Poke(0xE000, 0x00);
  bench.Poke(0xE001, 0x00);
  bench.Poke(0xE002, 0x00);
  bench.Poke(0xE003, 0x00);
  bench.Poke(0xF000, 0x00);
  bench.Poke(0xF001, 0x01);
  bench.Poke(0xE000, 0x00);
  EXPECT_FALSE(bench.IrqRaised());  // a zero count never counts
  EXPECT_EQ(Count(bench), 0u);
}

// The control byte is stored decoded, with one width bit at most. Bit 3 (4 bits wide) beats bit 2
// (8 bits), which beats bit 1 (12 bits); with none set the counter is 16 bits wide. So 0x07 is
// kept as 0x05, 0x0F as 0x09 and 0xF1 as 0x01.
TEST(BoardJalecoSs88006Test, MaskWidthsByTheControlBits) {
  const std::pair<std::uint32_t, std::uint32_t> widths[] = {{0x01, 0x0}, {0x03, 0x2}, {0x05, 0x4}, {0x07, 0x4},
                                                            {0x09, 0x8}, {0x0F, 0x8}, {0xF1, 0x0}};
  for (const auto& w : widths) {
    FpBoardBench bench({SS88006, 128, 128});
    ASSERT_TRUE(bench.board);
    bench.Poke(0xF001, w.first);
    EXPECT_EQ(IrqRecord(bench, 0), w.second | 0x1) << w.first;
  }
}

TEST(BoardJalecoSs88006Test, SoftResetKeepsTheCounterRunningAndHardResetStopsIt) {
  FpBoardBench bench({SS88006, 128, 128});
  ASSERT_TRUE(bench.board);
  // Latch 0x8000, loaded and running at 16 bits, with W-RAM open both ways and a bank selected:
  // one piece of state for each check after the reset.
  Write(bench, {{0xE003, 0x08}, {0xF000, 0x00}, {0xF001, 0x01}, {0x9002, 0x03}, {0x8000, 0x05}});
  bench.SoftReset();
  // Writing the latch nibble it already holds changes nothing but brings the counter up to date,
  // so a count below 0x8000 shows that cycles were counted.
  bench.Poke(0xE000, 0x00);
  EXPECT_LT(Count(bench), 0x8000u);
  EXPECT_EQ(IrqRecord(bench, 0), 0x01u);
  EXPECT_EQ(bench.PrgBank(0x8000), 5u);
  bench.Poke(0x6000, 0x77);
  EXPECT_EQ(bench.Peek(0x6000), 0x77u);

  bench.PowerOn();
  EXPECT_EQ(IrqRecord(bench, 0), 0x00u);
  EXPECT_EQ(Count(bench), 0u);
  // Back to the open bus value: a power-on closes the W-RAM again.
  EXPECT_EQ(bench.Peek(0x6000), 0x60u);
}

TEST(BoardJalecoSs88006Test, StateRoundTripsAndRefusesATruncatedRecord) {
  const BoardSetup setup{SS88006, 128, 128};
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  Write(bench, {{0x8000, 0x03}, {0xA001, 0x04}, {0xF002, 0x02}, {0xE001, 0x0C}, {0xF000, 0x00}, {0xF001, 0x05}});
  const std::string saved = bench.SaveState();
  // The REG chunk belongs to the speech port, so a board without a sample set must not write one.
  EXPECT_EQ(FpBoardBench::FindChunk(saved, "REG", FpBoardBench::FindChunk(saved, "JS8")), std::string::npos);

  FpBoardBench fresh(setup);
  fresh.LoadState(saved);
  // Comparing whole states covers fields that have no accessor here, such as the latch. The CHR
  // check then shows that the banks were really mapped: 4 in the high nibble of page 0 is 0x40.
  EXPECT_EQ(fresh.SaveState(), saved);
  EXPECT_EQ(fresh.ChrBank(0), 0x40u);

  std::string hostile = saved;
  const std::size_t irq = FpBoardBench::FindChunk(hostile, "IRQ", FpBoardBench::FindChunk(hostile, "JS8"));
  hostile[irq] = '\xFF';
  fresh.LoadState(hostile);
  EXPECT_EQ(IrqRecord(fresh, 0), 0x09u);  // the widest named width wins, as the port decodes it
  // The cut leaves three bytes of the record, so the counter at bytes 3 and 4 is gone and the load
  // must throw instead of reading past the end.
  EXPECT_THROW(fresh.LoadState(saved.substr(0, irq + 3)), Vud::Result);
}

// $F003 pulses: a sample starts when bit 1 falls with bits 0 and 2-4 unchanged.
TEST(BoardJalecoSs88006Test, SpeechPlaysTheSampleThePulseNumbers) {
  // The sample number is data bits 2-6: 0x06 falling to 0x04 plays sample 1. Each losing case
  // breaks one condition of the pulse or names a sample that was not supplied.
  struct Case {
    std::uint32_t slot;  // the one sample supplied
    Writes writes;
    bool playing;
  } const cases[] = {
      {0, {{0xF003, 0x02}, {0xF003, 0x00}}, true},
      {1, {{0xF003, 0x06}, {0xF003, 0x04}}, true},
      {1, {{0xF003, 0x02}, {0xF003, 0x00}}, false},  // sample 0 is not there
      {0, {{0xF003, 0x03}, {0xF003, 0x00}}, false},  // bit 0 changed
      {0, {{0xF003, 0x00}, {0xF003, 0x02}}, false},  // a rise
      {0, {{0xF003, 0x02}, {0xF003, 0xE0}}, false},  // bits 5-6 make sample 24
      {0, {{0xF003, 0x02}, {0xF007, 0x80}}, true},   // bit 7 may change; $F007 is the same port
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " last " << std::hex << c.writes.back().second);
    Samples samples(c.slot);
    FpBoardBench bench({SS88006_JF23, 128, 128});
    ASSERT_TRUE(bench.board);
    // One request for each sample of the set, made while the board was built. A single answer is
    // enough for the speech to count as present.
    EXPECT_EQ(samples.asked, 20u);
    const Ss88006& board = dynamic_cast<const Ss88006&>(*bench.board);
    ASSERT_TRUE(board.GetSpeech().Present());
    Write(bench, c.writes);
    EXPECT_EQ(board.GetSpeech().IsPlaying(), c.playing);

    const std::string saved = bench.SaveState();
    EXPECT_NE(FpBoardBench::FindChunk(saved, "REG", FpBoardBench::FindChunk(saved, "JS8")), std::string::npos);
    bench.LoadState(saved);
    EXPECT_FALSE(board.GetSpeech().IsPlaying());  // a load stops it
    // The state saved while a sample played equals the one saved after the load stopped it, so
    // playback is not part of the state. Only the port's register is kept, in REG.
    EXPECT_EQ(bench.SaveState(), saved);
  }
}

TEST(BoardJalecoSs88006Test, WithoutSamplesTheBoardIsSilent) {
  FpBoardBench bench({SS88006_JF23, 128, 128});
  ASSERT_TRUE(bench.board);
  const Ss88006& board = dynamic_cast<const Ss88006&>(*bench.board);
  EXPECT_FALSE(board.GetSpeech().Present());
  // The same pulse plays sample 0 in the test above; here no callback is set to supply it.
  bench.Poke(0xF003, 0x02);
  bench.Poke(0xF003, 0x00);
  EXPECT_FALSE(board.GetSpeech().IsPlaying());
}

// Every row is one write to a freshly built board, so banks the write leaves alone show their
// power-on values. On JF16, JF17 and JF19 the data is ANDed with the ROM byte at the address, so
// the rows meant to take effect use $8001, where no bits are lost.
TEST(BoardJalecoJfTest, LatchesSwitchBanksAndMirroring) {
  struct Case {
    BoardType::Id id;
    std::uint32_t address, data;
    std::uint32_t prg[4];
    // Counted in 1K steps while the latches switch 8K, so bank n shows as 8n: 0x43 on JF13 gives
    // bits 0-1 = 3 plus 4 from bit 6, bank 7, offset 56.
    std::uint32_t chr;  // 1K page at PPU $0000
    const char* mirroring;
  } const cases[] = {
      {JF11, 0x6000, 0x21, {8, 9, 10, 11}, 8, "0101"},
      {JF11, 0x7FFF, 0x1F, {4, 5, 6, 7}, 24, "0101"},      // the type's 32K of CHR: bank 3
      {JF13, 0x6000, 0x43, {0, 1, 2, 3}, 56, "0101"},      // bit 6 is CHR bank bit 2
      {JF13, 0x6000, 0x30, {12, 13, 14, 15}, 0, "0101"},
      {JF13, 0x6001, 0x30, {0, 1, 2, 3}, 0, "0101"},       // one address only
      {JF16, 0x8001, 0x0F, {14, 15, 14, 15}, 0, "1111"},   // 16K bank 7, one-screen page 1
      {JF16, 0x8001, 0xF0, {0, 1, 14, 15}, 120, "0000"},
      {JF16, 0x8000, 0xFF, {0, 1, 14, 15}, 0, "0000"},     // the ROM's 0 wins
      {JF17, 0x8001, 0x4A, {0, 1, 14, 15}, 80, "0101"},    // bit 6: CHR only
      {JF17, 0x8001, 0x8A, {4, 5, 14, 15}, 0, "0101"},     // bit 7: PRG at $8000, 10 wraps to 2
      {JF17, 0x8001, 0x0A, {0, 1, 14, 15}, 0, "0101"},     // neither bit: nothing
      {JF17, 0xA000, 0xCA, {0, 1, 14, 15}, 0, "0101"},     // over a 0x01 byte: bits 6-7 lost
      {JF19, 0x8001, 0x8A, {0, 1, 4, 5}, 0, "0101"},       // bit 7: PRG at $C000
      {JF19, 0x8001, 0xC3, {0, 1, 6, 7}, 24, "0101"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << " $" << c.address << " = " << c.data);
    FpBoardBench bench({c.id, 128, 128});
    ASSERT_TRUE(bench.board);
    bench.Poke(c.address, c.data);
    for (std::uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.prg[slot]) << slot;
    EXPECT_EQ(bench.ChrOffset(0), c.chr);
    EXPECT_EQ(bench.Mirroring(), c.mirroring);
  }
}

// 0x35 selects 32K bank 3, whose first 8K bank is 12, and a CHR bank other than 0 on both boards.
// A soft reset keeps the latch; only the power-on brings back bank 0, seen at $E000 as 8K bank 3.
TEST(BoardJalecoJfTest, HardResetsMapTheFirst32kOnTheSixThousandLatches) {
  for (const BoardType::Id id : {JF11, JF13}) {
    FpBoardBench bench({id, 128, 128});
    ASSERT_TRUE(bench.board);
    bench.Poke(0x6000, 0x35);
    bench.SoftReset();
    EXPECT_EQ(bench.PrgBank(0x8000), 12u) << std::hex << id;
    bench.PowerOn();
    EXPECT_EQ(bench.PrgBank(0xE000), 3u) << std::hex << id;
    EXPECT_EQ(bench.ChrOffset(0), 0u);
  }
}

// Speech ports: Jf13 at $7000 by data, Jf17 and Jf19 at $8000-$FFFF by the address.
TEST(BoardJalecoJfTest, SpeechPortsPlayTheSuppliedSample) {
  // A sample starts when data bit 5 is set and bit 4 clear, hence 0x2x plays while 0x1x and 0x3x
  // do not. On Jf13 the low data bits number the sample. On the other two the low five address
  // bits do, so $8020 with 0x25 plays sample 0, not 5. Sample 0 is asked for at $8020 because the
  // ROM's 0 at $8000 masks the data away.
  struct Case {
    BoardType::Id id;
    std::uint32_t slot, address, data;
    bool playing;
  } const cases[] = {
      {JF13, 5, 0x7000, 0x25, true},  {JF13, 5, 0x7000, 0x35, false}, {JF13, 5, 0x7001, 0x25, false},
      {JF13, 5, 0x7000, 0x15, false}, {JF17, 5, 0x8005, 0x20, true},  {JF17, 0, 0x8020, 0x25, true},
      {JF17, 5, 0x8005, 0x30, false}, {JF17, 5, 0x8005, 0x10, false}, {JF17, 0, 0x8000, 0x20, false},
      {JF19, 3, 0xC003, 0x2F, true},  {JF19, 3, 0xC004, 0x20, false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << " $" << c.address << " = " << c.data);
    Samples samples(c.slot);
    FpBoardBench bench({c.id, 128, 128});
    ASSERT_TRUE(bench.board);
    // Jf13 is not a Jf17, and a failed reference cast throws, so the id picks the cast. JF19 goes
    // through Jf17 as well.
    const bool jf13 = c.id == JF13;
    const Vud::Core::Boards::Jaleco::Speech& speech = jf13 ? dynamic_cast<const Jf13&>(*bench.board).GetSpeech()
                                                           : dynamic_cast<const Jf17&>(*bench.board).GetSpeech();
    ASSERT_TRUE(speech.Present());
    bench.Poke(c.address, c.data);
    EXPECT_EQ(speech.IsPlaying(), c.playing);
  }
}

// A sample is on offer here, so the silence comes from the boards: the request count stays 0 for
// all of them. The poke is the one that plays sample 0 on a JF17.
TEST(BoardJalecoJfTest, BoardsWithoutASampleSetStaySilent) {
  Samples samples(0);
  for (const BoardType::Id id : {JF26, JF11, JF16}) {
    FpBoardBench bench({id, 128, 128});
    ASSERT_TRUE(bench.board);
    bench.Poke(0x8020, 0x20);
  }
  FpBoardBench bench({JF26, 128, 128});
  EXPECT_FALSE(dynamic_cast<const Jf17&>(*bench.board).GetSpeech().Present());
  EXPECT_EQ(samples.asked, 0u);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  // Chosen by class name, so an id added to one of these classes joins the family checks. The
  // expected count of ids below then has to change with it.
  return IdsOf({"Jaleco::Ss88006", "Jaleco::Jf11", "Jaleco::Jf13", "Jaleco::Jf16", "Jaleco::Jf17",
                "Jaleco::Jf19"});
}

// At namespace scope the list's backing array lives as long as the list itself, so both program
// tests can use it.
const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"jaleco_ss88006", "JALECO SS88006"},
    {"jaleco_jf", "JALECO JF-26/28"},
};

TEST(BoardJalecoTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(FamilyIds().size(), 27u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardJalecoTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

// Rows with a null name are looked up by mapper number. Mapper 72 must reach 0x48450001, the JF26
// id without samples, and mapper 92 the same id as the name JALECO-JF-21.
TEST(BoardJalecoTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {L"JALECO-JF-24", 0, 0, 128, 32, 0, 0x12450010}, {L"JALECO-JF-41", 0, 0, 128, 32, 0, 0x12558013},
      {L"JALECO-JF-13", 0, 0, 128, 32, 0, 0x56440000}, {L"JALECO-JF-21", 0, 0, 128, 32, 0, 0x5C550001},
      {nullptr, 18, 0, 128, 32, 0, 0x12568014, true}, {nullptr, 86, 0, 128, 32, 0, 0x56440000, true},
      {nullptr, 78, 0, 128, 32, 0, 0x4E450031, true}, {nullptr, 72, 0, 128, 32, 0, 0x48450001, true},
      {nullptr, 92, 0, 128, 32, 0, 0x5C550001, true},
  });
}

TEST(BoardJalecoTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardJalecoTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardJalecoTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {"JS8"});
}

TEST(BoardJalecoTest, BatteryWramComesBackThroughTheFileCallback) {
  // The 0x03 written to $9002 opens the W-RAM for both reading and writing; it is closed after
  // each power-on, and the contents could not be stored or seen otherwise.
  ExpectBatteryComesBack({{0x12458010, 0x9002, 0x03}, {0x12568014, 0x9002, 0x03}});
}

}  // namespace
}  // namespace ZvrTest
