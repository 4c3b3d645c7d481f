/*
 * Supplies the do-nothing defaults that concrete devices override selectively, apart from
 * BeginFrame, which hands over the new record and so renews one that a device has taken.
 */
#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

void Device::Initialize(bool) {}

void Device::Reset() {}

void Device::LoadState(State::Loader&, std::uint32_t) {}

void Device::SaveState(State::Saver&, std::uint8_t) const {}

void Device::BeginFrame(Controllers* controllers) { input = controllers; }

void Device::EndFrame() {}

void Device::Poke(std::uint32_t) {}

std::uint32_t Device::Peek(std::uint32_t) { return 0; }

// For example 0x0B (00001011) becomes 0xD0 (11010000).
std::uint32_t Device::Reversed8(std::uint32_t value) {
  std::uint32_t reversed = 0;
  for (unsigned bit = 0; bit < 8; ++bit) reversed |= ((value >> bit) & 1) << (7 - bit);
  return reversed;
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
