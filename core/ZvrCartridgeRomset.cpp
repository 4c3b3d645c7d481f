/*
 * Turns an XML romset document into one cartridge profile and its PRG and CHR blocks. Load drives
 * a short-lived Loader in a fixed order: Collect parses the document into a list of candidate
 * profiles, ChooseProfile copies one of them to the caller, LoadRoms runs once per block on the
 * chip lists of that copy, and Patch works last on the filled blocks. The strict flag, read from
 * the root before the games, decides whether many faults end the load or fall back to a default.
 * ROM contents are not in the document; the frontend supplies them chip by chip through the file
 * callback.
 */
#include "core/ZvrCartridgeRomset.hpp"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <new>
#include <string>
#include <vector>

#include "api/ZvrApiUser.hpp"
#include "core/ZvrLog.hpp"
#include "core/ZvrPatcher.hpp"
#include "core/ZvrRam.hpp"
#include "core/ZvrStream.hpp"
#include "core/ZvrVector.hpp"
#include "core/ZvrXml.hpp"

namespace Vud {
namespace Core {

namespace {

using Profile = Api::Cartridge::Profile;
using Board = Profile::Board;
using Device = Api::Input;

// Bounds a single chip and also the sum of the chips in one block, in bytes.
constexpr std::uint32_t MAX_ROM_SIZE = 0x1000000;
// The same bound in kilobytes: 16384 * 1024 is 0x1000000, so a size with a "k" can reach
// MAX_ROM_SIZE but not pass it.
constexpr unsigned long MAX_KILO_SIZE = 16384;
constexpr unsigned long MAX_PIN = 127;
constexpr unsigned long MAX_SAMPLE = 255;
constexpr unsigned long MAX_PLAYERS = 255;
constexpr unsigned long NUM_MAPPERS = 256;
// Index into the controllers array; indexes 0 to 3 are the ordinary ports, so port 1 of the
// console is index 0.
constexpr std::size_t EXPANSION_PORT = 4;

// One accepted system attribute with the console, CPU and PPU that it sets together.
struct SystemName {
  const wchar_t* name;
  ConsoleType type;
  CpuModel cpu;
  PpuModel ppu;
};

// FavoredFallback picks entries by fixed index (0, 1, 4 and 5), and ReadSystem uses entry 0 for a
// missing system, so a new or moved row must keep those positions.
const SystemName CARTRIDGE_SYSTEMS[] = {
    {L"vud-ntsc", CONSOLE_VUD_NTSC, CPU_RP2A03, PPU_RP2C02},  {L"vud-pal", CONSOLE_VUD_PAL, CPU_RP2A07, PPU_RP2C07},
    {L"vud-pal-a", CONSOLE_VUD_PAL_A, CPU_RP2A07, PPU_RP2C07}, {L"vud-pal-b", CONSOLE_VUD_PAL_B, CPU_RP2A07, PPU_RP2C07},
    {L"famicom", CONSOLE_FAMICOM, CPU_RP2A03, PPU_RP2C02},     {L"dendy", CONSOLE_DENDY, CPU_DENDY, PPU_DENDY}};

const SystemName ARCADE_SYSTEMS[] = {{L"vs-unisystem", CONSOLE_VS_UNISYSTEM, CPU_RP2A03, PPU_RP2C03B},
                                     {L"vs-dualsystem", CONSOLE_VS_DUALSYSTEM, CPU_RP2A03, PPU_RP2C03B},
                                     {L"playchoice-10", CONSOLE_PLAYCHOICE_10, CPU_RP2A03, PPU_RP2C03B}};

// The console a loose document falls back to for a system it does not know.
const SystemName& FavoredFallback(FavoredSystem favored) noexcept {
  switch (favored) {
    case FAVORED_VUD_PAL: return CARTRIDGE_SYSTEMS[1];
    case FAVORED_FAMICOM: return CARTRIDGE_SYSTEMS[4];
    case FAVORED_DENDY: return CARTRIDGE_SYSTEMS[5];
    default: return CARTRIDGE_SYSTEMS[0];
  }
}

struct PpuName {
  const wchar_t* name;
  PpuModel model;
};

// ReadGame consults these for VS consoles alone; a PlayChoice-10 entry keeps the PPU from its
// system row.
const PpuName ARCADE_PPUS[] = {
    {L"rp2c03b", PPU_RP2C03B},         {L"rp2c03g", PPU_RP2C03G},         {L"rp2c04-0001", PPU_RP2C04_0001},
    {L"rp2c04-0002", PPU_RP2C04_0002}, {L"rp2c04-0003", PPU_RP2C04_0003}, {L"rp2c04-0004", PPU_RP2C04_0004},
    {L"rc2c03b", PPU_RC2C03B},         {L"rc2c03c", PPU_RC2C03C},         {L"rc2c05-01", PPU_RC2C05_01},
    {L"rc2c05-02", PPU_RC2C05_02},     {L"rc2c05-03", PPU_RC2C05_03},     {L"rc2c05-04", PPU_RC2C05_04},
    {L"rc2c05-05", PPU_RC2C05_05}};

// Devices that only take the expansion port, some freeing ports 1 and 2 as well.
struct ExpansionDevice {
  // Matched without regard to case, as Find does for each table here.
  const wchar_t* name;
  Device::Type type;
  bool clearsPorts;
};

const ExpansionDevice EXPANSION_DEVICES[] = {
    {L"konamihypershot", Device::KONAMIHYPERSHOT, true}, {L"mahjong", Device::MAHJONG, true},
    {L"oekakidstablet", Device::OEKAKIDSTABLET, true},   {L"topriderbike", Device::TOPRIDER, true},
    {L"bandaihypershot", Device::BANDAIHYPERSHOT, false}, {L"barcodeworld", Device::BARCODEWORLD, false},
    {L"crazyclimber", Device::CRAZYCLIMBER, false},      {L"doremikko", Device::DOREMIKKOKEYBOARD, false},
    {L"excitingboxing", Device::EXCITINGBOXING, false},  {L"familykeyboard", Device::FAMILYKEYBOARD, false},
    {L"horitrack", Device::HORITRACK, false},            {L"pachinko", Device::PACHINKO, false},
    {L"suborkeyboard", Device::SUBORKEYBOARD, false},    {L"turbofile", Device::TURBOFILE, false}};

// Linear search by name, ignoring case; the first match wins and an unknown name gives null, which
// callers use to choose between an error, a fallback and doing nothing. It works for any table
// whose entries have a name field.
template <typename T, std::size_t N>
const T* Find(const T (&table)[N], const wchar_t* name) noexcept {
  for (const T& entry : table)
    if (Xml::IsEqualNonCase(entry.name, name)) return &entry;
  return nullptr;
}

bool IsVs(ConsoleType type) noexcept { return type == CONSOLE_VS_UNISYSTEM || type == CONSOLE_VS_DUALSYSTEM; }

// Dendy counts as PAL here although Suits keeps it apart from the PAL preference. ChooseProfile
// treats all the remaining types, Famicom and arcade ones included, as NTSC.
bool IsPalClass(ConsoleType type) noexcept {
  return type == CONSOLE_VUD_PAL || type == CONSOLE_VUD_PAL_A || type == CONSOLE_VUD_PAL_B || type == CONSOLE_DENDY;
}

// Tells whether a console is what the user prefers. The PAL preference takes all three PAL
// variants, while NTSC does not take a Famicom; arcade consoles match no preference, so they are
// chosen by position or by the callback.
bool Suits(ConsoleType type, FavoredSystem favored) noexcept {
  switch (favored) {
    case FAVORED_VUD_NTSC: return type == CONSOLE_VUD_NTSC;
    case FAVORED_VUD_PAL: return type == CONSOLE_VUD_PAL || type == CONSOLE_VUD_PAL_A || type == CONSOLE_VUD_PAL_B;
    case FAVORED_FAMICOM: return type == CONSOLE_FAMICOM;
    case FAVORED_DENDY: return type == CONSOLE_DENDY;
  }
  return false;
}

const wchar_t* ConsoleTag(ConsoleType type) noexcept {
  switch (type) {
    case CONSOLE_VUD_PAL: return L"(VUD-PAL)";
    case CONSOLE_VUD_PAL_A: return L"(VUD-PAL-A)";
    case CONSOLE_VUD_PAL_B: return L"(VUD-PAL-B)";
    case CONSOLE_FAMICOM: return L"(Famicom)";
    case CONSOLE_DENDY: return L"(Dendy)";
    case CONSOLE_VS_UNISYSTEM:
    case CONSOLE_VS_DUALSYSTEM: return L"(VS)";
    case CONSOLE_PLAYCHOICE_10: return L"(PC10)";
    default: return L"(VUD-NTSC)";
  }
}

// Adds one parenthesised part, or nothing for empty text. Each opening must start with a space,
// because the first character is skipped when the label is still empty: revision "A" with no title
// gives "(Rev. A)", not " (Rev. A)".
void AppendPart(std::wstring& label, const wchar_t* opening, const std::wstring& text) {
  if (text.empty()) return;
  label += label.empty() ? opening + 1 : opening;
  label += text;
  label += L')';
}

// Builds the text shown for a candidate, for example "Game (Rev. A) (Europe) (VUD-PAL)". The
// console tag is always there, so a game without title, revision or region still gets a label that
// is not empty.
std::wstring Label(const Profile& profile) {
  std::wstring label = profile.game.title;
  AppendPart(label, L" (Rev. ", profile.game.revision);
  AppendPart(label, L" (", profile.game.region);
  if (!label.empty()) label += L' ';
  return label + ConsoleTag(profile.system.type);
}

const wchar_t* Text(const Xml::Node& node, const wchar_t* attribute) noexcept {
  return node.GetAttribute(attribute).GetValue();
}

bool IsOne(const Xml::Node& node, const wchar_t* attribute) noexcept {
  return Xml::IsEqual(Text(node, attribute), L"1");
}

// A decimal count of bytes, or of kilobytes with a "k" or "K" after it; anything else is 0.
std::uint32_t ReadSize(const wchar_t* text) noexcept {
  // Rejects an empty text and a leading sign or space before any digit is read.
  if (*text < L'0' || *text > L'9') return 0;
  unsigned long value = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) {
    value = value * 10 + static_cast<unsigned long>(*text - L'0');
    // Checked after each digit, so value is at most 0x1000000 before the next multiplication and
    // cannot overflow even a 32-bit unsigned long.
    if (value > MAX_ROM_SIZE) return 0;
  }
  if (*text == L'\0') return static_cast<std::uint32_t>(value);
  // The suffix must be the last character: "16k" gives 16384, while "16kb" falls through to 0. The
  // kilobyte limit is tested before multiplying, so the product stays within MAX_ROM_SIZE.
  if ((*text == L'k' || *text == L'K') && text[1] == L'\0' && value <= MAX_KILO_SIZE)
    return static_cast<std::uint32_t>(value * 1024);
  return 0;
}

// A chip must have a usable size. A missing, malformed, zero or oversized one ends the load in a
// loose document too, since the block layout depends on it.
std::uint32_t ReadChipSize(const Xml::Node& chip) {
  const std::uint32_t size = ReadSize(Text(chip, L"size"));
  if (size == 0 || size > MAX_ROM_SIZE) throw InvalidFile;
  return size;
}

// Keeps the list sorted by id as chips arrive. upper_bound places a record after those with an
// equal id, so duplicates stay in document order: ids 1, 0, 1 end up as 0, 1, 1. LoadRoms lays
// chips out in this order, so it decides where each chip's data lands.
template <typename Record>
void InsertById(std::vector<Record>& list, Record&& record) {
  const auto at = std::upper_bound(list.begin(), list.end(), record.id,
                                   [](std::uint32_t id, const Record& other) { return id < other.id; });
  list.insert(at, std::move(record));
}

}  // namespace

// State for a single Load call. It keeps references to the caller's streams, blocks and profile,
// so it must not outlive them, and each step relies on what the one before it left in profiles,
// profile or the blocks.
class Cartridge::Romset::Loader {
 public:
  Loader(std::istream& stream, std::istream* patch, bool bypassChecksum, Result* patchResult, Ram& prg, Ram& chr,
         FavoredSystem favoredSystem, bool askProfile, Profile& profile, bool readOnly)
      : stream(stream),
        patch(patch),
        favoredSystem(favoredSystem),
        prg(prg),
        chr(chr),
        patchResult(patchResult),
        askProfile(askProfile),
        readOnly(readOnly),
        bypassChecksum(bypassChecksum),
        profile(profile) {}

