#pragma once
// AVE's boards: the D-1012 with two registers that also latch on reads and a self-locking first
// one, the NINA-001 with its registers at the top of the W-RAM window and the NINA-03/06 latch
// in the expansion area.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Ave {

class D1012 : public Board {
 public:
  explicit D1012(const Context& context) : Board(context) {}

  static constexpr std::uint32_t CHUNK_AD1 = AsciiId<'A', 'D', '1'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_FF80(std::uint32_t address);
  void Poke_FF80(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_FFE8(std::uint32_t address);
  void Poke_FFE8(std::uint32_t address, std::uint32_t data);

  void Update();

  static constexpr std::uint32_t REG_BITS = 0xFF;

  std::uint32_t reg0 = 0;  // $FF80: locks itself once it holds a bank
  std::uint32_t reg1 = 0;  // $FFE8
};

class Nina001 : public Board {
 public:
  explicit Nina001(const Context& context) : Board(context) {}

 private:
  void SubReset(bool hard) override;
};

class Nina06 : public Board {
 public:
  explicit Nina06(const Context& context) : Board(context) {}

 private:
  void SubReset(bool hard) override;
  void Poke_4100(std::uint32_t address, std::uint32_t data);
};

}  // namespace Ave
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
