#pragma once
// The protection counter that TkoBoxing reads at $5E00/$5E01.

#include "core/vs/ZvrVsSystem.hpp"

namespace Vud {
namespace Core {

class Cartridge::VsSystem::TkoBoxing : public Cartridge::VsSystem {
 public:
  explicit TkoBoxing(Context& context) : VsSystem(context) {}

  std::uint32_t Peek_5E00(std::uint32_t address);
  std::uint32_t Peek_5E01(std::uint32_t address);

  static constexpr std::uint32_t CHUNK_ID = AsciiId<'T', 'K', 'O'>::V;

 private:
  void Reset() override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t counter = 0;
};

}  // namespace Core
}  // namespace Vud
