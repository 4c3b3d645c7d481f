// The disk system handle: its guards without a disk image, inserting, ejecting and flipping
// the sides of a loaded image, and the BIOS raw or inside an iVUD image.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "api/ZvrApiEmulator.hpp"
#include "api/ZvrApiFds.hpp"
#include "api/ZvrApiMachine.hpp"
#include "core/ZvrFds.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {
namespace {

constexpr std::size_t BIOS_SIZE = 0x2000;

// A BIOS whose bytes tell their offset apart: bytes 0-8191 of the pattern.
std::string Bios(std::size_t size = BIOS_SIZE, std::size_t first = 0) {
  // The second term changes the pattern from page to page. With 7 * n alone the bytes would repeat
  // every 256, and a BIOS taken from the wrong page would look right. Offset 256 gives 1792 + 1,
  // whose low byte is 1, while offset 0 gives 0.
  std::string bytes(size, '\0');
  for (std::size_t n = 0; n < size; ++n) bytes[n] = static_cast<char>((first + n) * 7 + (first + n) / 256);
  return bytes;
}

// An iVUD header of prgBanks 16 KB banks, with or without a trainer.
std::string VudHeader(std::uint8_t prgBanks, bool trainer) {
  // The pieces add up to the 16 bytes of the header: four of signature, the bank count, a zero,
  // the flags with the trainer in bit 2, and nine zeros.
  std::string header("VUD\x1A", 4);
  header += static_cast<char>(prgBanks);
  header += '\0';
  header += static_cast<char>(trainer ? 0x04 : 0x00);
  return header + std::string(9, '\0');
}

std::string Sides(unsigned count) {
  std::string side(Core::Fds::SIDE_SIZE, '\0');
  // A side begins with the byte 1 and the 14 characters of the disk mark, and the rest stays zero.
  // All sides are alike, so tests tell them apart by number only.
  side[0] = 1;
  std::memcpy(&side[1], "*NI-TEST-DISK*", 14);
  std::string sides;
  for (unsigned n = 0; n < count; ++n) sides += side;
  return sides;
}

class ApiFdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::istringstream bios(Bios());
    ASSERT_EQ(fds.SetBIOS(&bios), Success);
    // The callback is shared by all handles and not kept in this one, so the list to fill travels
    // as the user pointer. Each entry reads event, colon, disk, side: "0:10" is event 0 for disk
    // 1, side 0.
    Fds::diskCallback.Set(
        [](void* user, Fds::DiskEvent event, unsigned disk, unsigned side) {
          static_cast<std::vector<std::string>*>(user)->push_back(std::to_string(event) + ":" +
                                                                  std::to_string(disk) + std::to_string(side));
        },
        &events);
  }

  void TearDown() override {
    // The order matters. The callback goes first because it points into this fixture and unloading
    // may still report events. The BIOS goes last because it cannot be removed while a game is
    // loaded.
    Fds::diskCallback.Unset();
    machine.Unload();
    fds.SetBIOS(nullptr);
  }

  void LoadDisk(const std::string& image) {
    std::istringstream stream(image);
    ASSERT_EQ(machine.LoadDisk(stream, Core::FAVORED_FAMICOM), Success);
    ASSERT_EQ(machine.Power(true), Success);
    // Drops whatever loading and powering on reported, so a test sees only the events it causes
    // itself.
    events.clear();
  }

  std::string BiosNow() {
    std::ostringstream out;
    EXPECT_EQ(fds.GetBIOS(out), Success);
    return out.str();
  }

  Emulator emulator;
  Machine machine{emulator};
  Fds fds{emulator};
  std::vector<std::string> events;
};

TEST_F(ApiFdsTest, WithoutADiskImageEveryQueryIsEmpty) {
  // SetUp has installed a BIOS, so these answers come from the missing disk image alone.
  EXPECT_EQ(fds.GetNumDisks(), 0u);
  EXPECT_EQ(fds.GetNumSides(), 0u);
  EXPECT_EQ(fds.GetCurrentDisk(), -1);
  EXPECT_EQ(fds.GetCurrentDiskSide(), -1);
  EXPECT_FALSE(fds.IsAnyDiskInserted());
  EXPECT_FALSE(fds.CanChangeDiskSide());
  EXPECT_FALSE(fds.HasHeader());
  EXPECT_EQ(fds.InsertDisk(0, 0), NotReady);
  EXPECT_EQ(fds.EjectDisk(), NotReady);
  EXPECT_EQ(fds.ChangeSide(), NotReady);
  Fds::DiskData data;
  EXPECT_EQ(fds.GetDiskData(0, data), NotReady);
}

