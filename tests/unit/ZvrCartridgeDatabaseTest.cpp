// A cartridge image whose data the game database lists is described by the database instead
// of its header: board, mirroring, battery, W-RAM, console and texts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrImageDatabase.hpp"
#include "core/ZvrMachine.hpp"

namespace {

using Vud::Api::User;
using Vud::Core::Cartridge;
using Vud::Core::ImageDatabase;
using Vud::Core::Machine;
using Header = Vud::Api::Cartridge::VudHeader;
using Profile = Vud::Api::Cartridge::Profile;
using Bytes = std::vector<std::uint8_t>;

// Loads small cartridge images into a machine next to a game database written as XML text, and
// checks which of the two describes the cartridge. Image builds the file with its header, Listing
// and Document build the database around the hashes of the same data, and the fixture loads both.
// Results are read from the cartridge's profile and from behaviour: the mirroring seen through the
// PPU ports and the battery data handed to the file callback. The database must be in place before
// Load, as the look-up happens there.
constexpr std::uint32_t K = 1024;

// 32 KB of program that counts its power-ons at $6000 and marks $6001 with $A5, and 8 KB of
// pattern data.
Bytes Program() { return Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/cart_battery.bin"); }

// An NROM header that says: horizontal mirroring, no battery, no W-RAM, and by default 32 KB of
// program and 8 KB of pattern data.
Bytes Image(const Bytes& data, bool trainer = false, std::uint32_t prgRom = 32 * K, std::uint32_t chrRom = 8 * K) {
  // The sizes go into the header only and are not compared with the data, so a caller can declare
  // a split that differs from the listed one.
  Header header;
  header.mirroring = Header::MIRRORING_HORIZONTAL;
  header.prgRom = prgRom;
  header.chrRom = chrRom;
  header.trainer = trainer;
  Bytes image(16);
  EXPECT_EQ(header.Export(image.data(), image.size()), Vud::Success);
  // A trainer is 512 bytes between the header and the program; 0xEA is filler that must not turn
  // up in the program's CRC.
  if (trainer) image.insert(image.end(), 512, 0xEA);
  image.insert(image.end(), data.begin(), data.end());
  return image;
}

std::string HashAttributes(const Bytes& data) {
  // The listing carries hashes computed from the very data under test, so changing the fixture
  // needs no edit here.
  Profile::Hash hash;
  hash.Compute(data.data(), data.size());
  char sha1[40], crc[8];
  hash.Get(sha1, crc);
  // Both arrays are filled to the last character without room for a terminator, so the strings are
  // built with explicit lengths.
  return "sha1='" + std::string(sha1, sizeof sha1) + "' crc='" + std::string(crc, sizeof crc) + "'";
}

// A battery-backed MMC1 board, listed for data.
std::string Listing(const Bytes& data, const std::string& attributes = "system='vud-ntsc'",
                    const std::string& board = "type='HVC-SKROM' mapper='1'",
                    const std::string& parts = "<prg size='32k'/><chr size='8k'/><wram size='8k' battery='1'/>") {
  return "<cartridge " + attributes + " " + HashAttributes(data) + "><board " + board + ">" + parts +
         "</board></cartridge>";
}

std::string Document(const std::string& cartridges, const std::string& conformance = "strict") {
  return "<?xml version='1.0' encoding='UTF-8'?><database conformance='" + conformance +
         "'><game name='Listed Game' publisher='Listed Publisher'>" + cartridges + "</game></database>";
}

// The frontend's side of the battery file: what it was handed at the last save.
struct BatteryStore {
  // Called for every file request of the machine; anything but a battery save is left unanswered.
  // The content is copied because it is looked at long after the request is over.
  static void Serve(void* userData, User::File& request) {
    if (request.GetAction() != User::File::SAVE_BATTERY) return;
    BatteryStore& store = *static_cast<BatteryStore*>(userData);
    const void* data = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(request.GetContent(data, size), Vud::Success);
    store.saved.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    ++store.saves;
  }

  Bytes saved;
  // Counts the saves, so a test can tell that none took place.
  unsigned saves = 0;
};

// An IPS patch of one record.
Bytes Patch(std::uint32_t offset, std::uint8_t value) {
  // A record is a three-byte offset and a two-byte length, high bytes first, then the data. Offset
  // 0x7010 is stored as 00 70 10, followed by the length 00 01. Offsets count from the start of
  // the image, so the program begins at 16.
  return {'P', 'A', 'T', 'C', 'H', static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 8),
          static_cast<std::uint8_t>(offset), 0, 1, value, 'E', 'O', 'F'};
}

class CartridgeDatabase : public ::testing::Test {
 protected:
  // The callback is static and keeps a pointer to this test's store, which is why TearDown has to
  // unset it.
  void SetUp() override { User::fileIoCallback.Set(&BatteryStore::Serve, &store); }

