#pragma once
// Three small Kaiser boards: KS-7022 applies a latched bank when the CPU reads the reset
// vector, KS-7031 serves its reads itself from four 2K windows at $6000 and a reversed run of
// 2K banks above, KS-7058 switches two 4K CHR banks.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Kaiser {

class Ks7022 : public Board {
 public:
  explicit Ks7022(const Context& context);

  static constexpr std::uint32_t CHUNK_K72 = AsciiId<'K', '7', '2'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_A000(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_FFFC(std::uint32_t address);

  static constexpr std::uint32_t BANK_BITS = 0x0F;

  std::uint32_t bank = 0;
};

class Ks7031 : public Board {
 public:
  explicit Ks7031(const Context& context);

  static constexpr std::uint32_t CHUNK_K71 = AsciiId<'K', '7', '1'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_6000(std::uint32_t address);
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  const Ram& rom;
  std::uint32_t regs[4] = {};
};

class Ks7058 : public Board {
 public:
  explicit Ks7058(const Context& context);

 private:
  void SubReset(bool hard) override;
};

}  // namespace Kaiser
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
