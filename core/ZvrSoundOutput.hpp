#pragma once
// Where the sound unit writes each frame's samples: two spans filled in order, each of
// unsigned 8-bit or signed 16-bit samples (left and right pairs in stereo). The frontend
// owns the record and may veto a frame through the lock callback.

#include <cstdint>

namespace Vud {
namespace Core {
namespace Sound {

class Output;

// A frontend function with the user data it is called with.
template <class Function>
struct Callback {
  void Set(Function f, void* data) {
    function = f;
    userData = data;
  }
  explicit operator bool() const { return function != nullptr; }

  Function function = nullptr;
  void* userData = nullptr;
};

class Output {
 public:
  using LockFunction = bool (*)(void* userData, Output& output);
  using UnlockFunction = void (*)(void* userData, Output& output);

  void* samples[2] = {nullptr, nullptr};
  std::uint32_t length[2] = {0, 0};

  static inline Callback<LockFunction> lockCallback;
  static inline Callback<UnlockFunction> unlockCallback;
};

}  // namespace Sound
}  // namespace Core
}  // namespace Vud
