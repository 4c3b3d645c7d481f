/*
 * Turns register writes into bank switches, IRQ counter changes and, on the board with sound,
 * three mixed voices. Poke_A000 acts on the command latched by an earlier write, and
 * Sound::WriteReg likewise needs its register selected first. Both bring the affected unit up to
 * date before changing it, so elapsed time is accounted under the old values. For each sample,
 * GetSample clocks the shared envelope and noise once and hands their results to every voice. The
 * generators subtract rate from timers whose periods are scaled by fixed, so UpdateSettings has to
 * fetch both before the periods are worked out.
 */
#include "core/boards/sunsoft/ZvrBoardSunsoftFme7.hpp"

#include <algorithm>
#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Sunsoft {

Fme7::Fme7(const Context& context) : Board(context), irq(*context.cpu) {}

void Fme7::SubReset(bool hard) {
  if (hard) command = 0;
  // A soft reset leaves the counter running if it was; a hard reset disconnects it.
  irq.Reset(hard, !hard && irq.Connected());

  Map(0x6000, 0x7FFF, OpenWindowPeek());
  MapPokes<Fme7, &Fme7::Poke_8000>(0x8000, 0x9FFF);
  MapPokes<Fme7, &Fme7::Poke_A000>(0xA000, 0xBFFF);
}

void Fme7::Poke_A000(std::uint32_t address, std::uint32_t data) {
  const std::uint32_t reg = command & 0x0F;
  switch (reg) {
    case 0x0:
    case 0x1:
    case 0x2:
    case 0x3:
    case 0x4:
    case 0x5:
    case 0x6:
    case 0x7:
      ppu->Update();
      // The register number is also the 1K slot: register 5 sets the bank at 0x1400.
      chr.Source(0).SwapBank<SIZE_1K>(reg * SIZE_1K, data);
      break;
    case 0x8:
      // Bit 6 alone selects RAM that is switched off: the window stays as it is.
      if ((data & 0xC0) == 0x40) break;
      // With bit 6 set, bit 7 is set too at this point, so source 0 is the enabled RAM; with bit 6
      // clear the window shows source 1.
      wrk.Source((data & 0x40) ? 0 : 1).SwapBank<SIZE_8K, 0x0000>(data);
      break;
    case 0x9:
    case 0xA:
    case 0xB:
      // Registers 9, A and B reach offsets 0x0000, 0x2000 and 0x4000; the last 8K is not switched
      // here.
      prg.Source(0).SwapBank<SIZE_8K>((reg - 0x9) * SIZE_8K, data);
      break;
    case 0xC:
      Poke_Nmt_Vh01(this, address, data);
      break;
    case 0xD:
      irq.Update();
      // Bit 7 starts and stops the counting, while bit 0 only decides whether reaching 0 signals.
      irq.Connect(data & 0x80);
      // Has to be exactly 0 or 1, because Irq::Clock signals on count < enabled, which then holds
      // only for a count of 0.
      irq.GetUnit().enabled = data & 0x01;
      cpu->ClearIRQ(Cpu::IRQ_EXT);
      break;
    case 0xE:
      irq.Update();
      irq.GetUnit().count = (irq.GetUnit().count & 0xFF00) | data;
      break;
    // The command is masked to four bits, so only register F, the high byte of the count, arrives
    // here.
    default:
      irq.Update();
      irq.GetUnit().count = (data << 8 & 0xFF00) | (irq.GetUnit().count & 0x00FF);
      break;
  }
}

// The bench and some hosts build boards without handing over the sound unit; the CPU owns it.
S5b::S5b(const Context& context) : Fme7(context), sound(context.SoundUnit(), true) {}

void S5b::SubReset(bool hard) {
  // The base maps nothing above $BFFF, which leaves the upper 16K to the sound chip's select and
  // data ports.
  Fme7::SubReset(hard);

  MapPokes<S5b, &S5b::Poke_C000>(0xC000, 0xDFFF);
  MapPokes<S5b, &S5b::Poke_E000>(0xE000, 0xFFFF);
}

// The sound chip.

const std::uint16_t S5b::Sound::levels[32] = {0,    89,   106,  127,  152,  181,  216,   257,   306,   364,  433,
                                              515,  613,  729,  867,  1031, 1226, 1458,  1733,  2060,  2449, 2911,
                                              3460, 4113, 4889, 5811, 6907, 8209, 9757, 11597, 13784, 16383};

