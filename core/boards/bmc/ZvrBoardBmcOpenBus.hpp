#pragma once
// Multicarts with a register or two besides the base's banks: three spread their PRG over
// several ROM chips with empty sockets that read as open bus (Ch001, Ctc65, GoldenGame260in1),
// two lock their outer bank once the menu has chosen a game (T262, Super40in1).

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

class Ch001 : public Board {
 public:
  explicit Ch001(const Context& context);

  static constexpr std::uint32_t CHUNK_BPF = AsciiId<'B', 'P', 'F'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_8000(std::uint32_t address);
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  std::uint32_t openBus = 0;  // 1: $8000-$BFFF reads see no chip
};

class Ctc65 : public Board {
 public:
  explicit Ctc65(const Context& context);

  static constexpr std::uint32_t CHUNK_BCT = AsciiId<'B', 'C', 'T'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_8000(std::uint32_t address);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_8001(std::uint32_t address, std::uint32_t data);
  void UpdatePrg();

  std::uint32_t regs[2] = {};  // the last even and odd writes
  std::uint32_t openBus = 0;   // derived from regs: the empty chip is selected
};

class GoldenGame260in1 : public Board {
 public:
  explicit GoldenGame260in1(const Context& context);

  static constexpr std::uint32_t CHUNK_BGG = AsciiId<'B', 'G', 'G'>::V;
  static constexpr std::uint32_t CHUNK_BUS = AsciiId<'B', 'U', 'S'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_8000(std::uint32_t address);
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  // Which of the four chip sockets hold a ROM, by the PRG size; the last layout fills all four.
  enum : std::uint32_t { LAYOUT_1M, LAYOUT_2M, LAYOUT_3M, LAYOUT_FULL };
  bool HasEmptySockets() const { return layout != LAYOUT_FULL; }

  std::uint32_t openBus = 0;
  const std::uint32_t layout;
};

class T262 : public Board {
 public:
  explicit T262(const Context& context);

  static constexpr std::uint32_t CHUNK_BT6 = AsciiId<'B', 'T', '6'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void SelectOuter(std::uint32_t address);

  std::uint32_t lock = 0;  // the first outer write freezes the outer bank until a reset
};

class Super40in1 : public Board {
 public:
  explicit Super40in1(const Context& context);

  static constexpr std::uint32_t CHUNK_BS4 = AsciiId<'B', 'S', '4'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);
  void Poke_6001(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t LOCK_BIT = 0x20;

  std::uint32_t lock = 0;  // 0 or LOCK_BIT: both registers frozen until a reset
};

}  // namespace Bmc
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
