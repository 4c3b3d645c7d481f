#pragma once
// Register multicarts with two to four registers of their own; Ballgames11in1 and
// SuperVision16in1 also show a PRG-ROM bank in the $6000-$7FFF window.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

// The part both window boards share: reads of $6000-$7FFF come from the PRG-ROM bank the
// window shows, whatever W-RAM the board may have.
class PrgWindowBoard : public Board {
 protected:
  explicit PrgWindowBoard(const Context& context) : Board(context) {}

  void MapWindow() const { MapPeeks<PrgWindowBoard, &PrgWindowBoard::Peek_6000>(0x6000, 0x7FFF); }
  void ShowPrg(std::uint32_t bank8k) { wrk.Source(1).SwapBank<SIZE_8K, 0x0000>(bank8k); }

 private:
  std::uint32_t Peek_6000(std::uint32_t address) { return wrk.Peek(address - 0x6000); }
};

class Ballgames11in1 : public PrgWindowBoard {
 public:
  explicit Ballgames11in1(const Context& context);

  static constexpr std::uint32_t CHUNK_BBG = AsciiId<'B', 'B', 'G'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void UpdateBanks();

  static constexpr std::uint32_t BANK_BITS = 0x0F;
  static constexpr std::uint32_t MODE_BITS = 0x3;
  enum : std::uint32_t { MODE_32K = 0x1, MODE_HORIZONTAL = 0x3 };

  std::uint32_t bank = 0;
  std::uint32_t mode = 0;
};

class SuperVision16in1 : public PrgWindowBoard {
 public:
  explicit SuperVision16in1(const Context& context);

  static constexpr std::uint32_t CHUNK_BSV = AsciiId<'B', 'S', 'V'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void UpdatePrg();

  std::uint32_t regs[2] = {};  // the last $6000-$7FFF and $8000-$FFFF writes
  // The menu ROM comes first and the games after it; else it sits at 2 MB, after the games.
  const bool menuFirst;
};

class B76in1 : public Board {
 public:
  explicit B76in1(const Context& context);

  static constexpr std::uint32_t CHUNK_B76 = AsciiId<'B', '7', '6'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);

  std::uint32_t regs[2] = {};  // the last even and odd writes
};

class Y2k64in1 : public Board {
 public:
  explicit Y2k64in1(const Context& context);

  static constexpr std::uint32_t CHUNK_BY2 = AsciiId<'B', 'Y', '2'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_5000(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Update();

  std::uint32_t regs[4] = {};
};

}  // namespace Bmc
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
