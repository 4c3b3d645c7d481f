/*
 * Plays an NSF music file as if it were a game image. The constructor parses the header and
 * program data, and Reset maps handlers over the CPU's address space, among them a small driver at
 * 0x38EC whose bytes are made up as the CPU reads them. Song control only sets flags and arms the
 * NMI override; BeginFrame then raises the NMI, the replaced vector leads into the driver, and the
 * read of its first byte runs InitSong before the file's init routine is called. In later frames
 * BeginFrame changes jumpTarget, which lets the waiting driver call the play routine once.
 */
#include "core/ZvrNsf.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "api/ZvrApiNsf.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrLog.hpp"
#include "core/ZvrNsfChips.hpp"
#include "core/ZvrStream.hpp"

namespace Vud {
namespace Core {

namespace {

constexpr std::uint8_t MAGIC[5] = {'N', 'E', 'S', 'M', 0x1A};
// Five magic bytes, version, song count, starting song and three two-byte addresses: 5 + 3 + 6 =
// 14.
constexpr std::uint32_t FIELDS_SIZE = 14;
constexpr std::uint32_t UNREAD_SIZE = 4;
constexpr std::uint32_t LOWEST_ADDRESS = 0x6000;
constexpr std::uint32_t PROGRAM_ADDRESS = 0x8000;

// Low byte first: the bytes 0x00 0x80 give 0x8000.
std::uint32_t Word(const std::uint8_t* bytes) { return bytes[0] | std::uint32_t{bytes[1]} << 8; }

void ReadText(Stream::In& stream, char (&text)[Nsf::TEXT_SIZE]) {
  stream.Read(reinterpret_cast<std::uint8_t*>(text), Nsf::TEXT_SIZE);
  // A field may fill all its bytes without a terminator; its last character is given up so that
  // the text can be used as a C string.
  text[Nsf::TEXT_SIZE - 1] = '\0';
}

}  // namespace

// The reads follow the file layout from front to back, so their order must not change. Bad input
// throws, InvalidFile for a wrong magic and CorruptData for unusable values; mapping the CPU ports
// waits for Reset.
Nsf::Nsf(Context& context) : Image(SOUND), cpu(*context.cpu), favoredSystem(context.favoredSystem) {
  // A sound file is never patched.
  if (context.patch && context.patchResult) *context.patchResult = Unsupported;

  Stream::In stream(&context.stream);
  std::uint8_t fields[FIELDS_SIZE];
  stream.Read(fields, FIELDS_SIZE);
  if (std::memcmp(fields, MAGIC, sizeof MAGIC) != 0) throw InvalidFile;

  const std::uint32_t version = fields[5];
  songs = fields[6];
  loadAddress = static_cast<std::uint16_t>(Word(fields + 8));
  initAddress = static_cast<std::uint16_t>(Word(fields + 10));
  playAddress = static_cast<std::uint16_t>(Word(fields + 12));
  if (songs == 0 || loadAddress < LOWEST_ADDRESS || initAddress < LOWEST_ADDRESS || playAddress < LOWEST_ADDRESS)
    throw CorruptData;

  const std::uint32_t start = fields[7];
  // The file counts songs from 1, the code from 0: with 10 songs, 3 becomes 2, while 0 and 11 both
  // fall back to the first song.
  startingSong = static_cast<std::uint8_t>(start == 0 || start > songs ? 0 : start - 1);
  currentSong = startingSong;

  ReadText(stream, name);
  ReadText(stream, artist);
  ReadText(stream, copyright);
  ntscSpeed = stream.Read16();
  stream.Read(banks, sizeof banks);
  palSpeed = stream.Read16();
  const std::uint32_t region = stream.Read8() & 0x3;
  // Only the two low bits count: 0 is NTSC, 1 is PAL, and both 2 and 3 mean either.
  mode = region == 0 ? MODE_NTSC : region == 1 ? MODE_PAL : MODE_BOTH;
  chips = static_cast<std::uint8_t>(stream.Read8() & CHIP_ALL);
  stream.Skip(UNREAD_SIZE);

  // Without FDS, 0x6000 to 0x7FFF is work RAM and program data is shown from 0x8000 up, so a lower
  // load address has nowhere to go.
  if (!HasFds() && loadAddress < PROGRAM_ADDRESS) throw CorruptData;

  // Eight zero banks mark a flat file; a single nonzero one makes it bank-switched.
  bankSwitching = std::any_of(std::begin(banks), std::end(banks), [](std::uint8_t bank) { return bank != 0; });

  // The limit is applied while the length is still 64 bits wide, so the narrowing cannot wrap.
  // Data beyond MAX_DATA_SIZE is ignored.
  const std::uint32_t dataSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(stream.Length(), MAX_DATA_SIZE));
  if (dataSize == 0) throw CorruptData;

