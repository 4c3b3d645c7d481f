// The sound-file player: header and hostile files, the program map, the driver, song
// control and play speeds, with real 6502 programs loaded through Machine::Load.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "ZvrNsfHarness.hpp"
#include "api/ZvrApiNsf.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrNsf.hpp"
#include "core/ZvrSoundOutput.hpp"

namespace Vud {
namespace Core {
namespace {

// The header fields the tests vary, written out as a file.
struct NsfFile {
  std::uint8_t songs = 1;
  // Counted from 1, as in the file; the player's own song numbers start at 0.
  std::uint8_t start = 1;
  std::uint16_t load = 0x8000;
  std::uint16_t init = 0x8000;
  // The default program is two RTS bytes, so init at 0x8000 and play at 0x8001 each have one.
  std::uint16_t play = 0x8001;
  std::string name;
  // One 4 KB bank number for each page from $8000; all zero means the file does not switch banks.
  // With the FDS chip, entries 6 and 7 also give the pages at $6000 and $7000.
  std::uint8_t banks[8] = {};
  std::uint8_t region = 0;
  std::uint8_t chips = 0;
  // Init and play both return at once.
  std::string data = std::string("\x60\x60", 2);

  // Lays out the 128-byte header in file order, with texts of 32 bytes: songs at offset 6, the
  // addresses from 8, name at 14, NTSC speed at 110, banks at 112, PAL speed at 120, region at 122
  // and chips at 123. A test that patches raw bytes relies on these offsets.
  std::string Bytes() const {
    std::string bytes("NESM\x1A\x01", 6);
    auto word = [&bytes](std::uint32_t value) {
      bytes += static_cast<char>(value & 0xFF);
      bytes += static_cast<char>(value >> 8);
    };
    bytes += static_cast<char>(songs);
    bytes += static_cast<char>(start);
    word(load);
    word(init);
    word(play);
    std::string text = name;
    // Pads a short name with zeros and cuts a long one to the field; a name of exactly TEXT_SIZE
    // is left with no terminator.
    text.resize(Nsf::TEXT_SIZE, '\0');
    bytes += text + std::string(Nsf::TEXT_SIZE * 2, '\0');
    word(0x411A);
    bytes.append(reinterpret_cast<const char*>(banks), sizeof banks);
    word(0x4E20);
    bytes += static_cast<char>(region);
    bytes += static_cast<char>(chips);
    bytes += std::string(4, '\0');
    return bytes + data;
  }
};

// Loads into a throwaway machine and turns a thrown Result into a return value, checking on the
// way that a failed load leaves no image behind.
Result LoadResult(const std::string& bytes) {
  Machine machine;
  std::istringstream stream(bytes);
  try {
    machine.Load(stream, FAVORED_VUD_NTSC, false, nullptr, false, nullptr, Image::UNKNOWN);
  } catch (Result result) {
    EXPECT_EQ(machine.image, nullptr);
    return result;
  }
  return Success;
}

// Upward crossings of the middle of the samples' range, with a little hysteresis.
std::uint32_t CountCycles(const std::vector<std::int16_t>& samples) {
  // Needs at least one sample, since it reads the range and the first sample.
  const auto range = std::minmax_element(samples.begin(), samples.end());
  const std::int32_t low = *range.first, high = *range.second;
  // For samples from 0 to 800 the middle is 400 and the margin 100: a cycle counts on rising above
  // 500, and the next needs a fall below 300 first. A flat signal never crosses, so it gives 0.
  const std::int32_t middle = (low + high) / 2, margin = (high - low) / 8;
  std::uint32_t count = 0;
  // A signal that starts high must fall before its first cycle counts, which can lose one cycle at
  // the start.
  bool above = samples.front() > middle;
  for (std::int16_t s : samples) {
    if (!above && s > middle + margin) {
      above = true;
      ++count;
    } else if (above && s < middle - margin) {
      above = false;
    }
  }
  return count;
}

bool IsSilent(const std::vector<std::int16_t>& samples) {
  // Any constant level passes, not just zero. An empty vector passes too, as the lambda is then
  // not called and front() is not reached.
  return std::all_of(samples.begin(), samples.end(), [&](std::int16_t s) { return s == samples.front(); });
}

// Square periods per frame of timer value t: a frame's CPU cycles over 16 (t + 1).
double ExpectedCycles(std::uint32_t frames, double cpuCyclesPerFrame, std::uint32_t timer) {
  // With timer 0x1FB a period is 16 x 508 = 8128 CPU cycles; an NTSC frame of about 29780 cycles
  // holds 3.66 of them, so 30 frames give about 110.
  return frames * cpuCyclesPerFrame / (16.0 * (timer + 1));
}

// The frame lengths count master clocks, 12 to a CPU cycle on NTSC and 16 on PAL; dividing by a
// double keeps the fraction.
constexpr double NTSC_CPU_CYCLES = Cpu::FRAME_NTSC / 12.0;
constexpr double PAL_CPU_CYCLES = Cpu::FRAME_PAL / 16.0;

// What nsf_tones records.
enum : std::uint32_t { SONG = 0x6000, PAL_FLAG = 0x6001, INITS = 0x6002, PLAYS = 0x6003 };

// Records player events for its lifetime. The callback is shared and keeps the address of this
// object, so have one alive at a time and do not copy it. Tests declare it before the rig, so it
// is destroyed after the rig and can still take events raised while that goes away.
struct Events {
  Events() { Api::Nsf::eventCallback.Set(&Take, this); }
  ~Events() { Api::Nsf::eventCallback.Unset(); }
  static void Take(void* self, Api::Nsf::Event event) { static_cast<Events*>(self)->seen.push_back(event); }
  std::vector<Api::Nsf::Event> seen;
};

// Reading the file ------------------------------------------------------------------------------

TEST(NsfImageTest, HeaderTextsAndNumbers) {
  NsfRig rig(FixtureBytes("nsf_tones"));
  ASSERT_NE(rig.nsf, nullptr);
  EXPECT_EQ(rig.result, Success);
  EXPECT_EQ(rig.machine.state, Machine::NTSC | Machine::SOUND);
  const Nsf& nsf = *rig.nsf;
  EXPECT_STREQ(nsf.GetName(), "Square Tones");
  EXPECT_STREQ(nsf.GetArtist(), "Zenvoria");
  EXPECT_STREQ(nsf.GetCopyright(), "2026 Zenvoria tests");
  EXPECT_EQ(nsf.GetNumSongs(), 3u);
  EXPECT_EQ(nsf.GetStartingSong(), 1u);
  EXPECT_EQ(nsf.GetCurrentSong(), 1u);
  EXPECT_EQ(nsf.GetLoadAddress(), 0x8000u);
  EXPECT_EQ(nsf.GetInitAddress(), 0x8000u);
  EXPECT_EQ(nsf.GetPlayAddress(), 0x8026u);
  EXPECT_EQ(nsf.GetNtscSpeed(), 0x411Au);
  EXPECT_EQ(nsf.GetPalSpeed(), 0x4E20u);
  EXPECT_EQ(nsf.GetMode(), Nsf::MODE_BOTH);
  EXPECT_EQ(nsf.GetChips(), 0u);
  EXPECT_FALSE(nsf.UsesBankSwitching());
  EXPECT_FALSE(nsf.IsPlaying());
  EXPECT_EQ(nsf.GetDesiredRegion(), REGION_NTSC);
}

TEST(NsfImageTest, HostileFilesFailWithoutLoading) {
  const std::string good = NsfFile().Bytes();
  struct Case {
    std::string bytes;
    Result result;
    const char* what;
  };
  std::vector<Case> cases;
  auto with = [](auto change) {
    NsfFile file;
    change(file);
    return file.Bytes();
  };
  cases.push_back({"NESM\x1B" + good.substr(5), InvalidFile, "wrong magic"});
  cases.push_back({with([](NsfFile& f) { f.songs = 0; }), CorruptData, "no songs"});
  cases.push_back({with([](NsfFile& f) { f.load = 0x5FFF; }), CorruptData, "load below $6000"});
  cases.push_back({with([](NsfFile& f) { f.init = 0x0100; }), CorruptData, "init below $6000"});
  cases.push_back({with([](NsfFile& f) { f.play = 0x4000; }), CorruptData, "play below $6000"});
  cases.push_back({with([](NsfFile& f) { f.load = 0x6000; }), CorruptData, "load below $8000 without FDS"});
  cases.push_back({with([](NsfFile& f) { f.data.clear(); }), CorruptData, "no program data"});
  // Starts at 5 so that the magic is whole and the file is recognized; the lengths run 5, 12 and
  // so on to 124, all short of the 128-byte header.
  for (std::size_t length = 5; length < Nsf::HEADER_SIZE; length += 7)
    cases.push_back({good.substr(0, length), CorruptData, "cut short in the header"});
  for (const Case& c : cases) EXPECT_EQ(LoadResult(c.bytes), c.result) << c.what << ", " << c.bytes.size() << " bytes";
}

TEST(NsfImageTest, ScrambledHeadersLoadOrFailAndLoadedOnesRun) {
  // A fixed seed gives the same 64 files on every run, so a failure can be repeated.
  std::mt19937 random(2026);
  std::uint32_t loaded = 0;
  for (int round = 0; round < 64; ++round) {
    std::string bytes = NsfFile().Bytes() + std::string(random() % 0x3000, '\x02');
    // Starts after the magic and version so that the files still pass as sound files; about one
    // later header byte in four is replaced.
    for (std::size_t n = 6; n < Nsf::HEADER_SIZE; ++n)
      if (random() % 4 == 0) bytes[n] = static_cast<char>(random());
    NsfRig rig(bytes);
    if (!rig.nsf) continue;
    ++loaded;
    rig.PowerOn();
    // The modulo cannot divide by zero: a file with no songs is refused at load.
    rig.nsf->SelectSong(random() % rig.nsf->GetNumSongs());
    rig.nsf->PlaySong();
    rig.RunFrames(2);
  }
  EXPECT_GT(loaded, 0u);
}

TEST(NsfImageTest, StartingSongOutOfRangeIsTheFirst) {
  for (std::uint8_t start : {0, 5, 255}) {
    NsfFile file;
    file.songs = 4;
    file.start = start;
    NsfRig rig(file.Bytes());
    ASSERT_NE(rig.nsf, nullptr);
    EXPECT_EQ(rig.nsf->GetStartingSong(), 0u) << int{start};
    EXPECT_EQ(rig.nsf->GetCurrentSong(), 0u) << int{start};
  }
}

TEST(NsfImageTest, TextsAreCutToThirtyOneCharacters) {
  NsfFile file;
  // Fills the whole 32-byte field, leaving no terminating zero; the last letter gives way to one.
  file.name = std::string(32, 'N');
  NsfRig rig(file.Bytes());
  ASSERT_NE(rig.nsf, nullptr);
  EXPECT_EQ(std::string(rig.nsf->GetName()), std::string(31, 'N'));
}

TEST(NsfImageTest, PatchIsRefusedButTheFileLoads) {
  std::istringstream patch("PATCH");
  NsfRig rig(NsfFile().Bytes(), FAVORED_VUD_NTSC, &patch);
  EXPECT_NE(rig.nsf, nullptr);
  EXPECT_EQ(rig.patchResult, Unsupported);
}

TEST(NsfImageTest, LogDescribesTheFile) {
  struct Received {
    static void Take(void* self, const char* text, unsigned long length) {
      static_cast<std::string*>(self)->append(text, length);
    }
  };
  std::string text;
  Api::User::logCallback.Set(&Received::Take, &text);
  NsfFile file;
  file.songs = 3;
  file.start = 2;
  file.name = "Tune";
  file.region = 1;
  file.chips = Nsf::CHIP_VRC6 | Nsf::CHIP_MMC5;
  // One nonzero entry is enough for the log to call the file bank-switched; the 0x2000 bytes below
  // give bank 1 something to map.
  file.banks[1] = 1;
  file.data = std::string(0x2000, '\x60');
  NsfRig rig(file.Bytes());
  Api::User::logCallback.Unset();
  EXPECT_EQ(text,
            "Nsf: version 1\nNsf: name: Tune\nNsf: starting song 2 of 3\nNsf: PAL mode\n"
            "Nsf: 8k bank-switched PRG-ROM\nNsf: load address - 8000\nNsf: init address - 8000\n"
            "Nsf: play address - 8001\nNsf: MMC5 sound chip present\nNsf: VRC6 sound chip present\n");
}

TEST(NsfImageTest, DesiredSystemFollowsTheModeAndTheFavouredSystem) {
  NsfFile file;
  file.region = 1;
  NsfRig rig(file.Bytes(), FAVORED_DENDY);
  ASSERT_NE(rig.nsf, nullptr);
  EXPECT_EQ(rig.nsf->GetDesiredRegion(), REGION_PAL);
  CpuModel cpu = CPU_RP2A03;
  PpuModel ppu = PPU_RP2C02;
  // The favoured Dendy applies to the PAL region; asking for NTSC below still gives the NTSC
  // console. The models start as NTSC ones, so the values checked here must have been written by
  // the call.
  EXPECT_EQ(rig.nsf->GetDesiredSystem(REGION_PAL, &cpu, &ppu), CONSOLE_DENDY);
  EXPECT_EQ(cpu, CPU_DENDY);
  EXPECT_EQ(ppu, PPU_DENDY);
  EXPECT_EQ(rig.nsf->GetDesiredSystem(REGION_NTSC, &cpu, &ppu), CONSOLE_VUD_NTSC);

  NsfRig vud(file.Bytes(), FAVORED_VUD_PAL);
  EXPECT_EQ(vud.nsf->GetDesiredSystem(REGION_PAL, &cpu, &ppu), CONSOLE_VUD_PAL);
  EXPECT_EQ(cpu, CPU_RP2A07);
}

// The program map -------------------------------------------------------------------------------

TEST(NsfMapTest, BytesBeforeTheLoadAddressHoldTwo) {
  NsfFile file;
  // This is 0x123 bytes into a 4 KB page, so the data does not start on a bank boundary and the
  // gap before it must be filled.
  file.load = 0x8123;
  file.init = 0x8123;
  file.play = 0x8124;
  file.data = "\x60\x60\xAB";
  NsfRig rig(file.Bytes());
  rig.PowerOn();
  for (std::uint32_t address = 0x8000; address < 0x8123; ++address)
    ASSERT_EQ(rig.Peek(address), 0x02u) << std::hex << address;
  EXPECT_EQ(rig.Peek(0x8123), 0x60u);
  EXPECT_EQ(rig.Peek(0x8125), 0xABu);
}

TEST(NsfMapTest, PagesBelowTheLoadAddressShowTheFirstBank) {
  NsfFile file;
  file.load = file.init = 0xC000;
  file.play = 0xC001;
  file.data = std::string(0x2000, '\0');
  // Makes the two 4 KB banks differ at every offset: 0x1000 x 7 has a low byte of 0, so the second
  // bank is the first plus 1. A page showing the wrong bank is then caught.
  for (std::size_t n = 0; n < file.data.size(); ++n) file.data[n] = static_cast<char>(n * 7 + n / 0x1000);
  NsfRig rig(file.Bytes());
  rig.PowerOn();
  for (std::uint32_t offset = 0; offset < 0x1000; offset += 0x3F) {
    const std::uint32_t first = rig.Peek(0xC000 + offset);
    for (std::uint32_t page = 0x8000; page < 0xC000; page += 0x1000)
      ASSERT_EQ(rig.Peek(page + offset), first) << std::hex << page + offset;
    EXPECT_EQ(rig.Peek(0xD000 + offset), static_cast<std::uint8_t>(file.data[0x1000 + offset]));
  }
}

TEST(NsfMapTest, TinyProgramFillsWholePages) {
  NsfFile file;
  file.load = file.init = file.play = 0xFFF0;
  file.data = "\x60";
  NsfRig rig(file.Bytes());
  rig.PowerOn();
  std::uint32_t sum = 0;
  for (std::uint32_t address = 0x8000; address < 0x10000; ++address) sum += rig.Peek(address);
  EXPECT_GT(sum, 0u);
  EXPECT_EQ(rig.Peek(0xFFF0), 0x60u);
  rig.nsf->PlaySong();
  rig.RunFrames(3);
  EXPECT_FALSE(rig.machine.cpu.IsJammed());
}

TEST(NsfMapTest, DriverIsMappedAndReadingItsStartRunsInit) {
  NsfRig rig(FixtureBytes("nsf_tones"));
  rig.PowerOn();
  // The driver holds the init address at 0x38F4 and the play address at 0x38FB, low byte first.
  // These reads avoid 0x38EC, whose read clears RAM.
  EXPECT_EQ(rig.Peek(0x38F4) | rig.Peek(0x38F5) << 8, 0x8000u);
  EXPECT_EQ(rig.Peek(0x38FB) | rig.Peek(0x38FC) << 8, 0x8026u);
  EXPECT_EQ(rig.Peek(0x38ED), 1u) << "the current song";
  // Both RAMs are dirtied before the read of 0x38EC, which zeroes them as a side effect and
  // returns 0xA9, the opcode of LDA immediate; the song number at 0x38ED is its operand. The
  // second pass shows that a later read clears them again.
  for (int pass = 0; pass < 2; ++pass) {
    rig.machine.cpu.Poke(0x6010, 0x55);
    rig.machine.cpu.GetRam()[0x10] = 0x66;
    EXPECT_EQ(rig.Peek(0x38EC), 0xA9u);
    EXPECT_EQ(rig.Peek(0x6010), 0u) << "work RAM zeroed, pass " << pass;
    EXPECT_EQ(rig.machine.cpu.GetRam()[0x10], 0u) << "CPU RAM zeroed, pass " << pass;
  }
}

TEST(NsfMapTest, BankValuesMapPagesAndTheProgramSwitchesThem) {
  NsfRig rig(FixtureBytes("nsf_banked"));
  ASSERT_NE(rig.nsf, nullptr);
  EXPECT_TRUE(rig.nsf->UsesBankSwitching());
  rig.PowerOn();
  rig.nsf->PlaySong();
  rig.RunFrames(3);
  EXPECT_EQ(rig.Peek(0x6000), 0x22u) << "the header's bank 2 at $9000";
  EXPECT_EQ(rig.Peek(0x6001), 0x11u) << "after the program's switch to bank 1";
  EXPECT_EQ(rig.Peek(0x6003), 0x11u) << "song 0 keeps bank 1";
  // Nothing drives the bus, so the high byte of the address is read back.
  EXPECT_EQ(rig.Peek(0x5FF9), 0x5Fu) << "the bank registers read open bus";

  EXPECT_EQ(rig.nsf->SelectSong(1), Success);
  rig.RunFrames(3);
  EXPECT_EQ(rig.Peek(0x6000), 0x22u) << "each start maps the header's banks again";
  EXPECT_EQ(rig.Peek(0x6003), 0x22u) << "song 1 picks bank 2";
}

TEST(NsfMapTest, DiskSystemFileRunsFromAFreshCopyAtEachStart) {
  NsfRig rig(FixtureBytes("nsf_fds"));
  ASSERT_NE(rig.nsf, nullptr);
  EXPECT_EQ(rig.nsf->GetChips(), std::uint32_t{Nsf::CHIP_FDS});
  rig.PowerOn();
  rig.nsf->PlaySong();
  // The first frame goes to init, so four frames give three calls to play.
  rig.RunFrames(4);
  EXPECT_EQ(rig.Peek(0x7001), 6u);
  EXPECT_EQ(rig.Peek(0x7002), 3u) << "play ran on each frame after init";
  rig.nsf->SelectSong(1);
  rig.RunFrames(2);
  EXPECT_EQ(rig.Peek(0x7001), 6u) << "the data was copied in anew, not counted on from 6";
  EXPECT_EQ(rig.Peek(0x7002), 1u);
}

TEST(NsfMapTest, DiskSystemBankValuesFillTheRamPages) {
  NsfFile file;
  file.chips = Nsf::CHIP_FDS;
  file.banks[1] = 1;  // $9000
  file.banks[6] = 1;  // $6000
  // Two 4 KB banks: bank 0 begins with the two RTS bytes and bank 1 is all 0x77, so one byte per
  // page tells them apart.
  file.data = std::string("\x60\x60", 2) + std::string(0x1000 - 2, '\0') + std::string(0x1000, '\x77');
  NsfRig rig(file.Bytes());
  ASSERT_NE(rig.nsf, nullptr);
  rig.PowerOn();
  rig.nsf->PlaySong();
  rig.RunFrames(2);
  EXPECT_EQ(rig.Peek(0x6000), 0x77u);
  EXPECT_EQ(rig.Peek(0x7000), 0x60u) << "bank value 0 at $7000";
  EXPECT_EQ(rig.Peek(0x8000), 0x60u);
  EXPECT_EQ(rig.Peek(0x9FFF), 0x77u);
  EXPECT_EQ(rig.Peek(0x5FF6), 0x5Fu);
  rig.machine.cpu.Poke(0x8005, 0x99);
  EXPECT_EQ(rig.Peek(0x8005), 0x99u) << "the disk system's RAM is writable";
}

// Playing ---------------------------------------------------------------------------------------

TEST(NsfPlayerTest, StoppedAfterPowerOnAndSilent) {
  NsfRig rig(FixtureBytes("nsf_tones"));
  rig.PowerOn();
  EXPECT_TRUE(IsSilent(rig.RunFrames(10)));
  EXPECT_EQ(rig.Peek(INITS), 0u);
  EXPECT_EQ(rig.machine.frame, 0u);
}

TEST(NsfPlayerTest, PlayRunsInitOnceThenPlayEachFrame) {
  Events events;
  NsfRig rig(FixtureBytes("nsf_tones"));
  rig.PowerOn();
  EXPECT_EQ(rig.nsf->PlaySong(), Success);
  // A second request while playing neither restarts the song nor raises an event, as the single
  // init and single event below confirm.
  EXPECT_EQ(rig.nsf->PlaySong(), NothingToDo);
  // Frame 1 goes to init, leaving 30 for play; the tone is then measured without the first frame's
  // 800 samples.
  const std::vector<std::int16_t> samples = rig.RunFrames(31);
  EXPECT_EQ(rig.Peek(INITS), 1u);
  EXPECT_EQ(rig.Peek(SONG), 1u) << "the starting song in A";
  EXPECT_EQ(rig.Peek(PAL_FLAG), 0u);
  EXPECT_EQ(rig.Peek(PLAYS), 30u);
  EXPECT_EQ(events.seen, std::vector<Api::Nsf::Event>{Api::Nsf::EVENT_PLAY_SONG});

  const std::vector<std::int16_t> tone(samples.begin() + NsfRig::NTSC_SPAN, samples.end());
  EXPECT_FALSE(IsSilent(tone));
  EXPECT_NEAR(CountCycles(tone), ExpectedCycles(30, NTSC_CPU_CYCLES, 0x1FB), 2.0);
}

TEST(NsfPlayerTest, SelectWhilePlayingRestartsWithTheNewTone) {
  Events events;
  NsfRig rig(FixtureBytes("nsf_tones"));
  rig.PowerOn();
  rig.nsf->PlaySong();
  rig.RunFrames(5);
  EXPECT_EQ(rig.nsf->SelectSong(2), Success);
  const std::vector<std::int16_t> samples = rig.RunFrames(21);
  EXPECT_EQ(rig.Peek(INITS), 1u) << "the work RAM is zeroed at each start";
  EXPECT_EQ(rig.Peek(SONG), 2u);
  EXPECT_EQ(rig.Peek(PLAYS), 20u);
  const std::vector<std::int16_t> tone(samples.begin() + NsfRig::NTSC_SPAN, samples.end());
  EXPECT_NEAR(CountCycles(tone), ExpectedCycles(20, NTSC_CPU_CYCLES, 0x7E), 2.0);
  EXPECT_EQ(events.seen, (std::vector<Api::Nsf::Event>{Api::Nsf::EVENT_PLAY_SONG, Api::Nsf::EVENT_SELECT_SONG}));
}

TEST(NsfPlayerTest, SelectWhileStoppedOnlyChangesTheSong) {
  Events events;
  NsfRig rig(FixtureBytes("nsf_tones"));
  rig.PowerOn();
  // Valid numbers are 0 to 2, and 1 is already current, so neither of these calls changes the song
  // or raises an event.
  EXPECT_EQ(rig.nsf->SelectSong(3), BadParameter);
  EXPECT_EQ(rig.nsf->SelectSong(1), NothingToDo);
  EXPECT_EQ(rig.nsf->SelectSong(0), Success);
  EXPECT_EQ(rig.nsf->GetCurrentSong(), 0u);
  EXPECT_TRUE(IsSilent(rig.RunFrames(4)));
  EXPECT_EQ(rig.Peek(INITS), 0u);

  rig.nsf->PlaySong();
  const std::vector<std::int16_t> samples = rig.RunFrames(21);
  EXPECT_EQ(rig.Peek(SONG), 0u);
  const std::vector<std::int16_t> tone(samples.begin() + NsfRig::NTSC_SPAN, samples.end());
  EXPECT_NEAR(CountCycles(tone), ExpectedCycles(20, NTSC_CPU_CYCLES, 0xFD), 2.0);
  EXPECT_EQ(events.seen, (std::vector<Api::Nsf::Event>{Api::Nsf::EVENT_SELECT_SONG, Api::Nsf::EVENT_PLAY_SONG}));
}

TEST(NsfPlayerTest, StopSilencesAndHaltsPlay) {
  Events events;
  NsfRig rig(FixtureBytes("nsf_tones"));
  rig.PowerOn();
  EXPECT_EQ(rig.nsf->StopSong(), NothingToDo);
  rig.nsf->PlaySong();
  rig.RunFrames(6);
  EXPECT_EQ(rig.nsf->StopSong(), Success);
  EXPECT_FALSE(rig.nsf->IsPlaying());
  const std::uint32_t plays = rig.Peek(PLAYS);
  // The margin in CountCycles shrinks with the range, so even a faint remainder of the tone could
  // be counted; two frames are dropped to let it die away.
  rig.RunFrames(2);
  const std::vector<std::int16_t> after = rig.RunFrames(5);
  EXPECT_EQ(rig.Peek(PLAYS), plays);
  EXPECT_EQ(CountCycles(after), 0u) << "the tone stopped with the song";
  EXPECT_EQ(events.seen, (std::vector<Api::Nsf::Event>{Api::Nsf::EVENT_PLAY_SONG, Api::Nsf::EVENT_STOP_SONG}));

  rig.nsf->PlaySong();
  rig.RunFrames(3);
  EXPECT_EQ(rig.Peek(INITS), 1u) << "a new start";
  EXPECT_EQ(rig.Peek(PLAYS), 2u);
}

TEST(NsfPlayerTest, PowerOffStopsTheSong) {
  Events events;
  NsfRig rig(FixtureBytes("nsf_tones"));
  rig.PowerOn();
  rig.nsf->PlaySong();
  rig.RunFrames(2);
  // Power-off has to stop the song itself: the listener gets the same stop event as from StopSong.
  EXPECT_EQ(rig.machine.PowerOff(), Success);
  EXPECT_FALSE(rig.nsf->IsPlaying());
  EXPECT_EQ(events.seen, (std::vector<Api::Nsf::Event>{Api::Nsf::EVENT_PLAY_SONG, Api::Nsf::EVENT_STOP_SONG}));
  EXPECT_EQ(rig.machine.Unload(), Success);
}

TEST(NsfPlayerTest, PalTimingGivesTheLongerFrameAndThePalFlag) {
  std::string bytes = FixtureBytes("nsf_tones");
  bytes[122] = 1;  // PAL only
  NsfRig rig(bytes);
  ASSERT_EQ(rig.nsf->GetDesiredRegion(), REGION_PAL);
  // SwitchMode toggles here, so this call gives PAL and the one at the end returns to NTSC. Both
  // are followed by a power-on before the cycles are checked.
  rig.machine.SwitchMode();
  rig.PowerOn();
  EXPECT_EQ(rig.machine.cpu.GetFrameCycles(), std::uint32_t{Cpu::FRAME_PAL});
  rig.nsf->PlaySong();
  const std::vector<std::int16_t> samples = rig.RunFrames(26);
  EXPECT_EQ(rig.Peek(PAL_FLAG), 1u);
  EXPECT_EQ(rig.Peek(PLAYS), 25u) << "play once per frame, whatever the header's speed";
  const std::vector<std::int16_t> tone(samples.begin() + NsfRig::PAL_SPAN, samples.end());
  // About 33247 cycles in a PAL frame give 4.09 periods of 8128, so 25 frames hold about 102.
  EXPECT_NEAR(CountCycles(tone), ExpectedCycles(25, PAL_CPU_CYCLES, 0x1FB), 2.0);

  rig.machine.SwitchMode();
  rig.PowerOn();
  EXPECT_EQ(rig.machine.cpu.GetFrameCycles(), std::uint32_t{Cpu::FRAME_NTSC});
}

TEST(NsfPlayerTest, DendyRunsPalTiming) {
  NsfFile file;
  file.region = 1;
  NsfRig rig(file.Bytes(), FAVORED_DENDY);
  rig.machine.SwitchMode();
  rig.PowerOn();
  EXPECT_EQ(rig.machine.cpu.GetModel(), CPU_DENDY);
  EXPECT_EQ(rig.machine.cpu.GetFrameCycles(), std::uint32_t{Cpu::FRAME_PAL});
  // The PAL flag in the driver is 1 for a Dendy as well, in step with the PAL frame length.
  EXPECT_EQ(rig.Peek(0x38F2), 1u);
}

}  // namespace
}  // namespace Core
}  // namespace Vud
