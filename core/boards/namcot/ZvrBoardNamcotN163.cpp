/*
 * Routes the chip's CPU ports to the bank switches, the IRQ counter and the sound unit. A write to
 * $F800 sets a pointer into the sound RAM, and accesses at $4800 go through that pointer. The RAM
 * is the master copy: the nibble table and the channel fields that GetSample plays from are
 * derived from it. Code that fills the RAM by another way than WriteData must therefore rebuild
 * them, as Reset does for the table after a battery load and LoadState does for both.
 */
#include "core/boards/namcot/ZvrBoardNamcotN163.hpp"

#include <algorithm>

#include "core/ZvrCpu.hpp"
#include "core/ZvrFile.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Namcot {

// The bench and some hosts build boards without handing over the sound unit; the CPU owns it.
N163::N163(const Context& context)
    : BankPorts(context), irq(*context.cpu), sound(context.SoundUnit(), true) {}

bool N163::KeepsSoundRam() const {
  return board.battery && (board.id == 0x13660001 || board.id == 0x13668001);
}

// The sound bytes go straight into the RAM here, so the nibble table does not match them until
// Reset runs.
void N163::Load(File& file) {
  if (!KeepsSoundRam()) {
    Board::Load(file);
    return;
  }
  const Ram& wram = wrk.GetSource(0);
  // The W-RAM comes first and the 128 sound bytes follow. Without W-RAM the first block is null
  // with size 0. Save must keep the same order and sizes, or existing battery files would load
  // into the wrong places.
  const File::LoadBlock blocks[] = {
      {board.GetWram() ? wram.Mem() : nullptr, board.GetWram() ? std::min(board.GetWram(), wram.Size()) : 0},
      {sound.GetExRam(), Sound::RAM_SIZE}};
  file.Load(File::BATTERY, blocks, 2);
}

void N163::Save(File& file) const {
  if (!KeepsSoundRam()) {
    Board::Save(file);
    return;
  }
  const Ram& wram = wrk.GetSource(0);
  const File::SaveBlock blocks[] = {
      {board.GetWram() ? wram.Mem() : nullptr, board.GetWram() ? std::min(board.GetWram(), wram.Size()) : 0},
      {sound.GetExRam(), Sound::RAM_SIZE}};
  file.Save(File::BATTERY, blocks, 2);
}

void N163::SubReset(bool hard) {
  irq.Reset(hard, hard || irq.Connected());

  MapPeeks<N163, &N163::Peek_4800>(0x4800, 0x4FFF);
  MapPokes<N163, &N163::Poke_4800>(0x4800, 0x4FFF);
  MapPeeks<N163, &N163::Peek_5000>(0x5000, 0x57FF);
  MapPokes<N163, &N163::Poke_5000>(0x5000, 0x57FF);
  MapPeeks<N163, &N163::Peek_5800>(0x5800, 0x5FFF);
  MapPokes<N163, &N163::Poke_5800>(0x5800, 0x5FFF);

  MapBanks();
  MapPokes<N163, &N163::Poke_C000>(0xC000, 0xDFFF);
  MapPokes<N163, &N163::Poke_F800>(0xF800, 0xFFFF);
}

// Values below 0xE0 pick a 1K page of source 1, higher ones a page of source 0 by their low bit.
// Writing 0xE1 to $C800 arrives with address 0x400, so slot 1 shows page 1 of source 0.
void N163::SwapNmt(std::uint32_t address, std::uint32_t data) const {
  ppu->Update();
  const std::uint32_t slot = address >> 10 & 0x3;
  if (data < 0xE0)
    nmt.Source(1).SwapBank<SIZE_1K>(slot * SIZE_1K, data);
  else
    nmt.Source(0).SwapBank<SIZE_1K>(slot * SIZE_1K, data & 0x1);
}

std::uint32_t N163::Peek_4800(std::uint32_t) { return sound.ReadData(); }
void N163::Poke_4800(std::uint32_t, std::uint32_t data) { sound.WriteData(data); }

// The counter is brought up to date before it is read or changed, as its clocks may be applied
// late.
std::uint32_t N163::Peek_5000(std::uint32_t) {
  irq.Update();
  return irq.GetUnit().count & 0xFF;
}

