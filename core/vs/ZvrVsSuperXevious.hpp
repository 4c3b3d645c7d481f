#pragma once
// The protection chip that Super Xevious reads at four addresses of $5000-$5FFF.

#include "core/vs/ZvrVsSystem.hpp"

namespace Vud {
namespace Core {

class Cartridge::VsSystem::SuperXevious : public Cartridge::VsSystem {
 public:
  explicit SuperXevious(Context& context) : VsSystem(context) {}

  std::uint32_t Peek_54FF(std::uint32_t address);
  std::uint32_t Peek_5567(std::uint32_t address);
  std::uint32_t Peek_5678(std::uint32_t address);
  std::uint32_t Peek_578F(std::uint32_t address);

 private:
  void Reset() override;

  std::uint32_t toggle = 0;
};

}  // namespace Core
}  // namespace Vud
