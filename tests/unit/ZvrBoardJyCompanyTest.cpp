// The J.Y. Company ASIC: PRG, CHR and name-table layouts, the read ports, the DIP switches,
// the CHR latch of the (b) board, the IRQ unit's counting rules, resets and states. Its IRQ
// timing through the machine is in ZvrBoardIrqTimingTest.cpp.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "ZvrStateHarness.hpp"
#include "core/ZvrDipSwitches.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id JY_A = 0x5A890000;
constexpr BoardType::Id JY_B = 0xD1890000;
constexpr BoardType::Id JY_C = 0xD3890000;

Vud::Core::DipSwitches& Switches(FpBoardBench& bench) {
  return *static_cast<Vud::Core::DipSwitches*>(bench.board->QueryDevice(Board::DEVICE_DIP_SWITCHES));
}

// Slot $2000 + $400 x slot as "cN" (internal page N) or "rN" (CHR page N).
std::string NmtSlot(FpBoardBench& bench, std::uint32_t slot) {
  const Vud::Core::Ppu::NmtMem& nmt = bench.ppu.GetNmtMem();
  const std::uint32_t source = nmt.GetPageSource(slot);
  const std::uint32_t page = static_cast<std::uint32_t>(nmt.GetPage(slot) - nmt.GetSource(source).Mem()) / 0x400;
  return (source ? "r" : "c") + std::to_string(page);
}

std::string NmtSlots(FpBoardBench& bench) {
  std::string slots;
  for (std::uint32_t slot = 0; slot < 4; ++slot) slots += (slot ? " " : "") + NmtSlot(bench, slot);
  return slots;
}

void SetPrg(FpBoardBench& bench, std::uint32_t b0, std::uint32_t b1, std::uint32_t b2, std::uint32_t b3) {
  bench.Poke(0x8000, b0);
  bench.Poke(0x8001, b1);
  bench.Poke(0x8002, b2);
  bench.Poke(0x8003, b3);
}

TEST(BoardJyCompanyTest, PrgLayoutsOuterBlocksAndTheWindow) {
  struct Case {
    std::uint32_t prgKb, ctrl0, ctrl3;
    std::uint32_t regs[4];
    std::uint32_t banks[4];  // 8K banks at $8000, $A000, $C000, $E000
    std::uint32_t window;    // first byte at $6000 (0x60: open bus)
  } const cases[] = {
      {512, 0x00, 0x00, {1, 2, 3, 4}, {60, 61, 62, 63}, 0x60},    // 32K: F = 0x3F AND 0x0F
      {512, 0x04, 0x00, {1, 2, 3, 4}, {16, 17, 18, 19}, 0x60},    // 32K from register 3
      {512, 0x01, 0x00, {1, 2, 3, 4}, {4, 5, 62, 63}, 0x60},      // 16K: register 1, not 0
      {512, 0x05, 0x00, {9, 2, 3, 4}, {4, 5, 8, 9}, 0x60},
      {512, 0x02, 0x00, {1, 2, 3, 4}, {1, 2, 3, 63}, 0x60},
      {512, 0x06, 0x00, {1, 2, 3, 4}, {1, 2, 3, 4}, 0x60},
      {512, 0x03, 0x00, {1, 2, 3, 4}, {0, 32, 32, 54}, 0x60},     // reversed bits; 0x3F gives 0x36
      {512, 0x03, 0x00, {0x09, 0x0A, 0x08, 0}, {0, 32, 0, 54}, 0x60},  // bits 3 and 0 lost
      {512, 0x87, 0x00, {1, 2, 3, 4}, {0, 32, 32, 16}, 16},
      {512, 0x80, 0x00, {1, 2, 3, 4}, {60, 61, 62, 63}, 19},      // window: register 3 x 4 + 3
      {512, 0x81, 0x00, {1, 2, 3, 4}, {4, 5, 62, 63}, 9},         // x 2 + 1
      {512, 0x82, 0x00, {1, 2, 3, 4}, {1, 2, 3, 63}, 4},
      {2048, 0x02, 0x02, {1, 2, 3, 4}, {65, 66, 67, 127}, 0x60},  // outer block 1
      {2048, 0x86, 0x06, {1, 2, 3, 4}, {193, 194, 195, 196}, 196},
      {2048, 0x00, 0x04, {1, 2, 3, 4}, {188, 189, 190, 191}, 0x60},
      {128, 0x02, 0x00, {0x11, 2, 3, 4}, {1, 2, 3, 15}, 0x60},    // wraps at a smaller ROM
      {384, 0x06, 0x00, {40, 41, 46, 47}, {40, 41, 46, 47}, 0x60},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prgKb << "K ctrl0 " << std::hex << c.ctrl0 << " ctrl3 " << c.ctrl3);
    FpBoardBench bench({JY_A, c.prgKb, 256});
    ASSERT_TRUE(bench.board);
    SetPrg(bench, c.regs[0], c.regs[1], c.regs[2], c.regs[3]);
    bench.Poke(0xD003, c.ctrl3);
    bench.Poke(0xD000, c.ctrl0);
    for (std::uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.banks[slot]);
    EXPECT_EQ(bench.Peek(0x6000), c.window);
  }
}

