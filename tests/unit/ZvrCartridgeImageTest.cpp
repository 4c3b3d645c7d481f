/*
 * Builds cartridge images in memory or reads them from fixtures, loads them into an emulated
 * machine and checks what comes out. An image is a 16-byte exported header followed by a program
 * block, sometimes with a trainer between them. The usual path is to load, reset and run a few
 * frames, then look at CPU memory, where the fixture programs leave their marks, or at the profile
 * of the loaded image. Battery saves pass through a global callback that has to be set before the
 * load. The last two tests do without the shared fixture class.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrCartridgeInes.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrLog.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrState.hpp"

namespace {

using Vud::Api::User;
using Vud::Core::Cartridge;
using Vud::Core::Machine;
using Header = Vud::Api::Cartridge::VudHeader;
using Profile = Vud::Api::Cartridge::Profile;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t K = 1024;

Bytes Fixture(const char* name) { return Zvr::Tools::ReadFileBytes(std::string(ZVR_FIXTURE_DIR "/") + name); }

// A header, an optional trainer and the linked program block of a fixture.
Bytes Image(const Header& header, const Bytes& block, std::size_t trainer = 0) {
  // Sixteen bytes is the full header size; the data appended below therefore starts at file offset
  // 16, which the patch tests rely on. EXPECT is used because ASSERT cannot return from a function
  // with a result.
  Bytes image(16);
  EXPECT_EQ(header.Export(image.data(), image.size()), Vud::Success);
  // With the default trainer size of 0 this inserts nothing, and the block follows the header
  // directly.
  image.insert(image.end(), trainer, 0xEA);
  image.insert(image.end(), block.begin(), block.end());
  return image;
}

// The sizes add up to 40 KiB, the length of the smoke.bin block, so header and data agree. Tests
// that need a bad image change one field of this good header.
Header Nrom() {
  Header header;
  header.prgRom = 32 * K;
  header.chrRom = 8 * K;
  return header;
}

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class CartridgeImage : public ::testing::Test {
 protected:
  // The callback is not part of the test object and would outlive it. Left set, it would hand a
  // later test a pointer to a store that is gone.
  void TearDown() override {
    machine.Unload();
    User::fileIoCallback.Unset();
  }

  // Failure can arrive as a return value or as a thrown Result; both come back as a plain value,
  // so a test compares them in one way. Without a patch the machine gets a null stream, not an
  // empty one.
  Vud::Result Load(const Bytes& image, const Bytes* patch = nullptr, Vud::Result* patchResult = nullptr) {
    std::istringstream stream(Text(image));
    std::istringstream patchStream(patch ? Text(*patch) : std::string());
    try {
      return machine.Load(stream, Vud::Core::FAVORED_VUD_NTSC, false, patch ? &patchStream : nullptr, false,
                          patchResult, Vud::Core::Image::UNKNOWN);
    } catch (Vud::Result result) {
      return result;
    }
  }

  // Every call resets first, so two calls start the program twice. The state test depends on this:
  // its program counts its starts in work RAM, which keeps its contents across the reset.
  void Run(unsigned frames) {
    machine.Reset(true);
    for (unsigned i = 0; i < frames; ++i) machine.Execute(nullptr, nullptr, nullptr);
  }

  // The cast is unchecked, so a cartridge must be loaded. The reference points into the image and
  // must not be used after Unload.
  const Profile& LoadedProfile() const { return static_cast<const Cartridge*>(machine.image)->GetProfile(); }

  Machine machine;
};

TEST_F(CartridgeImage, BothMagicFormsLoadAndRun) {
  Bytes image = Image(Nrom(), Fixture("smoke.bin"));
  for (const char* magic : {"VUD\x1A", "NES\x1A"}) {
    SCOPED_TRACE(magic);
    // Four bytes replace just the magic and leave out the literal's closing zero, so the rest of
    // the header stays the same for both forms.
    std::memcpy(image.data(), magic, 4);
    ASSERT_EQ(Load(image), Vud::Success);
    EXPECT_TRUE(machine.Is(Machine::CARTRIDGE));
    Run(2);
    EXPECT_EQ(machine.cpu.GetRam()[0], 0x42);
    EXPECT_EQ(LoadedProfile().board.mapper, 0u);
    // The block holds PRG first and CHR after it, so the PRG checksum covers its first 32 KiB and
    // not the whole 40.
    EXPECT_EQ(machine.image->GetPrgCrc(), Vud::Core::Crc32::Compute(Fixture("smoke.bin").data(), 32 * K));
    machine.Unload();
  }
}

TEST_F(CartridgeImage, FixtureImagesOfTheKitLoad) {
  // This image comes ready-made from disk, so it also tests a header that Image() did not write.
  ASSERT_EQ(Load(Fixture("smoke.vud")), Vud::Success);
  Run(1);
  EXPECT_EQ(machine.cpu.GetRam()[0], 0x42);
}

// The frontend's side of the battery file: what it was handed at the last save.
struct BatteryStore {
  // The callback takes a plain function, so this is static and finds its store through the user
  // data pointer. Requests other than battery load and save are ignored.
  static void Serve(void* userData, User::File& request) {
    BatteryStore& store = *static_cast<BatteryStore*>(userData);
    if (request.GetAction() == User::File::LOAD_BATTERY) {
      ++store.loads;
      // Before the first save there is nothing to hand over, and the request is left without
      // content.
      if (!store.saved.empty()) request.SetContent(store.saved.data(), static_cast<unsigned long>(store.saved.size()));
    } else if (request.GetAction() == User::File::SAVE_BATTERY) {
      ++store.saves;
      const void* data = nullptr;
      unsigned long size = 0;
      // A failed ASSERT leaves this function alone, not the test; the old saved bytes then stay as
      // they were.
      ASSERT_EQ(request.GetContent(data, size), Vud::Success);
      // The bytes are copied, so they remain usable for the next load after the machine has
      // dropped its image.
      store.saved.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    }
  }

  Bytes saved;
  unsigned loads = 0, saves = 0;
};

TEST_F(CartridgeImage, BatteryRamGoesToTheFileCallbackAndComesBack) {
  BatteryStore store;
  User::fileIoCallback.Set(&BatteryStore::Serve, &store);
  const Bytes image = Fixture("cart_battery.vud");

  // The first pass starts with an empty store, and the program raises byte 0 from 0 to 1. The
  // second pass loads that 1 and saves 2, which proves that the data went both ways.
  for (std::uint8_t count = 1; count <= 2; ++count) {
    SCOPED_TRACE(count);
    ASSERT_EQ(Load(image), Vud::Success);
    EXPECT_TRUE(LoadedProfile().board.HasWramBattery());
    EXPECT_EQ(store.loads, count);
    Run(2);
    // The save happens during Unload, so the counter and the bytes are checked after it.
    EXPECT_EQ(machine.Unload(), Vud::Success);
    EXPECT_EQ(store.saves, count);
    // The size is asserted because the next lines index into the vector.
    ASSERT_EQ(store.saved.size(), 8 * K);
    EXPECT_EQ(store.saved[0], count);
    EXPECT_EQ(store.saved[1], 0xA5);
  }
}

TEST_F(CartridgeImage, StateKeepsTheBoardUnderItsOwnChunk) {
  ASSERT_EQ(Load(Fixture("cart_battery.vud")), Vud::Success);
  Run(1);
  ASSERT_EQ(machine.cpu.Peek(0x6000), 1u);

  std::stringstream stream;
  {
    // The inner block ends the saver's life before the stream is read back.
    Vud::Core::State::Saver saver(&stream, false, false);
    machine.image->SaveState(saver, Vud::Core::ChunkId("IMG"));
  }
  // A second start moves the count to 2. Without this change, a load that restored nothing would
  // pass as well.
  Run(1);
  ASSERT_EQ(machine.cpu.Peek(0x6000), 2u);

  stream.seekg(0);
  Vud::Core::State::Loader loader(&stream, false);
  // The test opens and closes the outer chunk itself, and the image reads its own data in between.
  // Begin must return the same ID that was given to SaveState.
  ASSERT_EQ(loader.Begin(), Vud::Core::ChunkId("IMG"));
  machine.image->LoadState(loader);
  loader.End();
  EXPECT_EQ(machine.cpu.Peek(0x6000), 1u);
  EXPECT_EQ(machine.cpu.Peek(0x6001), 0xA5u);
}

TEST_F(CartridgeImage, BadImagesGetTheirResultAndNothingIsLoaded) {
  const Bytes block = Fixture("smoke.bin");
  Header noPrg = Nrom();
  noPrg.prgRom = 0;
  Header chrBeyond = Nrom();
  chrBeyond.chrRom = 16 * K;
  Header trainer = Nrom();
  trainer.trainer = true;
  Header unknownMapper = Nrom();
  // The sizes are valid here, so the mapper number is the sole reason for refusal.
  unknownMapper.mapper = 98;  // no board rule knows it
  Header vud2Mapper = Nrom();
  vud2Mapper.version = Header::VERSION_VUD2;
  // 300 does not fit in eight bits, so this case uses the VUD2 header version.
  vud2Mapper.mapper = 300;
  const Bytes good = Image(Nrom(), block);

  // The size cases promise more than they hold: 16 KiB of CHR needs a 48 KiB block where 40 are
  // present, a flagged trainer needs 512 bytes more, and 20000 bytes fall short of 32768 of PRG.
  const struct {
    const char* what;
    Bytes image;
    Vud::Result result;
  } cases[] = {
      {"no PRG", Image(noPrg, Bytes(8 * K)), Vud::CorruptData},
      {"CHR beyond the file", Image(chrBeyond, block), Vud::CorruptData},
      {"trainer beyond the file", Image(trainer, block), Vud::CorruptData},
      {"PRG cut short", Bytes(good.begin(), good.begin() + 16 + 20000), Vud::CorruptData},
      {"header cut short", Bytes(good.begin(), good.begin() + 10), Vud::CorruptData},
      {"three bytes", Bytes(good.begin(), good.begin() + 3), Vud::CorruptData},
      {"unknown mapper", Image(unknownMapper, block), Vud::BoardUnsupported},
      {"mapper beyond 255", Image(vud2Mapper, block), Vud::BoardUnsupported},
      {"short UNIF header", Bytes{'U', 'N', 'I', 'F', 0, 0, 0, 0}, Vud::CorruptData},
      {"romset text", Bytes{'<', '?', 'x', 'm', 'l'}, Vud::InvalidFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Load(c.image), c.result);
    // A refused image must leave the machine empty, which also lets the next case load without an
    // Unload.
    EXPECT_EQ(machine.image, nullptr);
    EXPECT_FALSE(machine.Is(Machine::IMAGE));
  }
}

Bytes IpsPatch(std::uint32_t offset, std::uint8_t value) {
  // An IPS record is a three-byte offset, a two-byte length and the data, high bytes first. Offset
  // 528 is 0x210 and becomes 0, 2, 0x10; the length 0, 1 announces the single value.
  return {'P', 'A', 'T', 'C', 'H', static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 8),
          static_cast<std::uint8_t>(offset), 0, 1, value, 'E', 'O', 'F'};
}

TEST_F(CartridgeImage, PatchesApplyAtTheirFileOffsetsAlsoBehindATrainer) {
  const Bytes block = Fixture("cart_patched.bin");
  Header trainer = Nrom();
  trainer.trainer = true;
  const struct {
    const char* what;
    Bytes image;
    // Offsets count from the start of the file, so the first PRG byte is at 16, or at 528 when a
    // 512-byte trainer comes before it.
    std::uint32_t prgOffset;
  } cases[] = {{"plain", Image(Nrom(), block), 16}, {"trainer", Image(trainer, block, 512), 16 + 512}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes patch = IpsPatch(c.prgOffset, 0x77);
    // Starting from an error value shows that Load really wrote a result.
    Vud::Result patchResult = Vud::GenericError;
    ASSERT_EQ(Load(c.image, &patch, &patchResult), Vud::Success);
    EXPECT_EQ(patchResult, Vud::Success);
    EXPECT_TRUE(LoadedProfile().patched);
    Run(1);
    EXPECT_EQ(machine.cpu.GetRam()[0], 0x77);
    machine.Unload();
  }
}

TEST_F(CartridgeImage, ABrokenPatchIsReportedAndTheImageLoadsUnpatched) {
  const Bytes image = Image(Nrom(), Fixture("cart_patched.bin"));
  // The record breaks off after one of its two length bytes. The patch is reported as corrupt, yet
  // the load succeeds and the program shows its own 0x11.
  const Bytes patch = {'P', 'A', 'T', 'C', 'H', 0, 0, 16, 0};
  Vud::Result patchResult = Vud::Success;
  ASSERT_EQ(Load(image, &patch, &patchResult), Vud::Success);
  EXPECT_EQ(patchResult, Vud::CorruptData);
  EXPECT_FALSE(LoadedProfile().patched);
  Run(1);
  EXPECT_EQ(machine.cpu.GetRam()[0], 0x11);
}

TEST_F(CartridgeImage, DesiredRegionAndSystemFollowTheProfile) {
  Header pal = Nrom();
  pal.region = Header::REGION_PAL;
  ASSERT_EQ(Load(Image(pal, Fixture("smoke.bin"))), Vud::Success);
  EXPECT_EQ(machine.image->GetDesiredRegion(), Vud::Core::REGION_PAL);
  Vud::Core::CpuModel cpu;
  Vud::Core::PpuModel ppu;
  EXPECT_EQ(machine.image->GetDesiredSystem(Vud::Core::REGION_PAL, &cpu, &ppu), Vud::Core::CONSOLE_VUD_PAL);
  EXPECT_EQ(cpu, Vud::Core::CPU_RP2A07);
  EXPECT_EQ(ppu, Vud::Core::PPU_RP2C07);
  // The region passed in decides the console: the same PAL cartridge yields the NTSC machine when
  // asked for NTSC.
  EXPECT_EQ(machine.image->GetDesiredSystem(Vud::Core::REGION_NTSC, &cpu, &ppu), Vud::Core::CONSOLE_VUD_NTSC);
  EXPECT_EQ(machine.image->GetDesiredController(0), Vud::Api::Input::PAD1);
  EXPECT_EQ(machine.image->GetDesiredController(7), Vud::Api::Input::UNCONNECTED);
}

TEST(CartridgeDendy, FavouringDendyMakesAConsoleCartridgeDesireDendy) {
  Machine machine;
  std::istringstream stream(Text(Image(Nrom(), Fixture("smoke.bin"))));
  // The header is the plain one, so the favoured system alone leads to the Dendy console, its CPU
  // and its PPU, under the PAL region.
  ASSERT_EQ(machine.Load(stream, Vud::Core::FAVORED_DENDY, false, nullptr, false, nullptr, Vud::Core::Image::UNKNOWN),
            Vud::Success);
  EXPECT_EQ(machine.image->GetDesiredRegion(), Vud::Core::REGION_PAL);
  Vud::Core::CpuModel cpu;
  Vud::Core::PpuModel ppu;
  EXPECT_EQ(machine.image->GetDesiredSystem(Vud::Core::REGION_PAL, &cpu, &ppu), Vud::Core::CONSOLE_DENDY);
  EXPECT_EQ(cpu, Vud::Core::CPU_DENDY);
  EXPECT_EQ(ppu, Vud::Core::PPU_DENDY);
}

TEST(CartridgeReadInes, SettlesTheBoardAndHashesWithoutLogging) {
  const Bytes block = Fixture("smoke.bin");
  std::istringstream stream(Text(Image(Nrom(), block)));
  Profile profile;
  // No machine is involved: the static call fills the profile straight from the stream.
  Cartridge::ReadInes(stream, Vud::Core::FAVORED_VUD_NTSC, profile);
  EXPECT_FALSE(profile.board.type.empty());
  ASSERT_EQ(profile.board.prg.size(), 1u);
  Profile::Hash prgHash;
  prgHash.Compute(block.data(), 32 * K);
  EXPECT_TRUE(profile.board.prg[0].hash == prgHash);
  // The whole-image hash covers PRG and CHR but leaves out the 16 header bytes, so it equals the
  // hash of the bare block.
  Profile::Hash whole;
  whole.Compute(block.data(), block.size());
  EXPECT_TRUE(profile.hash == whole);
  // The flag is shared by the whole process, so it must be on again once the call has returned.
  EXPECT_TRUE(Vud::Core::Log::enabled);
}

}  // namespace
