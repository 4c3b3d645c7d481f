#pragma once
// Bandai boards built around an accessory: the karaoke cartridge shows its microphone unit's
// buttons at $6000; the drawing-tablet cartridge switches the lower 4K of its CHR-RAM by the
// name-table row the picture unit fetches, so each quarter of the screen draws from its own tiles.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bandai {

class KaraokeStudio : public Board {
 public:
  explicit KaraokeStudio(const Context& context) : Board(context) {}

 private:
  void SubReset(bool hard) override;
  void Sync(Event event, Input::Controllers* controllers) override;

  std::uint32_t Peek_6000(std::uint32_t address);
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  // No button pressed.
  static constexpr std::uint32_t RELEASED = 0x3;

  std::uint32_t buttons = RELEASED;
};

class OekaKids : public Board {
 public:
  explicit OekaKids(const Context& context) : Board(context) {}
  ~OekaKids() override;

 private:
  void SubReset(bool hard) override;
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  static void Line_Nmt(void* board, std::uint32_t address, std::uint32_t cycle);
  void SwapLowerChr(std::uint32_t bank);
};

}  // namespace Bandai
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
