#pragma once
// NTDEC boards: Asder (a command/parameter chip with two 8K PRG banks, two 2K and four 1K CHR
// banks and a register of high CHR bits) and Fighting Hero (four registers at $6000).

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Ntdec {

class Asder : public Board {
 public:
  explicit Asder(const Context& context);

  static constexpr std::uint32_t CHUNK_NAS = AsciiId<'N', 'A', 'S'>::V;
  static constexpr std::uint32_t CHUNK_BNK = AsciiId<'B', 'N', 'K'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_A000(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_E000(std::uint32_t address, std::uint32_t data);
  void UpdateChr() const;

  std::uint32_t command = 0;
  // High bits, control, the two 2K banks (halved), the four 1K banks.
  std::uint8_t regs[8] = {};
};

class FightingHero : public Board {
 public:
  explicit FightingHero(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_6000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Ntdec
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
