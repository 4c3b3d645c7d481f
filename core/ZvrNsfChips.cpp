/*
 * Joins the expansion sound chips that a file's chip bits name into a single mixer channel. The
 * constructor builds just the named chips, and the null pointers left for the rest decide what is
 * mapped, clocked, mixed and saved. Register writes arrive either through the ports set up in
 * MapPorts or through Write, which counts on WritesAt having accepted the address first. The mixer
 * takes the summed samples from GetSample, while Clock steps the MMC5 and disk system units and
 * keeps their next steps as offsets from the stamp it returned.
 */
#include "core/ZvrNsfChips.hpp"

#include <algorithm>
#include <cstring>

#include "core/ZvrCpu.hpp"

namespace Vud {
namespace Core {

namespace {

// A stamp moved by the sound unit's frame end stays far below this; a loaded one is held here.
constexpr Apu::Cycle MAX_CLOCK_LEAD = 0x00FFFFFF;

}  // namespace

// The base is told whether the channel needs clocking, which holds just for the two chips that
// Clock steps. Connect comes last because UpdateSettings asks the chips already built whether one
// of them can be heard; with no chip bit set it answers false.
Nsf::Chips::Chips(Apu& apu, std::uint32_t bits) : Apu::Channel(apu, (bits & (CHIP_MMC5 | CHIP_FDS)) != 0) {
  if (bits & CHIP_MMC5) mmc5 = std::make_unique<Mmc5>(apu);
  if (bits & CHIP_VRC6) vrc6 = std::make_unique<Boards::Konami::Vrc6::Sound>(apu, false);
  if (bits & CHIP_VRC7) vrc7 = std::make_unique<Boards::Konami::Vrc7::Sound>(apu, false);
  if (bits & CHIP_FDS) fds = std::make_unique<FdsSound>(apu, false);
  if (bits & CHIP_S5B) s5b = std::make_unique<Boards::Sunsoft::S5b::Sound>(apu, false);
  if (bits & CHIP_N163) n163 = std::make_unique<Boards::Namcot::N163::Sound>(apu, false);
  Connect(UpdateSettings());
}

void Nsf::Chips::Reset() {
  clocks = Clocks();
  if (mmc5) {
    mmc5->Reset();
    // The multiplier's factors and the ExRAM are members added to the sound class here, so its own
    // Reset can't reach them.
    std::fill(std::begin(mmc5->factors), std::end(mmc5->factors), std::uint8_t{0});
    ClearExRam();
  }
  if (vrc6) vrc6->Reset();
  if (vrc7) vrc7->Reset();
  if (fds) fds->Reset();
  if (s5b) s5b->Reset();
  if (n163) n163->Reset();
}

bool Nsf::Chips::UpdateSettings() {
  // Zero offsets make both clocked chips due at the very next stamp passed to Clock.
  clocks = Clocks();
  bool audible = false;
  // Every chip re-reads its settings, whatever the others answer.
  if (mmc5) audible |= mmc5->UpdateSettings();
  if (vrc6) audible |= vrc6->UpdateSettings();
  if (vrc7) audible |= vrc7->UpdateSettings();
  if (fds) audible |= fds->UpdateSettings();
  if (s5b) audible |= s5b->UpdateSettings();
  if (n163) audible |= n163->UpdateSettings();
  return audible;
}

Apu::Sample Nsf::Chips::GetSample() {
  Apu::Sample sample = 0;
  if (mmc5) sample += mmc5->GetSample();
  if (vrc6) sample += vrc6->GetSample();
  if (vrc7) sample += vrc7->GetSample();
  if (fds) sample += fds->GetSample();
  if (s5b) sample += s5b->GetSample();
  if (n163) sample += n163->GetSample();
  return sample;
}

// Runs each clocked chip that is due by target and returns the earlier of their next steps. With
// time 100, target 120 and offsets 0 for the MMC5 and 30 for the disk system, only the MMC5 runs;
// if it answers 150, the result is 130 and the offsets become 20 and 0. An absent chip stands at
// NONE, so the other one decides the minimum.
Apu::Cycle Nsf::Chips::Clock(Apu::Cycle time, Apu::Cycle scale, Apu::Cycle target) {
  Apu::Cycle mmc5Next = Apu::NONE, fdsNext = Apu::NONE;
  if (mmc5) {
    mmc5Next = time + clocks.mmc5;
    if (mmc5Next <= target) mmc5Next = mmc5->Clock(mmc5Next, scale, target);
  }
  if (fds) {
    fdsNext = time + clocks.fds;
    if (fdsNext <= target) fdsNext = fds->Clock(fdsNext, scale, target);
  }
  const Apu::Cycle next = std::min(mmc5Next, fdsNext);
  // Subtracting the minimum can't go below zero, and the chip due first ends up with offset 0.
  // NONE is stored as 0 because it is no real stamp to measure from.
  clocks.mmc5 = mmc5Next == Apu::NONE ? 0 : mmc5Next - next;
  clocks.fds = fdsNext == Apu::NONE ? 0 : fdsNext - next;
  return next;
}

// The handlers use their chip's pointer unchecked, so a port is mapped only when its chip was
// built.
void Nsf::Chips::MapPorts(Cpu& cpu) {
  if (fds) fds->MapPorts(cpu, &Io::Peeker<Chips, &Chips::Peek_Open>);
  if (n163) cpu.Map(0x4800).Set(this, &Io::Peeker<Chips, &Chips::Peek_4800>, &Io::Poker<Chips, &Chips::Poke_4800>);
  if (mmc5) {
    for (const std::uint32_t address : {0x5000U, 0x5002U, 0x5003U, 0x5004U, 0x5006U, 0x5007U, 0x5010U, 0x5011U})
      cpu.Map(address).Set(this, &Io::Peeker<Chips, &Chips::Peek_Open>, &Io::Poker<Chips, &Chips::Poke_5000>);
    cpu.Map(0x5015).Set(this, &Io::Peeker<Chips, &Chips::Peek_5015>, &Io::Poker<Chips, &Chips::Poke_5015>);
    for (std::uint32_t address = 0x5205; address <= 0x5206; ++address)
      cpu.Map(address).Set(this, &Io::Peeker<Chips, &Chips::Peek_5205>, &Io::Poker<Chips, &Chips::Poke_5205>);
    // Stopping at $5FF5 leaves the addresses from $5FF6 on to the bank registers, so the last ten
    // bytes of the 1 KB array have no port here.
    for (std::uint32_t address = 0x5C00; address <= 0x5FF5; ++address)
      cpu.Map(address).Set(this, &Io::Peeker<Chips, &Chips::Peek_5C00>, &Io::Poker<Chips, &Chips::Poke_5C00>);
  }
}

// Must stay in step with Write, which relies on this answer for the chip being present and the
// register being in range.
bool Nsf::Chips::WritesAt(std::uint32_t address) const {
  const std::uint32_t reg = address & 0x0FFF;
  switch (address >> 12) {
    case 0x9:
      return (vrc6 && reg <= 2) || (vrc7 && (reg == 0x10 || reg == 0x30));
    case 0xA:
    case 0xB:
      return vrc6 && reg <= 2;
    case 0xC:
    case 0xE:
      return s5b && reg == 0;
    case 0xF:
      return n163 && reg == 0x800;
    default:
      return false;
  }
}

void Nsf::Chips::Write(std::uint32_t address, std::uint32_t data) {
  const std::uint32_t reg = address & 0x0FFF;
  switch (address >> 12) {
    case 0x9:
    case 0xA:
      if (vrc7 && reg == 0x10) {
        vrc7->SelectReg(data);
      } else if (vrc7 && reg == 0x30) {
        vrc7->WriteReg(data);
      } else if (vrc6) {
        // $9000-$9002 give square channel 0 and $A000-$A002 channel 1; $A001, for instance, is
        // register 1 of channel 1.
        const std::uint32_t channel = (address >> 12) - 0x9;
        if (reg == 0)
          vrc6->WriteSquareReg0(channel, data);
        else if (reg == 1)
          vrc6->WriteSquareReg1(channel, data);
        else
          vrc6->WriteSquareReg2(channel, data);
      }
      break;
    case 0xB:
      if (reg == 0)
        vrc6->WriteSawReg0(data);
      else if (reg == 1)
        vrc6->WriteSawReg1(data);
      else
        vrc6->WriteSawReg2(data);
      break;
    case 0xC:
      s5b->SelectReg(data);
      break;
    case 0xE:
      s5b->WriteReg(data);
      break;
    // Only $F800 gets here once WritesAt has agreed; it sets the address that the data port at
    // $4800 then works on.
    default:
      n163->WriteAddress(data);
      break;
  }
}

void Nsf::Chips::ClearExRam() {
  if (mmc5) std::fill(std::begin(mmc5->exRam), std::end(mmc5->exRam), std::uint8_t{0});
}

// Answers with the high byte of the address, as an undriven bus would: $5002 reads as $50.
std::uint32_t Nsf::Chips::Peek_Open(std::uint32_t address) { return address >> 8; }

std::uint32_t Nsf::Chips::Peek_4800(std::uint32_t) { return n163->ReadData(); }

void Nsf::Chips::Poke_4800(std::uint32_t, std::uint32_t data) { n163->WriteData(data); }

void Nsf::Chips::Poke_5000(std::uint32_t address, std::uint32_t data) {
  switch (address) {
    case 0x5000:
    case 0x5004:
      // Bit 2 of the address picks the square: 0 for $5000-$5003, 1 for $5004-$5007.
      mmc5->WriteSquareReg0(address >> 2 & 1, data);
      break;
    case 0x5002:
    case 0x5006:
      mmc5->WriteSquareReg1(address >> 2 & 1, data);
      break;
    case 0x5003:
    case 0x5007:
      mmc5->WriteSquareReg2(address >> 2 & 1, data);
      break;
    case 0x5010:
      mmc5->WritePcmReg0(data);
      break;
    default:
      mmc5->WritePcmReg1(data);
      break;
  }
}

std::uint32_t Nsf::Chips::Peek_5015(std::uint32_t) { return mmc5->ReadCtrl(); }

void Nsf::Chips::Poke_5015(std::uint32_t, std::uint32_t data) { mmc5->WriteCtrl(data); }

std::uint32_t Nsf::Chips::Peek_5205(std::uint32_t address) {
  // Multiplied afresh on each read, so a new factor shows at once. Factors 255 and 255 give $FE01:
  // $01 at $5205 and $FE at $5206.
  const std::uint32_t product = std::uint32_t{mmc5->factors[0]} * mmc5->factors[1];
  return address == 0x5205 ? product & 0xFF : product >> 8;
}

void Nsf::Chips::Poke_5205(std::uint32_t address, std::uint32_t data) {
  mmc5->factors[address - 0x5205] = static_cast<std::uint8_t>(data);
}

std::uint32_t Nsf::Chips::Peek_5C00(std::uint32_t address) { return mmc5->exRam[address - 0x5C00]; }

void Nsf::Chips::Poke_5C00(std::uint32_t address, std::uint32_t data) {
  mmc5->exRam[address - 0x5C00] = static_cast<std::uint8_t>(data);
}

void Nsf::Chips::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);
  saver.Begin(CHUNK_CLK).Write32(clocks.mmc5).Write32(clocks.fds).End();
  if (mmc5) {
    // The outer chunk wraps an inner one of the same id for the sound itself, next to the ExRAM
    // and the factors; LoadState expects this nesting.
    saver.Begin(CHUNK_MM5);
    mmc5->SaveState(saver, CHUNK_MM5);
    saver.Begin(CHUNK_EXR).Compress(mmc5->exRam, EXRAM_SIZE).End();
    saver.Begin(CHUNK_MUL).Write8(mmc5->factors[0]).Write8(mmc5->factors[1]).End();
    saver.End();
  }
  if (vrc6) vrc6->SaveState(saver, CHUNK_VR6);
  if (vrc7) vrc7->SaveState(saver, CHUNK_VR7);
  if (fds) fds->SaveState(saver, CHUNK_FDS);
  if (s5b) s5b->SaveState(saver, CHUNK_S5B);
  if (n163) n163->SaveState(saver, CHUNK_N16);
  saver.End();
}

