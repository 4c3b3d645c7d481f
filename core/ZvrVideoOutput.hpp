#pragma once
// Where the renderer writes the frontend's pixels, with the callbacks that bracket every
// hand-over of the buffer.

namespace Vud {
namespace Core {
namespace Video {

struct Output;

// A {function, user data} pair; an empty pair means no call is made.
template <typename Return>
struct OutputCallback {
  using Function = Return (*)(void* userData, Output& output);

  Function function = nullptr;
  void* userData = nullptr;

  void Set(Function f, void* data) {
    function = f;
    userData = data;
  }
  void Unset() { Set(nullptr, nullptr); }
  explicit operator bool() const { return function != nullptr; }
  Return operator()(Output& output) const { return function(userData, output); }
};

struct Output {
  using LockCallback = OutputCallback<bool>;
  using UnlockCallback = OutputCallback<void>;

  explicit Output(void* p = nullptr, long rowBytes = 0) : pixels(p), pitch(rowBytes) {}

  void* pixels;
  // Bytes from one row to the next; negative when the rows run bottom-up in memory.
  long pitch;

  // Shared by every output; the lock may refuse the frame.
  static inline LockCallback lockCallback;
  static inline UnlockCallback unlockCallback;
};

}  // namespace Video
}  // namespace Core
}  // namespace Vud
