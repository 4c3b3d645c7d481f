// The picture unit's per-instruction catch-up skips instructions after which nothing its board
// watches can have happened; the skip must never show. Every board class that counts A12 rises
// runs its own program and a program of mid-line register writes with the skip and without it,
// and every frame's picture, the state after it and every change of the IRQ line agree. A
// mid-line CHR switch that takes effect without a catch-up lands at the dot it lands on when the
// picture unit is caught up after every instruction.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ZvrIrqRecord.hpp"
#include "ZvrSaveStateHarness.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Testing::Console;

constexpr std::uint32_t OWN_HEADER = ~0U;

struct Row {
  const char* name;
  const char* fixture;
  std::uint32_t mapper;  // OWN_HEADER: the fixture's own; else a VUD 2.0 header for this board
  std::uint32_t submapper;
  std::uint32_t frames;
};

std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.name; }

// The programs of the A12 boards' fixtures, then the mid-line writes on each of those boards.
const Row rows[] = {
    {"mmc3", "board_mmc3", OWN_HEADER, 0, 60},
    {"mmc6", "board_mmc6", OWN_HEADER, 0, 60},
    {"acclaim_mcacc", "acclaim_mcacc", OWN_HEADER, 0, 60},
    {"taito_tc0190_pal16r4", "taito_tc0190", OWN_HEADER, 0, 60},
    {"hosenkan", "hosenkan", OWN_HEADER, 0, 60},
    {"futuremedia", "futuremedia", OWN_HEADER, 0, 60},
    {"btl_dragonninja", "btl_dragonninja", OWN_HEADER, 0, 60},
    {"unl_mk2", "unl_mk2", OWN_HEADER, 0, 60},
    {"unl_tf1201", "unl_tf1201", OWN_HEADER, 0, 60},
    {"jycompany", "jycompany", OWN_HEADER, 0, 60},
    {"tengen_rambo1", "tengen_rambo1", OWN_HEADER, 0, 60},
    {"someriteam_sl12", "someriteam_sl12", OWN_HEADER, 0, 60},
    {"bmc_fk23c", "bmc_fk23c", OWN_HEADER, 0, 60},
    {"bmc_goldencard", "bmc_goldencard", OWN_HEADER, 0, 60},
    {"bmc_marioparty", "bmc_marioparty_battery", OWN_HEADER, 0, 60},
    {"bmc_superbig", "bmc_superbig", OWN_HEADER, 0, 60},
    {"btl_superbros11", "btl_superbros11", OWN_HEADER, 0, 60},
    {"gouder_37017", "gouder_37017", OWN_HEADER, 0, 60},
    {"kasing", "kasing", OWN_HEADER, 0, 60},
    {"kay_h2288", "kay_h2288", OWN_HEADER, 0, 60},
    {"nitra", "nitra", OWN_HEADER, 0, 60},
    {"rexsoft_sl1632", "rexsoft_sl1632", OWN_HEADER, 0, 60},
    {"supergame_boogerman", "supergame_boogerman", OWN_HEADER, 0, 60},
    {"supergame_lionking", "supergame_lionking", OWN_HEADER, 0, 60},
    {"supergame_pocahontas2", "supergame_pocahontas2", OWN_HEADER, 0, 60},
    {"txc_tw", "txc_tw", OWN_HEADER, 0, 60},
    {"unl_a9746", "unl_a9746", OWN_HEADER, 0, 60},
    {"unl_kof96", "unl_kof96", OWN_HEADER, 0, 60},
    {"unl_kof97", "unl_kof97", OWN_HEADER, 0, 60},
    {"unl_sf3", "unl_sf3", OWN_HEADER, 0, 60},
    {"waixing_a", "waixing_a", OWN_HEADER, 0, 60},
    {"waixing_c", "waixing_c", OWN_HEADER, 0, 60},
    {"waixing_security", "waixing_security", OWN_HEADER, 0, 60},
    {"waixing_sh2", "waixing_sh2", OWN_HEADER, 0, 60},
    {"powerjoy_midline", "bmc_powerjoy_midline", OWN_HEADER, 0, 60},

    {"writes_mmc3", "ppu_sync_writes", OWN_HEADER, 0, 60},
    {"writes_mmc6", "ppu_sync_writes", 4, 1, 60},
    {"writes_acclaim_mcacc", "ppu_sync_writes", 4, 3, 60},
    {"writes_taito_tc0190_pal16r4", "ppu_sync_writes", 48, 0, 60},
    {"writes_hosenkan", "ppu_sync_writes", 182, 0, 60},
    {"writes_futuremedia", "ppu_sync_writes", 117, 0, 60},
    {"writes_btl_dragonninja", "ppu_sync_writes", 222, 0, 60},
    {"writes_unl_mk2", "ppu_sync_writes", 91, 0, 60},
    {"writes_unl_tf1201", "ppu_sync_writes_tf1201", OWN_HEADER, 0, 60},
    {"writes_jycompany_a", "ppu_sync_writes", 90, 0, 60},
    {"writes_jycompany_b", "ppu_sync_writes", 209, 0, 60},
    {"writes_jycompany_c", "ppu_sync_writes", 211, 0, 60},
    {"writes_tengen_rambo1", "ppu_sync_writes", 64, 0, 60},
    {"writes_tengen_800037", "ppu_sync_writes", 158, 0, 60},
    {"writes_someriteam_sl12", "ppu_sync_writes", 116, 0, 60},
    {"writes_bmc_powerjoy", "ppu_sync_writes", 126, 0, 60},
    {"writes_bmc_goldencard", "ppu_sync_writes", 217, 0, 60},
    {"writes_bmc_marioparty", "ppu_sync_writes", 52, 0, 60},
    {"writes_bmc_superbig", "ppu_sync_writes", 44, 0, 60},
    {"writes_btl_superbros11", "ppu_sync_writes", 196, 0, 60},
    {"writes_gouder_37017", "ppu_sync_writes", 208, 0, 60},
    {"writes_kasing", "ppu_sync_writes", 115, 0, 60},
    {"writes_kay_h2288", "ppu_sync_writes", 123, 0, 60},
    {"writes_nitra", "ppu_sync_writes", 250, 0, 60},
    {"writes_rexsoft_sl1632", "ppu_sync_writes", 14, 0, 60},
    {"writes_supergame_boogerman", "ppu_sync_writes", 215, 0, 60},
    {"writes_supergame_lionking", "ppu_sync_writes", 114, 0, 60},
    {"writes_txc_tw", "ppu_sync_writes", 189, 0, 60},
    {"writes_unl_a9746", "ppu_sync_writes", 219, 0, 60},
    {"writes_unl_kof96", "ppu_sync_writes", 187, 0, 60},
    {"writes_unl_sf3", "ppu_sync_writes", 197, 0, 60},
    {"writes_waixing_a", "ppu_sync_writes", 74, 0, 60},
    {"writes_waixing_c", "ppu_sync_writes", 192, 0, 60},
    {"writes_waixing_security", "ppu_sync_writes", 249, 0, 60},
    {"writes_waixing_sh2", "ppu_sync_writes", 165, 0, 60},
};

