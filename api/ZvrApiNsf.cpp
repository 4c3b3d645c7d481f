/*
 * Gives access to the sound file in the machine by looking up the player afresh on each call, so
 * no pointer is held across a load or unload. Getters fall back to an empty value when there is no
 * player, while the song commands return NotReady.
 */
#include "api/ZvrApiNsf.hpp"

#include "api/ZvrApiEmulator.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrNsf.hpp"

namespace Vud {
namespace Api {

Nsf::Nsf(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

// The dynamic_cast yields null both when no image is loaded and when the image is of another kind,
// so one null test covers both cases.
Core::Nsf* Nsf::Player() const noexcept { return dynamic_cast<Core::Nsf*>(machine.image); }

const char* Nsf::GetName() const noexcept { return Player() ? Player()->GetName() : ""; }

const char* Nsf::GetArtist() const noexcept { return Player() ? Player()->GetArtist() : ""; }

const char* Nsf::GetCopyright() const noexcept { return Player() ? Player()->GetCopyright() : ""; }

std::uint32_t Nsf::GetChips() const noexcept { return Player() ? Player()->GetChips() : 0; }

Nsf::TuneMode Nsf::GetMode() const noexcept {
  return Player() ? static_cast<TuneMode>(Player()->GetMode()) : TUNE_MODE_NTSC;
}

std::uint32_t Nsf::GetNumSongs() const noexcept { return Player() ? Player()->GetNumSongs() : 0; }

// The result is signed to leave room for -1, which cannot be mistaken for song 0.
int Nsf::GetCurrentSong() const noexcept { return Player() ? static_cast<int>(Player()->GetCurrentSong()) : -1; }

int Nsf::GetStartingSong() const noexcept { return Player() ? static_cast<int>(Player()->GetStartingSong()) : -1; }

std::uint32_t Nsf::GetInitAddress() const noexcept { return Player() ? Player()->GetInitAddress() : 0; }

std::uint32_t Nsf::GetLoadAddress() const noexcept { return Player() ? Player()->GetLoadAddress() : 0; }

std::uint32_t Nsf::GetPlayAddress() const noexcept { return Player() ? Player()->GetPlayAddress() : 0; }

bool Nsf::IsPlaying() const noexcept { return Player() && Player()->IsPlaying(); }

bool Nsf::UsesBankSwitching() const noexcept { return Player() && Player()->UsesBankSwitching(); }

Result Nsf::SelectSong(unsigned song) noexcept {
  Core::Nsf* const player = Player();
  if (!player) return NotReady;
  // The range check is left to the player; only its presence is tested here.
  return Guard([&] { return player->SelectSong(song); });
}

// Past the first song the unsigned song number wraps and is refused as out of range.
Result Nsf::SelectNextSong() noexcept { return SelectSong(static_cast<unsigned>(GetCurrentSong()) + 1); }

// From song 3 this asks for song 2. Without a player GetCurrentSong gives -1, but SelectSong
// returns NotReady before the number is used.
Result Nsf::SelectPrevSong() noexcept { return SelectSong(static_cast<unsigned>(GetCurrentSong()) - 1); }

Result Nsf::PlaySong() noexcept {
  Core::Nsf* const player = Player();
  if (!player) return NotReady;
  return Guard([&] { return player->PlaySong(); });
}

Result Nsf::StopSong() noexcept {
  Core::Nsf* const player = Player();
  if (!player) return NotReady;
  return Guard([&] { return player->StopSong(); });
}

}  // namespace Api
}  // namespace Vud
