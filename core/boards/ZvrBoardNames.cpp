/*
 * Turns the board name an image carries into a board type. Each row of a name-sorted table pairs a
 * name with a 32-bit id in the bit layout that BoardType decodes, and several names may share one
 * id. DetectBoard looks the name up through Find, hands the id and the image's facts to Refine,
 * which may exchange it for a related id, and builds the type from the result. The lookup is a
 * binary search, so it works only while the table stays in order.
 */
#include "core/boards/ZvrBoardNames.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "core/ZvrProperties.hpp"
#include "core/ZvrRam.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards {

namespace {

// Held in ascending order under BoardNames::Compare.
constexpr BoardNames::Entry table[] = {
    {"ACCLAIM-AOROM", 0x075002B0},
    {"ACCLAIM-MC-ACC", 0x04660001},
    {"ACCLAIM-TLROM", 0x04660000},
    {"AGCI-47516", 0x0B450000},
    {"AGCI-50282", 0x90340000},
    {"AVE-74*161", 0x03298000},
    {"AVE-MB-91", 0x4F340001},
    {"AVE-NINA-01", 0x22348000},
    {"AVE-NINA-02", 0x22348001},
    {"AVE-NINA-03", 0x4F230000},
    {"AVE-NINA-06", 0x4F340000},
    {"AVE-NINA-07", 0x0B450001},
    {"BANDAI-74*161/161/32", 0x46450000},
    {"BANDAI-CNROM", 0x03230000},
    {"BANDAI-FCG-1", 0x99560020},
    {"BANDAI-FCG-2", 0x99560021},
    {"BANDAI-GNROM", 0x42430000},
    {"BANDAI-JUMP2", 0x996082A0},
    {"BANDAI-LZ93D50+24C01", 0x9F560020},
    {"BANDAI-LZ93D50+24C02", 0x10560020},
    {"BANDAI-NROM-128", 0x00210000},
    {"BANDAI-NROM-256", 0x00210000},
    {"BANDAI-PT-554", 0x03230002},
    {"BMC-190IN1", 0x64440020},
    {"BMC-42IN1RESETSWITCH", 0xE97002B0},
    {"BMC-64IN1NOREPEAT", 0x64770020},
    {"BMC-70IN1", 0xEC6402A0},
    {"BMC-70IN1B", 0xEC6402A0},
    {"BMC-8157", 0x646002A0},
    {"BMC-A65AS", 0x646002A1},
    {"BMC-BS-5", 0x64440022},
    {"BMC-D1038", 0x3C440020},
    {"BMC-FK23C", 0x64780000},
    {"BMC-GHOSTBUSTERS63IN1", 0x64800290},
    {"BMC-GS-2004", 0x64600280},
    {"BMC-GS-2013", 0x64600281},
    {"BMC-NOVELDIAMOND9999999IN1", 0x36440000},
    {"BMC-SUPER24IN1SC03", 0x64998280},
    {"BMC-SUPERHIK8IN1", 0x2D998000},
    {"BMC-SUPERVISION16IN1", 0x359002A0},
    {"BMC-T-262", 0x647002A0},
    {"BMC-WS", 0x64440021},
    {"BTL-MARIO1-MALEE2", 0x37314000},
    {"CAMERICA-ALGN", 0x47500282},
    {"CAMERICA-ALGQ", 0xE8500281},
    {"CAMERICA-BF9093", 0x47500280},
    {"CAMERICA-BF9096", 0xE8500280},
    {"CAMERICA-BF9097", 0x474002B0},
    {"CAMERICA-GAMEGENIE", 0x00210000},
    {"COLORDREAMS-74*377", 0x0B450000},
    {"DREAMTECH01", 0x64500280},
    {"HVC-AMROM", 0x074002B0},
    {"HVC-AN1ROM", 0x073002B0},
    {"HVC-ANROM", 0x074002B1},
    {"HVC-AOROM", 0x075002B0},
    {"HVC-BNROM", 0x22400280},
    {"HVC-CNROM", 0x03230000},
    {"HVC-CPROM", 0x0D200300},
    {"HVC-DE1ROM", 0xCE440000},
    {"HVC-DEROM", 0xCE340000},
    {"HVC-DRROM", 0xCE440050},
    {"HVC-EKROM", 0x05678000},
    {"HVC-ELROM", 0x05670000},
    {"HVC-ETROM", 0x05679000},
    {"HVC-EWROM", 0x0567C000},
    {"HVC-FAMILYBASIC", 0x00214000},
    {"HVC-FJROM", 0x0A458020},
    {"HVC-FKROM", 0x0A558020},
    {"HVC-GNROM", 0x42430000},
    {"HVC-HKROM", 0x04660020},
    {"HVC-HROM", 0x00210000},
    {"HVC-JLROM", 0x45560021},
    {"HVC-JSROM", 0x45568021},
    {"HVC-MHROM", 0x42330000},
    {"HVC-NROM", 0x00210000},
    {"HVC-NROM-128", 0x00210000},
    {"HVC-NROM-256", 0x00210000},
    {"HVC-NTBROM", 0x44558020},
    {"HVC-PEEOROM", 0x09450021},
    {"HVC-PNROM", 0x09450020},
    {"HVC-RROM", 0x00210000},
    {"HVC-RROM-128", 0x00210000},
    {"HVC-SAROM", 0x01348010},
    {"HVC-SBROM", 0x01340010},
    {"HVC-SC1ROM", 0x01350010},
    {"HVC-SCROM", 0x01350010},
    {"HVC-SEROM", 0x01240010},
    {"HVC-SF1ROM", 0x01540010},
    {"HVC-SFROM", 0x01540010},
    {"HVC-SGROM", 0x01500290},
    {"HVC-SH1ROM", 0x01250010},
    {"HVC-SHROM", 0x01250010},
    {"HVC-SJROM", 0x01548010},
    {"HVC-SKROM", 0x01558010},
    {"HVC-SL1ROM", 0x01550010},
    {"HVC-SL2ROM", 0x01550010},
    {"HVC-SL3ROM", 0x01550010},
    {"HVC-SLROM", 0x01550010},
    {"HVC-SLRROM", 0x01550010},
    {"HVC-SNROM", 0x01508290},
    {"HVC-SOROM", 0x01509290},
    {"HVC-SROM", 0x00210000},
    {"HVC-STROM", 0x00210000},
    {"HVC-SUROM", 0x01608290},
    {"HVC-SXROM", 0x0160C290},
    {"HVC-TBROM", 0x04340000},
    {"HVC-TEROM", 0x04240000},
    {"HVC-TFROM", 0x04640000},
    {"HVC-TGROM", 0x04600280},
    {"HVC-TKROM", 0x04668000},
    {"HVC-TKSROM", 0x76658030},
    {"HVC-TL1ROM", 0x04660000},
    {"HVC-TL2ROM", 0x04660000},
    {"HVC-TLROM", 0x04660000},
    {"HVC-TLSROM", 0x76650030},
    {"HVC-TNROM", 0x04608280},
    {"HVC-TQROM", 0x774402A0},
    {"HVC-TR1ROM", 0x04640060},
    {"HVC-TSROM", 0x04661000},
    {"HVC-TVROM", 0x04340060},
    {"HVC-UN1ROM", 0x5E400280},
    {"HVC-UNROM", 0x02400280},
    {"HVC-UOROM", 0x02500280},
    {"IREM-74*161/161/21/138", 0x4D430250},
    {"IREM-BNROM", 0x22400280},
    {"IREM-G101", 0x20550020},
    {"IREM-G101-A", 0x20550020},
    {"IREM-G101-B", 0x20550030},
    {"IREM-HOLYDIVER", 0x4E450010},
    {"IREM-NROM-128", 0x00210000},
    {"IREM-NROM-256", 0x00210000},
    {"IREM-UNROM", 0x02400280},
    {"JALECO-JF-01", 0x00110001},
    {"JALECO-JF-02", 0x00110002},
    {"JALECO-JF-03", 0x00110003},
    {"JALECO-JF-04", 0x00110004},
    {"JALECO-JF-05", 0x57120000},
    {"JALECO-JF-06", 0x57120001},
    {"JALECO-JF-07", 0x57220000},
    {"JALECO-JF-08", 0x57230001},
    {"JALECO-JF-09", 0x57230002},
    {"JALECO-JF-10", 0x57230003},
    {"JALECO-JF-11", 0x8C430000},
    {"JALECO-JF-12", 0x8C430001},
    {"JALECO-JF-13", 0x56440000},
    {"JALECO-JF-14", 0x8C450000},
    {"JALECO-JF-15", 0x02500282},
    {"JALECO-JF-16", 0x4E450031},
    {"JALECO-JF-17", 0x48450000},
    {"JALECO-JF-18", 0x02500283},
    {"JALECO-JF-19", 0x5C550000},
    {"JALECO-JF-20", 0x4B450021},
    {"JALECO-JF-21", 0x5C550001},
    {"JALECO-JF-22", 0x4B450022},
    {"JALECO-JF-23", 0x12550010},
    {"JALECO-JF-24", 0x12450010},
    {"JALECO-JF-25", 0x12450011},
    {"JALECO-JF-26", 0x48450001},
    {"JALECO-JF-27", 0x12458010},
    {"JALECO-JF-28", 0x48450002},
    {"JALECO-JF-29", 0x12550011},
    {"JALECO-JF-30", 0x12450012},
    {"JALECO-JF-31", 0x12450013},
    {"JALECO-JF-32", 0x12450014},
    {"JALECO-JF-33", 0x12550012},
    {"JALECO-JF-34", 0x12450015},
    {"JALECO-JF-35", 0x12450016},
    {"JALECO-JF-36", 0x12450017},
    {"JALECO-JF-37", 0x12460010},
    {"JALECO-JF-38", 0x12450018},
    {"JALECO-JF-39", 0x02400281},
    {"JALECO-JF-40", 0x12450019},
    {"JALECO-JF-41", 0x12558013},
    {"KONAMI-74*139/74", 0x57230004},
    {"KONAMI-CNROM", 0x03230000},
    {"KONAMI-NROM-128", 0x00210000},
    {"KONAMI-SLROM", 0x01550010},
    {"KONAMI-TLROM", 0x04660000},
    {"KONAMI-UNROM", 0x02400280},
    {"KONAMI-VRC-1", 0x4B450020},
    {"KONAMI-VRC-2", 0x16460020},
    {"KONAMI-VRC-3", 0x49408280},
    {"KONAMI-VRC-4", 0x15560020},
    {"KONAMI-VRC-6", 0x18560020},
    {"KONAMI-VRC-7", 0x55660020},
    {"KS7031", 0x644016A0},
    {"MLT-ACTION52", 0xE4870020},
    {"MLT-CALTRON6IN1", 0x29550020},
    {"MLT-MAXI15", 0xEA780020},
    {"NAMCOT-163", 0x13660000},
    {"NAMCOT-175", 0xD2658020},
    {"NAMCOT-3301", 0x00210000},
    {"NAMCOT-3302", 0x00210000},
    {"NAMCOT-3303", 0x00210000},
    {"NAMCOT-3305", 0x00210000},
    {"NAMCOT-3311", 0x00210000},
    {"NAMCOT-340", 0xD2560060},
    {"NAMCOT-3401", 0xCE440000},
    {"NAMCOT-3405", 0xCE440000},
    {"NAMCOT-3406", 0xCE440000},
    {"NAMCOT-3407", 0xCE440000},
    {"NAMCOT-3411", 0x00210000},
    {"NAMCOT-3413", 0xCE440000},
    {"NAMCOT-3414", 0xCE440000},
    {"NAMCOT-3415", 0xCE440000},
    {"NAMCOT-3416", 0xCE440000},
    {"NAMCOT-3417", 0xCE440000},
    {"NAMCOT-3425", 0x5F450030},
    {"NAMCOT-3433", 0x58450010},
    {"NAMCOT-3443", 0x58450020},
    {"NAMCOT-3446", 0x4C450000},
    {"NAMCOT-3451", 0xCE440000},
    {"NTDEC-N715062", 0x03230003},
    {"PAL-MH", 0x42330000},
    {"PAL-ZZ", 0x25560020},
    {"SACHEN-8259A", 0x8D560000},
    {"SACHEN-8259B", 0x8A560000},
    {"SACHEN-8259C", 0x8B560000},
    {"SACHEN-8259D", 0x89560000},
    {"SACHEN-CNROM", 0x03230001},
    {"SETA-NROM-128", 0x00210000},
    {"SUNSOFT-1", 0xB8230000},
    {"SUNSOFT-2", 0x59450030},
    {"SUNSOFT-3", 0x43450020},
    {"SUNSOFT-4", 0x44460020},
    {"SUNSOFT-5B", 0x45560022},
    {"SUNSOFT-FME-7", 0x45560020},
    {"SUNSOFT-NROM-256", 0x00210000},
    {"TAITO-74*139/74", 0x57230004},
    {"TAITO-74*161/161/32", 0x46450000},
    {"TAITO-CNROM", 0x03230000},
    {"TAITO-NROM-128", 0x00210000},
    {"TAITO-NROM-256", 0x00210000},
    {"TAITO-TC0190FMC", 0x21560020},
    {"TAITO-TC0190FMC+PAL16R4", 0x30560020},
    {"TAITO-UNROM", 0x02400280},
    {"TAITO-X1-005", 0x50560000},
    {"TAITO-X1-017", 0x52560010},
    {"TENGEN-800002", 0xCE340001},
    {"TENGEN-800003", 0x00210000},
    {"TENGEN-800004", 0xCE440051},
    {"TENGEN-800008", 0x03340000},
    {"TENGEN-800030", 0xCE440001},
    {"TENGEN-800032", 0x40460020},
    {"TENGEN-800037", 0x9E450030},
    {"TENGEN-800042", 0x44460021},
    {"UNL-22211", 0x84330000},
    {"UNL-603-5052", 0xEE660000},
    {"UNL-8237", 0x64670000},
    {"UNL-A9746", 0xDB460000},
    {"UNL-AX5705", 0x64460000},
    {"UNL-CC-21", 0x64220030},
    {"UNL-EDU2000", 0x6470C2B0},
    {"UNL-H2288", 0x7B668020},
    {"UNL-KOF97", 0x64660001},
    {"UNL-KS7031", 0x644016A0},
    {"UNL-KS7032", 0x8E400280},
    {"UNL-N625092", 0xDD710020},
    {"UNL-SA-0036", 0x95220000},
    {"UNL-SA-0037", 0x94340000},
    {"UNL-SA-016-1M", 0x92340000},
    {"UNL-SA-72007", 0x91120000},
    {"UNL-SA-72008", 0x85330000},
    {"UNL-SA-NROM", 0x8F210000},
    {"UNL-SACHEN-74LS374N", 0x96350000},
    {"UNL-SACHEN-8259A", 0x8D560000},
    {"UNL-SACHEN-8259B", 0x8A560000},
    {"UNL-SACHEN-8259C", 0x8B560000},
    {"UNL-SACHEN-8259D", 0x89560000},
    {"UNL-SHERO", 0x646702D0},
    {"UNL-SL1632", 0x0E570020},
    {"UNL-SMB2J", 0x2B410000},
    {"UNL-T-230", 0x645002A0},
    {"UNL-TC-U01-1.5M", 0x93450000},
    {"UNL-TEK90", 0x5A890000},
    {"UNL-TF1201", 0x64560020},
    {"VIRGIN-SNROM", 0x01508290},
    {"VUD-AMROM", 0x074002B0},
    {"VUD-AN1ROM", 0x073002B0},
    {"VUD-ANROM", 0x074002B1},
    {"VUD-AOROM", 0x075002B0},
    {"VUD-B4", 0x04660000},
    {"VUD-BNROM", 0x22400280},
    {"VUD-BTR", 0x45668020},
    {"VUD-CNROM", 0x03230000},
    {"VUD-CPROM", 0x0D200300},
    {"VUD-DE1ROM", 0xCE440000},
    {"VUD-DEROM", 0xCE340000},
    {"VUD-DRROM", 0xCE440050},
    {"VUD-EKROM", 0x05678000},
    {"VUD-ELROM", 0x05670000},
    {"VUD-ETROM", 0x05679000},
    {"VUD-EVENT", 0x69508290},
    {"VUD-EWROM", 0x0567C000},
    {"VUD-FJROM", 0x0A458020},
    {"VUD-FKROM", 0x0A558020},
    {"VUD-GNROM", 0x42430000},
    {"VUD-HKROM", 0x04660020},
    {"VUD-HROM", 0x00210000},
    {"VUD-JLROM", 0x45560021},
    {"VUD-JSROM", 0x45568021},
    {"VUD-MHROM", 0x42330000},
    {"VUD-NROM", 0x00210000},
    {"VUD-NROM-128", 0x00210000},
    {"VUD-NROM-256", 0x00210000},
    {"VUD-NTBROM", 0x44558020},
    {"VUD-PEEOROM", 0x09450021},
    {"VUD-PNROM", 0x09450020},
    {"VUD-QJ", 0x2F560020},
    {"VUD-RROM", 0x00210000},
    {"VUD-RROM-128", 0x00210000},
    {"VUD-SAROM", 0x01348010},
    {"VUD-SBROM", 0x01340010},
    {"VUD-SC1ROM", 0x01350010},
    {"VUD-SCROM", 0x01350010},
    {"VUD-SEROM", 0x01240010},
    {"VUD-SF1ROM", 0x01540010},
    {"VUD-SFROM", 0x01540010},
    {"VUD-SGROM", 0x01500290},
    {"VUD-SH1ROM", 0x01250010},
    {"VUD-SHROM", 0x01250010},
    {"VUD-SJROM", 0x01548010},
    {"VUD-SKROM", 0x01558010},
    {"VUD-SL1ROM", 0x01550010},
    {"VUD-SL2ROM", 0x01550010},
    {"VUD-SL3ROM", 0x01550010},
    {"VUD-SLROM", 0x01550010},
    {"VUD-SLRROM", 0x01550010},
    {"VUD-SNROM", 0x01508290},
    {"VUD-SOROM", 0x01509290},
    {"VUD-SROM", 0x00210000},
    {"VUD-STROM", 0x00210000},
    {"VUD-SUROM", 0x01608290},
    {"VUD-SXROM", 0x0160C290},
    {"VUD-TBROM", 0x04340000},
    {"VUD-TEROM", 0x04240000},
    {"VUD-TFROM", 0x04640000},
    {"VUD-TGROM", 0x04600280},
    {"VUD-TKROM", 0x04668000},
    {"VUD-TKSROM", 0x76658030},
    {"VUD-TL1ROM", 0x04660000},
    {"VUD-TL2ROM", 0x04660000},
    {"VUD-TLROM", 0x04660000},
    {"VUD-TLSROM", 0x76650030},
    {"VUD-TNROM", 0x04608280},
    {"VUD-TQROM", 0x774402A0},
    {"VUD-TR1ROM", 0x04640060},
    {"VUD-TSROM", 0x04661000},
    {"VUD-TVROM", 0x04340060},
    {"VUD-UN1ROM", 0x5E400280},
    {"VUD-UNROM", 0x02400280},
    {"VUD-UOROM", 0x02500280},
    {"VUD-WH", 0x01440010},
};

// Finds one spelling by binary search. A row placed out of order can become unreachable, or hide
// others, with no error raised. Of two rows with the same name only the first would be returned.
const BoardNames::Entry* Search(const wchar_t* name) {
  // The lower bound is the first row that does not sort before the name, so it is only a candidate
  // until the equality test below.
  const BoardNames::Entry* const entry =
      std::lower_bound(BoardNames::begin(), BoardNames::end(), name, [](const BoardNames::Entry& e, const wchar_t* n) {
        // Compares a narrow table name with the wide name asked for. It has to give the same order
        // as BoardNames::Compare, or the search would turn into the wrong half of the table.
        return StringCompare(e.name, n) < 0;
      });
  // The end test must come first, since a name sorting after the last row, VUD-WH, leaves no row
  // to read. The equality test then rejects mere neighbours: HVC-ZZZ lands on
  // IREM-74*161/161/21/138 and gives null.
  return entry != BoardNames::end() && StringCompare(entry->name, name) == 0 ? entry : nullptr;
}

// Images and databases in circulation spell the console maker's own boards "NES-" where
// the table has "VUD-".
constexpr char foreignPrefix[] = "NES-";
// Wide, unlike foreignPrefix, because it is joined to the rest of the caller's wide name.
constexpr wchar_t tablePrefix[] = L"VUD-";
// The array's size counts its closing null, so 5 - 1 leaves the 4 characters to compare and to
// skip.
constexpr std::size_t PREFIX_LENGTH = sizeof(foreignPrefix) - 1;

// The facts give sizes in bytes, so the limits in Refine are written as multiples of this.
constexpr std::uint32_t KB = 1024;
// Code 4 in the battery W-RAM field at bits 13-15: 4 << 13 is 0x8000, which BoardType decodes as
// 512 << 4 = 8192 bytes.
constexpr BoardType::Id BATTERY_WRAM_8K = 0x8000;

}  // namespace

