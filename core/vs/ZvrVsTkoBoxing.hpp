#pragma once
// The protection counter that TkoBoxing reads at $5E00/$5E01: it walks a table of 32 answers.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/vs/ZvrVsCounterProtection.hpp"

namespace Vud {
namespace Core {

struct Cartridge::VsSystem::TkoBoxingRule {
  static constexpr std::uint32_t CHUNK = AsciiId<'T', 'K', 'O'>::V;
  static constexpr std::uint32_t SAVED_BITS = 0x1F;

  static std::uint32_t Answer(std::uint32_t count) {
    static constexpr std::uint8_t securityData[32] = {
        0xFF, 0xBF, 0xB7, 0x97, 0x97, 0x17, 0x57, 0x4F, 0x6F, 0x6B, 0xEB, 0xA9, 0xB1, 0x90, 0x94, 0x14,
        0x56, 0x4E, 0x6F, 0x6B, 0xEB, 0xA9, 0xB1, 0x90, 0xD4, 0x5C, 0x3E, 0x26, 0x87, 0x83, 0x13, 0x00};
    return securityData[count & 0x1F];
  }
};

}  // namespace Core
}  // namespace Vud
