/*
 * Turns a board type id into a new board object by joining two constant tables on the class name.
 * The class table maps ids to a name, and the tables of the board families map that name to a
 * function that allocates the class. Creation walks both in turn, id to name and name to maker,
 * and gives null as soon as either search fails. The searches are linear, take the first match and
 * change no state, so they can be called in any order. Separately, the chip list of a cartridge is
 * reduced to an MMC1 or MMC3 revision.
 */
#include "core/boards/ZvrBoardFactory.hpp"

#include <algorithm>
#include <cstring>

#include "core/ZvrChips.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards {

// One line per board family file: the name of the Family it defines.
#define ZVR_BOARD_FAMILIES(FAMILY)    \
  FAMILY(nromFamily)                  \
  FAMILY(axRomFamily)                 \
  FAMILY(bxRomFamily)                 \
  FAMILY(cnRomFamily)                 \
  FAMILY(cpRomFamily)                 \
  FAMILY(gxRomFamily)                 \
  FAMILY(uxRomFamily)                 \
  FAMILY(discreteFamily)              \
  FAMILY(mmc1Family)                  \
  FAMILY(eventFamily)                 \
  FAMILY(mmc2Family)                  \
  FAMILY(mmc4Family)                  \
  FAMILY(mmc3Family)                  \
  FAMILY(mmc5Family)                  \
  FAMILY(mmc6Family)                  \
  FAMILY(familyBasicFamily)           \
  FAMILY(qjFamily)                    \
  FAMILY(zzFamily)                    \
  FAMILY(vsFamily)                    \
  FAMILY(konamiVrc1Family)            \
  FAMILY(konamiVrc2Family)            \
  FAMILY(konamiVrc3Family)            \
  FAMILY(konamiVrc4Family)            \
  FAMILY(konamiVrc6Family)            \
  FAMILY(konamiVrc7Family)            \
  FAMILY(konamiVsSystemFamily)        \
  FAMILY(namcot175Family)             \
  FAMILY(namcot108Family)             \
  FAMILY(namcot163Family)             \
  FAMILY(sunsoftFme7Family)           \
  FAMILY(sunsoftFamily)               \
  FAMILY(bandaiLz93d50Family)         \
  FAMILY(bandaiLz93d50ExFamily)       \
  FAMILY(bandaiDatachFamily)          \
  FAMILY(bandaiAccessoryFamily)       \
  FAMILY(acclaimMcAccFamily)          \
  FAMILY(action53Family)              \
  FAMILY(aeFamily)                    \
  FAMILY(agciFamily)                  \
  FAMILY(aveFamily)                   \
  FAMILY(jyCompanyFamily)             \
  FAMILY(jalecoSs88006Family)         \
  FAMILY(jalecoJfFamily)              \
  FAMILY(iremFamily)                  \
  FAMILY(iremLatchFamily)             \
  FAMILY(bmcVrc4Family)               \
  FAMILY(btlAx5705Family)             \
  FAMILY(btlT230Family)               \
  FAMILY(benshengFamily)              \
  FAMILY(bmcMenuSizeFamily)           \
  FAMILY(bmcFk23cFamily)              \
  FAMILY(bmcMmc3OuterFamily)          \
  FAMILY(bmcMmc3ModeFamily)           \
  FAMILY(bmcLatchFamily)              \
  FAMILY(bmcOpenBusFamily)            \
  FAMILY(bmcPrgWindowFamily)          \
  FAMILY(bmcResetSwitchFamily)        \
  FAMILY(conyFamily)                  \
  FAMILY(btlSmbFamily)                \
  FAMILY(btlMarioBabyFamily)          \
  FAMILY(btlShuiGuanPipeFamily)       \
  FAMILY(btlDragonNinjaFamily)        \
  FAMILY(btlMmc3Family)               \
  FAMILY(gouderFamily)                \
  FAMILY(ffeFamily)                   \
  FAMILY(futureMediaFamily)           \
  FAMILY(hosenkanFamily)              \
  FAMILY(camericaFamily)              \
  FAMILY(fujiyaFamily)                \
  FAMILY(fukutakeFamily)              \
  FAMILY(btlRamWindowsFamily)         \
  FAMILY(caltronFamily)               \
  FAMILY(cneFamily)                   \
  FAMILY(dreamTechFamily)             \
  FAMILY(hengedianziFamily)           \
  FAMILY(hesFamily)                   \
  FAMILY(inlNsfFamily)                \
  FAMILY(kaiserKs202Family)           \
  FAMILY(kaiserFamily)                \
  FAMILY(kasingFamily)                \
  FAMILY(kayFamily)                   \
  FAMILY(magicFamily)                 \
  FAMILY(suborFamily)                 \
  FAMILY(rcmFamily)                   \
  FAMILY(nihonFamily)                 \
  FAMILY(nitraFamily)                 \
  FAMILY(openCorpFamily)              \
  FAMILY(rumbleStationFamily)         \
  FAMILY(ntdecFamily)                 \
  FAMILY(sachen74x374Family)          \
  FAMILY(sachenFamily)                \
  FAMILY(tengenRambo1Family)          \
  FAMILY(tengenFamily)                \
  FAMILY(taitoX1005Family)            \
  FAMILY(taitoX1017Family)            \
  FAMILY(taitoTc0190fmcFamily)        \
  FAMILY(taitoTc0190fmcPal16r4Family) \
  FAMILY(waixingFamily)               \
  FAMILY(unlCc21Family)               \
  FAMILY(unlEdu2000Family)            \
  FAMILY(unlN625092Family)            \
  FAMILY(unlXzyFamily)                \
  FAMILY(whirlwindFamily)             \
  FAMILY(txc22211Family)              \
  FAMILY(txcPolicemanFamily)          \
  FAMILY(txcMxmdhtwoFamily)           \
  FAMILY(txcTwFamily)                 \
  FAMILY(unlTf1201Family)             \
  FAMILY(unlWorldHeroFamily)          \
  FAMILY(unlMortalKombat2Family)      \
  FAMILY(unlKingOfFighters96Family)   \
  FAMILY(unlKingOfFighters97Family)   \
  FAMILY(unlA9746Family)              \
  FAMILY(unlSuperFighter3Family)      \
  FAMILY(superGameBoogermanFamily)    \
  FAMILY(superGameLionKingFamily)     \
  FAMILY(superGamePocahontas2Family)  \
  FAMILY(waixingSecurityFamily)       \
  FAMILY(waixingSh2Family)            \
  FAMILY(waixingSgzFamily)            \
  FAMILY(waixingFfvFamily)            \
  FAMILY(waixingPs2Family)            \
  FAMILY(waixingSgzlzFamily)          \
  FAMILY(waixingZsFamily)             \
  FAMILY(rexSoftFamily)               \
  FAMILY(nanjingFamily)               \
  FAMILY(someriTeamFamily)

