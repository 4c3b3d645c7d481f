/*
 * Converts between the 16-byte image header and its decoded form, and loads whole images through a
 * Loader that lives for one call. The Loader reads and patches the header, fills the profile from
 * it, lets the database replace those facts if it knows the dump, and at last reads trainer, PRG
 * and CHR data into memory. These steps share the stream's position: the header step leaves it
 * right after the header, the database search puts it back there, and the final read takes the
 * data in file order. A patch has to be loaded before the header is read, because it may change
 * the header too.
 */
#include "core/ZvrCartridgeInes.hpp"

#include <algorithm>
#include <cstring>
#include <istream>

#include "core/ZvrChecksum.hpp"
#include "core/ZvrImageDatabase.hpp"
#include "core/ZvrLog.hpp"
#include "core/ZvrPatcher.hpp"
#include "core/ZvrStream.hpp"

namespace Vud {
namespace Core {

using Header = Api::Cartridge::VudHeader;
using Profile = Api::Cartridge::Profile;

namespace {

constexpr std::uint8_t MAGIC_VUD[4] = {'V', 'U', 'D', 0x1A};
// Accepted on reading like MAGIC_VUD; WriteHeader writes MAGIC_VUD whatever the source carried.
constexpr std::uint8_t MAGIC_CIRCULATING[4] = {0x4E, 0x45, 0x53, 0x1A};

constexpr std::uint32_t PRG_UNIT = 16384;
constexpr std::uint32_t CHR_UNIT = 8192;
constexpr std::uint32_t WRAM_UNIT = 8192;
constexpr std::uint32_t INES_MAX_UNITS = 255;
// Twelve bits: the count byte plus a nibble of byte 9.
constexpr std::uint32_t VUD2_MAX_UNITS = 4095;
constexpr std::uint32_t INES_MAX_MAPPER = 255;
// Nine bits: the two nibbles of bytes 6 and 7 plus the lowest bit of byte 8.
constexpr std::uint32_t VUD2_MAX_MAPPER = 511;
constexpr std::uint32_t MAX_SUBMAPPER = 15;
// The database knows padded images by their whole 8 KB units, hashed up to the largest
// PRG and CHR data that a header can declare.
constexpr std::uint32_t LOOKUP_UNIT = 8192;
// Comes to 100638720 bytes, just under 96 MB, which bounds the search on a very long stream.
constexpr std::uint64_t LOOKUP_LIMIT = std::uint64_t{VUD2_MAX_UNITS} * (PRG_UNIT + CHR_UNIT);
// A RAM shift n of 1 to 14 stands for 64 << n bytes; 0 and 15 stand for none.
constexpr std::uint32_t MAX_RAM_SHIFT = 14;
// VS PPU codes 0 to 12 stand for the models 1 to 13; hardware types above 3 read as normal.
constexpr std::uint32_t MAX_VS_PPU = Core::PPU_RC2C05_05;
constexpr std::uint32_t MAX_VS_SECURITY = Header::SECURITY_SUPER_XEVIOUS;

constexpr std::uint8_t BYTE6_VERTICAL = 0x01;
constexpr std::uint8_t BYTE6_BATTERY = 0x02;
constexpr std::uint8_t BYTE6_TRAINER = 0x04;
constexpr std::uint8_t BYTE6_FOURSCREEN = 0x08;
constexpr std::uint8_t BYTE7_VS = 0x01;
constexpr std::uint8_t BYTE7_PC10 = 0x02;
// Both bits have to match: the value 0x08 marks VUD 2.0, while 0x00, 0x04 and 0x0C are read as
// iVUD.
constexpr std::uint8_t BYTE7_VERSION = 0x0C;
constexpr std::uint8_t BYTE7_VUD2 = 0x08;

// Shift 7 gives 64 << 7 = 8192 bytes, and the largest, 14, gives 1 MB.
std::uint32_t RamOfShift(std::uint32_t shift) noexcept {
  return shift >= 1 && shift <= MAX_RAM_SHIFT ? 64U << shift : 0;
}

// The shift that stands for size, rounding a size that is no power of two down.
std::uint32_t ShiftOfRam(std::uint32_t size) noexcept {
  // Counts the bits of size / 128: 8192 gives 64, which has 7 bits, so shift 7. 12288 gives 96,
  // also 7 bits, and is thus stored as 8 KB. Sizes below 128 bytes give 0, the code for no RAM.
  std::uint32_t shift = 0;
  if (size >= 128) {
    for (std::uint32_t rest = size >> 7; rest; rest >>= 1) ++shift;
  }
  return shift;
}

Profile::Hash HashOf(const Checksum& checksum) noexcept {
  return Profile::Hash(checksum.GetSha1().GetDigest().data(), checksum.GetCrc());
}

// Indexed by PPU model minus one, so the order must follow the PpuModel values from 1 to 13.
const char* const ppuNames[] = {"RP2C03B",  "RP2C03G",  "RP2C04-0001", "RP2C04-0002", "RP2C04-0003",
                                "RP2C04-0004", "RC2C03B",  "RC2C03C",  "RC2C05-01",   "RC2C05-02",
                                "RC2C05-03", "RC2C05-04", "RC2C05-05"};

// Indexed by hardware type minus one, as type 0 is the normal one and has no name.
const char* const securityNames[] = {"RBI Baseball", "TKO Boxing", "Super Xevious"};

// One line "Ines: SIZE WHAT": the size in KB with "k" when whole, else in bytes with its unit.
void LogRamSize(std::uint32_t size, const char* unit, const char* what) {
  // 8192 is logged as "8k", 128 with its unit as "128 bytes". The unit text brings its own leading
  // space.
  Log log;
  log << "Ines: ";
  if (size % 1024 == 0)
    log << (size / 1024) << "k";
  else
    log << size << unit;
  log << what;
}

}  // namespace

bool Cartridge::Ines::HasMagic(const std::uint8_t* data, std::size_t length) noexcept {
  return data != nullptr && length >= 4 &&
         (std::memcmp(data, MAGIC_VUD, 4) == 0 || std::memcmp(data, MAGIC_CIRCULATING, 4) == 0);
}

// The word is taken apart from its low byte up, which restores the file's byte order whatever the
// host's is.
bool Cartridge::Ines::IsMagic(std::uint32_t word) noexcept {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                 static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
  return HasMagic(bytes, sizeof bytes);
}

// Data without a magic is InvalidFile, while a magic followed by too few bytes is CorruptData. The
// header is written after these checks, so it stays untouched on failure. HeaderWarning still
// comes with a fully decoded header.
Result Cartridge::Ines::ReadHeader(Header& header, const std::uint8_t* data, std::size_t length) noexcept {
  if (data == nullptr) return BadParameter;
  if (!HasMagic(data, length)) return InvalidFile;
  if (length < HEADER_SIZE) return CorruptData;

  Result result = Success;
  std::uint8_t byte7 = data[7], byte8 = data[8], byte9 = data[9];
  std::uint32_t prgUnits, chrUnits;

  const bool vud2 = (byte7 & BYTE7_VERSION) == BYTE7_VUD2;
  if (vud2) {
    header.version = Header::VERSION_VUD2;
    // Byte 9 holds the high digits of both counts, PRG in its low nibble and CHR in its high one.
    // With byte 9 at 0x21 and byte 4 at 0x10, PRG has 0x110 = 272 units, or 4352 KB, and CHR
    // starts from 0x200 units.
    prgUnits = (byte9 & 0x0FU) << 8 | data[4];
    chrUnits = static_cast<std::uint32_t>(byte9 >> 4) << 8 | data[5];
  } else {
    header.version = Header::VERSION_INES;
    // Bytes 10 to 15 are zero in a true iVUD header; otherwise bytes 7 to 9 are junk too.
    if (std::any_of(data + 10, data + HEADER_SIZE, [](std::uint8_t b) { return b != 0; })) {
      // Byte 6 is kept, so the mapper shrinks to its low nibble, and the VS bit, W-RAM size and
      // PAL bit drop out. The caller can go on with these values, hence a warning and no failure.
      byte7 = byte8 = byte9 = 0;
      result = HeaderWarning;
    }
    prgUnits = data[4];
    chrUnits = data[5];
  }

  const std::uint8_t byte6 = data[6];
  header.prgRom = prgUnits * PRG_UNIT;
  header.chrRom = chrUnits * CHR_UNIT;
  header.trainer = (byte6 & BYTE6_TRAINER) != 0;
  // Byte 6 brings the low nibble and byte 7 the high one: 0x41 and 0x40 make mapper 0x44 = 68.
  header.mapper = static_cast<std::uint16_t>((byte7 & 0xF0U) | byte6 >> 4);
  header.subMapper = 0;
  if (vud2) {
    // Bit 0 of byte 8 adds 256 to the mapper and its high nibble is the submapper: with 0x31,
    // mapper 68 becomes 324 with submapper 3.
    header.mapper = static_cast<std::uint16_t>(header.mapper | (byte8 & 0x01U) << 8);
    header.subMapper = static_cast<std::uint8_t>(byte8 >> 4);
  }
  // The four-screen bit outranks the vertical bit when both are set.
  header.mirroring = (byte6 & BYTE6_FOURSCREEN) ? Header::MIRRORING_FOURSCREEN
                     : (byte6 & BYTE6_VERTICAL) ? Header::MIRRORING_VERTICAL
                                                : Header::MIRRORING_HORIZONTAL;
  header.security = Header::SECURITY_NORMAL;

  if (byte7 & BYTE7_VS) {
    header.system = Header::SYSTEM_VS;
    header.ppu = PPU_RP2C03B;
    if (vud2) {
      const std::uint8_t byte13 = data[13];
      // Codes out of range keep the defaults set above. Byte 13 at 0x23 gives PPU code 3, model 4
      // (RP2C04-0002), and hardware type 2 (TKO Boxing).
      if ((byte13 & 0x0FU) <= MAX_VS_PPU - 1) header.ppu = static_cast<PpuModel>((byte13 & 0x0FU) + 1);
      if ((byte13 >> 4) <= MAX_VS_SECURITY) header.security = static_cast<std::uint8_t>(byte13 >> 4);
    }
  } else if (vud2 && (byte7 & BYTE7_PC10)) {
    // The PlayChoice-10 bit counts in a VUD 2.0 header alone, and the VS bit wins when both are
    // set.
    header.system = Header::SYSTEM_PC10;
    header.ppu = PPU_RP2C03B;
  } else {
    header.system = Header::SYSTEM_CONSOLE;
    header.ppu = PPU_RP2C02;
  }

  // The bit for both regions is looked at first and holds for any system. PAL is accepted for
  // plain consoles alone and changes the PPU with it, so VS and PlayChoice-10 images keep their
  // RGB PPU.
  if (vud2 && (data[12] & 0x02)) {
    header.region = Header::REGION_BOTH;
  } else if ((vud2 ? data[12] : byte9) & 0x01 && header.system == Header::SYSTEM_CONSOLE) {
    header.region = Header::REGION_PAL;
    header.ppu = PPU_RP2C07;
  } else {
    header.region = Header::REGION_NTSC;
  }

  if (vud2) {
    header.prgRam = RamOfShift(data[10] & 0x0FU);
    header.prgNvRam = RamOfShift(data[10] >> 4);
    header.chrRam = RamOfShift(data[11] & 0x0FU);
    header.chrNvRam = RamOfShift(data[11] >> 4);
  } else {
    // An iVUD header has one size for W-RAM, so the battery bit decides whether all of it is
    // non-volatile. Size 0 with a battery means 8 KB; without one it stays 0, and Collect then
    // lets detection grant W-RAM.
    if (byte6 & BYTE6_BATTERY) {
      header.prgRam = 0;
      header.prgNvRam = byte8 ? byte8 * WRAM_UNIT : WRAM_UNIT;
    } else {
      header.prgRam = byte8 * WRAM_UNIT;
      header.prgNvRam = 0;
    }
    header.chrNvRam = 0;
    // iVUD has no field for CHR-RAM: an image without CHR-ROM is taken to have 8 KB of it.
    header.chrRam = header.chrRom ? 0 : CHR_UNIT;
  }

  return result;
}

// Builds the header in a local array and copies it out at the end, so a refused header leaves data
// untouched. The counterpart of ReadHeader, with sizes rounded down to what the format can
// express.
Result Cartridge::Ines::WriteHeader(const Header& header, std::uint8_t* data, std::size_t length) noexcept {
  if (data == nullptr || length < HEADER_SIZE) return BadParameter;

  const bool ines = header.version == Header::VERSION_INES;
  const std::uint32_t maxUnits = ines ? INES_MAX_UNITS : VUD2_MAX_UNITS;
  if (header.prgRom > maxUnits * PRG_UNIT || header.chrRom > maxUnits * CHR_UNIT) return BadParameter;
  if (header.mapper > (ines ? INES_MAX_MAPPER : VUD2_MAX_MAPPER)) return BadParameter;

  // A partial unit is dropped: 20000 bytes of PRG-ROM are written as one unit of 16384.
  const std::uint32_t prgUnits = header.prgRom / PRG_UNIT;
  const std::uint32_t chrUnits = header.chrRom / CHR_UNIT;
  const bool vs = header.system == Header::SYSTEM_VS;
  std::uint8_t bytes[HEADER_SIZE] = {};

  if (ines) {
    // Added in 64 bits so that two large sizes cannot wrap past the limit check. Both kinds of RAM
    // share one byte, so 8 KB of each is written as 2 with the battery bit and reads back as 16 KB
    // non-volatile.
    const std::uint64_t wram = std::uint64_t{header.prgRam} + header.prgNvRam;
    if (wram > std::uint64_t{INES_MAX_UNITS} * WRAM_UNIT) return BadParameter;
    bytes[8] = static_cast<std::uint8_t>(wram / WRAM_UNIT);
    bytes[9] = header.region == Header::REGION_PAL ? 0x01 : 0x00;
  } else {
    const std::uint32_t prgRamShift = ShiftOfRam(header.prgRam), prgNvRamShift = ShiftOfRam(header.prgNvRam);
    const std::uint32_t chrRamShift = ShiftOfRam(header.chrRam), chrNvRamShift = ShiftOfRam(header.chrNvRam);
    // Shift 15 would fit the nibble but reads back as no RAM, so 2 MB, which yields 15, is
    // refused.
    if (header.subMapper > MAX_SUBMAPPER ||
        std::max({prgRamShift, prgNvRamShift, chrRamShift, chrNvRamShift}) > MAX_RAM_SHIFT)
      return BadParameter;
    if (vs && (header.ppu > MAX_VS_PPU || header.security > MAX_VS_SECURITY)) return BadParameter;
    bytes[8] = static_cast<std::uint8_t>(header.subMapper << 4 | header.mapper >> 8);
    bytes[9] = static_cast<std::uint8_t>((chrUnits >> 8) << 4 | prgUnits >> 8);
    bytes[10] = static_cast<std::uint8_t>(prgNvRamShift << 4 | prgRamShift);
    bytes[11] = static_cast<std::uint8_t>(chrNvRamShift << 4 | chrRamShift);
    bytes[12] = header.region == Header::REGION_BOTH ? 0x02 : header.region == Header::REGION_PAL ? 0x01 : 0x00;
    // Stores the model minus one, the reverse of ReadHeader; model 0 has no code of its own and is
    // written as code 0.
    if (vs) bytes[13] = static_cast<std::uint8_t>(header.security << 4 | (header.ppu ? header.ppu - 1 : 0));
  }

  std::memcpy(bytes, MAGIC_VUD, sizeof MAGIC_VUD);
  bytes[4] = static_cast<std::uint8_t>(prgUnits);
  bytes[5] = static_cast<std::uint8_t>(chrUnits);
  // The battery bit follows the non-volatile PRG-RAM; in iVUD it is what tells the two kinds apart
  // on reading.
  bytes[6] = static_cast<std::uint8_t>(
      (header.mirroring == Header::MIRRORING_FOURSCREEN ? BYTE6_FOURSCREEN
       : header.mirroring == Header::MIRRORING_VERTICAL ? BYTE6_VERTICAL
                                                        : 0) |
      (header.prgNvRam ? BYTE6_BATTERY : 0) | (header.trainer ? BYTE6_TRAINER : 0) | (header.mapper & 0x0FU) << 4);
  bytes[7] = static_cast<std::uint8_t>((vs ? BYTE7_VS : 0) | (header.mapper & 0xF0U));
  // The PlayChoice-10 bit goes with the VUD 2.0 mark, since ReadHeader ignores it in an iVUD
  // header.
  if (!ines) bytes[7] |= static_cast<std::uint8_t>((header.system == Header::SYSTEM_PC10 ? BYTE7_PC10 : 0) | BYTE7_VUD2);

  std::memcpy(data, bytes, HEADER_SIZE);
  return Success;
}

// One image load: the stream, what it fills, and the patch that applies on the way.
class Cartridge::Ines::Loader {
 public:
  // TRAINER_SKIP means that the trainer is in the file but not wanted: its bytes still have to be
  // stepped over and counted in the file offsets.
  enum Trainer { TRAINER_NONE = 0, TRAINER_SKIP = 1, TRAINER_KEEP = 2 };

