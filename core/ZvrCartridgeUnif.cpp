/*
 * Turns a chunked image stream into a profile and two contiguous ROM blocks. Load clears the
 * outputs, reads the patch if there is one, checks the header and then walks the chunks, which may
 * come in any order. ROM pieces and checksums wait in numbered slots of the shared Context until
 * the stream ends, when Collect joins them in slot order and SetSystem settles the console. The
 * database lookup comes next and the patch last, because the lookup has to hash the data as it was
 * read.
 */
#include "core/ZvrCartridgeUnif.hpp"

#include <array>
#include <bitset>
#include <cstring>
#include <string>

#include "core/ZvrChecksum.hpp"
#include "core/ZvrImageDatabase.hpp"
#include "core/ZvrLog.hpp"
#include "core/ZvrPatcher.hpp"
#include "core/ZvrStream.hpp"
#include "core/ZvrVector.hpp"

namespace Vud {
namespace Core {

using Profile = Api::Cartridge::Profile;

namespace {

constexpr std::uint8_t MAGIC[4] = {'U', 'N', 'I', 'F'};
constexpr std::size_t RESERVED_SIZE = 24;
// The pieces of one kind together never pass 64 MB.
constexpr std::uint32_t MAX_ROM_TOTAL = 0x4000000;
// One slot for each hexadecimal digit that PieceNumber accepts. The value also spaces the ranges
// of Context::Kind, so the two must agree.
constexpr std::uint32_t NUM_PIECES = 16;
// Patch offsets count as if the data followed a 16-byte file header.
constexpr std::uint32_t PATCH_BASE = 16;

constexpr std::size_t DINF_TEXT_SIZE = 100;
// A text of 100 bytes, day, month, a two-byte year and a second text of 100 bytes, 204 in all.
constexpr std::size_t DINF_SIZE = DINF_TEXT_SIZE + 1 + 1 + 2 + DINF_TEXT_SIZE;

constexpr std::uint8_t TVCI_NTSC = 0;
constexpr std::uint8_t TVCI_PAL = 1;

// Packs the first character into the lowest byte, so 'P', 'R', 'G', 0 gives 0x00475250. The cast
// through unsigned char keeps a character above 127 from spreading its sign over the higher bytes.
constexpr std::uint32_t Id(char a, char b, char c, char d) noexcept {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}

constexpr std::uint32_t CHUNK_NAME = Id('N', 'A', 'M', 'E');
constexpr std::uint32_t CHUNK_READ = Id('R', 'E', 'A', 'D');
constexpr std::uint32_t CHUNK_DINF = Id('D', 'I', 'N', 'F');
constexpr std::uint32_t CHUNK_TVCI = Id('T', 'V', 'C', 'I');
constexpr std::uint32_t CHUNK_CTRL = Id('C', 'T', 'R', 'L');
constexpr std::uint32_t CHUNK_BATR = Id('B', 'A', 'T', 'R');
constexpr std::uint32_t CHUNK_VROR = Id('V', 'R', 'O', 'R');
constexpr std::uint32_t CHUNK_MAPR = Id('M', 'A', 'P', 'R');
constexpr std::uint32_t CHUNK_MIRR = Id('M', 'I', 'R', 'R');
// The numbered chunks by their first three characters.
constexpr std::uint32_t CHUNK_PRG = Id('P', 'R', 'G', 0);
constexpr std::uint32_t CHUNK_CHR = Id('C', 'H', 'R', 0);
constexpr std::uint32_t CHUNK_PCK = Id('P', 'C', 'K', 0);
constexpr std::uint32_t CHUNK_CCK = Id('C', 'C', 'K', 0);
// Covers the fourth character. Clearing it turns the id of "PRG3" into CHUNK_PRG, while
// PieceNumber reads the digit from the same byte.
constexpr std::uint32_t NUMBER_MASK = 0xFF000000;

// The piece number of a numbered chunk's fourth character, or -1.
int PieceNumber(std::uint32_t id) noexcept {
  const char digit = static_cast<char>(id >> 24);
  // "PRGB" gives 11. Lower-case letters are not accepted, so "PRGb" ends up among the unknown
  // chunks.
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

// Maps each byte to the character of the same number. Without the unsigned step, a byte such as
// 0xE9 could become a negative value where char is signed.
std::wstring Widen(const char* text) {
  std::wstring wide;
  for (; *text; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return wide;
}

// The game controllers of the CTRL bits, in bit order.
struct Controller {
  const char* name;
  std::uint32_t port;
  Api::Input::Type type;
  std::uint32_t secondPort;  // NONE or a second port that gets secondType
  Api::Input::Type secondType;
};

// Marks a table row that sets a single port. ReadController tests for it before using secondPort
// as an index.
constexpr std::uint32_t NONE = 0xFF;

// The row index is the bit number, so rows must not be reordered. Later rows win a shared port:
// flags 0x03 first put PAD2 on port 2, then replace it with the zapper.
constexpr Controller CONTROLLERS[] = {
    {"standard joypad", Api::Input::PORT_1, Api::Input::PAD1, Api::Input::PORT_2, Api::Input::PAD2},
    {"zapper", Api::Input::PORT_2, Api::Input::ZAPPER, NONE, Api::Input::UNCONNECTED},
    {"R.O.B.", Api::Input::PORT_2, Api::Input::ROB, NONE, Api::Input::UNCONNECTED},
    {"paddle", Api::Input::PORT_1, Api::Input::PADDLE, NONE, Api::Input::UNCONNECTED},
    {"power pad", Api::Input::PORT_2, Api::Input::POWERPAD, NONE, Api::Input::UNCONNECTED},
    {"four player adapter", Api::Input::PORT_3, Api::Input::PAD3, Api::Input::PORT_4, Api::Input::PAD4},
};
// The low six bits, one for each table row. A new row needs a wider mask, or its bit alone would
// be logged as unknown.
constexpr std::uint8_t KNOWN_CONTROLLER_BITS = 0x3F;

}  // namespace

// One image load: the stream, what it fills, and the patch that applies afterwards.
class Cartridge::Unif::Loader {
 public:
  // Keeps references to both profiles, so they must outlive the loader. What it reads goes
  // straight into the caller's objects, even if a later chunk throws.
  Loader(std::istream& stream, Profile& profile, ProfileEx& profileEx, FavoredSystem favoredSystem,
         bool patchBypassChecksum)
      : in(&stream), profile(profile), profileEx(profileEx), favoredSystem(favoredSystem),
        patcher(patchBypassChecksum) {}

  // A patch that fails to load does not stop the image from loading. The failure shows only in
  // patchResult.
  void LoadPatch(std::istream& patch, Result* patchResult) {
    const Result result = patcher.Load(patch);
    if (patchResult != nullptr) *patchResult = result;
  }

  void ReadHeader();
  void ReadChunks(Ram& prg, Ram& chr);
  // Can be const although it fills both profiles, since those members are references and const
  // does not reach through them.
  void Describe(const ImageDatabase& database, const Ram& prg, const Ram& chr) const;
  void ApplyPatch(Ram& prg, Ram& chr, Result* patchResult);

 private:
  // What one load has seen so far.
  class Context {
   public:
    // Numbers every chunk that may occur once. PRG starts at 9 and each numbered family takes
    // sixteen places, so "PRG3" is slot 12 and "CHR0" is slot 25.
    enum Kind : std::uint32_t {
      NAME, READ, DINF, TVCI, BATR, MAPR, MIRR, CTRL, VROR, PRG, CHR = PRG + NUM_PIECES,
      PCK = CHR + NUM_PIECES, CCK = PCK + NUM_PIECES, NUM_KINDS = CCK + NUM_PIECES
    };

    // The data and the checksum come from separate chunks in either order, so each may be filled
    // while the other is still empty.
    struct Rom {
      Ram data;
      std::string crc;  // eight hexadecimal digits, empty until a checksum arrives
    };

    // True the first time a kind is seen; a repeat is logged and refused.
    bool operator()(std::uint32_t slot, std::uint32_t id);

    // An image without a TVCI chunk keeps this default and counts as NTSC.
    std::uint8_t tvci = TVCI_NTSC;
    std::array<Rom, NUM_PIECES> prg;
    std::array<Rom, NUM_PIECES> chr;

   private:
    std::bitset<NUM_KINDS> seen;
  };

  // Lets ReadPiece and ReadCrc serve both ROM kinds. The references lead into the loader's own
  // context and totals, so a passed copy still updates them.
  struct Kind {
    const char* name;  // "PRG-ROM " or "CHR-ROM "
    std::array<Context::Rom, NUM_PIECES>& slots;
    std::uint32_t& total;
  };

  // This and the other readers returning a count report how many bytes they took from the stream.
  // ReadChunks relies on that number to find the next chunk.
  std::uint64_t ReadChunk(std::uint32_t id, std::uint32_t length);
  std::uint64_t ReadNumbered(std::uint32_t id, std::uint32_t length);
  std::size_t ReadString(const char* logPrefix, std::string* text);
  std::uint64_t ReadDumpInfo();
  std::uint64_t ReadController();
  std::uint64_t ReadMirroring();
  std::uint64_t ReadTvSystem();
  std::uint64_t ReadPiece(Kind kind, int number, std::uint32_t length);
  std::uint64_t ReadCrc(Kind kind, int number);
  void Collect(std::array<Context::Rom, NUM_PIECES>& slots, Profile::Board::Roms& roms, Ram& block);
  void SetSystem();

  static std::string ChunkName(std::uint32_t id);

  Stream::In in;
  Profile& profile;
  ProfileEx& profileEx;
  const FavoredSystem favoredSystem;
  Patcher patcher;
  Context context;
  // Bytes kept so far for each kind. Neither total passes MAX_ROM_TOTAL, so the subtraction in
  // ReadPiece cannot wrap.
  std::uint32_t prgTotal = 0;
  std::uint32_t chrTotal = 0;
};

// The first chunk of a kind wins. Callers return 0 on a refusal, which makes ReadChunks skip the
// whole repeat.
bool Cartridge::Unif::Loader::Context::operator()(std::uint32_t slot, std::uint32_t id) {
  if (!seen[slot]) {
    seen[slot] = true;
    return true;
  }
  Log() << "Unif: warning, duplicate chunk: \"" << ChunkName(id).c_str() << "\" ignored\n";
  return false;
}

std::string Cartridge::Unif::Loader::ChunkName(std::uint32_t id) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                                 static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 24)};
  // One byte longer than the id and zeroed, so the name ends properly even when all four
  // characters are used.
  char name[sizeof bytes + 1] = {};
  Stream::In::AsciiToC(name, bytes, sizeof bytes);
  return name;
}

void Cartridge::Unif::Loader::ReadHeader() {
  std::uint8_t magic[sizeof MAGIC];
  in.Read(magic, sizeof magic);
  if (std::memcmp(magic, MAGIC, sizeof MAGIC) != 0) throw InvalidFile;

  // The revision is only logged; no later step depends on it.
  Log() << "Unif: revision " << static_cast<unsigned long>(in.Read32()) << "\n";

  std::uint8_t reserved[RESERVED_SIZE];
  in.Read(reserved, sizeof reserved);
  // Nonzero reserved bytes cause one warning at most and do not refuse the image.
  for (const std::uint8_t byte : reserved) {
    if (byte) {
      Log() << "Unif: warning, unknown header data\n";
      break;
    }
  }
}

void Cartridge::Unif::Loader::ReadChunks(Ram& prg, Ram& chr) {
  while (!in.Eof()) {
    const std::uint32_t id = in.Read32();
    const std::uint32_t length = in.Read32();
    const std::uint64_t read = ReadChunk(id, length);
    // Readers of fixed-size fields do not look at the length first. A CTRL chunk of length 0 still
    // gives up one byte, and 1 > 0 is caught here, before the subtraction below could wrap.
    if (read > length) throw CorruptData;
    // Steps over what the reader left. A TVCI chunk of length 5 has one byte read and four
    // skipped.
    in.Skip(length - read);
  }

  // Waits for the end of the stream because the pieces may arrive out of order.
  Collect(context.prg, profile.board.prg, prg);
  Collect(context.chr, profile.board.chr, chr);
  // Nothing would run from such a board, so it is refused as an iVUD image is.
  if (prg.Empty()) throw CorruptData;

  // The pad letter is the opposite of the mirroring name: horizontal sets the V pad and vertical
  // the H pad. Other kinds of mirroring leave solderPads as it was.
  if (profileEx.nmt == ProfileEx::NMT_HORIZONTAL)
    profile.board.solderPads = Profile::Board::SOLDERPAD_V;
  else if (profileEx.nmt == ProfileEx::NMT_VERTICAL)
    profile.board.solderPads = Profile::Board::SOLDERPAD_H;

  // Runs after the loop because the TVCI chunk may stand anywhere in the image.
  SetSystem();
}

// Handles one chunk and returns the bytes it read of its data.
std::uint64_t Cartridge::Unif::Loader::ReadChunk(std::uint32_t id, std::uint32_t length) {
  using K = Context::Kind;
  std::string text;
  switch (id) {
    case CHUNK_NAME:
      if (!context(K::NAME, id)) return 0;
      {
        const std::size_t read = ReadString("Unif: name: ", &text);
        // An empty name leaves the title unset rather than storing an empty one.
        if (!text.empty()) profile.game.title = Widen(text.c_str());
        return read;
      }
    case CHUNK_READ:
      return context(K::READ, id) ? ReadString("Unif: comment: ", nullptr) : 0;
    case CHUNK_DINF:
      return context(K::DINF, id) ? ReadDumpInfo() : 0;
    case CHUNK_TVCI:
      return context(K::TVCI, id) ? ReadTvSystem() : 0;
    case CHUNK_CTRL:
      return context(K::CTRL, id) ? ReadController() : 0;
    case CHUNK_BATR:
      // The presence of the chunk is what counts. Its data is left unread and skipped.
      if (context(K::BATR, id)) {
        profileEx.battery = true;
        Log() << "Unif: battery present\n";
      }
      return 0;
    case CHUNK_VROR:
      if (context(K::VROR, id)) Log() << "Unif: CHR is writable\n";
      return 0;
    case CHUNK_MAPR:
      if (!context(K::MAPR, id)) return 0;
      {
        const std::size_t read = ReadString("Unif: board: ", &text);
        if (!text.empty()) profile.board.type = Widen(text.c_str());
        return read;
      }
    case CHUNK_MIRR:
      return context(K::MIRR, id) ? ReadMirroring() : 0;
    default:
      return ReadNumbered(id, length);
  }
}

std::uint64_t Cartridge::Unif::Loader::ReadNumbered(std::uint32_t id, std::uint32_t length) {
  using K = Context::Kind;
  const int number = PieceNumber(id);
  const std::uint32_t family = id & ~NUMBER_MASK;
  const Kind prgKind{"PRG-ROM ", context.prg, prgTotal};
  const Kind chrKind{"CHR-ROM ", context.chr, chrTotal};
  // A bad digit or an unknown family both end at the warning below, and the returned 0 has the
  // chunk skipped.
  if (number >= 0) {
    const auto n = static_cast<std::uint32_t>(number);
    switch (family) {
      case CHUNK_PRG:
        return context(K::PRG + n, id) ? ReadPiece(prgKind, number, length) : 0;
      case CHUNK_CHR:
        return context(K::CHR + n, id) ? ReadPiece(chrKind, number, length) : 0;
      case CHUNK_PCK:
        return context(K::PCK + n, id) ? ReadCrc(prgKind, number) : 0;
      case CHUNK_CCK:
        return context(K::CCK + n, id) ? ReadCrc(chrKind, number) : 0;
      default:
        break;
    }
  }
  Log() << "Unif: warning, skipping unknown chunk: \"" << ChunkName(id).c_str() << "\"\n";
  return 0;
}

// Returns the count taken from the stream, not the length of the text, since the two can differ
// and the skip needs the former. A null text means the string is only logged.
std::size_t Cartridge::Unif::Loader::ReadString(const char* logPrefix, std::string* text) {
  Vector<char> buffer;
  const std::size_t read = in.Read(buffer);
  const char* cleaned = buffer.Begin();
  if (*cleaned) Log() << logPrefix << cleaned << "\n";
  if (text != nullptr) *text = cleaned;
  return read;
}

std::uint64_t Cartridge::Unif::Loader::ReadDumpInfo() {
  std::uint8_t bytes[DINF_SIZE];
  // Takes 204 bytes whatever the chunk's stated length; a shorter chunk is then refused by
  // ReadChunks.
  in.Read(bytes, sizeof bytes);

  char name[DINF_TEXT_SIZE], agent[DINF_TEXT_SIZE];
  Stream::In::AsciiToC(name, bytes, DINF_TEXT_SIZE);
  // The 4 steps over day, month and year, so the second text starts at byte 104.
  Stream::In::AsciiToC(agent, bytes + DINF_TEXT_SIZE + 4, DINF_TEXT_SIZE);
  // A text that fills all 100 bytes loses its last character to the terminator.
  name[DINF_TEXT_SIZE - 1] = agent[DINF_TEXT_SIZE - 1] = '\0';

  const unsigned day = bytes[DINF_TEXT_SIZE];
  const unsigned month = bytes[DINF_TEXT_SIZE + 1];
  // The low byte comes first: 0xD0 and 0x07 give 0x07D0, the year 2000.
  const unsigned year = bytes[DINF_TEXT_SIZE + 2] | bytes[DINF_TEXT_SIZE + 3] << 8U;

  if (*name) Log() << "Unif: dumped by: " << name << "\n";
  Log() << "Unif: dump year: " << year << "\nUnif: dump month: " << month << "\nUnif: dump day: " << day << "\n";
  if (*agent) Log() << "Unif: dumper agent: " << agent << "\n";
  return sizeof bytes;
}

std::uint64_t Cartridge::Unif::Loader::ReadTvSystem() {
  // Kept as read. Any value other than 0 and 1 means both systems, and SetSystem then lets the
  // favored system decide.
  context.tvci = in.Read8();
  switch (context.tvci) {
    case TVCI_NTSC:
      Log() << "Unif: NTSC system\n";
      break;
    case TVCI_PAL:
      Log() << "Unif: PAL system\n";
      break;
    default:
      Log() << "Unif: dual system\n";
      break;
  }
  return 1;
}

std::uint64_t Cartridge::Unif::Loader::ReadController() {
  const std::uint8_t flags = in.Read8();
  Log log;
  log << "Unif: controllers: ";
  // Flags of 0xC0 have no known bit and are logged as unknown, while 0 is logged as unspecified.
  // Neither changes the controllers.
  if (flags & KNOWN_CONTROLLER_BITS) {
    bool first = true;
    for (std::uint32_t bit = 0; bit < sizeof CONTROLLERS / sizeof CONTROLLERS[0]; ++bit) {
      if (!(flags & (1U << bit))) continue;
      const Controller& controller = CONTROLLERS[bit];
      if (!first) log << ", ";
      first = false;
      log << controller.name;
      profile.game.controllers[controller.port] = controller.type;
      if (controller.secondPort != NONE) profile.game.controllers[controller.secondPort] = controller.secondType;
    }
    log << "\n";
  } else {
    log << (flags ? "unknown\n" : "unspecified\n");
  }
  return 1;
}

std::uint64_t Cartridge::Unif::Loader::ReadMirroring() {
  switch (in.Read8()) {
    case 0:
      profileEx.nmt = ProfileEx::NMT_HORIZONTAL;
      Log() << "Unif: horizontal mirroring\n";
      break;
    case 1:
      profileEx.nmt = ProfileEx::NMT_VERTICAL;
      Log() << "Unif: vertical mirroring\n";
      break;
    case 2:
    case 3:
      profileEx.nmt = ProfileEx::NMT_SINGLESCREEN;
      Log() << "Unif: single-screen mirroring\n";
      break;
    case 4:
      profileEx.nmt = ProfileEx::NMT_FOURSCREEN;
      Log() << "Unif: four-screen mirroring\n";
      break;
    case 5:
      profileEx.nmt = ProfileEx::NMT_CONTROLLED;
      Log() << "Unif: mapper controlled mirroring\n";
      break;
    // A value above 5 is consumed without a message and leaves nmt at its value from the fresh
    // ProfileEx.
    default:
      break;
  }
  return 1;
}

std::uint64_t Cartridge::Unif::Loader::ReadPiece(Kind kind, int number, std::uint32_t length) {
  const char digit = static_cast<char>(number < 10 ? '0' + number : 'A' + number - 10);
  Log() << "Unif: " << kind.name << digit << " size: " << static_cast<unsigned long>(length / 1024) << "k\n";

  std::uint32_t kept = length;
  // With 60 MB already kept, a piece of 8 MB is cut to 4 MB. The returned count is the kept size,
  // so the other 4 MB are skipped.
  const std::uint32_t room = MAX_ROM_TOTAL - kind.total;
  if (kept > room) {
    kept = room;
    Log() << "Unif: warning, " << kind.name << digit << " truncated to: " << static_cast<unsigned long>(kept / 1024)
          << "k\n";
  }
  // The slot stays empty but remains marked as seen, and Collect passes over it.
  if (kept == 0) return 0;

  // A size beyond the stream is refused before anything is allocated for it.
  if (in.Length() < kept) throw CorruptData;
  Ram& data = kind.slots[static_cast<std::size_t>(number)].data;
  data.Set(Ram::ROM, true, false, kept);
  in.Read(data.Mem(), kept);
  kind.total += kept;
  return kept;
}

std::uint64_t Cartridge::Unif::Loader::ReadCrc(Kind kind, int number) {
  const std::uint32_t crc = in.Read32();
  static const char digits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  // Takes the digits from the top four bits down, keeping leading zeros: 0x1A becomes "0000001A".
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = digits[crc >> (28 - 4 * i) & 0xF];
  kind.slots[static_cast<std::size_t>(number)].crc = text;

  const char digit = static_cast<char>(number < 10 ? '0' + number : 'A' + number - 10);
  Log() << "Unif: " << kind.name << digit << " CRC: " << text.c_str() << "\n";
  return 4;
}

// The filled slots in slot order become the ROM records and, one after another, the block.
void Cartridge::Unif::Loader::Collect(std::array<Context::Rom, NUM_PIECES>& slots, Profile::Board::Roms& roms,
                                      Ram& block) {
  // The first pass records the pieces and adds up their sizes, so that the block is allocated once
  // at its full size. The sum fits 32 bits because ReadPiece caps each kind at 64 MB.
  std::uint32_t total = 0;
  for (const Context::Rom& slot : slots) {
    if (slot.data.Empty()) continue;
    Profile::Board::Rom rom;
    // Ids count the filled slots, not the chunk digits. With only pieces 0 and 2 present, the ids
    // are 0 and 1.
    rom.id = static_cast<std::uint32_t>(roms.size());
    rom.size = slot.data.Size();
    rom.hash.Assign("", slot.crc.c_str());
    roms.push_back(rom);
    total += rom.size;
  }

  // Clearing first means a kind without pieces leaves an empty block, which ReadChunks tests for
  // PRG.
  block.Destroy();
  if (total == 0) return;
  block.Set(Ram::ROM, true, false, total);
  std::uint32_t offset = 0;
  for (Context::Rom& slot : slots) {
    if (slot.data.Empty()) continue;
    std::memcpy(block.Mem(offset), slot.data.Mem(), slot.data.Size());
    offset += slot.data.Size();
    // Frees each piece once it is copied, so the duplicates do not pile up until the end.
    slot.data.Destroy();
  }
}

void Cartridge::Unif::Loader::SetSystem() {
  // Favoring Dendy overrides the image. Other favorites count only when the image allows both
  // systems: with value 2, FAVORED_FAMICOM gives CONSOLE_FAMICOM, but with value 0 the result
  // stays CONSOLE_VUD_NTSC.
  const bool both = context.tvci != TVCI_NTSC && context.tvci != TVCI_PAL;
  ConsoleType type = CONSOLE_VUD_NTSC;
  if (favoredSystem == FAVORED_DENDY)
    type = CONSOLE_DENDY;
  else if (context.tvci == TVCI_PAL)
    type = CONSOLE_VUD_PAL;
  else if (both && favoredSystem == FAVORED_VUD_PAL)
    type = CONSOLE_VUD_PAL;
  else if (both && favoredSystem == FAVORED_FAMICOM)
    type = CONSOLE_FAMICOM;

  profile.system.type = type;
  // The remaining console types keep the cpu and ppu of the fresh Profile that Load assigned.
  if (type == CONSOLE_VUD_PAL) {
    profile.system.cpu = CPU_RP2A07;
    profile.system.ppu = PPU_RP2C07;
  } else if (type == CONSOLE_DENDY) {
    profile.system.cpu = CPU_DENDY;
    profile.system.ppu = PPU_DENDY;
  }
  if (both) profile.multiRegion = true;
}

// What the database knows of the data replaces what the chunks say.
void Cartridge::Unif::Loader::Describe(const ImageDatabase& database, const Ram& prg, const Ram& chr) const {
  // PRG goes in first and CHR second through the same object. The copy into readPrg must therefore
  // be taken before the CHR step.
  Checksum checksum(prg.Mem(), prg.Size());
  // The board's setup reuses what a patch does not change afterwards.
  if (patcher.Empty()) profileEx.readPrg = checksum;
  checksum.Compute(chr.Mem(), chr.Size());
  if (patcher.Empty()) profileEx.read = checksum;
  const ImageDatabase::Entry entry =
      database.Search(Profile::Hash(checksum.GetSha1().GetDigest().data(), checksum.GetCrc()), favoredSystem);
  // A patched image keeps its own texts.
  if (entry) entry.Fill(profile, patcher.Empty());
}

void Cartridge::Unif::Loader::ApplyPatch(Ram& prg, Ram& chr, Result* patchResult) {
  if (patcher.Empty()) return;
  // Both blocks are tested before either is changed, so a patch that fails the test leaves the
  // image whole. The result replaces the one LoadPatch stored.
  const Patcher::Block blocks[] = {{prg.Mem(), prg.Size()}, {chr.Mem(), chr.Size()}};
  const Result result = patcher.Test(blocks, 2);
  if (patchResult != nullptr) *patchResult = result;
  if (Failed(result)) return;

  const std::uint32_t base = patcher.DataOffset(PATCH_BASE);
  if (!prg.Empty() && patcher.Patch(prg.Mem(), prg.Mem(), prg.Size(), base)) {
    profile.patched = true;
    Log() << "Unif: PRG-ROM was patched\n";
  }
  // CHR follows PRG in the patch's offsets. If base is 16 and PRG has 32768 bytes, CHR starts at
  // 32784.
  if (!chr.Empty() && patcher.Patch(chr.Mem(), chr.Mem(), chr.Size(), base + prg.Size())) {
    profile.patched = true;
    Log() << "Unif: CHR-ROM was patched\n";
  }
}

void Cartridge::Unif::Load(std::istream& stream, std::istream* patch, bool patchBypassChecksum,
                           Result* patchResult, Ram& prg, Ram& chr, FavoredSystem favoredSystem, Profile& profile,
                           ProfileEx& profileEx, const ImageDatabase* database) {
  Loader loader(stream, profile, profileEx, favoredSystem, patchBypassChecksum);
  // The loader already refers to these objects, and assigning to them keeps those references
  // valid. Resetting after ReadHeader or ReadChunks would wipe their results.
  profile = Profile();
  profileEx = ProfileEx();
  // Has to come before Describe, which asks whether the patcher is empty.
  if (patch != nullptr) loader.LoadPatch(*patch, patchResult);

  loader.ReadHeader();
  loader.ReadChunks(prg, chr);
  if (database != nullptr && database->Enabled()) loader.Describe(*database, prg, chr);
  loader.ApplyPatch(prg, chr, patchResult);
}

}  // namespace Core
}  // namespace Vud