namespace {

// Timers count in signed 32-bit units; a period that would not fit is held at the largest one.
std::uint32_t Period(std::uint64_t units) { return static_cast<std::uint32_t>(std::min<std::uint64_t>(units, 0x7FFFFFFF)); }

// A new period keeps the time already run of the old one.
void Retime(std::int32_t& timer, std::uint32_t& frequency, std::uint32_t newFrequency) {
  // With 30 units left of 100, 70 have run, so a new period of 160 leaves 90. A new period of 50
  // would give -20 and is held at 0. The sum is done in 64 bits since it can pass the signed
  // 32-bit range.
  const std::int64_t next = std::int64_t{timer} + newFrequency - frequency;
  timer = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 0, 0x7FFFFFFF));
  frequency = newFrequency;
}

std::uint32_t VolumeLevel(std::uint32_t ctrl) {
  // Spreads the 4-bit volume over the odd entries of the 32-step table: 1 takes entry 3, 15 takes
  // entry 31, and 0 stays silent.
  return S5b::Sound::levels[(ctrl & 0x0F) ? 2 * (ctrl & 0x0F) + 1 : 0];
}

}  // namespace

template <class Self>
void S5b::Sound::Timed<Self>::UpdateFrequency(std::uint32_t fixed) {
  // PeriodOf reads length, so the caller stores the new length first.
  Retime(timer, frequency, static_cast<const Self&>(*this).PeriodOf(fixed));
}

// Built here, beside Retime, for the three generators.
template void S5b::Sound::Timed<S5b::Sound::Envelope>::UpdateFrequency(std::uint32_t);
template void S5b::Sound::Timed<S5b::Sound::Noise>::UpdateFrequency(std::uint32_t);
template void S5b::Sound::Timed<S5b::Sound::Square>::UpdateFrequency(std::uint32_t);

std::uint32_t S5b::Sound::Envelope::PeriodOf(std::uint32_t fixed) const {
  // A length of 0 runs at half the period of length 1, unlike noise and squares, where 0 counts as
  // 1. The product is formed in 64 bits before it is capped.
  return Period(std::uint64_t{fixed} * (length ? 16 * std::uint64_t{length} : 8));
}

// Restarts the ramp, even if the same shape is written again. The level index is attack ^ count
// with count falling from 31, so attack 0 gives a falling ramp and 31 a rising one.
void S5b::Sound::Envelope::WriteShape(std::uint32_t data) {
  holding = 0;
  attack = (data & 0x04) ? 31 : 0;
  if (data & 0x08) {
    hold = data & 0x01;
    alternate = data >> 1 & 0x01;
  } else {
    hold = 1;
    // Without bit 3 the ramp runs once and ends silent: a rising one is flipped at its end so that
    // it holds at entry 0 instead of 31.
    alternate = attack ? 1 : 0;
  }
  timer = static_cast<std::int32_t>(frequency);
  count = 31;
  volume = levels[(data & 0x04) ? 0 : 31];
}

std::uint32_t S5b::Sound::Envelope::Clock(std::uint32_t rate) {
  if (!holding) {
    timer -= static_cast<std::int32_t>(rate);
    // One sample may span several steps, so count can drop well below 0. The loop relies on a
    // frequency above 0.
    while (timer < 0) {
      timer += static_cast<std::int32_t>(frequency);
      --count;
    }
  }

  std::uint32_t index;
  if (count >= 0 && count <= 31) {
    index = attack ^ static_cast<std::uint32_t>(count);
  } else if (hold) {
    if (alternate) attack ^= 31;
    count = 0;
    holding = 1;
    index = attack;
  } else {
    // Bit 5 of a negative count tells whether an odd number of ramps was overrun: it is set from
    // -1 to -32, and clear from -33 to -64, where two flips cancel out.
    if (alternate && (static_cast<std::uint32_t>(count) & 0x20)) attack ^= 31;
    count = 31;
    index = attack ^ 31U;
  }
  volume = levels[index & 0x1F];
  return volume;
}

std::uint32_t S5b::Sound::Noise::PeriodOf(std::uint32_t fixed) const {
  return Period(std::uint64_t{fixed} * 16 * (length ? length : 1));
}

std::uint32_t S5b::Sound::Noise::Clock(std::uint32_t rate) {
  timer -= static_cast<std::int32_t>(rate);
  while (timer < 0) {
    timer += static_cast<std::int32_t>(frequency);
    // The output flips when the two lowest bits differ. It is all ones or all zeros, so a voice
    // can test any bit of it.
    if ((rng ^ rng >> 1) & 0x1) dc = ~dc;
    // A 17-bit shift register: from 1 it goes to 0x12000. It must never become 0, since it would
    // stay there and the noise would stop.
    rng = ((rng & 0x1) ? rng ^ 0x24000 : rng) >> 1;
  }
  return dc;
}

