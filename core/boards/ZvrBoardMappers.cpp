/*
 * Picks a board name and type id from an iVUD mapper number and the sizes and settings of the
 * image. BoardContext::DetectBoard gathers the facts, BoardMappers::Detect bounds the mapper
 * number, and a short-lived Rules object either runs the rule for that mapper or looks it up in a
 * sorted table. A rule fills a pending result, sometimes with a chip and its pins, and that result
 * reaches the caller only when the rule accepts the image. DetectBoard then builds the type and,
 * last, adds the chip to the context's list.
 */
#include "core/boards/ZvrBoardMappers.hpp"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "core/ZvrChips.hpp"
#include "core/ZvrRam.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards {

// These names serve twice: DetectBoard looks them up in the image's chip list, and the rules use
// them to name a chip they add.
const wchar_t* const BoardMappers::chipVrc2 = L"Konami VRC II";
const wchar_t* const BoardMappers::chipVrc4 = L"Konami VRC IV";
const wchar_t* const BoardMappers::chipVrc6 = L"Konami VRC VI";
const wchar_t* const BoardMappers::chip175 = L"175";

namespace {

// The PRG, CHR and W-RAM sizes in the facts are in bytes, so rules compare them with multiples of
// K; chrRam is in KB and is compared with a bare number.
constexpr std::uint32_t K = 1024;
constexpr std::uint32_t M = 1024 * K;

// The same board without its 8 KB of battery W-RAM.
constexpr BoardType::Id BATTERY_WRAM_8K = 0x8000;

// One table row; mapper is the key that Fixed() searches by.
struct FixedRule {
  std::uint32_t mapper;
  const char* name;
  BoardType::Id id;
};

// Mappers whose board does not depend on the image, by ascending mapper number.
constexpr FixedRule fixedRules[] = {
    {6, "FFE F4xxx / F3xxx (a)", 0x06568380},
    {8, "FFE F3xxx (b)", 0x08568000},
    {11, "COLORDREAMS 74*377", 0x0B450000},
    {12, "REX DBZ5", 0x0C570020},
    {13, "CPROM", 0x0D200300},
    {14, "SOMERITEAM SL-1632", 0x0E570020},
    {17, "FFE F8xxx / SMxxxx", 0x11568000},
    {18, "JALECO SS88006", 0x12568014},
    {27, "UNL WORLDHERO", 0x1B470000},
    {28, "ACTION 53", 0x1C700380},
    {30, "UNROM 512", 0x1E600380},
    {31, "INLNSF", 0x1F710000},
    {33, "TAITO TC0190FMC", 0x21560020},
    {36, "TXC 01-22000-400", 0x24650000},
    {37, "ZZ", 0x25560020},
    {38, "BIT CORP 74*161/138", 0x26430000},
    {39, "STUDY & GAME 32-IN-1", 0x27708280},
    {40, "BTL SMB2 (a)", 0x28310000},
    {41, "CALTRON 6-IN-1", 0x29550020},
    {43, "BTL SMB2 (c)", 0x2B410000},
    {44, "BMC SUPERBIG 7-IN-1", 0x2C780000},
    {45, "BMC SUPER/HERO X-IN-1", 0x2D998000},
    {46, "RUMBLESTATION 15-IN-1", 0x2E780000},
    {47, "QJ", 0x2F560020},
    {48, "TAITO TC0190FMC +PAL16R4", 0x30560020},
    {49, "BMC SUPERHIK 4-IN-1", 0x31670000},
    {50, "BTL SMB2 (b)", 0x32400280},
    {51, "BMC 11-IN-1 BALLGAMES", 0x336002A0},
    {52, "BMC MARIOPARTY 7-IN-1", 0x34788020},
    {53, "BMC SUPERVISION 16-IN-1", 0x359002A0},
    {54, "BMC NOVELDIAMOND 9999999-IN-1", 0x36440000},
    {55, "BTL GENIUS MERIO BROS", 0x37314000},
    {56, "KAISER KS-202", 0x38558020},
    {57, "BMC GAMESTAR (a)", 0x39450020},
    {58, "BMC GAMESTAR (b)", 0x3A440020},
    {61, "TXC / BMC 20-IN-1", 0x3D6002A0},
    {62, "BMC SUPER 700-IN-1", 0x3E880020},
    {63, "BMC CH-001", 0x3F9002A0},
    {64, "TENGEN 800032", 0x40460020},
    {65, "IREM H-3001", 0x41560000},
    {67, "SUNSOFT 3", 0x43450020},
    {70, "74*161/161/32 (a)", 0x46450000},
    {72, "JALECO JF-26/28", 0x48450001},
    {73, "KONAMI VRC3", 0x49408280},
    {74, "WAIXING (a)", 0x4A768500},
    {75, "KONAMI VRC1 / JALECO JF-22", 0x4B450020},
    {76, "NAMCOT 3446", 0x4C450000},
    {77, "IREM 74*161/161/21/138", 0x4D430250},
    {79, "AVE NINA-03 / NINA-06 / MB-91", 0x4F340000},
    {80, "TAITO X1-005 (a)", 0x50560000},
    {82, "TAITO X1-017", 0x52560010},
    {86, "JALECO JF-13", 0x56440000},
    {87, "74*139/74", 0x57230004},
    {89, "SUNSOFT 2 (b)", 0x59450030},
    {90, "J.Y.COMPANY (a)", 0x5A890000},
    {91, "UNL MK2/SF3/SMKR", 0x5B570000},
    {92, "JALECO JF-21", 0x5C550001},
    {93, "SUNSOFT 2 (a)", 0x5D450000},
    {94, "UN1ROM", 0x5E400280},
    {95, "NAMCOT 3425", 0x5F450030},
    {96, "BANDAI OEKAKIDS", 0x604003C0},
    {97, "IREM KAIKETSU", 0x61500290},
    {103, "BTL 2708", 0x674016A0},
    {104, "BIC PEGASUS GOLDEN FIVE", 0x68800280},
    {105, "EVENT", 0x69508290},
    {106, "BTL SMB3", 0x6A558010},
    {107, "MAGICSERIES", 0x6B440000},
    {108, "WHIRLWIND 2706", 0x6C400280},
    {113, "HES", 0x71550010},
    {114, "SUPERGAME LIONKING", 0x72570020},
    {115, "KASING", 0x73670020},
    {116, "SOMERITEAM SL-12", 0x74570000},
    {117, "FUTUREMEDIA", 0x75560000},
    {119, "TQROM", 0x774402A0},
    {120, "BTL TOBIDASE DAISAKUSEN", 0x78410000},
    {121, "K PANDAPRINCE", 0x79560020},
    {123, "K H2288", 0x7B668020},
    {126, "BMC POWERJOY 84-IN-1", 0x7E880000},
    {132, "TXC 22211 (a)", 0x84330000},
    {133, "SACHEN SA72008", 0x85330000},
    {134, "BMC FAMILY 4646B", 0x86670000},
    {136, "SACHEN TCU02", 0x88230000},
    {137, "SACHEN 8259D", 0x89560000},
    {138, "SACHEN 8259B", 0x8A560000},
    {139, "SACHEN 8259C", 0x8B560000},
    {140, "JALECO JF-11/12/14", 0x8C450000},
    {141, "SACHEN 8259A", 0x8D560000},
    {142, "KAISER KS-7032", 0x8E400280},
    {143, "SACHEN TCA01", 0x8F210000},
    {144, "AGCI 50282", 0x90340000},
    {145, "SACHEN SA72007", 0x91120000},
    {146, "SACHEN SA0161M", 0x92340000},
    {147, "SACHEN TCU01", 0x93450000},
    {148, "AVE 74*161 / SACHEN SA0037", 0x94340000},
    {149, "SACHEN SA0036", 0x95220000},
    {150, "SACHEN 74*374 (b)", 0x96350000},
    {151, "KONAMI VS.SYSTEM", 0x97340060},
    {152, "74*161/161/32 (b)", 0x98450030},
    {154, "NAMCOT 108/109/118", 0x9A450030},
    {156, "DAOU 306", 0x9C568040},
    {157, "BANDAI DATACH JOINT SYSTEM", 0x9D5002A0},
    {158, "TENGEN 800037", 0x9E450030},
    {159, "BANDAI LZ93D50 +24C01", 0x9F560020},
    {163, "NANJING", 0xA3808280},
    {166, "SUBOR (b)", 0xA6708280},
    {167, "SUBOR (a)", 0xA7708280},
    {170, "FUJIYA NROM +SECURITY", 0xAA210000},
    {171, "KAISER KS-7058", 0xAB230000},
    {172, "IDEA-TEK 22211", 0xAC330000},
    {173, "NEI-HU 22211", 0xAD330000},
    {175, "KAISER KS-7022", 0xAF550020},
    {176, "XIAO ZHUAN YUAN", 0xB0768000},
    {177, "HENGGEDIANZI", 0xB1718020},
    {178, "WAIXING SAN GUO ZHONG LIE ZHUAN", 0xB2708280},
    {179, "HENGGEDIANZI XING HE ZHAN SHI", 0xB3618020},
    {182, "HOSENKAN ELECTRONICS", 0xB6660000},
    {183, "BTL SHUI GUAN PIPE", 0xB7550000},
    {184, "SUNSOFT 1", 0xB8230000},
    {186, "SBX", 0xBA506280},
    {187, "UNL SF3/KOF96", 0xBB670000},
    {188, "BANDAI KARAOKESTUDIO", 0xBC500280},
    {189, "YOKOSOFT / TXC", 0xBD460000},
    {190, "MAGICKIDGOOGOO", 0xBE558020},
    {191, "WAIXING (b)", 0xBF668500},
    {192, "WAIXING (c)", 0xC0668580},
    {193, "NTDEC / MEGA SOFT", 0xC1460000},
    {194, "WAIXING (d)", 0xC2668500},
    {195, "WAIXING (e)", 0xC3668580},
    {196, "BTL SUPER BROS 11", 0xC4650020},
    {197, "HD-1047-A/AX5202P", 0xC5670000},
    {198, "WAIXING (f)", 0xC6708680},
    {199, "WAIXING (g)", 0xC7668680},
    {200, "BMC 1200/36-IN-1", 0xC8440020},
    {201, "BMC 21/8-IN-1", 0xC9430020},
    {202, "BMC 150-IN-1", 0xCA440020},
    {203, "BMC 35-IN-1", 0xCB440020},
    {204, "BMC 64-IN-1", 0xCC440020},
    {205, "BMC 15/3-IN-1", 0xCD670000},
    {208, "GOUDER 37017", 0xD0460000},
    {209, "J.Y.COMPANY (b)", 0xD1890000},
    {211, "J.Y.COMPANY (c)", 0xD3890000},
    {212, "BMC SUPERHIK 300-IN-1", 0xD4440020},
    {213, "BMC 9999999-IN-1", 0xD5440000},
    {214, "BMC SUPERGUN 20-IN-1", 0xD6330000},
    {216, "RCM GS-2015", 0xD8340000},
    {217, "BMC SPC009", 0xD9780020},
    {219, "UNL A9746", 0xDB460000},
    {221, "UNL N625092", 0xDD710020},
    {222, "BTL DRAGON NINJA", 0xDE460000},
    {223, "WAIXING TANG MU LI XIAN JI", 0xDF668400},
    {224, "WAIXING YING XIONG CHUAN QI", 0xE0768400},
    {225, "BMC 58/64/72-IN-1", 0xE1770020},
    {227, "BMC 1200-IN-1", 0xE36002A0},
    {228, "ACTIVE ENTERTAINMENT", 0xE4870020},
    {229, "BMC 31-IN-1", 0xE5660020},
    {230, "BMC SUPER 22 GAMES / 20-IN-1", 0xE67002A0},
    {231, "BMC 20-IN-1", 0xE76002A0},
    {232, "CAMERICA BF9096", 0xE8500280},
    {233, "BMC SUPER 22 GAMES", 0xE97002B0},
    {234, "AVE D-1012", 0xEA780020},
    {236, "BMC 70/800-IN-1", 0xEC6402A0},
    {240, "CNE SHLZ", 0xF0658000},
    {241, "MXMDHTWO / TXC", 0xF1708280},
    {243, "SACHEN 74*374 (a)", 0xF3350020},
    {244, "CNE DECATHLON", 0xF4440000},
    {245, "WAIXING (h)", 0xF5768000},
    {246, "CNE PHONE SERM BERM", 0xF6678000},
    {250, "NITRA", 0xFA660020},
    {252, "WAIXING SAN GUO ZHI", 0xFC668000},
    {254, "BTL PIKACHU Y2K", 0xFE668000},
};

// The rules of the mappers whose board depends on the image's sizes and settings.
class Rules {
public:
  // Keeps references to both arguments, so they must outlive the object.
  Rules(const BoardMappers::Facts& f, BoardMappers::Result& r) : facts(f), result(r) {}

