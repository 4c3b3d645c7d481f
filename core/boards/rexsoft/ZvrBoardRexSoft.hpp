#pragma once
// RexSoft's MMC3 boards, both adding a ninth CHR bank bit from an extra register: DBZ5 (a
// register in $4100-$5FFF, reads of $4100-$7FFF answering 1) and SL-1632, which can also act
// as a VRC2, switched by a mode register at $A131.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace RexSoft {

class Dbz5 : public Mmc3 {
 public:
  explicit Dbz5(const Context& context);

  static constexpr std::uint32_t CHUNK_RZ5 = AsciiId<'R', 'Z', '5'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  std::uint32_t Peek_4100(std::uint32_t address);
  void Poke_4100(std::uint32_t address, std::uint32_t data);

  std::uint32_t exReg = 0;
};

class Sl1632 : public Mmc3 {
 public:
  explicit Sl1632(const Context& context);

  static constexpr std::uint32_t CHUNK_R12 = AsciiId<'R', '1', '2'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void PokeVrc2(std::uint32_t address, std::uint32_t data);
  bool IsMmc3() const { return mode & 0x02; }

  // Bit 1: MMC3 mode; bits 3, 5, 7: CHR bank bit 8 of the 2K, first 1K and second 1K pairs.
  std::uint32_t mode = 0;
  struct Vrc2 {
    std::uint32_t prg[2] = {};
    std::uint32_t chr[8] = {};
    std::uint32_t nmt = 0;
  } vrc2;
};

}  // namespace RexSoft
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