std::uint32_t S5b::Sound::Square::PeriodOf(std::uint32_t fixed) const {
  return Period(std::uint64_t{fixed} * 16 * (length ? length : 1));
}

void S5b::Sound::Square::WriteVolume(std::uint32_t data) {
  ctrl = data & 0x1F;
  volume = VolumeLevel(ctrl);
}

void S5b::Sound::Square::WriteStatus(std::uint32_t data) {
  // Bit 0 switches the tone off and bit 3 the noise.
  status = data & 0x09;
  // A disabled tone holds its output high, so the volume alone sounds.
  if (status & 0x01) dc = ~0U;
}

// Returns the voice's level averaged over one sample, so edges that fall inside the sample are
// weighed instead of lost.
std::uint32_t S5b::Sound::Square::GetSample(std::uint32_t rate, std::uint32_t envelope, std::uint32_t noise) {
  const std::int32_t old = timer;
  timer -= static_cast<std::int32_t>(rate);
  const std::uint32_t m = (ctrl & 0x10) ? envelope : volume;
  const std::uint32_t toggle = (status & 0x01) ? 0 : ~0U;

  // A silent voice, by level or by the noise gate, still runs its timer and flips, so it comes
  // back in the right phase.
  if (m == 0 || (!(status & 0x08) && !(noise & 0x08))) {
    while (timer < 0) {
      timer += static_cast<std::int32_t>(frequency);
      dc ^= toggle;
    }
    return 0;
  }

  // No edge within this sample, so the output is the full level or nothing.
  if (timer >= 0) return m & dc;

  // Weigh the high parts of the sample by the time spent in them.
  std::uint64_t high = static_cast<std::uint32_t>(old) & dc;
  // The time left after the first edge. With rate 100, 30 units left, frequency 50 and the output
  // high, rest is 70: 30 high, 50 low and 20 high give 50 of 100, so half the level is returned.
  std::uint32_t rest = static_cast<std::uint32_t>(-std::int64_t{timer});
  timer += static_cast<std::int32_t>(frequency);
  for (;;) {
    dc ^= toggle;
    high += std::min(frequency, rest) & dc;
    if (timer >= 0) break;
    timer += static_cast<std::int32_t>(frequency);
    rest -= frequency;
  }
  return static_cast<std::uint32_t>((m * high + rate / 2) / rate);
}

S5b::Sound::Sound(Apu& apu, bool connect) : SoundChip(apu) { Start(connect); }

void S5b::Sound::Reset() {
  active = 0;
  regSelect = 0;
  envelope.Reset(fixed);
  for (Square& square : squares) square.Reset(fixed);
  noise.Reset(fixed);
  dcBlocker.Reset();
}

bool S5b::Sound::UpdateSettings() {
  const bool audible = SetLevel(GetVolume(Apu::CHANNEL_S5B) * 94 / 85);
  // Must come before the generators are updated, as their periods are multiples of fixed.
  GetTimerClock(rate, fixed);
  envelope.UpdateSettings(fixed);
  for (Square& square : squares) square.UpdateSettings(fixed);
  noise.UpdateSettings(fixed);
  return audible;
}

void S5b::Sound::WriteReg(std::uint32_t data) {
  // Samples already due are produced with the old register values.
  Update();
  active = 1;

  const std::uint32_t reg = regSelect & 0x0F;
  switch (reg) {
    case 0x0:
    case 0x2:
    case 0x4: {
      // Registers come in pairs for each voice, low byte then high nibble, so registers 2 and 3
      // both reach voice 1.
      Square& square = squares[reg >> 1];
      square.length = (data & 0xFF) | (square.length & 0xF00);
      square.UpdateFrequency(fixed);
      break;
    }
    case 0x1:
    case 0x3:
    case 0x5: {
      Square& square = squares[reg >> 1];
      square.length = (data & 0x0F) << 8 | (square.length & 0xFF);
      square.UpdateFrequency(fixed);
      break;
    }
    case 0x6:
      noise.length = data & 0x1F;
      noise.UpdateFrequency(fixed);
      break;
    case 0x7:
      // The shift brings each voice's tone and noise bits to positions 0 and 3. With 0x38 every
      // voice gets 0x08: tone on, noise off.
      for (std::uint32_t i = 0; i < 3; ++i) squares[i].WriteStatus(data >> i);
      break;
    case 0x8:
    case 0x9:
    case 0xA:
      squares[reg - 0x8].WriteVolume(data);
      break;
    case 0xB:
      envelope.length = (data & 0xFF) | (envelope.length & 0xFF00);
      envelope.UpdateFrequency(fixed);
      break;
    case 0xC:
      envelope.length = (data & 0xFF) << 8 | (envelope.length & 0xFF);
      envelope.UpdateFrequency(fixed);
      break;
    case 0xD:
      envelope.WriteShape(data);
      break;
    default:
      break;
  }
}