TEST(BoardJyCompanyTest, ChrLayoutsOuterBlockAndFullRegisters) {
  struct Case {
    std::uint32_t ctrl0, ctrl3;
    std::uint32_t pages[8];  // 1K pages of CHR
  } const cases[] = {
      {0x00, 0x00, {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87}},          // 8K: register 0 AND 0x1F
      {0x08, 0x00, {0x40, 0x41, 0x42, 0x43, 0x50, 0x51, 0x52, 0x53}},          // 4K: registers 0 and 4
      {0x10, 0x00, {0x20, 0x21, 0x24, 0x25, 0x28, 0x29, 0x2C, 0x2D}},          // 2K: 0, 2, 4, 6
      {0x18, 0x00, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}},          // 1K
      {0x18, 0x01, {0x110, 0x111, 0x112, 0x113, 0x114, 0x115, 0x116, 0x117}},  // block 1
      {0x00, 0x08, {0x280, 0x281, 0x282, 0x283, 0x284, 0x285, 0x286, 0x287}},  // block 2: bit 3
      {0x18, 0x20, {0x210, 0x211, 0x212, 0x213, 0x214, 0x215, 0x216, 0x217}},  // 16 bits, no block
      {0x18, 0x21, {0x210, 0x211, 0x212, 0x213, 0x214, 0x215, 0x216, 0x217}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "ctrl0 " << c.ctrl0 << " ctrl3 " << c.ctrl3);
    FpBoardBench bench({JY_A, 128, 1024});
    ASSERT_TRUE(bench.board);
    for (std::uint32_t i = 0; i < 8; ++i) {
      bench.Poke(0x9000 + i, 0x10 + i);
      bench.Poke(0xA000 + i, 0x02);  // above every mask but the full one
    }
    bench.Poke(0xD003, c.ctrl3);
    bench.Poke(0xD000, c.ctrl0);
    for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(bench.ChrOffset(page), c.pages[page]) << page;
  }
}

TEST(BoardJyCompanyTest, ResetShowsTheLast32kAndChrBank0x1F) {
  for (const BoardType::Id id : {JY_A, JY_B, JY_C}) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    FpBoardBench bench({id, 1024, 512});
    ASSERT_TRUE(bench.board);
    EXPECT_EQ(bench.PrgBank(0x8000), 60u);  // 32K bank 0x0F of the first 512K
    EXPECT_EQ(bench.PrgBank(0xE000), 63u);
    EXPECT_EQ(bench.ChrOffset(0), 0xF8u);
    EXPECT_EQ(bench.Peek(0x6000), 0x60u);
    EXPECT_EQ(NmtSlots(bench), id == JY_C ? "c0 c0 c0 c0" : "c0 c1 c0 c1");
  }
}

