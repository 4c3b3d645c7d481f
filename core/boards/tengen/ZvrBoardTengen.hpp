#pragma once
// Tengen's other boards: the 800037, a RAMBO-1 whose CHR bank registers' bit 7 pick the name-table
// pages, and the discrete 800008 latch.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/tengen/ZvrBoardTengenRambo1.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Tengen {

class T800037 : public Rambo1 {
 public:
  explicit T800037(const Context& context) : Rambo1(context) {}

 private:
  void SubReset(bool hard) override;
  void UpdateChr() const override;
};

class T800008 : public Board {
 public:
  explicit T800008(const Context& context) : Board(context) {}

 private:
  void SubReset(bool hard) override;
  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Tengen
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