  void TearDown() override {
    // Unloaded while the callback is still set, so that a save made at this point finds a live
    // store.
    machine.Unload();
    User::fileIoCallback.Unset();
  }

  void UseDatabase(const std::string& document) {
    // Replaces an earlier database, which lets the loops below call this once per case. The
    // cartridge of the previous case should be unloaded by then.
    DropDatabase();
    machine.imageDatabase = new ImageDatabase;
    std::istringstream stream(document);
    ASSERT_EQ(machine.imageDatabase->Load(stream), Vud::Success);
  }

  void DropDatabase() {
    delete machine.imageDatabase;
    machine.imageDatabase = nullptr;
  }

  // Returns the machine's result whether it comes back as a value or as an exception, so tests can
  // compare both in the same way.
  Vud::Result Load(const Bytes& image, Vud::Core::FavoredSystem favored = Vud::Core::FAVORED_VUD_NTSC,
                   const Bytes* patch = nullptr) {
    std::istringstream stream(std::string(image.begin(), image.end()));
    // Always constructed, but handed over only when there is a patch; a null stream pointer means
    // that none is given.
    std::istringstream patchStream(patch ? std::string(patch->begin(), patch->end()) : std::string());
    Vud::Result patchResult = Vud::Success;
    try {
      const Vud::Result result = machine.Load(stream, favored, false, patch ? &patchStream : nullptr, false,
                                              &patchResult, Vud::Core::Image::UNKNOWN);
      EXPECT_EQ(patchResult, Vud::Success);
      return result;
    } catch (Vud::Result result) {
      return result;
    }
  }

  // Needs a loaded cartridge: the cast is unchecked and machine.image is followed without a null
  // test. The reference is good only until the next Unload or Load.
  const Profile& Loaded() const { return static_cast<const Cartridge*>(machine.image)->GetProfile(); }

  // Runs the program for a frame and powers off, so that battery RAM reaches the store.
  void RunAndPowerOff() {
    // The program writes its RAM during the one executed frame, and powering off triggers the
    // save. No video, sound or input is passed, as only the RAM counts.
    machine.Reset(true);
    machine.Execute(nullptr, nullptr, nullptr);
    machine.PowerOff();
  }

  // Whether name-table $2400 shows what was written to $2000, as the picture unit maps it.
  bool HorizontalMirroring() {
    machine.Reset(true);
    const auto write = [this](std::uint32_t address, std::uint8_t value) {
      // Reading $2002 resets the address latch, so the next two writes to $2006 are taken as high
      // and low byte.
      machine.cpu.Peek(0x2002);
      machine.cpu.Poke(0x2006, address >> 8);
      machine.cpu.Poke(0x2006, address & 0xFF);
      machine.cpu.Poke(0x2007, value);
    };
    // Zero goes to $2400 between the two writes of 0x5A to $2000. With horizontal mirroring both
    // addresses are the same memory and $2400 ends up as 0x5A; otherwise it keeps its 0x00.
    write(0x2000, 0x5A);
    write(0x2400, 0x00);
    write(0x2000, 0x5A);
    machine.cpu.Poke(0x2006, 0x24);
    machine.cpu.Poke(0x2006, 0x00);
    machine.cpu.Peek(0x2007);  // the read buffer's stale byte
    return machine.cpu.Peek(0x2007) == 0x5A;
  }

  // What the header alone says about the image: NROM, horizontal, no battery.
  void ExpectHeaderDescription() {
    EXPECT_NE(Loaded().board.type, L"HVC-SKROM");
    // A soldered V pad gives horizontal mirroring, so this agrees with the header and with the PPU
    // check below.
    EXPECT_EQ(Loaded().board.solderPads, unsigned(Profile::Board::SOLDERPAD_V));
    EXPECT_FALSE(Loaded().board.HasWramBattery());
    EXPECT_TRUE(Loaded().game.title.empty());
    EXPECT_TRUE(HorizontalMirroring());
    // Comes last because it powers the machine off. With no battery on the board, the power-off
    // must not produce a save.
    RunAndPowerOff();
    EXPECT_EQ(store.saves, 0u);
  }

