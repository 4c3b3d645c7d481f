// The picture unit's ports driven straight from a CPU whose count is moved by hand, so that
// every access lands on a chosen master clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"

namespace {

using Vud::Core::Cpu;
using Vud::Core::Ppu;
using Vud::Core::Ram;

// Tests the picture unit's registers with no program running: the CPU serves only as a clock and
// as the bus that Peek and Poke go through. A test calls Begin, moves the clock forward with At,
// makes its accesses and calls End; clocks count from the start of the frame, where the VBlank
// flag rises, at 4 to a dot. Pattern memory is 8K of writable RAM that tests can look into
// directly. The constructor has already run the power-up frame, so a test starts on an ordinary
// one unless it resets again.
class PpuPorts : public ::testing::Test {
 protected:
  PpuPorts() : cpu(new Cpu), ppu(new Ppu(*cpu)) {
    cpu->Reset(true);
    ppu->Reset(true, true);
    chrRam.Set(Ram::RAM, true, true, 0x2000);
    ppu->GetChrMem().Source(0).Set(chrRam);
    ppu->GetChrMem().SwapBank<0x2000, 0x0000>(0);
    // The power-up frame passes idle.
    Frame();
  }

  // Time only moves forward: a clock already passed would wrap the unsigned difference into a huge
  // step, hence the check. The present clock is allowed and steals nothing.
  void At(std::uint32_t clock) {
    ASSERT_GE(clock, cpu->GetCycles());
    cpu->StealCycles(clock - cpu->GetCycles());
  }

  // Begins the next frame and returns its length.
  std::uint32_t Begin() {
    ppu->BeginFrame(false);
    return cpu->GetFrameCycles();
  }

  void End() {
    // Accesses such as a sprite DMA can carry the CPU past the frame's end; it then stays where it
    // is, as At cannot go back.
    At(cpu->GetFrameCycles() > cpu->GetCycles() ? cpu->GetFrameCycles() : cpu->GetCycles());
    ppu->EndFrame();
    cpu->EndFrame();
  }

  void Frame() {
    Begin();
    End();
  }

  // The high byte goes first: $3F0F is written as 0x3F, 0x0F. The pair leaves the port's write
  // toggle as it found it, so calls can follow one another.
  void SetAddress(std::uint32_t address) {
    cpu->Poke(0x2006, address >> 8);
    cpu->Poke(0x2006, address & 0xFF);
  }