  // At least one whole bank, so that every 4 KB page of the map lies inside the block.
  const std::uint32_t offset = loadAddress & (BANK_SIZE - 1);
  // The data keeps its place within a 4 KB page. Loaded at 0x8123 with 0x200 bytes, offset is
  // 0x123 and the sum 0x323, so the block is raised to 0x1000.
  prg.Set(Ram::ROM, true, false, std::max<std::uint32_t>(offset + dataSize, BANK_SIZE));
  std::fill_n(prg.Mem(), offset, std::uint8_t{0x02});
  stream.Read(prg.Mem(offset), dataSize);
  // The map only views this block, so prg must keep its memory for as long as pages point into it.
  programMap.Source(0).Set(prg);

  if (HasFds()) fdsRam.Set(Ram::RAM, true, true, FDS_RAM_SIZE);
  if (chips) mixer = std::make_unique<Chips>(context.apu ? *context.apu : cpu.GetApu(), chips);

  LogHeader(version, dataSize);
}

Nsf::~Nsf() = default;

void Nsf::LogHeader(std::uint32_t version, std::uint32_t dataSize) const {
  if (!Log::Available()) return;

  Log log;
  log << "Nsf: version " << version;
  if (*name) log << "\nNsf: name: " << name;
  if (*artist) log << "\nNsf: artist: " << artist;
  if (*copyright) log << "\nNsf: copyright: " << copyright;
  log << "\nNsf: starting song " << (startingSong + 1U) << " of " << std::uint32_t{songs};
  log << (mode == MODE_NTSC ? "\nNsf: NTSC mode" : mode == MODE_PAL ? "\nNsf: PAL mode" : "\nNsf: PAL/NTSC mode");
  log << "\nNsf: " << (dataSize / 1024) << (bankSwitching ? "k bank-switched " : "k flat ")
      << (HasFds() ? "PRG-RAM" : "PRG-ROM");

  const struct {
    const char* label;
    std::uint32_t address;
  } addresses[] = {{"\nNsf: load address - ", loadAddress},
                   {"\nNsf: init address - ", initAddress},
                   {"\nNsf: play address - ", playAddress}};
  for (const auto& entry : addresses) {
    // The addresses are 16 bits wide, so four digits and the terminator fit.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned int>(entry.address));
    log << entry.label << digits;
  }
  log << "\n";

  const struct {
    Chip chip;
    const char* line;
  } present[] = {{CHIP_MMC5, "Nsf: MMC5 sound chip present\n"},         {CHIP_VRC6, "Nsf: VRC6 sound chip present\n"},
                 {CHIP_VRC7, "Nsf: VRC7 sound chip present\n"},         {CHIP_FDS, "Nsf: FDS sound chip present\n"},
                 {CHIP_S5B, "Nsf: Sunsoft5B sound chip present\n"}, {CHIP_N163, "Nsf: N163 sound chip present\n"}};
  for (const auto& entry : present)
    if (chips & entry.chip) log << entry.line;
}

// Life cycle --------------------------------------------------------------------------------------

void Nsf::Reset(bool) {
  // A soft reset does the same as a hard one. Work RAM is left alone here, because InitSong clears
  // it when a song starts.
  MapPorts();
  if (HasFds()) fdsRam.Fill(0);

  // The map is always filled, so that no page is left without memory; a bank-switched
  // file sets its own banks when its song starts.
  if (!HasFds())
    for (std::uint32_t address = PROGRAM_ADDRESS; address < 0x10000; address += BANK_SIZE)
      programMap.Source(0).SwapBank<BANK_SIZE>(address - PROGRAM_ADDRESS, DefaultBank(address));

  // With both overrides armed, the CPU's next fetch of either vector is answered with a driver
  // address instead of the file's own bytes.
  nmiOverride = OVERRIDE_ARMED;
  resetOverride = OVERRIDE_ARMED;
  cpu.SetFrameCycles(RunsPal() ? Cpu::FRAME_PAL : Cpu::FRAME_NTSC);
}

// Order matters: a later mapping replaces an earlier one at the same address. The wide ranges come
// first, then the sound chips' write ports, and the vectors last, since they lie inside the
// program range.
void Nsf::MapPorts() {
  for (std::uint32_t address = DRIVER; address <= DRIVER_END; ++address)
    cpu.Map(address).Set(this, &Io::Peeker<Nsf, &Nsf::Peek_38xx>, &Io::Poker<Nsf, &Nsf::Poke_Nop>);
  // The first driver byte has its own reader because fetching it also sets up the song.
  cpu.Map(DRIVER).Set(&Io::Peeker<Nsf, &Nsf::Peek_38EC>);

  cpu.Map(0x4017).Set(this, &Io::Peeker<Nsf, &Nsf::Peek_Open>, &Io::Poker<Nsf, &Nsf::Poke_4017>);

  if (bankSwitching) {
    // FDS files have two more bank registers, 0x5FF6 and 0x5FF7, for the two pages below 0x8000.
    const std::uint32_t first = HasFds() ? 0x5FF6 : 0x5FF8;
    const Io::Port::Poker poke = HasFds() ? &Io::Poker<Nsf, &Nsf::Poke_5FF6> : &Io::Poker<Nsf, &Nsf::Poke_5FF8>;
    for (std::uint32_t address = first; address <= 0x5FFF; ++address)
      cpu.Map(address).Set(this, &Io::Peeker<Nsf, &Nsf::Peek_Open>, poke);
  }

  if (HasFds()) {
    for (std::uint32_t address = FDS_RAM_BASE; address < 0x10000; ++address)
      cpu.Map(address).Set(this, &Io::Peeker<Nsf, &Nsf::Peek_Fds>, &Io::Poker<Nsf, &Nsf::Poke_Fds>);
  } else {
    for (std::uint32_t address = 0x6000; address < PROGRAM_ADDRESS; ++address)
      cpu.Map(address).Set(this, &Io::Peeker<Nsf, &Nsf::Peek_6000>, &Io::Poker<Nsf, &Nsf::Poke_6000>);
    for (std::uint32_t address = PROGRAM_ADDRESS; address < 0x10000; ++address)
      cpu.Map(address).Set(this, &Io::Peeker<Nsf, &Nsf::Peek_8000>, &Io::Poker<Nsf, &Nsf::Poke_Nop>);
  }

  if (mixer) {
    mixer->MapPorts(cpu);
    // Only addresses that a chip listens to are taken over; other program addresses keep the
    // writer set above.
    for (std::uint32_t address = PROGRAM_ADDRESS; address < 0x10000; ++address)
      if (mixer->WritesAt(address)) cpu.Map(address).Set(&Io::Poker<Nsf, &Nsf::Poke_Chip>);
  }

  cpu.Map(Cpu::NMI_VECTOR + 0).Set(&Io::Peeker<Nsf, &Nsf::Peek_FFFA>);
  cpu.Map(Cpu::NMI_VECTOR + 1).Set(&Io::Peeker<Nsf, &Nsf::Peek_FFFB>);
  cpu.Map(Cpu::RESET_VECTOR + 0).Set(&Io::Peeker<Nsf, &Nsf::Peek_FFFC>);
  cpu.Map(Cpu::RESET_VECTOR + 1).Set(&Io::Peeker<Nsf, &Nsf::Peek_FFFD>);
}

bool Nsf::PowerOff() {
  // Silences the channels and tells the frontend, if a song was playing.
  StopSong();
  return true;
}

Region Nsf::GetDesiredRegion() const { return mode == MODE_PAL ? REGION_PAL : REGION_NTSC; }

ConsoleType Nsf::GetDesiredSystem(Region region, CpuModel* cpuModel, PpuModel* ppuModel) const {
  // Dendy is chosen only for a PAL region with that preference. Either model pointer may be null
  // when the caller does not want it.
  if (region == REGION_PAL && favoredSystem == FAVORED_DENDY) {
    if (cpuModel) *cpuModel = CPU_DENDY;
    if (ppuModel) *ppuModel = PPU_DENDY;
    return CONSOLE_DENDY;
  }
  return Image::GetDesiredSystem(region, cpuModel, ppuModel);
}

// Every CPU model other than the RP2A03 counts as PAL here, the Dendy included. This picks the
// frame length and the value the init routine gets in X.
bool Nsf::RunsPal() const { return cpu.GetModel() != CPU_RP2A03; }

std::uint32_t Nsf::DefaultBank(std::uint32_t address) const {
  const std::uint32_t page = address / BANK_SIZE;
  const std::uint32_t loadPage = loadAddress / BANK_SIZE;
  // Pages up to the load page show bank 0 and later ones count up from it. Loaded at 0x9000, the
  // pages at 0x8000 and 0x9000 get bank 0 and the one at 0xA000 gets bank 1.
  return page > loadPage ? page - loadPage : 0;
}

void Nsf::CopyToFdsRam(std::uint32_t page, std::uint32_t bank) {
  // FDS programs run from RAM they may write to, so a bank is copied rather than mapped. prg stays
  // unchanged, and InitSong can bring back the original bytes. The mask wraps bank numbers that
  // are too large.
  std::memcpy(fdsRam.Mem(page * BANK_SIZE), prg.Mem((bank * BANK_SIZE) & prg.Masking()), BANK_SIZE);
}

// State -------------------------------------------------------------------------------------------

void Nsf::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id).Begin(CHUNK_NSF);
  saver.Begin(CHUNK_REG)
      .Write8(playing ? 1 : 0)
      .Write8(currentSong)
      .Write8(nmiOverride)
      .Write8(resetOverride)
      .Write8(jumpTarget)
      .End();
  saver.Begin(CHUNK_WRM).Compress(wram, WRAM_SIZE).End();
  // Reads of the bank registers do not return what was written, so the banks are read back from
  // the map. FDS files need no list, as their copied pages are saved whole with the RAM.
  if (bankSwitching && !HasFds()) {
    saver.Begin(CHUNK_BNK);
    for (std::uint32_t page = 0; page < 8; ++page)
      saver.Write8(static_cast<std::uint8_t>(programMap.GetBank<BANK_SIZE>(page * BANK_SIZE)));
    saver.End();
  }
  if (HasFds()) saver.Begin(CHUNK_FDR).Compress(fdsRam.Mem(), FDS_RAM_SIZE).End();
  if (mixer) mixer->SaveState(saver, CHUNK_CHP);
  saver.End().End();
}

