/*
 * Routes CPU writes to bank, mirroring, interrupt and sound handlers, and synthesises two-operator
 * FM voices. Shared tables are built once; a register write looks up increments and levels in them
 * and stores the results per slot, so that clocking a sample needs little more than additions and
 * lookups. In a channel the modulator runs first and its averaged output bends the carrier's wave
 * position. While all channels are silent, FM samples are merely counted in pending, and Settle
 * later replays that count on phases and envelopes. Code that reads or changes channel state must
 * therefore call Settle first.
 */
#include "core/boards/konami/ZvrBoardKonamiVrc7.hpp"

#include <algorithm>
#include <cmath>

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Konami {

// The bench and some hosts build boards without handing over the sound unit; the CPU owns it.
Vrc7::Vrc7(const Context& context)
    : Board(context), irq(*context.cpu), sound(context.SoundUnit(), true) {}

// Handlers are mapped on soft and hard resets alike, but the program banks change only on a hard
// one. The fourth window gets the all-ones bank number, and the table below holds no handler that
// switches it.
void Vrc7::SubReset(bool hard) {
  using Poker = Io::Port::Poker;
  struct Decode {
    std::uint32_t key;
    Poker poker;
  };
  // By address AND 0xF038: both wirings at once; keys not listed ignore writes.
  static const Decode decodes[] = {
      {0x8000, &Poke_Prg_8k_0},  {0x8008, &Poke_Prg_8k_1},  {0x8010, &Poke_Prg_8k_1},
      {0x9000, &Poke_Prg_8k_2},  {0x9010, &Io::Poker<Vrc7, &Vrc7::Poke_9010>},
      {0x9018, &Io::Poker<Vrc7, &Vrc7::Poke_9010>},     {0x9030, &Io::Poker<Vrc7, &Vrc7::Poke_9030>},
      {0x9038, &Io::Poker<Vrc7, &Vrc7::Poke_9030>},     {0xA000, &Poke_Chr_1k_0},
      {0xA008, &Poke_Chr_1k_1},  {0xA010, &Poke_Chr_1k_1},  {0xB000, &Poke_Chr_1k_2},
      {0xB008, &Poke_Chr_1k_3},  {0xB010, &Poke_Chr_1k_3},  {0xC000, &Poke_Chr_1k_4},
      {0xC008, &Poke_Chr_1k_5},  {0xC010, &Poke_Chr_1k_5},  {0xD000, &Poke_Chr_1k_6},
      {0xD008, &Poke_Chr_1k_7},  {0xD010, &Poke_Chr_1k_7},  {0xE000, &Poke_Nmt_Vh01},
      {0xE008, &Io::Poker<Vrc7, &Vrc7::Poke_E008>},     {0xE010, &Io::Poker<Vrc7, &Vrc7::Poke_E008>},
      {0xF000, &Io::Poker<Vrc7, &Vrc7::Poke_F000>},     {0xF008, &Io::Poker<Vrc7, &Vrc7::Poke_F008>},
      {0xF010, &Io::Poker<Vrc7, &Vrc7::Poke_F008>}};

  // The base's bank handlers take no address mask: the table is matched address by address.
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address) {
    // Address bits outside the mask are ignored, so registers repeat through their range: 0x9FD7
    // gives key 0x9010.
    const std::uint32_t key = address & 0xF038;
    for (const Decode& decode : decodes)
      if (decode.key == key) cpu->Map(address).Set(decode.poker);
  }

  irq.Reset(hard);
  if (hard) {
    prg.Source(0).SwapBank<SIZE_8K>(0x0000, 0);
    prg.Source(0).SwapBank<SIZE_8K>(0x2000, 0);
    prg.Source(0).SwapBank<SIZE_8K>(0x4000, 0);
    prg.Source(0).SwapBank<SIZE_8K>(0x6000, ~0U);
  }
}

// The sound chip.

const std::uint8_t Vrc7::Sound::OpllChannel::Patch::preset[15][8] = {
    {0x03, 0x21, 0x05, 0x06, 0xE8, 0x81, 0x42, 0x27}, {0x13, 0x41, 0x14, 0x0D, 0xD8, 0xF6, 0x23, 0x12},
    {0x11, 0x11, 0x08, 0x08, 0xFA, 0xB2, 0x20, 0x12}, {0x31, 0x61, 0x0C, 0x07, 0xA8, 0x64, 0x61, 0x27},
    {0x32, 0x21, 0x1E, 0x06, 0xE1, 0x76, 0x01, 0x28}, {0x02, 0x01, 0x06, 0x00, 0xA3, 0xE2, 0xF4, 0xF4},
    {0x21, 0x61, 0x1D, 0x07, 0x82, 0x81, 0x11, 0x07}, {0x23, 0x21, 0x22, 0x17, 0xA2, 0x72, 0x01, 0x17},
    {0x35, 0x11, 0x25, 0x00, 0x40, 0x73, 0x72, 0x01}, {0xB5, 0x01, 0x0F, 0x0F, 0xA8, 0xA5, 0x51, 0x02},
    {0x17, 0xC1, 0x24, 0x07, 0xF8, 0xF8, 0x22, 0x12}, {0x71, 0x23, 0x11, 0x06, 0x65, 0x74, 0x18, 0x16},
    {0x01, 0x02, 0xD3, 0x05, 0xC9, 0x95, 0x03, 0x02}, {0x61, 0x63, 0x0C, 0x00, 0x94, 0xC0, 0x33, 0xF6},
    {0x21, 0x72, 0x0D, 0x00, 0xC1, 0xD5, 0x56, 0x06}};

