/*
 * Checks how the image database turns XML documents into entries, finds them by hash and fills a
 * cartridge profile from them. The first tests pass small documents, put together from strings,
 * through Load, Search and Fill, and read the import count from the lines the log callback
 * collects. Later ones load the built-in document and compare it with the cartridge table it was
 * made from, when that is at hand, and with a dump of its lookups pinned by length and CRC. A
 * search finds something only after a successful Load, and a new Load replaces what the last one
 * left.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/ZvrApiCartridge.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrImageDatabase.hpp"
#include "core/ZvrMemoryStream.hpp"

using Vud::Api::User;
using Vud::Core::ImageDatabase;
using Profile = Vud::Api::Cartridge::Profile;
using Vud::Api::Input;
namespace Core = Vud::Core;

namespace {

constexpr std::uint32_t K = 1024;

// The two differ in their last byte alone, so a lookup that compared only the front of a SHA-1
// would take one for the other.
const char SHA_A[] = "00000000000000000000000000000000000000AA";
const char SHA_B[] = "00000000000000000000000000000000000000BB";

// A document of games, and the database with its log.
class Database : public testing::Test {
 protected:
  // The callback belongs to User as a whole, not to one database, and holds a pointer to this
  // fixture's logged. TearDown has to unset it, or a later log line would be written through a
  // pointer to a destroyed vector.
  void SetUp() override { User::logCallback.Set(&Take, &logged); }
  void TearDown() override { User::logCallback.Unset(); }

  // The text is copied by its length, so it needs no terminator and may vanish after the call.
  static void Take(void* userData, const char* text, unsigned long length) {
    static_cast<std::vector<std::string>*>(userData)->emplace_back(text, length);
  }

  static std::string Document(const std::string& games, const std::string& root = "conformance='strict'") {
    return "<?xml version='1.0' encoding='UTF-8'?><database " + root + ">" + games + "</database>";
  }

  // One game with one cartridge; board holds the board's children.
  static std::string Game(const std::string& cartridge, const std::string& board = "<prg size='32k'/>",
                          const std::string& game = "name='Game'", const std::string& boardAttributes = "type='NES-NROM-256'") {
    return "<game " + game + "><cartridge " + cartridge + "><board " + boardAttributes + ">" + board +
           "</board></cartridge></game>";
  }

  // The stream is gone when this returns, so lookups made afterwards depend on what the database
  // has kept and not on the document.
  Vud::Result Load(const std::string& document) {
    std::istringstream stream(document);
    return database.Load(stream);
  }

  // Either part of the hash may be null: documents that list only a CRC are searched with a null
  // SHA-1.
  ImageDatabase::Entry Find(const char* sha1, const char* crc, Core::FavoredSystem favored = Core::FAVORED_VUD_NTSC) {
    return database.Search(Profile::Hash(sha1, crc), favored);
  }

  ImageDatabase database;
  std::vector<std::string> logged;
};

// Comparing the whole vector also shows that a load of an empty document logs this one line and
// nothing else.
TEST_F(Database, DocumentWithoutGamesLoadsEmpty) {
  EXPECT_EQ(Load(Document("")), Vud::Success);
  EXPECT_EQ(logged, std::vector<std::string>{"Database: 0 items imported from internal DB\n"});
  EXPECT_FALSE(Find(SHA_A, "12345678"));
}

// The note element between the games ends the reading without an error: the first game is kept,
// the second is never reached although it is well formed, and the load still succeeds.
TEST_F(Database, ReadingStopsAtTheFirstChildThatIsNoGame) {
  ASSERT_EQ(Load(Document(Game("system='vud-ntsc' crc='00000001' sha1='" + std::string(SHA_A) + "'") + "<note/>" +
                          Game("system='vud-ntsc' crc='00000002' sha1='" + std::string(SHA_B) + "'"))),
            Vud::Success);
  EXPECT_TRUE(Find(SHA_A, "00000001"));
  EXPECT_FALSE(Find(SHA_B, "00000002"));
  EXPECT_EQ(logged.back(), "Database: 1 items imported from internal DB\n");
}

TEST_F(Database, RootAndVersionAreChecked) {
  // The field logs tells whether the aborting line is expected last. A version that is turned down
  // logs it; a wrong root element or broken XML fails without it. Versions 1.0 and 9.9 pass, while
  // 0.9, 10.0, an empty one and one with a letter fail. Documents with the default root carry no
  // version and load as well.
  const struct {
    std::string document;
    Vud::Result result;
    bool logs;
  } cases[] = {
      {Document("", "version='1.0'"), Vud::Success, false},
      {Document("", "version='9.9'"), Vud::Success, false},
      {Document("", "version='10.0'"), Vud::InvalidFile, true},
      {Document("", "version='0.9'"), Vud::InvalidFile, true},
      {Document("", "version='1.x'"), Vud::InvalidFile, true},
      {Document("", "version=''"), Vud::InvalidFile, true},
      {"<games/>", Vud::InvalidFile, false},
      {"<database>", Vud::CorruptData, false},
      {"", Vud::CorruptData, false},
  };
  for (const auto& c : cases) {
    // Without this, the aborting line of one case would still be the last line when a later case
    // logs nothing.
    logged.clear();
    EXPECT_EQ(Load(c.document), c.result) << c.document;
    EXPECT_EQ(!logged.empty() && logged.back() == "Database: error, aborting..\n", c.logs) << c.document;
  }
}

TEST_F(Database, FailedLoadLeavesItEmpty) {
  const std::string good = Document(Game("system='vud-ntsc' crc='00000001' sha1='" + std::string(SHA_A) + "'"));
  ASSERT_EQ(Load(good), Vud::Success);
  ASSERT_TRUE(Find(SHA_A, "00000001"));

  // Only the external document is bad here, yet the load fails as a whole. Both the earlier load
  // and the good internal document hold SHA_A, so the one failed lookup shows that neither
  // survived. The hash flags return to 0, while the database stays enabled.
  std::istringstream internal(good), external("<database version='2.'/>");
  EXPECT_EQ(database.Load(internal, &external), Vud::InvalidFile);
  EXPECT_FALSE(Find(SHA_A, "00000001"));
  EXPECT_EQ(database.GetHashFlags(), 0u);
  EXPECT_TRUE(database.Enabled());
}

TEST_F(Database, ExternalDocumentAddsToTheInternal) {
  std::istringstream internal(Document(Game("system='vud-ntsc' crc='00000001' sha1='" + std::string(SHA_A) + "'")));
  std::istringstream external(Document(Game("system='famicom' crc='00000002' sha1='" + std::string(SHA_B) + "'")));
  ASSERT_EQ(database.Load(internal, &external), Vud::Success);
  // The count is the sum over both documents, 1 + 1, and the wording changes once an external one
  // takes part.
  EXPECT_EQ(logged.back(), "Database: 2 items imported from internal & external DB\n");
  EXPECT_EQ(Find(SHA_B, "00000002").GetSystem(), Core::CONSOLE_FAMICOM);
  database.Unload();
  EXPECT_FALSE(Find(SHA_A, "00000001"));
}

TEST_F(Database, StrictReadingSkipsDoubtfulDumpsAndLooseReadingMarksThem) {
  // The first two games are doubtful by their dump word. The third has no dump word, but neither
  // have games that other tests load under strict reading; what it lacks is a system, which loose
  // reading fills in as the NTSC console. A document without a conformance word is read strictly.
  const std::string games = Game("dump='bad' system='vud-pal' crc='00000001'") +
                            Game("dump='Unknown' system='famicom' crc='00000002'") + Game("crc='00000003'") +
                            Game("dump='ok' system='vud-ntsc' crc='00000004'");
  for (const char* conformance : {"conformance='strict'", "", "conformance='LOOSE'"}) {
    ASSERT_EQ(Load(Document(games, conformance)), Vud::Success);
    // The text conformance=' is 13 characters long, so index 13 is the first letter of the value:
    // s for strict, L for LOOSE. For the empty string index 0 is the terminator, and the first
    // comparison keeps index 13 from being read.
    const bool loose = conformance[0] == 'c' && conformance[13] == 'L';
    EXPECT_EQ(bool(Find(nullptr, "00000001")), loose) << conformance;
    EXPECT_EQ(bool(Find(nullptr, "00000002")), loose) << conformance;
    EXPECT_EQ(bool(Find(nullptr, "00000003")), loose) << conformance;
    EXPECT_EQ(Find(nullptr, "00000004").GetDumpState(), Profile::Dump::OK);
    if (loose) {
      EXPECT_EQ(Find(nullptr, "00000001").GetDumpState(), Profile::Dump::BAD);
      EXPECT_EQ(Find(nullptr, "00000002").GetDumpState(), Profile::Dump::UNKNOWN);
      EXPECT_EQ(Find(nullptr, "00000003").GetSystem(), Core::CONSOLE_VUD_NTSC);
    }
  }
}

TEST_F(Database, ArcadeBoardsNeedAnArcadeSystem) {
  // Entries 1 and 5 have a console system and no system at all, and stay out even under loose
  // reading: the NTSC default that a cartridge gets there does not extend to arcade elements. An
  // unknown PPU word does not cost the entry its place; it gets the RP2C03B.
  const std::string games =
      "<game><arcade system='vud-ntsc' crc='00000001'><board><prg size='32k'/></board></arcade>"
      "<arcade system='vs-unisystem' ppu='RC2C05-03' crc='00000002'><board><prg size='32k'/></board></arcade>"
      "<arcade system='vs-dualsystem' ppu='nonsense' crc='00000003'><board><prg size='32k'/></board></arcade>"
      "<arcade system='playchoice-10' ppu='rc2c05-01' crc='00000004'><board><prg size='32k'/></board></arcade>"
      "<arcade crc='00000005'><board><prg size='32k'/></board></arcade></game>";
  const struct {
    const char* crc;
    Core::ConsoleType system;
    Core::PpuModel ppu;
  } found[] = {{"00000002", Core::CONSOLE_VS_UNISYSTEM, Core::PPU_RC2C05_03},
               {"00000003", Core::CONSOLE_VS_DUALSYSTEM, Core::PPU_RP2C03B},
               {"00000004", Core::CONSOLE_PLAYCHOICE_10, Core::PPU_RP2C03B}};
  for (const char* conformance : {"", "conformance='loose'"}) {
    ASSERT_EQ(Load(Document(games, conformance)), Vud::Success);
    EXPECT_FALSE(Find(nullptr, "00000001"));
    EXPECT_FALSE(Find(nullptr, "00000005"));
    for (const auto& f : found) {
      Profile profile;
      Find(nullptr, f.crc).Fill(profile, true);
      EXPECT_EQ(profile.system.type, f.system) << f.crc;
      EXPECT_EQ(profile.system.cpu, Core::CPU_RP2A03) << f.crc;
      EXPECT_EQ(profile.system.ppu, f.ppu) << f.crc;
    }
  }
}

TEST_F(Database, ConsoleWordsSetCpuAndPpu) {
  // The words match in either letter case, as VUD-PAL shows. The A and B variants of the PAL
  // console stay types of their own but share its CPU and PPU models.
  const struct {
    const char* word;
    Core::ConsoleType type;
    Core::CpuModel cpu;
    Core::PpuModel ppu;
  } consoles[] = {{"vud-ntsc", Core::CONSOLE_VUD_NTSC, Core::CPU_RP2A03, Core::PPU_RP2C02},
                  {"VUD-PAL", Core::CONSOLE_VUD_PAL, Core::CPU_RP2A07, Core::PPU_RP2C07},
                  {"vud-pal-a", Core::CONSOLE_VUD_PAL_A, Core::CPU_RP2A07, Core::PPU_RP2C07},
                  {"vud-pal-b", Core::CONSOLE_VUD_PAL_B, Core::CPU_RP2A07, Core::PPU_RP2C07},
                  {"famicom", Core::CONSOLE_FAMICOM, Core::CPU_RP2A03, Core::PPU_RP2C02},
                  {"dendy", Core::CONSOLE_DENDY, Core::CPU_DENDY, Core::PPU_DENDY}};
  for (const auto& c : consoles) {
    ASSERT_EQ(Load(Document(Game(std::string("crc='00000001' system='") + c.word + "'"))), Vud::Success);
    Profile profile;
    Find(nullptr, "00000001").Fill(profile, false);
    EXPECT_EQ(profile.system.type, c.type) << c.word;
    EXPECT_EQ(profile.system.cpu, c.cpu) << c.word;
    EXPECT_EQ(profile.system.ppu, c.ppu) << c.word;
  }
}

TEST_F(Database, FirstEntryDecidesWhichHashPartsKeyTheTable) {
  // The first entry yields only a CRC, so the table is keyed by the CRC alone. The SHA-1 of the
  // second entry then plays no part: a search with SHA_A finds it although it was listed with
  // SHA_B.
  ASSERT_EQ(Load(Document(Game("system='vud-ntsc' crc='00000001' sha1=''") +
                          Game("system='vud-ntsc' crc='00000002' sha1='" + std::string(SHA_B) + "'"))),
            Vud::Success);
  EXPECT_EQ(database.GetHashFlags(), unsigned(ImageDatabase::HASH_CRC));
  EXPECT_TRUE(Find(SHA_A, "00000002"));
  EXPECT_TRUE(Find(nullptr, "00000002"));

  // The same the other way round. With the SHA-1 as the only key, a search with the wrong CRC
  // FFFFFFFF still finds the second entry, and the hash an entry hands out has no CRC.
  ASSERT_EQ(Load(Document(Game("system='vud-ntsc' sha1='" + std::string(SHA_A) + "'") +
                          Game("system='vud-ntsc' crc='00000002' sha1='" + std::string(SHA_B) + "'"))),
            Vud::Success);
  EXPECT_EQ(database.GetHashFlags(), unsigned(ImageDatabase::HASH_SHA1));
  EXPECT_TRUE(Find(SHA_B, "FFFFFFFF"));
  EXPECT_FALSE(Find(SHA_A, nullptr).GetHash()->GetCrc32());

  // With both parts in the first entry both must match: one right part beside a wrong one finds
  // nothing.
  ASSERT_EQ(Load(Document(Game("system='vud-ntsc' crc='00000001' sha1='" + std::string(SHA_A) + "'"))), Vud::Success);
  EXPECT_FALSE(Find(SHA_B, "00000001"));
  EXPECT_FALSE(Find(SHA_A, "00000002"));
  EXPECT_TRUE(Find(SHA_A, "00000001"));
}

TEST_F(Database, SharedHashesChainAcrossRegions) {
  // Three games share one CRC and form one chain, which the log counts as a single item; with the
  // game Alone that makes 2. The chain is multi-region because it holds both NTSC and PAL dumps,
  // whichever of them a search returns.
  const std::string games = Game("system='vud-ntsc' crc='00000001'", "<prg size='32k'/>", "name='North'") +
                            Game("system='vud-pal' crc='00000001'", "<prg size='32k'/>", "name='South'") +
                            Game("system='vud-pal' crc='00000001'", "<prg size='32k'/>", "name='Copy'") +
                            Game("system='famicom' crc='00000002'", "<prg size='32k'/>", "name='Alone'");
  ASSERT_EQ(Load(Document(games)), Vud::Success);
  EXPECT_EQ(logged.back(), "Database: 2 items imported from internal DB\n");

  // PAL gets South and not Copy, as the first match in document order wins. No game of the chain
  // is for the Famicom or the Dendy, so these searches fall back to its head, North.
  const struct {
    Core::FavoredSystem favored;
    const wchar_t* title;
  } searches[] = {{Core::FAVORED_VUD_NTSC, L"North"},
                  {Core::FAVORED_VUD_PAL, L"South"},
                  {Core::FAVORED_FAMICOM, L"North"},
                  {Core::FAVORED_DENDY, L"North"}};
  for (const auto& s : searches) {
    const ImageDatabase::Entry entry = Find(nullptr, "00000001", s.favored);
    EXPECT_EQ(std::wstring(entry.GetTitle()), s.title);
    EXPECT_TRUE(entry.IsMultiRegion());
  }
  EXPECT_FALSE(Find(nullptr, "00000002", Core::FAVORED_FAMICOM).IsMultiRegion());
}

TEST_F(Database, ArcadeOnlyChainsAnswerWithTheirHead) {
  const std::string games =
      "<game name='First'><arcade system='vs-unisystem' crc='00000001'><board type='A'/></arcade></game>"
      "<game name='Second'><arcade system='vs-dualsystem' crc='00000001'><board type='B'/></arcade></game>";
  ASSERT_EQ(Load(Document(games)), Vud::Success);
  // No favoured system picks out an arcade entry, so each search takes the fallback and returns
  // the head, not the second entry.
  for (const auto favored : {Core::FAVORED_VUD_NTSC, Core::FAVORED_VUD_PAL, Core::FAVORED_FAMICOM, Core::FAVORED_DENDY})
    EXPECT_EQ(std::wstring(Find(nullptr, "00000001", favored).GetTitle()), L"First");
}

TEST_F(Database, EntryWithoutBoardOrHashIsSkipped) {
  // Each of the three is dropped by itself, the first for its missing board element and the others
  // for want of a usable hash. The load goes on past them and succeeds with a count of 0.
  ASSERT_EQ(Load(Document("<game><cartridge system='vud-ntsc' crc='00000001'/></game>" +
                          Game("system='vud-ntsc' crc='00000000'") + Game("system='vud-ntsc' crc='0000000G'"))),
            Vud::Success);
  EXPECT_EQ(logged.back(), "Database: 0 items imported from internal DB\n");
}

TEST_F(Database, NumbersOutOfTheirRangesMeanUnknown) {
  // Mapper 0 is a real number, so unknown is 0xFFFF there, while unknown players are 0. Both
  // values stop at 255. The last case is about overflow: 4294967296 is 2 to the power of 32 and
  // would pass for mapper 0 if it were cut to 32 bits.
  const struct {
    std::string game, board;
    std::uint32_t players, mapper;
  } cases[] = {
      {"players='4'", "mapper='255'", 4, 255},        {"players='0'", "mapper='256'", 0, 0xFFFF},
      {"players='256'", "mapper='0'", 0, 0},          {"", "", 0, 0xFFFF},
      {"players='-1'", "mapper='-1'", 0, 0xFFFF},     {"players='99999999999'", "mapper='4294967296'", 0, 0xFFFF},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Document(Game("system='famicom' crc='00000001'", "<prg size='32k'/>", c.game, c.board))),
              Vud::Success);
    const ImageDatabase::Entry entry = Find(nullptr, "00000001");
    EXPECT_EQ(entry.NumPlayers(), c.players) << c.game;
    EXPECT_EQ(entry.GetMapper(), c.mapper) << c.board;
  }
}

TEST_F(Database, SizesPadsBatteriesAndPins) {
  // Sizes may be plain bytes or end in k. Of the PRG chips only 256k and 1024 count, which gives
  // 263168 bytes; the suffix kb, a size of 0, a missing size and 16385k are dropped. The limit is
  // 16384k, or 16777216 bytes, so the CHR size one byte above it is dropped too.
  const std::string board =
      "<prg size='256k'/><prg size='1024'/><prg size='8kb'/><prg size='16385k'/><prg size='0'/><prg/>"
      "<chr size='16384k'/><chr size='16777217'/>"
      "<wram size='8k' battery='1'/><wram size='2k'/><vram size='2k' battery='yes'/>"
      "<chip type='MMC1B2'><pin number='0' function='x'/><pin number='1' function='PRG A14'/>"
      "<pin number='127' function=''/><pin number='128' function='y'/><pin number='127' function='CHR A10'/></chip>"
      "<pad h='1' v='0'/><pad h='0' v='1'/><cic type='6113'/><cic type='other'/>";
  ASSERT_EQ(Load(Document(Game("system='vud-ntsc' crc='00000001'", board))), Vud::Success);
  const ImageDatabase::Entry entry = Find(nullptr, "00000001");
  EXPECT_EQ(entry.GetPrg(), 256 * K + 1024);
  EXPECT_EQ(entry.GetChr(), 16384 * K);
  EXPECT_EQ(entry.GetWram(), 10 * K);
  EXPECT_EQ(entry.GetVram(), 2 * K);
  // This comes from the first W-RAM alone: a battery is marked by the value 1, and the yes on the
  // V-RAM does not count.
  EXPECT_TRUE(entry.HasBattery());
  // The second pad element sets v, but adds nothing to the first; in the same way the second cic
  // element does not replace 6113.
  EXPECT_EQ(entry.GetSolderPads(), unsigned(Profile::Board::SOLDERPAD_H));
  EXPECT_EQ(std::wstring(entry.GetCic()), L"6113");

  Profile profile;
  entry.Fill(profile, true);
  ASSERT_EQ(profile.board.chips.size(), 1u);
  const Profile::Board::Pins& pins = profile.board.chips[0].pins;
  // Five pins are listed. Numbers 0 and 128 fall outside 1 to 127, and the first pin 127 has no
  // function text, which leaves pin 1 and the second pin 127.
  ASSERT_EQ(pins.size(), 2u);
  EXPECT_EQ(pins[0].number, 1u);
  EXPECT_EQ(pins[0].function, L"PRG A14");
  EXPECT_EQ(pins[1].number, 127u);
  EXPECT_EQ(pins[1].function, L"CHR A10");
  ASSERT_EQ(profile.board.wram.size(), 2u);
  EXPECT_TRUE(profile.board.wram[0].battery);
  EXPECT_FALSE(profile.board.wram[1].battery);
  EXPECT_FALSE(profile.board.vram[0].battery);
}

TEST_F(Database, ChipsComeInTheOrderTheirTypesWereFirstMet) {
  // The second game lists CIC, 74xx32, MMC3B, but its profile gives them in the order in which the
  // whole document first named the types: MMC3B and 74xx32 from the first game, then CIC. Moving
  // games within a document can therefore reorder the chips of others.
  const std::string games = Game("system='vud-ntsc' crc='00000001'", "<chip type='MMC3B'/><chip type='74xx32'/>") +
                            Game("system='vud-ntsc' crc='00000002'",
                                 "<chip type='CIC'/><chip type='74xx32'/><chip type='MMC3B'/>");
  ASSERT_EQ(Load(Document(games)), Vud::Success);
  Profile profile;
  Find(nullptr, "00000002").Fill(profile, false);
  ASSERT_EQ(profile.board.chips.size(), 3u);
  EXPECT_EQ(profile.board.chips[0].type, L"MMC3B");
  EXPECT_EQ(profile.board.chips[1].type, L"74xx32");
  EXPECT_EQ(profile.board.chips[2].type, L"CIC");
}

TEST_F(Database, DevicesFillFourSlotsOfKnownWords) {
  // The unknown steeringwheel and the device without a type use up no slot. Zapper, fourplayer,
  // 3dglasses and miraclepiano take the four, so the powerpad comes too late and leaves no trace
  // in the ports. The fourplayer word brings the Famicom adapter and pads 3 and 4.
  const std::string peripherals =
      "<peripherals><device type='steeringwheel'/><device/><device type='Zapper'/><device type='fourplayer'/>"
      "<device type='3dglasses'/><device type='miraclepiano'/><device type='powerpad'/></peripherals>";
  ASSERT_EQ(Load(Document("<game>" + peripherals +
                          "<cartridge system='famicom' crc='00000001'><board><prg size='32k'/></board></cartridge>"
                          "</game>")),
            Vud::Success);
  Profile profile;
  Find(nullptr, "00000001").Fill(profile, false);
  EXPECT_EQ(profile.game.adapter, Input::ADAPTER_FAMICOM);
  EXPECT_EQ(profile.game.controllers[0], Input::PAD1);
  EXPECT_EQ(profile.game.controllers[1], Input::ZAPPER);
  EXPECT_EQ(profile.game.controllers[2], Input::PAD3);
  EXPECT_EQ(profile.game.controllers[3], Input::PAD4);
  EXPECT_EQ(profile.game.controllers[4], Input::UNCONNECTED);
}

TEST_F(Database, DevicesDependOnTheConsole) {
  // Index 4 is the expansion port, the others are the controller ports. The same word can land in
  // different places: the arkanoid paddle replaces pad 2 on a PAL console, but sits in the
  // expansion port of a Famicom beside both pads. Some devices also push pads out, as the tablet
  // does with both.
  const struct {
    const char* system;
    const char* device;
    Input::Type ports[5];
  } cases[] = {
      {"vud-ntsc", "zapper", {Input::PAD1, Input::ZAPPER, Input::UNCONNECTED, Input::UNCONNECTED, Input::UNCONNECTED}},
      {"vud-ntsc", "powerpad", {Input::PAD1, Input::POWERPAD, Input::UNCONNECTED, Input::UNCONNECTED, Input::UNCONNECTED}},
      {"famicom", "familyfunfitness",
       {Input::PAD1, Input::UNCONNECTED, Input::UNCONNECTED, Input::UNCONNECTED, Input::FAMILYTRAINER}},
      {"vud-pal", "arkanoid", {Input::PAD1, Input::PADDLE, Input::UNCONNECTED, Input::UNCONNECTED, Input::UNCONNECTED}},
      {"famicom", "arkanoid", {Input::PAD1, Input::PAD2, Input::UNCONNECTED, Input::UNCONNECTED, Input::PADDLE}},
      {"famicom", "oekakidstablet",
       {Input::UNCONNECTED, Input::UNCONNECTED, Input::UNCONNECTED, Input::UNCONNECTED, Input::OEKAKIDSTABLET}},
      {"vud-ntsc", "powerglove", {Input::POWERGLOVE, Input::PAD2, Input::UNCONNECTED, Input::UNCONNECTED, Input::UNCONNECTED}},
      {"famicom", "turbofile", {Input::PAD1, Input::PAD2, Input::UNCONNECTED, Input::UNCONNECTED, Input::TURBOFILE}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Load(Document(std::string("<game><peripherals><device type='") + c.device +
                            "'/></peripherals><cartridge system='" + c.system +
                            "' crc='00000001'><board><prg size='32k'/></board></cartridge></game>")),
              Vud::Success);
    Profile profile;
    Find(nullptr, "00000001").Fill(profile, false);
    for (int port = 0; port < 5; ++port) EXPECT_EQ(profile.game.controllers[port], c.ports[port]) << c.device << port;
    EXPECT_EQ(profile.game.adapter, Input::ADAPTER_VUD);
  }

  // On an arcade system the zapper takes the first port instead of the second, which stays empty.
  // The board element is empty too, and that is enough for an entry; only its absence gets one
  // skipped.
  ASSERT_EQ(Load(Document("<game><peripherals><device type='zapper'/></peripherals>"
                          "<arcade system='vs-unisystem' crc='00000001'><board/></arcade></game>")),
            Vud::Success);
  Profile profile;
  Find(nullptr, "00000001").Fill(profile, false);
  EXPECT_EQ(profile.game.controllers[0], Input::ZAPPER);
  EXPECT_EQ(profile.game.controllers[1], Input::UNCONNECTED);
}

TEST_F(Database, SearchOfAnEmptyDatabaseFindsNothing) {
  // An entry that was not found is still an object whose getters may be called. They answer with
  // the values for unknown, a null hash and empty texts, so callers can read facts without testing
  // the entry first.
  const ImageDatabase::Entry entry = Find(SHA_A, "00000001");
  EXPECT_FALSE(entry);
  EXPECT_EQ(entry.GetMapper(), 0xFFFFu);
  EXPECT_EQ(entry.GetDumpState(), Profile::Dump::UNKNOWN);
  EXPECT_EQ(entry.GetHash(), nullptr);
  EXPECT_EQ(std::wstring(entry.GetBoard()), L"");
  EXPECT_FALSE(entry.HasBattery());

  Profile profile, untouched;
  // The chip put in beforehand would disappear if Fill cleared or replaced the list; it must leave
  // the profile alone when there is no entry behind it. The second profile supplies the mapper
  // value to compare with.
  profile.board.prg.resize(1);
  untouched.board.prg.resize(1);
  entry.Fill(profile, true);
  EXPECT_EQ(profile.board.prg.size(), 1u);
  EXPECT_EQ(profile.board.mapper, untouched.board.mapper);
}

// Damaged documents load or fail with a result; sanitizer builds catch any overrun.
TEST_F(Database, DamagedDocumentsNeverBreakTheLoader) {
  const std::string document = Document(
      "<game name='A &amp; B' players='2'><peripherals><device type='zapper'/></peripherals>"
      "<cartridge system='vud-ntsc' crc='00000001' sha1='" + std::string(SHA_A) + "'><board type='NES-SNROM' mapper='1'>"
      "<prg size='256k' crc='12345678'/><wram size='8k' battery='1'/><chip type='MMC1'><pin number='3' function='x'/>"
      "</chip><pad h='1'/></board><properties><property name='n' value='v'/></properties></cartridge></game>",
      "version='1.0' conformance='loose'");
  const char inserts[] = "<>/&;='\"#x0 \n\xC3\xE3\x80";
  // The seed is fixed and the sequence of mt19937 is laid down by the C++ standard, so each run
  // damages the document in the same 3000 ways and a failure can be repeated.
  std::mt19937 random(20261221);
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = document;
    for (int edits = 1 + static_cast<int>(random() % 4); edits; --edits) {
      const std::size_t at = random() % damaged.size();
      switch (random() % 3) {
        // The size less one leaves the terminator of the string out of the choice.
        case 0: damaged[at] = inserts[random() % (sizeof inserts - 1)]; break;
        case 1: damaged.erase(at, 1 + random() % 8); break;
        default: damaged.resize(at); break;
      }
      // Cutting at position 0, or erasing the last few characters, can leave nothing. The next
      // edit would then compute a remainder by zero.
      if (damaged.empty()) break;
    }
    const Vud::Result result = Load(damaged);
    EXPECT_TRUE(result == Vud::Success || result == Vud::CorruptData || result == Vud::InvalidFile) << damaged;
    // A load that succeeds may or may not have kept the game, depending on the damage, so only a
    // failed one allows a firm claim: it must leave nothing to find.
    if (result != Vud::Success) {
      EXPECT_FALSE(Find(SHA_A, "00000001"));
    }
  }
}

// An entry and a profile as an iVUD reader would hand it over.
class Fill : public Database {
 protected:
  void SetUp() override {
    Database::SetUp();
    const std::string game =
        "name='Title' altname='Alt' publisher='Maker' region='Japan' players='2'";
    // Loose reading is needed for the second game, whose unknown dump state strict reading would
    // drop.
    ASSERT_EQ(Load(Document(
                  Game("system='famicom' crc='00000001' dumper='someone' datedumped='2001-02-03' dump='ok'",
                       "<prg size='128k' name='P0' crc='11111111'><pin number='3' function='PRG A0'/></prg>"
                       "<prg size='128k' name='P1'/><chr size='8k'/><wram size='8k' battery='1' id='2'/>",
                       game, "type='HVC-SKROM' mapper='1'") +
                  Game("system='vud-ntsc' crc='00000002' dump='unknown'", "<prg size='128k'/>",
                       "name='' publisher='Other'", "type=''") +
                  "<game><cartridge system='vud-ntsc' crc='00000003'><board><prg size='32k'/></board>"
                  "<properties><property name='a' value='1'/><property name='b'/><other/>"
                  "<property name='c' value='3'/></properties></cartridge></game>",
                  "conformance='loose'")),
              Vud::Success);
    // The values differ from those of the entries, so a test can tell what was taken over. The one
    // PRG chip of 256K equals the total of the first entry's two chips of 128K, while the 16K of
    // CHR does not equal its 8K; this decides which lists a partial fill replaces.
    profile.game.title = L"Mine";
    profile.dump.state = Profile::Dump::BAD;
    profile.board.type = L"VUD-SNROM";
    profile.board.mapper = 4;
    profile.board.solderPads = 3;
    profile.board.prg.resize(1);
    profile.board.prg[0].size = 256 * K;
    profile.board.prg[0].id = 7;
    profile.board.chr.resize(1);
    profile.board.chr[0].size = 16 * K;
    profile.board.chips.resize(2);
    profile.properties = {{L"kept", L"yes"}};
  }

  Profile profile;
};

TEST_F(Fill, WithoutFullCopyOnlyTheBoardAndMatchingSizesChange) {
  Find(nullptr, "00000001").Fill(profile, false);
  EXPECT_EQ(profile.game.title, L"Mine");
  EXPECT_EQ(profile.dump.state, Profile::Dump::BAD);
  EXPECT_EQ(profile.game.players, 0u);
  EXPECT_EQ(profile.system.type, Core::CONSOLE_FAMICOM);
  EXPECT_EQ(profile.board.type, L"HVC-SKROM");
  EXPECT_EQ(profile.board.mapper, 1u);
  // The entry has no pad element, and this still overwrites the 3 in the profile with 0.
  EXPECT_EQ(profile.board.solderPads, 0u);

  // The totals agree, 256K against 2 x 128K, so the entry's split into two chips and its pins
  // replace the single chip. Chip 0 keeps the profile's id 7, and the name P0 is left out because
  // this is no full copy.
  ASSERT_EQ(profile.board.prg.size(), 2u);
  EXPECT_EQ(profile.board.prg[0].size, 128 * K);
  EXPECT_EQ(profile.board.prg[1].size, 128 * K);
  EXPECT_EQ(profile.board.prg[0].id, 7u);
  EXPECT_EQ(profile.board.prg[0].name, L"");
  ASSERT_EQ(profile.board.prg[0].pins.size(), 1u);
  EXPECT_EQ(profile.board.prg[0].pins[0].function, L"PRG A0");

  // The totals differ, 16K against 8K, so the profile's chip stays. The W-RAM follows the same
  // rule: the profile has none, the entry has 8K, and nothing is added. The chip list is replaced
  // regardless, here by an empty one.
  ASSERT_EQ(profile.board.chr.size(), 1u);
  EXPECT_EQ(profile.board.chr[0].size, 16 * K);
  EXPECT_TRUE(profile.board.wram.empty());
  EXPECT_TRUE(profile.board.chips.empty());
  EXPECT_EQ(profile.properties.size(), 1u);
}

TEST_F(Fill, FullCopyTakesTextsDumpAndEveryList) {
  Find(nullptr, "00000001").Fill(profile, true);
  EXPECT_EQ(profile.game.title, L"Title");
  EXPECT_EQ(profile.game.altTitle, L"Alt");
  EXPECT_EQ(profile.game.publisher, L"Maker");
  EXPECT_EQ(profile.game.region, L"Japan");
  EXPECT_EQ(profile.game.players, 2u);
  EXPECT_EQ(profile.dump.by, L"someone");
  EXPECT_EQ(profile.dump.date, L"2001-02-03");
  EXPECT_EQ(profile.dump.state, Profile::Dump::OK);
  ASSERT_EQ(profile.board.prg.size(), 2u);
  EXPECT_EQ(profile.board.prg[0].name, L"P0");
  EXPECT_EQ(profile.board.prg[0].hash.GetCrc32(), 0x11111111u);
  // Under a full copy the totals need not agree: the entry's 8K replaces the 16K, and W-RAM
  // appears where the profile had none.
  ASSERT_EQ(profile.board.chr.size(), 1u);
  EXPECT_EQ(profile.board.chr[0].size, 8 * K);
  ASSERT_EQ(profile.board.wram.size(), 1u);
  EXPECT_EQ(profile.board.wram[0].id, 2u);
  EXPECT_TRUE(profile.board.wram[0].battery);
  // The entry lists no properties, so even a full copy leaves the profile's own in place.
  EXPECT_EQ(profile.properties.size(), 1u);
}

TEST_F(Fill, EmptyTextsAndUnknownDumpsKeepTheProfile) {
  // Even a full copy takes only what the entry knows. The unknown dump state does not overwrite
  // BAD, and the missing mapper does not overwrite 4, while the publisher, which has a text, is
  // taken.
  Find(nullptr, "00000002").Fill(profile, true);
  EXPECT_EQ(profile.game.title, L"Mine");
  EXPECT_EQ(profile.game.publisher, L"Other");
  EXPECT_EQ(profile.dump.state, Profile::Dump::BAD);
  EXPECT_EQ(profile.board.type, L"VUD-SNROM");
  EXPECT_EQ(profile.board.mapper, 4u);
}

TEST_F(Fill, PropertiesReplaceTheProfilesUpToTheFirstOtherChild) {
  Find(nullptr, "00000003").Fill(profile, true);
  // The profile's own property is gone, a property without a value gets an empty one, and c is
  // lost because it stands behind the other element, where the reading ends.
  ASSERT_EQ(profile.properties.size(), 2u);
  EXPECT_EQ(profile.properties[0].name, L"a");
  EXPECT_EQ(profile.properties[0].value, L"1");
  EXPECT_EQ(profile.properties[1].name, L"b");
  EXPECT_EQ(profile.properties[1].value, L"");
}

// The cartridge table the built-in document was made from, when it is at hand.
struct Row {
  std::map<std::string, std::string> cells;

  // A column that the row lacks throws std::out_of_range instead of passing for an empty cell, so
  // a misspelt column name cannot go unnoticed.
  const std::string& operator[](const std::string& column) const { return cells.at(column); }
};

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
  // getline does not report an empty part after the last separator. Without this line a text of a
  // and a tab would give one part instead of two, and a row whose last cell is empty would lack
  // that column. An empty text gives no parts at all.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

std::vector<Row> ReadTable() {
  std::ifstream file(ZVR_TEST_ROMS "/../data/cartridges.tsv");
  std::vector<Row> rows;
  std::string line;
  // A table that is absent or empty gives no rows, which the callers take as the sign to skip
  // their test.
  if (!std::getline(file, line)) return rows;
  const std::vector<std::string> columns = Split(line, '\t');
  while (std::getline(file, line)) {
    const std::vector<std::string> cells = Split(line, '\t');
    Row row;
    // Cells are matched to the column names by position. Surplus cells are ignored, and columns
    // beyond the last cell stay unset.
    for (std::size_t i = 0; i < columns.size() && i < cells.size(); ++i) row.cells[columns[i]] = cells[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

struct Facts {
  std::uint32_t prg = 0, chr = 0, wram = 0, vram = 0, pads = 0;
  bool battery = false;
};

// Sizes and batteries of a table row's chip lists.
Facts FactsOf(const Row& row) {
  Facts facts;
  // A null total means that the sizes of that list are not added up; the chips column is read for
  // its batteries only.
  const std::pair<const char*, std::uint32_t*> lists[] = {
      {"prg", &facts.prg}, {"chr", &facts.chr}, {"wram", &facts.wram}, {"vram", &facts.vram}, {"chips", nullptr}};
  for (const auto& [column, total] : lists) {
    for (const std::string& item : Split(row[column], ';')) {
      for (const std::string& field : Split(item, ',')) {
        // The prefix size= is 5 characters long, and the number after it counts kilobytes. For an
        // item size=8,battery=1 in the wram column this adds 8192 to wram, and the next field sets
        // battery.
        if (total && field.rfind("size=", 0) == 0)
          *total += static_cast<std::uint32_t>(std::strtoul(field.c_str() + 5, nullptr, 10)) * K;
        if (field == "battery=1") facts.battery = true;
      }
    }
  }
  if (row["pad"].find("h=1") != std::string::npos) facts.pads |= Profile::Board::SOLDERPAD_H;
  if (row["pad"].find("v=1") != std::string::npos) facts.pads |= Profile::Board::SOLDERPAD_V;
  return facts;
}

Core::FavoredSystem FavoredOf(const std::string& console) {
  // Any other word counts as PAL, so NES-PAL, NES-PAL-A and NES-PAL-B share one favoured system.
  // ConsoleOf keeps them apart and throws on a word it does not know.
  return console == "Famicom" ? Core::FAVORED_FAMICOM : console == "NES-NTSC" ? Core::FAVORED_VUD_NTSC : Core::FAVORED_VUD_PAL;
}

Core::ConsoleType ConsoleOf(const std::string& console) {
  static const std::map<std::string, Core::ConsoleType> consoles = {{"NES-NTSC", Core::CONSOLE_VUD_NTSC},
                                                                    {"NES-PAL", Core::CONSOLE_VUD_PAL},
                                                                    {"NES-PAL-A", Core::CONSOLE_VUD_PAL_A},
                                                                    {"NES-PAL-B", Core::CONSOLE_VUD_PAL_B},
                                                                    {"Famicom", Core::CONSOLE_FAMICOM}};
  return consoles.at(console);
}

class BuiltIn : public Database {
 protected:
  // The base SetUp must run first, or the import line of this load would not reach logged, where a
  // test reads it. The document goes in as a copy in an ordinary stream; the BuiltInInPlace tests
  // offer the bytes themselves. If the load fails, the assertion keeps the test body from running.
  void SetUp() override {
    Database::SetUp();
    std::istringstream document(std::string(ImageDatabase::BuiltInDocument(), ImageDatabase::BuiltInDocumentSize()));
    ASSERT_EQ(database.Load(document), Vud::Success);
  }
};

TEST_F(BuiltIn, LoadsEveryDistinctHash) {
  EXPECT_EQ(database.GetHashFlags(), unsigned(ImageDatabase::HASH_SHA1 | ImageDatabase::HASH_CRC));
  const std::vector<Row> rows = ReadTable();
  if (rows.empty()) GTEST_SKIP() << "cartridge table not at hand";
  std::set<std::string> keys;
  // Rows that agree in both hash parts collapse into one key, just as dumps with a shared hash
  // form one chain that is counted once.
  for (const Row& row : rows) keys.insert(row["sha1"] + row["crc"]);
  EXPECT_EQ(logged.back(), "Database: " + std::to_string(keys.size()) + " items imported from internal DB\n");
}

// Each dump is found with the facts of the first dump of its hash that suits its console.
TEST_F(BuiltIn, FindsEveryDumpOfTheTable) {
  const std::vector<Row> rows = ReadTable();
  if (rows.empty()) GTEST_SKIP() << "cartridge table not at hand";
  // The groups keep the order of the table, which the search for the first suitable dump below
  // relies on. They point into rows, so rows must not change while they are in use.
  std::map<std::string, std::vector<const Row*>> dumps;
  for (const Row& row : rows) dumps[row["sha1"] + row["crc"]].push_back(&row);
  std::size_t bad = 0;
  for (const Row& row : rows) {
    if (row["crc"].empty()) continue;
    const Core::FavoredSystem favored = FavoredOf(row["system"]);
    const Row* expected = nullptr;
    // These gather which regions the group covers. Whatever is not PAL, the Famicom included,
    // counts on the NTSC side, and a chain is expected to be multi-region only when both turn up.
    bool pal = false, ntsc = false;
    for (const Row* other : dumps[row["sha1"] + row["crc"]]) {
      // The row belongs to its own group and suits its own console, so a match is certain and
      // expected is not null when it is dereferenced below.
      if (!expected && FavoredOf((*other)["system"]) == favored) expected = other;
      (FavoredOf((*other)["system"]) == Core::FAVORED_VUD_PAL ? pal : ntsc) = true;
    }
    const ImageDatabase::Entry entry = Find(row["sha1"].c_str(), row["crc"].c_str(), favored);
    ASSERT_TRUE(entry) << row["sha1"];
    const Facts facts = FactsOf(*expected);
    // Each wide character is cut down to one char, which holds for board names made of ASCII
    // characters.
    const std::string board(entry.GetBoard(), entry.GetBoard() + std::wcslen(entry.GetBoard()));
    EXPECT_EQ(board, (*expected)["board_type"]) << row["sha1"];
    EXPECT_EQ(entry.GetSystem(), ConsoleOf((*expected)["system"])) << row["sha1"];
    EXPECT_EQ(entry.GetMapper(), std::stoul((*expected)["mapper"])) << row["sha1"];
    EXPECT_EQ(entry.GetPrg(), facts.prg) << row["sha1"];
    EXPECT_EQ(entry.GetChr(), facts.chr) << row["sha1"];
    EXPECT_EQ(entry.GetWram(), facts.wram) << row["sha1"];
    EXPECT_EQ(entry.GetVram(), facts.vram) << row["sha1"];
    EXPECT_EQ(entry.HasBattery(), facts.battery) << row["sha1"];
    EXPECT_EQ(entry.GetSolderPads(), facts.pads) << row["sha1"];
    EXPECT_EQ(entry.IsMultiRegion(), pal && ntsc) << row["sha1"];
    EXPECT_EQ(entry.GetDumpState(), (*expected)["dump"] == "bad" ? Profile::Dump::BAD : Profile::Dump::OK);
    // This counts rows, not hashes, so a bad dump listed twice counts twice. Strict reading would
    // have dropped such entries, so finding them also shows that the built-in document is read
    // loosely.
    bad += entry.GetDumpState() == Profile::Dump::BAD;
  }
  EXPECT_EQ(bad, 6u);
}

// The committed document is what the tool makes of the table today.
TEST(BuiltInDocument, IsTheToolsOutputForTheTable) {
  const std::string table = ZVR_TEST_ROMS "/../data/cartridges.tsv";
  if (!std::ifstream(table)) GTEST_SKIP() << "cartridge table not at hand";
  // Test programs of several builds may run side by side: each writes its own file.
  const std::string output = testing::TempDir() + "zvr-mkdb-output-" + std::to_string(getpid()) + ".xml";
  const std::string command = std::string(ZVR_TOOL_DIR "/zvr-mkdb ") + table + " -o " + output;
  // The test ends here if the tool fails, since there would be no output worth comparing.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream file(output, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  const std::string made((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::remove(output.c_str());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both documents in full.
  EXPECT_TRUE(made == std::string(ImageDatabase::BuiltInDocument(), ImageDatabase::BuiltInDocumentSize()));
}

TEST_F(BuiltIn, DumpListedWithoutItsCrcIsFoundByTheCrcOfItsChips) {
  // FindsEveryDumpOfTheTable passes over rows with an empty CRC, so a dump of that kind gets its
  // lookup here. Both hash parts key this database, so the CRC has to match as well as the SHA-1.
  const ImageDatabase::Entry entry = Find("F794FDA12D34E611D58E652319ED583AE61B81E0", "889129CB");
  ASSERT_TRUE(entry);
  EXPECT_EQ(std::wstring(entry.GetTitle()), L"Blargg MMC6 test");
  EXPECT_EQ(entry.GetPrg() + entry.GetChr(), 512 * K);
}

TEST_F(BuiltIn, JapaneseTitlesSurviveTheEncoding) {
  Profile profile;
  Find("003B7F1315F5EE0DC60C5F9D989EC8BAB0811ED4", "C68363F6", Core::FAVORED_FAMICOM).Fill(profile, true);
  EXPECT_EQ(profile.game.title, L"Crazy Climber");
  // The title has ten characters, each of which takes three bytes in UTF-8. A reader that turned
  // bytes straight into wide characters would yield thirty.
  EXPECT_EQ(profile.game.altTitle, L"\u30AF\u30EC\u30A4\u30B8\u30FC\u30AF\u30E9\u30A4\u30DE\u30FC");
  EXPECT_EQ(profile.board.type, L"HVC-UNROM+74HC08");
  EXPECT_EQ(profile.board.mapper, 180u);
  EXPECT_EQ(profile.board.solderPads, unsigned(Profile::Board::SOLDERPAD_V));
  ASSERT_EQ(profile.board.chips.size(), 2u);
}

// Everything a lookup yields, written out for every dump hash the built-in document lists and
// every favoured system: the entry's facts and the profile it fills.
class Dumper {
 public:
  // Only a reference is kept, so the database must outlive the Dumper.
  explicit Dumper(const ImageDatabase& database) : database(database) {}

  // The output gathers in out and is not cleared, so a second call on the same object would append
  // to the first dump.
  std::string Dump() {
    const std::string document(ImageDatabase::BuiltInDocument(), ImageDatabase::BuiltInDocumentSize());
    // The hashes are taken from the text by its layout, not through an XML parser: the elements
    // wanted stand on lines of their own, indented by exactly two spaces. A deeper line fails the
    // match because its third character is a space.
    for (std::size_t at = 0; (at = document.find("\n  <", at)) != std::string::npos;) {
      // Stepping over the line break makes the line begin at its indentation and lets the next
      // search start behind this match; otherwise the continue below would find the same place for
      // ever.
      ++at;
      const std::size_t end = document.find('\n', at);
      const std::string line = document.substr(at, end - at);
      if (line.rfind("  <cartridge", 0) != 0 && line.rfind("  <arcade", 0) != 0) continue;
      const Profile::Hash hash(Attribute(line, "sha1").c_str(), Attribute(line, "crc").c_str());
      for (const Core::FavoredSystem favored :
           {Core::FAVORED_VUD_NTSC, Core::FAVORED_VUD_PAL, Core::FAVORED_FAMICOM, Core::FAVORED_DENDY})
        Entry(hash, favored);
    }
    // Hashes nothing lists.
    Entry(Profile::Hash("0000000000000000000000000000000000000001", "00000001"), Core::FAVORED_VUD_NTSC);
    return out;
  }

 private:
  static std::string Attribute(const std::string& line, const std::string& name) {
    const std::size_t at = line.find(" " + name + "=\"");
    if (at == std::string::npos) return std::string();
    // The 3 stands for the space before the name, the equals sign and the opening quote. For crc
    // the value thus begins 6 characters after the match. The space in the pattern keeps a name
    // from matching the tail of a longer one.
    const std::size_t begin = at + name.size() + 3;
    return line.substr(begin, line.find('"', begin) - begin);
  }

  // Booleans and enum values arrive here by conversion and are written as numbers. Renumbering an
  // enum therefore changes the dump and its CRC, even if no lookup behaves differently.
  void Put(const char* name, std::uint64_t value) { out += std::string(name) + "=" + std::to_string(value) + " "; }

  void Put(const char* name, const std::wstring& text) {
    out += std::string(name) + "=\"";
    // Characters from 0x80 up are written by their code in decimal, so U+30AF comes out as 12463.
    // This keeps the dump plain ASCII and independent of the size of wchar_t.
    for (const wchar_t c : text) out += c < 0x80 ? std::string(1, static_cast<char>(c)) : "\\u" + std::to_string(c);
    out += "\" ";
  }

  void Put(const char* name, const Profile::Hash& hash) {
    // There is room for 40 and 8 hex digits and a terminator each. The arrays start zeroed, so a
    // part that is not written reads as an empty text.
    char sha1[41] = {}, crc[9] = {};
    hash.Get(sha1, crc);
    out += std::string(name) + "=" + crc + ":" + sha1 + " ";
  }

  void Put(const Profile::Board::Pins& pins) {
    for (const auto& pin : pins) {
      Put("pin", pin.number);
      Put("function", pin.function);
    }
  }

  void Entry(const Profile::Hash& hash, Core::FavoredSystem favored) {
    Put("search", hash);
    Put("favored", favored);
    const ImageDatabase::Entry entry = database.Search(hash, favored);
    // A miss leaves a mark too, so a hash that is no longer found changes the dump. The return is
    // also needed because the hash of such an entry is null and is dereferenced next.
    if (!entry) {
      out += "none\n";
      return;
    }
    Put("hash", *entry.GetHash());
    Put("title", entry.GetTitle());
    Put("publisher", entry.GetPublisher());
    Put("developer", entry.GetDeveloper());
    Put("region", entry.GetRegion());
    Put("revision", entry.GetRevision());
    Put("pcb", entry.GetPcb());
    Put("board", entry.GetBoard());
    Put("cic", entry.GetCic());
    Put("players", entry.NumPlayers());
    Put("mapper", entry.GetMapper());
    Put("pads", entry.GetSolderPads());
    Put("system", entry.GetSystem());
    Put("multi", entry.IsMultiRegion());
    Put("dump", entry.GetDumpState());
    Put("prg", entry.GetPrg());
    Put("chr", entry.GetChr());
    Put("wram", entry.GetWram());
    Put("vram", entry.GetVram());
    Put("battery", entry.HasBattery());
    out += "\n";
    for (const bool full : {false, true}) {
      // Each round starts with a fresh profile, so the full fill shows nothing left over from the
      // partial one.
      Profile profile;
      entry.Fill(profile, full);
      Put("full", full);
      Put("by", profile.dump.by);
      Put("date", profile.dump.date);
      Put("state", profile.dump.state);
      const Profile::Game& game = profile.game;
      for (const std::wstring* text : {&game.title, &game.altTitle, &game.gameClass, &game.subClass, &game.catalog,
                                       &game.publisher, &game.developer, &game.portDeveloper, &game.region,
                                       &game.revision})
        Put("text", *text);
      Put("adapter", game.adapter);
      for (const Input::Type port : game.controllers) Put("port", port);
      Put("players", game.players);
      Put("system", profile.system.type);
      Put("cpu", profile.system.cpu);
      Put("ppu", profile.system.ppu);
      const Profile::Board& board = profile.board;
      Put("type", board.type);
      Put("cic", board.cic);
      Put("pcb", board.pcb);
      for (const Profile::Board::Roms* roms : {&board.prg, &board.chr}) {
        for (const auto& rom : *roms) {
          Put("rom", rom.id);
          Put("size", rom.size);
          Put("name", rom.name);
          Put("package", rom.package);
          Put("hash", rom.hash);
          Put(rom.pins);
        }
        // The mark closes the list even when it is empty, so a chip that moved from PRG to CHR
        // would change the text.
        out += "/ ";
      }
      for (const Profile::Board::Rams* rams : {&board.wram, &board.vram}) {
        for (const auto& ram : *rams) {
          Put("ram", ram.id);
          Put("size", ram.size);
          Put("package", ram.package);
          Put("battery", ram.battery);
          Put(ram.pins);
        }
        out += "/ ";
      }
      for (const auto& chip : board.chips) {
        Put("chip", chip.type);
        Put("package", chip.package);
        Put("battery", chip.battery);
        Put(chip.pins);
      }
      Put("pads", board.solderPads);
      Put("mapper", board.mapper);
      for (const auto& property : profile.properties) {
        Put("property", property.name);
        Put("value", property.value);
      }
      Put("multi", profile.multiRegion);
      out += "\n";
    }
  }

  const ImageDatabase& database;
  std::string out;
};

// The dump of every lookup of the built-in database as its XML reader gave it when the
// database was first measured, by its CRC and length.
constexpr std::uint32_t BUILT_IN_DUMP_CRC = 0x35AA22D9;
// Both numbers depend on the built-in document, on which hashes Dump visits and on the exact
// format and order of the Put calls. A change to any of these needs new values, while a change to
// the loader or the search should leave them as they are.
constexpr std::size_t BUILT_IN_DUMP_LENGTH = 13619164;

TEST_F(BuiltIn, EveryLookupYieldsWhatItAlwaysDid) {
  const std::string dump = Dumper(database).Dump();
  EXPECT_EQ(dump.size(), BUILT_IN_DUMP_LENGTH);
  EXPECT_EQ(Core::Crc32::Compute(dump.data(), dump.size(), 0), BUILT_IN_DUMP_CRC);
}

// The built-in document offered in place, as the core's hosts do, is the table the build made
// of it; with the table switched off it is read like any other document. Both yield the same.
TEST(BuiltInInPlace, AdoptsTheBuildsTableWhichYieldsWhatTheDocumentSays) {
  for (const bool table : {true, false}) {
    SCOPED_TRACE(table ? "table" : "document");
    ImageDatabase database;
    // The choice has to be made before Load, which is where the table is either adopted or built.
    database.UseBuiltInTable(table);
    Core::MemoryStream document(ImageDatabase::BuiltInDocument(), ImageDatabase::BuiltInDocumentSize(),
                                ImageDatabase::BUILT_IN_ZEROS);
    ASSERT_EQ(database.Load(document), Vud::Success);
    // Adoption shows in the address: the database uses the very table of the build, not a copy.
    // With the table switched off it builds its own, which must come out at the same size.
    EXPECT_EQ(database.GetTable() == ImageDatabase::BuiltInTable(), table);
    EXPECT_EQ(database.GetTableSize(), ImageDatabase::BuiltInTableSize());
    EXPECT_EQ(database.GetHashFlags(), unsigned(ImageDatabase::HASH_SHA1 | ImageDatabase::HASH_CRC));
    const std::string dump = Dumper(database).Dump();
    EXPECT_EQ(dump.size(), BUILT_IN_DUMP_LENGTH);
    EXPECT_EQ(Core::Crc32::Compute(dump.data(), dump.size(), 0), BUILT_IN_DUMP_CRC);
  }
}

// With an external document after it, the built-in one is read, so that the external items
// join its chains as they always did.
TEST(BuiltInInPlace, WithAnExternalDocumentIsReadBeforeIt) {
  // A second dump of a listed hash, for another console, and a hash of its own.
  const std::string external =
      "<?xml version='1.0' encoding='UTF-8'?><database conformance='strict'><game name='Extra'>"
      "<cartridge system='vud-pal' crc='F31D36A3' sha1='00147962462C44354735861D0258D72314635458'>"
      "<board type='PAL-TSROM' mapper='4'><prg size='128k'/></board></cartridge>"
      "<cartridge system='vud-ntsc' crc='00000001' sha1='0000000000000000000000000000000000000001'>"
      "<board type='NES-NROM-256' mapper='0'><prg size='32k'/></board></cartridge></game></database>";
  std::string dumps[2];
  for (const bool inPlace : {true, false}) {
    ImageDatabase database;
    Core::MemoryStream document(ImageDatabase::BuiltInDocument(), ImageDatabase::BuiltInDocumentSize(),
                                ImageDatabase::BUILT_IN_ZEROS);
    std::istringstream copy(std::string(ImageDatabase::BuiltInDocument(), ImageDatabase::BuiltInDocumentSize()));
    std::istringstream extra(external);
    // The cast gives both branches the type std::istream&. MemoryStream and std::istringstream are
    // different classes, and without it the conditional would have no common type.
    ASSERT_EQ(database.Load(inPlace ? static_cast<std::istream&>(document) : copy, &extra), Vud::Success);
    // Even the document offered in place must not bring in the build's table here, since the
    // external items still have to be linked into the chains.
    EXPECT_NE(database.GetTable(), ImageDatabase::BuiltInTable());
    const ImageDatabase::Entry pal = database.Search(
        Profile::Hash("00147962462C44354735861D0258D72314635458", "F31D36A3"), Core::FAVORED_VUD_PAL);
    ASSERT_TRUE(pal);
    EXPECT_EQ(std::wstring(pal.GetBoard()), L"PAL-TSROM");
    EXPECT_TRUE(pal.IsMultiRegion());
    // The built-in NTSC dump still answers for its own console, but it has become multi-region
    // through the PAL dump that joined its chain.
    const ImageDatabase::Entry ntsc = database.Search(
        Profile::Hash("00147962462C44354735861D0258D72314635458", "F31D36A3"), Core::FAVORED_VUD_NTSC);
    ASSERT_TRUE(ntsc);
    EXPECT_EQ(std::wstring(ntsc.GetTitle()), L"Home Alone");
    EXPECT_TRUE(ntsc.IsMultiRegion());
    // The index is false or true, so 0 holds the dump read from the copy and 1 the one read in
    // place. The last hash that Dump tries is the one the external document adds, so that lookup
    // finds an entry here instead of writing none.
    dumps[inPlace] = Dumper(database).Dump();
  }
  EXPECT_TRUE(dumps[0] == dumps[1]);
}

}  // namespace