constexpr std::size_t HEADER = 16, PRG_SIZE = 0x20000, BANK_8K = 0x2000;

// A fixture with another board's header has the program, in its last 8K of PRG, in every 8K,
// so that it starts whatever PRG bank the board powers on with.
std::vector<std::uint8_t> Image(const Row& row) {
  std::vector<std::uint8_t> image = Console::FixtureImage(row.fixture);
  if (row.mapper != OWN_HEADER) {
    image[6] = static_cast<std::uint8_t>((image[6] & 0x0F) | (row.mapper & 0x0F) << 4);
    image[7] = static_cast<std::uint8_t>((row.mapper & 0xF0) | 0x08);
    image[8] = static_cast<std::uint8_t>(row.submapper << 4 | row.mapper >> 8);
    const auto last = image.begin() + HEADER + PRG_SIZE - BANK_8K;
    for (std::size_t bank = 0; bank < PRG_SIZE - BANK_8K; bank += BANK_8K)
      std::copy(last, last + BANK_8K, image.begin() + HEADER + bank);
  }
  return image;
}

// Every frame's picture, and the IRQ line and the state of the run.
struct Trace {
  std::vector<std::uint32_t> pictures;
  IrqRecord record;
};

Trace Record(const Row& row, bool skip) {
  Console console(Image(row));
  console.machine->ppu.EnableSyncSkip(skip);
  Trace trace;
  trace.record = RecordFrames(*console.machine, row.frames, [&] {
    EXPECT_EQ(console.Frame(), Vud::Success);
    trace.pictures.push_back(console.PictureHash());
  });
  return trace;
}