namespace {

constexpr double PI = 3.14159265358979323846;
// One attenuation step is 0.1875 dB.
constexpr double DB_STEP = 0.1875;

}  // namespace

// The function-local static is built on the first call and then shared by all sound units, so
// nothing may write to it afterwards.
const Vrc7::Sound::Tables& Vrc7::Sound::Tables::Get() {
  static const Tables tables;
  return tables;
}

Vrc7::Sound::Tables::Tables() {
  for (std::uint32_t i = 0; i < 256; ++i) {
    // The swing of 13.75 cents becomes a factor in which 256 stands for 1.0. Entry 64 is 258 and
    // entry 192 is 253; users multiply by it and shift right by 8.
    const float cents = static_cast<float>(13.75 * std::sin(2 * PI * i / 256) / 1200);
    vibrato[i] = static_cast<std::uint16_t>(256 * std::pow(2.0f, cents));
    // Runs from 0 to 25 in units of DB_STEP, so the deepest tremolo is about 4.7 dB.
    tremolo[i] = static_cast<std::uint8_t>((std::sin(2 * PI * i / 256) + 1) * 12.8);
  }

  // Entry 0 is set by hand because the logarithm of 0 is undefined. The curve then falls from 127
  // at entry 1 through 108 at entry 2 to 0 at entry 127.
  attackCurve[0] = 128;
  for (std::uint32_t i = 1; i < 128; ++i) {
    const double value = 127 - 128 * std::log(i) / std::log(128);
    attackCurve[i] = static_cast<std::uint8_t>(value > 0 ? value : 0);
  }

  for (std::uint32_t rate = 0; rate < 16; ++rate) {
    for (std::uint32_t offset = 0; offset < 16; ++offset) {
      const std::uint32_t m = std::min<std::uint32_t>(rate + (offset >> 2), 15);
      const std::uint32_t l = offset & 3;
      // Attack rates 0 and 15 both store 0: rate 0 never moves, while ClockSlot ends a rate 15
      // attack on its first step. Rate 7 with offset 5 gives m = 8 and l = 1, so the attack
      // increment is 15 << 9 = 7680 and the decay increment 5 << 7 = 640. The test for rate 0 also
      // keeps m - 1 from going below zero.
      attackRates[rate][offset] = (rate == 0 || rate == 15) ? 0 : (3 * l + 12) << (m + 1);
      decayRates[rate][offset] = rate == 0 ? 0 : (l + 4) << (m - 1);
    }
  }

  // The waveforms hold attenuation in DB_STEP units and not amplitude, so that volume can be
  // applied by adding. Entry 64 is a sine of 0.707, 3.01 dB down, and stores 16. Entry 0 would
  // need the logarithm of 0 and gets 255, which the amplitude table turns into silence.
  std::uint16_t* const full = waveforms[0];
  std::uint16_t* const half = waveforms[1];
  full[0] = 255;
  for (std::uint32_t i = 1; i < 128; ++i) {
    const double s = std::sin(2 * PI * i / 512);
    const double steps = s <= 2.220446049250313e-16 ? 255 : -20 * std::log10(s) / DB_STEP;
    full[i] = steps > 254 ? 255 : static_cast<std::uint16_t>(steps);
  }
  // Mirrors the first quarter into the second; the loops after this one read the finished half, so
  // the order matters.
  for (std::uint32_t i = 0; i < 128; ++i) full[255 - i] = full[i];
  // Bit 9 marks the negative half.
  for (std::uint32_t i = 0; i < 256; ++i) full[256 + i] = full[i] + 0x200;
  // The second waveform keeps the positive half and fills the rest with the silent entry.
  for (std::uint32_t i = 0; i < 256; ++i) {
    half[i] = full[i];
    half[256 + i] = full[0];
  }

  std::fill(std::begin(amplitude), std::end(amplitude), std::int16_t{0});
  for (std::uint32_t u = 0; u < 255; ++u) {
    // Turns attenuation back into a linear level: u = 32 is 6 dB and gives 1025. Entries 255 to
    // 511 stay 0, so a sum of attenuation and wave entry that passes the table's useful range is
    // silent and doesn't reach the negative copy at 512.
    const auto v = static_cast<std::int16_t>(2047 * std::pow(10.0, -DB_STEP * u / 20));
    amplitude[u] = v;
    amplitude[u + 512] = static_cast<std::int16_t>(-v);
  }

  for (std::uint32_t f = 0; f < 2; ++f) {
    for (std::uint32_t b = 0; b < 8; ++b) {
      // The result is the offset index of the rate tables. Block 5 with the high frequency bit set
      // gives 2 without key scaling and 11 with it; the maximum of 15 fits their 16 columns.
      rateOffsets[f][b][0] = static_cast<std::uint8_t>(b >> 1);
      rateOffsets[f][b][1] = static_cast<std::uint8_t>(2 * b + f);
    }
  }

  static const std::int32_t levelBases[16] = {0,     18000, 24000, 27750, 30000, 32250, 33750, 35250,
                                              36000, 37500, 38250, 39000, 39750, 40500, 41250, 42000};
  for (std::uint32_t f = 0; f < 16; ++f) {
    for (std::uint32_t b = 0; b < 8; ++b) {
      // Values are thousandths of a dB, less 6 dB for each block below 7. For f = 8 and b = 5, t
      // is 24000; ksl 2 halves that to 12 dB, stored as 32 steps of 0.375 dB. The largest sum, 126
      // + 112 = 238, still fits a byte.
      const std::int32_t t = levelBases[f] - 6000 * (7 - static_cast<std::int32_t>(b));
      for (std::uint32_t level = 0; level < 64; ++level) {
        for (std::uint32_t ksl = 0; ksl < 4; ++ksl) {
          const std::int32_t scaled = (t <= 0 || ksl == 0) ? 0 : (((t / 1000) >> (3 - ksl)) * 1000) / 375;
          totalLevels[f][b][level][ksl] = static_cast<std::uint8_t>(2 * level + scaled);
        }
      }
    }
  }

  static const std::uint32_t multipliers[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
  // The multipliers are twice the real factors so that the first can mean one half; the shift by 2
  // takes this into account. Frequency 288 in block 4 with multiplier index 1 gives (576 << 4) >>
  // 2 = 2304 per FM sample, out of 0x40000 for a full cycle.
  for (std::uint32_t f = 0; f < 512; ++f)
    for (std::uint32_t b = 0; b < 8; ++b)
      for (std::uint32_t m = 0; m < 16; ++m) phaseIncrements[f][b][m] = ((f * multipliers[m]) << b) >> 2;
}

void Vrc7::Sound::OpllChannel::Reset() { *this = OpllChannel(); }

// Sets rateOffset, the column used in attackRates and decayRates, from the top frequency bit, the
// block and bit 4 of the patch byte.
void Vrc7::Sound::OpllChannel::UpdateSustainLevel(const Tables& tables, std::uint32_t slot) {
  slots[slot].rateOffset = tables.rateOffsets[frequency >> 8 & 1][block & 7][patch[slot] >> 4 & 1];
}

// The modulator's level comes from the patch and the carrier's from the channel volume, both on a
// six-bit scale.
void Vrc7::Sound::OpllChannel::UpdateTotalLevel(const Tables& tables, std::uint32_t slot) {
  const std::uint32_t level = slot == MODULATOR ? patch[2] & 0x3FU : volume & 0x3F;
  slots[slot].totalLevel = tables.totalLevels[frequency >> 5 & 0xF][block & 7][level][patch[2 + slot] >> 6];
}

void Vrc7::Sound::OpllChannel::UpdatePhase(const Tables& tables, std::uint32_t slot) {
  slots[slot].phaseIncrement = tables.phaseIncrements[frequency & 0x1FF][block & 7][patch[slot] & 0xF];
}

// Refreshes egIncrement for the slot's current phase. Call it after a change of egPhase,
// rateOffset or a rate in the patch, or the envelope goes on at the old speed. Phases that stand
// still fall to the default and get 0.
void Vrc7::Sound::OpllChannel::UpdateEgPhase(const Tables& tables, std::uint32_t slot) {
  Slot& s = slots[slot];
  const std::uint32_t release = patch[6 + slot] & 0xFU;
  switch (s.egPhase) {
    case EG_ATTACK:
      s.egIncrement = tables.attackRates[patch[4 + slot] >> 4][s.rateOffset];
      break;
    case EG_DECAY:
      s.egIncrement = tables.decayRates[patch[4 + slot] & 0xF][s.rateOffset];
      break;
    case EG_SUSTAIN:
      s.egIncrement = tables.decayRates[release][s.rateOffset];
      break;
    case EG_RELEASE:
      // The sustain bit slows the carrier's release to rate 5 and overrides the patch. Otherwise a
      // patch with bit 0x20 clear releases at rate 7, because its release nibble already serves as
      // the rate of the sustain phase.
      if (slot == CARRIER && sustain)
        s.egIncrement = tables.decayRates[5][s.rateOffset];
      else if (!(patch[slot] & 0x20))
        s.egIncrement = tables.decayRates[7][s.rateOffset];
      else
        s.egIncrement = tables.decayRates[release][s.rateOffset];
      break;
    default:
      s.egIncrement = 0;
      break;
  }
}

void Vrc7::Sound::OpllChannel::Update(const Tables& tables) {
  for (std::uint32_t slot = MODULATOR; slot <= CARRIER; ++slot) {
    // Must come before UpdateEgPhase, which reads the rateOffset set here.
    UpdateSustainLevel(tables, slot);
    UpdateTotalLevel(tables, slot);
    UpdateEgPhase(tables, slot);
    UpdatePhase(tables, slot);
  }
}

// The byte is kept in custom even while a preset plays, so selecting patch 0 later finds it. The
// caller must keep index below 8.
void Vrc7::Sound::OpllChannel::WriteCustom(const Tables& tables, std::uint32_t index, std::uint32_t data) {
  custom[index] = static_cast<std::uint8_t>(data);
  if (patchNumber) return;

  patch[index] = static_cast<std::uint8_t>(data);
  switch (index) {
    case 0:
    case 1:
      UpdateSustainLevel(tables, index);
      UpdateEgPhase(tables, index);
      UpdatePhase(tables, index);
      break;
    case 2:
      UpdateTotalLevel(tables, MODULATOR);
      break;
    case 4:
    case 6:
      UpdateEgPhase(tables, MODULATOR);
      break;
    case 5:
    case 7:
      UpdateEgPhase(tables, CARRIER);
      break;
    default:
      break;
  }
}

void Vrc7::Sound::OpllChannel::WriteFrequency(const Tables& tables, std::uint32_t data) {
  frequency = (frequency & 0x100) | (data & 0xFF);
  Update(tables);
}

void Vrc7::Sound::OpllChannel::WriteBlock(const Tables& tables, std::uint32_t data) {
  // Data 0x35 sets sustain and key, block 2 and the high frequency bit.
  block = data >> 1 & 0x7;
  sustain = data & 0x20;
  frequency = (data & 0x1) << 8 | (frequency & 0xFF);

  // Only a change of the key bit touches the envelopes, so rewriting the register with the key
  // still down alters pitch without restarting the note.
  if ((data & 0x10) != key) {
    key = data & 0x10;
    if (key) {
      for (Slot& slot : slots) {
        slot.phase = 0;
        slot.egPosition = 0;
        slot.egPhase = EG_ATTACK;
      }
    } else {
      // Lifting the key releases the carrier alone. In the attack, egPosition is an index into
      // attackCurve, but in the release it is the attenuation itself, so it has to be converted:
      // index 2 becomes 108. Unconverted, the note would jump to almost full volume. At index 0
      // the result is 128, which ends the note on its next clock.
      Slot& carrier = slots[CARRIER];
      // The release starts from the level the attack had reached.
      if (carrier.egPhase == EG_ATTACK)
        carrier.egPosition = std::uint32_t{tables.attackCurve[std::min<std::uint32_t>(carrier.egPosition >> 15, 127)]}
                             << 15;
      carrier.egPhase = EG_RELEASE;
    }
  }
  Update(tables);
}

// Number 0 takes the custom bytes and 1 to 15 the presets, hence the minus one. Values derived
// from the old patch stay in the slots until the caller runs Update.
void Vrc7::Sound::OpllChannel::SelectPatch(std::uint32_t number) {
  patchNumber = number & 0xF;
  std::copy_n(patchNumber ? Patch::preset[patchNumber - 1] : custom, 8, patch);
}

void Vrc7::Sound::OpllChannel::WriteVolume(const Tables& tables, std::uint32_t data) {
  // Scales the four-bit volume to the six-bit level: 15 becomes 60, with 3 dB for each step.
  volume = (data & 0x0F) << 2;
  if ((data >> 4 & 0xF) != patchNumber) SelectPatch(data >> 4);
  Update(tables);
}

// Moves one slot on by one FM sample and returns its wave position and attenuation. AdvancePhase
// and AdvanceEnvelope reach the same state for many samples at once, so a change here must be made
// there too.
void Vrc7::Sound::OpllChannel::ClockSlot(const Tables& tables, std::uint32_t index, std::uint32_t pm,
                                         std::uint32_t am, std::uint32_t& wave, std::uint32_t& attenuation) {
  Slot& slot = slots[index];
  const std::uint32_t flags = patch[index];

  // With increment 2304 and pm 258, the phase moves by 2322. It wraps at 18 bits, and the top nine
  // index the 512 wave entries.
  slot.phase += (flags & 0x40) ? (pm * slot.phaseIncrement) >> 8 : slot.phaseIncrement;
  slot.phase &= 0x3FFFF;
  wave = slot.phase >> 9;

  std::uint32_t e = slot.egPosition >> 15;
  switch (slot.egPhase) {
    case EG_ATTACK:
      e = tables.attackCurve[std::min<std::uint32_t>(e, 127)];
      slot.egPosition += slot.egIncrement;
      // Rate 15 has increment 0, so the position test alone would never end its attack.
      if (slot.egPosition >= EG_END || (patch[4 + index] >> 4) == 15) {
        slot.egPhase = EG_DECAY;
        slot.egPosition = 0;
        e = 0;
        UpdateEgPhase(tables, index);
      }
      break;
    case EG_DECAY: {
      slot.egPosition += slot.egIncrement;
      const std::uint32_t level = patch[6 + index] >> 4;
      // Level 3 gives 3 << 18, which reads back as e = 24, or 9 dB. Level 15 means decaying to the
      // very end.
      const std::uint32_t sustainPoint = level == 15 ? std::uint32_t{EG_END} : level << 18;
      if (slot.egPosition >= sustainPoint) {
        slot.egPosition = sustainPoint;
        slot.egPhase = (flags & 0x20) ? EG_HOLD : EG_SUSTAIN;
        UpdateEgPhase(tables, index);
      }
      break;
    }
    case EG_HOLD:
      // A custom patch write can clear the bit while the slot holds, and the envelope then has to
      // start falling again.
      if (!(flags & 0x20)) {
        slot.egPhase = EG_SUSTAIN;
        UpdateEgPhase(tables, index);
      }
      break;
    case EG_SUSTAIN:
    case EG_RELEASE:
      slot.egPosition += slot.egIncrement;
      // e was read before the increment was added, so the slot finishes one step after its
      // position reaches the end.
      if (e >= 0x80) {
        slot.egPhase = EG_FINISHED;
        e = 0x7F;
      }
      break;
    default:
      e = 0x7F;
      break;
  }
  // Envelope and total level count 0.375 dB steps; doubling brings them to the DB_STEP units of
  // the tremolo and the wave tables.
  attenuation = (e + slot.totalLevel) * 2 + ((flags & 0x80) ? am : 0);
}

bool Vrc7::Sound::OpllChannel::IsSilent() const {
  const Slot& modulator = slots[MODULATOR];
  const Slot& carrier = slots[CARRIER];
  if (carrier.egPhase == EG_FINISHED) return true;
  // An idle slot has e = 127, so with totalLevel 0 its attenuation is 254, just under the cutoff
  // of 255, and amplitude[254] is still 8. It is silent only if totalLevel lifts it over the
  // cutoff or the phase rests at 0, where the wave entry is 255.
  const auto shut = [](const Slot& slot) {
    return slot.totalLevel != 0 || (slot.phase == 0 && slot.phaseIncrement == 0);
  };
  return carrier.egPhase == EG_OFF && modulator.egPhase == EG_OFF && modulator.output == 0 && carrier.output == 0 &&
         feedback == 0 && shut(modulator) && shut(carrier);
}

namespace {

// Larger than any 32-bit sample count, so comparing it with samples always means that no
// transition is due.
constexpr std::uint64_t NEVER = ~std::uint64_t{0};

// The first step k >= 1 after which position + k * increment has reached target.
std::uint64_t StepsToReach(std::uint32_t position, std::uint32_t increment, std::uint32_t target) {
  // Gives 1 and not 0, because ClockSlot tests for the target only after taking a step.
  if (position >= target) return 1;
  if (!increment) return NEVER;
  // Division rounded up, in 64 bits so that the sum can't overflow. From 100 to 2000 by 640 takes
  // 2539 / 640 = 3 steps.
  return (std::uint64_t{target} - position + increment - 1) / increment;
}

}  // namespace

void Vrc7::Sound::OpllChannel::AdvancePhase(const Tables& tables, std::uint32_t index, std::uint32_t samples,
                                            std::uint16_t pmPhase) {
  Slot& slot = slots[index];
  std::uint32_t sum = 0;
  if (!(patch[index] & 0x40)) {
    // The product may wrap at 32 bits without harm, since just the low 18 bits of the phase are
    // kept.
    sum = samples * slot.phaseIncrement;
  } else {
    // Sample j adds vibrato[(pmPhase + 8 j) >> 8] scaled; the entry holds for runs of samples.
    std::uint32_t pm = pmPhase;
    while (samples) {
      const std::uint32_t next = (pm + 8) & 0xFFFF;
      const std::uint32_t entry = next >> 8;
      // Counts the samples that share one vibrato entry. From pm 240, next is 248 and the run is
      // 1; after that next is 256 and the run is 32.
      const std::uint32_t run = std::min<std::uint32_t>(samples, (((entry + 1) << 8) - next + 7) / 8);
      // The shift is applied before multiplying by run, so the rounding matches that of ClockSlot
      // sample by sample.
      sum += run * ((tables.vibrato[entry] * slot.phaseIncrement) >> 8);
      pm = (pm + 8 * run) & 0xFFFF;
      samples -= run;
    }
  }
  slot.phase = (slot.phase + sum) & 0x3FFFF;
}

void Vrc7::Sound::OpllChannel::AdvanceEnvelope(const Tables& tables, std::uint32_t index, std::uint32_t samples) {
  Slot& slot = slots[index];
  const std::uint32_t flags = patch[index];
  // Each pass ends in one of ClockSlot's transitions or uses up the samples.
  while (samples) {
    std::uint64_t steps = NEVER;
    switch (slot.egPhase) {
      case EG_ATTACK:
        steps = (patch[4 + index] >> 4) == 15 ? 1 : StepsToReach(slot.egPosition, slot.egIncrement, EG_END);
        // This break leaves the switch only; the test below it then adds the remaining samples and
        // returns.
        if (steps > samples) break;
        slot.egPhase = EG_DECAY;
        slot.egPosition = 0;
        UpdateEgPhase(tables, index);
        break;
      case EG_DECAY: {
        const std::uint32_t level = patch[6 + index] >> 4;
        const std::uint32_t sustainPoint = level == 15 ? std::uint32_t{EG_END} : level << 18;
        steps = StepsToReach(slot.egPosition, slot.egIncrement, sustainPoint);
        if (steps > samples) break;
        slot.egPosition = sustainPoint;
        slot.egPhase = (flags & 0x20) ? EG_HOLD : EG_SUSTAIN;
        UpdateEgPhase(tables, index);
        break;
      }
      case EG_HOLD:
        if (flags & 0x20) return;
        steps = 1;
        slot.egPhase = EG_SUSTAIN;
        UpdateEgPhase(tables, index);
        break;
      case EG_SUSTAIN:
      case EG_RELEASE: {
        // The step that finds the position at the end finishes, after adding once more.
        const std::uint64_t before =
            slot.egPosition >= EG_END ? 0 : StepsToReach(slot.egPosition, slot.egIncrement, EG_END);
        steps = before == NEVER ? NEVER : before + 1;
        if (steps > samples) break;
        slot.egPosition += static_cast<std::uint32_t>(steps) * slot.egIncrement;
        slot.egPhase = EG_FINISHED;
        break;
      }
      default:
        return;
    }
    if (steps > samples) {
      slot.egPosition += samples * slot.egIncrement;
      return;
    }
    samples -= static_cast<std::uint32_t>(steps);
  }
}

// Leaves output and feedback alone, so it is right only for channels that IsSilent has accepted.
// pmPhase is the value from before the skipped samples.
void Vrc7::Sound::OpllChannel::Advance(const Tables& tables, std::uint32_t samples, std::uint16_t pmPhase) {
  for (std::uint32_t slot = MODULATOR; slot <= CARRIER; ++slot) {
    AdvancePhase(tables, slot, samples, pmPhase);
    AdvanceEnvelope(tables, slot, samples);
  }
}

std::int32_t Vrc7::Sound::OpllChannel::GetSample(const Tables& tables, std::uint32_t pm, std::uint32_t am) {
  std::uint32_t modWave, modAttenuation, carWave, carAttenuation;
  ClockSlot(tables, MODULATOR, pm, am, modWave, modAttenuation);
  ClockSlot(tables, CARRIER, pm, am, carWave, carAttenuation);
  // Returns before output and feedback are touched, which is why IsSilent needs no further test
  // once the carrier has finished.
  if (slots[CARRIER].egPhase == EG_FINISHED) return 0;

  Slot& modulator = slots[MODULATOR];
  std::int32_t out = 0;
  if (modAttenuation < 255) {
    const std::uint32_t fb = patch[3] & 0x7U;
    // The unsigned cast and the mask wrap negative feedback round the wave: with fb 3, a feedback
    // of -64 moves the position back by 2.
    const std::uint32_t w = fb ? (modWave + static_cast<std::uint32_t>(feedback >> (8 - fb))) & 0x1FF : modWave;
    out = tables.amplitude[modAttenuation + tables.waveforms[patch[3] >> 3 & 1][w]];
  }
  feedback = (modulator.output + out) / 2;
  modulator.output = out;

  Slot& carrier = slots[CARRIER];
  out = 0;
  if (carAttenuation < 255)
    out = tables.amplitude[carAttenuation +
                           tables.waveforms[patch[3] >> 4 & 1][(static_cast<std::uint32_t>(feedback) + carWave) & 0x1FF]];
  // Averaging with the previous output smooths the carrier, as feedback does for the modulator.
  const std::int32_t sample = (carrier.output + out) / 2;
  carrier.output = out;
  return sample;
}

void Vrc7::Sound::OpllChannel::SaveState(State::Saver& saver, std::uint32_t id) const {
  std::uint8_t data[11];
  std::copy_n(custom, 8, data);
  // Bytes 8 to 10 have the bit layout of the frequency, block and volume registers; key and
  // sustain are stored as masks already in place.
  data[8] = static_cast<std::uint8_t>(frequency & 0xFF);
  data[9] = static_cast<std::uint8_t>((frequency >> 8 & 1) | block << 1 | key | sustain);
  data[10] = static_cast<std::uint8_t>(patchNumber << 4 | volume >> 2);
  saver.Begin(id).Begin(CHUNK_REG).Write(data, sizeof data).End();
  // Where the operators stand, so that a loaded note goes on exactly as it was.
  saver.Begin(CHUNK_OPS);
  for (const Slot& slot : slots)
    saver.Write32(slot.phase).Write8(static_cast<std::uint8_t>(slot.egPhase)).Write32(slot.egPosition).Write16(
        static_cast<std::uint16_t>(slot.output));
  saver.Write16(static_cast<std::uint16_t>(feedback)).End();
  saver.End();
}

// SaveState writes the register chunk first, and the order matters: its Update sets the rateOffset
// that UpdateEgPhase needs for the operators, and it clears the feedback that the second chunk
// restores. The key bit is set directly, so loading doesn't restart a note.
void Vrc7::Sound::OpllChannel::LoadState(State::Loader& loader, const Tables& tables) {
  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk == CHUNK_REG) {
      std::uint8_t data[11];
      loader.Read(data, sizeof data);
      std::copy_n(data, 8, custom);
      block = data[9] >> 1 & 0x7;
      volume = (data[10] & 0x0F) << 2;
      sustain = data[9] & 0x20;
      frequency = (data[9] & 0x1) << 8 | data[8];
      key = data[9] & 0x10;
      // Needs custom filled first, as patch 0 copies from it.
      SelectPatch(data[10] >> 4);
      feedback = 0;
      Update(tables);
    } else if (chunk == CHUNK_OPS) {
      for (std::uint32_t i = 0; i < 2; ++i) {
        Slot& slot = slots[i];
        slot.phase = loader.Read32() & 0x3FFFF;
        const std::uint32_t phase = loader.Read8();
        // An unknown phase number becomes EG_OFF, and position and outputs are clamped below, so
        // damaged data can't drive the table indexes out of range.
        slot.egPhase = phase <= EG_FINISHED ? phase : EG_OFF;
        slot.egPosition = std::min<std::uint32_t>(loader.Read32(), EG_END);
        slot.output = std::clamp<std::int32_t>(static_cast<std::int16_t>(loader.Read16()), -2047, 2047);
        UpdateEgPhase(tables, i);
      }
      feedback = std::clamp<std::int32_t>(static_cast<std::int16_t>(loader.Read16()), -2047, 2047);
    }
  });
}

