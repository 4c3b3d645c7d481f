// The boards of Bandai, Acclaim, Action 53, Active Enterprises, AGCI and AVE together: every type
// id builds its class, every class's state comes back and survives hostile bytes, and each
// family's program passes on the whole machine and replays the same from a state.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"
#include "core/ZvrBarcodeReader.hpp"

namespace ZvrTest {
namespace {

// Thirteen classes that own twenty ids between them. The count is checked below, so an id added to
// one of these classes has to be entered there too.
std::vector<BoardType::Id> Ids() {
  return IdsOf({"Acclaim::McAcc", "Action53", "Ae::Standard", "Agci::A50282", "Ave::D1012", "Ave::Nina001",
                "Ave::Nina06", "Bandai::AerobicsStudio", "Bandai::Datach", "Bandai::KaraokeStudio",
                "Bandai::Lz93d50", "Bandai::Lz93d50Ex", "Bandai::OekaKids"});
}

// Every register of these boards.
const std::vector<std::uint32_t> PORTS = {0x4100, 0x5000, 0x5100, 0x6000, 0x6003, 0x6008, 0x6009, 0x600B, 0x600C,
                                          0x600A, 0x600D, 0x7FFD, 0x7FFE, 0x7FFF, 0x8000, 0x8001, 0x8008, 0x800D,
                                          0xA000, 0xA001, 0xA8A0, 0xC000, 0xC001, 0xE001, 0xFF80, 0xFFE8};

const std::initializer_list<Program> PROGRAMS = {
    {"bandai_lz93d50", "BANDAI FCG-1/FCG-2"},
    {"bandai_eeprom", "BANDAI LZ93D50 +24C02"},
    {"bandai_24c01", "BANDAI LZ93D50 +24C01"},
    {"bandai_datach", "BANDAI DATACH JOINT SYSTEM"},
    {"bandai_oekakids", "BANDAI OEKAKIDS"},
    {"acclaim_mcacc", "ACCLAIM-MC-ACC"},
    {"action53", "ACTION 53"},
    {"ave_d1012", "AVE D-1012"},
    {"ae_standard", "ACTIVE ENTERTAINMENT"},
    {"agci_50282", "AGCI 50282"},
    {"ave_nina001", "AVE NINA-001"},
    {"ave_nina06", "AVE NINA-03 / NINA-06 / MB-91"},
    {"bandai_karaoke", "BANDAI KARAOKESTUDIO"},
};

// Starts an EAN-13 code once the Datach program waits for it.
void ScanWhenReady(Zvr::Test::ProgramRunner& runner) {
  // The image returns null when it has no barcode reader, which has to be expected here because
  // the hook is handed to the runs of all the programs.
  auto* reader =
      static_cast<Vud::Core::BarcodeReader*>(runner.machine.image->QueryExternalDevice(Vud::Core::Image::EXT_BARCODE_READER));
  if (reader && runner.Ram(0x11) == 1 && !reader->IsTransferring()) {
    // The last digit is the EAN-13 check digit. The first twelve, weighted 1 and 3 in turn, add up
    // to 24 + 34*3 = 126, and 4 brings that to a multiple of ten.
    EXPECT_TRUE(reader->Transfer("4901234567894", 13));
  }
}

TEST(BoardBandaiToAveTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(Ids().size(), 20u);
  ExpectEachIdBuilds(Ids());
}

// A row gives either a mapper number or a board name with mapper 0. Both ways can end at one id,
// as mapper 228 and MLT-ACTION52 do, or at neighbours: mapper 79 expects 0x4F340000 and AVE-MB-91
// 0x4F340001.
TEST(BoardBandaiToAveTest, DetectionReachesTheseBoards) {
  ExpectDetections({
      {nullptr, 153, 0, 256, 128, 0, 0x99560020},  {nullptr, 153, 0, 512, 0, 8, 0x996082A0},
      {nullptr, 16, 0, 256, 128, 0, 0x10560020},   {nullptr, 16, 0, 512, 128, 0, 0x996082A0},
      {nullptr, 159, 0, 128, 128, 0, 0x9F560020},  {nullptr, 157, 0, 256, 0, 0, 0x9D5002A0},
      {nullptr, 4, 3, 128, 128, 0, 0x04660001},    {nullptr, 188, 0, 256, 0, 0, 0xBC500280},
      {nullptr, 96, 0, 128, 0, 0, 0x604003C0},     {nullptr, 28, 0, 1024, 0, 0, 0x1C700380},
      {nullptr, 234, 0, 512, 256, 0, 0xEA780020},  {nullptr, 228, 0, 1536, 512, 0, 0xE4870020},
      {nullptr, 144, 0, 64, 32, 0, 0x90340000},    {nullptr, 34, 0, 64, 64, 8, 0x22348000},
      {nullptr, 79, 0, 64, 64, 0, 0x4F340000},     {nullptr, 146, 0, 64, 64, 0, 0x92340000},
      {L"BANDAI-PT-554", 0, 0, 32, 32, 0, 0x03230002}, {L"MLT-ACTION52", 0, 0, 1536, 512, 0, 0xE4870020},
      {L"AVE-NINA-02", 0, 0, 64, 64, 8, 0x22348001}, {L"AVE-MB-91", 0, 0, 64, 64, 0, 0x4F340001},
  });
}

TEST(BoardBandaiToAveTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(Ids(), PORTS); }

TEST(BoardBandaiToAveTest, HostileOrTruncatedStatesAreRefusedOrBounded) {
  ExpectHostileStatesBounded(Ids(), PORTS, {});
}

TEST(BoardBandaiToAveTest, ProgramsPass) { ExpectProgramsPass(PROGRAMS, &ScanWhenReady); }

TEST(BoardBandaiToAveTest, StatesReplayTheSameFrames) { ExpectProgramsReplay(PROGRAMS, &ScanWhenReady); }

TEST(BoardBandaiToAveTest, OekaKidsDrawsEachQuarterOfTheScreenFromItsOwnTiles) {
  Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture("bandai_oekakids"));
  // The program must report 1 before the picture is looked at, so a program that failed or never
  // finished stops the test here.
  ASSERT_EQ(runner.RunUntilSet(Zvr::Test::ProgramRunner::VERDICT, 10), 1u);
  runner.RunFrame();
  const Vud::Core::Video::Screen& screen = runner.machine.ppu.GetScreen();
  const struct {
    unsigned y;
    std::uint32_t colour;
  } bands[] = {{4, 0x0F}, {60, 0x0F}, {68, 0x16}, {124, 0x16}, {132, 0x2A}, {188, 0x2A}, {196, 0x12}, {236, 0x12}};
  for (const auto& band : bands) {
    // The mask leaves just the colour of the pixel. Columns 8 and 250 lie near the two edges, so a
    // tile bank switched too late or too early within a line would show.
    EXPECT_EQ(screen.At(8, band.y) & Vud::Core::Video::Screen::COLOR_BITS, band.colour) << band.y;
    EXPECT_EQ(screen.At(250, band.y) & Vud::Core::Video::Screen::COLOR_BITS, band.colour) << band.y;
  }
}

}  // namespace
}  // namespace ZvrTest
