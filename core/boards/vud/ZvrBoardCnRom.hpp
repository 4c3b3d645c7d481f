#pragma once
// CNROM: an 8K CHR latch. Some pattern ROMs wire their chip enables to latch bits, so a
// write can also switch the patterns off (every fetch then reads the floating bus, 0xFF).

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards {

class CnRom : public Board {
 public:
  explicit CnRom(const Context& context);

  // The licensed board; the others found by name or number have no bus conflict.
  static constexpr Type::Id CNROM = 0x03230000;

  // The pattern ROM's chip-enable pins: bit 0 pin 26, bit 1 pin 27. The chip answers
  // when the latch bits under the mask equal the value.
  struct Ce {
    explicit Ce(const Context& context);

    std::uint32_t mask = 0;
    std::uint32_t value = 0;
  };

  static std::uint32_t Access_ChrOpenBus(void* component, std::uint32_t address);

 protected:
  void SubReset(bool hard) override;

 private:
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  const Ce ce;
};

}  // namespace Vud::Core::Boards
