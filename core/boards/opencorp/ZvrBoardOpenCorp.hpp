#pragma once
// Open Corp's DAOU 306: single-address registers for eight 1K CHR banks and the 16K PRG bank
// at $8000.

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace OpenCorp {

class Daou306 : public Board {
 public:
  explicit Daou306(const Context& context);

 private:
  void SubReset(bool hard) override;
};

}  // namespace OpenCorp
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
