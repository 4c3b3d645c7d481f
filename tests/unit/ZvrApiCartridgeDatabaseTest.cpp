// The cartridge handle: the game database created on first use, its entries and their null
// values, the readers that only build a profile, and the profile of the loaded cartridge.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "api/ZvrApiCartridge.hpp"
#include "api/ZvrApiEmulator.hpp"
#include "api/ZvrApiMachine.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrImageDatabase.hpp"
#include "tests/unit/ZvrProgramRunner.hpp"

namespace Vud {
namespace Api {
namespace {

using Entry = Cartridge::Database::Entry;

// Each call builds a new stream over its own copy of the document. The text comes as a pointer and
// a size, so nothing here depends on a terminating zero.
std::istringstream BuiltIn() {
  return std::istringstream(
      std::string(Core::ImageDatabase::BuiltInDocument(), Core::ImageDatabase::BuiltInDocumentSize()));
}

// The first cartridge of the built-in database.
const Cartridge::Profile::Hash FIRST("00147962462C44354735861D0258D72314635458", "F31D36A3");

// Members are built in declaration order: the emulator must exist before the cartridge handle that
// refers to it, and the cartridge before the database handle taken from it.
class ApiCartridgeTest : public ::testing::Test {
 protected:
  Emulator emulator;
  Cartridge cartridge{emulator};
  Cartridge::Database database = cartridge.GetDatabase();
};

TEST_F(ApiCartridgeTest, TheDatabaseComesIntoBeingOnFirstUse) {
  EXPECT_FALSE(database.IsLoaded());
  EXPECT_FALSE(database.IsEnabled());
  EXPECT_FALSE(database.FindEntry(FIRST, Core::FAVORED_VUD_NTSC));
  // A new database starts enabled, so switching it off is already a change and gives Success. The
  // same call below finds it off and gives NothingToDo.
  EXPECT_EQ(database.Enable(false), Success);
  EXPECT_TRUE(database.IsLoaded());
  EXPECT_FALSE(database.IsEnabled());
  EXPECT_EQ(database.Enable(false), NothingToDo);
  EXPECT_EQ(database.Enable(true), Success);
  EXPECT_TRUE(database.IsEnabled());

  // The database belongs to an emulator, so the starting state can only be seen on a second one.
  // The temporary Cartridge is gone after the next statement, and the database handle has to work
  // without it.
  Emulator fresh;
  Cartridge::Database other = Cartridge(fresh).GetDatabase();
  EXPECT_EQ(other.Enable(true), NothingToDo) << "a new database starts enabled";
}

TEST_F(ApiCartridgeTest, ANullEntryAnswersItsNullValues) {
  const Entry entry = database.FindEntry("abc", 3, Core::FAVORED_VUD_NTSC);
  EXPECT_FALSE(entry);
  EXPECT_STREQ(entry.GetTitle(), L"");
  EXPECT_STREQ(entry.GetRegion(), L"");
  EXPECT_EQ(entry.GetHash(), nullptr);
  EXPECT_EQ(entry.GetSystem(), Core::CONSOLE_VUD_NTSC);
  EXPECT_FALSE(entry.IsMultiRegion());
  // The OR of the four sizes is zero only if each of them is zero, so one check covers them all.
  EXPECT_EQ(entry.GetPrgRom() | entry.GetChrRom() | entry.GetWram() | entry.GetVram(), 0u);
  EXPECT_FALSE(entry.HasBattery());
  // The null mapper is 0xFFFF because 0 is a real board number, the one the NROM image below
  // reports.
  EXPECT_EQ(entry.GetMapper(), 0xFFFFu);
  EXPECT_EQ(entry.GetDumpState(), Cartridge::Profile::Dump::UNKNOWN);
  Cartridge::Profile profile;
  // The marker title shows that a failed GetProfile does not overwrite the title the caller
  // already had.
  profile.game.title = L"untouched";
  EXPECT_EQ(entry.GetProfile(profile), NotReady);
  EXPECT_EQ(profile.game.title, L"untouched");
}

TEST_F(ApiCartridgeTest, EntriesOfTheLoadedDatabase) {
  std::istringstream document = BuiltIn();
  ASSERT_EQ(database.Load(document), Success);
  const Entry entry = database.FindEntry(FIRST, Core::FAVORED_VUD_NTSC);
  // This has to stop the test on a null entry, because GetHash would then return a null pointer
  // and the comparison below dereferences it.
  ASSERT_TRUE(entry);
  EXPECT_STRNE(entry.GetTitle(), L"");
  EXPECT_EQ(*entry.GetHash(), FIRST);
  EXPECT_EQ(entry.GetPrgRom(), 128u * 1024);
  EXPECT_EQ(entry.GetChrRom(), 128u * 1024);
  EXPECT_EQ(entry.GetDumpState(), Cartridge::Profile::Dump::OK);
  Cartridge::Profile profile;
  EXPECT_EQ(entry.GetProfile(profile), Success);
  EXPECT_EQ(profile.game.title, entry.GetTitle());

  database.Unload();
  EXPECT_TRUE(database.IsLoaded()) << "unloading keeps the object";
  EXPECT_FALSE(database.FindEntry(FIRST, Core::FAVORED_VUD_NTSC));
}

TEST_F(ApiCartridgeTest, ABadDocumentLeavesTheDatabaseEmpty) {
  // A good document goes in first so that the first bad one has entries to drop. The later texts
  // then show that the database stays empty after further failures.
  std::istringstream good = BuiltIn();
  ASSERT_EQ(database.Load(good), Success);
  for (const char* text : {"<nothing/>", "<database version=\"1.0\"><game>", ""}) {
    std::istringstream bad(text);
    EXPECT_LT(database.Load(bad), 0) << text;
    EXPECT_FALSE(database.FindEntry(FIRST, Core::FAVORED_VUD_NTSC)) << text;
  }
}

TEST_F(ApiCartridgeTest, ReadersReturnTheCoreReadersResults) {
  const std::vector<std::uint8_t> image = Zvr::Test::ProgramRunner::NromImage(std::vector<std::uint8_t>(0x8000, 0xEA));
  std::istringstream ines(std::string(image.begin(), image.end()));
  Cartridge::Profile profile;
  EXPECT_EQ(Cartridge::ReadInes(ines, Core::FAVORED_VUD_NTSC, profile), Success);
  EXPECT_EQ(profile.board.mapper, 0u);
  EXPECT_EQ(profile.board.GetPrg(), 0x8000u);

  // Files the readers refuse: the handle passes on what the core reader threw.
  for (const std::string& file : {std::string("not an image at all"), std::string(image.begin(), image.begin() + 100)}) {
    using CoreRead = void (*)(std::istream&, Core::FavoredSystem, Cartridge::Profile&);
    using ApiRead = Result (*)(std::istream&, Core::FavoredSystem, Cartridge::Profile&) noexcept;
    // Each pair holds a core reader, which reports failure by throwing a Result, and the handle's
    // noexcept reader, which must return that same Result.
    const std::pair<CoreRead, ApiRead> readers[] = {{&Core::Cartridge::ReadInes, &Cartridge::ReadInes},
                                                    {&Core::Cartridge::ReadUnif, &Cartridge::ReadUnif}};
    for (const auto& reader : readers) {
      // Starting from Success makes a core reader that throws nothing fail the check below.
      Result thrown = Success;
      // Reading moves a stream's position, so each of the two readers gets its own stream over the
      // same bytes.
      std::istringstream coreStream(file), apiStream(file);
      try {
        reader.first(coreStream, Core::FAVORED_VUD_NTSC, profile);
      } catch (Result result) {
        thrown = result;
      }
      // Failures are negative, and only a code below GenericError passes, so the core reader has
      // to name a specific reason.
      EXPECT_LT(thrown, GenericError) << file.size();
      EXPECT_EQ(reader.second(apiStream, Core::FAVORED_VUD_NTSC, profile), thrown) << file.size();
    }
  }
  EXPECT_EQ(cartridge.GetProfile(), nullptr) << "the readers do not load";
}

TEST_F(ApiCartridgeTest, TheLoadedCartridgesProfileOnly) {
  EXPECT_EQ(cartridge.GetProfile(), nullptr);
  const std::vector<std::uint8_t> image = Zvr::Test::ProgramRunner::NromImage(std::vector<std::uint8_t>(0x8000, 0xEA));
  std::istringstream stream(std::string(image.begin(), image.end()));
  // The machine and the cartridge handle share the emulator, so what the one loads shows up in the
  // other. The profile pointer is asked for anew after each step, because unloading turns the
  // answer back to null.
  Machine machine(emulator);
  ASSERT_TRUE(Succeeded(machine.Load(stream, Core::FAVORED_VUD_NTSC)));
  ASSERT_NE(cartridge.GetProfile(), nullptr);
  EXPECT_EQ(cartridge.GetProfile()->board.GetPrg(), 0x8000u);
  machine.Unload();
  EXPECT_EQ(cartridge.GetProfile(), nullptr);
}

}  // namespace
}  // namespace Api
}  // namespace Vud
