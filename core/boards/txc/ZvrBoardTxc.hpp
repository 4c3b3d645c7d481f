#pragma once
// The 22211 chip family: four registers at $4100-$4103, a protection value read back at $4100,
// and any write at $8000-$FFFF applying register 2 to the 32K PRG and the 8K CHR bank. The B
// form scrambles the CHR bank from the written value, the C form sets one more read-back bit.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Txc {

class T22211A : public Board {
 public:
  explicit T22211A(const Context& context);

  static constexpr std::uint32_t CHUNK_T21 = AsciiId<'T', '2', '1'>::V;

 protected:
  void SubReset(bool hard) override;

  std::uint32_t regs[4] = {0, 0, 0, 0};

 private:
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_4100(std::uint32_t address);
  void Poke_4100(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

class T22211B : public T22211A {
 public:
  explicit T22211B(const Context& context);

 private:
  void SubReset(bool hard) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

class T22211C : public T22211A {
 public:
  explicit T22211C(const Context& context);

 private:
  void SubReset(bool hard) override;

  std::uint32_t Peek_4100(std::uint32_t address);
};

}  // namespace Txc
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
