/*
 * Builds a sample player by asking the frontend for recordings and converting them into slots.
 * Create chooses between a chip's named files and a numbered set, then sends requests through the
 * file callback. The frontend answers through SetSampleContent, which hands the data to Fill.
 * Playback passes a slot's array to the Pcm base without copying, so the slot must keep that array
 * alive.
 */
#include "core/ZvrSoundPlayer.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "api/ZvrApiUser.hpp"
#include "core/ZvrChips.hpp"

namespace Vud {
namespace Core {
namespace Sound {

namespace {

using Action = Api::User::File::Action;

struct SampleSet {
  std::uint32_t game;
  Action action;
};

constexpr SampleSet SAMPLE_SETS[] = {{Player::GAME_MOEPRO, Api::User::File::LOAD_SAMPLE_MOEPRO},
                                     {Player::GAME_MOEPRO88, Api::User::File::LOAD_SAMPLE_MOEPRO88},
                                     {Player::GAME_MPTENNIS, Api::User::File::LOAD_SAMPLE_MPTENNIS},
                                     {Player::GAME_TERAO, Api::User::File::LOAD_SAMPLE_TERAO},
                                     {Player::GAME_FTAEROBI, Api::User::File::LOAD_SAMPLE_FTAEROBI}};

// At this many values the converted array would no longer fit the allocator's limit.
constexpr unsigned long MAX_LENGTH = 0x3F800001;

// Lives for one pass of Create's loop and only refers to its name, so the frontend must answer
// before the callback returns.
class SampleRequest : public Api::User::File {
 public:
  SampleRequest(Player& player, std::uint32_t index, Action action, const std::wstring& name)
      : player(player), index(index), action(action), name(name) {}

  Action GetAction() const override { return action; }
  std::wstring GetName() const override { return name; }
  unsigned int GetId() const override { return index; }
  Result SetSampleContent(const void* data, unsigned long length, bool stereo, unsigned int bits,
                          unsigned long rate) override {
    return player.Fill(index, data, length, stereo, bits, rate);
  }

 private:
  Player& player;
  const std::uint32_t index;
  const Action action;
  const std::wstring& name;
};

// Unsigned input is centred on 128: 0 gives -32768, 128 gives 0 and 255 gives 32512.
std::int32_t Convert8(const std::uint8_t* bytes, unsigned long i) { return (std::int32_t{bytes[i]} << 8) - 32768; }

// Copied bytewise because the data may not be aligned for a 16-bit read.
std::int32_t Convert16(const std::uint8_t* bytes, unsigned long i) {
  std::int16_t value;
  std::memcpy(&value, bytes + 2 * i, sizeof(value));
  return value;
}

// Keeps the range symmetric: -32768 becomes -32767, and a stereo sum of 40000 becomes 32767.
std::int16_t Clamp(std::int32_t value) { return static_cast<std::int16_t>(std::clamp(value, -32767, 32767)); }

}  // namespace

std::uint32_t Player::ActionOf(std::uint32_t game) {
  for (const SampleSet& set : SAMPLE_SETS)
    if (set.game == game) return set.action;
  return Api::User::File::LOAD_SAMPLE;
}

Player* Player::Create(Apu& apu, const Chips& chips, const wchar_t* chipName, std::uint32_t game,
                       std::uint32_t max) {
  if (!max) return nullptr;

  const Chips::Type* chip = chipName ? chips.Find(chipName) : nullptr;
  if (chip && !chip->samples) chip = nullptr;
  if (!chip && !game) return nullptr;

  // A set's number holds its slot count above the low four bits: 257 >> 4 is 16. A number from 1
  // to 15 gives no slots and ends in null.
  const std::uint32_t count = chip ? max : game >> 4;
  // The destructor is private, so Destroy is the deleter; it also runs when the callback throws.
  std::unique_ptr<Player, void (*)(Player*)> player(new (std::nothrow) Player(apu), &Player::Destroy);
  if (!player) return nullptr;
  player->slots.reset(new (std::nothrow) Slot[count]);
  if (!player->slots) return nullptr;
  // Must be set before the requests, since Fill rejects an index not below it.
  player->numSlots = count;

  static const std::wstring NO_NAME;
  const Action action = static_cast<Action>(chip ? Api::User::File::LOAD_SAMPLE : ActionOf(game));
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::wstring& name = chip ? chip->samples[i].String() : NO_NAME;
    // An unnamed chip sample leaves its slot empty but keeps its index, so later slots do not
    // shift.
    if (chip && name.empty()) continue;
    SampleRequest request(*player, i, action, name);
    if (Api::User::fileIoCallback) Api::User::fileIoCallback(request);
  }

  for (std::uint32_t i = 0; i < count; ++i)
    if (player->slots[i].data) return player.release();
  return nullptr;
}

Result Player::Fill(std::uint32_t index, const void* data, unsigned long length, bool stereo, std::uint32_t bits,
                    unsigned long rate) {
  if (!data || !length || index >= numSlots) return BadParameter;
  if (!CanDo(bits, rate)) return Unsupported;
  if (length >= MAX_LENGTH) return OutOfMemory;

  // An odd stereo length drops its last value: 5 values make 2 samples.
  const unsigned long count = stereo ? length / 2 : length;
  // A lone value is no stereo sample.
  if (!count) return BadParameter;
  std::unique_ptr<std::int16_t[]> samples(new (std::nothrow) std::int16_t[count]);
  if (!samples) return OutOfMemory;

  const auto* bytes = static_cast<const std::uint8_t*>(data);
  const auto convert = bits == 8 ? &Convert8 : &Convert16;
  for (unsigned long i = 0; i < count; ++i)
    samples[i] = stereo ? Clamp(convert(bytes, 2 * i) + convert(bytes, 2 * i + 1)) : Clamp(convert(bytes, i));

  Slot& slot = slots[index];
  // Stored only after conversion, so a failed call leaves the slot as it was. The former array is
  // freed here and must not be playing.
  slot.data = std::move(samples);
  slot.length = static_cast<std::uint32_t>(count);
  slot.rate = static_cast<std::uint32_t>(rate);
  return Success;
}

void Player::Play(std::uint32_t index) {
  if (index < numSlots && slots[index].data) Play(slots[index].data.get(), slots[index].length, slots[index].rate);
}

}  // namespace Sound
}  // namespace Core
}  // namespace Vud