  void Collect();
  void ChooseProfile();
  void LoadRoms(Board::Roms& roms, Ram& block) const;
  void Patch() const;

 private:
  class RomRequest;

  void ReadConformance(const Xml::Node& root);
  void ReadGame(const Xml::Node& game);
  void ReadSystem(const Xml::Node& entry, Profile& target) const;
  void ReadBoard(const Xml::Node& board, Board& target) const;
  static Board::Pins ReadPins(const Xml::Node& chip);
  static std::vector<Board::Sample> ReadSamples(const Xml::Node& chip);
  static void ReadDevices(const Xml::Node& peripherals, Profile& target);

  // A fault that only a strict document refuses.
  void StrictError() const {
    if (strict) throw InvalidFile;
  }

  std::istream& stream;
  std::istream* const patch;
  const FavoredSystem favoredSystem;
  Ram& prg;
  Ram& chr;
  // One entry per cartridge or arcade element, in document order, which breaks ties in
  // ChooseProfile.
  std::vector<Profile> profiles;
  Result* const patchResult;
  const bool askProfile;
  const bool readOnly;
  const bool bypassChecksum;
  // The caller's object, overwritten by ChooseProfile and then marked by Patch.
  Profile& profile;
  // Strict unless the root says "loose"; ReadConformance must run before anything calls
  // StrictError.
  bool strict = true;
};

// The root must be a romset element. Its children are each read as a game whatever their element
// name, and one without a cartridge or arcade child adds no profile.
void Cartridge::Romset::Loader::Collect() {
  Xml xml;
  const Xml::Node root = xml.Read(stream);
  if (!root || !Xml::IsEqual(root.GetType(), L"romset")) throw InvalidFile;
  ReadConformance(root);
  for (Xml::Node game = root.GetFirstChild(); game; game = game.GetNextSibling()) ReadGame(game);
}

void Cartridge::Romset::Loader::ReadConformance(const Xml::Node& root) {
  // A document without a version attribute is treated as version 1.0.
  bool version10 = true;
  if (const Xml::Attribute version = root.GetAttribute(L"version")) {
    const wchar_t* const text = version.GetValue();
    // Accepts exactly digit, dot, digit, with the first digit not zero: "1.0" and "2.1" pass,
    // "1.10" and "0.9" do not. The tests stop at the first mismatch, so a short text is never read
    // past its terminator.
    const bool wellFormed = text[0] >= L'1' && text[0] <= L'9' && text[1] == L'.' && text[2] >= L'0' &&
                            text[2] <= L'9' && text[3] == L'\0';
    if (!wellFormed) throw InvalidFile;
    version10 = text[0] == L'1' && text[2] == L'0';
  }
  if (const Xml::Attribute conformance = root.GetAttribute(L"conformance")) {
    if (Xml::IsEqualNonCase(conformance.GetValue(), L"loose"))
      strict = false;
    else if (!version10 && !Xml::IsEqualNonCase(conformance.GetValue(), L"strict"))
      throw InvalidFile;
  }
}

// Reads the texts shared by the game once into base, then makes one profile from a copy of it for
// each cartridge or arcade child. What is set on target therefore never leaks into the next entry.
void Cartridge::Romset::Loader::ReadGame(const Xml::Node& game) {
  Profile base;
  Profile::Game& texts = base.game;
  texts.title = Text(game, L"name");
  texts.altTitle = Text(game, L"altname");
  texts.gameClass = Text(game, L"class");
  texts.subClass = Text(game, L"subclass");
  texts.catalog = Text(game, L"catalog");
  texts.publisher = Text(game, L"publisher");
  texts.developer = Text(game, L"developer");
  texts.portDeveloper = Text(game, L"portdeveloper");
  texts.region = Text(game, L"region");
  if (const Xml::Attribute players = game.GetAttribute(L"players")) {
    const unsigned long count = players.GetUnsignedValue();
    // Zero and 256 are both out of range; a loose document then keeps the profile's default player
    // count.
    if (count >= 1 && count <= MAX_PLAYERS)
      texts.players = static_cast<std::uint32_t>(count);
    else
      StrictError();
  }

  // The devices apply to every cartridge of the game, wherever the element stands.
  const Xml::Node peripherals = game.GetChild(L"peripherals");

  for (Xml::Node entry = game.GetFirstChild(); entry; entry = entry.GetNextSibling()) {
    if (!Xml::IsEqual(entry.GetType(), L"cartridge") && !Xml::IsEqual(entry.GetType(), L"arcade")) continue;
    Profile target = base;
    // Must come before the PPU override and ReadDevices, because both depend on the console type
    // set here.
    ReadSystem(entry, target);

    target.dump.by = Text(entry, L"dumper");
    target.dump.date = Text(entry, L"datedumped");
    // The state when no dump attribute is given, and also when a loose document has a word that is
    // not known.
    target.dump.state = Profile::Dump::OK;
    if (const Xml::Attribute dump = entry.GetAttribute(L"dump")) {
      if (Xml::IsEqualNonCase(dump.GetValue(), L"bad"))
        target.dump.state = Profile::Dump::BAD;
      else if (Xml::IsEqualNonCase(dump.GetValue(), L"unknown"))
        target.dump.state = Profile::Dump::UNKNOWN;
      else if (!Xml::IsEqualNonCase(dump.GetValue(), L"ok"))
        StrictError();
    }

    // Reading stops at the first child that is not a property, so properties after a foreign
    // element are not taken.
    for (Xml::Node property = entry.GetChild(L"properties").GetFirstChild();
         property && Xml::IsEqual(property.GetType(), L"property"); property = property.GetNextSibling())
      target.properties.push_back({Text(property, L"name"), Text(property, L"value")});

    // An unknown or missing PPU name is no error, even in a strict document: the PPU from the
    // system table stays.
    if (IsVs(target.system.type))
      if (const PpuName* const ppu = Find(ARCADE_PPUS, Text(entry, L"ppu"))) target.system.ppu = ppu->model;

    target.game.revision = Text(entry, L"revision");
    target.hash.Assign(Text(entry, L"sha1"), Text(entry, L"crc"));

    if (const Xml::Node board = entry.GetChild(L"board")) ReadBoard(board, target.board);
    if (peripherals) ReadDevices(peripherals, target);

    profiles.push_back(std::move(target));
  }
}

// Sets console, CPU and PPU as a set. Each branch either throws or leaves found pointing into a
// table, so it is not null at the end.
void Cartridge::Romset::Loader::ReadSystem(const Xml::Node& entry, Profile& target) const {
  const Xml::Attribute system = entry.GetAttribute(L"system");
  const SystemName* found;
  if (Xml::IsEqual(entry.GetType(), L"arcade")) {
    found = Find(ARCADE_SYSTEMS, system.GetValue());
    // There is no fallback for arcade systems, so an unknown one is refused in a loose document as
    // well.
    if (!found) throw InvalidFile;
  } else if (!system) {
    StrictError();
    // A missing system means NTSC whatever the user prefers; only an unknown name, below, falls
    // back to the favored console.
    found = &CARTRIDGE_SYSTEMS[0];
  } else {
    found = Find(CARTRIDGE_SYSTEMS, system.GetValue());
    if (!found) {
      StrictError();
      found = &FavoredFallback(favoredSystem);
    }
  }
  target.system.type = found->type;
  target.system.cpu = found->cpu;
  target.system.ppu = found->ppu;
}

// Records the board and sorts its child elements into chip lists by element name; names not
// handled in the loop, such as cic and pad, are passed over there.
void Cartridge::Romset::Loader::ReadBoard(const Xml::Node& board, Board& target) const {
  target.type = Text(board, L"type");
  target.pcb = Text(board, L"pcb");
  target.cic = Text(board.GetChild(L"cic"), L"type");
  if (const Xml::Attribute mapper = board.GetAttribute(L"mapper")) {
    const unsigned long number = mapper.GetUnsignedValue();
    // Mapper numbers run from 0 to 255; 256 is refused when strict, and otherwise leaves the
    // default mapper in place.
    if (number < NUM_MAPPERS)
      target.mapper = static_cast<std::uint32_t>(number);
    else
      StrictError();
  }
  if (const Xml::Node pad = board.GetChild(L"pad"))
    target.solderPads = (IsOne(pad, L"h") ? Board::SOLDERPAD_H : 0U) | (IsOne(pad, L"v") ? Board::SOLDERPAD_V : 0U);

  for (Xml::Node chip = board.GetFirstChild(); chip; chip = chip.GetNextSibling()) {
    const wchar_t* const name = chip.GetType();
    const bool prgRom = Xml::IsEqual(name, L"prg");
    const bool wram = Xml::IsEqual(name, L"wram");
    if (prgRom || Xml::IsEqual(name, L"chr")) {
      Board::Rom rom;
      rom.id = static_cast<std::uint32_t>(chip.GetAttribute(L"id").GetUnsignedValue());
      rom.size = ReadChipSize(chip);
      rom.name = Text(chip, L"name");
      rom.pins = ReadPins(chip);
      rom.file = Text(chip, L"file");
      rom.package = Text(chip, L"package");
      rom.hash.Assign(Text(chip, L"sha1"), Text(chip, L"crc"));
      // The id, not the position in the document, fixes the chip's place in the block.
      InsertById(prgRom ? target.prg : target.chr, std::move(rom));
    } else if (wram || Xml::IsEqual(name, L"vram")) {
      Board::Ram ram;
      ram.id = static_cast<std::uint32_t>(chip.GetAttribute(L"id").GetUnsignedValue());
      ram.size = ReadChipSize(chip);
      ram.file = Text(chip, L"file");
      ram.pins = ReadPins(chip);
      ram.package = Text(chip, L"package");
      ram.battery = IsOne(chip, L"battery");
      InsertById(wram ? target.wram : target.vram, std::move(ram));
    } else if (Xml::IsEqual(name, L"chip")) {
      Board::Chip record;
      record.type = Text(chip, L"type");
      record.file = Text(chip, L"file");
      record.pins = ReadPins(chip);
      record.samples = ReadSamples(chip);
      record.battery = IsOne(chip, L"battery");
      record.package = Text(chip, L"package");
      // These carry no id and keep document order.
      target.chips.push_back(std::move(record));
    }
  }
}

// Takes pins numbered 1 to 127 that name a function. Others are dropped without an error, in a
// strict document too.
Board::Pins Cartridge::Romset::Loader::ReadPins(const Xml::Node& chip) {
  Board::Pins pins;
  for (Xml::Node pin = chip.GetFirstChild(); pin; pin = pin.GetNextSibling()) {
    if (!Xml::IsEqual(pin.GetType(), L"pin")) continue;
    const unsigned long number = pin.GetAttribute(L"number").GetUnsignedValue();
    const wchar_t* const function = Text(pin, L"function");
    if (number >= 1 && number <= MAX_PIN && *function) pins.push_back({static_cast<std::uint32_t>(number), function});
  }
  return pins;
}

// Like ReadPins, but an id of 0 is valid, so the range is 0 to 255; a sample without a file name
// is dropped.
std::vector<Board::Sample> Cartridge::Romset::Loader::ReadSamples(const Xml::Node& chip) {
  std::vector<Board::Sample> samples;
  for (Xml::Node sample = chip.GetFirstChild(); sample; sample = sample.GetNextSibling()) {
    if (!Xml::IsEqual(sample.GetType(), L"sample")) continue;
    const unsigned long id = sample.GetAttribute(L"id").GetUnsignedValue();
    const wchar_t* const file = Text(sample, L"file");
    if (id <= MAX_SAMPLE && *file) samples.push_back({static_cast<std::uint32_t>(id), file});
  }
  return samples;
}

// Applies the devices in document order, each one overwriting the ports it uses, so a later device
// wins. On a VUD console "standard" followed by "zapper" leaves a pad in port 1 and the Zapper in
// port 2. An unknown type changes nothing, and the first child that is not a device ends the list.
void Cartridge::Romset::Loader::ReadDevices(const Xml::Node& peripherals, Profile& target) {
  const ConsoleType console = target.system.type;
  Profile::Game& game = target.game;
  Device::Type* const port = game.controllers;
  for (Xml::Node device = peripherals.GetFirstChild(); device && Xml::IsEqual(device.GetType(), L"device");
       device = device.GetNextSibling()) {
    const wchar_t* const type = Text(device, L"type");
    const auto is = [type](const wchar_t* name) { return Xml::IsEqualNonCase(type, name); };
    if (is(L"standard")) {
      port[0] = Device::PAD1;
      port[1] = Device::PAD2;
    } else if (is(L"zapper")) {
      // On a VS console the Zapper takes the first port and the second is emptied; elsewhere it
      // goes to the second port and the first keeps what it had.
      if (IsVs(console)) {
        port[0] = Device::ZAPPER;
        port[1] = Device::UNCONNECTED;
      } else {
        port[1] = Device::ZAPPER;
      }
    } else if (is(L"arkanoid")) {
      (console == CONSOLE_FAMICOM ? port[EXPANSION_PORT] : port[1]) = Device::PADDLE;
    } else if (is(L"powerpad") || is(L"familyfunfitness")) {
      // A Famicom gets the mat as a Family Trainer on the expansion port, which also empties port
      // 2.
      if (console == CONSOLE_FAMICOM) {
        port[1] = Device::UNCONNECTED;
        port[EXPANSION_PORT] = Device::FAMILYTRAINER;
      } else {
        port[1] = Device::POWERPAD;
      }
    } else if (is(L"familytrainer")) {
      port[1] = Device::UNCONNECTED;
      port[EXPANSION_PORT] = Device::FAMILYTRAINER;
    } else if (is(L"fourplayer")) {
      game.adapter = console == CONSOLE_FAMICOM ? Device::ADAPTER_FAMICOM : Device::ADAPTER_VUD;
      port[2] = Device::PAD3;
      port[3] = Device::PAD4;
    } else if (is(L"powerglove")) {
      port[0] = Device::POWERGLOVE;
    } else if (is(L"rob")) {
      port[1] = Device::ROB;
    } else if (is(L"subormouse")) {
      port[1] = Device::MOUSE;
    } else if (is(L"partytap")) {
      port[1] = Device::UNCONNECTED;
      port[EXPANSION_PORT] = Device::PARTYTAP;
    } else if (is(L"pokkunmoguraa")) {
      port[1] = Device::UNCONNECTED;
      port[EXPANSION_PORT] = Device::POKKUNMOGURAA;
    } else if (const ExpansionDevice* const expansion = Find(EXPANSION_DEVICES, type)) {
      if (expansion->clearsPorts) port[0] = port[1] = Device::UNCONNECTED;
      port[EXPANSION_PORT] = expansion->type;
    }
  }
}

// Picks a candidate in two stages: the first one that suits the favored system, or the first of
// all if none does, and then the frontend's answer if it may be asked.
void Cartridge::Romset::Loader::ChooseProfile() {
  if (profiles.empty()) throw InvalidFile;

  std::size_t chosen = 0;
  if (profiles.size() > 1) {
    for (std::size_t i = 0; i < profiles.size(); ++i) {
      if (Suits(profiles[i].system.type, favoredSystem)) {
        chosen = i;
        break;
      }
    }
  }

  // The callback is asked even when there is a single candidate. The profile and label arrays
  // belong to this function, so the labels are gone once it returns.
  if (askProfile && Api::Cartridge::chooseProfileCallback) {
    std::vector<std::wstring> labels;
    labels.reserve(profiles.size());
    for (const Profile& candidate : profiles) labels.push_back(Label(candidate));
    const unsigned int count = static_cast<unsigned int>(profiles.size());
    const unsigned int answer = Api::Cartridge::chooseProfileCallback(profiles.data(), labels.data(), count);
    // Any answer from count upwards means no choice and keeps the candidate picked above.
    if (answer < count) chosen = answer;
  }

  // Copied before the loads, which take their chip lists from this copy; if one of them throws,
  // the caller's profile has already been replaced.
  profile = profiles[chosen];

  if (profiles.size() > 1) {
    // Looks for the same dump listed for both classes. The chosen profile is among those compared,
    // so it sets its own flag, and one more entry with an equal hash from the other class makes it
    // multi-region.
    bool pal = false, ntsc = false;
    for (const Profile& other : profiles) {
      if (other.hash != profile.hash) continue;
      (IsPalClass(other.system.type) ? pal : ntsc) = true;
    }
    profile.multiRegion = pal && ntsc;
  }
}

// Fills one ROM chip's place in its block from the frontend's answer.
class Cartridge::Romset::Loader::RomRequest : public Api::User::File {
 public:
  RomRequest(const Board::Rom& rom, std::uint8_t* place) : rom(rom), place(place) {}