Apu::Sample S5b::Sound::GetSample() {
  // When muted the generators are not clocked either, so they stand still.
  if (!active || !output) return 0;

  const std::uint32_t envelopeLevel = envelope.Clock(rate);
  const std::uint32_t noiseOutput = noise.Clock(rate);
  std::uint32_t sum = 0;
  for (Square& square : squares) sum += square.GetSample(rate, envelopeLevel, noiseOutput);

  return Mix(sum);
}

// Timers, the noise shift register and the levels are not stored; LoadState restarts or recomputes
// them.
void S5b::Sound::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);
  saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(regSelect)).End();

  saver.Begin(CHUNK_ENV).Begin(CHUNK_REG);
  saver.Write8(static_cast<std::uint8_t>((envelope.holding ? 0x1 : 0x0) | (envelope.hold ? 0x2 : 0x0) |
                                         (envelope.alternate ? 0x4 : 0x0) | (envelope.attack ? 0x8 : 0x0)));
  saver.Write8(static_cast<std::uint8_t>(envelope.count));
  saver.Write16(static_cast<std::uint16_t>(envelope.length));
  saver.End().End();

  saver.Begin(CHUNK_NOI).Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(noise.length)).End().End();

  for (std::uint32_t i = 0; i < 3; ++i) {
    const Square& square = squares[i];
    // The voice number is added to the third character of the chunk id, and LoadState takes it
    // back from there.
    saver.Begin(CHUNK_SQ0 + (i << 16)).Begin(CHUNK_REG);
    // The tone bit is stored inverted, 1 meaning on: status 0x08 with ctrl 0x0F is written as
    // 0x1F.
    saver.Write8(static_cast<std::uint8_t>(((square.status & 0x01) ? 0x00 : 0x01) | square.ctrl << 1));
    saver.Write8(static_cast<std::uint8_t>(square.length & 0xFF));
    saver.Write8(static_cast<std::uint8_t>((square.length >> 8 & 0x0F) | ((square.status & 0x08) ? 0x10 : 0x00)));
    saver.End().End();
  }

  saver.End();
}

void S5b::Sound::LoadState(State::Loader& loader) {
  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk == CHUNK_REG) {
      regSelect = loader.Read8();
    } else if (chunk == CHUNK_ENV || chunk == CHUNK_NOI || chunk == CHUNK_SQ0 || chunk == CHUNK_SQ0 + (1U << 16) ||
               chunk == CHUNK_SQ0 + (2U << 16)) {
      loader.ReadChunks([&](std::uint32_t sub) {
        if (sub == CHUNK_REG) {
          if (chunk == CHUNK_ENV) {
            std::uint8_t data[4];
            loader.Read(data, sizeof data);
            envelope.holding = data[0] & 0x1;
            envelope.hold = data[0] >> 1 & 0x1;
            envelope.alternate = data[0] >> 2 & 0x1;
            envelope.attack = (data[0] & 0x8) ? 31 : 0;
            // Masked to 0-31 so that the table lookup below stays in range.
            envelope.count = data[1] & 0x1F;
            envelope.length = data[2] | data[3] << 8;
            envelope.volume = levels[envelope.attack ^ static_cast<std::uint32_t>(envelope.count)];
            // Comes after length is restored, because the period is computed from it.
            envelope.UpdateSettings(fixed);
          } else if (chunk == CHUNK_NOI) {
            noise.length = loader.Read8() & 0x1F;
            noise.dc = 0;
            noise.rng = 1;
            noise.UpdateSettings(fixed);
          } else {
            Square& square = squares[(chunk >> 16 & 0xFF) - '0'];
            std::uint8_t data[3];
            loader.Read(data, sizeof data);
            square.status = ((~data[0]) & 0x1) | (data[2] >> 1 & 0x8);
            square.ctrl = data[0] >> 1 & 0x1F;
            square.length = (data[2] & 0x0F) << 8 | data[1];
            // A disabled tone has to start high, since its output never toggles.
            square.dc = (square.status & 0x1) ? ~0U : 0U;
            square.volume = VolumeLevel(square.ctrl);
            square.UpdateSettings(fixed);
          }
        }
      });
    }
  });
}

}  // namespace Vud::Core::Boards::Sunsoft

ZVR_BOARD_FAMILY(sunsoftFme7Family, ZVR_BOARD_MAKER(Sunsoft::Fme7), ZVR_BOARD_MAKER(Sunsoft::S5b))
