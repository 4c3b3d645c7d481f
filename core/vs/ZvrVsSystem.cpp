#include "core/vs/ZvrVsSystem.hpp"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "api/ZvrApiInput.hpp"
#include "core/ZvrCpu.hpp"
#include "core/vs/ZvrVsInputMapper.hpp"
#include "core/vs/ZvrVsCounterProtection.hpp"
#include "core/vs/ZvrVsSuperXevious.hpp"

namespace Vud {
namespace Core {

using VsSystem = Cartridge::VsSystem;

namespace {

struct ValueEntry {
  std::uint8_t data;
  const char* name;
};

// A switch with explicit values, or an Off/On switch when values is empty.
struct DipEntry {
  const char* name;
  std::uint8_t defaultValue;
  std::vector<ValueEntry> values;
  std::uint8_t onData;
};

DipEntry Switch(const char* name, std::uint8_t onData, std::uint8_t defaultValue = 0) {
  return {name, defaultValue, {}, onData};
}

DipEntry Values(const char* name, std::vector<ValueEntry> values, std::uint8_t defaultValue = 0) {
  return {name, defaultValue, std::move(values), 0};
}

struct GameEntry {
  std::vector<std::uint32_t> crcs;
  PpuModel ppuModel;
  VsSystem::InputMapper::Type inputMapper;
  VsSystem::Protection protection;
  std::vector<DipEntry> dips;
};

using M = VsSystem::InputMapper;

const std::vector<ValueEntry> COIN_A = {
    {0x00, "1 Coin / 1 Credit"}, {0x04, "1 Coin / 2 Credits"}, {0x02, "1 Coin / 3 Credits"},
    {0x06, "1 Coin / 4 Credits"}, {0x01, "2 Coins / 1 Credit"}, {0x05, "3 Coins / 1 Credit"},
    {0x03, "4 Coins / 1 Credit"}, {0x07, "Free Play"}};
const std::vector<ValueEntry> COIN_B = {
    {0x00, "1 Coin / 1 Credit"}, {0x04, "1 Coin / 2 Credits"}, {0x02, "1 Coin / 3 Credits"},
    {0x06, "2 Coins / 1 Credit"}, {0x01, "3 Coins / 1 Credit"}, {0x05, "4 Coins / 1 Credit"},
    {0x03, "5 Coins / 1 Credit"}, {0x07, "Free Play"}};
const std::vector<ValueEntry> COIN_C = {
    {0x01, "1 Coin / 1 Credit"}, {0x06, "1 Coin / 2 Credits"}, {0x02, "1 Coin / 3 Credits"},
    {0x04, "1 Coin / 4 Credits"}, {0x05, "2 Coins / 1 Credit"}, {0x03, "3 Coins / 1 Credit"},
    {0x07, "4 Coins / 1 Credit"}, {0x00, "Free Play"}};
const std::vector<ValueEntry> COIN_D = {
    {0x00, "1 Coin / 1 Credit"}, {0x06, "1 Coin / 2 Credits"}, {0x01, "1 Coin / 3 Credits"},
    {0x05, "1 Coin / 4 Credits"}, {0x03, "1 Coin / 5 Credits"}, {0x04, "2 Coins / 1 Credit"},
    {0x02, "3 Coins / 1 Credit"}, {0x07, "Free Play"}};

// Coinage of four values in the two low bits, as several games share it.
const std::vector<ValueEntry> COIN_FOUR_0123 = {
    {0x00, "1 Coin / 1 Credit"}, {0x01, "1 Coin / 2 Credits"}, {0x02, "2 Coins / 1 Credit"},
    {0x03, "3 Coins / 1 Credit"}};
const std::vector<ValueEntry> COIN_FOUR_0213 = {
    {0x00, "1 Coin / 1 Credit"}, {0x02, "1 Coin / 2 Credits"}, {0x01, "2 Coins / 1 Credit"},
    {0x03, "3 Coins / 1 Credit"}};

const std::vector<ValueEntry> PPU_SELECT = {
    {0x00, "RP2C04-0001"}, {0x40, "RP2C04-0002"}, {0x80, "RP2C04-0003"}, {0xC0, "RP2C04-0004"}};
const std::vector<ValueEntry> PPU_SELECT_2C03 = {{0x20, "RP2C03"},      {0x00, "RP2C04-0001"},
                                                          {0x40, "RP2C04-0002"}, {0x80, "RP2C04-0003"},
                                                          {0xC0, "RP2C04-0004"}};

const std::vector<DipEntry> RACING_DIPS = {
    Values("Coinage", COIN_A),
    Values("Bonus", {{0x00, "100k and Every 50k"}, {0x10, "Every 100k"}, {0x08, "100k Only"}, {0x18, "None"}}),
    Values("1st Half Qualifying Time", {{0x00, "Normal"}, {0x20, "Hard"}}),
    Values("2nd Half Qualifying Time", {{0x00, "Normal"}, {0x40, "Hard"}})};
const std::vector<DipEntry> BEAR_DIPS = {
    Values("Coinage", COIN_A), Values("Lives", {{0x00, "3"}, {0x10, "4"}, {0x08, "5"}, {0x18, "7"}}),
    Values("Difficulty", {{0x00, "Normal"}, {0x20, "Hard"}}),
    Values("Time before the bear", {{0x00, "Long"}, {0x40, "Short"}})};
const std::vector<DipEntry> GOLF_DIPS = {
    Values("Coinage", COIN_C), Values("Hole Size", {{0x00, "Large"}, {0x08, "Small"}}),
    Values("Points per Stroke", {{0x00, "Easier"}, {0x10, "Harder"}}),
    Values("Starting Points", {{0x00, "10"}, {0x40, "13"}, {0x20, "16"}, {0x60, "20"}}),
    Values("Difficulty Vs. Computer", {{0x00, "Easy"}, {0x80, "Hard"}})};
const std::vector<DipEntry> BALLS_DIPS = {
    Values("Coinage", COIN_C), Switch("Unknown/Unused", 0x08), Switch("Unknown/Unused", 0x10),
    Values("Balls", {{0x60, "2"}, {0x00, "3"}, {0x40, "4"}, {0x20, "5"}}, 1),
    Values("Ball Speed", {{0x00, "Normal"}, {0x80, "Fast"}})};
const std::vector<DipEntry> MISSES_DIPS = {
    Values("Coinage", COIN_B),
    Values("Difficulty", {{0x00, "Easy"}, {0x08, "Normal"}, {0x10, "Hard"}, {0x18, "Very Hard"}}, 1),
    Values("Misses per Game", {{0x00, "3"}, {0x20, "5"}}, 1),
    Values("Bonus Life", {{0x00, "30000"}, {0x40, "50000"}, {0x80, "80000"}, {0xC0, "100000"}})};

const std::vector<GameEntry> GAMES = {
    {{0x07138C06}, PPU_RP2C04_0004, M::TYPE_2, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_A), Switch("Unknown/Unused", 0x08), Switch("Unknown/Unused", 0x10),
      Values("Lives", {{0x60, "2"}, {0x00, "3"}, {0x40, "4"}, {0x20, "5"}}, 1), Switch("Unknown/Unused", 0x80)}},
    {{0x0B65A917, 0x8A6A9848}, PPU_RP2C04_0002, M::TYPE_1, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_A), Values("Time", {{0x00, "280"}, {0x10, "250"}, {0x08, "220"}, {0x18, "200"}}),
      Switch("Unknown/Unused", 0x20), Switch("Unknown/Unused", 0x40), Switch("Unknown/Unused", 0x80)}},
    {{0x135ADF7C}, PPU_RP2C03B, M::TYPE_2, VsSystem::PROTECTION_RBI_BASEBALL,
     {Values("Coinage", COIN_FOUR_0123),
      Values("Max. 1p/in, 2p/in, Min", {{0x04, "2, 1, 3"}, {0x0C, "2, 2, 4"}, {0x00, "3, 2, 6"}, {0x08, "4, 3, 7"}}, 1),
      Switch("Demo Sounds", 0x10, 1), Values("PPU", PPU_SELECT_2C03)}},
    {{0x16D3F469}, PPU_RC2C05_01, M::TYPE_3, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_A), Values("Lives", {{0x00, "3"}, {0x10, "4"}, {0x08, "5"}}),
      Switch("Unknown/Unused", 0x20), Switch("Unknown/Unused", 0x40), Switch("Demo Sounds", 0x80, 1)}},
    {{0x17AE56BE}, PPU_RP2C04_0001, M::TYPE_NONE, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_B), Switch("Unknown/Unused", 0x08), Switch("Unknown/Unused", 0x10),
      Switch("Unknown/Unused", 0x20), Switch("Unknown/Unused", 0x40), Switch("Unknown/Unused", 0x80)}},
    {{0x1E438D52}, PPU_RP2C04_0003, M::TYPE_1, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_B), Values("Lives", {{0x00, "3"}, {0x08, "2"}}), Switch("Unknown/Unused", 0x10),
      Switch("Unknown/Unused", 0x20), Values("Timer", {{0x00, "Normal"}, {0x40, "Fast"}}),
      Switch("Demo Sounds", 0x80, 1)}},
    {{0x29155E0C}, PPU_RP2C04_0004, M::TYPE_1, VsSystem::PROTECTION_NONE, RACING_DIPS},
    {{0xCBE85490}, PPU_RP2C04_0003, M::TYPE_1, VsSystem::PROTECTION_NONE, RACING_DIPS},
    {{0x43A357EF}, PPU_RP2C04_0004, M::TYPE_2, VsSystem::PROTECTION_NONE, BEAR_DIPS},
    {{0xD4EB5923}, PPU_RP2C04_0004, M::TYPE_4, VsSystem::PROTECTION_NONE, BEAR_DIPS},
    {{0x46914E3E}, PPU_RP2C04_0003, M::TYPE_2, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_A),
      Values("Points Timer", {{0x00, "600 Pts"}, {0x10, "800 Pts"}, {0x08, "1000 Pts"}, {0x18, "1200 Pts"}}, 2),
      Values("Difficulty", {{0x00, "Easy"}, {0x40, "Normal"}, {0x20, "Hard"}, {0x60, "Very Hard"}}, 1)}},
    {{0x4BF3972D, 0x737DD1BF, 0x8192C804, 0x8B60CC58}, PPU_RP2C04_0004, M::TYPE_1, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_D), Values("Lives", {{0x08, "2"}, {0x00, "3"}}, 1),
      Values("Bonus Life", {{0x00, "100"}, {0x20, "150"}, {0x10, "200"}, {0x30, "250"}}),
      Values("Timer", {{0x00, "Normal"}, {0x40, "Fast"}}), Values("Continue Lives", {{0x80, "3"}, {0x00, "4"}})}},
    {{0x66BB838F, 0x9924980A, 0xF9D3B0A3}, PPU_RP2C04_0001, M::TYPE_1, VsSystem::PROTECTION_SUPER_XEVIOUS,
     {Switch("Unknown/Unused", 0x01), Switch("Unknown/Unused", 0x02), Switch("Unknown/Unused", 0x04),
      Switch("Unknown/Unused", 0x08),
      Values("Coinage",
             {{0x00, "1 Coin / 1 Credit"}, {0x10, "1 Coin / 2 Credits"}, {0x20, "2 Coins / 1 Credit"},
              {0x30, "3 Coins / 1 Credit"}}),
      Values("PPU", PPU_SELECT)}},
    {{0x70433F2C}, PPU_RP2C04_0001, M::TYPE_2, VsSystem::PROTECTION_NONE,
     {Values("Credits for 2 Players", {{0x00, "1"}, {0x01, "2"}}, 1), Values("Lives", {{0x00, "3"}, {0x02, "5"}}),
      Switch("Demo Sounds", 0x04, 1), Switch("Unknown/Unused", 0x08), Switch("Unknown/Unused", 0x10),
      Switch("Unknown/Unused", 0x20), Values("PPU", PPU_SELECT)}},
    {{0x70901B25}, PPU_RP2C04_0002, M::TYPE_1, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_B), Values("Freestyle Points", {{0x00, "Left / Right"}, {0x08, "Hold Time"}}),
      Values("Difficulty", {{0x00, "Easy"}, {0x10, "Normal"}, {0x20, "Hard"}, {0x30, "Hardest"}}, 1),
      Values("Allow Continue", {{0x40, "No"}, {0x00, "Yes"}}, 1), Switch("Inverted input", 0x80)}},
    {{0x86167220, 0xCC2C4B5D}, PPU_RP2C04_0002, M::TYPE_2, VsSystem::PROTECTION_NONE, GOLF_DIPS},
    {{0xA93A5AEE}, PPU_RP2C03B, M::TYPE_2, VsSystem::PROTECTION_NONE, GOLF_DIPS},
    {{0x8850924B}, PPU_RP2C03B, M::TYPE_2, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_FOUR_0213), Switch("Unknown/Unused", 0x04), Switch("Unknown/Unused", 0x08),
      Switch("Unknown/Unused", 0x10), Values("Palette Color", {{0x40, "Black"}, {0x20, "Green"}, {0x60, "Grey"}}, 2),
      Switch("Unknown/Unused", 0x80)}},
    {{0x8C0C2DF5}, PPU_RC2C05_04, M::TYPE_1, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_B), Values("Lives per Coin", {{0x00, "3 - 12 Max"}, {0x08, "2 - 9 Max"}}),
      Values("Bonus",
             {{0x00, "30k and every 50k"}, {0x20, "50k and every 100k"}, {0x10, "100k and every 150k"},
              {0x30, "200k and every 200k"}}),
      Values("Difficulty", {{0x00, "Normal"}, {0x40, "Hard"}}), Switch("Demo Sounds", 0x80, 1)}},
    {{0xAE8063EF}, PPU_RP2C04_0001, M::TYPE_1, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_A), Values("Km 1st Race", {{0x00, "12"}, {0x10, "15"}}), Switch("Unknown/Unused", 0x20),
      Switch("Unknown/Unused", 0x40), Switch("Unknown/Unused", 0x80)}},
    {{0xC99EC059}, PPU_RP2C04_0002, M::TYPE_4, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_A), Values("Lives", {{0x00, "2"}, {0x08, "3"}}), Switch("Unknown/Unused", 0x10),
      Switch("Unknown/Unused", 0x20), Switch("Unknown/Unused", 0x40), Switch("Unknown/Unused", 0x80)}},
    {{0xCA85E56D}, PPU_RC2C05_02, M::TYPE_1, VsSystem::PROTECTION_NONE,
     {Values("Coinage",
             {{0x00, "1 Coin / 1 Credit"}, {0x04, "1 Coin / 2 Credits"}, {0x02, "1 Coin / 3 Credits"},
              {0x06, "1 Coin / 4 Credits"}, {0x01, "2 Coins / 1 Credit"}, {0x05, "3 Coins / 1 Credit"},
              {0x03, "4 Coins / 1 Credit"}, {0x07, "5 Coins / 1 Credit"}}),
      Values("Lives", {{0x10, "2"}, {0x00, "3"}, {0x08, "4"}, {0x18, "5"}}), Switch("Unknown/Unused", 0x20),
      Switch("Unknown/Unused", 0x40), Switch("Unknown/Unused", 0x80)}},
    {{0xCF36261E}, PPU_RP2C03B, M::TYPE_3, VsSystem::PROTECTION_NONE,
     {Switch("Unknown/Unused", 0x01), Switch("Unknown/Unused", 0x02), Values("Lives", {{0x00, "2"}, {0x04, "3"}}),
      Values("Coinage",
             {{0x00, "1 Coin / 1 Credit"}, {0x08, "1 Coin / 2 Credits"}, {0x10, "2 Coins / 1 Credit"},
              {0x18, "3 Coins / 1 Credit"}}),
      Values("PPU", PPU_SELECT_2C03)}},
    {{0xD5D7EAC4}, PPU_RP2C04_0003, M::TYPE_2, VsSystem::PROTECTION_NONE,
     {Values("Drop Rate Increases After",
             {{0x00, "7 Pills"}, {0x01, "8 Pills"}, {0x02, "9 Pills"}, {0x03, "10 Pills"}}),
      Values("Virus Level", {{0x00, "1"}, {0x04, "3"}, {0x08, "5"}, {0x0C, "7"}}),
      Values("Drop Speed Up", {{0x00, "Slow"}, {0x10, "Medium"}, {0x20, "Fast"}, {0x30, "Fastest"}}),
      Switch("Free Play", 0x40), Switch("Demo Sounds", 0x80, 1)}},
    {{0xD99A2087}, PPU_RP2C04_0001, M::TYPE_2, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_B), Values("Lives", {{0x08, "3"}, {0x00, "4"}}),
      Values("Bonus", {{0x00, "100k"}, {0x20, "200k"}, {0x10, "300k"}, {0x30, "400k"}}),
      Values("Difficulty", {{0x00, "Normal"}, {0x40, "Hard"}}), Switch("Demo Sounds", 0x80, 1)}},
    {{0xE1AA8214}, PPU_RP2C03B, M::TYPE_1, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_FOUR_0213), Switch("Unknown/Unused", 0x04), Switch("Unknown/Unused", 0x08),
      Switch("Unknown/Unused", 0x10), Values("Palette Color", {{0x40, "Black"}, {0x20, "Green"}, {0x60, "Grey"}}),
      Switch("Unknown/Unused", 0x80)}},
    {{0xE2C0A2BE}, PPU_RP2C04_0001, M::TYPE_1, VsSystem::PROTECTION_NONE,
     {Switch("Unknown/Unused", 0x01), Switch("Unknown/Unused", 0x02), Switch("Demo Sounds", 0x04, 1),
      Switch("Unknown/Unused", 0x08), Switch("Unknown/Unused", 0x10),
      Values("Coinage",
             {{0x00, "1 Coin / 1 Credit"}, {0x20, "1 Coin / 2 Credits"}, {0x40, "1 Coin / 3 Credits"},
              {0x60, "2 Coins / 1 Credit"}, {0x80, "3 Coins / 1 Credit"}, {0xA0, "4 Coins / 1 Credit"},
              {0xC0, "5 Coins / 1 Credit"}, {0xE0, "Free Play"}})}},
    {{0xE528F651}, PPU_RP2C03B, M::TYPE_5, VsSystem::PROTECTION_NONE, BALLS_DIPS},
    {{0xEC461DB9}, PPU_RP2C04_0001, M::TYPE_1, VsSystem::PROTECTION_NONE, BALLS_DIPS},
    {{0xEB2DBA63}, PPU_RP2C03B, M::TYPE_1, VsSystem::PROTECTION_TKO_BOXING,
     {Values("Coinage", COIN_FOUR_0123), Switch("Unknown/Unused", 0x04), Switch("Unknown/Unused", 0x08),
      Switch("Unknown/Unused", 0x10), Values("Palette Color", {{0x00, "Black"}, {0x20, "White"}}, 1),
      Switch("Unknown/Unused", 0x40), Switch("Unknown/Unused", 0x80)}},
    {{0xED588F00}, PPU_RP2C03B, M::TYPE_NONE, VsSystem::PROTECTION_NONE, MISSES_DIPS},
    {{0xFE446787}, PPU_RC2C05_03, M::TYPE_NONE, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_B),
      Values("Difficulty", {{0x00, "Easy"}, {0x08, "Normal"}, {0x10, "Hard"}, {0x18, "Very Hard"}}, 1),
      Values("Lives", {{0x10, "3"}, {0x00, "5"}}, 1), Values("Bullets per Balloon", {{0x40, "2"}, {0x00, "3"}}, 1),
      Values("Bonus Life", {{0x00, "80000"}, {0x80, "100000"}})}},
    {{0xFF5135A3}, PPU_RP2C04_0001, M::TYPE_NONE, VsSystem::PROTECTION_NONE, MISSES_DIPS},
    {{0xFFBEF374}, PPU_RP2C04_0002, M::TYPE_1, VsSystem::PROTECTION_NONE,
     {Values("Coinage", COIN_B), Values("Lives", {{0x08, "2"}, {0x00, "3"}}, 1),
      Values("Bonus", {{0x00, "100k"}, {0x20, "200k"}, {0x10, "300k"}, {0x30, "400k"}}),
      Values("Difficulty", {{0x00, "Normal"}, {0x40, "Hard"}})}}};

