#pragma once
// MMC3 multicarts whose extra registers do more than add an outer bank: the SPC009 card
// (GoldenCard6in1) can scramble the MMC3's register map and fix a 16K PRG bank; the Powerjoy
// card has fixed 16K/32K PRG modes, an 8K CHR mode and a lock on two of its registers.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

class GoldenCard6in1 : public Mmc3 {
 public:
  explicit GoldenCard6in1(const Context& context);

  static constexpr std::uint32_t CHUNK_BGC = AsciiId<'B', 'G', 'C'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_5000(std::uint32_t address, std::uint32_t data);
  void Poke_5001(std::uint32_t address, std::uint32_t data);
  void Poke_5007(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_8001(std::uint32_t address, std::uint32_t data);
  void Poke_A000(std::uint32_t address, std::uint32_t data);
  void Poke_A001(std::uint32_t address, std::uint32_t data);

  bool Scrambled() const { return exRegs[2] != 0; }

  // [0] 16K mode and bank, [1] outer bank and masks, [2] scrambled map, [3] a select awaits its data.
  std::uint32_t exRegs[4] = {};
};

class Powerjoy84in1 : public Mmc3 {
 public:
  explicit Powerjoy84in1(const Context& context);

  static constexpr std::uint32_t CHUNK_BPJ = AsciiId<'B', 'P', 'J'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void UpdatePrg(unsigned address, unsigned bank) override;
  void UpdateChr(unsigned address, unsigned bank) const override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);
  void Poke_6001(std::uint32_t address, std::uint32_t data);

  // The outer 1K CHR bits.
  std::uint32_t GetExChrExBank() const;

  // [0] outer bank and masks, [1] stored only, [2] outer CHR, [3] modes and, in bit 7, the lock.
  std::uint32_t exRegs[4] = {};
};

}  // namespace Bmc
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