const BoardNames::Entry* BoardNames::begin() { return table; }
const BoardNames::Entry* BoardNames::end() { return table + size(); }
// Derived from the array itself, so a new row is counted, and end() moves with it, without another
// edit.
std::size_t BoardNames::size() { return sizeof(table) / sizeof(table[0]); }

int BoardNames::Compare(const char* a, const char* b) {
  // The largest possible length lifts the limit, so whole names are compared and not just a prefix
  // as in Find.
  return StringCompare<char, char>(a, b, std::numeric_limits<std::size_t>::max());
}

// Tries the name as given, then once more with its prefix exchanged. NES-SLROM has no row of its
// own, is looked up again as VUD-SLROM and yields 0x01550010. The result points into the static
// table, so it stays valid and the caller must not free it.
const BoardNames::Entry* BoardNames::Find(const wchar_t* name) {
  // The literal spelling goes first, so a row added under the foreign prefix would win over the
  // translated one.
  if (const Entry* entry = Search(name))
    return entry;
  // Only the first 4 characters are compared. A match also proves the name is at least that long,
  // which keeps the pointer arithmetic below inside the string.
  if (StringCompare<char, wchar_t>(foreignPrefix, name, PREFIX_LENGTH) != 0)
    return nullptr;
  // The temporary string lives until Search has returned, and Search returns a table row, not a
  // pointer into the string. A bare NES- becomes VUD-, which equals no row and gives null.
  return Search((tablePrefix + std::wstring(name + PREFIX_LENGTH)).c_str());
}