constexpr std::uint32_t DUAL_SYSTEM_CRCS[] = {0x008A9C16, 0x13A91937, 0x18A93B7B, 0x2A909613, 0x30C42B1E,
                                              0x6AD67502, 0x78D1D213, 0x7D6B764F, 0x968A6E9D, 0xA2AD7D61,
                                              0xA9A4A6C5, 0xAD407F52, 0xB5853830, 0xB90497AA, 0xBC202DB6,
                                              0xC4DD2523, 0xF42DAB14, 0xF5DEBF88, 0xF64D7252};

const GameEntry* FindGame(std::uint32_t crc) {
  for (const GameEntry& game : GAMES)
    if (std::find(game.crcs.begin(), game.crcs.end(), crc) != game.crcs.end()) return &game;
  return nullptr;
}

void FillDip(VsSystem::Dip& dip, const DipEntry& entry) {
  if (entry.values.size() == 0) {
    dip.Init(entry.name, 2, entry.defaultValue);
    dip.values[0] = {0x00, "Off"};
    dip.values[1] = {entry.onData, "On"};
    return;
  }
  dip.Init(entry.name, static_cast<std::uint32_t>(entry.values.size()), entry.defaultValue);
  std::uint32_t i = 0;
  for (const ValueEntry& value : entry.values) dip.values[i++] = {value.data, value.name};
}

