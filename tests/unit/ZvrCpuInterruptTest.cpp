// IRQ and NMI entry: due times, the I-flag instructions, vector take-over and jamming, shown by
// the cpu_interrupts program driven by a test source of interrupt lines.
#include <gtest/gtest.h>

#include <memory>

#include "ZvrCpuHarness.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::TestBus;

// Raises and clears the CPU's interrupt lines when the program writes $4020-$4023.
class InterruptSource {
 public:
  // Takes over four ports. $4020 gets a read and a write handler, while the other three replace
  // only the write side and keep the read handler already there.
  explicit InterruptSource(Cpu& cpu) : cpu(cpu) {
    cpu.Map(0x4020).Set(this, &Io::Peeker<InterruptSource, &InterruptSource::Peek_4020>,
                        &Io::Poker<InterruptSource, &InterruptSource::Poke_4020>);
    cpu.Map(0x4021).Set(&Io::Poker<InterruptSource, &InterruptSource::Poke_4021>);
    cpu.Map(0x4022).Set(&Io::Poker<InterruptSource, &InterruptSource::Poke_4022>);
    cpu.Map(0x4023).Set(&Io::Poker<InterruptSource, &InterruptSource::Poke_4023>);
  }

 private:
  std::uint32_t Peek_4020(std::uint32_t) { return 0; }
  void Poke_4020(std::uint32_t, std::uint32_t) { cpu.DoIRQ(Cpu::IRQ_EXT, cpu.GetCycles()); }
  void Poke_4021(std::uint32_t, std::uint32_t) { cpu.DoIRQ(Cpu::IRQ_FRAME, cpu.GetCycles()); }
  // The byte written is the mask of lines to lower.
  void Poke_4022(std::uint32_t, std::uint32_t data) { cpu.ClearIRQ(data); }
  // The byte written is a delay in CPU cycles, turned into master clocks: 3 at a clock of 12 puts
  // the request 36 later.
  void Poke_4023(std::uint32_t, std::uint32_t data) { cpu.DoNMI(cpu.GetCycles() + data * cpu.GetClock()); }

  Cpu& cpu;
};

// RAM addresses where the program leaves its results: entry counts, the pushed status, the return
// address with its low byte first, and a log of the order in which handlers ran.
enum : std::uint32_t {
  NMI_COUNT = 0x20,
  NMI_P = 0x21,
  NMI_RET = 0x22,
  IRQ_COUNT = 0x30,
  IRQ_P = 0x31,
  IRQ_RET = 0x32,
  ORDER = 0x4F,
  ORDER_LOG = 0x50,
  PROGRESS = 0x10
};

class CpuInterrupts : public ::testing::Test {
 protected:
  CpuInterrupts() : cpu(std::make_unique<Cpu>()), bus(*cpu) {
    Testing::PowerOn(*cpu, bus);
    bus.LoadFixture("cpu_interrupts");
    // Has to come after PowerOn, because both the reset and the bus set the ports at $4020-$4023
    // and would overwrite these handlers.
    source = std::make_unique<InterruptSource>(*cpu);
  }

  void RunCase(std::uint32_t number) {
    cpu->SetRegisters({static_cast<std::uint16_t>(0x8000 + number * 0x100), 0, 0, 0, 0xFD, 0x24});
    bus.log.clear();
    // Kept from before the frame. The log's times also date from before EndFrame takes the frame
    // length off the count, so the two can be subtracted.
    start = cpu->GetCycles();
    cpu->ExecuteFrame(nullptr);
    cpu->EndFrame();
  }

  std::uint32_t Ram(std::uint32_t address) const { return cpu->GetRam()[address]; }
  std::uint32_t Word(std::uint32_t address) const { return Ram(address) | Ram(address + 1) << 8; }

  // CPU cycles from the start of the case to the first read of the vector.
  std::uint32_t VectorReadCycle(std::uint32_t vector) const {
    for (const auto& access : bus.log) {
      if (access.kind == 'R' && access.address == vector) return (access.cycle - start) / cpu->GetClock();
    }
    // Zero stands for a vector that was not read at all.
    return 0;
  }