  // Runs the rule for the mapper; result is written only when this returns true.
  bool Detect();

private:
  typedef BoardMappers::Result Result;

  std::uint32_t W() const { return facts.wram; }
  std::uint32_t Prg() const { return facts.prg; }
  std::uint32_t Chr() const { return facts.chr; }
  BoardType::Nmt N() const { return facts.nmt; }
  // A declared W-RAM size wins over the permission to grant it: with wram = 8192 and wramAuto set
  // this is false.
  bool Auto() const { return facts.wram == 0 && facts.wramAuto; }
  bool WramPresent() const { return facts.wram != 0 || Auto(); }
  // Looks at the chips of the image and at those added during this run, so a rule can add a chip
  // first and then take the same path as an image that lists it.
  bool HasChip(BoardMappers::Chip chip) const { return (facts.chips & chip) || (added & chip); }
  // Relies on the order of the Nmt values: those up to NMT_VERTICAL have to be the fixed
  // mirrorings.
  bool MirroringFixed() const { return N() <= BoardType::NMT_VERTICAL; }

  // 128K, 256K or anything from 512K up: the PRG sizes of the larger boards.
  bool LargePrg() const { return Prg() == 128 * K || Prg() == 256 * K || Prg() >= 512 * K; }
  bool Chr32or64() const { return Chr() == 32 * K || Chr() == 64 * K; }

