#pragma once
// Namcot 175 and 340: the banking of the Namcot 163 without its sound, name-table control or
// counter ports; three 8K PRG banks, eight 1K CHR banks and, on the 175, battery-backed W-RAM.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/namcot/ZvrBoardNamcotN163.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Namcot {

class N175 : public Board {
 public:
  explicit N175(const Context& context);

  void Load(File& file) override;
  void Save(File& file) const override;

  static constexpr std::uint32_t CHUNK_N63 = AsciiId<'N', '6', '3'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  // The W-RAM as the $6000 window's first source views it, or an empty block without W-RAM.
  const Ram& Wram() const;

  // The Namcot 163's counter. No port of these chips reaches it, so it never leaves 0 here; the
  // state keeps it all the same.
  Timer::M2<N163::Irq, 1u> irq;
};

}  // namespace Namcot
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
