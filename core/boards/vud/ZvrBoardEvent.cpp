#include "core/boards/vud/ZvrBoardEvent.hpp"

#include "api/ZvrApiUser.hpp"
#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

Event::Event(const Context& context) : Mmc1(context, REV_B2), irq(*context.cpu) {}

void Event::Irq::Reset(bool) { count = 0; }

bool Event::Irq::Clock() {
  if (count == 0) return false;
  return --count == 0;
}

std::uint32_t Event::CartSwitches::NumDips() const { return 2; }

std::uint32_t Event::CartSwitches::NumValues(std::uint32_t dip) const { return dip == DIP_TIME ? 16 : 2; }

const char* Event::CartSwitches::GetDipName(std::uint32_t dip) const { return dip == DIP_TIME ? "Time" : "Show Time"; }

const char* Event::CartSwitches::GetValueName(std::uint32_t dip, std::uint32_t value) const {
  static const char* const times[16] = {"5:00.4", "5:19.2", "5:38.0", "5:56.7", "6:15.5", "6:34.3", "6:53.1", "7:11.9",
                                        "7:30.6", "7:49.4", "8:08.2", "8:27.0", "8:45.8", "9:04.5", "9:23.3", "9:42.1"};
  if (dip == DIP_TIME) return times[value & 0xF];
  return value ? "yes" : "no";
}

std::uint32_t Event::CartSwitches::GetValue(std::uint32_t dip) const { return dip == DIP_TIME ? time : showTime; }

void Event::CartSwitches::SetValue(std::uint32_t dip, std::uint32_t value) {
  if (dip == DIP_TIME)
    time = value & 0xF;
  else
    showTime = value & 0x1;
}

Board::Device Event::QueryDevice(DeviceType type) {
  if (type == DEVICE_DIP_SWITCHES) return static_cast<DipSwitches*>(&cartSwitches);
  return nullptr;
}

void Event::SubReset(bool hard) {
  irq.Reset(hard, true);
  seconds = 0;
  Mmc1::SubReset(hard);
  prg.SwapBanks<0x2000, 0x4000>(2, 3);
}

void Event::UpdateRegisters(unsigned index) {
  if (index == CHR1) return;

  if (!(regs[CHR0] & 0x08)) {
    prg.SwapBank<0x8000, 0x0000>(regs[CHR0] >> 1 & 0x3);
  } else {
    switch (regs[CTRL] & 0x0C) {
      case 0x08:
        prg.SwapBanks<0x4000, 0x0000>(8, (regs[PRG] & 0x7) | 0x8);
        break;
      case 0x0C:
        prg.SwapBanks<0x4000, 0x0000>((regs[PRG] & 0x7) | 0x8, 15);
        break;
      default:
        prg.SwapBank<0x8000, 0x0000>((regs[PRG] >> 1 & 0x3) | 0x4);
        break;
    }
  }

  UpdateWrk();

  if (index == CTRL) {
    UpdateNmt();
    return;
  }

  irq.Update();

  if (regs[CHR0] & 0x10) {
    irq.GetUnit().count = 0;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  } else if (irq.GetUnit().count == 0) {
    irq.GetUnit().count = (cartSwitches.time << 25) + 0x1FFFFFFF;
  }
}

void Event::ShowTime() {
  std::uint32_t left = cpu->GetTime(irq.GetUnit().count);
  if (left == seconds) return;
  seconds = left;

  // The longest PAL settings start above ten minutes, which one minute digit cannot show.
  if (left > 9 * 60 + 59) left = 9 * 60 + 59;
  text[11] = static_cast<char>('0' + left / 60);
  text[13] = static_cast<char>('0' + left % 60 / 10);
  text[14] = static_cast<char>('0' + left % 10);

  if (Api::User::eventCallback) Api::User::eventCallback(EVENT_DISPLAY_TIMER, static_cast<const void*>(text));
}

void Event::Sync(Board::Event event, Input::Controllers* controllers) {
  if (event == EVENT_END_FRAME) {
    if (cartSwitches.showTime && irq.GetUnit().count) ShowTime();
  }
  Mmc1::Sync(event, controllers);
}

void Event::SubSave(State::Saver& saver) const {
  Mmc1::SubSave(saver);
  saver.Begin(CHUNK_EVT);
  saver.Begin(CHUNK_IRQ).Write32(irq.GetUnit().count).End();
  saver.End();
}

void Event::SubLoad(State::Loader& loader, std::uint32_t id) {
  seconds = 0;
  if (id != CHUNK_EVT) {
    Mmc1::SubLoad(loader, id);
    return;
  }
  irq.GetUnit().count = 0;
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_IRQ) irq.GetUnit().count = loader.Read32();
    loader.End();
  }
}

namespace {

const BoardFactory::Maker makers[] = {{"Event", &BoardFactory::Make<Event>}};

}  // namespace

extern const BoardFactory::Family eventFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
