// Hands arbitrary bytes to the libretro core's WAV reader as the sample file the sample player
// asks for: every input must end in a filled slot or a refusal, never in a read past its end.
// The fuzzer's buffer is copied to one of exactly its size, so a read beyond it is caught.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "api/ZvrApiUser.hpp"
#include "core/ZvrChips.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrSoundPlayer.hpp"
#include "frontend/ZvrRetroFiles.hpp"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
};

void OnRequest(void* user, Vud::Api::User::File& request) {
  const Input& input = *static_cast<const Input*>(user);
  Vud::Retro::Files::ReadWav(input.data, input.size, request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Vud::Core::Cpu cpu;
  static const Vud::Core::Chips chips;
  const std::vector<std::uint8_t> exact(data, data + size);
  Input input{exact.data(), exact.size()};
  Vud::Api::User::fileIoCallback.Set(&OnRequest, &input);
  Vud::Core::Sound::Player* player = Vud::Core::Sound::Player::Create(cpu.GetApu(), chips, nullptr, 0x10, 1);
  if (player) {
    player->Play(0);
    while (player->IsPlaying()) player->GetSample();
  }
  Vud::Core::Sound::Player::Destroy(player);
  Vud::Api::User::fileIoCallback.Unset();
  return 0;
}
