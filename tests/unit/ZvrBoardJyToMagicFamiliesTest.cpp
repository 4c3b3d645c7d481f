// The boards of J.Y. Company, Jaleco, Irem, Kaiser, Kasing, Kay and the Magic games together:
// every type id builds, the board names reach their ids, each family's program passes through
// the machine and replays identically from a state, hostile register chunks stay inside the
// ROMs, and battery W-RAM comes back through the file callback.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "ZvrBatteryHarness.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "ZvrSaveStateHarness.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrFile.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Boards::BoardFactory;

const char* const CLASSES[] = {
    "JyCompany::Standard", "Jaleco::Ss88006",   "Jaleco::Jf11",     "Jaleco::Jf13",
    "Jaleco::Jf16",        "Jaleco::Jf17",      "Jaleco::Jf19",     "Irem::H3001",
    "Irem::G101",          "Irem::HolyDiver",   "Irem::Kaiketsu",   "Irem::Lrog017",
    "Kaiser::Ks202",       "Kaiser::Ks7032",    "Kaiser::Ks7022",   "Kaiser::Ks7031",
    "Kaiser::Ks7058",      "Kasing::Standard",  "Kay::H2288",       "Kay::PandaPrince",
    "MagicKidGoogoo",      "MagicSeries::MagicDragon"};

std::vector<BoardType::Id> Ids() {
  std::vector<BoardType::Id> ids;
  for (const BoardFactory::Class* c = BoardFactory::begin(); c != BoardFactory::end(); ++c) {
    for (const char* name : CLASSES) {
      if (std::strcmp(c->name, name) == 0) ids.insert(ids.end(), c->ids.begin(), c->ids.end());
    }
  }
  return ids;
}

BoardSetup MaxSetup(BoardType::Id id) {
  const BoardType type(id, true, BoardType::NMT_VERTICAL, false, false);
  return {id, std::min(type.GetMaxPrg(), 0x80000U) / 1024, std::min(type.GetMaxChr(), 0x40000U) / 1024};
}

// Writes that reach the registers of every family of these makers.
void Scribble(FpBoardBench& bench, std::uint32_t seed) {
  const std::uint32_t ports[] = {0x5000, 0x5800, 0x5801, 0x5803, 0x6000, 0x6001, 0x7000, 0x8000, 0x8001, 0x8002,
                                 0x8003, 0x9000, 0x9001, 0x9002, 0x9003, 0x9004, 0x9005, 0x9006, 0xA000, 0xA001,
                                 0xB000, 0xB004, 0xC000, 0xC001, 0xC005, 0xD000, 0xD001, 0xD003, 0xE000, 0xE001,
                                 0xE002, 0xE003, 0xF000, 0xF001, 0xF002, 0xF803, 0xFC03};
  for (std::uint32_t round = 0; round < 4; ++round) {
    for (const std::uint32_t port : ports) bench.Poke(port, (seed * 53 + port * 7 + round * 29) & 0xFF);
  }
}

TEST(BoardJyToMagicFamiliesTest, EveryIdBuildsAndItsStateRoundTrips) {
  const std::vector<BoardType::Id> ids = Ids();
  EXPECT_EQ(ids.size(), 48u);
  for (const BoardType::Id id : ids) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    FpBoardBench bench(MaxSetup(id));
    ASSERT_TRUE(bench.board);
    Scribble(bench, 1);
    const std::string saved = bench.SaveState();
    Scribble(bench, 2);
    bench.LoadState(saved);
    EXPECT_EQ(bench.SaveState(), saved);

    FpBoardBench fresh(MaxSetup(id));
    fresh.LoadState(saved);
    EXPECT_EQ(fresh.SaveState(), saved);
    for (std::uint32_t address = 0x6000; address < 0x10000; address += 0x800)
      EXPECT_EQ(fresh.Peek(address), bench.Peek(address)) << std::hex << address;
  }
}

TEST(BoardJyToMagicFamiliesTest, BoardNamesAndMappersReachTheirIds) {
  const struct {
    const wchar_t* name;
    BoardType::Id id;
  } names[] = {{L"UNL-TEK90", 0x5A890000},      {L"JALECO-JF-24", 0x12450010},   {L"JALECO-JF-41", 0x12558013},
               {L"JALECO-JF-13", 0x56440000},   {L"JALECO-JF-21", 0x5C550001},   {L"IREM-G101-B", 0x20550030},
               {L"IREM-HOLYDIVER", 0x4E450010}, {L"UNL-KS7032", 0x8E400280},     {L"UNL-KS7031", 0x644016A0},
               {L"UNL-H2288", 0x7B668020},      {L"KS7031", 0x644016A0}};
  const struct {
    std::uint32_t mapper, submapper;
    BoardType::Id id;
  } mappers[] = {{90, 0, 0x5A890000},  {209, 0, 0xD1890000}, {211, 0, 0xD3890000}, {18, 0, 0x12568014},
                 {86, 0, 0x56440000},  {78, 3, 0x4E450010},  {78, 0, 0x4E450031},  {72, 0, 0x48450001},
                 {92, 0, 0x5C550001},  {65, 0, 0x41560000},  {32, 1, 0x20550030},  {97, 0, 0x61500290},
                 {77, 0, 0x4D430250},  {56, 0, 0x38558020},  {142, 0, 0x8E400280}, {175, 0, 0xAF550020},
                 {171, 0, 0xAB230000}, {115, 0, 0x73670020}, {123, 0, 0x7B668020}, {121, 0, 0x79560020},
                 {190, 0, 0xBE558020}, {107, 0, 0x6B440000}};

  Vud::Core::Cpu cpu;
  Vud::Core::Ppu ppu(cpu);
  Vud::Core::Ram prg(Vud::Core::Ram::ROM, true, false, 0x20000), chr(Vud::Core::Ram::ROM, true, false, 0x8000), trainer;
  Vud::Core::Chips chips;
  for (const auto& n : names) {
    Board::Context context(&cpu, nullptr, &ppu, prg, chr, trainer, BoardType::NMT_VERTICAL, false, false, chips);
    ASSERT_TRUE(context.DetectBoard(n.name, 0)) << std::string(n.name, n.name + std::wcslen(n.name));
    EXPECT_EQ(context.type.id, n.id) << std::string(n.name, n.name + std::wcslen(n.name));
  }
  for (const auto& m : mappers) {
    Board::Context context(&cpu, nullptr, &ppu, prg, chr, trainer, BoardType::NMT_VERTICAL, false, false, chips);
    ASSERT_TRUE(context.DetectBoard(m.mapper, m.submapper, 0, 0, true)) << m.mapper;
    EXPECT_EQ(context.type.id, m.id) << m.mapper << "." << m.submapper;
  }
}

