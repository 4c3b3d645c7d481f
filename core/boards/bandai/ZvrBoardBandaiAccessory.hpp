#pragma once
// Bandai boards built around an accessory: the karaoke cartridge shows its microphone unit's
// buttons at $6000; the drawing-tablet cartridge switches the lower 4K of its CHR-RAM by the
// name-table row the picture unit fetches, so each quarter of the screen draws from its own tiles;
// the aerobics cartridge, a CNROM, plays one of eight recorded speech samples when $6000 is written.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/vud/ZvrBoardCnRom.hpp"

namespace Vud::Core {

namespace Sound {
class Player;
}  // namespace Sound

namespace Boards::Bandai {

class KaraokeStudio : public Board {
 public:
  using Board::Board;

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
  using Board::Board;
  ~OekaKids() override;

 private:
  void SubReset(bool hard) override;
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  static void Line_Nmt(void* board, std::uint32_t address, std::uint32_t cycle);
  void SwapLowerChr(std::uint32_t bank);
};

class AerobicsStudio : public CnRom {
 public:
  explicit AerobicsStudio(const Context& context);
  ~AerobicsStudio() override;

  AerobicsStudio(const AerobicsStudio&) = delete;
  AerobicsStudio& operator=(const AerobicsStudio&) = delete;

  // Null when the frontend supplied no sample: the board is then silent.
  const Sound::Player* GetPlayer() const { return player; }

 private:
  void SubReset(bool hard) override;
  void Poke_6000(std::uint32_t address, std::uint32_t data);

  Sound::Player* const player;
};

}  // namespace Boards::Bandai
}  // namespace Vud::Core
