// Konami VRC7 board and FM sound: the address decode of both wirings, the reset banks, the
// counter, state, the built-in instruments, the computed tables and notes measured from the
// machine's output.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ZvrFpBoardHarness.hpp"
#include "ZvrSoundHarness.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc7.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Boards::Konami::Vrc7;
using Zvr::Test::SoundProgram;
using Zvr::Test::SoundWrite;

// Checks the VRC7 board from two sides: writes on the CPU bus through FpBoardBench, with banks,
// mirroring and the IRQ line read back, and direct calls on a sound unit built without a board.
// SoundOf joins the two by reaching the sound unit inside a built board. A sound register takes
// two bus writes, its number to $9010 or $9018 and then its value to $9030 or $9038. The last test
// goes on from registers to recorded samples and compares their period with the pitch formula.
constexpr BoardType::Id VRC7 = 0x55660020;
constexpr BoardType::Id VRC7_WRAM = 0x55668020;

// The cast is unchecked, so the bench must hold a board that was built from a VRC7 id.
const Vrc7::Sound& SoundOf(const FpBoardBench& bench) { return static_cast<const Vrc7&>(*bench.board).GetSound(); }

TEST(BoardKonamiVrc7Test, DecodeOfBothWirings) {
  FpBoardBench bench({VRC7_WRAM, 256, 256});
  ASSERT_TRUE(bench.board);
  for (std::uint32_t address = 0x8000; address < 0xE000; address += 0x2000) EXPECT_EQ(bench.PrgBank(address), 0u);
  EXPECT_EQ(bench.PrgBank(0xE000), 31u);

  // The cases run in order on one board and the banks carry over. That is how two of them prove a
  // write is ignored: $8018 leaves the 5 that $8010 put at $A000, and $9020 leaves the 7 at $C000.
  struct Case {
    std::uint32_t address, data;
    std::uint32_t prgAt, prg;
  } const prgCases[] = {{0x8000, 3, 0x8000, 3}, {0x8008, 4, 0xA000, 4}, {0x8010, 5, 0xA000, 5},
                        {0x8018, 6, 0xA000, 5}, {0x9000, 7, 0xC000, 7}, {0x9020, 8, 0xC000, 7}};
  for (const Case& c : prgCases) {
    bench.Poke(c.address, c.data);
    EXPECT_EQ(bench.PrgBank(c.prgAt), c.prg) << std::hex << c.address;
  }
  // The odd slots alternate between the two wirings, offset $08 and offset $10. A different value
  // per slot shows a write that lands in the wrong one.
  const std::uint32_t chrPorts[8] = {0xA000, 0xA008, 0xB000, 0xB010, 0xC000, 0xC008, 0xD000, 0xD010};
  for (std::uint32_t slot = 0; slot < 8; ++slot) {
    bench.Poke(chrPorts[slot], 0x40 + slot);
    EXPECT_EQ(bench.ChrBank(slot), 0x40 + slot);
  }
  bench.Poke(0xE000, 0x03);
  EXPECT_EQ(bench.Mirroring(), "1111");

  bench.Poke(0x9010, 0x30);
  bench.Poke(0x9030, 0x5A);
  EXPECT_EQ(SoundOf(bench).GetChannel(0).patchNumber, 5u);
  bench.Poke(0x9018, 0x31);
  bench.Poke(0x9038, 0x3A);
  EXPECT_EQ(SoundOf(bench).GetChannel(1).patchNumber, 3u);
  // Register $32 is selected first, so a data write accepted at $9020 or $9028 would give channel
  // 2 instrument 7, the upper four bits of 0x7F.
  bench.Poke(0x9010, 0x32);
  bench.Poke(0x9020, 0x7F);
  bench.Poke(0x9028, 0x7F);
  EXPECT_EQ(SoundOf(bench).GetChannel(2).patchNumber, 0u) << "$9020 and $9028 are no ports";
}

