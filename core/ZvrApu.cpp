#include "core/ZvrApu.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {

Apu::Apu(Cpu& c) : cpu(c) {}

void Apu::Reset(bool) {}

void Apu::PowerOff() {}

std::uint32_t Apu::Clock() { return Cpu::NONE; }

void Apu::BeginFrame(Sound::Output*) {}

void Apu::EndFrame() {}

void Apu::SaveState(State::Saver& saver, std::uint32_t id) const { saver.Begin(id).End(); }

void Apu::LoadState(State::Loader&) {}

}  // namespace Core
}  // namespace Vud
