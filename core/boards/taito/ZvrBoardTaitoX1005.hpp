#pragma once
// Taito X1-005: registers at the top of the $6000 window, and 128 bytes of battery RAM inside the
// chip that answer at $7F00 only while the lock register holds 0xA3. On the alternate wiring bit 7
// of the CHR registers picks a one-screen name table.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Taito {

class X1005 : public Board {
 public:
  explicit X1005(const Context& context);

  void Load(File& file) override;
  void Save(File& file) const override;

  // Whether the chip list describes the alternate name-table wiring.
  static bool DetectVersion(const Context& context);

  static constexpr std::uint32_t UNLOCKED = 0xA3;
  static constexpr std::uint32_t RAM_SIZE = 0x80;
  static constexpr std::uint32_t CHUNK_TX1 = AsciiId<'T', 'X', '1'>::V;
  static constexpr std::uint32_t CHUNK_RAM = AsciiId<'R', 'A', 'M'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_7EF0_0(std::uint32_t address, std::uint32_t data);
  void Poke_7EF0_1(std::uint32_t address, std::uint32_t data);
  void Poke_7EF2(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_7EF8(std::uint32_t address);
  void Poke_7EF8(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_7F00(std::uint32_t address);
  void Poke_7F00(std::uint32_t address, std::uint32_t data);

  void SetOneScreen(std::uint32_t data);

  std::uint32_t security = 0;
  std::uint8_t ram[RAM_SIZE] = {};
  const bool version;
};

}  // namespace Taito
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
