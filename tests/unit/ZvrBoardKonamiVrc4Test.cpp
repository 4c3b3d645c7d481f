// Konami VRC4 board and the VRC IRQ counter: port decoding by the chip's wiring, PRG swap mode,
// nibble-pair CHR banks, the small W-RAM, the counter's two modes and the state.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrFpBoardHarness.hpp"
#include "core/ZvrChips.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id VRC4 = 0x15560020;
constexpr BoardType::Id VRC4_2K = 0x15564020;
constexpr const wchar_t* CHIP = L"Konami VRC IV";

// A VRC4 whose chip description wires pins 3 and 4 to the given lines.
template <int Pin3Line, int Pin4Line>
Board* MakeWired(const Board::Context& context) {
  Vud::Core::Chips::Type* chip = context.chips.Find(CHIP);
  chip->pins[3] = L"PRG A" + std::to_wstring(Pin3Line);
  chip->pins[4] = L"PRG A" + std::to_wstring(Pin4Line);
  return Board::Create(context);
}

// Reads one byte of the counter's chunk from a fresh save. As the tests below use them, byte 0
// holds the control bits, 1 the latch, 2 and 3 the scanline divider with its low byte first, and 4
// the count. A missing chunk gives 0x100, which no byte can equal, so an equality check against a
// byte value fails.
std::uint32_t IrqByte(const FpBoardBench& bench, std::size_t index) {
  const std::string state = bench.SaveState();
  const std::size_t irq = FpBoardBench::FindChunk(state, "IRQ");
  return irq == std::string::npos ? 0x100 : static_cast<std::uint8_t>(state[irq + index]);
}

// Moves the clock on without running any code; GetClock converts CPU cycles into the unit
// StealCycles takes. The counter shows the passed time only after a write to one of its ports, so
// the tests poke $F000 with its old value before looking.
void RunCycles(FpBoardBench& bench, std::uint32_t cycles) { bench.cpu.StealCycles(cycles * bench.cpu.GetClock()); }

TEST(BoardKonamiVrc4Test, SwapModeExchangesTheFirstAndThirdSlots) {
  FpBoardBench bench({VRC4, 128, 128});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0xC000), 14u);
  bench.Poke(0x8000, 5);
  bench.Poke(0x9002, 0x02);
  EXPECT_EQ(bench.PrgBank(0x8000), 14u);
  EXPECT_EQ(bench.PrgBank(0xC000), 5u);
  bench.Poke(0x9003, 0x02);  // the same mode again changes nothing
  EXPECT_EQ(bench.PrgBank(0x8000), 14u);
  // While the mode is on, the $8000 port feeds the slot at $C000, and the second last bank, 14 of
  // 16, stays at $8000.
  bench.Poke(0x8000, 7);
  EXPECT_EQ(bench.PrgBank(0xC000), 7u);
  EXPECT_EQ(bench.PrgBank(0x8000), 14u);
  bench.Poke(0xA000, 9);
  EXPECT_EQ(bench.PrgBank(0xA000), 9u);
  EXPECT_EQ(bench.PrgBank(0xE000), 15u);
}

