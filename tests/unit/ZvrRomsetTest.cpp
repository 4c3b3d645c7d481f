/*
 * Checks how an XML romset document is turned into a cartridge profile and its program and pattern
 * chips. A test puts a document together from nested string helpers and passes it to the fixture's
 * Load, which runs the core's loader and turns a thrown result into a returned one. When ROM
 * contents are wanted, the loader asks for each file through a process-wide callback, which leads
 * back to the fixture's table of files and is logged there. Load is read-only unless told
 * otherwise, so tests about the description alone need no files. A second callback lets a test
 * play the frontend that picks one of several cartridges.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "ZvrProgramRunner.hpp"
#include "api/ZvrApiCartridge.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrPatcher.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrCartridgeRomset.hpp"
#include "core/ZvrRam.hpp"

namespace {

using Vud::Api::User;
using Vud::Core::Cartridge;
using Vud::Core::Ram;
using ApiCartridge = Vud::Api::Cartridge;
using Profile = ApiCartridge::Profile;
using Device = Vud::Api::Input;
using Bytes = std::vector<std::uint8_t>;

// The files a test frontend holds, answered by name through the stream or the buffer form.
struct Files {
  std::map<std::wstring, Bytes> byName;
  bool asStream = true;
  // The logs follow the order of the requests. A file that is not in byName is logged in asked and
  // maxSizes but adds nothing to answers.
  std::vector<std::wstring> asked;
  std::vector<unsigned long> maxSizes;
  std::vector<Vud::Result> answers;

  static void Answer(void* userData, User::File& request) {
    auto& files = *static_cast<Files*>(userData);
    // A fatal assertion is possible here because the function returns void; it ends the call and
    // leaves the request unanswered.
    ASSERT_EQ(request.GetAction(), User::File::LOAD_ROM);
    files.asked.push_back(request.GetName());
    files.maxSizes.push_back(request.GetMaxSize());
    const auto found = files.byName.find(request.GetName());
    // Returning without SetContent is how a frontend says it has no such file.
    if (found == files.byName.end()) return;
    const Bytes& bytes = found->second;
    if (files.asStream) {
      std::istringstream stream(std::string(bytes.begin(), bytes.end()));
      files.answers.push_back(request.SetContent(stream));
    } else {
      // An empty file goes over as a null pointer with size 0, which the core accepts but counts
      // as no answer.
      files.answers.push_back(request.SetContent(bytes.empty() ? nullptr : bytes.data(), bytes.size()));
    }
  }
};

// Receives one load's results. Tests that load repeatedly make a new one each time, so nothing
// from an earlier document can pass for a result.
struct Loaded {
  Profile profile;
  Ram prg;
  Ram chr;
};

class Romset : public ::testing::Test {
 protected:
  // The callback gets the address of a member of this fixture, so TearDown has to unset it before
  // the fixture is gone.
  void SetUp() override { User::fileIoCallback.Set(&Files::Answer, &files); }
  void TearDown() override {
    User::fileIoCallback.Unset();
    ApiCartridge::chooseProfileCallback.Unset();
  }

  // Romset::Load reports failure by throwing a Vud::Result, which is caught here and returned so
  // that tables of cases can compare it. Any other exception goes through and fails the test.
  Vud::Result Load(const std::string& document, Loaded& out, Vud::Core::FavoredSystem favored = Vud::Core::FAVORED_VUD_NTSC,
                   bool readOnly = true, bool ask = false, const Bytes* patch = nullptr,
                   Vud::Result* patchResult = nullptr) {
    std::istringstream stream(document);
    // The stream is made even without a patch, so that it lives as long as the call; the loader is
    // given a null pointer in that case, not an empty stream.
    std::istringstream patchStream(patch ? std::string(patch->begin(), patch->end()) : std::string());
    try {
      Cartridge::Romset::Load(stream, patch ? &patchStream : nullptr, false, patchResult, out.prg, out.chr, favored,
                              ask, out.profile, readOnly);
    } catch (Vud::Result result) {
      return result;
    }
    return Vud::Success;
  }

  // For tests that care only about the verdict: the profile and chips are dropped.
  Vud::Result Load(const std::string& document, Vud::Core::FavoredSystem favored = Vud::Core::FAVORED_VUD_NTSC) {
    Loaded out;
    return Load(document, out, favored);
  }

  Files files;
};

// A complete board for tests about something else. Its two files are not in the fixture's table,
// so it suits read-only loads, which ask for none.
const std::string NROM_BOARD =
    "<board type='VUD-NROM-256'><prg size='32k' file='p.bin'/><chr size='8k' file='c.bin'/></board>";

// The root attributes are appended directly to the tag name, so they must begin with a space;
// Game's attributes follow the same rule, while Cartridge puts the space in itself.
std::string Document(const std::string& body, const std::string& rootAttributes = "") {
  return "<?xml version='1.0'?><romset" + rootAttributes + ">" + body + "</romset>";
}

// This function shares its name with the core's class. Cartridge::Romset still finds the class,
// because a name before :: is looked up without regard to functions; a plain Cartridge(...) calls
// this helper.
std::string Cartridge(const std::string& attributes, const std::string& inner = NROM_BOARD) {
  return "<cartridge " + attributes + ">" + inner + "</cartridge>";
}

std::string Game(const std::string& body, const std::string& attributes = "") {
  return "<game" + attributes + ">" + body + "</game>";
}

TEST_F(Romset, VersionAndConformanceDecideHowFaultsCount) {
  // An unknown system is the probe for the mode: a strict document is refused for it and a loose
  // one is accepted, so the result shows how the conformance was read.
  const std::string unknownSystem = Game(Cartridge("system='toaster'"));
  const std::string known = Game(Cartridge("system='vud-ntsc'"));
  // Version 1.1 refuses a conformance word it does not know, even around a faultless game, while
  // 1.0 falls back to strict. Loose forgives a console's unknown or missing system, but not an
  // arcade's. The document that is cut short ends after 40 characters, in the middle of the
  // cartridge tag: 21 for the XML line, 8 for the root, 6 for the game and 5 for "<cart".
  const struct {
    const char* what;
    std::string document;
    Vud::Result result;
  } cases[] = {
      {"1.1 with an unknown conformance", Document(known, " version='1.1' conformance='relaxed'"), Vud::InvalidFile},
      {"1.1 strict in any case", Document(known, " version='1.1' conformance='STRICT'"), Vud::Success},
      {"1.1 loose", Document(unknownSystem, " version='1.1' conformance='loose'"), Vud::Success},
      {"1.0 unknown conformance is strict", Document(unknownSystem, " version='1.0' conformance='relaxed'"),
       Vud::InvalidFile},
      {"1.0 loose in any case", Document(unknownSystem, " version='1.0' conformance='LoOsE'"), Vud::Success},
      {"strict by default", Document(unknownSystem), Vud::InvalidFile},
      {"version with two digits after the point", Document(known, " version='1.10'"), Vud::InvalidFile},
      {"version 0.9", Document(known, " version='0.9'"), Vud::InvalidFile},
      {"empty version", Document(known, " version=''"), Vud::InvalidFile},
      {"another root", "<database>" + known + "</database>", Vud::InvalidFile},
      {"not XML", "romset", Vud::InvalidFile},
      {"cut short", Document(known).substr(0, 40), Vud::InvalidFile},
      {"no cartridge", Document(Game("")), Vud::InvalidFile},
      {"missing system in a strict document", Document(Game(Cartridge(""))), Vud::InvalidFile},
      {"missing system in a loose document", Document(Game(Cartridge("")), " conformance='loose'"), Vud::Success},
      {"arcade without a known system even when loose",
       Document(Game("<arcade system='vud-ntsc'>" + NROM_BOARD + "</arcade>"), " conformance='loose'"),
       Vud::InvalidFile},
      {"players 0 strict", Document(Game(Cartridge("system='vud-ntsc'"), " players='0'")), Vud::InvalidFile},
      {"players 0 loose", Document(Game(Cartridge("system='vud-ntsc'"), " players='0'"), " conformance='loose'"),
       Vud::Success},
      {"mapper 256 strict", Document(Game(Cartridge("system='vud-ntsc'", "<board mapper='256'/>"))),
       Vud::InvalidFile},
      {"unknown dump state strict", Document(Game(Cartridge("system='vud-ntsc' dump='meh'"))), Vud::InvalidFile},
  };
  for (const auto& c : cases) {
    // Adds the case's name to a failure message, which would otherwise show only the loop's line.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Load(c.document), c.result);
  }
}

// The document names no usable system, so type, CPU and picture unit all have to come from the
// favored console. The NTSC and Famicom rows share both chips, and only the type tells them apart.
TEST_F(Romset, LooseUnknownSystemTakesTheFavoredConsole) {
  const std::string document = Document(Game(Cartridge("system='toaster'")), " conformance='loose'");
  const struct {
    Vud::Core::FavoredSystem favored;
    Vud::Core::ConsoleType type;
    Vud::Core::CpuModel cpu;
    Vud::Core::PpuModel ppu;
  } cases[] = {
      {Vud::Core::FAVORED_VUD_NTSC, Vud::Core::CONSOLE_VUD_NTSC, Vud::Core::CPU_RP2A03, Vud::Core::PPU_RP2C02},
      {Vud::Core::FAVORED_VUD_PAL, Vud::Core::CONSOLE_VUD_PAL, Vud::Core::CPU_RP2A07, Vud::Core::PPU_RP2C07},
      {Vud::Core::FAVORED_FAMICOM, Vud::Core::CONSOLE_FAMICOM, Vud::Core::CPU_RP2A03, Vud::Core::PPU_RP2C02},
      {Vud::Core::FAVORED_DENDY, Vud::Core::CONSOLE_DENDY, Vud::Core::CPU_DENDY, Vud::Core::PPU_DENDY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.favored));
    Loaded out;
    // Fatal, because the profile is only worth comparing after a successful load.
    ASSERT_EQ(Load(document, out, c.favored), Vud::Success);
    EXPECT_EQ(out.profile.system.type, c.type);
    EXPECT_EQ(out.profile.system.cpu, c.cpu);
    EXPECT_EQ(out.profile.system.ppu, c.ppu);
  }
}

TEST_F(Romset, CartridgeAndGameAttributesFillTheProfile) {
  Loaded out;
  // Nearly every attribute has a value of its own, so two swapped fields would show. The board is
  // opened by hand with its own type and mapper; the substr call drops NROM_BOARD's opening tag
  // and keeps its chips and closing tag. The system is written in mixed case and still has to be
  // recognised.
  const std::string document = Document(Game(
      "<arcade system='VS-UniSystem' ppu='RC2C05-03' dumper='me' datedumped='2001' dump='bad' revision='B' "
      "crc='0badf00d'><properties><property name='a' value='1'/><property name='b' value='2'/><other/>"
      "<property name='c' value='3'/></properties><board type='VUD-X' pcb='P1' mapper='0x63'><cic type='6113'/>"
      "<pad h='1' v='0'/>" + NROM_BOARD.substr(NROM_BOARD.find("<prg")) + "</arcade>",
      " name='T' altname='A' class='C' subclass='S' catalog='K' publisher='P' developer='D' portdeveloper='Q' "
      "region='R' players='4'"));
  ASSERT_EQ(Load(document, out), Vud::Success);
  const Profile& p = out.profile;
  EXPECT_EQ(p.game.title, L"T");
  EXPECT_EQ(p.game.altTitle, L"A");
  EXPECT_EQ(p.game.gameClass, L"C");
  EXPECT_EQ(p.game.subClass, L"S");
  EXPECT_EQ(p.game.catalog, L"K");
  EXPECT_EQ(p.game.publisher, L"P");
  EXPECT_EQ(p.game.developer, L"D");
  EXPECT_EQ(p.game.portDeveloper, L"Q");
  EXPECT_EQ(p.game.region, L"R");
  EXPECT_EQ(p.game.revision, L"B");
  EXPECT_EQ(p.game.players, 4u);
  EXPECT_EQ(p.system.type, Vud::Core::CONSOLE_VS_UNISYSTEM);
  EXPECT_EQ(p.system.ppu, Vud::Core::PPU_RC2C05_03);
  EXPECT_EQ(p.dump.by, L"me");
  EXPECT_EQ(p.dump.date, L"2001");
  EXPECT_EQ(p.dump.state, Profile::Dump::BAD);
  EXPECT_EQ(p.hash.GetCrc32(), 0x0BADF00Du);
  ASSERT_EQ(p.properties.size(), 2u);  // the scan stops at the first other child
  EXPECT_EQ(p.properties[1].name, L"b");
  EXPECT_EQ(p.board.type, L"VUD-X");
  EXPECT_EQ(p.board.pcb, L"P1");
  EXPECT_EQ(p.board.cic, L"6113");
  // The mapper number may be written in hex, unlike a chip's size, where the test of sizes below
  // expects "0x4000" to be refused.
  EXPECT_EQ(p.board.mapper, 0x63u);
  // Only h is 1, so only its bit is set; a pad of 0 adds nothing.
  EXPECT_EQ(p.board.solderPads, Profile::Board::SOLDERPAD_H);
  EXPECT_EQ(p.board.GetPrg(), 32u * 1024);
  EXPECT_EQ(p.board.GetChr(), 8u * 1024);
}

TEST_F(Romset, CartridgesSharingAHashAcrossRegionsAreMultiRegion) {
  // Both cartridges carry the same checksum, so they count as one game sold in two regions. The
  // favored console still decides which of them is taken, and the flag is set for either.
  const std::string same = Document(Game(Cartridge("system='vud-ntsc' crc='12345678'") +
                                         Cartridge("system='vud-pal' crc='12345678'")));
  for (const auto favored : {Vud::Core::FAVORED_VUD_NTSC, Vud::Core::FAVORED_VUD_PAL}) {
    Loaded out;
    ASSERT_EQ(Load(same, out, favored), Vud::Success);
    EXPECT_EQ(out.profile.system.type,
              favored == Vud::Core::FAVORED_VUD_PAL ? Vud::Core::CONSOLE_VUD_PAL : Vud::Core::CONSOLE_VUD_NTSC);
    EXPECT_TRUE(out.profile.multiRegion);
  }
  // With different checksums these are two separate dumps, and the chosen one belongs to its own
  // region alone.
  Loaded out;
  ASSERT_EQ(Load(Document(Game(Cartridge("system='vud-ntsc' crc='12345678'") +
                               Cartridge("system='vud-pal' crc='87654321'"))),
                 out),
            Vud::Success);
  EXPECT_FALSE(out.profile.multiRegion);
}

// Plays the frontend's choice among several cartridges: it returns a fixed index and records how
// often it was asked and with which labels.
struct Chooser {
  unsigned int answer = 0;
  unsigned int calls = 0;
  std::vector<std::wstring> labels;

  static unsigned int Choose(void* userData, const Profile* profiles, const std::wstring* labels, unsigned int count) {
    auto& chooser = *static_cast<Chooser*>(userData);
    ++chooser.calls;
    // Not a fatal assertion, since those can only be used in functions that return void.
    EXPECT_NE(profiles, nullptr);
    // The labels are copied so that they can be compared after the load has returned.
    chooser.labels.assign(labels, labels + count);
    return chooser.answer;
  }
};

TEST_F(Romset, FavoredConsoleIsTheOwnChoiceAndTheFrontendMayOverrule) {
  const std::string document =
      Document(Game(Cartridge("system='vud-ntsc'") + Cartridge("system='famicom'")));
  Chooser chooser;
  ApiCartridge::chooseProfileCallback.Set(&Chooser::Choose, &chooser);
  // The NTSC cartridge has index 0 and the Famicom one, the loader's own choice here, index 1.
  // Without ask the callback stays unused although it is set. Answer 0 overrules the own choice,
  // and 7, which is outside the two entries, leaves it standing.
  const struct {
    bool ask;
    unsigned int answer;
    Vud::Core::ConsoleType chosen;
  } cases[] = {
      {false, 0, Vud::Core::CONSOLE_FAMICOM},
      {true, 0, Vud::Core::CONSOLE_VUD_NTSC},
      {true, 7, Vud::Core::CONSOLE_FAMICOM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    chooser.answer = c.answer;
    // The same chooser serves all cases, so the count starts again for each.
    chooser.calls = 0;
    Loaded out;
    ASSERT_EQ(Load(document, out, Vud::Core::FAVORED_FAMICOM, true, c.ask), Vud::Success);
    EXPECT_EQ(out.profile.system.type, c.chosen);
    EXPECT_EQ(chooser.calls, c.ask ? 1u : 0u);
  }
}

TEST_F(Romset, LabelsNameTitleRevisionRegionAndConsole) {
  Chooser chooser;
  ApiCartridge::chooseProfileCallback.Set(&Chooser::Choose, &chooser);
  const std::string arcade = "<arcade system='playchoice-10'>" + NROM_BOARD + "</arcade>";
  // Name and region come from the game, revision and system from the cartridge. The second game
  // has no name and the third nothing but a system, to show that absent parts leave no empty
  // brackets or stray spaces. Both arcade boards stand in one game, so they share its name and
  // differ only in the system.
  const std::string document = Document(
      Game(Cartridge("system='vud-pal' revision='A'"), " name='Quest' region='Europe'") +
      Game(Cartridge("system='vud-pal' revision='A'"), " region='Europe'") + Game(Cartridge("system='dendy'")) +
      Game("<arcade system='vs-dualsystem'>" + NROM_BOARD + "</arcade>" + arcade, " name='Duel'"));
  Loaded out;
  ASSERT_EQ(Load(document, out, Vud::Core::FAVORED_VUD_NTSC, true, true), Vud::Success);
  const std::vector<std::wstring> expected = {L"Quest (Rev. A) (Europe) (VUD-PAL)", L"(Rev. A) (Europe) (VUD-PAL)",
                                              L"(Dendy)", L"Duel (VS)", L"Duel (PC10)"};
  EXPECT_EQ(chooser.labels, expected);
}

TEST_F(Romset, SizesAreDecimalWithAnOptionalKilo) {
  // The largest size is 16384k = 0x1000000 bytes; 16385k and 16777217 are the first steps above it
  // with and without the suffix. The row of twenty nines does not fit in 64 bits, so it shows that
  // an overflowing number is refused and does not wrap round to a small one.
  const struct {
    const char* size;
    std::uint32_t bytes;  // 0: refused
  } cases[] = {
      {"16k", 16384},   {"16K", 16384},   {"40000", 40000}, {"16384k", 0x1000000}, {"16385k", 0},
      {"16kb", 0},      {"16 k", 0},      {"0x4000", 0},    {"0", 0},              {"", 0},
      {"16777217", 0},  {"99999999999999999999", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    Loaded out;
    const std::string board = std::string("<board mapper='0'><prg size='") + c.size + "' file='p'/></board>";
    const Vud::Result result = Load(Document(Game(Cartridge("system='vud-ntsc'", board))), out);
    if (c.bytes == 0) {
      EXPECT_EQ(result, Vud::InvalidFile);
    } else {
      ASSERT_EQ(result, Vud::Success);
      // Nothing is fetched here, so the chip's size comes from the attribute alone.
      EXPECT_EQ(out.prg.Size(), c.bytes);
    }
  }
  // Work RAM follows the same size rule as the ROM chips.
  EXPECT_EQ(Load(Document(Game(Cartridge("system='vud-ntsc'", "<board><wram size='8kb'/></board>")))),
            Vud::InvalidFile);
}

TEST_F(Romset, RomsAreOrderedByIdAndFetchedInThatOrder) {
  // The ids stand in the order 2, 0, 1, so document order would put "c" first. File "b" is 2 bytes
  // longer than its chip and "c" 2 bytes shorter.
  const std::string board =
      "<board mapper='0'><prg id='2' size='4' file='c'/><prg id='0' size='4' file='a'/>"
      "<prg id='1' size='4' file='b'/><chr size='2' file='d'/></board>";
  files.byName = {{L"a", {1, 1, 1, 1}}, {L"b", {2, 2, 2, 2, 9, 9}}, {L"c", {3, 3}}, {L"d", {4, 4}}};
  // The stream and the buffer go through different forms of SetContent but have to fill the chips
  // alike.
  for (const bool asStream : {true, false}) {
    SCOPED_TRACE(asStream);
    files.asStream = asStream;
    // The fixture's logs last for the whole test, so they are emptied before the second pass.
    files.asked.clear();
    files.maxSizes.clear();
    Loaded out;
    ASSERT_EQ(Load(Document(Game(Cartridge("system='vud-ntsc'", board))), out, Vud::Core::FAVORED_VUD_NTSC, false),
              Vud::Success);
    const std::vector<std::wstring> order = {L"a", L"b", L"c", L"d"};
    EXPECT_EQ(files.asked, order);
    // Each request is limited to the size of its own chip, not to what is left of the whole
    // program.
    EXPECT_EQ(files.maxSizes, (std::vector<unsigned long>{4, 4, 4, 2}));
    ASSERT_EQ(out.profile.board.prg.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(out.profile.board.prg[i].id, i);
    ASSERT_EQ(out.prg.Size(), 12u);
    // "b" is cut at its size; the short "c" leaves the rest of its place zero.
    const Bytes prg(out.prg.Mem(), out.prg.Mem() + 12);
    EXPECT_EQ(prg, (Bytes{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 0, 0}));
    EXPECT_EQ(out.chr[0], 4);
  }
}

TEST_F(Romset, RomFetchingFailures) {
  const auto document = [](const std::string& prg) {
    return Document(Game(Cartridge("system='vud-ntsc'", "<board mapper='0'>" + prg + "</board>")));
  };
  // A frontend without a callback gives NotReady, while a file that is unnamed, absent or empty
  // makes the load fail as InvalidFile. In the second case the first chip is complete, so the
  // fault lies in the chip without a name. The empty file arrives as an empty stream here; the
  // buffer form is tried further down.
  const struct {
    const char* what;
    std::string document;
    bool callback;
    Bytes content;
    Vud::Result result;
  } cases[] = {
      {"no callback", document("<prg size='4' file='a'/>"), false, {1}, Vud::NotReady},
      {"no file name", document("<prg size='4' file='a'/><prg id='1' size='4'/>"), true, {1}, Vud::InvalidFile},
      {"file not supplied", document("<prg size='4' file='missing'/>"), true, {1}, Vud::InvalidFile},
      {"empty file", document("<prg size='4' file='a'/>"), true, {}, Vud::InvalidFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files.byName = {{L"a", c.content}};
    if (!c.callback) User::fileIoCallback.Unset();
    Loaded out;
    EXPECT_EQ(Load(c.document, out, Vud::Core::FAVORED_VUD_NTSC, false), c.result);
    // Put back after each case, since the first one takes it away.
    User::fileIoCallback.Set(&Files::Answer, &files);
  }

  // Null data is refused, no data at all is no answer; neither loads the chip.
  static std::vector<Vud::Result> answers;
  // The list is static because only a lambda without captures converts to a plain function
  // pointer. It outlives the test, so it is emptied in case the test is repeated.
  answers.clear();
  User::fileIoCallback.Set(
      [](void*, User::File& request) {
        answers.push_back(request.SetContent(nullptr, 4));
        answers.push_back(request.SetContent(nullptr, 0));
      },
      nullptr);
  Loaded out;
  EXPECT_EQ(Load(document("<prg size='4' file='a'/>"), out, Vud::Core::FAVORED_VUD_NTSC, false), Vud::InvalidFile);
  EXPECT_EQ(answers, (std::vector<Vud::Result>{Vud::BadParameter, Vud::Success}));
}

// No callback is set, which made the load above fail with NotReady; read-only succeeds because it
// never gets as far as asking. The chips still have their full sizes.
TEST_F(Romset, ReadOnlyAsksForNoFileAndLeavesZeros) {
  User::fileIoCallback.Unset();
  Loaded out;
  ASSERT_EQ(Load(Document(Game(Cartridge("system='vud-ntsc'"))), out), Vud::Success);
  ASSERT_EQ(out.prg.Size(), 32u * 1024);
  ASSERT_EQ(out.chr.Size(), 8u * 1024);
  // A fatal check stops at the first wrong byte and spares the log up to 32768 failures.
  for (std::uint32_t i = 0; i < out.prg.Size(); ++i) ASSERT_EQ(out.prg[i], 0) << i;
  for (std::uint32_t i = 0; i < out.chr.Size(); ++i) ASSERT_EQ(out.chr[i], 0) << i;
}

TEST_F(Romset, PinsAndSamplesOutsideTheirLimitsAreSkipped) {
  // Each limit is tried from both sides: pins 0 and 128 against 1 and 127, sample 256 against 255.
  // An empty function or file name also drops its entry. The document is strict by default, so
  // this shows that such entries are passed over and do not make it invalid.
  const std::string board =
      "<board mapper='0'><prg size='4' file='a'><pin number='0' function='X'/><pin number='1' function='A0'/>"
      "<pin number='128' function='X'/><pin number='127' function='A1'/><pin number='5' function=''/></prg>"
      "<chip type='Sound'><sample id='256' file='x'/><sample id='255' file='s'/><sample id='3' file=''/>"
      "<pin number='0x10' function='OUT'/></chip></board>";
  Loaded out;
  ASSERT_EQ(Load(Document(Game(Cartridge("system='vud-ntsc'", board))), out), Vud::Success);
  const Profile::Board::Pins& pins = out.profile.board.prg.at(0).pins;
  ASSERT_EQ(pins.size(), 2u);
  EXPECT_EQ(pins[0].number, 1u);
  EXPECT_EQ(pins[1].number, 127u);
  EXPECT_EQ(pins[1].function, L"A1");
  const Profile::Board::Chip& chip = out.profile.board.chips.at(0);
  EXPECT_EQ(chip.type, L"Sound");
  ASSERT_EQ(chip.samples.size(), 1u);
  EXPECT_EQ(chip.samples[0].id, 255u);
  ASSERT_EQ(chip.pins.size(), 1u);
  // Pin numbers may be hex too: 0x10 is pin 16.
  EXPECT_EQ(chip.pins[0].number, 16u);
}

TEST_F(Romset, PeripheralsReachTheCartridgeWhereverTheyStand) {
  const std::string zapper = "<peripherals><device type='Zapper'/></peripherals>";
  const std::string cartridge = Cartridge("system='vud-ntsc'");
  // The same game once with the peripherals before the cartridge and once after it, so devices
  // read early have to be held until there is a cartridge to take them.
  for (const std::string& body : {zapper + cartridge, cartridge + zapper}) {
    Loaded out;
    ASSERT_EQ(Load(Document(Game(body)), out), Vud::Success);
    EXPECT_EQ(out.profile.game.controllers[0], Device::PAD1);
    EXPECT_EQ(out.profile.game.controllers[1], Device::ZAPPER);
  }
}

TEST_F(Romset, DevicesDependOnTheConsole) {
  using C = Device::Type;
  // Ports 0 to 3 are the controllers and port 4 is the expansion port. The first two rows list the
  // same devices: a Famicom has its paddle in port 4 and keeps all four pads, while the NTSC
  // console gives up pad 2 for it. A power pad likewise becomes the Family Trainer in port 4 on a
  // Famicom. The Famicom adapter appears only with the four-player device, and an unknown device
  // is ignored even in a strict document.
  const struct {
    const char* system;
    const char* devices;
    Device::Adapter adapter;
    C ports[5];
  } cases[] = {
      {"famicom", "<device type='fourplayer'/><device type='arkanoid'/>", Device::ADAPTER_FAMICOM,
       {Device::PAD1, Device::PAD2, Device::PAD3, Device::PAD4, Device::PADDLE}},
      {"vud-ntsc", "<device type='fourplayer'/><device type='arkanoid'/>", Device::ADAPTER_VUD,
       {Device::PAD1, Device::PADDLE, Device::PAD3, Device::PAD4, Device::UNCONNECTED}},
      {"famicom", "<device type='powerpad'/>", Device::ADAPTER_VUD,
       {Device::PAD1, Device::UNCONNECTED, Device::UNCONNECTED, Device::UNCONNECTED, Device::FAMILYTRAINER}},
      {"vud-pal", "<device type='powerpad'/><device type='unknownthing'/>", Device::ADAPTER_VUD,
       {Device::PAD1, Device::POWERPAD, Device::UNCONNECTED, Device::UNCONNECTED, Device::UNCONNECTED}},
      {"vud-ntsc", "<device type='oekakidstablet'/>", Device::ADAPTER_VUD,
       {Device::UNCONNECTED, Device::UNCONNECTED, Device::UNCONNECTED, Device::UNCONNECTED, Device::OEKAKIDSTABLET}},
      {"famicom", "<device type='familykeyboard'/>", Device::ADAPTER_VUD,
       {Device::PAD1, Device::PAD2, Device::UNCONNECTED, Device::UNCONNECTED, Device::FAMILYKEYBOARD}},
      {"vud-ntsc", "<device type='rob'/><device type='standard'/>", Device::ADAPTER_VUD,
       {Device::PAD1, Device::PAD2, Device::UNCONNECTED, Device::UNCONNECTED, Device::UNCONNECTED}},
      {"vud-ntsc", "<device type='powerglove'/><other/><device type='rob'/>", Device::ADAPTER_VUD,
       {Device::POWERGLOVE, Device::PAD2, Device::UNCONNECTED, Device::UNCONNECTED, Device::UNCONNECTED}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " " + c.devices);
    Loaded out;
    const std::string body =
        Cartridge(std::string("system='") + c.system + "'") + "<peripherals>" + c.devices + "</peripherals>";
    ASSERT_EQ(Load(Document(Game(body)), out), Vud::Success);
    EXPECT_EQ(out.profile.game.adapter, c.adapter);
    for (std::size_t port = 0; port < 5; ++port) EXPECT_EQ(out.profile.game.controllers[port], c.ports[port]) << port;
  }

  // In an arcade cabinet the light gun takes the first port and leaves the second empty, where a
  // console keeps pad 1 and puts the gun second.
  Loaded vs;
  ASSERT_EQ(Load(Document(Game("<arcade system='vs-unisystem'>" + NROM_BOARD +
                               "</arcade><peripherals><device type='zapper'/></peripherals>")),
                 vs),
            Vud::Success);
  EXPECT_EQ(vs.profile.game.controllers[0], Device::ZAPPER);
  EXPECT_EQ(vs.profile.game.controllers[1], Device::UNCONNECTED);
}

// Builds an IPS patch with one record: a three-byte offset and a two-byte length, both high byte
// first, then the data. Offset 21 with value 0xEE becomes 00 00 15, 00 01, EE between the "PATCH"
// and "EOF" marks.
Bytes IpsPatch(std::uint32_t offset, std::uint8_t value) {
  return {'P', 'A', 'T', 'C', 'H', static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 8),
          static_cast<std::uint8_t>(offset), 0, 1, value, 'E', 'O', 'F'};
}

TEST_F(Romset, PatchAddressesTheDataBehindAHeader) {
  const std::string document = Document(Game(
      Cartridge("system='vud-ntsc'", "<board mapper='0'><prg size='4' file='p'/><chr size='4' file='c'/></board>")));
  files.byName = {{L"p", {1, 2, 3, 4}}, {L"c", {5, 6, 7, 8}}};
  // Offsets count as if a 16-byte header stood before the program, with the patterns right behind
  // it. So 16 is the first program byte, and 21 - 16 - 4 = 1 is the second pattern byte. Offset 3
  // falls inside the header and reaches neither chip: the patch succeeds, but the profile is not
  // marked as patched.
  const struct {
    std::uint32_t offset;
    std::uint32_t prgAt;  // 4: none
    std::uint32_t chrAt;
  } cases[] = {{16, 0, 4}, {16 + 4 + 1, 4, 1}, {3, 4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    const Bytes patch = IpsPatch(c.offset, 0xEE);
    // Starts as an error, so the Success expected below has to come from the loader.
    Vud::Result patchResult = Vud::GenericError;
    Loaded out;
    ASSERT_EQ(Load(document, out, Vud::Core::FAVORED_VUD_NTSC, false, false, &patch, &patchResult), Vud::Success);
    EXPECT_EQ(patchResult, Vud::Success);
    for (std::uint32_t i = 0; i < 4; ++i) {
      // The files hold 1 to 4 and 5 to 8, so byte i is i + 1 in the program and i + 5 in the
      // patterns unless the patch hit it.
      EXPECT_EQ(out.prg[i], i == c.prgAt ? 0xEE : i + 1) << i;
      EXPECT_EQ(out.chr[i], i == c.chrAt ? 0xEE : i + 5) << i;
    }
    EXPECT_EQ(out.profile.patched, c.prgAt < 4 || c.chrAt < 4);
  }

  // The patch ends one byte into its first offset. Its failure is reported only through
  // patchResult: the cartridge still loads, with its data unchanged.
  const Bytes broken = {'P', 'A', 'T', 'C', 'H', 0};
  Vud::Result patchResult = Vud::Success;
  Loaded out;
  ASSERT_EQ(Load(document, out, Vud::Core::FAVORED_VUD_NTSC, false, false, &broken, &patchResult), Vud::Success);
  EXPECT_LT(patchResult, 0);
  EXPECT_FALSE(out.profile.patched);
  EXPECT_EQ(out.prg[0], 1);
}

TEST_F(Romset, UpsPatchAddressesTheDataItWasTestedOn) {
  const std::string document = Document(Game(
      Cartridge("system='vud-ntsc'", "<board mapper='0'><prg size='4' file='p'/><chr size='4' file='c'/></board>")));
  files.byName = {{L"p", {1, 2, 3, 4}}, {L"c", {5, 6, 7, 8}}};
  // A UPS patch carries checksums of the data it was made from, so it fits only that data. Here
  // that is the program followed directly by the patterns, without a header. The target differs at
  // index 1, in the program, and at index 6, which is byte 6 - 4 = 2 of the patterns.
  const std::uint8_t source[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::uint8_t target[] = {1, 0xEE, 3, 4, 5, 6, 0xEF, 8};
  Vud::Core::Patcher creator;
  ASSERT_EQ(creator.Create(Vud::Core::Patcher::UPS, source, target, sizeof source), Vud::Success);
  std::ostringstream saved;
  ASSERT_EQ(creator.Save(saved), Vud::Success);
  const std::string bytes = saved.str();
  const Bytes patch(bytes.begin(), bytes.end());

  Vud::Result patchResult = Vud::GenericError;
  Loaded out;
  ASSERT_EQ(Load(document, out, Vud::Core::FAVORED_VUD_NTSC, false, false, &patch, &patchResult), Vud::Success);
  EXPECT_EQ(patchResult, Vud::Success);
  // The result is compared in two halves, since the patched bytes have to be split back into the
  // two chips.
  EXPECT_EQ(std::vector<std::uint8_t>(out.prg.Mem(), out.prg.Mem() + 4), std::vector<std::uint8_t>(target, target + 4));
  EXPECT_EQ(std::vector<std::uint8_t>(out.chr.Mem(), out.chr.Mem() + 4),
            std::vector<std::uint8_t>(target + 4, target + 8));
}

TEST_F(Romset, ReadRomsetKeepsTheDescribedHashAndFetchesNothing) {
  User::fileIoCallback.Unset();
  std::istringstream stream(Document(Game(Cartridge("system='vud-ntsc' crc='CAFEF00D'"))));
  Profile profile;
  // The static reader gives the profile without any chips. With no contents to compute a checksum
  // from, the hash has to be the one written in the document.
  Cartridge::ReadRomset(stream, Vud::Core::FAVORED_VUD_NTSC, false, profile);
  EXPECT_EQ(profile.hash.GetCrc32(), 0xCAFEF00Du);
  EXPECT_EQ(profile.board.type, L"VUD-NROM-256");
  EXPECT_EQ(profile.board.mapper, 0u);

  std::istringstream bad("<romset/>");
  // Called directly and not through the fixture's Load, so the thrown result itself is what the
  // test sees.
  EXPECT_THROW(Cartridge::ReadRomset(bad, Vud::Core::FAVORED_VUD_NTSC, false, profile), Vud::Result);
}

// The machine loads a romset whose program comes as two files and whose patterns as a third.
TEST_F(Romset, MachineRunsAProgramFetchedAsRomFiles) {
  const Bytes image = Zvr::Tools::ReadFileBytes(Zvr::Test::ProgramRunner::Fixture("romset_split"));
  // Fatal, because the iterator ranges below rely on this size: 16 + 32768 + 8192 = 40976 bytes.
  ASSERT_EQ(image.size(), 16u + 0x8000 + 0x2000);
  // The header is left out, since the document now describes the board. The program is cut in the
  // middle into two 16k files and the patterns are what remains.
  files.byName = {{L"low.bin", Bytes(image.begin() + 16, image.begin() + 16 + 0x4000)},
                  {L"high.bin", Bytes(image.begin() + 16 + 0x4000, image.begin() + 16 + 0x8000)},
                  {L"chr.bin", Bytes(image.begin() + 16 + 0x8000, image.end())}};
  // The upper half is listed first but has id 1. The program can only start if the halves are
  // joined by id, as the CPU reads its reset vector from the end of the upper one.
  const std::string document = Document(Game(Cartridge(
      "system='vud-ntsc'",
      "<board type='VUD-NROM-256'><prg id='1' size='16k' file='high.bin'/><prg id='0' size='16k' file='low.bin'/>"
      "<chr size='8k' file='chr.bin'/><pad h='1'/></board>")));
  // The runner is given the document's bytes in place of a cartridge image. The files table must
  // be filled by now, because the machine asks for the ROM files through the fixture's callback.
  Zvr::Test::ProgramRunner runner(Bytes(document.begin(), document.end()));
  runner.RunFrames(4);
  // These values are left in RAM by the program itself, so they show that it ran and not merely
  // that it was loaded.
  EXPECT_EQ(runner.Ram(0x00), 0xA1);
  EXPECT_EQ(runner.Ram(0x01), 0xB2);
  EXPECT_EQ(runner.Ram(0x02), 0xC3);
  EXPECT_EQ(runner.BoardName(), "VUD-NROM-256");
}

}  // namespace