// The eight plain switches of a game missing from the table.
void FillUnknownDips(VsSystem::Context& context) {
  context.numDips = 8;
  context.dips.reset(new VsSystem::Dip[context.numDips]);
  for (std::uint32_t i = 0; i < context.numDips; ++i)
    FillDip(context.dips[i], Switch("Unknown", static_cast<std::uint8_t>(1U << i)));
}

}  // namespace

void VsSystem::Dip::Init(const char* dipName, std::uint32_t numValues, std::uint32_t defaultValue) {
  values.reset(new Value[numValues]);
  size = numValues;
  selection = defaultValue;
  name = dipName;
}

VsSystem::VsDipSwitches::VsDipSwitches(std::unique_ptr<Dip[]> dipArray, std::uint32_t numDips)
    : dips(std::move(dipArray)), count(numDips) {
  for (std::uint32_t i = 0; i < count; ++i) Apply(dips[i].values[dips[i].selection].data, true);
}

void VsSystem::VsDipSwitches::Apply(std::uint32_t data, bool on) {
  const std::uint32_t bits4016 = (data & 0x03) << 3;
  const std::uint32_t bits4017 = data & 0xFC;
  if (on) {
    reg4016 |= bits4016;
    reg4017 |= bits4017;
  } else {
    reg4016 &= ~bits4016;
    reg4017 &= ~bits4017;
  }
}