Vrc7::Sound::Sound(Apu& apu, bool connect) : SoundChip(apu), tables(Tables::Get()) { Start(connect); }

void Vrc7::Sound::Reset() {
  regSelect = 0;
  // The skipped samples can be dropped without Settle, because every channel is replaced next.
  pending = 0;
  for (OpllChannel& channel : channels) channel.Reset();
  ResetClock();
  silent = silenceSkip && AllSilent();
}

void Vrc7::Sound::EnableSilenceSkip(bool on) {
  Settle();
  silenceSkip = on;
  silent = silenceSkip && AllSilent();
}

bool Vrc7::Sound::AllSilent() const {
  for (const OpllChannel& channel : channels)
    if (!channel.IsSilent()) return false;
  return true;
}

// Replays the counted samples. The channels need pmPhase from the start of the skipped span, so
// the clocks move on after them.
void Vrc7::Sound::Settle() const {
  if (!pending) return;
  for (OpllChannel& channel : channels) channel.Advance(tables, pending, pmPhase);
  pmPhase = static_cast<std::uint16_t>(pmPhase + 8 * pending);
  amPhase = static_cast<std::uint16_t>(amPhase + 4 * pending);
  pending = 0;
}

void Vrc7::Sound::ResetClock() {
  const std::uint32_t rate = GetSampleRate();
  // 0x80000000 stands for one second: at 48000 Hz the step is 44739. A rate of 0 falls back to the
  // default and so avoids a division by zero.
  step = 0x80000000U / (rate ? rate : Apu::DEFAULT_RATE);
  counter = 0;
  pmPhase = 0;
  amPhase = 0;
  previous = 0;
  current = 0;
}