  // Returns true so that a rule can end in "return Set(...)". It leaves the name-table setup and
  // the chip alone, so AddChip may come before it. A rule that doesn't pass wramAuto builds its
  // type without the auto flag, even if the image allows it.
  bool Set(const char* name, BoardType::Id id, bool wramAuto = false) {
    pending.name = name;
    pending.id = id;
    pending.wramAuto = wramAuto;
    return true;
  }

  bool SetWithAuto(const char* name, BoardType::Id id) { return Set(name, id, Auto()); }

  // W ≠ 0 gives id, auto gives id with the auto flag, otherwise the board without its
  // battery W-RAM.
  bool SetByWram(const char* name, BoardType::Id id) {
    // The subtraction needs an id that has the 0x8000 bit set; otherwise it would borrow from the
    // higher digits. For mapper 85 without W-RAM, 0x55668020 becomes 0x55660020.
    return Set(name, WramPresent() ? id : id - BATTERY_WRAM_8K, Auto());
  }

  // The result has room for one chip, so a second call replaces the first. The list must fit in
  // MAX_PINS entries, which the VRC2 rule fills completely with its ten pins. The name and pin
  // texts are kept as pointers and have to outlive the result.
  void AddChip(const wchar_t* name, std::initializer_list<BoardMappers::Pin> pins, BoardMappers::Chip bit) {
    pending.chip.name = name;
    pending.chip.numPins = 0;
    for (const BoardMappers::Pin& pin : pins)
      pending.chip.pins[pending.chip.numPins++] = pin;
    // Chip(0) leaves the mask as it was; it is passed for chips that no rule asks about through
    // HasChip.
    added |= bit;
  }

