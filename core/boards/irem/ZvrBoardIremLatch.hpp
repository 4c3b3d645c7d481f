#pragma once
// Irem's one-latch boards; each write sees the bus conflict with the PRG-ROM byte under it.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Irem {

LatchMap RuleHolyDiver(std::uint32_t address, std::uint32_t data);
LatchMap RuleKaiketsu(std::uint32_t address, std::uint32_t data);

using HolyDiver = Latch<&RuleHolyDiver, 0x8000, 0xFFFF, true>;
using Kaiketsu = Latch<&RuleKaiketsu, 0x8000, 0xBFFF, true>;

// A 32K PRG bank and a 2K CHR-ROM bank at $0000; the rest of the patterns and the four name
// tables are the board's own RAM.
class Lrog017 : public Board {
 public:
  explicit Lrog017(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Irem
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