  // Members are destroyed in reverse order, so the store goes before the machine; TearDown has
  // already unloaded the cartridge by then.
  Machine machine;
  BatteryStore store;
};

TEST_F(CartridgeDatabase, ListedImageGetsTheDatabasesBoardAndBattery) {
  const Bytes data = Program();
  UseDatabase(Document(Listing(data)));
  // The header claims no battery and no W-RAM, so every value checked below can only come from the
  // listing.
  ASSERT_EQ(Load(Image(data)), Vud::Success);

  const Profile& profile = Loaded();
  EXPECT_EQ(profile.board.type, L"HVC-SKROM");
  EXPECT_EQ(profile.board.mapper, 1u);
  EXPECT_TRUE(profile.board.HasWramBattery());
  EXPECT_EQ(profile.board.GetWram(), 8 * K);
  EXPECT_EQ(profile.game.title, L"Listed Game");
  EXPECT_EQ(profile.game.publisher, L"Listed Publisher");
  EXPECT_EQ(profile.dump.state, Profile::Dump::OK);

  RunAndPowerOff();
  ASSERT_EQ(store.saves, 1u);
  ASSERT_EQ(store.saved.size(), 8 * K);
  // The first byte counts power-ons and is 1 after a single run, so the RAM started out clear. The
  // 0xA5 shows that the program really ran.
  EXPECT_EQ(store.saved[0], 1);
  EXPECT_EQ(store.saved[1], 0xA5);
}

TEST_F(CartridgeDatabase, ListedImageGetsTheDatabasesSolderPads) {
  const Bytes data = Program();
  // Same board family as in the header, but with the H pad closed instead of the V pad. The
  // mirroring must turn vertical, which shows that the pads reach the PPU mapping and not just the
  // profile.
  UseDatabase(Document(Listing(data, "system='vud-ntsc'", "type='HVC-NROM-256' mapper='0'",
                               "<prg size='32k'/><chr size='8k'/><pad h='1' v='0'/>")));
  ASSERT_EQ(Load(Image(data)), Vud::Success);
  EXPECT_EQ(Loaded().board.solderPads, unsigned(Profile::Board::SOLDERPAD_H));
  EXPECT_FALSE(HorizontalMirroring());
}

TEST_F(CartridgeDatabase, AbsentDisabledOrSilentDatabaseLeavesTheHeadersDescription) {
  const Bytes data = Program();
  // As long as the real data, 32K and 8K, but with other contents, so only the hash keeps the
  // listing from matching.
  const Bytes other(40 * K, 0x11);
  const struct {
    const char* name;
    // Just a marker, not the text of a document: "listed" picks a listing of the loaded data and
    // anything else a listing of the other data.
    const char* document;  // null: no database
    bool enabled;
  } cases[] = {{"absent", nullptr, true}, {"disabled", "listed", false}, {"not listed", "other", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.document) {
      UseDatabase(Document(Listing(std::string(c.document) == "listed" ? data : other)));
      machine.imageDatabase->Enable(c.enabled);
    } else {
      DropDatabase();
    }
    ASSERT_EQ(Load(Image(data)), Vud::Success);
    ExpectHeaderDescription();
    // Each case starts without a cartridge, before the next one replaces or deletes the database.
    machine.Unload();
  }
}

TEST_F(CartridgeDatabase, BadDumpLoadsWithResultTwo) {
  const Bytes data = Program();
  // The entry is marked as a bad dump, and this document uses the loose conformance instead of the
  // default strict one.
  UseDatabase(Document(Listing(data, "system='vud-ntsc' dump='bad'"), "loose"));
  ASSERT_EQ(Load(Image(data)), Vud::BadDumpWarning);
  EXPECT_EQ(Loaded().dump.state, Profile::Dump::BAD);
  // The warning result still leaves a cartridge that runs. Reading the save with at() makes a
  // missing one an exception instead of an access outside the vector.
  RunAndPowerOff();
  EXPECT_EQ(store.saved.at(1), 0xA5);
}

TEST_F(CartridgeDatabase, PatchedHeaderSkipsTheLookupAndPatchedDataKeepsItsOwnTexts) {
  const Bytes data = Program();
  UseDatabase(Document(Listing(data)));

  // 8 KB of W-RAM without battery declared in byte 8.
  const Bytes header = Patch(8, 0x01);
  ASSERT_EQ(Load(Image(data), Vud::Core::FAVORED_VUD_NTSC, &header), Vud::Success);
  EXPECT_TRUE(Loaded().patched);
  ExpectHeaderDescription();
  machine.Unload();

  // A patch of the program alone: still the listed board, but no longer the listed dump, so
  // the texts stay out.
  const Bytes program = Patch(16 + 0x7000, 0xEA);
  ASSERT_EQ(Load(Image(data), Vud::Core::FAVORED_VUD_NTSC, &program), Vud::Success);
  EXPECT_TRUE(Loaded().patched);
  EXPECT_EQ(Loaded().board.type, L"HVC-SKROM");
  EXPECT_EQ(Loaded().board.mapper, 1u);
  EXPECT_TRUE(Loaded().game.title.empty());
}

TEST_F(CartridgeDatabase, PaddedImageIsFoundByItsDeclaredDataOrByItsWholeUnits) {
  const Bytes data = Program();
  Bytes padded = data;
  // Grows 40K of data to 48K while the header goes on declaring 8K of pattern data.
  padded.resize(data.size() + 8 * K, 0xFF);
  const Bytes tail(100, 0x77);

  // The first listing holds the hash of the 40K that the header declares, the second that of all
  // 48K. The same image must match either one and take its CHR size, 8K or 16K, from the entry
  // found.
  const struct {
    const char* name;
    std::string cartridge;
    std::uint32_t chr;
  } cases[] = {
      {"declared data", Listing(data), 8 * K},
      {"whole units", Listing(padded, "system='vud-ntsc'", "type='HVC-CNROM' mapper='3'",
                                "<prg size='32k'/><chr size='16k'/>"),
       16 * K},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseDatabase(Document(c.cartridge));
    Bytes image = Image(padded);
    // These 100 bytes fill no whole unit and are part of neither hash.
    image.insert(image.end(), tail.begin(), tail.end());
    ASSERT_EQ(Load(image), Vud::Success);
    EXPECT_EQ(Loaded().game.title, L"Listed Game");
    EXPECT_EQ(Loaded().board.GetChr(), c.chr);
    // The program's 32K are the same in both cases, however much pattern data follows them.
    EXPECT_EQ(machine.image->GetPrgCrc(), Vud::Core::Crc32::Compute(data.data(), 32 * K));
    machine.Unload();
  }
}

TEST_F(CartridgeDatabase, DataBehindASkippedTrainerIsFoundAndStillLoaded) {
  const Bytes data = Program();
  UseDatabase(Document(Listing(data)));
  ASSERT_EQ(Load(Image(data, true)), Vud::Success);
  EXPECT_EQ(Loaded().board.type, L"HVC-SKROM");
  // If the trainer's 512 bytes were taken as the start of the program, this CRC would differ.
  EXPECT_EQ(machine.image->GetPrgCrc(), Vud::Core::Crc32::Compute(data.data(), 32 * K));
  RunAndPowerOff();
  ASSERT_EQ(store.saves, 1u);
  EXPECT_EQ(store.saved.at(1), 0xA5);
}

TEST_F(CartridgeDatabase, FavouredSystemPicksTheItemOfItsConsole) {
  const Bytes data = Program();
  // Two entries with the same hashes, told apart by their system only. Each load has to choose by
  // the favoured console, and the profile is marked as multi-region because the data is listed for
  // both.
  UseDatabase(Document(Listing(data) + Listing(data, "system='vud-pal'", "type='HVC-NROM-256' mapper='0'")));

  ASSERT_EQ(Load(Image(data), Vud::Core::FAVORED_VUD_PAL), Vud::Success);
  EXPECT_EQ(Loaded().board.type, L"HVC-NROM-256");
  EXPECT_EQ(Loaded().system.type, Vud::Core::CONSOLE_VUD_PAL);
  EXPECT_TRUE(Loaded().multiRegion);
  EXPECT_EQ(machine.image->GetDesiredRegion(), Vud::Core::REGION_PAL);
  machine.Unload();

  ASSERT_EQ(Load(Image(data), Vud::Core::FAVORED_VUD_NTSC), Vud::Success);
  EXPECT_EQ(Loaded().board.type, L"HVC-SKROM");
  EXPECT_EQ(Loaded().system.type, Vud::Core::CONSOLE_VUD_NTSC);
}

}  // namespace