  bool Fixed();
  bool Nrom();
  bool Mmc1();
  bool Uxrom();
  bool Cnrom();
  bool Mmc3();
  bool Mmc5();
  bool Axrom();
  bool Mmc2();
  bool Mmc4();
  bool Bandai();
  bool Vrc2or4(bool submapper1);
  bool Vrc2();
  bool Vrc2or4Mapper23();
  bool Vrc6(const char* name, const wchar_t* pin9, const wchar_t* pin10);
  bool Namcot175or340();

  const BoardMappers::Facts& facts;
  BoardMappers::Result& result;
  // The null chip name means that no chip is to be added, and it stays so unless a rule calls
  // AddChip.
  Result pending{nullptr, 0, BoardType::NMT_VERTICAL, false, {nullptr, {}, 0}};
  // Chip bits added by the rule, kept apart from facts.chips because the facts are const.
  std::uint32_t added = 0;
};

bool Rules::Detect() {
  // No rule changes the name-table setup; it goes to the type as the image gave it.
  pending.nmt = facts.nmt;

  bool found;
  switch (facts.mapper) {
    case 0: found = Nrom(); break;
    case 1: found = Mmc1(); break;
    // Mapper 155 follows the MMC1 rules and gets the same names and ids; the added chip is what
    // tells the two apart.
    case 155: AddChip(L"MMC1A", {}, BoardMappers::Chip(0)); found = Mmc1(); break;
    case 2: found = Uxrom(); break;
    case 3: found = Cnrom(); break;
    // Without CHR pin descriptions the image is refused before Cnrom() runs, since the ids alone
    // would not differ from those of mapper 3.
    case 185: found = facts.chrPins && Cnrom(); break;
    case 4: found = Mmc3(); break;
    case 5: found = Mmc5(); break;
    case 7: found = Axrom(); break;
    case 9: found = Mmc2(); break;
    case 10: found = Mmc4(); break;
    case 15: found = SetByWram("WAIXING / BMC CONTRA 100-IN-1", 0x0F7082A0); break;
    case 16:
      // The condition covers both tests: up to 256K of PRG and no declared W-RAM. Any other image
      // goes to the rule shared with mapper 153.
      found = W() == 0 && Prg() <= 256 * K ? Set("BANDAI LZ93D50 +24C02", 0x10560020) : Bandai();
      break;
    case 153: found = Bandai(); break;
    case 19:
      // The low bit of the id carries the chip's own battery: with W-RAM and that battery the id
      // is 0x13668001.
      found = Set("NAMCOT 163", (WramPresent() ? 0x13668000 : 0x13660000) + (facts.mmcBattery ? 1 : 0), Auto());
      break;
    // Submapper 1 has a meaning of its own for mapper 21 only; for mapper 25 it is ignored and the
    // chip list decides.
    case 21: found = Vrc2or4(facts.submapper == 1); break;
    case 25: found = Vrc2or4(false); break;
    case 22: found = Vrc2(); break;
    case 23: found = Vrc2or4Mapper23(); break;
    // Mappers 24 and 26 share the board id and differ in which address line reaches pins 9 and 10.
    case 24: found = Vrc6("KONAMI VRC6 (a)", L"PRG A1", L"PRG A0"); break;
    case 26: found = Vrc6("KONAMI VRC6 (b)", L"PRG A0", L"PRG A1"); break;
    case 32:
      found = facts.submapper == 1 ? Set("IREM G-101", 0x20550030) : SetByWram("IREM G-101", 0x20558020);
      break;
    case 34:
      // CHR-ROM decides first. W() counts declared W-RAM only, so an image that merely allows
      // automatic W-RAM can still be a BNROM.
      if (Chr() != 0)
        found = Set("AVE NINA-001", 0x22348000);
      else if (Prg() == 128 * K && W() == 0 && MirroringFixed())
        found = Set("BNROM", 0x22400280);
      else
        found = Set("BxROM (non-standard)", 0x22918280);
      break;
    case 42: found = Chr() ? Set("BTL UPA", 0x2A450000) : Set("BTL AI SENSHI NICOL", 0x2A400280); break;
    case 60:
      found = Prg() == 64 * K && Chr() == 32 * K ? Set("BMC RESETBASED 4-IN-1", 0x3C330000)
                                                 : Set("BMC VT5201", 0x3C440020);
      break;
    case 66:
      // The sizes are listed one by one, so an odd size such as 24K of CHR gives the non-standard
      // board. PRG of 64K changes the name but not the id.
      if ((Chr() == 8 * K || Chr() == 16 * K || Chr() == 32 * K) && W() == 0 && MirroringFixed() &&
          (Prg() == 32 * K || Prg() == 64 * K || Prg() == 128 * K))
        found = Set(Prg() == 64 * K ? "GNROM / MHROM" : "GNROM", 0x42430000);
      else
        found = Set("GxROM (non-standard)", 0x42658000);
      break;
    case 68:
      // Submapper 1 or more than 128K of PRG selects the DCS board, whose id keeps its W-RAM digit
      // whatever the image declares.
      found = facts.submapper != 1 && Prg() <= 128 * K ? SetByWram("SUNSOFT 4", 0x44468020)
                                                       : Set("SUNSOFT DCS", 0x44568020);
      break;
    case 69: found = SetByWram("SUNSOFT 5B/FME7", 0x45568022); break;
    case 71:
      // The submapper goes before the size, so a BF9097 marked as such is recognised with any PRG
      // size.
      if (facts.submapper == 1)
        found = Set("CAMERICA BF9097", 0x474002B0);
      else if (Prg() < 256 * K)
        found = Set("CAMERICA BF9093/BF9097", 0x47500281);
      else
        found = Set("CAMERICA BF9093", 0x47500280);
      break;
    case 78:
      found = facts.submapper == 3 ? Set("IREM-HOLYDIVER", 0x4E450010) : Set("JALECO JF-16", 0x4E450031);
      break;
    case 83:
      // Either ROM reaching 1M is enough for the multicart.
      found = Prg() >= M || Chr() >= M ? Set("BMC DRAGONBALLPARTY 4-IN-1", 0x53788020) : Set("CONY", 0x53570020);
      break;
    case 85: found = SetByWram("KONAMI VRC7", 0x55668020); break;
    case 88:
      found = N() == BoardType::NMT_HORIZONTAL ? Set("NAMCOT 3433", 0x58450010) : Set("NAMCOT 3443", 0x58450020);
      break;
    case 99: found = SetByWram("VS.SYSTEM", 0x63328060); break;
    case 112: found = SetByWram("NTDEC / ASDER", 0x70578000); break;
    // The two ids differ by just the W-RAM digit, but the names differ too, so SetByWram, which
    // takes one name, does not fit here.
    case 118: found = WramPresent() ? SetWithAuto("TKSROM", 0x76658030) : Set("TLSROM", 0x76650030); break;
    case 164: found = SetByWram("WAIXING FFV", 0xA4738280); break;
    case 165: found = SetByWram("WAIXING SH2", 0xA5668180); break;
    case 180:
      found = Chr() == 0 && W() == 0 && MirroringFixed() && Prg() == 128 * K
                  ? Set("NIHON UNROM M5", 0xB4400280)
                  : Set("UxROM-AND (non-standard)", 0xB4918000);
      break;
    case 206:
      // Four-screen wiring is tested before the PRG size and settles the board by itself.
      if (N() == BoardType::NMT_FOURSCREEN)
        found = Set("DRROM", 0xCE440050);
      else if (Prg() < 128 * K)
        found = Set("DEROM / TENGEN MIMIC-1 / NAMCOT 34xx", 0xCE340000);
      else
        found = Set("DE1ROM / NAMCOT 34xx", 0xCE440000);
      break;
    case 207:
      // The id set below is the one mapper 80 has in the table; the pins of this chip carry the
      // difference between the two boards.
      AddChip(L"X1-005", {{17, L"CIRAM A10"}, {31, L"NC"}}, BoardMappers::Chip(0));
      found = Set("TAITO X1-005 (b)", 0x50560000);
      break;
    case 210: found = Namcot175or340(); break;
    case 215:
      found = Prg() == 256 * K && Chr() == 512 * K ? Set("SUPERGAME MK3E", 0xD7570000)
                                                   : Set("SUPERGAME BOOGERMAN", 0xD7670000);
      break;
    case 226:
      // Exactly 1M is meant; any other PRG size, larger ones included, gives the 76-in-1.
      found = Prg() == M ? Set("BMC SUPER 42-IN-1", 0xE2700290) : Set("BMC 76-IN-1", 0xE2800290);
      break;
    case 235:
      // PRG of exactly 2M still belongs to the 150-in-1.
      found = Prg() > 2 * M ? Set("GOLDENGAME 260-IN-1", 0xEB9002A0) : Set("GOLDENGAME 150-IN-1", 0xEB8002A0);
      break;
    case 242:
      found = N() == BoardType::NMT_CONTROLLED ? Set("WAIXING ZS", 0xF26082A0) : Set("WAIXING DQVII", 0xF2608280);
      break;
    case 249: found = SetByWram("WAIXING +SECURITY", 0xF9668020); break;
    // A latch multicart of a later issue, whose board class the factory builds.
    case 255: found = Set("BMC 110-IN-1", 0xFF880020); break;
    // A mapper with a case above does not reach the table, so a row added there for it would have
    // no effect.
    default: found = Fixed(); break;
  }

  // Copying only on success keeps the promise that a refused image leaves result as it was.
  if (found)
    result = pending;
  return found;
}

// The binary search needs the table in ascending mapper order; a row out of place could make
// itself or others unfindable.
bool Rules::Fixed() {
  const FixedRule* const end = std::end(fixedRules);
  const FixedRule* const rule = std::lower_bound(
      std::begin(fixedRules), end, facts.mapper, [](const FixedRule& r, std::uint32_t m) { return r.mapper < m; });
  // lower_bound gives the first row not below the mapper, which need not be an equal one: for
  // mapper 20 it stops at the row of 27, and the comparison turns that into a refusal.
  return rule != end && rule->mapper == facts.mapper && Set(rule->name, rule->id);
}

// Odd images are sorted out first: PRG below 32K other than 16K, no CHR-ROM, 8K or more of W-RAM,
// or a name-table setup from NMT_FOURSCREEN up.
bool Rules::Nrom() {
  if ((Prg() < 32 * K && Prg() != 16 * K) || Chr() == 0 || W() >= 8 * K || N() >= BoardType::NMT_FOURSCREEN)
    return Set("NROM (non-standard)", 0x00218280);
  // W-RAM without a battery is disregarded here, so 32K of PRG with 4K of plain W-RAM is still an
  // NROM-256.
  if (W() == 0 || !facts.battery)
    return Set(Prg() == 16 * K ? "NROM-128" : "NROM-256", 0x00210000);
  // W() lies between 1 byte and just under 8K here: 2K gives FB-02, 4K gives FB-04.
  return W() <= 2 * K ? Set("FB-02", 0x00214000) : Set("FB-04", 0x00216000);
}

// Sorts W-RAM into three classes: none, small (up to 8K declared, or automatic) and larger, for
// which both flags are false. A combination that no branch takes falls through to the non-standard
// board at the end.
bool Rules::Mmc1() {
  const bool none = W() == 0 && !facts.wramAuto;
  const bool small = !none && (W() <= 8 * K || Auto());
  const bool chr16to64 = Chr() == 16 * K || Chr() == 32 * K || Chr() == 64 * K;

  if (Prg() == 32 * K && chr16to64 && none)
    return Set("SEROM", 0x01240010);
  if (Prg() == 32 * K && Chr() == 128 * K && none)
    return Set("SHROM", 0x01250010);
  if (Prg() == 64 * K && chr16to64 && none)
    return Set("SBROM", 0x01340010);
  if (Prg() == 64 * K && chr16to64 && small)
    return SetWithAuto("SAROM", 0x01348010);
  if (Prg() == 64 * K && Chr() >= 128 * K && none)
    return Set("SCROM", 0x01350010);

  // Not all branches return: 24K of W-RAM without CHR-ROM, or 256K of CHR, leaves this block and
  // ends at the last line.
  if (Prg() == 128 * K || Prg() == 256 * K) {
    if (Chr() == 0) {
      if (none)
        return Set("SGROM", 0x01500290);
      if (small)
        return SetWithAuto("SNROM", 0x01508290);
      // The small class has returned already, so this takes sizes above 8K up to 16K.
      if (W() <= 16 * K)
        return Set("SOROM", 0x01509290);
      if (W() >= 32 * K)
        return Set("SXROM", 0x0160C290);
    } else if (chr16to64) {
      if (none)
        return Set("SFROM", 0x01540010);
      if (small)
        return SetWithAuto("SJROM", 0x01548010);
    } else if (Chr() == 128 * K) {
      if (none)
        return Set("SLROM", 0x01550010);
      if (small)
        return SetWithAuto("SKROM", 0x01558010);
    }
  }

  // Here 24K of W-RAM still gives SUROM; SXROM starts at 32K.
  if (Prg() >= 512 * K && Chr() == 0)
    return none || small || W() < 32 * K ? Set("SUROM", 0x01608290) : Set("SXROM", 0x0160C290);

  return SetByWram("SxROM (non-standard)", 0x01558010);
}

// UNROM and UOROM share one id; the PRG size passed to the type separately is what differs.
bool Rules::Uxrom() {
  if (Chr() == 0 && W() == 0 && MirroringFixed()) {
    if (Prg() == 128 * K)
      return Set("UNROM", 0x02500281);
    if (Prg() == 256 * K)
      return Set("UOROM", 0x02500281);
  }
  return Set("UxROM (non-standard)", 0x02918000);
}

// Serves mapper 185 as well as mapper 3. In the standard sizes any declared W-RAM selects X79B,
// whose id has the W-RAM digit set.
bool Rules::Cnrom() {
  if ((Prg() == 16 * K || Prg() == 32 * K) && (Chr() == 8 * K || Chr() == 16 * K || Chr() == 32 * K) &&
      MirroringFixed())
    return W() != 0 ? Set("X79B", 0x03238000) : Set("CNROM", 0x03230001);
  return Set("CxROM (non-standard)", 0x03298000);
}

// Explicit marks, the submapper and the CHR-RAM size, go before anything guessed from ROM sizes.
bool Rules::Mmc3() {
  if (facts.submapper == 1) {
    AddChip(L"MMC6B", {}, BoardMappers::Chip(0));
    return Set("VUD-HKROM", 0x04660020);
  }
  if (facts.submapper == 3)
    return Set("ACCLAIM-MC-ACC", 0x04660001);
  // chrRam is in KB, so this is 32 and not 32 * K.
  if (facts.chrRam == 32)
    return Set("UNL-MMC3BIGCHRRAM", 0x04600380);

  // Four-screen images are settled entirely in this block, so the rules below may assume another
  // setup.
  if (N() == BoardType::NMT_FOURSCREEN) {
    if (!WramPresent() && Prg() == 64 * K && Chr32or64())
      return Set("TVROM", 0x04340060);
    if (!WramPresent() && LargePrg() && Chr() == 64 * K)
      return Set("TR1ROM", 0x04640060);
    return SetWithAuto("TxROM (non-standard)", 0x04668060);
  }

  if (Prg() == 32 * K && Chr32or64() && !WramPresent())
    return Set("TEROM", 0x04240000);
  if (Prg() == 64 * K && Chr32or64() && !WramPresent())
    return Set("TBROM", 0x04340000);

  // With W-RAM and 32K or 64K of CHR, or with a CHR size such as 192K, nothing here returns and
  // the non-standard board is used.
  if (LargePrg()) {
    if (Chr32or64() && !WramPresent())
      return Set("TFROM", 0x04640000);
    if (Chr() == 0)
      return WramPresent() ? SetWithAuto("TNROM", 0x04608280) : Set("TGROM", 0x04600280);
    if (Chr() == 128 * K || Chr() >= 256 * K) {
      if (!WramPresent())
        return Set("TLROM", 0x04660000);
      // The battery tells TKROM from TSROM. Automatic W-RAM without a battery therefore gives
      // TSROM with the auto flag.
      return facts.battery ? SetWithAuto("TKROM", 0x04668000) : SetWithAuto("TSROM", 0x04661000);
    }
  }

  return SetByWram("TxROM (non-standard)", 0x04668000);
}

// W-RAM is tested from the largest size down, and each test relies on the ones before it. With
// standard ROM sizes 24K gives EWROM and 16K gives ETROM. Above 32K the ROM sizes no longer
// matter.
bool Rules::Mmc5() {
  const bool standard = (Prg() == 128 * K || Prg() == 256 * K || Prg() == 512 * K) &&
                        (Chr() == 128 * K || Chr() == 256 * K || Chr() == 512 * K);
  const char* const nonStandard = "ExROM (non-standard)";

  if (W() > 40 * K)
    return Set(nonStandard, 0x0578D800);
  if (W() > 32 * K)
    return Set(nonStandard, 0x0578D000);
  if (standard) {
    if (W() > 16 * K)
      return Set("EWROM", 0x0567C000);
    if (W() > 8 * K)
      return Set("ETROM", 0x05679000);
    return WramPresent() ? SetWithAuto("EKROM", 0x05678000) : Set("ELROM", 0x05670000);
  }
  if (W() > 16 * K)
    return Set(nonStandard, 0x0578C000);
  if (W() > 8 * K)
    return Set(nonStandard, 0x05789000);
  return WramPresent() ? SetWithAuto(nonStandard, 0x05788000) : Set(nonStandard, 0x05780000);
}

// The id changes with the PRG size; any declared W-RAM or any CHR-ROM gives the non-standard
// board.
bool Rules::Axrom() {
  if (Chr() == 0 && W() == 0) {
    if (Prg() == 256 * K)
      return Set("AOROM", 0x075002B0);
    if (Prg() == 128 * K)
      return Set("ANROM", 0x074002B1);
    if (Prg() == 64 * K)
      return Set("AN1ROM", 0x073002B0);
  }
  return Set("AxROM (non-standard)", 0x07618030);
}

// The CHR test refuses no CHR-ROM at all and in-between sizes such as 96K. W-RAM without a battery
// is ignored, so the PC10 board needs both.
bool Rules::Mmc2() {
  const bool chrStandard =
      Chr() >= 128 * K || Chr() == 8 * K || Chr() == 16 * K || Chr() == 32 * K || Chr() == 64 * K;
  if (Prg() < 128 * K || !chrStandard)
    return Set("PxROM (non-standard)", 0x09450020);
  return W() != 0 && facts.battery ? Set("PNROM PC10", 0x09458020) : Set("PNROM / PEEOROM", 0x09450020);
}

// PRG of 192K matches neither size test and is named FxROM, yet it gets the same id as FKROM; 128K
// has an id of its own.
bool Rules::Mmc4() {
  const bool chrStandard =
      Chr() >= 128 * K || Chr() == 8 * K || Chr() == 16 * K || Chr() == 32 * K || Chr() == 64 * K;
  if (chrStandard && Prg() == 128 * K)
    return Set("FJROM", 0x0A458020);
  if (chrStandard && Prg() >= 256 * K)
    return Set("FKROM", 0x0A558020);
  return Set("FxROM (non-standard)", 0x0A558020);
}

// For mapper 16 this is reached with declared W-RAM or more than 256K of PRG, for mapper 153 with
// any image.
bool Rules::Bandai() {
  return Prg() == 512 * K ? Set("BANDAI BA-JUMP2", 0x996082A0) : Set("BANDAI FCG-1/FCG-2", 0x99560020);
}

// Mappers 21 and 25: a VRC IV whose register lines the submapper or the chip list tells.
bool Rules::Vrc2or4(bool submapper1) {
  // The two submapper branches wire pin 3 differently, to PRG A2 or PRG A0, while pin 4 stays on
  // PRG A1.
  if (submapper1) {
    AddChip(BoardMappers::chipVrc4, {{3, L"PRG A2"}, {4, L"PRG A1"}}, BoardMappers::CHIP_VRC4);
    return Set("KONAMI VRC4", 0x15568020);
  }
  if (facts.submapper == 2) {
    AddChip(BoardMappers::chipVrc4, {{3, L"PRG A0"}, {4, L"PRG A1"}}, BoardMappers::CHIP_VRC4);
    return Set("KONAMI VRC2", 0x15568020);
  }
  // Without a submapper the pins must come from the image's own chip list; if it has no VRC4, the
  // image is refused.
  return HasChip(BoardMappers::CHIP_VRC4) && Set("KONAMI VRC4", 0x15568020);
}

bool Rules::Vrc2() {
  // A chip the image describes is kept with its own pins; these are the default wiring for an
  // image without one.
  if (!HasChip(BoardMappers::CHIP_VRC2)) {
    AddChip(BoardMappers::chipVrc2,
            {{3, L"PRG A0"},
             {4, L"PRG A1"},
             {21, Chr() >= 256 * K ? L"CHR A17" : L"NC"},
             {22, L"CHR A15"},
             {23, L"CHR A10"},
             {24, L"CHR A12"},
             {25, L"CHR A13"},
             {26, L"CHR A11"},
             {27, L"CHR A14"},
             {28, L"CHR A16"}},
            BoardMappers::CHIP_VRC2);
  }
  return Set("KONAMI VRC2", 0x16460020);
}

// Submapper 3 settles the board at once, whatever the PRG size, while submapper 2 only adds a chip
// and goes on to the size test.
bool Rules::Vrc2or4Mapper23() {
  if (facts.submapper == 2)
    AddChip(BoardMappers::chipVrc4, {{3, L"PRG A3"}, {4, L"PRG A2"}}, BoardMappers::CHIP_VRC4);
  else if (facts.submapper == 3)
    return Set("KONAMI VRC2", 0x16460020);

  // Below 512K the chip list decides, and a VRC2 in it goes before a VRC4, even one added just
  // above. With neither the image is refused.
  if (Prg() < 512 * K) {
    if (HasChip(BoardMappers::CHIP_VRC2))
      return Set("KONAMI VRC2", 0x16460020);
    return HasChip(BoardMappers::CHIP_VRC4) && Set("KONAMI VRC4", 0x15568020);
  }
  // Submapper 2 has added this chip already, so the test keeps it from being added again.
  if (!HasChip(BoardMappers::CHIP_VRC4))
    AddChip(BoardMappers::chipVrc4, {{3, L"PRG A3"}, {4, L"PRG A2"}}, BoardMappers::CHIP_VRC4);
  return Set("BMC VRC4", 0x176082A0);
}

// The pin arguments count only when the image lists no VRC6 of its own.
bool Rules::Vrc6(const char* name, const wchar_t* pin9, const wchar_t* pin10) {
  if (!HasChip(BoardMappers::CHIP_VRC6))
    AddChip(BoardMappers::chipVrc6, {{9, pin9}, {10, pin10}}, BoardMappers::CHIP_VRC6);
  return SetByWram(name, 0x18568020);
}

// The submapper goes before the chip list, and an image with neither mark becomes a NAMCOT-340, so
// this rule does not refuse.
bool Rules::Namcot175or340() {
  if (facts.submapper == 1)
    return Set("NAMCOT-175", 0xD2658020);
  if (facts.submapper == 2)
    return Set("NAMCOT-340", 0xD2560060);
  return HasChip(BoardMappers::CHIP_175) ? Set("NAMCOT-175", 0xD2658020) : Set("NAMCOT-340", 0xD2560060);
}

}  // namespace

