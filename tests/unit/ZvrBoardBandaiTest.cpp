// Bandai's LZ93D50 (its register windows, the 512K outer bank, the cycle counter, resets and
// battery W-RAM) and the accessory boards: Karaoke Studio, Oeka Kids and Aerobics Studio.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrBarcodeReader.hpp"
#include "core/ZvrFile.hpp"
#include "core/ZvrSoundPlayer.hpp"
#include "core/boards/bandai/ZvrBoardBandaiAccessory.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace ZvrTest {
namespace {

// FCG1 takes register writes from $6000 up. JUMP2 has W-RAM in that window and takes them from
// $8000.
constexpr BoardType::Id FCG1 = 0x99560020;
constexpr BoardType::Id JUMP2 = 0x996082A0;
constexpr BoardType::Id KARAOKE = 0xBC500280;
constexpr BoardType::Id OEKA_KIDS = 0x604003C0;
constexpr BoardType::Id AEROBICS = 0x03230002;

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Each case gets a fresh board, pokes its list in order and reads the banks back in 8K units, so a
// 16K register value n shows as 2n and 2n+1: 3 gives 6 and 7. On the 512K board the upper window
// follows the chosen 256K half as well, so value 3 in the second half gives (16+3)*2 = 38 below
// and 62 above.
TEST(BoardBandaiLz93d50Test, RegistersSwitchBanksAndMirroring) {
  struct Case {
    const char* name;
    BoardSetup setup;
    Writes writes;
    std::uint32_t prg[4];  // 8K banks at $8000, $A000, $C000, $E000
    // Compared only when the setup has CHR-ROM; the JUMP2 rows leave them at 0.
    std::uint32_t chr0, chr7;
    // One digit per name table slot, naming the page shown: "0101" is vertical, "0011" horizontal.
    // The value 0xFB counts through its low two bits, 3, and gives page 1 everywhere.
    const char* nmt;
  } const cases[] = {
      {"16K bank at $6008", {FCG1, 256, 256}, {{0x6008, 3}}, {6, 7, 30, 31}, 0, 7, "0101"},
      {"registers repeat every 16 bytes", {FCG1, 256, 256}, {{0xFFF8, 5}, {0x7FF7, 0x12}}, {10, 11, 30, 31}, 0, 0x12, "0101"},
      {"1K CHR banks", {FCG1, 256, 256}, {{0x6000, 0x45}, {0x8007, 0x99}}, {0, 1, 30, 31}, 0x45, 0x99, "0101"},
      {"horizontal", {FCG1, 256, 256}, {{0x6009, 1}}, {0, 1, 30, 31}, 0, 7, "0011"},
      {"one-screen pages", {FCG1, 256, 256}, {{0x6009, 2}, {0x8019, 0xFB}}, {0, 1, 30, 31}, 0, 7, "1111"},
      {"no CHR registers on 8K", {FCG1, 128, 8}, {{0x6000, 5}, {0x6018, 9}}, {2, 3, 14, 15}, 0, 7, "0101"},
      {"odd PRG size", {FCG1, 96, 24}, {{0x6008, 5}, {0x6002, 0x17}}, {10, 11, 10, 11}, 0, 7, "0101"},
      {"W-RAM moves the registers", {JUMP2, 512, 0}, {{0x6008, 3}, {0x6009, 1}}, {0, 1, 30, 31}, 0, 0, "0101"},
      {"16K bank at $8008", {JUMP2, 512, 0}, {{0x8008, 3}}, {6, 7, 30, 31}, 0, 0, "0101"},
      {"any CHR register bit 0: second half", {JUMP2, 512, 0}, {{0x8008, 3}, {0x8003, 1}}, {38, 39, 62, 63}, 0, 0, "0101"},
      {"back only when all eight are clear",
       {JUMP2, 512, 0},
       {{0x8003, 1}, {0x8005, 1}, {0x8003, 0}},
       {32, 33, 62, 63},
       0,
       0,
       "0101"},
      {"all clear", {JUMP2, 512, 0}, {{0x8003, 1}, {0x8005, 1}, {0x8003, 0}, {0xF005, 0}}, {0, 1, 30, 31}, 0, 0, "0101"},
      {"$x008 keeps the half", {JUMP2, 512, 0}, {{0x8001, 1}, {0x8008, 0x1E}}, {60, 61, 62, 63}, 0, 0, "0101"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FpBoardBench bench(c.setup);
    ASSERT_TRUE(bench.board);
    for (const auto& write : c.writes) bench.Poke(write.first, write.second);
    for (std::uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.prg[slot]) << slot;
    if (c.setup.chrKb) {
      EXPECT_EQ(bench.ChrBank(0), c.chr0);
      EXPECT_EQ(bench.ChrBank(7), c.chr7);
    }
    EXPECT_EQ(bench.Mirroring(), c.nmt);
  }
}

// The plain board returns the high byte of the address, $61 for $6123, as an undriven bus does.
// The W-RAM board answers from memory, even at $6008, which is a register address on the other
// board.
TEST(BoardBandaiLz93d50Test, WindowBelowTheRegistersIsOpenBusOrWram) {
  FpBoardBench plain({FCG1, 128, 128});
  ASSERT_TRUE(plain.board);
  EXPECT_EQ(plain.Peek(0x6123), 0x61u);
  EXPECT_EQ(plain.Peek(0x7F0D), 0x7Fu);

  FpBoardBench wram({JUMP2, 512, 0});
  ASSERT_TRUE(wram.board);
  EXPECT_EQ(wram.Peek(0x6008), 0xFFu);  // filled when built
  wram.Poke(0x6008, 0x77);
  EXPECT_EQ(wram.Peek(0x6008), 0x77u);
}

class Lz93d50Bench : public FpBoardBench {
 public:
  // FCG1 gets 256K PRG and 256K CHR. Another id gets 512K PRG and no CHR-ROM, as in the JUMP2
  // cases above.
  explicit Lz93d50Bench(BoardType::Id id = FCG1) : FpBoardBench({id, id == FCG1 ? 256U : 512U, id == FCG1 ? 256U : 0U}) {}

  std::uint32_t Base() const { return board->GetType().GetWram() ? 0x8000 : 0x6000; }

  // The control write must come last, because register $A copies the latch into the running count.
  // A latch of 0x1234 goes out as 0x34 to $B and 0x12 to $C.
  void Arm(std::uint32_t latch, std::uint32_t control = 1) {
    Poke(Base() + 0xB, latch & 0xFF);
    Poke(Base() + 0xC, latch >> 8);
    Poke(Base() + 0xA, control);
  }

  // Runs on for cycles and lets the counter catch up, without a cycle of the write's own.
  void Wait(std::uint32_t cycles) {
    cpu.StealCycles(cycles * cpu.GetClock());
    // Register $B is used because a write there changes the low latch byte but not the running
    // count; register $A would reload it.
    cpu.Poke(Base() + 0xB, latchLow);
  }

  // The "IRQ" record of the state: enabled, latch, count.
  std::string Irq() const {
    // The search for "IRQ" starts at the "BLZ" chunk, so that a chunk of the same name further up
    // is not taken. Latch and count are stored low byte first.
    const std::string state = SaveState();
    return state.substr(FindChunk(state, "IRQ", FindChunk(state, "BLZ")), 5);
  }

  // What Wait() writes to the low latch byte. A test that reloads the latch after waiting has to
  // set it first.
  std::uint32_t latchLow = 0;
};

// A latch of n fires after n+1 cycles: 5 is quiet after 5 cycles and raised after 6. The cases
// probe both sides of that edge, the last two with a latch that needs both bytes.
TEST(BoardBandaiLz93d50Test, CounterFiresOnTheCycleAfterItsLatchRunsOut) {
  const struct {
    std::uint32_t latch, wait;
    bool fired;
  } cases[] = {{5, 5, false}, {5, 6, true}, {0, 0, false}, {0, 1, true}, {0x1234, 0x1234, false}, {0x1234, 0x1235, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.latch << " " << c.wait);
    for (const BoardType::Id id : {FCG1, JUMP2}) {
      Lz93d50Bench bench(id);
      ASSERT_TRUE(bench.board);
      bench.latchLow = c.latch & 0xFF;
      bench.Arm(c.latch);
      bench.Wait(c.wait);
      EXPECT_EQ(bench.IrqRaised(), c.fired);
    }
  }
}

// The 16-bit count runs on through zero after firing, so 65535 further cycles stay quiet and one
// more raises the interrupt again.
TEST(BoardBandaiLz93d50Test, CounterFiresAgainEvery65536CyclesUntilWrittenAtA) {
  Lz93d50Bench bench;
  ASSERT_TRUE(bench.board);
  bench.Arm(0);
  bench.Wait(1);
  ASSERT_TRUE(bench.IrqRaised());
  // Lowers the CPU's line without touching the board's counter; otherwise the first interrupt
  // would still show below.
  bench.cpu.ClearIRQ();
  bench.Wait(65535);
  EXPECT_FALSE(bench.IrqRaised());
  bench.Wait(1);
  EXPECT_TRUE(bench.IrqRaised());

  bench.Poke(0x600A, 0);  // stops, acknowledges and reloads
  EXPECT_FALSE(bench.IrqRaised());
  // More than three full turns of the count (3 * 65536 = 196608), so a counter left running would
  // have fired.
  bench.Wait(200000);
  EXPECT_FALSE(bench.IrqRaised());
  EXPECT_EQ(bench.Irq(), std::string("\0\0\0\0\0", 5));
}

// The count armed with 100 is due after 101 cycles. Waiting 10 and 80 stays short of that and 20
// more passes it, although the latch changes in between.
TEST(BoardBandaiLz93d50Test, LatchWritesLeaveTheRunningCount) {
  Lz93d50Bench bench;
  ASSERT_TRUE(bench.board);
  bench.Arm(100);
  bench.Wait(10);
  bench.Poke(0x600C, 0x80);  // latch 0x8000 from here on
  // The next Wait() puts 0x64 into the low byte, so the latch becomes 0x8064 and the control write
  // below loads that.
  bench.latchLow = 0x64;
  bench.Wait(80);
  EXPECT_FALSE(bench.IrqRaised());
  bench.Wait(20);
  EXPECT_TRUE(bench.IrqRaised());
  bench.Poke(0x600A, 1);  // the new latch only now
  // Waits exactly the latch value, one cycle short of the interrupt.
  bench.Wait(0x8000 + 0x64);
  EXPECT_FALSE(bench.IrqRaised());
}

TEST(BoardBandaiLz93d50Test, SoftResetKeepsTheCounterAndHardResetClearsIt) {
  Lz93d50Bench bench(JUMP2);
  ASSERT_TRUE(bench.board);
  // Bit 0 of a CHR register selects the second 256K half, which puts 8K bank 32 at $8000.
  bench.Poke(0x8002, 1);
  bench.Arm(0x3456);
  const std::string armed = bench.Irq();
  EXPECT_EQ(armed, std::string("\x01\x56\x34\x56\x34", 5));

  bench.SoftReset();
  EXPECT_EQ(bench.Irq(), armed);
  EXPECT_EQ(bench.PrgBank(0x8000), 32u);  // the banks stay, the registers are cleared
  // The PRG write still uses the half in force: (16+2)*2 = 36.
  bench.Poke(0x8008, 2);
  EXPECT_EQ(bench.PrgBank(0x8000), 36u);
  // Register 2 held 1 before the reset. This write finds all eight registers clear and returns to
  // the first half, 2*2 = 4; had register 2 kept its 1, the bank would stay 36.
  bench.Poke(0x8000, 0);
  EXPECT_EQ(bench.PrgBank(0x8000), 4u);

  bench.PowerOn();
  EXPECT_EQ(bench.Irq(), std::string(5, '\0'));
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.PrgBank(0xC000), 30u);
}

// Answers battery loads with a pattern and keeps what the saves hand over.
class BatteryFiles {
 public:
  // The callback gets this object as its user pointer, so the object must stay at its address
  // until the destructor unsets it.
  BatteryFiles() { Vud::Api::User::fileIoCallback.Set(&Answer, this); }
  ~BatteryFiles() { Vud::Api::User::fileIoCallback.Unset(); }