  Action GetAction() const override { return LOAD_ROM; }
  std::wstring GetName() const override { return rom.file; }
  unsigned long GetMaxSize() const override { return rom.size; }

  Result SetContent(std::istream& content) override {
    return Answer([&] {
      Stream::In in(&content);
      // The minimum is taken in 64 bits before narrowing, so a very long stream is cut to the chip
      // size. A shorter one is accepted and fills the start of the chip: 8192 bytes for a
      // 16384-byte chip leave the second half as the block had it.
      const std::uint32_t length = static_cast<std::uint32_t>(std::min<std::uint64_t>(in.Length(), rom.size));
      // Reports success without setting loaded, so empty content still makes LoadRoms refuse the
      // chip.
      if (length == 0) return;
      in.Read(place, length);
      // Set after the read, so a read that throws leaves the chip marked as not loaded.
      loaded = true;
    });
  }

  Result SetContent(const void* data, unsigned long length) override {
    // Tested before the null check, so a null pointer with no length is not an error; as with an
    // empty stream, the chip stays unloaded.
    if (length == 0) return Success;
    if (data == nullptr) return BadParameter;
    Vector<void>::Copy(place, data, std::min<unsigned long>(length, rom.size));
    loaded = true;
    return Success;
  }

  bool Loaded() const noexcept { return loaded; }