TEST_F(ApiFdsTest, ThreeSidesMakeTwoDisksWithALonelyFirstSide) {
  LoadDisk(Sides(3));
  EXPECT_EQ(fds.GetNumDisks(), 2u);
  EXPECT_EQ(fds.GetNumSides(), 3u);
  EXPECT_FALSE(fds.HasHeader());
  // Empties the drive whatever loading left in it, so the inserts below start from a known state.
  fds.EjectDisk();
  events.clear();
  struct Case {
    unsigned disk, side;
    Result result;
  };
  // Three sides fill disk 0 and the first half of disk 1, so side 1 of disk 1 is missing. Side 2
  // of disk 0 must be refused by its own number, since 0 * 2 + 2 would still fall on an existing
  // side.
  for (const Case& c : {Case{1, 1, BadParameter}, Case{0, 2, BadParameter}, Case{2, 0, BadParameter},
                        Case{0xFFFFFFFF, 1, BadParameter}})
    EXPECT_EQ(fds.InsertDisk(c.disk, c.side), c.result) << c.disk << " " << c.side;
  EXPECT_TRUE(events.empty());

  EXPECT_EQ(fds.InsertDisk(1, 0), Success);
  EXPECT_EQ(fds.GetCurrentDisk(), 1);
  EXPECT_EQ(fds.GetCurrentDiskSide(), 0);
  EXPECT_FALSE(fds.CanChangeDiskSide());
  // A disk with one side cannot be flipped, which is a bad request. Flipping with no disk
  // inserted, as at the end, is NotReady.
  EXPECT_EQ(fds.ChangeSide(), BadParameter);
  EXPECT_EQ(fds.InsertDisk(1, 0), NothingToDo);
  EXPECT_EQ(fds.InsertDisk(0, 0), Success);
  EXPECT_TRUE(fds.CanChangeDiskSide());
  EXPECT_EQ(fds.ChangeSide(), Success);
  EXPECT_EQ(fds.GetCurrentDiskSide(), 1);
  EXPECT_EQ(fds.EjectDisk(), Success);
  EXPECT_EQ(fds.EjectDisk(), NothingToDo);
  EXPECT_FALSE(fds.IsAnyDiskInserted());
  EXPECT_EQ(fds.ChangeSide(), NotReady);
  // Event 0 is an insertion and 1 an ejection. Inserting over another disk ejects that one first,
  // and a flip is an ejection followed by an insertion of the other side. Calls that were refused
  // or had nothing to do leave no entry.
  EXPECT_EQ(events, (std::vector<std::string>{"0:10", "1:10", "0:00", "1:00", "0:01", "1:01"}));
}

TEST_F(ApiFdsTest, DiskDataOfSidesOnTheImageOnly) {
  // The optional header has 16 bytes, five written out and eleven zeros, and its fifth byte gives
  // the number of sides.
  LoadDisk(std::string("FDS\x1A\x02", 5) + std::string(11, '\0') + Sides(2));
  EXPECT_TRUE(fds.HasHeader());
  Fds::DiskData data;
  EXPECT_TRUE(Succeeded(fds.GetDiskData(1, data)));
  EXPECT_EQ(fds.GetDiskData(2, data), BadParameter);
}

TEST_F(ApiFdsTest, BiosIsTheLastEightKilobytesOfAnImagesProgram) {
  // One bank of 16 KB: a half with a different pattern, then the BIOS. The 512 trainer bytes
  // before it must be skipped, or the BIOS would come out shifted.
  const std::string prg = Bios(BIOS_SIZE, 0x4000) + Bios();
  std::istringstream trained(VudHeader(1, true) + std::string(512, '\x55') + prg);
  ASSERT_EQ(fds.SetBIOS(&trained), Success);
  EXPECT_EQ(BiosNow(), Bios());

  // Two banks make 32 KB, and only the last quarter is the expected BIOS. Taking the end of the
  // first bank would give other bytes.
  std::istringstream plain(VudHeader(2, false) + Bios(0x4000, 0x4000) + Bios(BIOS_SIZE, 0x6000) + Bios());
  ASSERT_EQ(fds.SetBIOS(&plain), Success);
  EXPECT_EQ(BiosNow(), Bios());

  // This file has no signature, so it is taken as it stands. Starting the pattern at 5 makes it
  // differ from the BIOS installed just before.
  std::istringstream raw(Bios(BIOS_SIZE, 5));
  ASSERT_EQ(fds.SetBIOS(&raw), Success);
  EXPECT_EQ(BiosNow(), Bios(BIOS_SIZE, 5));
}

TEST_F(ApiFdsTest, ShortOrProgramlessBiosFilesFail) {
  // In order: a header that announces no program although 8 KB follow, one that announces 16 KB
  // with only 8 KB present, a raw file of 100 bytes, and a file shorter than the signature.
  for (const std::string& file : {VudHeader(0, false) + Bios(), VudHeader(1, false) + Bios(), Bios(100),
                                  std::string("VUD")}) {
    std::istringstream stream(file);
    EXPECT_EQ(fds.SetBIOS(&stream), CorruptData) << file.size();
  }
}

TEST_F(ApiFdsTest, TheBiosStaysWhileAGameRuns) {
  LoadDisk(Sides(1));
  // A different pattern, so the comparison below would notice if a refused BIOS had still replaced
  // the old one.
  std::istringstream other(Bios(BIOS_SIZE, 9));
  EXPECT_EQ(fds.SetBIOS(&other), NotReady);
  EXPECT_EQ(fds.SetBIOS(nullptr), NotReady);
  EXPECT_EQ(BiosNow(), Bios());
  machine.Unload();
  EXPECT_EQ(fds.SetBIOS(nullptr), Success);
  EXPECT_FALSE(fds.HasBIOS());
  std::ostringstream out;
  EXPECT_EQ(fds.GetBIOS(out), NotReady);
}

}  // namespace
}  // namespace Api
}  // namespace Vud