TEST(BoardJyCompanyTest, StandardAndExtendedMirroringByTheSwitch) {
  struct Case {
    BoardType::Id id;
    std::uint32_t ctrl0, ctrl1, ctrl2;
    const char* slots;
  } const cases[] = {
      {JY_A, 0x00, 0, 0x00, "c0 c1 c0 c1"},    {JY_A, 0x00, 1, 0x00, "c0 c0 c1 c1"},
      {JY_A, 0x00, 2, 0x00, "c0 c0 c0 c0"},    {JY_A, 0x00, 3, 0x00, "c1 c1 c1 c1"},
      {JY_A, 0x60, 1, 0x80, "c0 c0 c1 c1"},    // "Off": registers and bits 5-6 do nothing
      {JY_B, 0x00, 1, 0x00, "c0 c0 c1 c1"},    // "Controlled" without bit 5
      {JY_B, 0x20, 1, 0x00, "c0 c1 r133 c0"},  // from CHR where register bit 7 differs from ctrl[2]
      {JY_B, 0x20, 1, 0x80, "r0 r1 c1 r2"},    {JY_B, 0x60, 1, 0x00, "r0 r1 r133 r2"},
      {JY_C, 0x00, 0, 0x00, "c0 c1 r133 c0"},  // "On" always
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << " ctrl0 " << c.ctrl0 << " ctrl2 " << c.ctrl2);
    FpBoardBench bench({c.id, 128, 256});
    ASSERT_TRUE(bench.board);
    const std::uint32_t nmt[4] = {0x0000, 0x0001, 0x0185, 0x0002};
    for (std::uint32_t i = 0; i < 4; ++i) {
      bench.Poke(0xB000 + i, nmt[i] & 0xFF);
      bench.Poke(0xB004 + i, nmt[i] >> 8);
    }
    bench.Poke(0xD002, c.ctrl2);
    bench.Poke(0xD001, c.ctrl1);
    bench.Poke(0xD000, c.ctrl0);
    EXPECT_EQ(NmtSlots(bench), c.slots);
  }
}

TEST(BoardJyCompanyTest, ASwitchChangeWaitsForTheNextChangedRegister) {
  FpBoardBench bench({JY_A, 128, 256});
  ASSERT_TRUE(bench.board);
  Vud::Core::DipSwitches& switches = Switches(bench);
  ASSERT_EQ(switches.NumDips(), 2u);
  EXPECT_STREQ(switches.GetDipName(1), "Extended Mirroring");
  EXPECT_STREQ(switches.GetValueName(1, 1), "Controlled");
  EXPECT_EQ(switches.NumValues(0), 4u);
  EXPECT_EQ(switches.NumValues(1), 3u);

  bench.Poke(0xB000, 0x80);
  switches.SetValue(1, 2);
  EXPECT_EQ(switches.GetValue(1), 2u);
  EXPECT_EQ(NmtSlots(bench), "c0 c1 c0 c1");
  bench.Poke(0xD001, 0x00);  // the value it holds: nothing is rebuilt
  EXPECT_EQ(NmtSlots(bench), "c0 c1 c0 c1");
  bench.Poke(0xD001, 0x04);
  EXPECT_EQ(NmtSlot(bench, 0), "r128");

  bench.SoftReset();
  bench.PowerOn();
  EXPECT_EQ(switches.GetValue(1), 2u);  // resets leave the switches alone
  EXPECT_EQ(NmtSlots(bench), "c0 c0 c0 c0");
}

TEST(BoardJyCompanyTest, ReadPortsMultiplierRamByteAndGameSelect) {
  FpBoardBench bench({JY_A, 128, 256});
  ASSERT_TRUE(bench.board);
  Switches(bench).SetValue(0, 2);
  EXPECT_EQ(Switches(bench).GetValue(0), 2u);

  bench.Poke(0x5800, 0xFF);
  bench.Poke(0x5801, 0xFF);
  bench.Poke(0x5803, 0x5A);
  const struct {
    std::uint32_t address, value;
  } reads[] = {{0x5000, 0x90}, {0x5004, 0x90}, {0x57FC, 0x97}, {0x5001, 0x50}, {0x5003, 0x50},
               {0x5800, 0x01}, {0x5801, 0xFE}, {0x5FFC, 0x01}, {0x5802, 0x58}, {0x5803, 0x5A},
               {0x5806, 0x58}, {0x5807, 0x5A}, {0x6000, 0x60}, {0x7FFF, 0x7F}};
  for (const auto& r : reads) EXPECT_EQ(bench.Peek(r.address), r.value) << std::hex << r.address;

  bench.Poke(0x5805, 0x03);  // the product follows every new operand
  EXPECT_EQ(bench.Peek(0x5800), 0xFDu);
  EXPECT_EQ(bench.Peek(0x5801), 0x02u);
}

