#pragma once
// The BS-5 multicart: the written address alone selects 2K CHR and 8K PRG banks; the menu-size
// switch picks which address bit lets a PRG write through.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardMenuSwitch.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bensheng {

class Bs5 : public MenuSizeBoard {
 public:
  explicit Bs5(const Context& context);

  static constexpr std::uint32_t CHUNK_BS5 = AsciiId<'B', 'S', '5'>::V;
  static constexpr std::uint32_t CHUNK_DIP = AsciiId<'D', 'I', 'P'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_A000(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t VALUE_BITS = 0x3;
};

}  // namespace Bensheng
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
