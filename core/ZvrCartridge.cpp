/*
 * Picks a loader by the image's first four bytes, lets it fill the PRG and CHR blocks and the
 * profile, then has SetupBoard match that profile to a board and complete what the loader left
 * open. The constructor goes on to load battery data, add VS hardware where the profile asks for
 * it, and undo its work when a step throws. The static readers take the same path without a board,
 * so that a profile can be looked at without running the image. During play, frame, reset, state
 * and device calls pass to the board first and to the VS hardware second, except that VS DIP
 * switches take precedence over the board's.
 */
#include "core/ZvrCartridge.hpp"

#include <algorithm>

#include "core/ZvrCartridgeInes.hpp"
#include "core/ZvrCartridgeRomset.hpp"
#include "core/ZvrCartridgeUnif.hpp"
#include "core/ZvrChecksum.hpp"
#include "core/ZvrChips.hpp"
#include "core/ZvrLog.hpp"
#include "core/ZvrStream.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/vs/ZvrVsSystem.hpp"

namespace Vud {
namespace Core {

using Profile = Api::Cartridge::Profile;
using Boards::Board;

namespace {

// The mapper number that detection by name never copies into a profile.
constexpr std::uint32_t MAPPER_UNSPECIFIED = 100;

// Solder pads outrank what the loader noted in profileEx, and pad H wins when both are set. Pad H
// gives vertical mirroring and pad V horizontal; the iVUD loader sets them with the same crossing,
// so a header marked vertical comes out as NMT_VERTICAL. Without pads, NMT_NONE ends up as
// controlled, which leaves mirroring to the board.
Board::Type::Nmt NmtOf(const Profile::Board& board, const Cartridge::ProfileEx& profileEx) {
  if (board.solderPads & (Profile::Board::SOLDERPAD_H | Profile::Board::SOLDERPAD_V))
    return (board.solderPads & Profile::Board::SOLDERPAD_H) ? Board::Type::NMT_VERTICAL
                                                            : Board::Type::NMT_HORIZONTAL;
  switch (profileEx.nmt) {
    case Cartridge::ProfileEx::NMT_HORIZONTAL:
      return Board::Type::NMT_HORIZONTAL;
    case Cartridge::ProfileEx::NMT_VERTICAL:
      return Board::Type::NMT_VERTICAL;
    case Cartridge::ProfileEx::NMT_SINGLESCREEN:
      return Board::Type::NMT_SINGLESCREEN;
    case Cartridge::ProfileEx::NMT_FOURSCREEN:
      return Board::Type::NMT_FOURSCREEN;
    default:
      return Board::Type::NMT_CONTROLLED;
  }
}

// Turns the profile's chip list into the form that board detection takes: pins are keyed by
// number, samples by id.
void FillChips(const Profile::Board& board, Chips& chips) {
  for (const Profile::Board::Chip& chip : board.chips) {
    Chips::Type& entry = chips.Add(chip.type.c_str());
    for (const Profile::Board::Pin& pin : chip.pins) entry.pins[pin.number] = pin.function;
    for (const Profile::Board::Sample& sample : chip.samples) entry.samples[sample.id] = sample.file;
  }
}

// One record of the block's size, or none for an empty block.
void ReplaceRoms(Profile::Board::Roms& roms, const Ram& block) {
  roms.clear();
  if (block.Size()) roms.push_back(Profile::Board::Rom{0, block.Size(), {}, {}, {}, {}, {}});
}

// The savable record comes first and alone carries the battery flag. A size of zero adds no
// record, so two zeros leave the list empty.
void ReplaceRams(Profile::Board::Rams& rams, std::uint32_t savable, bool battery, std::uint32_t nonSavable) {
  rams.clear();
  if (savable) rams.push_back(Profile::Board::Ram{0, savable, {}, {}, {}, battery});
  if (nonSavable) rams.push_back(Profile::Board::Ram{0, nonSavable, {}, {}, {}, false});
}

// A record that is exactly the whole block.
bool CoversBlock(const Profile::Board::Roms& roms, const Ram& block) {
  return roms.size() == 1 && roms.front().size == block.Size() && block.Capacity() >= block.Size();
}

// Each record hashes its own bytes of the block, taken at the running offset and wrapped by
// the block's mask, so records larger than the block read it again instead of past it. A
// record covering the whole block takes the block's checksum when the caller has it.
void HashRoms(Profile::Board::Roms& roms, const Ram& block, const Checksum* whole) {
  if (whole && CoversBlock(roms, block)) {
    roms.front().hash.Assign(whole->GetSha1().GetDigest().data(), whole->GetCrc());
    return;
  }
  // The records lie back to back in the block: with two of 16 KB, the second is hashed from offset
  // 0x4000.
  std::uint32_t offset = 0;
  for (Profile::Board::Rom& rom : roms) {
    Checksum checksum;
    const std::size_t capacity = block.Capacity();
    // A 64 KB record over a 32 KB block with mask 0x7FFF takes two pieces, both from offset 0. The
    // mask has to stay below the capacity, since a piece of zero bytes would keep the loop from
    // advancing. For a block without memory nothing is hashed, and the record gets the checksum of
    // no data.
    for (std::uint32_t done = 0; capacity && done < rom.size;) {
      const std::uint32_t at = (offset + done) & block.Masking();
      const std::uint32_t piece = static_cast<std::uint32_t>(std::min<std::size_t>(capacity - at, rom.size - done));
      checksum.Compute(block.Mem(at), piece);
      done += piece;
    }
    rom.hash.Assign(checksum.GetSha1().GetDigest().data(), checksum.GetCrc());
    offset += rom.size;
  }
}

// "UNIF" as the little-endian word of an image's first four bytes.
constexpr std::uint32_t UNIF_MAGIC = AsciiId<'U', 'N', 'I', 'F'>::V;

// Silences the log while an API reader runs, also when it throws.
class LogMute {
 public:
  LogMute() noexcept { Log::enabled = false; }
  ~LogMute() { Log::enabled = enabled; }

