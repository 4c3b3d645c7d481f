#pragma once
// MMC3 multicarts with outer bank registers that pick the game's 128K/256K block: each keeps
// the MMC3 and puts its outer bits above a masked part of the MMC3's banks.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

class B15in1 : public Mmc3 {
 public:
  explicit B15in1(const Context& context);

  static constexpr std::uint32_t CHUNK_B15 = AsciiId<'B', '1', '5'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_6800(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t BLOCK_BITS = 0x3;

  std::uint32_t block = 0;  // the outer block; its bank offset is block << 4
};

class Family4646B : public Mmc3 {
 public:
  explicit Family4646B(const Context& context);

  static constexpr std::uint32_t CHUNK_BFK = AsciiId<'B', 'F', 'K'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_6001(std::uint32_t address, std::uint32_t data);

  std::uint32_t exReg = 0;
};

class Hero : public Mmc3 {
 public:
  explicit Hero(const Context& context);

  static constexpr std::uint32_t CHUNK_BHR = AsciiId<'B', 'H', 'R'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t INDEX_BITS = 0x3;

  // [0] CHR base, [1] PRG base, [2] CHR mask and high base, [3] PRG mask and, in bit 6, the lock.
  std::uint32_t exRegs[4] = {};
  std::uint32_t index = 0;
};

class MarioParty7in1 : public Mmc3 {
 public:
  explicit MarioParty7in1(const Context& context);

  static constexpr std::uint32_t CHUNK_BMP = AsciiId<'B', 'M', 'P'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);

  std::uint32_t exReg = 0;
  std::uint32_t lock = 0;  // set by the first write, cleared only at power-on
};

class Super24in1 : public Mmc3 {
 public:
  explicit Super24in1(const Context& context);

  static constexpr std::uint32_t CHUNK_B24 = AsciiId<'B', '2', '4'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_5FF0(std::uint32_t address, std::uint32_t data);
  void Poke_5FF1(std::uint32_t address, std::uint32_t data);
  void Poke_5FF2(std::uint32_t address, std::uint32_t data);

  // [0] mode (PRG mask, CHR-RAM select), [1] outer PRG, [2] outer CHR.
  std::uint32_t exRegs[3] = {};
};

class SuperBig7in1 : public Mmc3 {
 public:
  explicit SuperBig7in1(const Context& context);

  static constexpr std::uint32_t CHUNK_BSB = AsciiId<'B', 'S', 'B'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_A001(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t BLOCK_BITS = 0x7;

  // Blocks 6 and 7 are the one 256K block at the end.
  bool Wide() const { return exReg >= 6; }

  std::uint32_t exReg = 0;
};

class SuperHiK4in1 : public Mmc3 {
 public:
  explicit SuperHiK4in1(const Context& context);

  static constexpr std::uint32_t CHUNK_BH4 = AsciiId<'B', 'H', '4'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);

  std::uint32_t exReg = 0;  // bit 0 set: MMC3 PRG banking, clear: a 32K bank
};

}  // namespace Bmc
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