void Nsf::LoadState(State::Loader& loader) {
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_NSF) {
      while (const std::uint32_t sub = loader.Begin()) {
        switch (sub) {
          case CHUNK_REG: {
            std::uint8_t data[5];
            loader.Read(data, sizeof data);
            playing = data[0] & 0x1;
            // A song number the file does not have is ignored, and the current song stays.
            if (data[1] < songs) currentSong = data[1];
            nmiOverride = data[2] & OVERRIDE_ARMED;
            resetOverride = data[3] & OVERRIDE_ARMED;
            // Anything but JUMP_PLAY becomes JUMP_IDLE, since the driver uses this byte as the low
            // half of a jump address.
            jumpTarget = data[4] == JUMP_PLAY ? JUMP_PLAY : JUMP_IDLE;
            break;
          }
          case CHUNK_WRM:
            loader.Uncompress(wram, WRAM_SIZE);
            break;
          case CHUNK_BNK:
            if (bankSwitching && !HasFds())
              for (std::uint32_t page = 0; page < 8; ++page)
                programMap.Source(0).SwapBank<BANK_SIZE>(page * BANK_SIZE, loader.Read8());
            break;
          case CHUNK_FDR:
            if (HasFds()) loader.Uncompress(fdsRam.Mem(), FDS_RAM_SIZE);
            break;
          case CHUNK_CHP:
            if (mixer) mixer->LoadState(loader);
            break;
          default:
            break;
        }
        loader.End();
      }
    }
    loader.End();
  }
}