  std::unique_ptr<Cpu> cpu;
  std::unique_ptr<Ppu> ppu;
  Ram chrRam;
};

TEST_F(PpuPorts, VBlankClearsAtThePreRenderLine) {
  Begin();
  // VBlank lasts 20 lines: 20 * 341 dots * 4 = 27280 clocks. This read is one dot earlier. Reading
  // $2002 clears the flag, so the second read needs a new frame to prove anything.
  At(27276);
  EXPECT_EQ(cpu->Peek(0x2002) & 0x80, 0x80U);
  End();
  Begin();
  At(27280);
  EXPECT_EQ(cpu->Peek(0x2002) & 0x80, 0x00U);
  End();
}

TEST_F(PpuPorts, ReadJustBeforeVBlankSuppressesTheFlag) {
  struct Case {
    std::uint32_t before;  // master clocks before the frame's end
    bool flagNextFrame;
  };
  // Two dots before the flag rises a read does no harm; one dot before, it keeps the flag from
  // rising in the next frame.
  for (const Case& c : {Case{8, true}, Case{4, false}}) {
    Frame();
    const std::uint32_t frame = Begin();
    At(frame - c.before);
    EXPECT_EQ(cpu->Peek(0x2002) & 0x80, 0x00U) << c.before;
    End();
    Begin();
    At(100);
    EXPECT_EQ((cpu->Peek(0x2002) & 0x80) != 0, c.flagNextFrame) << c.before;
    End();
  }
}

TEST_F(PpuPorts, PowerUpReadsGiveTheFixedPaletteAndBuffer) {
  Begin();
  At(1000);
  SetAddress(0x3F00);
  // Palette reads skip the read buffer, so no dummy read is needed; the address then steps to
  // $3F01.
  EXPECT_EQ(cpu->Peek(0x2007), 0x3FU);
  EXPECT_EQ(cpu->Peek(0x2007), 0x01U);
  SetAddress(0x3F0F);
  EXPECT_EQ(cpu->Peek(0x2007), 0x2CU);
  End();

  // The reads above have already refilled the fixture's buffer, so its power-on content needs a
  // new picture unit, which now answers on the same CPU.
  Ppu fresh(*cpu);
  fresh.Reset(true, true);
  fresh.BeginFrame(false);
  EXPECT_EQ(cpu->Peek(0x2007), 0xE8U) << "the first buffered read after power-on";
}

TEST_F(PpuPorts, PaletteMirrorsAndGreyscale) {
  Begin();
  At(1000);
  SetAddress(0x3F10);
  cpu->Poke(0x2007, 0x2A);
  cpu->Poke(0x2007, 0x15);
  EXPECT_EQ(ppu->GetPalette()[0x00], 0x2A);
  EXPECT_EQ(ppu->GetBackdrop(), 0x2AU);
  EXPECT_EQ(ppu->GetPalette()[0x01], 0x01) << "$3F11 has no mirror";
  EXPECT_EQ(ppu->GetPalette()[0x11], 0x15);
  cpu->Poke(0x2001, 0x01);
  SetAddress(0x3F11);
  // Greyscale keeps only the upper two bits of the colour: 0x15 & 0x30 = 0x10.
  EXPECT_EQ(cpu->Peek(0x2007), 0x10U);
  End();
}

TEST_F(PpuPorts, AddressWithBitFourteenSetWritesThroughItsBusAddress) {
  Begin();
  At(1000);
  // Sets the address step to 32, so that $3FE0 + 0x20 = $4000; the bus has 14 address lines and
  // sees $0000.
  cpu->Poke(0x2000, 0x04);
  SetAddress(0x3FE0);
  cpu->Poke(0x2007, 0x11);  // v steps by 32 to $4000
  cpu->Poke(0x2007, 0x5A);  // lands at $0000
  EXPECT_EQ(chrRam[0x0000], 0x5A);
  cpu->Poke(0x2000, 0x00);
  SetAddress(0x0000);
  // This read returns the old buffer and fills it from $0000; the next one hands that byte out.
  cpu->Peek(0x2007);
  EXPECT_EQ(cpu->Peek(0x2007), 0x5AU);
  End();
}

TEST_F(PpuPorts, WritesToPatternRomAreDropped) {
  Ram rom(Ram::ROM, true, false, 0x2000);
  ppu->GetChrMem().Source(0).Set(rom);
  ppu->GetChrMem().SwapBank<0x2000, 0x0000>(0);
  Begin();
  At(1000);
  SetAddress(0x0123);
  cpu->Poke(0x2007, 0x77);
  EXPECT_EQ(rom[0x0123], 0x00);
  End();
}

TEST_F(PpuPorts, MirroringModesPickInternalPages) {
  struct Case {
    Ppu::NmtMirroring mirroring;
    std::uint32_t samePageAs2000[4];
  };
  // The two one-screen modes look the same here; the next test tells them apart.
  const Case cases[] = {{Ppu::NMT_H, {1, 1, 0, 0}}, {Ppu::NMT_V, {1, 0, 1, 0}}, {Ppu::NMT_0, {1, 1, 1, 1}},
                        {Ppu::NMT_1, {1, 1, 1, 1}}};
  for (const Case& c : cases) {
    Begin();
    At(1000);
    ppu->SetMirroring(c.mirroring);
    for (std::uint32_t slot = 0; slot < 4; ++slot) {
      SetAddress(0x2000 + slot * 0x400);
      cpu->Poke(0x2007, slot == 0 ? 0xA0 : 0x50 + slot);
    }
    // Slot 0 was written first; a later write to a shared page overwrote it.
    std::uint32_t shared = 0;
    // Keeps the last slot that shares the page: 0x51 for NMT_H, 0x52 for NMT_V and 0x53 for both
    // one-screen modes.
    for (std::uint32_t slot = 1; slot < 4; ++slot) shared = c.samePageAs2000[slot] ? 0x50 + slot : shared;
    SetAddress(0x2000);
    cpu->Peek(0x2007);
    EXPECT_EQ(cpu->Peek(0x2007), shared ? shared : 0xA0U) << int(c.mirroring);
    End();
  }
}

TEST_F(PpuPorts, OneScreenPageOneReachesTheSecondKilobyte) {
  Begin();
  At(1000);
  ppu->SetMirroring(Ppu::NMT_1);
  SetAddress(0x2C05);
  cpu->Poke(0x2007, 0x99);
  // Under NMT_V $2400 is the second page, so offset 5 must hold the byte written through $2C05.
  ppu->SetMirroring(Ppu::NMT_V);
  SetAddress(0x2405);
  cpu->Peek(0x2007);
  EXPECT_EQ(cpu->Peek(0x2007), 0x99U);
  End();
}

TEST_F(PpuPorts, AttributeBytesLoseBitsTwoToFour) {
  Begin();
  At(1000);
  cpu->Poke(0x2003, 0x02);
  cpu->Poke(0x2004, 0xFF);
  EXPECT_EQ(ppu->GetOam()[2], 0xE3);
  // $2000 cannot be read, so the read returns what the last write left on the bus, 0xFF and not
  // the stored 0xE3.
  EXPECT_EQ(cpu->Peek(0x2000), 0xFFU) << "the bus keeps the written byte";
  End();
}

TEST_F(PpuPorts, WritesWhileRenderingStoreFFEvenInAttributeBytes) {
  Begin();
  At(1000);
  cpu->Poke(0x2001, 0x18);
  // Line 100, well inside the picture; each write lands wherever evaluation has the address.
  At((7161 + 341 * 100 + 100) * 4);
  for (int i = 0; i < 64; ++i) cpu->Poke(0x2004, 0x00);
  End();
  // 64 writes cannot reach all 256 bytes, so the others must have been 0xFF before. A stored 0x00,
  // or an attribute byte cut to 0xE3, would show.
  for (std::uint32_t i = 0; i < 256; ++i) EXPECT_EQ(ppu->GetOam()[i], 0xFF) << i;
}

TEST_F(PpuPorts, SlowDmaWrapsTheOamAddress) {
  for (std::uint32_t i = 0; i < 256; ++i) cpu->GetRam()[0x300 + i] = static_cast<std::uint8_t>(i);
  Begin();
  At(1000);
  cpu->Poke(0x2003, 0x05);
  const std::uint32_t before = cpu->GetCycles();
  cpu->Poke(0x4014, 0x03);
  // 256 reads and 256 writes, plus one or two cycles to line up, at 12 clocks a cycle.
  const std::uint32_t cycles = (cpu->GetCycles() - before) / 12;
  EXPECT_TRUE(cycles == 513 || cycles == 514) << cycles;
  // The copy starts at 5: byte 0 lands there, byte 1 at 6, and byte 255 wraps round to 4.
  EXPECT_EQ(ppu->GetOam()[5], 0x00);
  EXPECT_EQ(ppu->GetOam()[4], 0xFF);
  EXPECT_EQ(ppu->GetOam()[6], 0x01 & 0xE3);
  cpu->Poke(0x2003, 0x05);
  EXPECT_EQ(cpu->Peek(0x2004), 0x00U);
  End();
}

TEST_F(PpuPorts, OnlyAddress3000CatchesUp) {
  Begin();
  At(1000);
  cpu->Poke(0x2003, 0x42);
  EXPECT_EQ(cpu->Peek(0x3008), 0x42U);
  EXPECT_EQ(cpu->Peek(0x3000), 0x42U);
  // $4014 does not return the latch, which still holds 0x42.
  EXPECT_EQ(cpu->Peek(0x4014), 0x40U);
  End();
}

TEST_F(PpuPorts, SoftResetGuardsControlWritesForAFrame) {
  ppu->Reset(false, true);
  Begin();
  At(1000);
  cpu->Poke(0x2000, 0x80);
  cpu->Poke(0x2003, 0x10);
  EXPECT_EQ(ppu->GetCtrl(0), 0x00U);
  EXPECT_EQ(cpu->Peek(0x2001), 0x10U) << "the dropped write leaves the latch";
  End();
  Begin();
  // The guard lifts between dot 6821 (27284 / 4) and dot 6825 (27300 / 4), just after the VBlank
  // flag clears at dot 6820.
  At(27284);
  cpu->Poke(0x2001, 0x08);
  EXPECT_EQ(ppu->GetCtrl(1), 0x00U) << "still before the guard";
  At(27300);
  cpu->Poke(0x2001, 0x08);
  EXPECT_EQ(ppu->GetCtrl(1), 0x08U);
  End();
}

TEST_F(PpuPorts, Rc2c05ModelsIdentifyThemselves) {
  ppu->SetModel(Vud::Core::PPU_RC2C05_02, false);
  ppu->Reset(true, true);
  // The reset brought the power-up frame back; this passes it.
  Frame();
  Begin();
  At(100);
  // The flag in bit 7 comes together with the model's own number in the lower bits: 0xBD.
  EXPECT_EQ(cpu->Peek(0x2002), 0x80U | 0x3D);
  End();

  ppu->SetModel(Vud::Core::PPU_RC2C05_05, false);
  ppu->Reset(true, true);
  Begin();
  // This model swaps the first two registers, so a write to $2001 arrives in control register 0.
  cpu->Poke(0x2001, 0x80);
  EXPECT_EQ(ppu->GetCtrl(0), 0x80U);
  End();
}

}  // namespace
