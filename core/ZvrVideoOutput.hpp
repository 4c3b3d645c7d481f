#pragma once
// Where the renderer writes the frontend's pixels, with the callbacks that bracket every
// hand-over of the buffer.

#include "api/ZvrApiCallback.hpp"

namespace Vud {
namespace Core {
namespace Video {

struct Output {
  // The lock may refuse the frame.
  using LockCallback = Api::Callback<bool (*)(void* userData, Output& output)>;
  using UnlockCallback = Api::Callback<void (*)(void* userData, Output& output)>;

  explicit Output(void* p = nullptr, long rowBytes = 0) : pixels(p), pitch(rowBytes) {}

  void* pixels;
  // Bytes from one row to the next; negative when the rows run bottom-up in memory.
  long pitch;

  // Shared by every output; empty until the frontend sets them.
  static inline LockCallback lockCallback;
  static inline UnlockCallback unlockCallback;
};

}  // namespace Video
}  // namespace Core
}  // namespace Vud