void Vrc7::Sound::Refresh() {
  // Must precede ResetClock, which clears the pmPhase that the skipped samples still need.
  Settle();
  ResetClock();
  for (OpllChannel& channel : channels) channel.Update(tables);
  silent = silenceSkip && AllSilent();
}

bool Vrc7::Sound::UpdateSettings() {
  const bool audible = SetLevel(GetVolume(Apu::CHANNEL_VRC7));
  Refresh();
  return audible;
}

void Vrc7::Sound::WriteReg(std::uint32_t data) {
  Update();
  // Skipped samples belong to the old register values and have to be replayed before the write
  // changes them.
  Settle();
  // The high digit picks the register group and the low one the channel: 0x21 is the block
  // register of channel 1. Indexes past the end are ignored.
  const std::uint32_t reg = regSelect & 0x3F;
  const std::uint32_t index = reg & 0xF;
  switch (reg >> 4) {
    case 0x0:
      if (index < 8)
        for (OpllChannel& channel : channels) channel.WriteCustom(tables, index, data);
      break;
    case 0x1:
      if (index < NUM_CHANNELS) channels[index].WriteFrequency(tables, data);
      break;
    case 0x2:
      if (index < NUM_CHANNELS) channels[index].WriteBlock(tables, data);
      break;
    default:
      if (index < NUM_CHANNELS) channels[index].WriteVolume(tables, data);
      break;
  }
  // A write can start or silence a note, so the shortcut has to be judged afresh.
  silent = silenceSkip && AllSilent();
}

