#pragma once
// The rewinder handle of the frontend API: the slot through which the rewinder reports its
// direction.

#include "api/ZvrApiCallback.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Api {

class Rewinder {
 public:
  using StateFunction = void (*)(void* userData, Core::RewinderState state);

  static inline Callback<StateFunction> stateCallback;
};

}  // namespace Api
}  // namespace Vud
