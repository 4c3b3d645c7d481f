#pragma once
// The uPD7756C voice of several Jaleco boards, played from recordings: the samples the
// cartridge's chip description names, or the sample set of the board's type id. Without
// samples the board is silent and the voice ports do nothing.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrSoundPlayer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards::Jaleco {

class Speech {
 public:
  explicit Speech(const Board::Context& context)
      : player(Sound::Player::Create(context.SoundUnit(), context.chips, L"D7756C",
                                     GameOf(context.type.id), MAX_SLOTS)) {}
  ~Speech() { Sound::Player::Destroy(player); }

  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  bool Present() const { return player != nullptr; }
  bool IsPlaying() const { return player && player->IsPlaying(); }
  // From the beginning, replacing a sample still playing; an empty slot plays nothing.
  void Play(std::uint32_t sample) const {
    if (player) player->Play(sample);
  }
  void Stop() const {
    if (player) player->Stop();
  }

 private:
  static constexpr std::uint32_t MAX_SLOTS = 32;

  static std::uint32_t GameOf(BoardType::Id id) {
    static const struct {
      BoardType::Id id;
      std::uint32_t game;
    } games[] = {{0x12450010, Sound::Player::GAME_TERAO},    {0x12550010, Sound::Player::GAME_MOEPRO88},
                 {0x12550011, Sound::Player::GAME_MOEPRO88}, {0x12550012, Sound::Player::GAME_MOEPRO88},
                 {0x56440000, Sound::Player::GAME_MOEPRO},   {0x48450000, Sound::Player::GAME_MPTENNIS},
                 {0x5C550000, Sound::Player::GAME_MOEPRO88}};
    for (const auto& entry : games) {
      if (entry.id == id) return entry.game;
    }
    return Sound::Player::GAME_NONE;
  }

  Sound::Player* const player;
};

}  // namespace Vud::Core::Boards::Jaleco