  std::string loaded;
  std::string saved;
  unsigned long offered = 0;

 private:
  static void Answer(void* user, Vud::Api::User::File& request) {
    BatteryFiles& self = *static_cast<BatteryFiles*>(user);
    if (request.GetAction() == Vud::Api::User::File::LOAD_BATTERY) {
      self.offered = request.GetMaxSize();
      request.SetContent(self.loaded.data(), static_cast<unsigned long>(self.loaded.size()));
    } else if (request.GetAction() == Vud::Api::User::File::SAVE_BATTERY) {
      const void* data = nullptr;
      unsigned long size = 0;
      if (request.GetContent(data, size) >= 0) self.saved.assign(static_cast<const char*>(data), size);
    }
  }
};

// The load comes before the power-on, so the 0x42 bytes also have to survive the hard reset. The
// save must hand back the full 8K, including the byte poked at $6000.
TEST(BoardBandaiLz93d50Test, Jump2WramComesBackAfterAPowerCycle) {
  BatteryFiles files;
  files.loaded = std::string(0x2000, '\x42');
  FpBoardBench bench({JUMP2, 512, 0, BoardType::NMT_VERTICAL, true});
  ASSERT_TRUE(bench.board);
  Vud::Core::File file;
  bench.board->Load(file);
  bench.PowerOn();
  EXPECT_EQ(files.offered, 0x2000u);
  EXPECT_EQ(bench.Peek(0x7FFF), 0x42u);
  bench.Poke(0x6000, 0x24);
  bench.board->Save(file);
  ASSERT_EQ(files.saved.size(), 0x2000u);
  EXPECT_EQ(files.saved[0], '\x24');
}

// With bit 4 set, the low three bits name one of the first eight 16K banks: 0x13 gives 3. With it
// clear, a 256K board adds 8, so 0x03 gives 11, while on a 128K board 0x03 gives 3 and 0x00 gives
// 7.
TEST(BoardBandaiKaraokeStudioTest, BankSelectionAndTheFixedUpperBank) {
  const struct {
    std::uint32_t prgKb, data, bank;
  } cases[] = {{256, 0x10, 0}, {256, 0x07, 15}, {128, 0x07, 7}, {256, 0x00, 8}, {128, 0x00, 7},
               {256, 0x13, 3}, {256, 0x03, 11}, {128, 0x03, 3},  {256, 0xFF, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prgKb << " " << c.data);
    FpBoardBench bench({KARAOKE, c.prgKb, 0});
    ASSERT_TRUE(bench.board);
    EXPECT_EQ(bench.PrgBank(0xC000), 14u);
    bench.Poke(0xC000 + c.data, c.data);
    EXPECT_EQ(bench.PrgBank(0x8000), c.bank * 2);
    EXPECT_EQ(bench.PrgBank(0xA000), c.bank * 2 + 1);
    EXPECT_EQ(bench.PrgBank(0xE000), 15u);
  }
}

bool PressFive(void*, Vud::Core::Input::Controllers::KaraokeStudio& microphone) {
  microphone.buttons = 5;
  return true;
}

// The port reads the low three button bits with bits 0 and 1 inverted: none pressed gives 3, 0xF9
// gives 1 XOR 3 = 2, and 5 gives 6. The value is taken at the start of a frame and held from then
// on.
TEST(BoardBandaiKaraokeStudioTest, MicrophoneButtonsAtSixThousandEachFrame) {
  FpBoardBench bench({KARAOKE, 128, 0});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.Peek(0x6000), 3u);