// Picks the id by exact match on the whole value, so changing an id in the table means changing
// its case here too. No replacement id is itself altered by a second pass with the same facts, so
// refining twice gives the same result as refining once.
BoardType::Id BoardNames::Refine(BoardType::Id id, const Facts& facts) {
  switch (id) {
    case 0x00214000:
      // Without declared W-RAM the board becomes the plain id, whose W-RAM codes are zero.
      if (facts.wram == 0)
        return 0x00210000;
      // The table id has battery code 2, 512 << 2 = 2 KB; 0x00216000 has code 3, 4 KB. A declared
      // 2048 bytes therefore keeps the id, and 2049 or more moves up.
      return facts.wram > 2 * KB ? 0x00216000 : id;
    case 0x13660000:
      // The two facts are independent: the chip's battery raises the variant nibble from 0 to 1,
      // and W-RAM sets the 8 KB code. With both, 0x13660000 becomes 0x13668001. The addition
      // cannot carry into other fields, as the nibble starts at 0.
      return (facts.mmcBattery ? id + 1 : id) | (facts.wram ? BATTERY_WRAM_8K : 0);
    case 0x44460020:
      // PRG size is tested before W-RAM. The table id has PRG code 4, 0x2000 << 4 = 128 KB, so a
      // larger image needs code 5, 256 KB, or BoardType would cut it. That id includes 8 KB of
      // battery W-RAM even if the image declares none.
      if (facts.prg > 128 * KB)
        return 0x44568020;
      return facts.wram ? 0x44468020 : id;
    case 0x44558020:
      // Both ids allow 256 KB of PRG-ROM and have 8 KB of battery W-RAM; the exchange raises the
      // CHR code from 5 to 6, which is 128 KB to 256 KB.
      return facts.prg > 128 * KB ? 0x44568020 : id;
    case 0x46450000:
      // Anything beyond plain horizontal or vertical in the image selects mapper 152 in place of
      // 70. Its name-table code 3 means the board controls the layout and starts single-screen,
      // while code 0 takes the layout from the image.
      return facts.nmt > BoardType::NMT_VERTICAL ? 0x98450030 : id;
    case 0x59450030:
      // The opposite choice: a fixed horizontal or vertical layout selects mapper 93, whose
      // name-table code 0 follows the image, and the other layouts keep mapper 89 with its
      // board-controlled code 3.
      return facts.nmt < BoardType::NMT_FOURSCREEN ? 0x5D450000 : id;
    case 0x15560020:
      if (!facts.wram)
        return id;
      // Up to 2 KB takes battery code 2, and anything larger takes code 4, 8 KB; there is no step
      // between, so a declared 4096 bytes gets 8 KB.
      return facts.wram > 2 * KB ? 0x15568020 : 0x15564020;
    case 0x18560020:
      // From here to the last case, any nonzero W-RAM size adds the 8 KB battery code and leaves
      // the other fields alone; the declared amount itself is not used.
      return facts.wram ? 0x18568020 : id;
    case 0x20550020:
      return facts.wram ? 0x20558020 : id;
    // Differs from the case above only in name-table code, 3 against 2, and the replacement has to
    // keep it because it sets the layout at start-up.
    case 0x20550030:
      return facts.wram ? 0x20558030 : id;
    case 0x45560020:
      return facts.wram ? 0x45568020 : id;
    case 0x55660020:
      return facts.wram ? 0x55668020 : id;
    // Variant 2 of the same mapper as 0x45560020; it needs a case of its own so that the nibble
    // survives.
    case 0x45560022:
      return facts.wram ? 0x45568022 : id;
    default:
      // Other ids are complete as the table gives them, whatever the image declares.
      return id;
  }
}

// Sets type and name only when the name is known. On false both are left as they were, so the
// caller can go on to another way of detection.
bool BoardContext::DetectBoard(const wchar_t* boardName, std::uint32_t wram) {
  // A null name counts as unknown and never reaches the string comparison.
  const BoardNames::Entry* const entry = boardName ? BoardNames::Find(boardName) : nullptr;
  if (!entry)
    return false;
  // The PRG size has to be read before the type is built, because BoardType clamps the ROM blocks
  // in place. Clamped first to 0x44460020's 128 KB, a 256 KB image would no longer pass the size
  // test in Refine.
  const BoardType::Id id = BoardNames::Refine(entry->id, BoardNames::Facts{wram, prg.Size(), nmt, mmcBattery});
  // A battery on either the W-RAM or the chip marks the type as battery-backed. The final false
  // keeps wramAuto off, since the declared W-RAM has already shaped the id.
  type = BoardType(id, prg, chr, nmt, battery || mmcBattery, false);
  // Takes the table's spelling, so an image that says NES-SLROM is reported as VUD-SLROM.
  name = entry->name;
  return true;
}

}  // namespace Vud::Core::Boards