// Replaces only the low byte and clears the IRQ. A counter that has stopped at 0xFFFF counts again
// once a write moves it off that value with bit 15 still set.
void N163::Poke_5000(std::uint32_t, std::uint32_t data) {
  irq.Update();
  irq.GetUnit().count = (irq.GetUnit().count & 0xFF00) | (data & 0xFF);
  cpu->ClearIRQ(Cpu::IRQ_EXT);
}

std::uint32_t N163::Peek_5800(std::uint32_t) {
  irq.Update();
  return irq.GetUnit().count >> 8;
}

void N163::Poke_5800(std::uint32_t, std::uint32_t data) {
  irq.Update();
  irq.GetUnit().count = (data << 8 & 0xFF00) | (irq.GetUnit().count & 0xFF);
  cpu->ClearIRQ(Cpu::IRQ_EXT);
}

// $C000, $C800, $D000 and $D800 each serve one slot: address bits 11-12 name it.
void N163::Poke_C000(std::uint32_t address, std::uint32_t data) { SwapNmt((address - 0xC000) >> 1, data); }

void N163::Poke_F800(std::uint32_t, std::uint32_t data) { sound.WriteAddress(data); }

// The sound chip.

N163::Sound::Sound(Apu& apu, bool connect) : SoundChip(apu) { Start(connect); }

// The RAM survives: the battery file is loaded into it before the first reset, and the game
// must be able to read that back. Its samples are rebuilt so that they match it.
void N163::Sound::Reset() {
  increment = 1;
  address = 0;
  // A scale of 0 is never divided by, because startChannel 8 keeps GetSample out of its loop until
  // UpdateChannelCount sets both.
  scale = 0;
  startChannel = 8;
  for (std::uint32_t at = 0; at < RAM_SIZE; ++at) SetRamByte(at, ram[at]);
  for (BaseChannel& channel : channels) channel = BaseChannel();
  dcBlocker.Reset();
}

bool N163::Sound::UpdateSettings() {
  const bool audible = SetLevel(GetVolume(Apu::CHANNEL_N163) * 68 / 85);
  // The rate is the timer's advance per output sample with 20 fraction bits, the same unit as
  // scale. The 64-bit arithmetic holds the shifted clock, and the minimum of 1 prevents a division
  // by zero.
  const std::uint64_t divisor =
      std::max<std::uint64_t>(std::uint64_t{GetSampleRate()} * GetCpuClockDivider() * 45, 1);
  rate = static_cast<std::uint32_t>((std::uint64_t{GetCpuClockBase()} << 20) / divisor);
  return audible;
}

void N163::Sound::WriteAddress(std::uint32_t data) {
  address = data & 0x7F;
  increment = data >> 7 & 0x1;
}

std::uint32_t N163::Sound::ReadData() {
  const std::uint32_t data = ram[address];
  address = (address + increment) & 0x7F;
  return data;
}

// Each byte holds two samples, low nibble first, stored times four: 0xA3 at address 0 gives
// wave[0] = 0x0C and wave[1] = 0x28.
void N163::Sound::SetRamByte(std::uint32_t at, std::uint32_t data) {
  ram[at] = static_cast<std::uint8_t>(data);
  wave[at * 2] = static_cast<std::uint8_t>((data & 0x0F) << 2);
  wave[at * 2 + 1] = static_cast<std::uint8_t>((data >> 4 & 0x0F) << 2);
}

// Gathers the 18-bit frequency from three registers in the RAM, so the RAM must already hold the
// new byte.
void N163::Sound::UpdateFrequency(BaseChannel& channel, std::uint32_t base) const {
  channel.frequency = std::uint32_t{ram[base + 2]} << 8 | ram[base] | (ram[base + 4] & 0x3U) << 16;
}

// Bits 4-6 hold the number of playing voices less one, and the highest channels play first. 0x10
// gives two voices: scale 0x200000 and startChannel 6.
void N163::Sound::UpdateChannelCount(std::uint32_t data) {
  const std::uint32_t enabled = data >> 4 & 0x7;
  scale = (enabled + 1) << 20;
  startChannel = 7 - enabled;
}