// Song control ------------------------------------------------------------------------------------

void Nsf::Notify(std::uint32_t event) {
  if (Api::Nsf::eventCallback) Api::Nsf::eventCallback(static_cast<Api::Nsf::Event>(event));
}

Result Nsf::SelectSong(std::uint32_t song) {
  if (song >= songs) return BadParameter;
  // Choosing the current song again does not restart it.
  if (song == currentSong) return NothingToDo;

  currentSong = static_cast<std::uint8_t>(song);
  if (playing) {
    // While playing, the next BeginFrame restarts with the new song; while stopped, only the
    // number is kept until PlaySong.
    nmiOverride = OVERRIDE_ARMED;
    cpu.GetApu().ClearBuffers();
  }
  Notify(Api::Nsf::EVENT_SELECT_SONG);
  return Success;
}

Result Nsf::PlaySong() {
  if (playing) return NothingToDo;

  // Nothing runs yet: the armed override makes the next BeginFrame raise the NMI that starts the
  // song.
  nmiOverride = OVERRIDE_ARMED;
  playing = true;
  Notify(Api::Nsf::EVENT_PLAY_SONG);
  return Success;
}

Result Nsf::StopSong() {
  if (!playing) return NothingToDo;

  // Cleared before the next NMI, because Peek_FFFA chooses between the driver's start and its idle
  // loop by this flag.
  playing = false;
  nmiOverride = OVERRIDE_ARMED;
  // The idle loop writes nothing, so a held note would ring on: the channels are switched off.
  cpu.Poke(0x4015, 0x00);
  cpu.GetApu().ClearBuffers();
  Notify(Api::Nsf::EVENT_STOP_SONG);
  return Success;
}

