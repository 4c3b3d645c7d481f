#pragma once
// The machine handle of the frontend API.

#include "api/ZvrApiCallback.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Api {

class Machine {
 public:
  using EventFunction = void (*)(void* userData, Core::MachineEvent event, Result result);

  // Load, unload, power, resets and video mode changes, with their results.
  static inline Callback<EventFunction> eventCallback;
};

}  // namespace Api
}  // namespace Vud
