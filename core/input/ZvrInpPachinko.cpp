/*
 * Sample packs the buttons and the limited throttle into the report that the SerialReport base
 * holds; a declined poll leaves the previous report.
 */
#include "core/input/ZvrInpPachinko.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('P', 'A');

}  // namespace

Pachinko::Pachinko(Cpu& cpu) : SerialReport(cpu, Api::Input::PACHINKO, CHUNK_LETTERS, 0xFF0000) {}

void Pachinko::Sample(Controllers& record, std::uint32_t& report) {
  Controllers::Pachinko& pachinko = record.pachinko;
  if (Polled(pachinko)) {
    std::int32_t throttle = pachinko.throttle;
    if (throttle < -64) throttle = -64;
    if (throttle > 63) throttle = 63;
    // The limits keep this within 128 to 255, so it fits one byte; a throttle of 0 becomes 0xC0.
    const std::uint32_t level = static_cast<std::uint32_t>(throttle + 192);
    // The throttle leaves most significant bit first.
    report = ((pachinko.buttons & 0xFF) | Reversed8(level) << 8 | 0xFF0000) << 1;
  }
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