void Nsf::BeginFrame() {
  // The driver waits in a jump to itself at 0x38FD. Once this is JUMP_PLAY, its next pass goes to
  // 0x38FA and calls the play routine.
  jumpTarget = playing ? JUMP_PLAY : JUMP_IDLE;
  // A (re)start: the NMI lands in the driver's init call or its idle loop.
  if (nmiOverride) cpu.DoNMI();
}

// Runs in the middle of an opcode fetch, from Peek_38EC. Its writes go through cpu.Poke and so
// reach the handlers that MapPorts installed, which must therefore be in place.
void Nsf::InitSong() {
  std::fill(std::begin(wram), std::end(wram), std::uint8_t{0});
  if (mixer) mixer->ClearExRam();

  if (HasFds()) {
    if (bankSwitching) {
      // The two pages below 0x8000 start with the same banks as the last two pages, from entries 6
      // and 7.
      cpu.Poke(0x5FF6, banks[6]);
      cpu.Poke(0x5FF7, banks[7]);
      for (std::uint32_t i = 0; i < 8; ++i) cpu.Poke(0x5FF8 + i, banks[i]);
    } else {
      // A flat file is laid out anew for each start, which undoes whatever the previous song wrote
      // over its program.
      for (std::uint32_t page = 0; page < FDS_RAM_SIZE / BANK_SIZE; ++page)
        CopyToFdsRam(page, DefaultBank(FDS_RAM_BASE + page * BANK_SIZE));
    }
    cpu.Poke(0x4089, 0x80);
    cpu.Poke(0x408A, 0xE8);
  } else if (bankSwitching) {
    for (std::uint32_t i = 0; i < 8; ++i) cpu.Poke(0x5FF8 + i, banks[i]);
  }

  cpu.GetApu().ClearBuffers();
  // This also wipes what the NMI pushed on the stack. Nothing needs it: the driver sets its own
  // stack pointer and does not return from the interrupt.
  std::memset(cpu.GetRam(), 0, Cpu::RAM_SIZE);
  for (std::uint32_t address = 0x4000; address <= 0x4013; ++address) cpu.Poke(address, 0x00);
  cpu.Poke(0x4015, 0x0F);
  cpu.Poke(0x4017, 0xC0);
}

// Ports -------------------------------------------------------------------------------------------

std::uint32_t Nsf::Peek_38EC(std::uint32_t) {
  // Reading this port has side effects: each read clears RAM and sets up the current song again.
  InitSong();
  return 0xA9;  // LDA #
}

// The driver: LDA #song, LDX #$FC, TXS, LDX #pal, JSR init, SEI, JMP $38FD; at $38FA
// JSR play; at $38FD JMP to $38FA (play once more) or to itself (idle).
std::uint32_t Nsf::Peek_38xx(std::uint32_t address) {
  // For song index 2 on an NTSC CPU, the bytes from 0x38EC are A9 02 A2 FC 9A A2 00 20, so init is
  // called with 2 in A and 0 in X.
  switch (address) {
    case 0x38ED:
      return currentSong;
    case 0x38EE:
      return 0xA2;
    case 0x38EF:
      return 0xFC;
    case 0x38F0:
      return 0x9A;
    case 0x38F1:
      return 0xA2;
    case 0x38F2:
      return RunsPal() ? 1 : 0;
    case 0x38F3:
      return 0x20;
    case 0x38F4:
      return initAddress & 0xFF;
    case 0x38F5:
      return initAddress >> 8;
    case 0x38F6:
      return 0x78;
    case 0x38F7:
      // BeginFrame has already asked for a play call in this frame. Fetching the jump after init
      // cancels it, so the first play call waits for the next frame.
      jumpTarget = JUMP_IDLE;
      return 0x4C;
    case 0x38F8:
      return JUMP_IDLE;
    case 0x38F9:
      return 0x38;
    case 0x38FA:
      // Cleared as the call is fetched, so the jump that follows its return idles and play runs
      // once per frame.
      jumpTarget = JUMP_IDLE;
      return 0x20;
    case 0x38FB:
      return playAddress & 0xFF;
    case 0x38FC:
      return playAddress >> 8;
    case 0x38FD:
      return 0x4C;
    case 0x38FE:
      return jumpTarget;
    default:
      // Also the high byte at 0x38FF, which completes the jump to 0x38FA or 0x38FD.
      return 0x38;
  }
}

