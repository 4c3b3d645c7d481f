#pragma once
// The Konami board of the VS arcade cartridges: three 8K PRG banks and two 4K CHR banks through
// plain register writes.

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Konami {

class VsSystem : public Board {
 public:
  explicit VsSystem(const Context& context);

 private:
  void SubReset(bool hard) override;
};

}  // namespace Konami
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
