// The 22211 chip family: four registers at $4100-$4103, a protection value read back at $4100,
// and any write at $8000-$FFFF applying register 2 to the 32K PRG and the 8K CHR bank. The B
// form scrambles the CHR bank from the written value, the C form sets one more read-back bit.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Txc {

namespace {

constexpr std::uint32_t REG_BITS = 0xFF;

}  // namespace

class T22211A : public ByteRegsBoard<T22211A, 4> {
 public:
  using ByteRegsBoard::ByteRegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'T', '2', '1'>::V;

 protected:
  void SubReset(bool hard) override {
    if (hard) {
      ClearRegs();
      prg.SwapBank<SIZE_32K, 0x0000>(0);
    }

    MapPeeks<T22211A, &T22211A::Peek_4100>(0x4100, 0x4100);
    MapPokes<T22211A, &T22211A::Poke_4100>(0x4100, 0x4103);
    MapPokes<T22211A, &T22211A::Poke_8000>(0x8000, 0xFFFF);
  }

 private:
  std::uint32_t Peek_4100(std::uint32_t) { return ((regs[2] ^ regs[1]) | 0x40) & REG_BITS; }

  void Poke_4100(std::uint32_t address, std::uint32_t data) { regs[address & 0x3] = data & REG_BITS; }

  // The written value plays no part.
  void Poke_8000(std::uint32_t, std::uint32_t) {
    ppu->Update();
    prg.SwapBank<SIZE_32K, 0x0000>(regs[2] >> 2);
    chr.SwapBank<SIZE_8K, 0x0000>(regs[2]);
  }
};

class T22211B : public T22211A {
 public:
  using T22211A::T22211A;

 private:
  void SubReset(bool hard) override {
    T22211A::SubReset(hard);
    MapPokes<T22211B, &T22211B::Poke_8000>(0x8000, 0xFFFF);
  }

  // Bit 5 of the written value against register 2 is CHR bank bit 0, bit 4 bank bit 1.
  void Poke_8000(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    prg.SwapBank<SIZE_32K, 0x0000>(regs[2] >> 2);
    const std::uint32_t x = data ^ regs[2];
    chr.SwapBank<SIZE_8K, 0x0000>(((x >> 5) & 0x1) | ((x >> 3) & 0x2));
  }
};

class T22211C : public T22211A {
 public:
  using T22211A::T22211A;

 private:
  void SubReset(bool hard) override {
    T22211A::SubReset(hard);
    MapPeeks<T22211C, &T22211C::Peek_4100>(0x4100, 0x4100);
  }

  std::uint32_t Peek_4100(std::uint32_t) { return ((regs[2] ^ regs[1]) | 0x41) & REG_BITS; }
};

}  // namespace Vud::Core::Boards::Txc

ZVR_BOARD_FAMILY(txc22211Family, ZVR_BOARD_MAKER(Txc::T22211A), ZVR_BOARD_MAKER(Txc::T22211B),
                 ZVR_BOARD_MAKER(Txc::T22211C))
