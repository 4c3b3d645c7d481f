// The sound-file player's expansion chips: a project-made file per chip bit plays its chip,
// a file naming two chips mixes them, a file naming none builds no mixer, and the player's
// state with its chips plays the same samples after every load.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrNsfHarness.hpp"
#include "ZvrSoundHarness.hpp"
#include "core/ZvrApu.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {
namespace {

using Zvr::Test::Measure;
using Zvr::Test::PeakToPeak;

struct ChipFile {
  const char* fixture;
  std::uint32_t chips;
  double periodCycles;  // of the tone the file plays; 0 where the instrument is no plain wave
};

// Each file holds one tone of 4096 CPU cycles, but for the 5B, whose tone period counts at
// half the CPU's rate, the FM instrument, and the wavetable, whose 16 samples last
// 16 x 65536 x 15 / $4000 cycles.
const ChipFile CHIP_FILES[] = {{"nsf_vrc6", Nsf::CHIP_VRC6, 4096},     {"nsf_vrc7", Nsf::CHIP_VRC7, 0},
                               {"nsf_fds_tone", Nsf::CHIP_FDS, 4096}, {"nsf_mmc5", Nsf::CHIP_MMC5, 4096},
                               {"nsf_n163", Nsf::CHIP_N163, 960},     {"nsf_s5b", Nsf::CHIP_S5B, 8192}};

double Samples(double cpuCycles) { return cpuCycles * NsfRig::RATE / Zvr::Test::NTSC_CPU_CLOCK; }

std::vector<std::int16_t> Play(NsfRig& rig, std::uint32_t frames) {
  rig.PowerOn();
  rig.nsf->PlaySong();
  rig.RunFrames(3);
  return rig.RunFrames(frames);
}

std::string SaveState(const Machine& machine) {
  std::ostringstream out;
  State::Saver saver(&out, false, false);
  machine.SaveState(saver);
  return out.str();
}

void LoadState(Machine& machine, const std::string& state) {
  std::istringstream in(state);
  State::Loader loader(&in, false);
  machine.LoadState(loader, false);
}

bool HasMixerChunk(const std::string& state) { return state.find(std::string("CHP") + '\0') != std::string::npos; }

TEST(NsfChipsTest, EachChipBitPlaysItsChip) {
  for (const ChipFile& file : CHIP_FILES) {
    SCOPED_TRACE(file.fixture);
    NsfRig rig(FixtureBytes(file.fixture));
    ASSERT_EQ(rig.result, Success);
    EXPECT_EQ(rig.nsf->GetChips(), file.chips);
    const std::vector<std::int16_t> samples = Play(rig, 20);
    Zvr::Test::SaveListening(file.fixture, samples);
    EXPECT_GT(PeakToPeak(samples), 2000);
    if (file.periodCycles) {
      const double expected = Samples(file.periodCycles);
      EXPECT_NEAR(Measure(samples).period, expected, expected * 0.02);
    }
  }
}

TEST(NsfChipsTest, TwoChipsAreMixed) {
  NsfRig rig(FixtureBytes("nsf_mix"));
  ASSERT_EQ(rig.result, Success);
  EXPECT_EQ(rig.nsf->GetChips(), std::uint32_t{Nsf::CHIP_VRC6 | Nsf::CHIP_S5B});
  const std::vector<std::int16_t> both = Play(rig, 20);
  Zvr::Test::SaveListening("nsf_mix", both);

  Apu& apu = rig.machine.cpu.GetApu();
  apu.SetVolume(1U << Apu::CHANNEL_S5B, 0);
  const double vrc6 = Measure(rig.RunFrames(20)).period;
  EXPECT_NEAR(vrc6, Samples(4096), Samples(4096) * 0.02) << "the VRC6 pulse alone";
  apu.SetVolume(1U << Apu::CHANNEL_S5B, Apu::DEFAULT_VOLUME);
  apu.SetVolume(1U << Apu::CHANNEL_VRC6, 0);
  const double s5b = Measure(rig.RunFrames(20)).period;
  EXPECT_NEAR(s5b, Samples(2048), Samples(2048) * 0.02) << "the 5B tone alone";
  apu.SetVolume(1U << Apu::CHANNEL_S5B, 0);
  EXPECT_LT(PeakToPeak(rig.RunFrames(5)), 64);
}

TEST(NsfChipsTest, NoChipNamedBuildsNoMixer) {
  NsfRig plain(FixtureBytes("nsf_tones"));
  plain.PowerOn();
  EXPECT_FALSE(HasMixerChunk(SaveState(plain.machine)));
  NsfRig chip(FixtureBytes("nsf_vrc6"));
  chip.PowerOn();
  EXPECT_TRUE(HasMixerChunk(SaveState(chip.machine)));
}

TEST(NsfChipsTest, Mmc5MultiplierAndExRamPorts) {
  NsfRig rig(FixtureBytes("nsf_mmc5"));
  rig.PowerOn();
  Cpu& cpu = rig.machine.cpu;
  cpu.Poke(0x5205, 0xC8);
  cpu.Poke(0x5206, 0x0B);
  EXPECT_EQ(cpu.Peek(0x5205), (0xC8u * 0x0B) & 0xFF);
  EXPECT_EQ(cpu.Peek(0x5206), (0xC8u * 0x0B) >> 8);
  cpu.Poke(0x5C00, 0x12);
  cpu.Poke(0x5FF5, 0x34);
  EXPECT_EQ(cpu.Peek(0x5C00), 0x12u);
  EXPECT_EQ(cpu.Peek(0x5FF5), 0x34u);
  EXPECT_EQ(cpu.Peek(0x5000), 0x50u) << "the square registers read as open bus";
  rig.nsf->PlaySong();
  rig.RunFrames(2);
  EXPECT_EQ(cpu.Peek(0x5C00), 0u) << "a song start clears ExRAM";
}

TEST(NsfChipsTest, StateWithChipsPlaysTheSameSamplesAfterEveryLoad) {
  for (const char* fixture : {"nsf_mix", "nsf_vrc7", "nsf_fds_tone", "nsf_mmc5", "nsf_n163"}) {
    SCOPED_TRACE(fixture);
    NsfRig rig(FixtureBytes(fixture));
    Play(rig, 7);
    const std::string saved = SaveState(rig.machine);
    LoadState(rig.machine, saved);
    EXPECT_EQ(SaveState(rig.machine), saved);
    const std::vector<std::int16_t> first = rig.RunFrames(10);
    LoadState(rig.machine, saved);
    const std::vector<std::int16_t> second = rig.RunFrames(10);
    EXPECT_EQ(first, second);
    EXPECT_GT(PeakToPeak(first), 2000);
  }
}

// A sound file has no states at the API, but the core's load of one that fails must still
// leave the song where it was, as it does for a game, not start the machine afresh.
TEST(NsfChipsTest, ARefusedStateLeavesThePlayingSongAsItWas) {
  for (const char* fixture : {"nsf_tones", "nsf_mix"}) {
    SCOPED_TRACE(fixture);
    NsfRig rig(FixtureBytes(fixture));
    Play(rig, 7);
    const std::string saved = SaveState(rig.machine);
    // What the song plays next from the state, refused ones or not.
    LoadState(rig.machine, saved);
    const std::vector<std::int16_t> next = rig.RunFrames(10);
    for (const std::size_t cut : {std::size_t{30}, saved.size() / 2, saved.size() - 5}) {
      SCOPED_TRACE(cut);
      LoadState(rig.machine, saved);
      std::istringstream in(saved.substr(0, cut));
      State::Loader loader(&in, true);
      EXPECT_THROW(rig.machine.LoadState(loader, true), Result);
      EXPECT_TRUE(SaveState(rig.machine) == saved) << "the state changed";
      EXPECT_EQ(rig.RunFrames(10), next);
    }
  }
}

}  // namespace
}  // namespace Core
}  // namespace Vud