  Vud::Core::Input::Controllers controllers;
  controllers.karaokeStudio.buttons = 0xF9;
  bench.board->Sync(Board::EVENT_BEGIN_FRAME, &controllers);
  EXPECT_EQ(bench.Peek(0x7FFF), 2u);
  bench.board->Sync(Board::EVENT_END_FRAME, nullptr);
  EXPECT_EQ(bench.Peek(0x6000), 2u);

  Vud::Core::Input::Controllers::KaraokeStudio::callback.Set(&PressFive, nullptr);
  bench.board->Sync(Board::EVENT_BEGIN_FRAME, &controllers);
  Vud::Core::Input::Controllers::KaraokeStudio::callback.Unset();
  EXPECT_EQ(bench.Peek(0x6000), 6u);

  // Without controllers the buttons count as released instead of keeping the last value.
  bench.board->Sync(Board::EVENT_BEGIN_FRAME, nullptr);
  EXPECT_EQ(bench.Peek(0x6000), 3u);
}

// Bits 0 and 1 pick a 32K PRG bank and bit 2 a 16K CHR half, whose last 4K stays in the upper
// pattern table. Value 5 gives 8K banks 4 to 7 and CHR offsets 16K and 16+12 = 28K.
TEST(BoardBandaiOekaKidsTest, LatchWithBusConflictPicksPrgAndTheCommonChrHalf) {
  FpBoardBench bench({OEKA_KIDS, 128, 0});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.ChrOffset(0), 0u);
  EXPECT_EQ(bench.ChrOffset(4), 12u);

  bench.Poke(0x8001, 0x05);  // the ROM holds $FF there
  EXPECT_EQ(bench.PrgBank(0x8000), 4u);
  EXPECT_EQ(bench.PrgBank(0xE000), 7u);
  EXPECT_EQ(bench.ChrOffset(0), 16u);
  EXPECT_EQ(bench.ChrOffset(4), 28u);

  // The write before put 8K bank 5 at $A000. 2 AND 5 is 0; without the conflict 32K bank 2 would
  // appear, as 8K bank 8.
  bench.Poke(0xA000, 0x02);  // the ROM byte there is 5: bit 1 is lost
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.ChrOffset(0), 0u);
  EXPECT_EQ(bench.ChrOffset(4), 12u);
}