void VsSystem::VsDipSwitches::SetValue(std::uint32_t dip, std::uint32_t value) {
  Dip& selected = dips[dip];
  Apply(selected.values[selected.selection].data, false);
  selected.selection = value;
  Apply(selected.values[value].data, true);
}

void VsSystem::VsDipSwitches::Reset() {
  reg4016 &= ~std::uint32_t{COIN_BITS};
  coinTimer = 0;
}

void VsSystem::VsDipSwitches::BeginFrame(Input::Controllers* controllers) {
  if (coinTimer) {
    if (coinTimer-- == 16) reg4016 &= ~std::uint32_t{COIN_BITS};
    return;
  }
  if (!controllers) return;
  if (Input::Controllers::VsSystem::callback) Input::Controllers::VsSystem::callback(controllers->vsSystem);
  const std::uint32_t coin = controllers->vsSystem.insertCoin & COIN_BITS;
  if (coin) {
    reg4016 |= coin;
    coinTimer = 20;
  }
}

VsSystem* VsSystem::Create(Cpu& cpu, Ppu& ppu, PpuModel model, std::uint32_t prgCrc) {
  if (std::find(std::begin(DUAL_SYSTEM_CRCS), std::end(DUAL_SYSTEM_CRCS), prgCrc) != std::end(DUAL_SYSTEM_CRCS))
    throw DualSystemUnsupported;

  Context context;
  context.cpu = &cpu;
  context.ppu = &ppu;
  if (const GameEntry* game = FindGame(prgCrc)) {
    context.numDips = static_cast<std::uint32_t>(game->dips.size());
    context.dips.reset(new Dip[context.numDips]);
    std::uint32_t i = 0;
    for (const DipEntry& dip : game->dips) FillDip(context.dips[i++], dip);
    context.ppuModel = game->ppuModel;
    context.inputMapper = game->inputMapper;
    context.protection = game->protection;
  } else {
    FillUnknownDips(context);
    context.ppuModel = model != PPU_RP2C02 ? model : PPU_RP2C03B;
  }

  switch (context.protection) {
    case PROTECTION_RBI_BASEBALL:
      return new RbiBaseball(context);
    case PROTECTION_TKO_BOXING:
      return new TkoBoxing(context);
    case PROTECTION_SUPER_XEVIOUS:
      return new SuperXevious(context);
    default:
      return new VsSystem(context);
  }
}