TEST(BoardKonamiVrc4Test, MirroringRegister) {
  struct Case {
    std::uint32_t data;
    // Only the low two bits count, as the last row shows: 0xFD ends in 01 and acts like 1.
    const char* pages;
  } const cases[] = {{0, "0101"}, {1, "0011"}, {2, "0000"}, {3, "1111"}, {0xFD, "0011"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    FpBoardBench bench({VRC4, 128, 128});
    ASSERT_TRUE(bench.board);
    bench.Poke(0x9001, c.data);
    EXPECT_EQ(bench.Mirroring(), c.pages);
  }
}

TEST(BoardKonamiVrc4Test, WiringPicksTheChrRegister) {
  // The line on pin 3 picks the odd or even CHR slot and the line on pin 4 picks the nibble. With
  // A2 and A1 wired, $B004 reaches the low nibble of slot 1 and $B002 the high nibble of slot 0.
  // Each 4K range from $B000 on holds two slots, so $EFFC with A3 and A2 both high ends at the
  // high nibble of slot 7.
  struct Case {
    FpBoardBench::Maker make;
    std::uint32_t address;
    std::uint32_t slot, shift;
  } const cases[] = {
      {&Board::Create, 0xB001, 0, 4},         {&Board::Create, 0xB002, 1, 0},
      {&MakeWired<2, 1>, 0xB004, 1, 0},       {&MakeWired<2, 1>, 0xB001, 0, 0},
      {&MakeWired<2, 1>, 0xB002, 0, 4},       {&MakeWired<0, 1>, 0xB001, 1, 0},
      {&MakeWired<0, 1>, 0xB002, 0, 4},       {&MakeWired<3, 2>, 0xB008, 1, 0},
      {&MakeWired<3, 2>, 0xEFFC, 7, 4},       {&MakeWired<9, 1>, 0xB002, 1, 4},  // line 9 is no usable line: A1 on both inputs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    FpBoardBench bench({VRC4, 128, 256, BoardType::NMT_VERTICAL, false, CHIP}, c.make);
    ASSERT_TRUE(bench.board);
    const std::uint32_t before = bench.ChrOffset(c.slot);
    bench.Poke(c.address, 0x0B);
    // A write replaces one nibble and leaves the other, so the expected bank keeps the untouched
    // half from before. The shift binds tighter than the OR: with a shift of 4 the new part is
    // 0xB0.
    const std::uint32_t kept = c.shift ? before & 0x0F : before & 0xF0;
    EXPECT_EQ(bench.ChrOffset(c.slot), kept | 0x0B << c.shift);
  }
}

TEST(BoardKonamiVrc4Test, NibblePairsIgnoreTheUpperDataBits) {
  FpBoardBench bench({VRC4, 128, 256});
  ASSERT_TRUE(bench.board);
  bench.Poke(0xE002, 0x1A);
  bench.Poke(0xE003, 0x13);
  EXPECT_EQ(bench.ChrOffset(7), 0x3Au);
  EXPECT_EQ(bench.ChrBank(7), 0x3Au);
}

TEST(BoardKonamiVrc4Test, SmallWramAndOpenBusBeyondIt) {
  FpBoardBench bench({VRC4_2K, 128, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x6000, 0x12);
  bench.Poke(0x67FF, 0x34);
  EXPECT_EQ(bench.Peek(0x6000), 0x12u);
  EXPECT_EQ(bench.Peek(0x67FF), 0x34u);
  // The 2K is not repeated through the rest of the range; beyond it a read returns the high byte
  // of its address.
  EXPECT_EQ(bench.Peek(0x6800), 0x68u);
  EXPECT_EQ(bench.Peek(0x7FFF), 0x7Fu);
}

TEST(BoardKonamiVrc4Test, StateInSwapModeRestoresBanksAndMode) {
  const BoardSetup setup{VRC4, 128, 128};
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 5);
  bench.Poke(0x9002, 0x02);
  bench.Poke(0xC001, 0x07);
  bench.Poke(0xF000, 0x0E);
  bench.Poke(0xF001, 0x0F);
  // Latch 0xFE with control 0x03: enabled, in scanline mode, and to stay enabled after an
  // acknowledge.
  bench.Poke(0xF002, 0x03);
  const std::string saved = bench.SaveState();

  FpBoardBench fresh(setup);
  ASSERT_TRUE(fresh.board);
  fresh.LoadState(saved);
  EXPECT_EQ(fresh.SaveState(), saved);
  EXPECT_EQ(fresh.PrgBank(0x8000), 14u);
  EXPECT_EQ(fresh.PrgBank(0xC000), 5u);
  // Matching banks could come from the saved registers alone. That a new write to $8000 lands at
  // $C000 shows the swap mode itself came back.
  fresh.Poke(0x8000, 3);
  EXPECT_EQ(fresh.PrgBank(0xC000), 3u);
  EXPECT_EQ(IrqByte(fresh, 0), 0x03u);
  EXPECT_EQ(IrqByte(fresh, 1), 0xFEu);
}

TEST(BoardKonamiVrc4Test, CycleModeWithFullLatchRaisesOnEveryCycle) {
  FpBoardBench bench({VRC4, 128, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0xF000, 0x0F);
  bench.Poke(0xF001, 0x0F);
  // Bit 1 enables and bit 2 selects cycle mode. Enabling loads the count from the latch, and from
  // 0xFF the very next tick overflows.
  bench.Poke(0xF002, 0x06);
  EXPECT_FALSE(bench.IrqRaised());
  bench.Poke(0xF000, 0x0F);
  EXPECT_TRUE(bench.IrqRaised());
  bench.Poke(0xF003, 0x00);  // acknowledge with bit 0 clear: disabled
  EXPECT_FALSE(bench.IrqRaised());
  bench.Poke(0xF000, 0x0F);
  EXPECT_FALSE(bench.IrqRaised());
  EXPECT_EQ(IrqByte(bench, 0) & 0x02, 0u);
}

TEST(BoardKonamiVrc4Test, ScanlineModeTicksEvery341ThirdsOfACycle) {
  FpBoardBench bench({VRC4, 128, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0xF000, 0x0E);
  bench.Poke(0xF001, 0x0F);
  bench.Poke(0xF002, 0x03);  // enable, scanline mode, stay enabled after acknowledge

  // A tick takes 341/3, about 113.7 cycles, and from 0xFE the second one overflows, at about
  // 227.3. After 220 cycles there has been one tick, so the count is 0xFF; ten more pass the
  // overflow, which raises the IRQ and reloads 0xFE.
  RunCycles(bench, 220);
  bench.Poke(0xF000, 0x0E);
  EXPECT_FALSE(bench.IrqRaised());
  EXPECT_EQ(IrqByte(bench, 4), 0xFFu);
  RunCycles(bench, 10);
  bench.Poke(0xF000, 0x0E);
  EXPECT_TRUE(bench.IrqRaised());
  EXPECT_EQ(IrqByte(bench, 4), 0xFEu);

  bench.Poke(0xF003, 0x00);
  EXPECT_FALSE(bench.IrqRaised());
  // Bit 0 of the control was set, so the acknowledge left the counter running. The reload needs
  // two more ticks, which 200 cycles don't reach and 230 do.
  RunCycles(bench, 200);
  bench.Poke(0xF000, 0x0E);
  EXPECT_FALSE(bench.IrqRaised());
  RunCycles(bench, 30);
  bench.Poke(0xF000, 0x0E);
  EXPECT_TRUE(bench.IrqRaised());
}

TEST(BoardKonamiVrc4Test, DisablingKeepsTheCountAndLatchWritesLeaveIt) {
  FpBoardBench bench({VRC4, 128, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0xF000, 0x00);
  bench.Poke(0xF001, 0x01);
  bench.Poke(0xF002, 0x06);
  RunCycles(bench, 20);
  // Clears only the enable and stays in cycle mode. The new latch 0x25 then goes in without
  // touching the stopped count.
  bench.Poke(0xF002, 0x04);  // counting stops here
  const std::uint32_t count = IrqByte(bench, 4);
  EXPECT_GT(count, 0x10u);
  bench.Poke(0xF000, 0x05);
  bench.Poke(0xF001, 0x02);
  RunCycles(bench, 20);
  bench.Poke(0xF000, 0x05);
  EXPECT_EQ(IrqByte(bench, 4), count);
  EXPECT_EQ(IrqByte(bench, 1), 0x25u);

  // Bit 2 is clear here, so the counter restarts in scanline mode. A tick is then over a hundred
  // cycles away, and the value read back is still exactly the latch.
  bench.Poke(0xF002, 0x02);  // enabling again reloads from the latch
  EXPECT_EQ(IrqByte(bench, 4), 0x25u);
}

TEST(BoardKonamiVrc4Test, SoftResetKeepsTheEnableOnly) {
  FpBoardBench bench({VRC4, 128, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 5);
  bench.Poke(0xF000, 0x0E);
  bench.Poke(0xF001, 0x0F);
  bench.Poke(0xF002, 0x07);
  bench.SoftReset();
  // Of the control bits in 0x07 only the enable, 0x02, survives; mode, latch, divider and count
  // are all zero. The PRG bank is not touched by a soft reset.
  for (std::size_t index = 0; index < 5; ++index) EXPECT_EQ(IrqByte(bench, index), index == 0 ? 0x02u : 0u);
  EXPECT_EQ(bench.PrgBank(0x8000), 5u);

  bench.PowerOn();
  EXPECT_EQ(IrqByte(bench, 0), 0u);
}

TEST(BoardKonamiVrc4Test, HostileIrqRecords) {
  const BoardSetup setup{VRC4, 128, 128};
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  std::string state = bench.SaveState();
  const std::size_t irq = FpBoardBench::FindChunk(state, "IRQ");
  ASSERT_NE(irq, std::string::npos);
  // Puts 0xFFFF into the divider. Loading limits it to 340, the highest of its 341 steps, and the
  // truncated state below ends in the middle of this two-byte field.
  state[irq + 2] = '\xFF';
  state[irq + 3] = '\xFF';
  bench.LoadState(state);
  EXPECT_EQ(IrqByte(bench, 2) | IrqByte(bench, 3) << 8, 340u);

  EXPECT_THROW(bench.LoadState(state.substr(0, irq + 3)), Vud::Result);
}

}  // namespace
}  // namespace ZvrTest