// Answers the aerobics sample set with a short sample in the slots listed.
class SampleFiles {
 public:
  // Has to exist before the board does: whether there is a player is settled once the board is
  // built.
  explicit SampleFiles(std::vector<unsigned> slots) : answered(std::move(slots)) {
    Vud::Api::User::fileIoCallback.Set(&Answer, this);
  }
  ~SampleFiles() { Vud::Api::User::fileIoCallback.Unset(); }

 private:
  static void Answer(void* user, Vud::Api::User::File& request) {
    const SampleFiles& self = *static_cast<SampleFiles*>(user);
    if (request.GetAction() != Vud::Api::User::File::LOAD_SAMPLE_FTAEROBI) return;
    for (const unsigned slot : self.answered) {
      if (slot != request.GetId()) continue;
      const std::int16_t samples[] = {100, 200, 300, 400};
      request.SetSampleContent(samples, 4, false, 16, 22050);
    }
  }

  const std::vector<unsigned> answered;
};

TEST(BoardBandaiAerobicsStudioTest, SilentWithoutSamples) {
  SampleFiles files({});
  FpBoardBench bench({AEROBICS, 32, 32});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(dynamic_cast<const Vud::Core::Boards::Bandai::AerobicsStudio&>(*bench.board).GetPlayer(), nullptr);
  bench.Poke(0x6000, 0x00);  // no handler: nothing happens
  bench.Poke(0x8000, 0x02);
  EXPECT_EQ(bench.ChrBank(0), 16u);
}

