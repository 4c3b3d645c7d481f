#include "core/boards/vud/ZvrBoardFamilyBasic.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrLog.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

Fb::CartSwitch::CartSwitch(Wrk& wrk) : wrk(wrk) {}

std::uint32_t Fb::CartSwitch::NumDips() const { return 1; }

std::uint32_t Fb::CartSwitch::NumValues(std::uint32_t) const { return 2; }

const char* Fb::CartSwitch::GetDipName(std::uint32_t) const { return "Backup Switch"; }

const char* Fb::CartSwitch::GetValueName(std::uint32_t, std::uint32_t value) const { return value ? "On" : "Off"; }

std::uint32_t Fb::CartSwitch::GetValue(std::uint32_t) const { return wrk.Source(0)->Writable() ? 0 : 1; }

void Fb::CartSwitch::SetValue(std::uint32_t, std::uint32_t value) { wrk.Source(0)->SetSecurity(true, value == 0); }

void Fb::CartSwitch::Reset(bool hard) {
  if (firstReset)
    firstReset = false;
  else if (hard)
    Flush();
}

void Fb::CartSwitch::Flush() const {
  if (wrk.Source(0)->Writable()) {
    wrk.Source(0)->Fill(0x00);
    Log() << "Fb: battery-switch OFF, discarding W-RAM..\n";
  }
}

Fb::Fb(const Context& context) : Board(context), cartSwitch(wrk) {}

Board::Device Fb::QueryDevice(DeviceType type) {
  if (type == DEVICE_DIP_SWITCHES) return static_cast<DipSwitches*>(&cartSwitch);
  return nullptr;
}

void Fb::SubReset(bool hard) {
  cartSwitch.Reset(hard);

  std::uint32_t first, last;
  Io::Port::Peeker peek;
  Io::Port::Poker poke;

  switch (board.GetWram()) {
    case 0x2000:
    case 0x1000:
      first = 0x6000;
      last = 0x5FFF + board.GetWram();
      peek = &Io::Peeker<Fb, &Fb::Peek_Wrk_6>;
      poke = &Io::Poker<Fb, &Fb::Poke_Wrk_6>;
      break;
    case 0x0800:
      first = 0x7000;
      last = 0x77FF;
      peek = &Io::Peeker<Fb, &Fb::Peek_Wrk_7>;
      poke = &Io::Poker<Fb, &Fb::Poke_Wrk_7>;
      break;
    default:
      return;
  }

  for (std::uint32_t address = first; address <= last; ++address) cpu->Map(address).Set(this, peek, poke);
}

std::uint32_t Fb::Peek_Wrk_6(std::uint32_t address) { return wrk[address - 0x6000]; }

void Fb::Poke_Wrk_6(std::uint32_t address, std::uint32_t data) {
  if (wrk.Writable(0)) wrk.Poke(address - 0x6000, data);
}

std::uint32_t Fb::Peek_Wrk_7(std::uint32_t address) { return wrk[address - 0x7000]; }

void Fb::Poke_Wrk_7(std::uint32_t address, std::uint32_t data) {
  if (wrk.Writable(0)) wrk.Poke(address - 0x7000, data);
}

void Fb::Sync(Event event, Input::Controllers*) {
  if (event == EVENT_POWER_OFF) cartSwitch.Flush();
}

namespace {

const BoardFactory::Maker makers[] = {{"Fb", &BoardFactory::Make<Fb>}};

}  // namespace

extern const BoardFactory::Family familyBasicFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