 private:
  // A failure on the way is no reason to tell the frontend more than out of memory or not.
  template <typename Operation>
  static Result Answer(Operation&& operation) noexcept {
    // Turns exceptions into result codes so that none passes through the frontend's code, which
    // calls SetContent from within its callback.
    try {
      operation();
      return Success;
    } catch (const std::bad_alloc&) {
      return OutOfMemory;
    } catch (...) {
      return GenericError;
    }
  }

  const Board::Rom& rom;
  // Points into the block at this chip's offset, with room for rom.size bytes; both SetContent
  // forms cap the copy at that size.
  std::uint8_t* const place;
  bool loaded = false;
};

// Sizes the block for all chips in the list, then has the frontend fill them one after another. A
// board without chips of this kind leaves the block as it was.
void Cartridge::Romset::Loader::LoadRoms(Board::Roms& roms, Ram& block) const {
  if (roms.empty()) return;

  std::uint32_t total = 0;
  for (const Board::Rom& rom : roms) {
    // total never passes MAX_ROM_SIZE, so the subtraction cannot wrap. Two chips of 0x800000 bytes
    // fill the limit exactly, and a third of any size is refused.
    if (rom.size == 0 || rom.size > MAX_ROM_SIZE - total) throw InvalidFile;
    total += rom.size;
  }
  block.Set(Ram::ROM, true, false, total);
  // The block has one set of pins, taken from the chip with the lowest id.
  for (const Board::Pin& pin : roms.front().pins) block.GetPins()[pin.number] = pin.function;

  // A read-only load stops with the block sized and the profile complete; it needs neither a
  // callback nor file names.
  if (readOnly) return;
  if (!Api::User::fileIoCallback) throw NotReady;
  // Checks all names first, so a document that lacks one fails before the frontend is asked for
  // any file.
  for (const Board::Rom& rom : roms)
    if (rom.file.empty()) throw InvalidFile;

  // The block holds at least the sum of the sizes, so every chip fits at its offset.
  std::uint32_t offset = 0;
  for (const Board::Rom& rom : roms) {
    RomRequest request(rom, block.Mem(offset & block.Masking()));
    Api::User::fileIoCallback(static_cast<Api::User::File&>(request));
    // The frontend's result is not looked at; a chip counts as supplied only when one of the
    // SetContent calls stored data.
    if (!request.Loaded()) throw InvalidFile;
    offset += rom.size;
  }
}

// Loads and tests the patch against both blocks before changing either. A failure is reported
// through patchResult and not thrown, so the cartridge stays loaded without the patch. With no
// patch stream, patchResult is not touched.
void Cartridge::Romset::Loader::Patch() const {
  if (patch == nullptr) return;

  Patcher patcher(bypassChecksum);
  Result result = patcher.Load(*patch);
  if (Succeeded(result)) {
    const Patcher::Block blocks[] = {{prg.Mem(), prg.Size()}, {chr.Mem(), chr.Size()}};
    result = patcher.Test(blocks, 2);
  }
  if (patchResult != nullptr) *patchResult = result;
  if (Failed(result)) return;

  // An IPS patch addresses the data as an image file would hold it, behind a 16-byte header.
  const std::uint32_t base = patcher.DataOffset(16);
  // Source and destination are the same memory, so the block is patched in place.
  if (patcher.Patch(prg.Mem(), prg.Mem(), prg.Size(), base)) {
    profile.patched = true;
    Log() << "Romset: PRG-ROM was patched\n";
  }
  // CHR follows PRG in the image that the offsets describe: with a base of 16 and 32768 bytes of
  // PRG, CHR starts at 32784.
  if (patcher.Patch(chr.Mem(), chr.Mem(), chr.Size(), base + prg.Size())) {
    profile.patched = true;
    Log() << "Romset: CHR-ROM was patched\n";
  }
}

void Cartridge::Romset::Load(std::istream& stream, std::istream* patch, bool patchBypassChecksum,
                             Result* patchResult, Ram& prg, Ram& chr, FavoredSystem favoredSystem, bool askProfile,
                             Profile& profile, bool readOnly) {
  Loader loader(stream, patch, patchBypassChecksum, patchResult, prg, chr, favoredSystem, askProfile, profile,
                readOnly);
  loader.Collect();
  loader.ChooseProfile();
  // PRG is loaded before CHR, so the frontend gets its requests in that order, and both blocks
  // must be full before Patch tests them.
  loader.LoadRoms(profile.board.prg, prg);
  loader.LoadRoms(profile.board.chr, chr);
  loader.Patch();
}

}  // namespace Core
}  // namespace Vud