  std::unique_ptr<Cpu> cpu;
  TestBus bus;
  std::unique_ptr<InterruptSource> source;
  std::uint32_t start = 0;
};

TEST_F(CpuInterrupts, IrqAfterCliWaitsOneInstruction) {
  RunCase(0);
  EXPECT_EQ(Ram(IRQ_COUNT), 1U);
  // STA, CLI and NOP take 3 + 1 + 1 bytes, so $8005 shows that the NOP still ran after CLI.
  EXPECT_EQ(Word(IRQ_RET), 0x8005U);
  EXPECT_EQ(Ram(IRQ_P) & 0x14, 0x00U) << "pushed with I and B clear";
  // STA 4 + CLI 2 + NOP 2 cycles, then 7 cycles of entry before the vector.
  EXPECT_EQ(VectorReadCycle(0xFFFE), 15U);
}

// One and a half cycles are 18 master clocks at a clock of 12. The write that raises the line
// falls in the last cycle of its instruction, so the request is not yet due when that one ends,
// and a further instruction runs before the entry.
TEST_F(CpuInterrupts, IrqIsDueOneAndAHalfCyclesAfterTheLineRises) {
  RunCase(1);
  EXPECT_EQ(Word(IRQ_RET), 0x8105U);
  EXPECT_EQ(VectorReadCycle(0xFFFE), 2U + 4U + 2U + 7U);
}

TEST_F(CpuInterrupts, SecondLineKeepsTheEarlierDueTime) {
  RunCase(2);
  EXPECT_EQ(Ram(IRQ_COUNT), 1U);
  // A later request from another line must not push the due time back, or the return address would
  // lie further on.
  EXPECT_EQ(Word(IRQ_RET), 0x8207U);
}

TEST_F(CpuInterrupts, SeiWithRaisedLineEntersAtOnce) {
  RunCase(3);
  EXPECT_EQ(Word(IRQ_RET), 0x8305U);
  EXPECT_EQ(Ram(IRQ_P) & 0x04, 0x04U);
}

TEST_F(CpuInterrupts, PlpClearingIWaitsOneInstruction) {
  RunCase(4);
  // PLP follows the same rule as CLI: when it clears I, one more instruction runs before the
  // entry.
  EXPECT_EQ(Word(IRQ_RET), 0x8408U);
}

TEST_F(CpuInterrupts, PlpSettingIEntersAtOnce) {
  RunCase(5);
  EXPECT_EQ(Ram(IRQ_COUNT), 1U);
  EXPECT_EQ(Word(IRQ_RET), 0x8508U);
  EXPECT_EQ(Ram(IRQ_P) & 0x04, 0x04U);
}

TEST_F(CpuInterrupts, RtiWithIClearReentersWhileTheLineIsHeld) {
  RunCase(6);
  EXPECT_EQ(Ram(IRQ_COUNT), 3U);
  EXPECT_EQ(Word(IRQ_RET), 0x8609U);
  EXPECT_EQ(Ram(PROGRESS), 1U);
}

// The NMI arrives while BRK is still making its entry. The stack already belongs to BRK, but the
// NMI vector is used, so the IRQ handler does not run for it.
TEST_F(CpuInterrupts, EarlyNmiTakesOverBrk) {
  RunCase(7);
  EXPECT_EQ(Ram(NMI_COUNT), 1U);
  EXPECT_EQ(Ram(IRQ_COUNT), 0U);
  EXPECT_EQ(Word(NMI_RET), 0x8707U);
  EXPECT_EQ(Ram(NMI_P) & 0x10, 0x10U) << "BRK's status with B";
}

