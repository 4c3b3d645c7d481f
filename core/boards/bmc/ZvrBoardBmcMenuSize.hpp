#pragma once
// Multicarts whose switch tells the menu how many games to list, read back by the menu
// through a CPU read: the address latches Game800in1, B8157 and Vt5201, the two-register
// GamestarA and the data latch Super22Games.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardMenuSwitch.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

class Game800in1 : public MenuSizeBoard {
 public:
  explicit Game800in1(const Context& context);

  static constexpr std::uint32_t CHUNK_B81 = AsciiId<'B', '8', '1'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_8000(std::uint32_t address);
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  std::uint32_t dipRead = 0;  // 1: reads show the switch in the low four address bits
};

class B8157 : public MenuSizeBoard {
 public:
  explicit B8157(const Context& context);

  static constexpr std::uint32_t CHUNK_B81 = AsciiId<'B', '8', '1'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_8000(std::uint32_t address);
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  // Value 0 ("4-in-1") wires address bit 8 to the ROMs' enable.
  std::uint32_t Mask() const { return cartSwitches->value == 0 ? 0x100 : 0; }

  std::uint32_t openBus = 0;  // 0 or 0xFF, ORed into every ROM read
};

class GamestarA : public MenuSizeBoard {
 public:
  explicit GamestarA(const Context& context);

  static constexpr std::uint32_t CHUNK_BGA = AsciiId<'B', 'G', 'A'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_6000(std::uint32_t address);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_8800(std::uint32_t address, std::uint32_t data);
  void UpdateChr();

  std::uint32_t regs[2] = {};  // the last $x800 and $x000 writes
};

class Super22Games : public MenuSizeBoard {
 public:
  explicit Super22Games(const Context& context);

  static constexpr std::uint32_t CHUNK_B22 = AsciiId<'B', '2', '2'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

class Vt5201 : public MenuSizeBoard {
 public:
  explicit Vt5201(const Context& context);

  static constexpr std::uint32_t CHUNK_BVT = AsciiId<'B', 'V', 'T'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_8000(std::uint32_t address);
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  std::uint32_t dipRead = 0;  // 0 or 0x100: every ROM read shows the switch
};

}  // namespace Bmc
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