const char* const PROGRAMS[] = {"jycompany", "jaleco_ss88006", "jaleco_jf", "irem_h3001", "kaiser_ks202",
                                "kaiser_ks7058", "kasing", "kay_h2288", "magic_dragon"};

TEST(BoardJyToMagicFamiliesTest, ProgramsPassThroughTheMachine) {
  for (const char* name : PROGRAMS) {
    SCOPED_TRACE(name);
    ProgramRunner runner(ProgramRunner::Fixture(name));
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 60), 1u);
  }
}

// Saved while the program runs, a state gives the same frames again.
TEST(BoardJyToMagicFamiliesTest, ProgramsReplayFromAState) {
  for (const char* name : PROGRAMS) {
    SCOPED_TRACE(name);
    Vud::Core::Testing::Console console = Vud::Core::Testing::Console::FromFixture(name);
    for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(console.Frame(), 0);
    const std::string saved = console.Save();
    std::vector<std::uint32_t> first;
    for (int frame = 0; frame < 4; ++frame) {
      ASSERT_EQ(console.Frame(), 0);
      first.push_back(console.PictureHash());
      first.push_back(console.RamHash());
    }
    const std::string after = console.Save();

    ASSERT_TRUE(console.Load(saved));
    console.step = 3;
    std::vector<std::uint32_t> second;
    for (int frame = 0; frame < 4; ++frame) {
      ASSERT_EQ(console.Frame(), 0);
      second.push_back(console.PictureHash());
      second.push_back(console.RamHash());
    }
    EXPECT_EQ(second, first);
    EXPECT_EQ(console.Save(), after);
  }
}

// Every register byte of a board's own chunk at 0xFF, then at 0x00: the banks stay in the ROMs.
TEST(BoardJyToMagicFamiliesTest, HostileRegisterBytesMapInsideTheRoms) {
  const char* const chunks[] = {"JYC", "JS8", "IH3", "IG1", "K02", "K72", "K71", "KAS", "KH2", "KPP"};
  for (const BoardType::Id id : Ids()) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    FpBoardBench bench(MaxSetup(id));
    ASSERT_TRUE(bench.board);
    const std::string saved = bench.SaveState();
    for (const char fill : {'\xFF', '\x00'}) {
      std::string state = saved;
      for (const char* chunk : chunks) {
        const std::size_t at = state.find(std::string(chunk, 3) + '\0');
        if (at == std::string::npos) continue;
        // The board chunk's children follow: id, length, payload; fill every payload.
        std::size_t child = at + 8;
        const std::size_t end = child + static_cast<std::uint8_t>(state[at + 4]) + (static_cast<std::uint8_t>(state[at + 5]) << 8);
        while (child + 8 <= end) {
          const std::size_t length = static_cast<std::uint8_t>(state[child + 4]) | static_cast<std::uint8_t>(state[child + 5]) << 8;
          for (std::size_t i = 0; i < length && child + 8 + i < end; ++i) state[child + 8 + i] = fill;
          child += 8 + length;
        }
      }
      bench.LoadState(state);
      Scribble(bench, 3);
      for (std::uint32_t address = 0x6000; address < 0x10000; address += 0x1000) bench.Peek(address);
      for (std::uint32_t page = 0; page < 8; ++page) bench.ppu.GetChrMem().FetchPattern(page * 0x400 + 0x3F8);
    }
  }
}


TEST(BoardJyToMagicFamiliesTest, BatteryWramComesBackThroughTheFileCallback) {
  const struct {
    BoardType::Id id;
    std::uint32_t openPort, openData;  // the write that lets the CPU write W-RAM
  } cases[] = {{0x12458010, 0x9002, 0x03}, {0x12568014, 0x9002, 0x03}, {0x20558030, 0x8000, 0x00},
               {0x38558020, 0xE000, 0x00}, {0x7B668020, 0xA001, 0x80}, {0xBE558020, 0xE000, 0x00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id);
    BatteryFiles files;
    BoardSetup setup = MaxSetup(c.id);
    setup.battery = true;
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    Vud::Core::File file;
    bench.board->Load(file);
    bench.PowerOn();
    bench.Poke(c.openPort, c.openData);
    EXPECT_EQ(bench.Peek(0x7FFF), 0x42u);
    bench.Poke(0x6001, 0x99);
    bench.board->Save(file);
    ASSERT_EQ(files.saved.size(), 0x2000u);
    EXPECT_EQ(static_cast<std::uint8_t>(files.saved[1]), 0x99u);
  }
}

}  // namespace
}  // namespace ZvrTest