  Loader(std::istream& stream, Profile& profile, ProfileEx& profileEx, FavoredSystem favoredSystem,
         bool patchBypassChecksum)
      : stream(stream), in(&stream), profile(profile), profileEx(profileEx), favoredSystem(favoredSystem),
        patcher(patchBypassChecksum) {}

  // The patcher gets the image stream too, so this must run while the stream still stands at the
  // image's start. A failure is reported through patchResult, which may be null, and does not stop
  // the image load.
  void LoadPatch(std::istream& patch, Result* patchResult) {
    const Result result = patcher.Load(patch, stream);
    if (patchResult != nullptr) *patchResult = result;
  }

  Trainer Collect();
  void Describe(const ImageDatabase& database, Trainer trainer);
  void Read(Ram& prg, Ram& chr, Trainer trainer);

 private:
  Trainer LogHeader(Header& header, Result decoded, const std::uint8_t* bytes);
  void SetSystem(const Header& header);
  bool Load(Ram& block, std::uint32_t offset);
  ImageDatabase::Entry Search(const ImageDatabase& database, Trainer trainer);

  std::istream& stream;
  Stream::In in;
  Profile& profile;
  ProfileEx& profileEx;
  const FavoredSystem favoredSystem;
  Patcher patcher;
};

// Reads the header and fills the profile from it, leaving the stream at the trainer or, without
// one, at the PRG data.
Cartridge::Ines::Loader::Trainer Cartridge::Ines::Loader::Collect() {
  std::uint8_t bytes[HEADER_SIZE];
  in.Read(bytes, sizeof bytes);
  // Patched before decoding, so that the patched values count. The mark also makes Load skip the
  // database.
  if (patcher.Patch(bytes, bytes, HEADER_SIZE, 0)) {
    profile.patched = true;
    Log() << "Ines: header was patched\n";
  }

  Header header;
  const Result decoded = ReadHeader(header, bytes, sizeof bytes);
  // The patch may have damaged the magic as well, so either failure is reported as corrupt data.
  if (Failed(decoded)) throw CorruptData;

  // Has to come before the lists below are filled, because it may raise the PRG-RAM size and turn
  // the system into a VS one.
  const Trainer trainer = LogHeader(header, decoded, bytes);

  Profile::Board& board = profile.board;
  if (header.prgRom) board.prg.push_back(Profile::Board::Rom{0, header.prgRom, {}, {}, {}, {}, {}});
  if (header.chrRom) board.chr.push_back(Profile::Board::Rom{0, header.chrRom, {}, {}, {}, {}, {}});
  if (header.prgNvRam) board.wram.push_back(Profile::Board::Ram{0, header.prgNvRam, {}, {}, {}, true});
  if (header.prgRam) board.wram.push_back(Profile::Board::Ram{0, header.prgRam, {}, {}, {}, false});
  if (header.chrNvRam) board.vram.push_back(Profile::Board::Ram{0, header.chrNvRam, {}, {}, {}, true});
  if (header.chrRam) board.vram.push_back(Profile::Board::Ram{0, header.chrRam, {}, {}, {}, false});
  board.mapper = header.mapper;
  board.subMapper = header.subMapper;

  // An iVUD header without W-RAM may just not say so, while in a VUD 2.0 header the missing size
  // is taken at its word.
  profileEx.wramAuto = header.version == Header::VERSION_INES && board.wram.empty();

  // The pads are crossed on purpose: SOLDERPAD_H is what the board set-up turns back into vertical
  // mirroring. Four-screen has no pad and travels in profileEx.
  if (header.mirroring == Header::MIRRORING_VERTICAL)
    board.solderPads = Profile::Board::SOLDERPAD_H;
  else if (header.mirroring == Header::MIRRORING_HORIZONTAL)
    board.solderPads = Profile::Board::SOLDERPAD_V;
  else
    profileEx.nmt = ProfileEx::NMT_FOURSCREEN;

  SetSystem(header);
  return trainer;
}

// Logs what the header says and settles the two facts that the log step decides: a VS
// System forced by its mapper and the W-RAM that a kept trainer needs.
Cartridge::Ines::Loader::Trainer Cartridge::Ines::Loader::LogHeader(Header& header, Result decoded,
                                                                    const std::uint8_t* bytes) {
  const bool vud2 = header.version != Header::VERSION_INES;

  if (vud2) Log() << "Ines: VUD 2.0 (extended iVUD)\n";
  if (decoded == HeaderWarning) Log() << "Ines: warning, unknown or invalid header data!\n";
  Log() << "Ines: " << (header.prgRom / 1024) << "k PRG-ROM set\n";
  if (vud2 && header.prgRam) LogRamSize(header.prgRam, " byte", " PRG-RAM set\n");
  if (vud2 && header.prgNvRam) LogRamSize(header.prgNvRam, " bytes", " non-volatile PRG-RAM set\n");
  if (header.chrRom) Log() << "Ines: " << (header.chrRom / 1024) << "k CHR-ROM set\n";
  if (vud2 && header.chrRam) {
    // Handed on in whole KB for board detection: 8192 bytes become 8, and less than 1 KB becomes
    // 0.
    profile.board.chrRam = header.chrRam / 1024;
    LogRamSize(header.chrRam, " bytes", " CHR-RAM set\n");
  }
  if (vud2 && header.chrNvRam) LogRamSize(header.chrNvRam, " bytes", " non-volatile CHR-RAM set\n");
  if (!vud2) {
    if (bytes[8]) Log() << "Ines: " << (bytes[8] * 8U) << "k W-RAM set\n";
    if (bytes[6] & BYTE6_BATTERY) Log() << "Ines: battery set\n";
  }
  Log() << "Ines: "
        << (header.mirroring == Header::MIRRORING_FOURSCREEN ? "four-screen"
            : header.mirroring == Header::MIRRORING_VERTICAL ? "vertical"
                                                             : "horizontal")
        << " mirroring set\n";
  Log() << "Ines: "
        << (header.region == Header::REGION_BOTH  ? "NTSC/PAL"
            : header.region == Header::REGION_PAL ? "PAL"
                                                  : "NTSC")
        << " set\n";
  if (header.system == Header::SYSTEM_VS) {
    Log() << "Ines: VS System set\n";
    if (vud2 && header.ppu) Log() << "Ines: " << ppuNames[header.ppu - 1] << " PPU set\n";
    if (vud2 && header.security) Log() << "Ines: " << securityNames[header.security - 1] << " VS mode set\n";
  } else if (header.system == Header::SYSTEM_PC10) {
    Log() << "Ines: PlayChoice-10 set\n";
  }
  {
    Log log;
    log << "Ines: mapper " << static_cast<unsigned>(header.mapper) << " set";
    // Mappers 99 and 151 are treated as VS hardware even without the VS bit. Changing the header
    // here makes SetSystem choose CONSOLE_VS_UNISYSTEM.
    if (header.system != Header::SYSTEM_VS && (header.mapper == 99 || header.mapper == 151)) {
      header.system = Header::SYSTEM_VS;
      header.ppu = PPU_RP2C03B;
      log << ", forcing VS System";
    }
    log << "\n";
  }
  if (vud2 && header.subMapper) Log() << "Ines: submapper " << static_cast<unsigned>(header.subMapper) << " set\n";

  if (!header.trainer) return TRAINER_NONE;
  // A trainer is kept for mappers 6, 8 and 17; for others its bytes are in the file but go unused.
  if (header.mapper != 6 && header.mapper != 8 && header.mapper != 17) {
    Log() << "Ines: warning, trainer ignored\n";
    return TRAINER_SKIP;
  }
  Log() << "Ines: trainer set\n";
  // Volatile RAM fills the gap up to 8 KB: with 2048 non-volatile bytes it becomes 6144, with none
  // 8192.
  if (header.prgRam + header.prgNvRam < WRAM_UNIT) {
    header.prgRam = WRAM_UNIT - header.prgNvRam;
    Log() << "Ines: warning, forcing 8k of W-RAM for trainer\n";
  }
  return TRAINER_KEEP;
}

// VS and PlayChoice-10 return early, so neither the favoured system nor the region touches them,
// and multiRegion is left alone.
void Cartridge::Ines::Loader::SetSystem(const Header& header) {
  Profile::System& system = profile.system;
  system.cpu = CPU_RP2A03;
  system.ppu = header.ppu;

  if (header.system == Header::SYSTEM_VS) {
    system.type = CONSOLE_VS_UNISYSTEM;
    return;
  }
  if (header.system == Header::SYSTEM_PC10) {
    system.type = CONSOLE_PLAYCHOICE_10;
    return;
  }

  // The order is the priority. A favoured Dendy beats the header's region, and a PAL header beats
  // a favoured Famicom. An image for both regions becomes PAL when that is favoured, else Famicom
  // or NTSC.
  if (favoredSystem == FAVORED_DENDY)
    system.type = CONSOLE_DENDY;
  else if (header.region == Header::REGION_PAL)
    system.type = CONSOLE_VUD_PAL;
  else if (favoredSystem == FAVORED_FAMICOM)
    system.type = CONSOLE_FAMICOM;
  else if (header.region == Header::REGION_BOTH && favoredSystem == FAVORED_VUD_PAL)
    system.type = CONSOLE_VUD_PAL;
  else
    system.type = CONSOLE_VUD_NTSC;

  // The header's PPU does not suit these consoles in every case: an image for both regions carries
  // the NTSC PPU even when PAL was chosen.
  if (system.type == CONSOLE_VUD_PAL) {
    system.cpu = CPU_RP2A07;
    system.ppu = PPU_RP2C07;
  } else if (system.type == CONSOLE_DENDY) {
    system.cpu = CPU_DENDY;
    system.ppu = PPU_DENDY;
  }
  if (header.region == Header::REGION_BOTH) profile.multiRegion = true;
}

// What the database knows of the image replaces what its header says.
void Cartridge::Ines::Loader::Describe(const ImageDatabase& database, Trainer trainer) {
  // Without a match the profile stays as the header described it.
  const ImageDatabase::Entry entry = Search(database, trainer);
  if (!entry) return;
  // A patched image is no longer the listed dump: it keeps its own texts, and its ROM and RAM
  // lists unless their sizes agree with the listing.
  entry.Fill(profile, patcher.Empty());
  // The listing now settles the W-RAM, so detection must not add some by guess.
  profileEx.wramAuto = false;
}

// Hashes the data after the header (and trainer) once, in 8 KB units, and searches at the
// declared PRG and CHR size; on a miss it reads on to the end and searches with every whole
// unit, for images padded after their data. The stream goes back to where it was.
ImageDatabase::Entry Cartridge::Ines::Loader::Search(const ImageDatabase& database, Trainer trainer) {
  // The listed hashes do not cover the trainer, whether it will be kept or not.
  const std::uint32_t trainerSize = trainer != TRAINER_NONE ? TRAINER_SIZE : 0;
  in.Skip(trainerSize);

  const std::uint64_t prgSize = profile.board.GetPrg();
  const std::uint64_t declared = prgSize + profile.board.GetChr();
  // Only whole units join the checksum, so it always holds the last unit's snapshot. The PRG
  // data alone, and the CHR data alone, are hashed on the way when whole units hold them, so
  // that their blocks need not be hashed again.
  Checksum checksum, prgChecksum, chrChecksum;
  const bool split = prgSize % LOOKUP_UNIT == 0;
  std::uint64_t hashed = 0, read = 0;
  ImageDatabase::Entry entry;
  char unit[LOOKUP_UNIT];
  while (hashed < LOOKUP_LIMIT) {
    stream.read(unit, LOOKUP_UNIT);
    const std::size_t got = static_cast<std::size_t>(stream.gcount());
    // Counts a short last piece too, which is left out of the checksum but has to be undone by the
    // seek at the end.
    read += got;
    if (got < LOOKUP_UNIT) break;
    checksum.Compute(unit, got);
    // With 32 KB of PRG and 8 KB of CHR, the fifth unit starts at 32768 and ends at the declared
    // 40960, so it alone goes into the CHR checksum. Padding after that point is left out.
    if (split && hashed >= prgSize && hashed + got <= declared) chrChecksum.Compute(unit, got);
    hashed += got;
    // A copy taken as the last PRG unit is in and before CHR units join the running checksum.
    if (split && hashed == prgSize) prgChecksum = checksum;
    if (hashed == declared) {
      entry = database.Search(HashOf(checksum), favoredSystem);
      // Stopping here leaves the checksum at exactly the declared size, which lets the board
      // set-up reuse it for the whole image.
      if (entry) break;
    }
  }
  // The search at the declared size saw these very units already.
  if (!entry && hashed && hashed != declared) entry = database.Search(HashOf(checksum), favoredSystem);

  // With a patch loaded the blocks may end up with other bytes than those hashed here, so the
  // checksums are not handed on.
  if (patcher.Empty()) {
    profileEx.read = checksum;
    profileEx.readPrg = prgChecksum;
    profileEx.readChr = chrChecksum;
  }
  // Back to just after the header, where the final read expects to find the trainer.
  in.Seek(-static_cast<std::int64_t>(read + trainerSize));
  return entry;
}

// Takes its sizes from the profile and not from the header, as the database may have replaced them
// in between.
void Cartridge::Ines::Loader::Read(Ram& prg, Ram& chr, Trainer trainer) {
  const std::uint32_t prgSize = profile.board.GetPrg();
  const std::uint32_t chrSize = profile.board.GetChr();
  // Nothing would run from such a board, so it is refused before any block is made.
  if (prgSize == 0) throw CorruptData;

  const std::uint32_t trainerSize = trainer != TRAINER_NONE ? TRAINER_SIZE : 0;
  // Without a patch to add bytes, sizes beyond the file are refused before anything is
  // allocated for them.
  if (patcher.Empty() && in.Length() < std::uint64_t{trainerSize} + prgSize + chrSize) throw CorruptData;

  const Profile::Board& board = profile.board;
  prg.Destroy();
  chr.Destroy();
  prg.Set(Ram::ROM, true, false, prgSize);
  chr.Set(Ram::ROM, true, false, chrSize);
  // A PRG size above zero guarantees a first record here, whereas the CHR list can be empty and is
  // checked.
  for (const Profile::Board::Pin& pin : board.prg.front().pins) prg.GetPins()[pin.number] = pin.function;
  if (!board.chr.empty()) {
    for (const Profile::Board::Pin& pin : board.chr.front().pins) chr.GetPins()[pin.number] = pin.function;
  }

  if (trainer == TRAINER_KEEP) {
    profileEx.trainer.Set(Ram::ROM, true, false, TRAINER_SIZE);
    // Either branch consumes the 512 bytes, since the PRG data is read from wherever the stream
    // then stands.
    in.Read(profileEx.trainer.Mem(), TRAINER_SIZE);
  } else if (trainer == TRAINER_SKIP) {
    in.Skip(TRAINER_SIZE);
  }

  // File offsets of the patch: the PRG data follows the header and the trainer.
  const std::uint32_t prgOffset = static_cast<std::uint32_t>(HEADER_SIZE + trainerSize);
  // The offset is 16, or 528 with a trainer, and matches the header being patched at offset 0. PRG
  // must be read before CHR, because the stream is read on without seeking.
  if (Load(prg, prgOffset)) Log() << "Ines: PRG-ROM was patched\n";
  Load(chr, prgOffset + prgSize);
}

// Fills one block from the stream's position and returns whether a patch changed it. The offset is
// the block's place in the file and serves the patch alone.
bool Cartridge::Ines::Loader::Load(Ram& block, std::uint32_t offset) {
  // The usual case for CHR in images that have CHR-RAM instead.
  if (block.Empty()) return false;
  if (patcher.Empty()) {
    in.Read(block.Mem(), block.Size());
    return false;
  }
  // A patch may add data beyond the end of the file; what the file lacks stays zero.
  const std::uint64_t available = std::min<std::uint64_t>(in.Length(), block.Size());
  in.Read(block.Mem(), static_cast<std::size_t>(available));
  const bool changed = patcher.Patch(block.Mem(), block.Mem(), block.Size(), offset);
  if (changed) profile.patched = true;
  return changed;
}

// The Loader holds references to profile and profileEx, so resetting them after its construction
// clears what the caller left there without cutting it off. The database is asked when it is
// present, enabled and the header was not patched; a patch to the data alone still allows the
// search, which sees the unpatched bytes.
void Cartridge::Ines::Load(std::istream& stream, std::istream* patch, bool patchBypassChecksum,
                           Result* patchResult, Ram& prg, Ram& chr, FavoredSystem favoredSystem, Profile& profile,
                           ProfileEx& profileEx, const ImageDatabase* database) {
  Loader loader(stream, profile, profileEx, favoredSystem, patchBypassChecksum);
  if (patch != nullptr) loader.LoadPatch(*patch, patchResult);

  profile = Profile();
  profileEx = ProfileEx();
  const Loader::Trainer trainer = loader.Collect();
  if (database != nullptr && database->Enabled() && !profile.patched) loader.Describe(*database, trainer);
  loader.Read(prg, chr, trainer);
}

}  // namespace Core
}  // namespace Vud