// The number is compared whole: mapper 260 is refused here instead of being taken for mapper 4,
// its low 8 bits.
bool BoardMappers::Detect(const Facts& facts, Result& result) {
  return facts.mapper <= MAX_MAPPER && Rules(facts, result).Detect();
}

// Fills in the context's type, name and chips from the rule's result. On false none of the three
// has been changed.
bool BoardContext::DetectBoard(std::uint32_t mapper, std::uint32_t submapper, std::uint32_t chrRam,
                               std::uint32_t wram, bool wramAuto) {
  const struct {
    const wchar_t* name;
    BoardMappers::Chip bit;
  } looked[] = {{BoardMappers::chipVrc2, BoardMappers::CHIP_VRC2},
                {BoardMappers::chipVrc4, BoardMappers::CHIP_VRC4},
                {BoardMappers::chipVrc6, BoardMappers::CHIP_VRC6},
                {BoardMappers::chip175, BoardMappers::CHIP_175}};
  std::uint32_t present = 0;
  // Reduces the chip list to one bit per name, so the rules need no access to the list itself.
  for (const auto& chip : looked)
    present |= chips.Find(chip.name) ? std::uint32_t{chip.bit} : 0U;

  // The values go in by position, so their order has to follow the fields of Facts; neighbours of
  // the same type could be swapped without an error.
  const BoardMappers::Facts facts{mapper, submapper,  chrRam, wram,      wramAuto,       prg.Size(),
                                  chr.Size(), nmt, battery, mmcBattery, present, !!chr.GetPins()};
  BoardMappers::Result result{};
  // Returning here comes before any assignment to the context.
  if (!BoardMappers::Detect(facts, result))
    return false;

  // The type first: it may run out of memory while clamping, and then no chip is added.
  type = BoardType(result.id, prg, chr, result.nmt, battery || mmcBattery, result.wramAuto);
  name = result.name;
  if (result.chip.name) {
    // Each pin is stored under its number, which is where the board looks for it later.
    Chips::Type& chip = chips.Add(result.chip.name);
    for (unsigned i = 0; i < result.chip.numPins; ++i)
      chip.pins[result.chip.pins[i].number] = result.chip.pins[i].function;
  }
  return true;
}

}  // namespace Vud::Core::Boards