void N163::Sound::WriteData(std::uint32_t data) {
  // Comes before any register changes, so that sound already due is made with the old values.
  Update();
  data &= 0xFF;
  SetRamByte(address, data);

  // Eight registers for each channel start at 0x40: address 0x6C is register 4 of channel 5, with
  // base 0x68.
  if (address >= 0x40) {
    const std::uint32_t base = address & 0x78;
    BaseChannel& channel = channels[(address - 0x40) >> 3];
    switch (address & 0x7) {
      case 0x4: {
        const std::uint32_t length = (0x100 - (data & 0xFC)) << 18;
        // The low two bits belong to the frequency, so changing them alone leaves the phase
        // running. 0xF0 gives a length of 16 samples; the smallest possible is 4, so an active
        // channel never has a length of 0.
        if (channel.waveLength != length) {
          channel.waveLength = length;
          channel.phase = 0;
        }
        channel.lengthFlag = data >> 5;
        UpdateFrequency(channel, base);
        break;
      }
      case 0x0:
      case 0x2:
        UpdateFrequency(channel, base);
        break;
      case 0x6:
        channel.waveOffset = data;
        break;
      case 0x7:
        channel.volume = (data & 0x0F) << 4;
        // The last register carries channel 7's volume and the voice count together.
        if (address == 0x7F) UpdateChannelCount(data);
        break;
      default:
        break;
    }
    // Cached here for GetSample, since any of these registers can silence or wake the channel.
    channel.active = channel.Active();
  }

  address = (address + increment) & 0x7F;
}

Apu::Sample N163::Sound::GetSample() {
  // With no output level the timers and phases stand still.
  if (!output) return 0;

  std::uint32_t sum = 0;
  if (startChannel < 8) {
    for (std::uint32_t k = startChannel; k < 8; ++k) {
      BaseChannel& channel = channels[k];
      if (!channel.active) continue;
      // More voices mean a larger scale and so slower steps for each. With two voices, timer 0 and
      // a rate of 0x300000 give one step and leave 0x100000 for the next sample.
      const std::uint32_t t = channel.timer + rate;
      channel.timer = t % scale;
      channel.phase = static_cast<std::uint32_t>(
          (channel.phase + std::uint64_t{channel.frequency} * (t / scale)) % channel.waveLength);
      sum += channel.volume * wave[(channel.waveOffset + (channel.phase >> 18)) & 0xFF];
    }
  }
  return Mix(sum);
}

// The channels' timers and phases are not stored; the address byte has the layout that
// WriteAddress takes.
void N163::Sound::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);
  saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(address | increment << 7)).End();
  saver.Begin(CHUNK_RAM).Compress(ram, RAM_SIZE).End();
  saver.End();
}

void N163::Sound::LoadState(State::Loader& loader) {
  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk == CHUNK_REG) {
      const std::uint32_t data = loader.Read8();
      increment = data >> 7;
      address = data & 0x7F;
    } else if (chunk == CHUNK_RAM) {
      std::uint8_t bytes[RAM_SIZE];
      loader.Uncompress(bytes, RAM_SIZE);
      // The whole RAM is filled before the channels are rebuilt from it. Their phases and timers
      // restart at 0.
      for (std::uint32_t at = 0; at < RAM_SIZE; ++at) SetRamByte(at, bytes[at]);
      for (std::uint32_t k = 0; k < 8; ++k) {
        BaseChannel& channel = channels[k];
        const std::uint32_t base = 0x40 + 8 * k;
        channel = BaseChannel();
        UpdateFrequency(channel, base);
        channel.waveLength = (0x100U - (ram[base + 4] & 0xFCU)) << 18;
        channel.lengthFlag = ram[base + 4] >> 5;
        channel.waveOffset = ram[base + 6];
        channel.volume = (ram[base + 7] & 0x0FU) << 4;
        channel.active = channel.Active();
      }
      UpdateChannelCount(ram[0x7F]);
    }
  });
}

}  // namespace Vud::Core::Boards::Namcot

ZVR_BOARD_FAMILY(namcot163Family, ZVR_BOARD_MAKER(Namcot::N163))