// The extern is needed because a const object at namespace scope otherwise has internal linkage,
// and would be a definition needing its own initializer here. It matches the extern that
// ZVR_BOARD_FAMILY writes before its definition, so both sides name the same object.
#define ZVR_DECLARE_FAMILY(family) extern const BoardFactory::Family family;
// Expanded here, outside the unnamed namespace below, because names declared inside that namespace
// would have internal linkage and could not refer to the objects the family files define. A name
// in the list with no such definition compiles but fails at link time, since its address is taken
// below.
ZVR_BOARD_FAMILIES(ZVR_DECLARE_FAMILY)
#undef ZVR_DECLARE_FAMILY

namespace {

// Each entry leaves a comma behind it, the last one too, which a braced initializer list allows.
// The family list can therefore stay free of separators.
#define ZVR_FAMILY_ADDRESS(family) &family,
// The array holds addresses, which are constants, so it is ready before any dynamic initialization
// runs and does not depend on the order in which source files are initialized. The contents of a
// Family are read at lookup time. Naming each family here also makes the linker bring in its
// object file when the families are in a static library. The order of the list is the order of the
// search.
const BoardFactory::Family* const families[] = {ZVR_BOARD_FAMILIES(ZVR_FAMILY_ADDRESS)};
#undef ZVR_FAMILY_ADDRESS

// The console maker's own boards first, then those of the other makers.
const BoardFactory::Class classes[] = {
    {"NRom", {0x00110001, 0x00110002, 0x00110003, 0x00110004, 0x00210000, 0x00218280}},
    {"AxRom", {0x073002B0, 0x074002B0, 0x074002B1, 0x075002B0, 0x07618030}},
    {"BxRom", {0x22400280, 0x22918280}},
    {"CnRom", {0x03230000, 0x03230001, 0x03230003, 0x03238000, 0x03298000}},
    {"CpRom", {0x0D200300}},
    {"GxRom", {0x42330000, 0x42430000, 0x42658000}},
    {"UxRom", {0x02400280, 0x02400281, 0x02500280, 0x02500281, 0x02500282, 0x02500283, 0x02918000, 0x1E600380, 0x5E400280}},
    {"Discrete::Ic74x139x74", {0x57120000, 0x57120001, 0x57220000, 0x57230001, 0x57230002, 0x57230003, 0x57230004}},
    {"Discrete::Ic74x161x138", {0x26430000}},
    {"Discrete::Ic74x161x161x32", {0x46450000, 0x98450030}},
    {"Discrete::Ic74x377", {0x0B450000, 0x0B450001}},
    {"SxRom", {0x01240010, 0x01250010, 0x01340010, 0x01348010, 0x01350010, 0x01440010, 0x01500290, 0x01508290, 0x01509290, 0x01540010, 0x01548010, 0x01550010, 0x01558010, 0x01608290, 0x0160C290}},
    {"Event", {0x69508290}},
    {"PxRom", {0x09450020, 0x09450021, 0x09458020}},
    {"FxRom", {0x0A458020, 0x0A558020}},
    {"TxRom", {0x04240000, 0x04340000, 0x04340060, 0x04450020, 0x04600280, 0x04600380, 0x04608280, 0x04640000, 0x04640060, 0x04660000, 0x04661000, 0x04668000, 0x04668060}},
    {"TksRom", {0x76650030, 0x76658030}},
    {"TqRom", {0x774402A0}},
    {"HxRom", {0x04660020}},
    {"ExRom", {0x05670000, 0x05678000, 0x05679000, 0x0567C000, 0x05780000, 0x05788000, 0x05789000, 0x0578C000, 0x0578D000, 0x0578D800}},
    {"Fb", {0x00214000, 0x00216000}},
    {"Qj", {0x2F560020}},
    {"Zz", {0x25560020}},
    {"VsSystem", {0x63320060, 0x63328060}},
    {"Acclaim::McAcc", {0x04660001}},
    {"Action53", {0x1C700380}},
    {"Ae::Standard", {0xE4870020}},
    {"Agci::A50282", {0x90340000}},
    {"Ave::D1012", {0xEA780020}},
    {"Ave::Nina001", {0x22348000, 0x22348001}},
    {"Ave::Nina06", {0x4F230000, 0x4F340000, 0x4F340001, 0x92340000}},
    {"Bandai::AerobicsStudio", {0x03230002}},
    {"Bandai::Datach", {0x9D5002A0}},
    {"Bandai::KaraokeStudio", {0xBC500280}},
    {"Bandai::Lz93d50", {0x99560020, 0x99560021, 0x996082A0}},
    {"Bandai::Lz93d50Ex", {0x10560020, 0x9F560020}},
    {"Bandai::OekaKids", {0x604003C0}},
    {"Bensheng::Bs5", {0x64440022}},
    {"Bmc::A65as", {0x646002A1}},
    {"Bmc::B110in1", {0xFF880020}},
    {"Bmc::B1200in1", {0xE36002A0}},
    {"Bmc::B150in1", {0xCA440020}},
    {"Bmc::B15in1", {0xCD670000}},
    {"Bmc::B20in1", {0xE76002A0}},
    {"Bmc::B21in1", {0xC9430020}},
    {"Bmc::B22Games", {0xE67002A0}},
    {"Bmc::B31in1", {0xE5660020}},
    {"Bmc::B35in1", {0xCB440020}},
    {"Bmc::B36in1", {0xC8440020}},
    {"Bmc::B64in1", {0xCC440020}},
    {"Bmc::B72in1", {0xE1770020}},
    {"Bmc::B76in1", {0xE2700290, 0xE2800290}},
    {"Bmc::B8157", {0x646002A0}},
    {"Bmc::B9999999in1", {0xD5440000}},
    {"Bmc::Ballgames11in1", {0x336002A0}},
    {"Bmc::Ch001", {0x3F9002A0}},
    {"Bmc::Ctc65", {0x64800290}},
    {"Bmc::Family4646B", {0x86670000}},
    {"Bmc::Fk23c", {0x64780000}},
    {"Bmc::Game800in1", {0xEC6402A0}},
    {"Bmc::GamestarA", {0x39450020}},
    {"Bmc::GamestarB", {0x3A440020}},
    {"Bmc::Golden190in1", {0x64440020}},
    {"Bmc::GoldenCard6in1", {0xD9780020}},
    {"Bmc::GoldenGame260in1", {0xEB8002A0, 0xEB9002A0}},
    {"Bmc::Hero", {0x2D998000}},
    {"Bmc::MarioParty7in1", {0x34788020}},
    {"Bmc::NovelDiamond", {0x36440000}},
    {"Bmc::Powerjoy84in1", {0x7E880000}},
    {"Bmc::ResetBased4in1", {0x3C330000}},
    {"Bmc::Super22Games", {0xE97002B0}},
    {"Bmc::Super24in1", {0x64998280}},
    {"Bmc::Super40in1", {0x64440021}},
    {"Bmc::Super700in1", {0x3E880020}},
    {"Bmc::SuperBig7in1", {0x2C780000}},
    {"Bmc::SuperGun20in1", {0xD6330000}},
    {"Bmc::SuperHiK300in1", {0xD4440020}},
    {"Bmc::SuperHiK4in1", {0x31670000}},
    {"Bmc::SuperVision16in1", {0x359002A0}},
    {"Bmc::T262", {0x647002A0}},
    {"Bmc::Vrc4", {0x176082A0}},
    {"Bmc::Vt5201", {0x3C440020}},
    {"Bmc::Y2k64in1", {0x64770020}},
    {"Btl::Ax5705", {0x64460000}},
    {"Btl::B2708", {0x674016A0}},
    {"Btl::B6035052", {0xEE660000}},
    {"Btl::DragonNinja", {0xDE460000}},
    {"Btl::GeniusMerioBros", {0x37314000}},
    {"Btl::MarioBaby", {0x2A400280, 0x2A450000}},
    {"Btl::PikachuY2k", {0xFE668000}},
    {"Btl::ShuiGuanPipe", {0xB7550000}},
    {"Btl::Smb2a", {0x28310000}},
    {"Btl::Smb2b", {0x32400280}},
    {"Btl::Smb2c", {0x2B410000}},
    {"Btl::Smb3", {0x6A558010}},
    {"Btl::SuperBros11", {0xC4650020}},
    {"Btl::T230", {0x645002A0}},
    {"Btl::TobidaseDaisakusen", {0x78410000}},
    {"Caltron::Mc6in1", {0x29550020}},
    {"Camerica::Bf9093", {0x47500280, 0x47500282}},
    {"Camerica::Bf9096", {0xE8500280, 0xE8500281}},
    {"Camerica::Bf9097", {0x474002B0, 0x47500281}},
    {"Camerica::GoldenFive", {0x68800280}},
    {"Cne::Decathlon", {0xF4440000}},
    {"Cne::Psb", {0xF6678000}},
    {"Cne::Shlz", {0xF0658000}},
    {"Cony::Standard", {0x53570020, 0x53788020}},
    {"DreamTech::D01", {0x64500280}},
    {"Ffe", {0x06568380, 0x08568000, 0x11568000}},
    {"Fujiya::Standard", {0xAA210000}},
    {"Fukutake::Sbx", {0xBA506280}},
    {"FutureMedia::Standard", {0x75560000}},
    {"Gouder::G37017", {0xD0460000}},
    {"Hengedianzi::Standard", {0xB1718020}},
    {"Hengedianzi::Xjzb", {0xB3618020}},
    {"Hes::Standard", {0x71550010}},
    {"Hosenkan::Standard", {0xB6660000}},
    {"InlNsf", {0x1F710000}},
    {"Irem::G101", {0x20550020, 0x20550030, 0x20558020, 0x20558030}},
    {"Irem::H3001", {0x41560000}},
    {"Irem::HolyDiver", {0x4E450010}},
    {"Irem::Kaiketsu", {0x61500290}},
    {"Irem::Lrog017", {0x4D430250}},
    {"Jaleco::Jf11", {0x8C430000, 0x8C430001, 0x8C450000}},
    {"Jaleco::Jf13", {0x56440000}},
    {"Jaleco::Jf16", {0x4E450031}},
    {"Jaleco::Jf17", {0x48450000, 0x48450001, 0x48450002}},
    {"Jaleco::Jf19", {0x5C550000, 0x5C550001}},
    {"Jaleco::Ss88006", {0x12450010, 0x12450011, 0x12450012, 0x12450013, 0x12450014, 0x12450015, 0x12450016, 0x12450017, 0x12450018, 0x12450019, 0x12458010, 0x12460010, 0x12550010, 0x12550011, 0x12550012, 0x12558013, 0x12568014}},
    {"JyCompany::Standard", {0x5A890000, 0xD1890000, 0xD3890000}},
    {"Kaiser::Ks202", {0x38558020}},
    {"Kaiser::Ks7022", {0xAF550020}},
    {"Kaiser::Ks7031", {0x644016A0}},
    {"Kaiser::Ks7032", {0x8E400280}},
    {"Kaiser::Ks7058", {0xAB230000}},
    {"Kasing::Standard", {0x73670020}},
    {"Kay::H2288", {0x7B668020}},
    {"Kay::PandaPrince", {0x79560020}},
    {"Konami::Vrc1", {0x4B450020, 0x4B450021, 0x4B450022}},
    {"Konami::Vrc2", {0x16460020}},
    {"Konami::Vrc3", {0x49408280}},
    {"Konami::Vrc4", {0x15560020, 0x15564020, 0x15568020}},
    {"Konami::Vrc6", {0x18560020, 0x18568020}},
    {"Konami::Vrc7", {0x55660020, 0x55668020}},
    {"Konami::VsSystem", {0x97340060}},
    {"MagicKidGoogoo", {0xBE558020}},
    {"MagicSeries::MagicDragon", {0x6B440000}},
    {"Namcot::N163", {0x13660000, 0x13660001, 0x13668000, 0x13668001}},
    {"Namcot::N175", {0xD2560060, 0xD2658020}},
    {"Namcot::N3425", {0x5F450030}},
    {"Namcot::N3446", {0x4C450000}},
    {"Namcot::N34x3", {0x58450010, 0x58450020, 0xCE340000, 0xCE340001, 0xCE440000, 0xCE440001, 0xCE440050, 0xCE440051}},
    {"Namcot::N34xx", {0x9A450030}},
    {"Nanjing::Standard", {0xA3808280}},
    {"Nihon::UnRomM5", {0xB4400280, 0xB4918000}},
    {"Nitra::Tda", {0xFA660020}},
    {"Ntdec::Asder", {0x70570000, 0x70578000}},
    {"Ntdec::FightingHero", {0xC1460000}},
    {"OpenCorp::Daou306", {0x9C568040}},
    {"Rcm::Gs2004", {0x64600280}},
    {"Rcm::Gs2013", {0x64600281}},
    {"Rcm::Gs2015", {0xD8340000}},
    {"Rcm::TetrisFamily", {0x3D6002A0}},
    {"RexSoft::Dbz5", {0x0C570020}},
    {"RexSoft::Sl1632", {0x0E570020}},
    {"RumbleStation", {0x2E780000}},
    {"Sachen::S74x374a", {0xF3350020}},
    {"Sachen::S74x374b", {0x96350000}},
    {"Sachen::S8259", {0x89560000, 0x8A560000, 0x8B560000, 0x8D560000}},
    {"Sachen::Sa0036", {0x95220000}},
    {"Sachen::Sa0037", {0x94340000}},
    {"Sachen::Sa72007", {0x91120000}},
    {"Sachen::Sa72008", {0x85330000}},
    {"Sachen::StreetHeroes", {0x646702D0}},
    {"Sachen::Tca01", {0x8F210000}},
    {"Sachen::Tcu01", {0x93450000}},
    {"Sachen::Tcu02", {0x88230000}},
    {"SomeriTeam::Sl12", {0x74570000}},
    {"Subor::StudyNGame", {0x27708280}},
    {"Subor::Type0", {0xA7708280}},
    {"Subor::Type1", {0xA6708280}},
    {"Sunsoft::Dcs", {0x44568020}},
    {"Sunsoft::Fme7", {0x45560020, 0x45560021, 0x45568020, 0x45568021, 0x45668020}},
    {"Sunsoft::S1", {0xB8230000}},
    {"Sunsoft::S2a", {0x5D450000}},
    {"Sunsoft::S2b", {0x59450030}},
    {"Sunsoft::S3", {0x43450020}},
    {"Sunsoft::S4", {0x44460020, 0x44460021, 0x44468020, 0x44558020}},
    {"Sunsoft::S5b", {0x45560022, 0x45568022}},
    {"SuperGame::Boogerman", {0xD7570000, 0xD7670000}},
    {"SuperGame::LionKing", {0x72570020}},
    {"SuperGame::Pocahontas2", {0x64670000}},
    {"Taito::Tc0190fmc", {0x21560020}},
    {"Taito::Tc0190fmcPal16r4", {0x30560020}},
    {"Taito::X1005", {0x50560000}},
    {"Taito::X1017", {0x52560010}},
    {"Tengen::Rambo1", {0x40460020}},
    {"Tengen::T800008", {0x03340000}},
    {"Tengen::T800037", {0x9E450030}},
    {"Txc::Mxmdhtwo", {0xF1708280}},
    {"Txc::Policeman", {0x24650000}},
    {"Txc::T22211A", {0x84330000}},
    {"Txc::T22211B", {0xAC330000}},
    {"Txc::T22211C", {0xAD330000}},
    {"Txc::Tw", {0xBD460000}},
    {"Unlicensed::A9746", {0xDB460000}},
    {"Unlicensed::Cc21", {0x64220030}},
    {"Unlicensed::Edu2000", {0x6470C2B0}},
    {"Unlicensed::KingOfFighters96", {0xBB670000}},
    {"Unlicensed::KingOfFighters97", {0x64660001}},
    {"Unlicensed::MortalKombat2", {0x5B570000}},
    {"Unlicensed::N625092", {0xDD710020}},
    {"Unlicensed::SuperFighter3", {0xC5670000}},
    {"Unlicensed::Tf1201", {0x64560020}},
    {"Unlicensed::WorldHero", {0x1B470000}},
    {"Unlicensed::Xzy", {0xB0768000}},
    {"Waixing::Dqv7", {0xF2608280}},
    {"Waixing::Ffv", {0xA4730280, 0xA4738280}},
    {"Waixing::Ps2", {0x0F7002A0, 0x0F7082A0}},
    {"Waixing::Security", {0xF9660020, 0xF9668020}},
    {"Waixing::Sgz", {0xFC668000}},
    {"Waixing::Sgzlz", {0xB2708280}},
    {"Waixing::Sh2", {0xA5660180, 0xA5668180}},
    {"Waixing::TypeA", {0x4A768500}},
    {"Waixing::TypeB", {0xBF668500}},
    {"Waixing::TypeC", {0xC0668580}},
    {"Waixing::TypeD", {0xC2668500}},
    {"Waixing::TypeE", {0xC3668580}},
    {"Waixing::TypeF", {0xC6708680}},
    {"Waixing::TypeG", {0xC7668680}},
    {"Waixing::TypeH", {0xF5768000}},
    {"Waixing::TypeI", {0xDF668400}},
    {"Waixing::TypeJ", {0xE0768400}},
    {"Waixing::Zs", {0xF26082A0}},
    {"Whirlwind::W2706", {0x6C400280}},
};

// Looks for a maker by the text of its class name, family by family in list order and maker by
// maker within a family. The name has to match exactly, qualifier and letter case included:
// "Konami::Vrc6" is found, "Vrc6" would not match it. Should two families list the same name, the
// earlier one wins. The result points into the family's own static array, so the caller must not
// free it.
const BoardFactory::Maker* FindMaker(const char* className) {
  for (const BoardFactory::Family* family : families) {
    // The makers member is a plain pointer and carries no length, so the bound has to come from
    // count, which ZVR_BOARD_FAMILY computes with sizeof while the array type is still known.
    for (std::size_t i = 0; i < family->count; ++i) {
      // The text is compared, not the pointers: the name in the class table and the one in the
      // family's table are separate string literals, and equal literals need not share an address.
      // Both pointers must be non-null, as strcmp requires.
      if (std::strcmp(family->makers[i].className, className) == 0)
        return family->makers + i;
    }
  }
  // Reached when no family lists the name, for instance when the spelling in the class table
  // differs from the one given to ZVR_BOARD_MAKER. The compiler cannot notice such a mismatch,
  // because the names are joined as strings at run time.
  return nullptr;
}

}  // namespace