class PpuSyncSkip : public ::testing::TestWithParam<Row> {};

TEST_P(PpuSyncSkip, RunsAlikeWithTheCatchUpAfterEveryInstruction) {
  const Row& row = GetParam();
  const Trace skipping = Record(row, true);
  const Trace every = Record(row, false);
  ASSERT_EQ(skipping.pictures.size(), every.pictures.size());
  for (std::size_t frame = 0; frame < every.pictures.size(); ++frame)
    EXPECT_EQ(skipping.pictures[frame], every.pictures[frame]) << "picture of frame " << frame;
  EXPECT_EQ(skipping.record.irqLine, every.record.irqLine)
      << "skipping: " << skipping.record << "\nevery: " << every.record;
  EXPECT_EQ(skipping.record.states, every.record.states);
}

INSTANTIATE_TEST_SUITE_P(A12Boards, PpuSyncSkip, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

struct Spot {
  int line, x;
  bool operator==(const Spot& other) const { return line == other.line && x == other.x; }
};

std::ostream& operator<<(std::ostream& out, const Spot& spot) { return out << "line " << spot.line << " x " << spot.x; }

// The first pixel of the picture in another colour than the backdrop ($0F).
Spot FirstColoured(const Console& console) {
  const std::uint16_t* const pixels = console.machine->ppu.GetScreen().pixels;
  for (int n = 0; n < 256 * 240; ++n)
    if ((pixels[n] & 0x3F) != 0x0F) return {n / 256, n % 256};
  return {-1, -1};
}

// The Powerjoy card maps its 8K CHR bank without a catch-up: pixels due since the end of the
// instruction before the write, here the interrupted one before the IRQ sequence, show the new
// bank. From frame 6 on the switch walks about 150 dots a frame (recorded with the picture unit
// caught up after every instruction).
TEST(PpuSyncSkipTest, PowerjoyChrSwitchWithoutCatchUpShowsFromTheEndOfTheLastInstruction) {
  const Spot expected[] = {{103, 224}, {104, 32}, {104, 184}, {105, 0}, {105, 136}};
  for (const bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skip on" : "skip off");
    Console console = Console::FromFixture("bmc_powerjoy_midline");
    console.machine->ppu.EnableSyncSkip(skip);
    for (std::uint32_t frame = 0; frame < 6; ++frame) ASSERT_EQ(console.Frame(), Vud::Success);
    for (const Spot& spot : expected) {
      ASSERT_EQ(console.Frame(), Vud::Success);
      EXPECT_EQ(FirstColoured(console), spot);
    }
  }
}

#ifdef ZVR_CHECK_SYNC
// Reads the picture unit's scanline after every instruction, as a careless board would.
class ScanlineReader {
 public:
  explicit ScanlineReader(Vud::Core::Machine& m) : machine(m) {
    machine.cpu.AddHook(Vud::Core::Hook(this, &Hook_Read));
  }
  ~ScanlineReader() { machine.cpu.RemoveHook(Vud::Core::Hook(this, &Hook_Read)); }
  ScanlineReader(const ScanlineReader&) = delete;
  ScanlineReader& operator=(const ScanlineReader&) = delete;

  int last = 0;

 private:
  static void Hook_Read(void* reader) {
    ScanlineReader& self = *static_cast<ScanlineReader*>(reader);
    self.last = self.machine.ppu.GetScanline();
  }

  Vud::Core::Machine& machine;
};

void ReadScanlinesFor(std::uint32_t frames, bool skip) {
  Console console = Console::FromFixture("ppu_sync_writes");
  console.machine->ppu.EnableSyncSkip(skip);
  ScanlineReader reader(*console.machine);
  for (std::uint32_t frame = 0; frame < frames; ++frame) console.Frame();
}

// The checking build stops a read of the beam from outside the picture unit that finds it
// behind the per-instruction catch-up; caught up after every instruction, nothing stops.
TEST(PpuSyncSkipDeathTest, CheckingBuildStopsAReadBehindTheCatchUp) {
  ReadScanlinesFor(4, false);
  EXPECT_DEATH(ReadScanlinesFor(4, true), "behind the per-instruction catch-up");
}
#endif

}  // namespace
}  // namespace ZvrTest
