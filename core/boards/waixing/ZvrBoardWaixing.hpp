#pragma once
// Waixing's boards on an MMC3 clone: battery W-RAM that stays enabled (with a second window at
// $5000 when there are 9K of it), CHR bank numbers that select CHR-RAM instead of CHR-ROM, a
// mirroring register with one-screen pages, and PRG or CHR registers beyond the MMC3's.

#include <cstdint>

#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

class TypeI : public Mmc3 {
 public:
  explicit TypeI(const Context& context) : Mmc3(context, REV_B) {}

 protected:
  void SubReset(bool hard) override;

  // Which of four PRG registers in MMC3 order (R6, R7, second-last, last) serves the 8K slot at
  // the offset; which 1K CHR register of the plain layout serves the 1K slot.
  unsigned GetPrgIndex(unsigned address) const;
  unsigned GetChrIndex(unsigned address) const;

  // The extended registers from the banks a state restored.
  void StorePrg(std::uint8_t (&exPrg)[4]) const;
  void MapPrg(const std::uint8_t (&exPrg)[4], unsigned address);

 private:
  std::uint32_t Peek_5000(std::uint32_t address);
  void Poke_5000(std::uint32_t address, std::uint32_t data);
};

class TypeA : public TypeI {
 public:
  explicit TypeA(const Context& context) : TypeI(context) {}

 protected:
  void SubReset(bool hard) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  // 0: CHR-ROM, 1: CHR-RAM, for a 1K bank number.
  virtual unsigned GetChrSource(unsigned bank) const { return bank == 8 || bank == 9; }
};

class TypeB : public TypeA {
 public:
  explicit TypeB(const Context& context) : TypeA(context) {}

 private:
  unsigned GetChrSource(unsigned bank) const override { return bank >> 7 & 0x1; }
};

class TypeC : public TypeA {
 public:
  explicit TypeC(const Context& context) : TypeA(context) {}

 private:
  unsigned GetChrSource(unsigned bank) const override { return bank >= 8 && bank <= 11; }
};

class TypeD : public TypeA {
 public:
  explicit TypeD(const Context& context) : TypeA(context) {}

 private:
  unsigned GetChrSource(unsigned bank) const override { return bank <= 1; }
};

class TypeE : public TypeA {
 public:
  explicit TypeE(const Context& context) : TypeA(context) {}

 private:
  unsigned GetChrSource(unsigned bank) const override { return bank <= 3; }
};

class TypeF : public TypeA {
 public:
  explicit TypeF(const Context& context) : TypeA(context) {}

 private:
  void SubReset(bool hard) override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  // Its only CHR memory is the CHR-RAM.
  unsigned GetChrSource(unsigned) const override { return 0; }

  void Poke_8001(std::uint32_t address, std::uint32_t data);

  std::uint8_t exPrg[4] = {};
};

class TypeG : public TypeA {
 public:
  explicit TypeG(const Context& context) : TypeA(context) {}

 private:
  void SubReset(bool hard) override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_8001(std::uint32_t address, std::uint32_t data);

  std::uint8_t exPrg[4] = {};
  // The reset sets only the first; the others start at 0.
  std::uint8_t exChr[8] = {};
};

class TypeJ : public TypeI {
 public:
  explicit TypeJ(const Context& context) : TypeI(context) {}

 private:
  void SubReset(bool hard) override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;

  void Poke_8001(std::uint32_t address, std::uint32_t data);

  std::uint8_t exPrg[4] = {};
};

class TypeH : public Mmc3 {
 public:
  explicit TypeH(const Context& context) : Mmc3(context, REV_B) {}

 private:
  void SubReset(bool hard) override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_8001(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t OUTER_BIT = 0x40;

  std::uint32_t exPrg = 0;  // 0 or OUTER_BIT: the upper 512K
};

}  // namespace Waixing
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
