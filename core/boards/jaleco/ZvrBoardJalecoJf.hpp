#pragma once
// Jaleco's discrete latch boards: one register switching PRG and CHR (and on one of them the
// one-screen page); three of them also start the voice chip's speech.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardLatch.hpp"
#include "core/boards/jaleco/ZvrBoardJalecoSpeech.hpp"

namespace Vud::Core::Boards::Jaleco {

LatchMap RuleJf11(std::uint32_t address, std::uint32_t data);
LatchMap RuleJf13(std::uint32_t address, std::uint32_t data);
LatchMap RuleJf16(std::uint32_t address, std::uint32_t data);

using Jf11 = Latch<&RuleJf11, 0x6000, 0x7FFF>;
using Jf16 = Latch<&RuleJf16, 0x8000, 0xFFFF, true>;

// The latch at $6000 and the speech port at $7000, one address each.
class Jf13 : public Latch<&RuleJf13, 0x6000, 0x6000> {
 public:
  explicit Jf13(const Context& context) : Latch(context), sound(context) {}

  const Speech& GetSpeech() const { return sound; }

 private:
  void SubReset(bool hard) override {
    Latch::SubReset(hard);
    if (sound.Present()) MapPokes<Jf13, &Jf13::Poke_7000>(0x7000, 0x7000);
  }

  void Poke_7000(std::uint32_t, std::uint32_t data) {
    if ((data >> 4 & 0x3) == 0x2) sound.Play(data & 0x1F);
  }

  Speech sound;
};

// Bit 6 latches the CHR bank, bit 7 the 16K PRG bank at $8000 (JF-17) or $C000 (JF-19), and
// bits 4-5 = 2 start the sample the address's low five bits number.
class Jf17 : public Board {
 public:
  explicit Jf17(const Context& context) : Jf17(context, 0x0000) {}

  const Speech& GetSpeech() const { return sound; }

 protected:
  Jf17(const Context& context, std::uint32_t slot) : Board(context), prgSlot(slot), sound(context) {}

 private:
  void SubReset(bool) override {
    MapPokes<Jf17, &Jf17::Poke_8000>(0x8000, 0xFFFF);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data);

  const std::uint32_t prgSlot;
  Speech sound;
};

class Jf19 : public Jf17 {
 public:
  explicit Jf19(const Context& context) : Jf17(context, 0x4000) {}
};

}  // namespace Vud::Core::Boards::Jaleco