TEST(BoardJyCompanyTest, ChrLatchSwitchesAfterTheFetchOnlyOnTheBBoard) {
  for (const BoardType::Id id : {JY_A, JY_B}) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    FpBoardBench bench({id, 128, 256});
    ASSERT_TRUE(bench.board);
    for (std::uint32_t i = 0; i < 8; ++i) bench.Poke(0x9000 + i, 0x10 + i);
    bench.Poke(0xD000, 0x08);
    const Vud::Core::Ppu::ChrMem& patterns = bench.ppu.GetChrMem();

    EXPECT_EQ(patterns.FetchPattern(0x0FE8), 0x43u);  // the old bank's byte
    EXPECT_EQ(patterns.FetchPattern(0x0000), id == JY_B ? 0x48u : 0x40u);
    EXPECT_EQ(patterns.FetchPattern(0x1FEF), 0x53u);
    EXPECT_EQ(patterns.FetchPattern(0x1000), id == JY_B ? 0x58u : 0x50u);
    patterns.FetchPattern(0x0FDF);
    patterns.FetchPattern(0x1FD8);
    EXPECT_EQ(patterns.FetchPattern(0x0000), 0x40u);
    EXPECT_EQ(patterns.FetchPattern(0x1000), 0x50u);
    patterns.FetchPattern(0x0FE0);  // neither tile
    EXPECT_EQ(patterns.FetchPattern(0x0000), 0x40u);
  }
}

TEST(BoardJyCompanyTest, SoftResetRebuildsTheRegistersToo) {
  FpBoardBench bench({JY_A, 512, 256});
  ASSERT_TRUE(bench.board);
  SetPrg(bench, 1, 2, 3, 4);
  bench.Poke(0xD000, 0x9E);
  bench.Poke(0xD001, 0x01);
  bench.Poke(0xC001, 0x40);
  bench.Poke(0xC003, 0x00);
  bench.SoftReset();
  EXPECT_EQ(bench.PrgBank(0x8000), 60u);
  EXPECT_EQ(bench.Peek(0x6000), 0x60u);
  EXPECT_EQ(NmtSlots(bench), "c0 c1 c0 c1");
  const std::string state = bench.SaveState();
  const std::size_t irq = FpBoardBench::FindChunk(state, "IRQ", FpBoardBench::FindChunk(state, "JYC"));
  EXPECT_EQ(state.substr(irq, 5), std::string(5, '\0'));
}

// The counter's own rules, clocked by CPU cycles (source 0).
class JyIrqBench : public FpBoardBench {
 public:
  JyIrqBench() : FpBoardBench({JY_A, 128, 256}) {}

  void Arm(std::uint32_t mode, std::uint32_t prescaler, std::uint32_t count) {
    Poke(0xC000, 0x00);
    Poke(0xC001, mode);
    Poke(0xC004, prescaler);
    Poke(0xC005, count);
  }
  // Irq bytes: enabled, mode, prescaler, count, flip.
  std::uint32_t IrqByte(std::uint32_t index) const {
    const std::string state = SaveState();
    return static_cast<std::uint8_t>(state[FindChunk(state, "IRQ", FindChunk(state, "JYC")) + index]);
  }
};

TEST(BoardJyCompanyTest, DownCountingFromZeroFiresOnTheFirstClock) {
  JyIrqBench bench;
  ASSERT_TRUE(bench.board);
  bench.Arm(0x84, 0x00, 0x00);  // down, 3-bit prescaler, CPU cycles
  bench.Poke(0xC003, 0x00);     // enable: counting starts
  EXPECT_FALSE(bench.IrqRaised());
  bench.Poke(0xC006, 0x00);  // no catch-up
  bench.Poke(0xC001, 0x84);  // unchanged mode: no catch-up either
  EXPECT_FALSE(bench.IrqRaised());
  bench.Poke(0xC001, 0x85);  // catches up: the first clock wrapped
  EXPECT_TRUE(bench.IrqRaised());
}

