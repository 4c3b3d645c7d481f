#include "core/boards/bandai/ZvrBoardBandaiAccessory.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrSoundPlayer.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud::Core::Boards::Bandai {

void KaraokeStudio::SubReset(bool hard) {
  // Never switched afterwards.
  if (hard) prg.SwapBank<SIZE_16K, 0x4000>(7);

  MapPeeks<KaraokeStudio, &KaraokeStudio::Peek_6000>(0x6000, 0x7FFF);
  MapPokes<KaraokeStudio, &KaraokeStudio::Poke_8000>(0x8000, 0xFFFF);
}

std::uint32_t KaraokeStudio::Peek_6000(std::uint32_t) { return buttons; }

// Bit 4 clear selects the upper 128K; 0 selects the bank after the first chip's last.
void KaraokeStudio::Poke_8000(std::uint32_t, std::uint32_t data) {
  const std::uint32_t bank = data ? (data & 0x7) | ((data & 0x10) ? 0 : 8) : 7 + prg.GetSource(0).Size() / 0x40000;
  prg.SwapBank<SIZE_16K, 0x0000>(bank);
}

void KaraokeStudio::Sync(Event event, Input::Controllers* controllers) {
  if (event != EVENT_BEGIN_FRAME) return;

  if (controllers) {
    Input::Controllers::KaraokeStudio& microphone = controllers->karaokeStudio;
    if (Input::Controllers::KaraokeStudio::callback) Input::Controllers::KaraokeStudio::callback(microphone);
    buttons = (microphone.buttons & 0x7) ^ RELEASED;
  } else {
    buttons = RELEASED;
  }
}

OekaKids::~OekaKids() { ppu->SetAddressLineHook(Io::Line()); }

void OekaKids::SubReset(bool hard) {
  ppu->SetAddressLineHook(Io::Line(this, &Line_Nmt));

  MapPokes<OekaKids, &OekaKids::Poke_8000>(0x8000, 0xFFFF);

  if (hard) Poke_8000(0x8000, 0x00);
}

void OekaKids::Poke_8000(std::uint32_t address, std::uint32_t data) {
  ppu->Update();
  const std::uint32_t latch = GetBusData(address, data);
  prg.SwapBank<SIZE_32K, 0x0000>(latch);
  chr.SwapBank<SIZE_4K, 0x1000>((latch & 0x4) | 0x3);
  SwapLowerChr((latch & 0x4) | (chr.GetBank<SIZE_4K, 0x0000>() & 0x3));
}

// Tile fetches of name-table rows 0-7, 8-15, 16-23 and 24-29 pick the four lower banks of the half
// the register chose; attribute fetches leave them.
void OekaKids::Line_Nmt(void* board, std::uint32_t address, std::uint32_t) {
  OekaKids& self = *static_cast<OekaKids*>(board);
  if (address >= 0x2000 && (address & 0x3FF) < 0x3C0)
    self.SwapLowerChr((self.chr.GetBank<SIZE_4K, 0x0000>() & 0x4) | (address & 0x3FF) >> 8);
}

void OekaKids::SwapLowerChr(std::uint32_t bank) {
  if (chr.GetBank<SIZE_4K, 0x0000>() != bank) chr.SwapBank<SIZE_4K, 0x0000>(bank);
}

// Some hosts build boards without handing over the sound unit; the CPU owns it.
AerobicsStudio::AerobicsStudio(const Context& context)
    : CnRom(context),
      player(Sound::Player::Create(context.SoundUnit(), context.chips, nullptr,
                                   Sound::Player::GAME_FTAEROBI, 8)) {}

AerobicsStudio::~AerobicsStudio() { Sound::Player::Destroy(player); }

void AerobicsStudio::SubReset(bool hard) {
  CnRom::SubReset(hard);
  if (player) cpu->Map(0x6000).Set(&Io::Poker<AerobicsStudio, &AerobicsStudio::Poke_6000>);
}

// Bit 6 set plays nothing; bits 3-5 are not decoded.
void AerobicsStudio::Poke_6000(std::uint32_t, std::uint32_t data) {
  if (!(data & 0x40)) player->Play(data & 0x7);
}

}  // namespace Vud::Core::Boards::Bandai

ZVR_BOARD_FAMILY(bandaiAccessoryFamily, ZVR_BOARD_MAKER(Bandai::KaraokeStudio), ZVR_BOARD_MAKER(Bandai::OekaKids),
                 ZVR_BOARD_MAKER(Bandai::AerobicsStudio))
