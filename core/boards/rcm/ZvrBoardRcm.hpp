#pragma once
// RCM's multicarts: discrete latches over a large PRG-ROM, two of them with a PRG-ROM page at
// $6000, one switched by the address alone.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Rcm {

// A 32K latch with the last 8K of PRG-ROM in the $6000 window.
class Gs2004 : public Board {
 public:
  explicit Gs2004(const Context& context);

 protected:
  std::uint32_t Peek_6000(std::uint32_t address);
  void MapWindow() const;

 private:
  void SubReset(bool hard) override;
};

// As the GS-2004 with bit 3 of the latch keeping bit 0 and dropping bits 1-2.
class Gs2013 : public Gs2004 {
 public:
  explicit Gs2013(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

class Gs2015 : public Board {
 public:
  explicit Gs2015(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

class TetrisFamily : public Board {
 public:
  explicit TetrisFamily(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Rcm
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