void VsSystem::Destroy(VsSystem* vs) noexcept { delete vs; }

VsSystem::VsSystem(Context& context)
    : cpu(*context.cpu),
      ppu(*context.ppu),
      inputMapper(InputMapper::Create(context.inputMapper)),
      dips(std::move(context.dips), context.numDips),
      ppuModel(context.ppuModel) {}

VsSystem::~VsSystem() = default;

void VsSystem::Reset(bool) {
  const Io::Port own4016(this, &Io::Peeker<VsSystem, &VsSystem::Peek_4016>, &Io::Poker<VsSystem, &VsSystem::Poke_4016>);
  const Io::Port own4017(this, &Io::Peeker<VsSystem, &VsSystem::Peek_4017>, &Io::Poker<VsSystem, &VsSystem::Poke_4017>);
  // When nothing remapped the controller ports since the last reset, they are still ours; taking
  // them again would make the handlers call themselves.
  if (cpu.Map(0x4016) != own4016) port4016 = cpu.Map(0x4016);
  if (cpu.Map(0x4017) != own4017) port4017 = cpu.Map(0x4017);

  dips.Reset();
  latch4020 = 0;

  cpu.Map(0x4016) = own4016;
  cpu.Map(0x4017) = own4017;
  cpu.Map(0x4020).Set(this, &Io::Peeker<VsSystem, &VsSystem::Peek_4020>, &Io::Poker<VsSystem, &VsSystem::Poke_4020>);
  cpu.Map(0x5000, 0x5FFF,
          Io::Port(this, &Io::Peeker<VsSystem, &VsSystem::Peek_Nop>, &Io::Poker<VsSystem, &VsSystem::Poke_Nop>));

  Reset();
}

