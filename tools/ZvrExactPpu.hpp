#pragma once
// ZVR_EXACT_PPU=1 in the environment asks the runner and the tests for the picture unit's
// dot-by-dot fetches everywhere, without the quiet-fetch path; read once a process.

#include <cstdlib>
#include <cstring>

#include "core/ZvrPpu.hpp"

namespace Zvr {
namespace Tools {

inline bool ExactPpuRequested() {
  static const bool exact = [] {
    const char* const value = std::getenv("ZVR_EXACT_PPU");
    return value && std::strcmp(value, "1") == 0;
  }();
  return exact;
}

inline void ApplyExactPpu(Vud::Core::Ppu& ppu) {
  if (ExactPpuRequested()) ppu.EnableQuietFetches(false);
}

}  // namespace Tools
}  // namespace Zvr
