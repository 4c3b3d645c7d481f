/*
 * Holds one process-wide flag, initialised from the environment at program start and replaceable
 * by the setter; M2 timers read it when they reset.
 */
#include "core/ZvrTimer.hpp"

#include <cstdlib>
#include <cstring>

namespace Vud {
namespace Core {
namespace Timer {

namespace {

bool SteppedFromEnvironment() {
  const char* const value = std::getenv("ZVR_STEPPED_M2");
  return value && std::strcmp(value, "1") == 0;
}

bool stepped = SteppedFromEnvironment();

}  // namespace

bool SteppedM2() { return stepped; }
void SetSteppedM2(bool on) { stepped = on; }

}  // namespace Timer
}  // namespace Core
}  // namespace Vud