// Expects the chunk opened by SaveState to be entered already and takes its parts in whatever
// order they come. UpdateSettings has to run before the loop, since it zeroes the offsets that the
// clock chunk restores.
void Nsf::Chips::LoadState(State::Loader& loader) {
  // The filters and timers that no chunk holds start afresh, as after a settings change.
  UpdateSettings();
  while (const std::uint32_t chunk = loader.Begin()) {
    switch (chunk) {
      case CHUNK_CLK:
        clocks.mmc5 = std::min(loader.Read32(), MAX_CLOCK_LEAD);
        clocks.fds = std::min(loader.Read32(), MAX_CLOCK_LEAD);
        break;
      case CHUNK_MM5:
        // This leaves only the switch, so the End below still closes the chunk of a chip that
        // wasn't built.
        if (!mmc5) break;
        while (const std::uint32_t sub = loader.Begin()) {
          if (sub == CHUNK_MM5)
            mmc5->LoadState(loader);
          else if (sub == CHUNK_EXR)
            loader.Uncompress(mmc5->exRam, EXRAM_SIZE);
          else if (sub == CHUNK_MUL)
            loader.Read(mmc5->factors, 2);
          loader.End();
        }
        break;
      case CHUNK_VR6:
        if (vrc6) vrc6->LoadState(loader);
        break;
      case CHUNK_VR7:
        if (vrc7) vrc7->LoadState(loader);
        break;
      case CHUNK_FDS:
        if (fds) fds->LoadState(loader);
        break;
      case CHUNK_S5B:
        if (s5b) s5b->LoadState(loader);
        break;
      case CHUNK_N16:
        if (n163) n163->LoadState(loader);
        break;
      default:
        break;
    }
    loader.End();
  }
}

}  // namespace Core
}  // namespace Vud