// Here the NMI misses the vector choice, so both handlers run. B in the status pushed first tells
// BRK from a line interrupt.
TEST_F(CpuInterrupts, LateNmiFollowsTheBrkEntry) {
  RunCase(8);
  EXPECT_EQ(Ram(IRQ_COUNT), 1U);
  EXPECT_EQ(Word(IRQ_RET), 0x8807U);
  EXPECT_EQ(Ram(IRQ_P) & 0x10, 0x10U);
  EXPECT_EQ(Ram(NMI_COUNT), 1U);
  EXPECT_EQ(Word(NMI_RET), 0x9002U) << "after the handler's first instruction";
}

TEST_F(CpuInterrupts, NmiWinsAndIrqFollowsItsRti) {
  RunCase(9);
  EXPECT_EQ(Ram(ORDER), 2U);
  EXPECT_EQ(Ram(ORDER_LOG), 1U);
  EXPECT_EQ(Ram(ORDER_LOG + 1), 2U);
  // Both entries return to the same address, so no instruction of the main program ran between the
  // NMI's RTI and the IRQ.
  EXPECT_EQ(Word(NMI_RET), 0x890AU);
  EXPECT_EQ(Word(IRQ_RET), 0x890AU);
}

TEST_F(CpuInterrupts, NmiTakesOverAnIrqEntry) {
  RunCase(10);
  EXPECT_EQ(Ram(ORDER_LOG), 1U);
  EXPECT_EQ(Ram(ORDER_LOG + 1), 2U) << "the IRQ line is still raised after the NMI";
  EXPECT_EQ(Word(NMI_RET), 0x8A09U);
  // B is clear because the status was pushed by an IRQ entry; the BRK case above leaves it set.
  EXPECT_EQ(Ram(NMI_P) & 0x10, 0x00U);
}

// The lines are separate bits, and the request stands as long as one of them is raised.
TEST_F(CpuInterrupts, ClearingOneOfTwoLinesKeepsTheIrq) {
  RunCase(11);
  EXPECT_EQ(Ram(IRQ_COUNT), 1U);
  EXPECT_EQ(Word(IRQ_RET), 0x8B0DU);
}

TEST_F(CpuInterrupts, ClearingTheLastLineCancelsTheIrq) {
  RunCase(12);
  EXPECT_EQ(Ram(IRQ_COUNT), 0U);
  EXPECT_EQ(cpu->GetIRQ(), 0U);
}

TEST_F(CpuInterrupts, NmiIsDueOneAndAHalfCyclesAfterItsRequest) {
  RunCase(14);
  EXPECT_EQ(Word(NMI_RET), 0x8E06U);
  EXPECT_EQ(VectorReadCycle(0xFFFA), 2U + 4U + 2U + 7U);
}

TEST_F(CpuInterrupts, JammedCpuTakesNoInterrupt) {
  RunCase(13);
  EXPECT_TRUE(cpu->IsJammed());
  // Both requests are made after the CPU has jammed, and the following frame must pass without
  // either handler running.
  cpu->DoNMI();
  cpu->GetRam()[0] = 0;
  cpu->DoIRQ(Cpu::IRQ_EXT);
  const std::uint32_t before = cpu->GetCycles();
  cpu->ExecuteFrame(nullptr);
  EXPECT_EQ(Ram(NMI_COUNT), 0U);
  EXPECT_EQ(Ram(IRQ_COUNT), 0U);
  EXPECT_EQ(cpu->GetRegisters().pc, 0x8D00);
  // Two cycles per JAM: the frame ends on a whole number of them.
  EXPECT_EQ((cpu->GetCycles() - before) % (2 * cpu->GetClock()), 0U);
}

TEST_F(CpuInterrupts, LinesAreRecordedWhileIIsSet) {
  cpu->DoIRQ(Cpu::IRQ_EXT, 1000);
  cpu->DoIRQ(Cpu::IRQ_FRAME, 1010);
  EXPECT_EQ(cpu->GetIRQ(), Cpu::IRQ_EXT | Cpu::IRQ_FRAME);
  cpu->ClearIRQ(Cpu::IRQ_EXT);
  EXPECT_EQ(cpu->GetIRQ(), Cpu::IRQ_FRAME);
}

}  // namespace
}  // namespace Core
}  // namespace Vud