TEST(BoardKonamiVrc7Test, CycleModeCounterUntilAcknowledged) {
  FpBoardBench bench({VRC7, 128, 128});
  ASSERT_TRUE(bench.board);
  // A count of 0xFF wraps on its next clock, and control 0x06 sets enable (bit 1) and cycle mode
  // (bit 2), so two CPU cycles are enough. Bit 0 stays clear because the acknowledge copies it
  // into the enable bit.
  bench.Poke(0xE008, 0xFF);
  bench.Poke(0xF000, 0x06);
  bench.cpu.StealCycles(2 * bench.cpu.GetClock());
  bench.Poke(0xE010, 0xFF);
  EXPECT_TRUE(bench.IrqRaised());
  bench.Poke(0xF008, 0);
  EXPECT_FALSE(bench.IrqRaised());
  bench.cpu.StealCycles(2 * bench.cpu.GetClock());
  bench.Poke(0xE008, 0xFF);
  EXPECT_FALSE(bench.IrqRaised()) << "acknowledged with control bit 0 clear: stopped";
}

TEST(BoardKonamiVrc7Test, LoadedStateIsMaskedAndRoundTrips) {
  const BoardSetup setup{VRC7, 128, 128};
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  // Register $20 packs the block in bits 1 to 3 and bit 8 of the frequency in bit 0, so 0x3F gives
  // block 7. For channel 5, 0xAB in $15 and the low bit of 0x13 in $25 make 0x1AB.
  const SoundWrite writes[] = {{0x00, 0x21}, {0x03, 0x07}, {0x10, 0x20}, {0x20, 0x3F}, {0x30, 0xF9},
                               {0x15, 0xAB}, {0x25, 0x13}, {0x35, 0x04}};
  for (const SoundWrite& write : writes) {
    bench.Poke(0x9010, write.first);
    bench.Poke(0x9030, write.second);
  }
  bench.Poke(0x9010, 0x77);
  const std::string saved = bench.SaveState();
  FpBoardBench fresh(setup);
  fresh.LoadState(saved);
  // Equal bytes would also come from a field that is neither saved nor loaded, so channel fields
  // are read back too.
  EXPECT_EQ(fresh.SaveState(), saved);
  EXPECT_EQ(SoundOf(fresh).GetChannel(0).block, 7u);
  EXPECT_EQ(SoundOf(fresh).GetChannel(0).patchNumber, 15u);
  EXPECT_EQ(SoundOf(fresh).GetChannel(5).frequency, 0x1ABu);
  EXPECT_EQ(SoundOf(fresh).GetChannel(5).custom[3], 0x07u);

  // Hostile operator positions are held to what the chip can reach.
  std::string hostile = saved;
  const std::size_t ops = FpBoardBench::FindChunk(hostile, "OPS");
  ASSERT_NE(ops, std::string::npos);
  for (std::size_t at = ops; at < ops + 24; ++at) hostile[at] = '\xFF';
  fresh.LoadState(hostile);
  for (const auto& slot : SoundOf(fresh).GetChannel(0).slots) {
    EXPECT_LE(slot.phase, 0x3FFFFu);
    EXPECT_LE(slot.egPhase, 6u);
    EXPECT_LE(slot.egPosition, 0x400000u);
  }
  // SoundOf returns a const reference, while GetSample moves the unit on. No sample value is
  // checked: the loop has to run through from the clamped positions.
  auto& sound = const_cast<Vrc7::Sound&>(SoundOf(fresh));
  for (int i = 0; i < 1000; ++i) sound.GetSample();
}