void VsSystem::BeginFrame(const Api::Input& input, Input::Controllers* controllers) {
  dips.BeginFrame(controllers);
  if (inputMapper) inputMapper->Begin(input, controllers);
}

void VsSystem::EndFrame() const {
  if (inputMapper) inputMapper->End();
}

void VsSystem::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id).Write8(static_cast<std::uint8_t>(latch4020));
  SubSave(saver);
  saver.End();
}

void VsSystem::LoadState(State::Loader& loader) {
  latch4020 = loader.Read8();
  loader.ReadChunks([&](std::uint32_t id) { SubLoad(loader, id); });
}

std::uint32_t VsSystem::Peek_4016(std::uint32_t address) { return (port4016.Peek(address) & 0x87) | dips.Reg4016(); }

void VsSystem::Poke_4016(std::uint32_t address, std::uint32_t data) { port4016.Poke(address, data); }

std::uint32_t VsSystem::Peek_4017(std::uint32_t address) { return (port4017.Peek(address) & 0x03) | dips.Reg4017(); }

void VsSystem::Poke_4017(std::uint32_t address, std::uint32_t data) { port4017.Poke(address, data); }

std::uint32_t VsSystem::Peek_4020(std::uint32_t) { return latch4020; }

void VsSystem::Poke_4020(std::uint32_t, std::uint32_t data) { latch4020 = data; }

std::uint32_t VsSystem::Peek_Nop(std::uint32_t address) { return address >> 8; }

void VsSystem::Poke_Nop(std::uint32_t, std::uint32_t) {}

}  // namespace Core
}  // namespace Vud
