#pragma once
// The Namcot 108/118 boards: bank select at even and bank data at odd addresses of
// $8000-$9FFF, two switchable 8K PRG banks, two 2K and four 1K CHR banks. The derived boards
// wire the CHR banks differently or add name-table control.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Namcot {

class N34x3 : public Board {
 public:
  explicit N34x3(const Context& context);

  static constexpr std::uint32_t CHUNK_N34 = AsciiId<'N', '3', '4'>::V;

 protected:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  // Targets 0-5 of the bank select; bank is the written data's low six bits.
  virtual void UpdateChr(std::uint32_t index, std::uint32_t bank) const;

  std::uint32_t select = 0;

 private:
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_8001(std::uint32_t address, std::uint32_t data);
};

// Bit 5 of the CHR data also picks the console name-table page of slots 0 to 2.
class N3425 : public N34x3 {
 public:
  explicit N3425(const Context& context);

 private:
  void UpdateChr(std::uint32_t index, std::uint32_t bank) const override;
};

// Targets 2 to 5 switch four 2K CHR banks; targets 0 and 1 are not wired.
class N3446 : public N34x3 {
 public:
  explicit N3446(const Context& context);

 private:
  void UpdateChr(std::uint32_t index, std::uint32_t bank) const override;
};

// Bank select at every even address of $8000-$FFFF, with one-screen mirroring from bit 6.
class N34xx : public N34x3 {
 public:
  explicit N34xx(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Namcot
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