// The low three bits name the slot: 0x08 gives slot 0 and 0x3A slot 2, both filled, while 0x01
// names the empty slot 1. 0x40 stays silent although slot 0 has a sample.
TEST(BoardBandaiAerobicsStudioTest, SixThousandStartsASampleUnlessBitSixIsSet) {
  SampleFiles files({0, 2});
  FpBoardBench bench({AEROBICS, 32, 32});
  ASSERT_TRUE(bench.board);
  const auto* player = dynamic_cast<const Vud::Core::Boards::Bandai::AerobicsStudio&>(*bench.board).GetPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->NumSlots(), 8u);

  const struct {
    std::uint32_t data;
    bool plays;
  } cases[] = {{0x40, false}, {0x41, false}, {0x01, false}, {0x08, true}, {0x3A, true}, {0x02, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    // Ends the sample of the case before, which could otherwise still count as playing.
    const_cast<Vud::Core::Sound::Player*>(player)->Stop();
    bench.Poke(0x6000, c.data);
    EXPECT_EQ(player->IsPlaying(), c.plays);
  }
  bench.Poke(0x8000, 0x03);  // the CNROM latch is still there
  EXPECT_EQ(bench.ChrBank(0), 24u);
}

// Starts an EAN-13 code once the Datach program waits for it.
void ScanWhenReady(Zvr::Test::ProgramRunner& runner) {
  auto* reader =
      static_cast<Vud::Core::BarcodeReader*>(runner.machine.image->QueryExternalDevice(Vud::Core::Image::EXT_BARCODE_READER));
  // The reader is null on a machine without one, and this hook also runs with the other programs.
  // IsTransferring() keeps a later call from starting the code again midway.
  if (reader && runner.Ram(0x11) == 1 && !reader->IsTransferring()) {
    EXPECT_TRUE(reader->Transfer("4901234567894", 13));
  }
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  // One class can own several ids: these six have nine, a count the first test below pins.
  return IdsOf({"Bandai::AerobicsStudio", "Bandai::Datach", "Bandai::KaraokeStudio", "Bandai::Lz93d50",
                "Bandai::Lz93d50Ex", "Bandai::OekaKids"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"bandai_lz93d50", "BANDAI FCG-1/FCG-2"},
    {"bandai_eeprom", "BANDAI LZ93D50 +24C02"},
    {"bandai_24c01", "BANDAI LZ93D50 +24C01"},
    {"bandai_datach", "BANDAI DATACH JOINT SYSTEM"},
    {"bandai_oekakids", "BANDAI OEKAKIDS"},
    {"bandai_karaoke", "BANDAI KARAOKESTUDIO"},
};

TEST(BoardBandaiTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(FamilyIds().size(), 9u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardBandaiTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), FCG_AND_LATCH_PORTS); }

