#pragma once
// The Subor educational-computer cartridges: two boards that build their PRG banks from four
// XOR-combined registers (the second differs only in its mode), and a plain 32K PRG switch.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Subor {

class Type0 : public Board {
 public:
  explicit Type0(const Context& context);

  static constexpr std::uint32_t CHUNK_SBR = AsciiId<'S', 'B', 'R'>::V;

 protected:
  virtual std::uint32_t GetMode() const { return 0; }

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void UpdatePrg();

  std::uint32_t regs[4] = {};
};

class Type1 : public Type0 {
 public:
  explicit Type1(const Context& context);

 protected:
  std::uint32_t GetMode() const override { return 1; }
};

class StudyNGame : public Board {
 public:
  explicit StudyNGame(const Context& context);

 private:
  void SubReset(bool hard) override;
};

}  // namespace Subor
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