TEST(BoardJyCompanyTest, PrescalerDividesByEightOr256) {
  struct Case {
    std::uint32_t mode, prescaler, count, clocks;
    bool irq;
    std::uint32_t countAfter;
  } const cases[] = {
      {0x44, 0x07, 0x00, 1, false, 0x01},    // up, 3 bits: prescaler 7 steps on the next clock
      {0x44, 0x00, 0xFF, 7, false, 0xFF},
      {0x44, 0x00, 0xFF, 8, true, 0x00},     // 0xFF to 0x00 fires
      {0x40, 0x00, 0x00, 255, false, 0x00},  // 8 bits: 256 clocks a step
      {0x40, 0x00, 0x00, 256, false, 0x01},
      {0x84, 0x00, 0x02, 1, false, 0x01},    // down: the first clock steps
      {0x84, 0x00, 0x01, 8, false, 0x00},
      {0x84, 0x00, 0x01, 9, true, 0xFF},     // 0x00 to 0xFF fires
      {0x04, 0x00, 0x00, 64, false, 0x00},   // direction 00 stops
      {0xC4, 0x00, 0x00, 64, false, 0x00},   // and 11 too
      {0x45, 0x00, 0xFF, 64, false, 0xFF},   // A12 source: CPU cycles do nothing
      {0x47, 0x00, 0xFF, 64, false, 0xFF},   // CPU writes: nothing clocks it
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "mode " << c.mode << " count " << c.count << std::dec << " clocks "
                                    << c.clocks);
    JyIrqBench bench;
    ASSERT_TRUE(bench.board);
    bench.Arm(c.mode, c.prescaler, c.count);
    // The enable write is a catch-up; the $C004 write c.clocks cycles later is the next one.
    bench.cpu.StealCycles(bench.cpu.GetClock(4));
    bench.cpu.Poke(0xC003, 0x00);
    bench.cpu.StealCycles(bench.cpu.GetClock(1) * c.clocks);
    bench.cpu.Poke(0xC004, 0x00);
    EXPECT_EQ(bench.IrqByte(3), c.countAfter);
    EXPECT_EQ(bench.IrqRaised(), c.irq);
  }
}

TEST(BoardJyCompanyTest, AcknowledgeRulesAndTheFlipByte) {
  JyIrqBench bench;
  ASSERT_TRUE(bench.board);
  bench.Arm(0x84, 0x00, 0x00);
  bench.Poke(0xC003, 0x00);
  bench.Poke(0xC005, 0x00);
  ASSERT_TRUE(bench.IrqRaised());
  bench.Poke(0xC004, 0x00);  // a counter write leaves it pending
  EXPECT_TRUE(bench.IrqRaised());
  bench.Poke(0xC003, 0x00);  // already enabled: nothing
  bench.Poke(0xC000, 0x01);  // bit 0 as it is: nothing
  EXPECT_TRUE(bench.IrqRaised());
  bench.Poke(0xC000, 0x00);  // disables and acknowledges
  EXPECT_FALSE(bench.IrqRaised());

  bench.Poke(0xC006, 0xFF);
  bench.Poke(0xC005, 0x00);
  bench.Poke(0xC004, 0x0F);
  EXPECT_EQ(bench.IrqByte(3), 0xFFu);
  EXPECT_EQ(bench.IrqByte(2), 0xF0u);
  EXPECT_EQ(bench.IrqByte(4), 0xFFu);
  bench.Poke(0xC007, 0x12);  // not a register
  EXPECT_EQ(bench.IrqByte(4), 0xFFu);
}

TEST(BoardJyCompanyTest, PendingIrqSurvivesADisableWriteWhileDisabled) {
  JyIrqBench bench;
  ASSERT_TRUE(bench.board);
  bench.Arm(0x84, 0x00, 0x00);
  bench.Poke(0xC003, 0x00);
  bench.Poke(0xC005, 0x00);
  ASSERT_TRUE(bench.IrqRaised());
  bench.Poke(0xC002, 0x00);
  EXPECT_FALSE(bench.IrqRaised());
  bench.cpu.DoIRQ();  // a line left up by something else stays up through writes while disabled
  bench.Poke(0xC002, 0x00);
  bench.Poke(0xC000, 0x00);
  EXPECT_TRUE(bench.IrqRaised());
}