TEST(Vrc7SoundTest, BuiltInInstruments) {
  const std::uint8_t expected[15][8] = {
      {0x03, 0x21, 0x05, 0x06, 0xE8, 0x81, 0x42, 0x27}, {0x13, 0x41, 0x14, 0x0D, 0xD8, 0xF6, 0x23, 0x12},
      {0x11, 0x11, 0x08, 0x08, 0xFA, 0xB2, 0x20, 0x12}, {0x31, 0x61, 0x0C, 0x07, 0xA8, 0x64, 0x61, 0x27},
      {0x32, 0x21, 0x1E, 0x06, 0xE1, 0x76, 0x01, 0x28}, {0x02, 0x01, 0x06, 0x00, 0xA3, 0xE2, 0xF4, 0xF4},
      {0x21, 0x61, 0x1D, 0x07, 0x82, 0x81, 0x11, 0x07}, {0x23, 0x21, 0x22, 0x17, 0xA2, 0x72, 0x01, 0x17},
      {0x35, 0x11, 0x25, 0x00, 0x40, 0x73, 0x72, 0x01}, {0xB5, 0x01, 0x0F, 0x0F, 0xA8, 0xA5, 0x51, 0x02},
      {0x17, 0xC1, 0x24, 0x07, 0xF8, 0xF8, 0x22, 0x12}, {0x71, 0x23, 0x11, 0x06, 0x65, 0x74, 0x18, 0x16},
      {0x01, 0x02, 0xD3, 0x05, 0xC9, 0x95, 0x03, 0x02}, {0x61, 0x63, 0x0C, 0x00, 0x94, 0xC0, 0x33, 0xF6},
      {0x21, 0x72, 0x0D, 0x00, 0xC1, 0xD5, 0x56, 0x06}};
  Vud::Core::Cpu cpu;
  Vrc7::Sound sound(cpu.GetApu(), false);
  for (std::uint32_t patch = 1; patch <= 15; ++patch) {
    sound.SelectReg(0x30);
    sound.WriteReg(patch << 4 | 0x3);
    EXPECT_EQ(std::vector<std::uint8_t>(sound.GetChannel(0).patch, sound.GetChannel(0).patch + 8),
              std::vector<std::uint8_t>(expected[patch - 1], expected[patch - 1] + 8))
        << patch;
  }
  // The same instrument with a new volume keeps the patch bytes; user bytes reach patch 0 only.
  sound.SelectReg(0x02);
  // Channel 0 still has instrument 15 from the loop, whose byte 2 is 0x0D, so this write may
  // change custom but not patch.
  sound.WriteReg(0x3F);
  EXPECT_EQ(sound.GetChannel(0).patch[2], 0x0Du);
  EXPECT_EQ(sound.GetChannel(0).custom[2], 0x3Fu);
  sound.SelectReg(0x70);  // acts as $30
  // Selects instrument 0 with volume 5. The user bytes now arrive in patch, and the volume is held
  // times four: 5 << 2 = 0x14.
  sound.WriteReg(0x05);
  EXPECT_EQ(sound.GetChannel(0).patch[2], 0x3Fu);
  EXPECT_EQ(sound.GetChannel(0).volume, 0x14u);
}

TEST(Vrc7SoundTest, ComputedTableSpotChecks) {
  const Vrc7::Sound::Tables& t = Vrc7::Sound::Tables::Get();
  EXPECT_EQ(&t, &Vrc7::Sound::Tables::Get()) << "one set for the process";
  EXPECT_EQ(t.vibrato[0], 256u);
  EXPECT_EQ(t.vibrato[64], 258u);
  EXPECT_EQ(t.vibrato[192], 253u);
  EXPECT_EQ(t.tremolo[0], 12u);
  EXPECT_EQ(t.tremolo[64], 25u);
  EXPECT_EQ(t.tremolo[192], 0u);
  EXPECT_EQ(t.attackCurve[0], 128u);
  EXPECT_EQ(t.attackCurve[1], 127u);
  EXPECT_EQ(t.attackCurve[64], 17u);
  EXPECT_EQ(t.attackCurve[127], 0u);
  EXPECT_EQ(t.attackRates[1][0], 48u);
  EXPECT_EQ(t.attackRates[15][3], 0u);
  EXPECT_EQ(t.decayRates[1][0], 4u);
  EXPECT_EQ(t.decayRates[15][15], 7u << 14);
  // Entries are attenuations in steps of 0.1875 dB, 512 to a cycle: 255 at the zero crossing, 0 at
  // the peak, and 16 at 45 degrees, where a sine is 3 dB down. Bit 0x200 marks the negative half,
  // and amplitude uses the same offset of 512 for its negative values.
  EXPECT_EQ(t.waveforms[0][0], 255u);
  EXPECT_EQ(t.waveforms[0][128], 0u);
  EXPECT_EQ(t.waveforms[0][64], 16u);
  EXPECT_EQ(t.waveforms[0][256 + 64], 16u + 0x200);
  EXPECT_EQ(t.waveforms[1][64], 16u);
  EXPECT_EQ(t.waveforms[1][300], 255u);
  EXPECT_EQ(t.amplitude[0], 2047);
  EXPECT_EQ(t.amplitude[32], 1025);
  EXPECT_EQ(t.amplitude[512 + 32], -1025);
  EXPECT_EQ(t.amplitude[255], 0);
  EXPECT_EQ(t.rateOffsets[1][7][1], 15u);
  EXPECT_EQ(t.rateOffsets[1][7][0], 3u);
  // 112 steps of 0.375 dB are 42 dB of key scaling. The next line takes a quarter of it in whole
  // dB, 10, which gives 26 steps, plus twice the total level of 10.
  EXPECT_EQ(t.totalLevels[15][7][0][3], 112u);
  EXPECT_EQ(t.totalLevels[15][7][10][1], 20u + 10000 / 375);
  EXPECT_EQ(t.totalLevels[1][0][5][3], 10u);
  // Multiplier 1 counts as 2: 288 * 2 << 4 is 9216, and >> 2 leaves 2304. Multiplier 15 counts as
  // 30.
  EXPECT_EQ(t.phaseIncrements[288][4][1], 2304u);
  EXPECT_EQ(t.phaseIncrements[511][7][15], ((511u * 30) << 7) >> 2);
}