// Synthesises silence up to the end of the output sample: every channel adds 0 and keeps its
// outputs, so only the count of samples moves.
inline void Vrc7::Sound::SkipSamples() {
  // Rounds up to the number of FM samples needed to reach step. Callers make sure that counter is
  // below step, so it is at least 1.
  const std::uint32_t samples = (step - counter + FM_SAMPLE - 1) / FM_SAMPLE;
  counter += samples * FM_SAMPLE;
  previous = samples == 1 ? current : 0;
  current = 0;
  pending += samples;
  // Bounds the backlog so that pending can't grow without limit during long silence.
  if (pending >= SETTLE_SPAN) Settle();
}

void Vrc7::Sound::Synthesise() {
  while (counter < step) {
    counter += FM_SAMPLE;
    // The clocks move before the tables are read; AdvancePhase starts from pm + 8 for the same
    // reason.
    pmPhase = static_cast<std::uint16_t>(pmPhase + 8);
    amPhase = static_cast<std::uint16_t>(amPhase + 4);
    const std::uint32_t pm = tables.vibrato[pmPhase >> 8];
    const std::uint32_t am = tables.tremolo[amPhase >> 8];
    previous = current;
    current = 0;
    for (OpllChannel& channel : channels) current += channel.GetSample(tables, pm, am);
    // A sum of 0 is where the last channel can have fallen silent.
    if (!current && silenceSkip && AllSilent()) {
      silent = true;
      if (counter < step) SkipSamples();
      return;
    }
  }
}