TEST(BoardJyCompanyTest, StateRoundTripsPerBoard) {
  for (const BoardType::Id id : {JY_A, JY_B}) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    const BoardSetup setup{id, 512, 512};
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    SetPrg(bench, 5, 6, 7, 8);
    for (std::uint32_t i = 0; i < 8; ++i) {
      bench.Poke(0x9000 + i, 0x30 + i);
      bench.Poke(0xA000 + i, 0x01);
    }
    bench.Poke(0xB002, 0x85);
    bench.Poke(0xB006, 0x01);
    bench.Poke(0xD003, 0x21);
    bench.Poke(0xD000, 0xAE);
    bench.Poke(0xD001, 0x02);
    bench.Poke(0xD002, 0x80);
    bench.Poke(0x5800, 7);
    bench.Poke(0x5801, 9);
    bench.Poke(0x5803, 0x33);
    bench.Poke(0xC006, 0x0F);
    bench.Poke(0xC001, 0x46);
    bench.Poke(0xC005, 0x21);
    bench.ppu.GetChrMem().FetchPattern(0x1FE8);
    const std::string saved = bench.SaveState();
    EXPECT_EQ(id == JY_B, FpBoardBench::FindChunk(saved, "LAT") != std::string::npos);

    FpBoardBench fresh(setup);
    fresh.LoadState(saved);
    EXPECT_EQ(fresh.SaveState(), saved);
    EXPECT_EQ(fresh.Peek(0x5800), 63u);
    EXPECT_EQ(fresh.Peek(0x6000), bench.Peek(0x6000));
    for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(fresh.ChrOffset(page), bench.ChrOffset(page));
    EXPECT_EQ(NmtSlots(fresh), NmtSlots(bench));

    const std::size_t irq = FpBoardBench::FindChunk(saved, "IRQ", FpBoardBench::FindChunk(saved, "JYC"));
    EXPECT_THROW(fresh.LoadState(saved.substr(0, irq + 2)), Vud::Result);
  }
}

TEST(BoardJyCompanyTest, HostileRegistersMapInsideTheRoms) {
  FpBoardBench bench({JY_B, 128, 128});
  ASSERT_TRUE(bench.board);
  std::string state = bench.SaveState();
  const std::size_t reg = FpBoardBench::FindChunk(state, "REG", FpBoardBench::FindChunk(state, "JYC"));
  const std::size_t lat = FpBoardBench::FindChunk(state, "LAT", FpBoardBench::FindChunk(state, "JYC"));
  for (std::size_t i = 0; i < 35; ++i) state[reg + i] = '\xFF';
  state[lat] = '\xFF';
  bench.LoadState(state);
  for (std::uint32_t address = 0x6000; address < 0x10000; address += 0x2000) EXPECT_LT(bench.PrgBank(address), 16u);
  for (std::uint32_t page = 0; page < 8; ++page) EXPECT_LT(bench.ChrOffset(page), 128u);
  EXPECT_EQ(bench.ppu.GetChrMem().FetchPattern(0x0000), bench.ChrBank(0));
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"JyCompany::Standard"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"jycompany", "J.Y.COMPANY (a)"},
};

TEST(BoardJyCompanyTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(FamilyIds().size(), 3u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardJyCompanyTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

TEST(BoardJyCompanyTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {L"UNL-TEK90", 0, 0, 128, 32, 0, 0x5A890000}, {nullptr, 90, 0, 128, 32, 0, 0x5A890000, true},
      {nullptr, 209, 0, 128, 32, 0, 0xD1890000, true}, {nullptr, 211, 0, 128, 32, 0, 0xD3890000, true},
  });
}

TEST(BoardJyCompanyTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardJyCompanyTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardJyCompanyTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {"JYC"});
}

}  // namespace
}  // namespace ZvrTest
