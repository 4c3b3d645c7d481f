#pragma once
// A sample channel with numbered slots that it fills once, when a board is built, by asking
// the frontend for each sample through the user file callback. The boards whose speech or
// sound chip is replaced by recordings pick a slot when the game writes to the chip.

#include <cstdint>
#include <memory>

#include "core/ZvrResult.hpp"
#include "core/ZvrSoundPcm.hpp"

namespace Vud {
namespace Core {

class Chips;

namespace Sound {

class Player final : public Pcm {
 public:
  // The sample sets known by number: the slot count times 16 plus a set index 1-5.
  enum Game : std::uint32_t {
    GAME_NONE = 0,
    GAME_MOEPRO = 257,
    GAME_MOEPRO88 = 322,
    GAME_MPTENNIS = 307,
    GAME_TERAO = 100,
    GAME_FTAEROBI = 133
  };

  struct Slot {
    std::unique_ptr<std::int16_t[]> data;  // null when empty
    std::uint32_t length = 0;
    std::uint32_t rate = 0;
  };

  // The samples come from the cartridge's chip named chipName when it lists sample files
  // (up to max slots), else from the sample set game. Null when max is 0, when there is no
  // set to ask for, or when the frontend supplied no sample at all: the board then stays
  // silent. An exception of the file callback passes on.
  static Player* Create(Apu& apu, const Chips& chips, const wchar_t* chipName, std::uint32_t game,
                        std::uint32_t max);
  static void Destroy(Player* player) { delete player; }

  // Converts a frontend's samples to signed 16 bits into slot index: 8 or 16 bits, mono or
  // stereo (length then counts the values of both channels), at 8000-96000 Hz.
  Result Fill(std::uint32_t index, const void* data, unsigned long length, bool stereo, std::uint32_t bits,
              unsigned long rate);

  // Plays a filled slot; an empty or missing one changes nothing.
  void Play(std::uint32_t index);
  using Pcm::Play;

  std::uint32_t NumSlots() const { return numSlots; }
  const Slot& GetSlot(std::uint32_t index) const { return slots[index]; }

  // The file action with which the frontend is asked for the samples of a set.
  static std::uint32_t ActionOf(std::uint32_t game);

 private:
  explicit Player(Apu& apu) : Pcm(apu) {}
  ~Player() = default;

  std::unique_ptr<Slot[]> slots;
  std::uint32_t numSlots = 0;
};

}  // namespace Sound
}  // namespace Core
}  // namespace Vud