Apu::Sample Vrc7::Sound::GetSample() {
  if (!output) return 0;

  if (silent) {
    if (counter < step) SkipSamples();
    counter -= step;
    if (!previous) return 0;
  } else {
    Synthesise();
    counter -= step;
  }

  // Between the last two FM samples, by where the output sample falls; the FM sum goes out
  // without the filter.
  const std::int64_t c = counter;
  // counter now holds how far the last FM sample overshot the output sample. At c = 0 the result
  // is current alone, and it leans towards previous as c grows.
  const std::int64_t value = ((FM_SAMPLE - c) * current + c * previous) / FM_SAMPLE;
  return static_cast<Apu::Sample>(value * 8 * output / 85);
}

void Vrc7::Sound::SaveState(State::Saver& saver, std::uint32_t id) const {
  // The slots lag behind while samples are skipped, so they must catch up before being written.
  Settle();
  saver.Begin(id);
  saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(regSelect)).End();
  for (std::uint32_t i = 0; i < NUM_CHANNELS; ++i) channels[i].SaveState(saver, CHUNK_CH0 + (i << 16));
  saver.End();
}

void Vrc7::Sound::LoadState(State::Loader& loader) {
  // Settles the backlog on the old channels first, so that it isn't replayed on the loaded ones.
  Refresh();
  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk == CHUNK_REG) {
      regSelect = loader.Read8();
    } else {
      // Reverses the id that SaveState builds from the channel number. An id below CHUNK_CH0 wraps
      // to a large value and fails the range test.
      const std::uint32_t i = (chunk - CHUNK_CH0) >> 16;
      if ((chunk & 0xFFFF) == (CHUNK_CH0 & 0xFFFF) && (chunk & 0xFF000000) == 0 && i < NUM_CHANNELS)
        channels[i].LoadState(loader, tables);
    }
  });
  silent = silenceSkip && AllSilent();
}

}  // namespace Vud::Core::Boards::Konami

ZVR_BOARD_FAMILY(konamiVrc7Family, ZVR_BOARD_MAKER(Konami::Vrc7))