// The profile's hashes are those of the data as loaded, whether the look-up hashed it first,
// a patch changed it afterwards, padding followed it or the database split it otherwise.
TEST_F(CartridgeDatabase, ProfileHashesAreThoseOfTheLoadedData) {
  const Bytes data = Program();
  Bytes patched = data;
  // The same change that the IPS patch below makes: file offset 16 + 0x7000 is 0x7000 in the data.
  patched[0x7000] = 0xEA;
  Bytes other = data;
  // One changed byte in the program is enough to make this listing miss.
  other[0x100] ^= 0xFF;
  Bytes padded = Image(data);
  // The extra bytes come after the declared data and must stay out of every hash.
  padded.resize(padded.size() + 8 * K + 100, 0xFF);
  Bytes wider = data;
  wider.resize(data.size() + 8 * K, 0xFF);
  const Bytes program = Patch(16 + 0x7000, 0xEA);
  const std::string listed = Document(Listing(data));
  const std::string unlisted = Document(Listing(other));
  const std::string twoChips = Document(Listing(data, "system='vud-ntsc'", "type='HVC-SKROM' mapper='1'",
                                                "<prg size='16k'/><prg size='16k'/><chr size='8k'/>"));
  // Lists 48K as 32K of program and 16K of pattern data, so here the padding counts as pattern
  // data and belongs in the hashes.
  const std::string widerChr = Document(
      Listing(wider, "system='vud-ntsc'", "type='HVC-CNROM' mapper='3'", "<prg size='32k'/><chr size='16k'/>"));

  // The loaded member is a reference to one of the vectors above, which outlive the table. The two
  // size lists give the expected chips in the order in which their data lies in the image.
  const struct {
    const char* name;
    const std::string* document;
    Bytes image;
    const Bytes* patch;
    const Bytes& loaded;
    std::vector<std::uint32_t> prg;
    std::vector<std::uint32_t> chr;
  } cases[] = {
      {"no database", nullptr, Image(data), nullptr, data, {32 * K}, {8 * K}},
      {"listed", &listed, Image(data), nullptr, data, {32 * K}, {8 * K}},
      {"padded", &listed, padded, nullptr, data, {32 * K}, {8 * K}},
      {"trainer", &listed, Image(data, true), nullptr, data, {32 * K}, {8 * K}},
      {"patched program", &listed, Image(data), &program, patched, {32 * K}, {8 * K}},
      {"unlisted", &unlisted, Image(data), nullptr, data, {32 * K}, {8 * K}},
      {"unlisted and padded", &unlisted, padded, nullptr, data, {32 * K}, {8 * K}},
      {"listed as two program chips", &twoChips, Image(data), nullptr, data, {16 * K, 16 * K}, {8 * K}},
      {"listed with another split than its header's", &listed, Image(data, false, 16 * K, 24 * K), nullptr, data,
       {32 * K}, {8 * K}},
      {"listed with the padding as pattern data", &widerChr, Image(wider), nullptr, wider, {32 * K}, {16 * K}},
  };
  const auto hashOf = [](const std::uint8_t* bytes, std::size_t size) {
    Profile::Hash hash;
    hash.Compute(bytes, size);
    return hash;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.document)
      UseDatabase(*c.document);
    else
      DropDatabase();
    ASSERT_EQ(Load(c.image, Vud::Core::FAVORED_VUD_NTSC, c.patch), Vud::Success);
    EXPECT_TRUE(Loaded().hash == hashOf(c.loaded.data(), c.loaded.size()));
    // Runs through the loaded data over all chips, program first. With two program chips it takes
    // the values 0, 0x4000 and 0x8000, so each chip is hashed over its own part.
    std::size_t at = 0;
    for (const auto& [roms, sizes] : {std::make_pair(&Loaded().board.prg, &c.prg), std::make_pair(&Loaded().board.chr, &c.chr)}) {
      // Has to hold before the loop, which uses the same index in both lists.
      ASSERT_EQ(roms->size(), sizes->size());
      for (std::size_t i = 0; i < sizes->size(); ++i) {
        EXPECT_EQ((*roms)[i].size, (*sizes)[i]);
        EXPECT_TRUE((*roms)[i].hash == hashOf(c.loaded.data() + at, (*sizes)[i])) << "at " << at;
        at += (*sizes)[i];
      }
    }
    // Always taken over the full 32K, even when the database splits the program into two chips or
    // the header declares only 16K.
    EXPECT_EQ(machine.image->GetPrgCrc(), Vud::Core::Crc32::Compute(c.loaded.data(), 32 * K));
    machine.Unload();
  }
}