// The high byte of the address stands in for a port that returns nothing: 0x5FF8 reads as 0x5F.
std::uint32_t Nsf::Peek_Open(std::uint32_t address) { return address >> 8; }

void Nsf::Poke_Nop(std::uint32_t, std::uint32_t) {}

// MapPorts took this port over, so writes must be passed on or the APU would miss them.
void Nsf::Poke_4017(std::uint32_t, std::uint32_t data) { cpu.GetApu().WriteFrameCtrl(data); }

void Nsf::Poke_5FF8(std::uint32_t address, std::uint32_t data) {
  // Writing 5 to 0x5FF9 gives window offset 0x1000, so 0x9000 to 0x9FFF shows bank 5. Numbers past
  // the end of the data wrap.
  programMap.Source(0).SwapBank<BANK_SIZE>((address - 0x5FF8) * BANK_SIZE, data);
}

// One handler serves all ten registers: 0x5FF6 is page 0 of the FDS RAM and 0x5FF8 is page 2.
void Nsf::Poke_5FF6(std::uint32_t address, std::uint32_t data) { CopyToFdsRam(address - 0x5FF6, data); }

std::uint32_t Nsf::Peek_6000(std::uint32_t address) { return wram[address - 0x6000]; }

void Nsf::Poke_6000(std::uint32_t address, std::uint32_t data) {
  wram[address - 0x6000] = static_cast<std::uint8_t>(data);
}

std::uint32_t Nsf::Peek_8000(std::uint32_t address) { return programMap.Peek(address - PROGRAM_ADDRESS); }

std::uint32_t Nsf::Peek_Fds(std::uint32_t address) { return fdsRam[address - FDS_RAM_BASE]; }

void Nsf::Poke_Fds(std::uint32_t address, std::uint32_t data) {
  fdsRam[address - FDS_RAM_BASE] = static_cast<std::uint8_t>(data);
}

void Nsf::Poke_Chip(std::uint32_t address, std::uint32_t data) {
  // In an FDS file the address is RAM as well, so the byte must be stored there besides going to
  // the chip.
  if (HasFds()) Poke_Fds(address, data);
  mixer->Write(address, data);
}

std::uint32_t Nsf::PeekVector(std::uint32_t address) {
  return HasFds() ? Peek_Fds(address) : Peek_8000(address);
}

std::uint32_t Nsf::Peek_FFFA(std::uint32_t address) {
  if (!nmiOverride) return PeekVector(address);
  // Bit 0 stands for the low vector byte and bit 1 for the high one. Each read clears its own bit,
  // so after one fetch of both bytes the file's own vector shows again.
  nmiOverride &= ~0x1U;
  return playing ? DRIVER & 0xFF : JUMP_IDLE;
}

std::uint32_t Nsf::Peek_FFFB(std::uint32_t address) {
  if (!nmiOverride) return PeekVector(address);
  nmiOverride &= ~0x2U;
  return DRIVER >> 8;
}

std::uint32_t Nsf::Peek_FFFC(std::uint32_t address) {
  if (!resetOverride) return PeekVector(address);
  resetOverride &= ~0x1U;
  // A reset leads to the idle loop even when a song is to play; the NMI from BeginFrame starts it.
  return JUMP_IDLE;
}

std::uint32_t Nsf::Peek_FFFD(std::uint32_t address) {
  if (!resetOverride) return PeekVector(address);
  resetOverride &= ~0x2U;
  return DRIVER >> 8;
}

}  // namespace Core
}  // namespace Vud