// With end() this gives the half-open range of the class table in its written order. The entries
// have static storage, so pointers to them, and the id lists they refer to, stay valid for the
// whole run.
const BoardFactory::Class* BoardFactory::begin() { return classes; }
// One past the last entry: good for comparing, not for reading.
const BoardFactory::Class* BoardFactory::end() { return classes + size(); }
// The compiler counts the entries, so a row added to the table needs no other change here. This
// works because classes is visible as an array; on a pointer the same division would give a wrong
// number. It counts classes, not ids: "NRom" with its six ids adds one.
std::size_t BoardFactory::size() { return sizeof(classes) / sizeof(classes[0]); }

// Compares whole ids, with no masks or ranges, so ids that differ in one digit can belong to
// different classes: 0x04660000 gives "TxRom", 0x04660001 "Acclaim::McAcc" and 0x04660020 "HxRom".
// An id must stand in one row only, since a second row with the same id would not be reached.
const BoardFactory::Class* BoardFactory::Find(BoardType::Id id) {
  // The loop variable has to be a reference, because its address is returned. With a copy, the
  // pointer would refer to a local object that is gone after the return.
  for (const Class& boardClass : classes) {
    // std::find gives the end of the list when the id is missing, so a row with an empty list
    // matches nothing and the search moves on to the next row.
    if (std::find(boardClass.ids.begin(), boardClass.ids.end(), id) != boardClass.ids.end())
      return &boardClass;
  }
  // An unknown id is an ordinary outcome, reported without an exception, so callers have to test
  // the pointer before they read name or ids.
  return nullptr;
}