  LogMute(const LogMute&) = delete;
  LogMute& operator=(const LogMute&) = delete;

 private:
  // Initialised before the constructor body clears the flag, so it holds the caller's setting; a
  // nested mute therefore restores false and leaves the outer one in force.
  const bool enabled = Log::enabled;
};

// The cast through unsigned char keeps bytes from 0x80 up positive, so each byte becomes the
// character of the same value, 0xE9 for instance U+00E9. The text must not be null.
std::wstring Widen(const char* text) {
  std::wstring wide;
  for (; *text; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return wide;
}

// Says which board a refused image asks for, so that the player learns why it does not run.
Result Unsupported(const Api::Cartridge::Profile::Board& described) {
  // One Log object collects the whole line, and characters outside ASCII are written as '?'.
  Log log;
  log << "Cartridge: unsupported board";
  if (!described.type.empty()) {
    log << ' ';
    for (const wchar_t c : described.type) log << (c < 0x80 ? static_cast<char>(c) : '?');
  }
  if (described.mapper != Api::Cartridge::Profile::Board::NO_MAPPER) log << ", mapper " << described.mapper;
  log << "\n";
  return BoardUnsupported;
}

}  // namespace

// The order matters: the loader fills the profile that SetupBoard reads, SetupBoard yields the
// board that takes the battery data, and the PRG CRC it computes is what VsSystem::Create is
// given.
Cartridge::Cartridge(Context& context) : Image(CARTRIDGE), favoredSystem(context.favoredSystem) {
  try {
    ProfileEx profileEx;
    // Peeking leaves the stream at its start, where the chosen loader expects to read the magic
    // again.
    const std::uint32_t magic = Stream::In(&context.stream).Peek32();
    if (Ines::IsMagic(magic)) {
      Ines::Load(context.stream, context.patch, context.patchBypassChecksum, context.patchResult, prg, chr,
                 favoredSystem, profile, profileEx, context.database);
    } else if (magic == UNIF_MAGIC) {
      Unif::Load(context.stream, context.patch, context.patchBypassChecksum, context.patchResult, prg, chr,
                 favoredSystem, profile, profileEx, context.database);
    } else {
      // Whatever carries neither magic is taken for a romset description, so the failure for an
      // unknown file comes from that reader.
      Romset::Load(context.stream, context.patch, context.patchBypassChecksum, context.patchResult, prg, chr,
                   favoredSystem, context.askProfile, profile, false);
    }

    // A dump marked bad still loads; the caller just gets a warning in place of Success.
    context.result = profile.dump.state == Profile::Dump::BAD ? BadDumpWarning : Success;

    const Result setup = SetupBoard(prg, chr, &board, &context, profile, profileEx, &prgCrc, false);
    if (Failed(setup)) throw setup;

    board->Load(file);

    if (profile.system.type == CONSOLE_VS_UNISYSTEM) {
      // The VS hardware settles the PPU model, and it is written back because GetDesiredSystem
      // reports the profile's PPU to the machine.
      vs = VsSystem::Create(*context.cpu, *context.ppu, profile.system.ppu, prgCrc);
      profile.system.ppu = vs->GetPpuModel();
    } else if (profile.system.type == CONSOLE_VS_DUALSYSTEM) {
      throw DualSystemUnsupported;
    }

    if (QueryExternalDevice(EXT_DIP_SWITCHES)) Log() << "Cartridge: DIP Switches present\n";
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the board and VS
    // hardware built so far have to be released here.
    Destroy();
    throw;
  }
}

Cartridge::~Cartridge() { Destroy(); }

// Both pointers may still be null here, after an early failure or for an image without VS
// hardware. They are cleared so that a second call finds nothing left to release.
void Cartridge::Destroy() noexcept {
  VsSystem::Destroy(vs);
  vs = nullptr;
  Board::Destroy(board);
  board = nullptr;
}

// Detects the board, corrects the profile to match it, hashes the ROM data and creates the board
// last. With board null it stops short of creation and tolerates a mapper that detection does not
// know, which lets the static readers still complete the profile. With readOnly set, the profile's
// own hash and prgCrc stay untouched.
Result Cartridge::SetupBoard(Ram& prg, Ram& chr, Board** board, const Context* context, Profile& profile,
                             const ProfileEx& profileEx, std::uint32_t* prgCrc, bool readOnly) {
  Profile::Board& described = profile.board;

  Chips chips;
  FillChips(described, chips);

  const bool battery = profileEx.battery || described.HasWramBattery();
  Board::Context detected(context ? context->cpu : nullptr, context ? context->apu : nullptr,
                          context ? context->ppu : nullptr, prg, chr, profileEx.trainer, NmtOf(described, profileEx),
                          battery, described.HasMmcBattery(), chips);

  // The board name is tried first, and the mapper number serves as fallback when the name is empty
  // or unknown. With neither a known name nor a mapper the profile is refused, even for the static
  // readers.
  if (described.type.empty() || !detected.DetectBoard(described.type.c_str(), described.GetWram())) {
    if (described.mapper == Profile::Board::NO_MAPPER) return Unsupported(described);
    if (!detected.DetectBoard(described.mapper, described.subMapper, described.chrRam, described.GetWram(),
                              profileEx.wramAuto) &&
        board)
      return Unsupported(described);
    // Detection by mapper supplies the missing name; a name the image gave itself is kept even if
    // it was not recognised.
    if (described.type.empty()) described.type = Widen(detected.name);
  }

  const Board::Type& type = detected.type;
  if (described.mapper == Profile::Board::NO_MAPPER && type.GetMapper() != MAPPER_UNSPECIFIED)
    described.mapper = type.GetMapper();

  // The lists are rebuilt when their totals disagree with the blocks or the detected board, so
  // records with names, pins and hashes survive an agreeing size. If the profile lists no W-RAM
  // and detection settles on 8 KB without battery, the list becomes one record of 8192 bytes.
  if (prg.Size() != described.GetPrg()) ReplaceRoms(described.prg, prg);
  if (type.GetWram() != described.GetWram())
    ReplaceRams(described.wram, type.GetSavableWram(), battery, type.GetNonSavableWram());
  if (chr.Size() != described.GetChr()) ReplaceRoms(described.chr, chr);
  if (type.GetVram() != described.GetVram())
    ReplaceRams(described.vram, type.GetSavableVram(), false, type.GetNonSavableVram());

  // The PRG block is hashed once for its record, the PRG CRC and the start of the image's
  // checksum, which goes on over the CHR block; what the loader hashed already is reused: the
  // whole image, and the PRG and CHR blocks alone when it hashed exactly their bytes.
  const bool read = profileEx.read.GetSha1().Count() == std::uint64_t{prg.Size()} + chr.Size();
  const bool readPrg = profileEx.readPrg.GetSha1().Count() == prg.Size();
  // The CHR checksum is trusted just together with the PRG one, as both come from the same split
  // of the data at the PRG size.
  const bool readChr = readPrg && chr.Size() && profileEx.readChr.GetSha1().Count() == chr.Size();
  Checksum image;
  // From here the image checksum covers the PRG data alone. For a 128 KB PRG block the loader's
  // checksum is reused when it counted 131072 bytes. In read-only mode without such a checksum it
  // stays empty.
  if (readPrg)
    image = profileEx.readPrg;
  else if (!readOnly)
    image = read && !chr.Size() ? profileEx.read : Checksum(prg.Mem(), prg.Size());
  // An empty image checksum must not pass as that of the whole block, so null is handed over in
  // that case and the records are hashed one by one.
  HashRoms(described.prg, prg, readOnly && !readPrg ? nullptr : &image);
  HashRoms(described.chr, chr, readChr ? &profileEx.readChr : nullptr);

  if (!readOnly) {
    // Taken before the CHR data joins the checksum; after the next step it would be the CRC of the
    // whole image.
    if (prgCrc) *prgCrc = image.GetCrc();
    if (read)
      image = profileEx.read;
    else
      image.Compute(chr.Mem(), chr.Size());
    profile.hash.Assign(image.GetSha1().GetDigest().data(), image.GetCrc());
  }

  // Comes last, so a creation failure still leaves a completed profile behind.
  if (board) {
    *board = Board::Create(detected);
    if (!*board) return Unsupported(described);
  }
  return Success;
}

// No patch and no database take part. The result of SetupBoard is dropped because a profile that
// no board serves is still worth returning; loader failures pass through as exceptions, and the
// mute ends with them.
void Cartridge::ReadInes(std::istream& stream, FavoredSystem favoredSystem, Profile& profile) {
  const LogMute mute;
  Ram prg, chr;
  ProfileEx profileEx;
  Ines::Load(stream, nullptr, false, nullptr, prg, chr, favoredSystem, profile, profileEx);
  SetupBoard(prg, chr, nullptr, nullptr, profile, profileEx, nullptr, false);
}

// A board name that detection does not know, without a mapper number, makes SetupBoard return
// early; the profile then stays as the loader left it.
void Cartridge::ReadUnif(std::istream& stream, FavoredSystem favoredSystem, Profile& profile) {
  const LogMute mute;
  Ram prg, chr;
  ProfileEx profileEx;
  Unif::Load(stream, nullptr, false, nullptr, prg, chr, favoredSystem, profile, profileEx);
  SetupBoard(prg, chr, nullptr, nullptr, profile, profileEx, nullptr, false);
}

// The two true flags belong together: the loader is told not to fetch ROM files, and SetupBoard
// not to replace the described hash by one taken over the unfilled blocks.
void Cartridge::ReadRomset(std::istream& stream, FavoredSystem favoredSystem, bool askProfile, Profile& profile) {
  const LogMute mute;
  Ram prg, chr;
  const ProfileEx profileEx;
  Romset::Load(stream, nullptr, false, nullptr, prg, chr, favoredSystem, askProfile, profile, true);
  SetupBoard(prg, chr, nullptr, nullptr, profile, profileEx, nullptr, true);
}

void Cartridge::Reset(bool hard) {
  board->Reset(hard);
  if (vs) vs->Reset(hard);
}

// The board gets the power-off event before it saves. An exception from either step is turned into
// false, so the caller learns of a failed save by the return value.
bool Cartridge::PowerOff() {
  try {
    board->Sync(Board::EVENT_POWER_OFF, nullptr);
    board->Save(file);
  } catch (...) {
    return false;
  }
  return true;
}

// Closes what BeginFrame opened: there the file service starts before the board and the VS
// hardware, and here it ends after them.
void Cartridge::VSync() {
  board->Sync(Board::EVENT_END_FRAME, nullptr);
  if (vs) vs->EndFrame();
  file.EndFrame();
}

void Cartridge::BeginFrame(const Api::Input& input, Input::Controllers* controllers) {
  file.BeginFrame();
  board->Sync(Board::EVENT_BEGIN_FRAME, controllers);
  if (vs) vs->BeginFrame(input, controllers);
}

// The caller has already opened the enclosing chunk, so this walks its inner chunks until Begin
// returns 0. Chunks with an unknown id, and a VS chunk when the image has no VS hardware, are
// passed over by End.
void Cartridge::LoadState(State::Loader& loader) {
  while (const std::uint32_t id = loader.Begin()) {
    if (id == CHUNK_MPR)
      board->LoadState(loader);
    else if (id == CHUNK_VSS && vs)
      vs->LoadState(loader);
    loader.End();
  }
}

// The board and the VS hardware are handed their chunk ids, the same ones LoadState tells them
// apart by.
void Cartridge::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);
  board->SaveState(saver, CHUNK_MPR);
  if (vs) vs->SaveState(saver, CHUNK_VSS);
  saver.End();
}

Api::Input::Type Cartridge::GetDesiredController(std::uint32_t port) const {
  return port < Profile::Game::NUM_CONTROLLER_PORTS ? profile.game.controllers[port] : Api::Input::UNCONNECTED;
}

Api::Input::Adapter Cartridge::GetDesiredAdapter() const { return profile.game.adapter; }

// A favoured Dendy moves NTSC and Famicom images to PAL timing as well; VS and PlayChoice-10
// images fall to the default and stay NTSC.
Region Cartridge::GetDesiredRegion() const {
  switch (profile.system.type) {
    case CONSOLE_VUD_PAL:
    case CONSOLE_VUD_PAL_A:
    case CONSOLE_VUD_PAL_B:
    case CONSOLE_DENDY:
      return REGION_PAL;
    case CONSOLE_VUD_NTSC:
    case CONSOLE_FAMICOM:
      return favoredSystem == FAVORED_DENDY ? REGION_PAL : REGION_NTSC;
    default:
      return REGION_NTSC;
  }
}

// Another region than the desired one gets the general answer of Image. A favoured Dendy replaces
// the profile's chips, so a Famicom image asked for in PAL reports CPU_DENDY and PPU_DENDY. The
// comparison relies on the home consoles standing before CONSOLE_VS_UNISYSTEM in the enum. Either
// pointer may be null.
ConsoleType Cartridge::GetDesiredSystem(Region region, CpuModel* cpuModel, PpuModel* ppuModel) const {
  if (region != GetDesiredRegion()) return Image::GetDesiredSystem(region, cpuModel, ppuModel);

  if (favoredSystem == FAVORED_DENDY && region == REGION_PAL && profile.system.type < CONSOLE_VS_UNISYSTEM) {
    if (cpuModel) *cpuModel = CPU_DENDY;
    if (ppuModel) *ppuModel = PPU_DENDY;
    return CONSOLE_DENDY;
  }
  if (cpuModel) *cpuModel = profile.system.cpu;
  if (ppuModel) *ppuModel = profile.system.ppu;
  return profile.system.type;
}

void* Cartridge::QueryExternalDevice(ExternalDeviceType type) {
  switch (type) {
    case EXT_DIP_SWITCHES:
      // Converted to DipSwitches* before it becomes void*, since the receiver can cast back just
      // to the exact type that was stored.
      if (vs) return static_cast<DipSwitches*>(&vs->GetDipSwitches());
      return board->QueryDevice(Board::DEVICE_DIP_SWITCHES);
    case EXT_BARCODE_READER:
      return board->QueryDevice(Board::DEVICE_BARCODE_READER);
    default:
      return nullptr;
  }
}

}  // namespace Core
}  // namespace Vud
