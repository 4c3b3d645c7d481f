#pragma once
// Multicarts whose game selection advances with each press of the reset button: a soft reset
// moves on to the next game or mode, a power-on starts over.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

// No register at all: each reset maps the next of four 16K games with its 8K of CHR.
class ResetBased4in1 : public Board {
 public:
  explicit ResetBased4in1(const Context& context);

  static constexpr std::uint32_t CHUNK_BR4 = AsciiId<'B', 'R', '4'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  static constexpr std::uint32_t GAME_BITS = 0x3;

  std::uint32_t game = 0;
};

// The reset button switches between the multicart part (menu and twenty games) and the single
// game in the first 128K, a UxROM-like latch.
class B22Games : public Board {
 public:
  explicit B22Games(const Context& context);

  static constexpr std::uint32_t CHUNK_B2G = AsciiId<'B', '2', 'G'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);

  enum : std::uint32_t { MODE_MULTICART, MODE_SINGLE_GAME, MODE_BITS = 0x1 };

  std::uint32_t mode = MODE_MULTICART;
};

}  // namespace Bmc
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