// Depends on the name alone; the ids are not looked at and no board is constructed. This makes it
// cheap to run over the range from begin() to end() to confirm that each name in the class table
// has a maker.
bool BoardFactory::IsBuilt(const Class& boardClass) { return FindMaker(boardClass.name) != nullptr; }

// For id 0x29550020, Find gives the row "Caltron::Mc6in1", FindMaker finds that name in
// caltronFamily, and its function, an instance of Make, runs new on the class with this context.
// Nothing here keeps the pointer, so the caller owns the board. An exception from the constructor
// or from new passes through to the caller.
Board* BoardFactory::Create(const BoardContext& context) {
  // The id is the one part of the context that decides the class. The whole context is then handed
  // to the constructor, so a class that serves several ids can still tell which one it was built
  // for.
  const Class* const boardClass = Find(context.type.id);
  if (!boardClass)
    return nullptr;
  // Must come after the null test above, as it reads the name from the row found.
  const Maker* const maker = FindMaker(boardClass->name);
  // A class with no maker gives null just as an unknown id does. A caller that needs to tell the
  // two apart can call Find and then IsBuilt.
  return maker ? maker->make(context) : nullptr;
}

// The order of the tests sets the priority: if the list yields both an A name and "MMC1B3", the
// result is A. B2 is the fallback when none of the three names is found, so the function gives a
// usable revision even for a list that names no MMC1 chip.
BoardFactory::Mmc1Revision BoardFactory::ChooseMmc1Revision(const Chips& chips) {
  // The bare name "MMC1" selects revision A here and does not fall through to the default.
  // Dropping that test would move such boards to B2.
  if (chips.Find(L"MMC1") || chips.Find(L"MMC1A"))
    return MMC1_REV_A;
  // "MMC1B1" and "MMC1B2" are not looked up by name; a list with just one of those falls to B2
  // along with lists that name no revision.
  return chips.Find(L"MMC1B3") ? MMC1_REV_B3 : MMC1_REV_B2;
}

// Works like the MMC1 choice, with revision A tested first and the middle revision, B, as the
// fallback.
BoardFactory::Mmc3Revision BoardFactory::ChooseMmc3Revision(const Chips& chips) {
  // Unlike for MMC1, the bare chip name is not asked for, so a plain "MMC3" does not select A
  // through a test of its own.
  if (chips.Find(L"MMC3A"))
    return MMC3_REV_A;
  // Revision B has no lookup of its own: it stands for a chip listed as B as well as for a list
  // where neither "MMC3A" nor "MMC3C" is found, so the two cases cannot be told apart from the
  // result.
  return chips.Find(L"MMC3C") ? MMC3_REV_C : MMC3_REV_B;
}

}  // namespace Vud::Core::Boards