TEST(Vrc7SoundTest, OutputStepAtTheUnitsRate) {
  Vud::Core::Cpu cpu;
  cpu.GetApu().SetSampleRate(44100);
  Vrc7::Sound sound(cpu.GetApu(), false);
  // 48695 is 2^31 / 44100, rounded down.
  EXPECT_EQ(sound.GetStep(), 48695u);
}

// A pure tone on channel 0: the user instrument with an unheard modulator and a carrier that
// attacks at once and holds, at F-number F and block B.
std::vector<SoundWrite> Note(std::uint32_t f, std::uint32_t block) {
  const std::uint32_t user[8] = {0x21, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0x0F, 0x0F};
  std::vector<SoundWrite> writes;
  for (std::uint32_t i = 0; i < 8; ++i) writes.insert(writes.end(), {{0x9010, i}, {0x9030, user[i]}});
  // Key-on comes last because its register also holds the block and the top frequency bit.
  // F-number 0x120 in block 4 is sent as 0x20 and then 0x19. f must stay below 0x200, or its upper
  // bits would spill into the block.
  writes.insert(writes.end(), {{0x9010, 0x30}, {0x9030, 0x00}, {0x9010, 0x10}, {0x9030, f & 0xFF},
                               {0x9010, 0x20}, {0x9030, 0x10 | block << 1 | f >> 8}});
  return writes;
}

TEST(Vrc7SoundTest, KeyOnNotePitchAndKeyOffDecay) {
  struct Case {
    std::uint32_t f, block;
  } const cases[] = {{0x120, 4}, {0x0AC, 5}, {0x16B, 3}};
  std::vector<std::int16_t> all;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f);
    SoundProgram program("sound_vrc7");
    program.Write(Note(c.f, c.block));
    // This stretch is dropped, so the attack does not disturb the measured period.
    program.Record(2);
    const std::vector<std::int16_t> held = program.Record(20);
    all.insert(all.end(), held.begin(), held.end());
    // For 0x120 in block 4 this is 49716 * 288 * 16 / 524288, about 437 Hz.
    const double hz = 49716.0 * c.f * std::pow(2.0, c.block) / (1 << 19);
    const double expected = Zvr::Test::SOUND_RATE / hz;
    EXPECT_NEAR(Zvr::Test::Measure(held).period, expected, expected * 0.02);
    EXPECT_GT(Zvr::Test::PeakToPeak(held), 8000);

    // The same register without the key bit 0x10. Block and top frequency bit are repeated, so the
    // pitch holds through the release.
    program.Write({{0x9010, 0x20}, {0x9030, c.block << 1 | c.f >> 8}});
    const std::vector<std::int16_t> released = program.Record(30);
    all.insert(all.end(), released.begin(), released.end());
    EXPECT_LT(Zvr::Test::PeakToPeak(program.Record(2)), 64) << "decayed to silence";
  }
  SoundProgram program("sound_vrc7");
  for (std::uint32_t patch = 1; patch <= 15; ++patch) {
    program.Write({{0x9010, 0x30}, {0x9030, patch << 4}, {0x9010, 0x10}, {0x9030, 0x20}, {0x9010, 0x20}, {0x9030, 0x19}});
    const std::vector<std::int16_t> note = program.Record(15);
    all.insert(all.end(), note.begin(), note.end());
    EXPECT_GT(Zvr::Test::PeakToPeak(note), 1000) << "instrument " << patch;
    // Releases the key before the next instrument, so that the following 0x19 is a new key-on.
    program.Write({{0x9010, 0x20}, {0x9030, 0x09}});
    const std::vector<std::int16_t> tail = program.Record(5);
    all.insert(all.end(), tail.begin(), tail.end());
  }
  Zvr::Test::SaveListening("sound_vrc7", all);
}

}  // namespace
}  // namespace ZvrTest