// PRG size matters beside the mapper number: 16 with 512K expects the JUMP2 id, 16 with 256K
// another. The last row has mapper 0 and is found by its board name.
TEST(BoardBandaiTest, DetectionReachesTheseBoards) {
  ExpectDetections({
      {nullptr, 153, 0, 256, 128, 0, 0x99560020}, {nullptr, 153, 0, 512, 0, 8, 0x996082A0},
      {nullptr, 16, 0, 256, 128, 0, 0x10560020}, {nullptr, 16, 0, 512, 128, 0, 0x996082A0},
      {nullptr, 159, 0, 128, 128, 0, 0x9F560020}, {nullptr, 157, 0, 256, 0, 0, 0x9D5002A0},
      {nullptr, 188, 0, 256, 0, 0, 0xBC500280}, {nullptr, 96, 0, 128, 0, 0, 0x604003C0},
      {L"BANDAI-PT-554", 0, 0, 32, 32, 0, 0x03230002},
  });
}

TEST(BoardBandaiTest, ProgramsPass) { ExpectProgramsPass(FAMILY_PROGRAMS, &ScanWhenReady); }

TEST(BoardBandaiTest, StatesReplayTheSameFrames) { ExpectProgramsReplay(FAMILY_PROGRAMS, &ScanWhenReady); }

TEST(BoardBandaiTest, HostileOrTruncatedStatesAreRefusedOrBounded) {
  ExpectHostileStatesBounded(FamilyIds(), FCG_AND_LATCH_PORTS, {});
}

TEST(BoardBandaiTest, OekaKidsDrawsEachQuarterOfTheScreenFromItsOwnTiles) {
  Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture("bandai_oekakids"));
  ASSERT_EQ(runner.RunUntilSet(Zvr::Test::ProgramRunner::VERDICT, 10), 1u);
  runner.RunFrame();
  const Vud::Core::Video::Screen& screen = runner.machine.ppu.GetScreen();
  const struct {
    unsigned y;
    std::uint32_t colour;
  } bands[] = {{4, 0x0F}, {60, 0x0F}, {68, 0x16}, {124, 0x16}, {132, 0x2A}, {188, 0x2A}, {196, 0x12}, {236, 0x12}};
  for (const auto& band : bands) {
    EXPECT_EQ(screen.At(8, band.y) & Vud::Core::Video::Screen::COLOR_BITS, band.colour) << band.y;
    EXPECT_EQ(screen.At(250, band.y) & Vud::Core::Video::Screen::COLOR_BITS, band.colour) << band.y;
  }
}

}  // namespace
}  // namespace ZvrTest
