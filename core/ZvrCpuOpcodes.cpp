// The 256 opcode handlers with their addressing modes and cycle timing.
#include "core/ZvrCpu.hpp"

namespace Vud {
namespace Core {

namespace {

// True when adding the index carries out of the low address byte. Base 0x10F0 with index 0x20
// gives 0xF0 + 0x20 = 0x110, so the access lands on the next page; index 0x0F gives 0xFF and
// stays.
bool PageCrossed(std::uint32_t base, std::uint32_t index) { return (base & 0xFF) + index > 0xFF; }

}  // namespace

// Bit n of an entry is set when cycle n of the instruction (0 is the opcode fetch) writes.
const std::uint8_t Cpu::writeClocks[256] = {
    0x1C, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x18, 0x18, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x30, 0x00, 0x00, 0x00,
    0xC0, 0x00, 0x00, 0x30, 0x30, 0x00, 0x00, 0x00, 0x60, 0x00, 0x00, 0x60, 0x60, 0x1C, 0x00, 0x00, 0xC0, 0x00, 0x00,
    0x18, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x30, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x30, 0x30, 0x00,
    0x00, 0x00, 0x60, 0x00, 0x00, 0x60, 0x60, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x18, 0x18, 0x04, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x30, 0x30, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x30, 0x30, 0x00, 0x00, 0x00, 0x60, 0x00, 0x00, 0x60,
    0x60, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x30, 0x00, 0x00,
    0x00, 0xC0, 0x00, 0x00, 0x30, 0x30, 0x00, 0x00, 0x00, 0x60, 0x00, 0x00, 0x60, 0x60, 0x00, 0x20, 0x00, 0x20, 0x04,
    0x04, 0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x08, 0x08, 0x08, 0x08, 0x00, 0x20, 0x00, 0x00, 0x08, 0x08, 0x08, 0x08,
    0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x30, 0x00,
    0x00, 0x00, 0xC0, 0x00, 0x00, 0x30, 0x30, 0x00, 0x00, 0x00, 0x60, 0x00, 0x00, 0x60, 0x60, 0x00, 0x00, 0x00, 0xC0,
    0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x30, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x30,
    0x30, 0x00, 0x00, 0x00, 0x60, 0x00, 0x00, 0x60, 0x60,
};

// Bus and stack -----------------------------------------------------------------------------

std::uint32_t Cpu::Fetch16() {
  // The low byte gets its own statement because C++ leaves the evaluation order of the operands of
  // | open, and each Fetch8 consumes the next program byte.
  const std::uint32_t low = Fetch8();
  return low | Fetch8() << 8;
}

// Performs the final write of an instruction and counts its cycle. Callers must already have
// advanced to the write cycle, so the port sees the right clock. Indexed addresses arrive
// unmasked, up to 0xFFFF + 0xFF = 0x100FE, so map needs entries beyond 0xFFFF.
void Cpu::Store(std::uint32_t address, std::uint32_t data) {
  map[address].Poke(address, data);
  Advance(1);
}

// Writes first and then moves down, so sp names the next free slot in 0x100-0x1FF. With sp at 0x00
// the byte goes to 0x100 and sp wraps to 0xFF. No cycles are counted here; the handlers add them.
void Cpu::Push(std::uint32_t data) {
  ram.mem[0x100 + sp] = static_cast<std::uint8_t>(data);
  sp = (sp - 1) & 0xFF;
}

// Mirror of Push: it moves up first, then reads. With sp at 0xFF it wraps to 0x00 and reads 0x100.
std::uint32_t Cpu::Pull() {
  sp = (sp + 1) & 0xFF;
  return ram.mem[0x100 + sp];
}

// Addressing modes --------------------------------------------------------------------------
// Zero page and the indirect pointers live in RAM and are used directly, off the port table.

std::uint32_t Cpu::Imm_R() {
  const std::uint32_t data = Fetch8();
  Advance(2);
  return data;
}

std::uint32_t Cpu::Zp_R() {
  const std::uint32_t data = ram.mem[Fetch8()];
  Advance(3);
  return data;
}

std::uint32_t Cpu::ZpReg_R(std::uint32_t index) {
  // The sum wraps inside the zero page: operand 0xF0 with index 0x20 reads address 0x10, not
  // 0x110.
  const std::uint32_t data = ram.mem[(Fetch8() + index) & 0xFF];
  Advance(4);
  return data;
}

std::uint32_t Cpu::Abs_R() {
  const std::uint32_t address = Fetch16();
  // Three cycles are counted before the Peek and one after it, so a port that depends on time is
  // read at the fourth cycle of the instruction.
  Advance(3);
  const std::uint32_t data = Peek(address);
  Advance(1);
  return data;
}

std::uint32_t Cpu::AbsReg_R(std::uint32_t index) {
  const std::uint32_t base = Fetch16();
  const std::uint32_t address = base + index;
  Advance(3);
  // A page crossing costs one more cycle, spent on a read from the address whose high byte is not
  // yet corrected. Base 0x10F0 with index 0x20 reads 0x1010 first and then 0x1110, five cycles in
  // place of four. The first result is dropped, but the Peek is still needed for ports that react
  // to being read.
  if (PageCrossed(base, index)) {
    Peek(address - 0x100);
    Advance(1);
  }
  const std::uint32_t data = Peek(address);
  Advance(1);
  return data;
}

std::uint32_t Cpu::IndX_R() {
  // The write variant only resolves the address and counts five cycles, so it serves reads as
  // well; the Peek supplies the sixth.
  const std::uint32_t address = IndX_W();
  const std::uint32_t data = Peek(address);
  Advance(1);
  return data;
}

std::uint32_t Cpu::IndY_R() {
  const std::uint32_t pointer = Fetch8();
  // The pointer's high byte wraps within the zero page: operand 0xFF takes the low byte from 0xFF
  // and the high byte from 0x00.
  const std::uint32_t base = ram.mem[pointer] | ram.mem[(pointer + 1) & 0xFF] << 8;
  const std::uint32_t address = base + y;
  Advance(4);
  // Same extra read as in AbsReg_R, making six cycles in place of five. Only y's carry out of the
  // base's low byte matters here, not the position of the pointer.
  if (PageCrossed(base, y)) {
    Peek(address - 0x100);
    Advance(1);
  }
  const std::uint32_t data = Peek(address);
  Advance(1);
  return data;
}

void Cpu::Zp_W(std::uint32_t data) {
  ram.mem[Fetch8()] = static_cast<std::uint8_t>(data);
  Advance(3);
}

void Cpu::ZpReg_W(std::uint32_t index, std::uint32_t data) {
  ram.mem[(Fetch8() + index) & 0xFF] = static_cast<std::uint8_t>(data);
  Advance(4);
}

// Returns with three cycles counted and leaves the fourth to Store. The other address-returning _W
// modes follow the same pattern: everything but the access itself is already counted.
std::uint32_t Cpu::Abs_W() {
  const std::uint32_t address = Fetch16();
  Advance(3);
  return address;
}

std::uint32_t Cpu::AbsReg_W(std::uint32_t index) {
  const std::uint32_t base = Fetch16();
  const std::uint32_t address = base + index;
  // Unlike AbsReg_R, the extra read happens whether or not a page is crossed, so the cycle count
  // is fixed: four here and one in Store. Without a crossing it touches the final address itself.
  Peek(PageCrossed(base, index) ? address - 0x100 : address);
  Advance(4);
  return address;
}

std::uint32_t Cpu::IndX_W() {
  // x is added to the pointer's location, not to the address found there, and both pointer bytes
  // wrap in the zero page. Operand 0xFE with x = 1 takes the low byte from 0xFF and the high byte
  // from 0x00.
  const std::uint32_t pointer = Fetch8() + x;
  const std::uint32_t address = ram.mem[pointer & 0xFF] | ram.mem[(pointer + 1) & 0xFF] << 8;
  Advance(5);
  return address;
}

std::uint32_t Cpu::IndY_W() {
  const std::uint32_t pointer = Fetch8();
  const std::uint32_t base = ram.mem[pointer] | ram.mem[(pointer + 1) & 0xFF] << 8;
  const std::uint32_t address = base + y;
  Advance(5);
  // As in AbsReg_W the extra read is unconditional, so no penalty cycle depends on the page.
  Peek(PageCrossed(base, y) ? address - 0x100 : address);
  return address;
}

// First half of a read-modify-write: it reads the byte, writes it back unchanged, and returns the
// address for the caller to store the result. The 6502 makes both writes, and a port that reacts
// to writes sees two. Five cycles are counted here; Store adds the sixth.
std::uint32_t Cpu::Abs_RW(std::uint32_t& data) {
  const std::uint32_t address = Fetch16();
  Advance(3);
  data = Peek(address);
  Advance(1);
  Poke(address, data);
  Advance(1);
  return address;
}

std::uint32_t Cpu::AbsReg_RW(std::uint32_t& data, std::uint32_t index) {
  // AbsReg_W contributes four cycles including its extra read; the read and the write-back make
  // six, and the caller's Store makes seven.
  const std::uint32_t address = AbsReg_W(index);
  data = Peek(address);
  Advance(1);
  Poke(address, data);
  Advance(1);
  return address;
}

std::uint32_t Cpu::IndX_RW(std::uint32_t& data) {
  // Five cycles for the address plus the read and the write-back make seven; the caller's Store
  // makes eight. IndY_RW adds up the same way.
  const std::uint32_t address = IndX_W();
  data = Peek(address);
  Advance(1);
  Poke(address, data);
  Advance(1);
  return address;
}

std::uint32_t Cpu::IndY_RW(std::uint32_t& data) {
  const std::uint32_t address = IndY_W();
  data = Peek(address);
  Advance(1);
  Poke(address, data);
  Advance(1);
  return address;
}

// Op is a member function pointer fixed at compile time: it takes the old byte, sets the flags and
// returns the byte to store. Zero page is plain RAM, so the intermediate write-back of the
// absolute forms is left out and only the five cycles are counted.
template <Cpu::Modify Op>
void Cpu::RmwZp() {
  const std::uint32_t address = Fetch8();
  ram.mem[address] = static_cast<std::uint8_t>((this->*Op)(ram.mem[address]));
  Advance(5);
}

template <Cpu::Modify Op>
void Cpu::RmwZpX() {
  // The index wraps within the zero page, and the address is kept in a local because it is used
  // for both the read and the write; Fetch8 must run only once.
  const std::uint32_t address = (Fetch8() + x) & 0xFF;
  ram.mem[address] = static_cast<std::uint8_t>((this->*Op)(ram.mem[address]));
  Advance(6);
}

template <Cpu::Modify Op>
void Cpu::RmwAbs() {
  std::uint32_t data;
  const std::uint32_t address = Abs_RW(data);
  // Op is an argument, so it runs after the write-back in Abs_RW and before the final write.
  // Flags, registers and any NotifyOp call in Op are therefore done before Store reaches the port.
  Store(address, (this->*Op)(data));
}

template <Cpu::Modify Op>
void Cpu::RmwAbsX() {
  std::uint32_t data;
  const std::uint32_t address = AbsReg_RW(data, x);
  Store(address, (this->*Op)(data));
}

template <Cpu::Modify Op>
void Cpu::RmwAbsY() {
  std::uint32_t data;
  const std::uint32_t address = AbsReg_RW(data, y);
  Store(address, (this->*Op)(data));
}

template <Cpu::Modify Op>
void Cpu::RmwIndX() {
  std::uint32_t data;
  const std::uint32_t address = IndX_RW(data);
  Store(address, (this->*Op)(data));
}

template <Cpu::Modify Op>
void Cpu::RmwIndY() {
  std::uint32_t data;
  const std::uint32_t address = IndY_RW(data);
  Store(address, (this->*Op)(data));
}

void Cpu::Branch(bool taken) {
  // An untaken branch steps over the offset without fetching it.
  if (!taken) {
    ++pc;
    Advance(2);
    return;
  }
  const std::uint32_t offset = Fetch8();
  const std::uint32_t next = pc;
  // The offset is signed: when bit 7 is set, 0x100 is subtracted. With next = 0x8010, offset 0xF0
  // gives 0x8010 + 0xF0 - 0x100 = 0x8000. The base is the address after the offset byte, so pc has
  // to be saved after Fetch8.
  pc = (next + offset - ((offset & 0x80) << 1)) & 0xFFFF;
  // A taken branch costs three cycles, or four when the target's high byte differs from that of
  // the following instruction: from 0x8010 to 0x7FF0 takes four.
  Advance(((pc ^ next) & 0xFF00) ? 4 : 3);
}

// Operations ---------------------------------------------------------------------------------

void Cpu::Adc(std::uint32_t data) {
  // flags.c is added as a number, so it must hold exactly 0 or 1. The D flag is not consulted; the
  // addition is always binary.
  const std::uint32_t sum = a + flags.c + data;
  // Overflow means both inputs share a sign and the result does not. 0x50 + 0x50 = 0xA0: the
  // inputs agree in bit 7, the sum differs, so v becomes 0x80. v counts as set for any nonzero
  // value, since Bit stores 0x40 and ARR stores 1.
  flags.v = ~(a ^ data) & (a ^ sum) & 0x80;
  flags.c = sum >> 8 & 1;
  a = sum & 0xFF;
  // nz keeps the result itself in place of separate N and Z flags. A zero low byte means Z; bit 7,
  // or bit 8 as used by Bit, means N.
  flags.nz = a;
}

// Subtraction adds the complement; the overflow rule of ADC then matches SBC's.
void Cpu::Sbc(std::uint32_t data) { Adc(data ^ 0xFF); }

// The assignments chain from right to left: the register changes first and nz receives the same
// value. Operands are bytes, so a stays within 0xFF without a mask.
void Cpu::And(std::uint32_t data) { flags.nz = a &= data; }
void Cpu::Ora(std::uint32_t data) { flags.nz = a |= data; }
void Cpu::Eor(std::uint32_t data) { flags.nz = a ^= data; }
void Cpu::Lda(std::uint32_t data) { flags.nz = a = data; }
void Cpu::Ldx(std::uint32_t data) { flags.nz = x = data; }
void Cpu::Ldy(std::uint32_t data) { flags.nz = y = data; }

// Subtracts without borrow-in and leaves v and the register alone. When reg is below data the
// unsigned difference wraps: 0x10 - 0x20 = 0xFFFFFFF0 has bit 8 set, so c becomes 0. For reg at or
// above data bit 8 is clear and c becomes 1.
void Cpu::Compare(std::uint32_t reg, std::uint32_t data) {
  const std::uint32_t diff = reg - data;
  flags.c = (~diff >> 8) & 1;
  flags.nz = diff & 0xFF;
}

void Cpu::Bit(std::uint32_t data) {
  flags.v = data & 0x40;
  // Z comes from a & data but N from data alone, which one byte cannot express, so N goes to bit
  // 8. With a = 0x01 and data = 0x80, nz is 0x100: the low byte is zero for Z while bit 8 reports
  // N.
  flags.nz = ((a & data) ? 1U : 0U) | (data & 0x80) << 1;
}

std::uint32_t Cpu::Asl(std::uint32_t data) {
  flags.c = data >> 7;
  return flags.nz = (data << 1) & 0xFF;
}

std::uint32_t Cpu::Lsr(std::uint32_t data) {
  flags.c = data & 1;
  return flags.nz = data >> 1;
}

std::uint32_t Cpu::Rol(std::uint32_t data) {
  // The old carry enters at bit 0 and has to be used before the next line replaces it. Data 0x80
  // with carry 1 gives 0x01 and carry 1.
  const std::uint32_t result = ((data << 1) & 0xFF) | flags.c;
  flags.c = data >> 7;
  return flags.nz = result;
}

std::uint32_t Cpu::Ror(std::uint32_t data) {
  // The old carry enters at bit 7, again before it is replaced: data 0x01 with carry 1 gives 0x80
  // and carry 1.
  const std::uint32_t result = data >> 1 | flags.c << 7;
  flags.c = data & 1;
  return flags.nz = result;
}

// The mask makes 0xFF wrap to 0x00, and in Dec 0x00 wrap to 0xFF. Neither touches the carry.
std::uint32_t Cpu::Inc(std::uint32_t data) { return flags.nz = (data + 1) & 0xFF; }
std::uint32_t Cpu::Dec(std::uint32_t data) { return flags.nz = (data - 1) & 0xFF; }

void Cpu::Anc(std::uint32_t data) {
  // NotifyOp receives a mnemonic and a single-bit value; each mnemonic in this code has its own
  // bit, so a new one needs an unused bit.
  NotifyOp("ANC", 0x1);
  flags.nz = a &= data;
  // The carry copies bit 7 of the result, matching N.
  flags.c = a >> 7;
}

void Cpu::Lax(std::uint32_t data) {
  NotifyOp("LAX", 0x80);
  flags.nz = a = x = data;
}

std::uint32_t Cpu::Dcp(std::uint32_t data) {
  NotifyOp("DCP", 0x10);
  data = (data - 1) & 0xFF;
  // The flags come from comparing a with the decremented byte, not from the decrement. The byte is
  // returned for the Rmw templates to store.
  Compare(a, data);
  return data;
}

std::uint32_t Cpu::Isb(std::uint32_t data) {
  NotifyOp("ISB", 0x20);
  data = (data + 1) & 0xFF;
  // The incremented byte is subtracted from a with the current carry as borrow, so a and all
  // arithmetic flags come from Sbc while memory gets the increment.
  Sbc(data);
  return data;
}

std::uint32_t Cpu::Rla(std::uint32_t data) {
  NotifyOp("RLA", 0x200);
  const std::uint32_t result = ((data << 1) & 0xFF) | flags.c;
  flags.c = data >> 7;
  // Memory receives the rotated byte, but nz describes a after the AND.
  flags.nz = a &= result;
  return result;
}

std::uint32_t Cpu::Rra(std::uint32_t data) {
  NotifyOp("RRA", 0x400);
  const std::uint32_t result = data >> 1 | flags.c << 7;
  // The bit shifted out must reach flags.c before Adc, which adds it. With data 0x03, carry 0 and
  // a = 0x10, the result is 0x01 and the carry 1, so a becomes 0x12.
  flags.c = data & 1;
  Adc(result);
  return result;
}

std::uint32_t Cpu::Slo(std::uint32_t data) {
  NotifyOp("SLO", 0x20000);
  flags.c = data >> 7;
  const std::uint32_t result = (data << 1) & 0xFF;
  flags.nz = a |= result;
  return result;
}

std::uint32_t Cpu::Sre(std::uint32_t data) {
  NotifyOp("SRE", 0x40000);
  flags.c = data & 1;
  const std::uint32_t result = data >> 1;
  flags.nz = a ^= result;
  return result;
}

// Returns the value to be stored; no flag or register changes.
std::uint32_t Cpu::Sax() {
  NotifyOp("SAX", 0x800);
  return a & x;
}

std::uint32_t Cpu::Sha(std::uint32_t address) {
  NotifyOp("SHA", 0x2000);
  // The mask is the high byte of the indexed address plus one: address 0x1234 gives 0x13. For high
  // byte 0xFF it is 0x100, which has no bits in common with a byte, so 0 is stored.
  return a & x & ((address >> 8) + 1);
}

// The operand is skipped unread.
void Cpu::Dop(std::uint32_t cycles) {
  ++pc;
  Advance(cycles);
  NotifyOp("DOP", 0x80000);
}

// An absolute X read whose result is dropped.
void Cpu::Top() {
  // Going through AbsReg_R keeps the real reads, and the extra read and cycle on a page crossing.
  AbsReg_R(x);
  NotifyOp("TOP", 0x100000);
}

void Cpu::Jam() {
  Advance(2);
  // Steps back onto the opcode itself, so each further execution lands here again while time still
  // moves on by two cycles. The jammed flag limits the interrupt reset and the user event to the
  // first pass.
  pc = (pc - 1) & 0xFFFF;
  if (!jammed) {
    jammed = 1;
    interrupt.Reset();
    NotifyUser(EVENT_CPU_JAM, nullptr);
  }
}

// Instructions that change I: the count is advanced before the interrupt rules apply.

void Cpu::Cli() {
  Advance(2);
  if (flags.i) {
    flags.i = 0;
    if (interrupt.low) {
      // On a 6502 the instruction after CLI still runs before a pending IRQ. The deadline is
      // therefore set one count past the present instead of entering the ISR here.
      interrupt.irqClock = cycles.count + 1;
      LowerMark(interrupt.irqClock);
    }
  }
}

void Cpu::Sei() {
  Advance(2);
  if (!flags.i) {
    flags.i = 4;
    interrupt.irqClock = NONE;
    if (interrupt.low) DoISR(IRQ_VECTOR);
  }
}

void Cpu::Plp() {
  Advance(4);
  const std::uint32_t before = flags.i;
  flags.Unpack(Pull());
  if (interrupt.low && before != flags.i) {
    if (before) {
      interrupt.irqClock = cycles.count + 1;
      LowerMark(interrupt.irqClock);
    } else {
      interrupt.irqClock = NONE;
      DoISR(IRQ_VECTOR);
    }
  }
}

void Cpu::Rti() {
  Advance(6);
  // Status comes off first, then pc low and pc high, the reverse of the push order. Unlike RTS, no
  // one is added to the address.
  flags.Unpack(Pull());
  const std::uint32_t low = Pull();
  pc = low | Pull() << 8;
  if (interrupt.low && !flags.i) {
    interrupt.irqClock = 0;
    cycles.nextEvent = 0;
  } else {
    interrupt.irqClock = NONE;
  }
}

// Handlers ------------------------------------------------------------------------------------

void Cpu::op0x00() {
  // pc is already past the opcode, and BRK also skips the byte after it: an opcode at 0x8000
  // pushes 0x8002.
  const std::uint32_t ret = (pc + 1) & 0xFFFF;
  Push(ret >> 8);
  Push(ret & 0xFF);
  // Bit 0x10 is the B flag, which exists only in the pushed copy and marks a software break. The
  // push must precede flags.i = 4 so that RTI restores the old I.
  Push(flags.Pack() | 0x10);
  Advance(7);
  flags.i = 4;
  interrupt.irqClock = NONE;
  // The vector address is requested only after the seven cycles are counted; asking earlier would
  // do so at an earlier clock.
  const std::uint32_t vector = FetchIRQISRVector();
  const std::uint32_t low = Peek(vector);
  pc = low | Peek(vector + 1) << 8;
}

void Cpu::op0x01() { Ora(IndX_R()); }
void Cpu::op0x02() { Jam(); }
void Cpu::op0x03() { RmwIndX<&Cpu::Slo>(); }
void Cpu::op0x04() { Dop(3); }
void Cpu::op0x05() { Ora(Zp_R()); }
void Cpu::op0x06() { RmwZp<&Cpu::Asl>(); }
void Cpu::op0x07() { RmwZp<&Cpu::Slo>(); }
void Cpu::op0x08() {
  Push(flags.Pack() | 0x10);
  Advance(3);
}
void Cpu::op0x09() { Ora(Imm_R()); }
void Cpu::op0x0A() {
  a = Asl(a);
  Advance(2);
}
void Cpu::op0x0B() { Anc(Imm_R()); }
void Cpu::op0x0C() {
  // The two operand bytes are skipped without any bus read, and with no index the time is fixed at
  // four cycles, unlike Top.
  pc += 2;
  Advance(4);
  NotifyOp("TOP", 0x100000);
}
void Cpu::op0x0D() { Ora(Abs_R()); }
void Cpu::op0x0E() { RmwAbs<&Cpu::Asl>(); }
void Cpu::op0x0F() { RmwAbs<&Cpu::Slo>(); }

// N sits in bit 7 after ordinary results and in bit 8 after Bit; the shift folds both into bit 7.
// An nz of 0x100 becomes 0x80 and counts as negative.
void Cpu::op0x10() { Branch(!((flags.nz | flags.nz >> 1) & 0x80)); }
void Cpu::op0x11() { Ora(IndY_R()); }
void Cpu::op0x12() { Jam(); }
void Cpu::op0x13() { RmwIndY<&Cpu::Slo>(); }
void Cpu::op0x14() { Dop(4); }
void Cpu::op0x15() { Ora(ZpReg_R(x)); }
void Cpu::op0x16() { RmwZpX<&Cpu::Asl>(); }
void Cpu::op0x17() { RmwZpX<&Cpu::Slo>(); }
void Cpu::op0x18() {
  flags.c = 0;
  Advance(2);
}
void Cpu::op0x19() { Ora(AbsReg_R(y)); }
void Cpu::op0x1A() { Advance(2); }
void Cpu::op0x1B() { RmwAbsY<&Cpu::Slo>(); }
void Cpu::op0x1C() { Top(); }
void Cpu::op0x1D() { Ora(AbsReg_R(x)); }
void Cpu::op0x1E() { RmwAbsX<&Cpu::Asl>(); }
void Cpu::op0x1F() { RmwAbsX<&Cpu::Slo>(); }

void Cpu::op0x20() {
  // The pushed address is the last byte of the instruction, not the next one: JSR at 0x8000 pushes
  // 0x8002 and RTS adds the missing one. It must be taken before Fetch16 moves pc.
  const std::uint32_t ret = pc + 1;
  Push(ret >> 8 & 0xFF);
  Push(ret & 0xFF);
  pc = Fetch16();
  Advance(6);
}

void Cpu::op0x21() { And(IndX_R()); }
void Cpu::op0x22() { Jam(); }
void Cpu::op0x23() { RmwIndX<&Cpu::Rla>(); }
void Cpu::op0x24() { Bit(Zp_R()); }
void Cpu::op0x25() { And(Zp_R()); }
void Cpu::op0x26() { RmwZp<&Cpu::Rol>(); }
void Cpu::op0x27() { RmwZp<&Cpu::Rla>(); }
void Cpu::op0x28() { Plp(); }
void Cpu::op0x29() { And(Imm_R()); }
void Cpu::op0x2A() {
  a = Rol(a);
  Advance(2);
}
void Cpu::op0x2B() { Anc(Imm_R()); }
void Cpu::op0x2C() { Bit(Abs_R()); }
void Cpu::op0x2D() { And(Abs_R()); }
void Cpu::op0x2E() { RmwAbs<&Cpu::Rol>(); }
void Cpu::op0x2F() { RmwAbs<&Cpu::Rla>(); }

void Cpu::op0x30() { Branch((flags.nz | flags.nz >> 1) & 0x80); }
void Cpu::op0x31() { And(IndY_R()); }
void Cpu::op0x32() { Jam(); }
void Cpu::op0x33() { RmwIndY<&Cpu::Rla>(); }
void Cpu::op0x34() { Dop(4); }
void Cpu::op0x35() { And(ZpReg_R(x)); }
void Cpu::op0x36() { RmwZpX<&Cpu::Rol>(); }
void Cpu::op0x37() { RmwZpX<&Cpu::Rla>(); }
void Cpu::op0x38() {
  // Exactly 1, since Adc adds the flag and the rotates shift it into the result.
  flags.c = 1;
  Advance(2);
}
void Cpu::op0x39() { And(AbsReg_R(y)); }
void Cpu::op0x3A() { Advance(2); }
void Cpu::op0x3B() { RmwAbsY<&Cpu::Rla>(); }
void Cpu::op0x3C() { Top(); }
void Cpu::op0x3D() { And(AbsReg_R(x)); }
void Cpu::op0x3E() { RmwAbsX<&Cpu::Rol>(); }
void Cpu::op0x3F() { RmwAbsX<&Cpu::Rla>(); }

void Cpu::op0x40() { Rti(); }
void Cpu::op0x41() { Eor(IndX_R()); }
void Cpu::op0x42() { Jam(); }
void Cpu::op0x43() { RmwIndX<&Cpu::Sre>(); }
void Cpu::op0x44() { Dop(3); }
void Cpu::op0x45() { Eor(Zp_R()); }
void Cpu::op0x46() { RmwZp<&Cpu::Lsr>(); }
void Cpu::op0x47() { RmwZp<&Cpu::Sre>(); }
void Cpu::op0x48() {
  Push(a);
  Advance(3);
}
void Cpu::op0x49() { Eor(Imm_R()); }
void Cpu::op0x4A() {
  a = Lsr(a);
  Advance(2);
}

void Cpu::op0x4B() {
  const std::uint32_t data = Imm_R();
  NotifyOp("ASR", 0x8);
  // AND followed by a logical shift right; the carry is bit 0 of the AND. With a = 0x05 and data
  // 0x03, t is 1, so a becomes 0 and the carry 1.
  const std::uint32_t t = a & data;
  flags.c = t & 1;
  flags.nz = a = t >> 1;
}

void Cpu::op0x4C() {
  pc = Fetch16();
  Advance(3);
}
void Cpu::op0x4D() { Eor(Abs_R()); }
void Cpu::op0x4E() { RmwAbs<&Cpu::Lsr>(); }
void Cpu::op0x4F() { RmwAbs<&Cpu::Sre>(); }

void Cpu::op0x50() { Branch(!flags.v); }
void Cpu::op0x51() { Eor(IndY_R()); }
void Cpu::op0x52() { Jam(); }
void Cpu::op0x53() { RmwIndY<&Cpu::Sre>(); }
void Cpu::op0x54() { Dop(4); }
void Cpu::op0x55() { Eor(ZpReg_R(x)); }
void Cpu::op0x56() { RmwZpX<&Cpu::Lsr>(); }
void Cpu::op0x57() { RmwZpX<&Cpu::Sre>(); }
void Cpu::op0x58() { Cli(); }
void Cpu::op0x59() { Eor(AbsReg_R(y)); }
void Cpu::op0x5A() { Advance(2); }
void Cpu::op0x5B() { RmwAbsY<&Cpu::Sre>(); }
void Cpu::op0x5C() { Top(); }
void Cpu::op0x5D() { Eor(AbsReg_R(x)); }
void Cpu::op0x5E() { RmwAbsX<&Cpu::Lsr>(); }
void Cpu::op0x5F() { RmwAbsX<&Cpu::Sre>(); }

void Cpu::op0x60() {
  // The low byte comes off first because op0x20 pushed the high byte first.
  const std::uint32_t low = Pull();
  // Not masked: a return to $10000 is repaired by the overflow ports.
  pc = (low | Pull() << 8) + 1;
  Advance(6);
}

void Cpu::op0x61() { Adc(IndX_R()); }
void Cpu::op0x62() { Jam(); }
void Cpu::op0x63() { RmwIndX<&Cpu::Rra>(); }
void Cpu::op0x64() { Dop(3); }
void Cpu::op0x65() { Adc(Zp_R()); }
void Cpu::op0x66() { RmwZp<&Cpu::Ror>(); }
void Cpu::op0x67() { RmwZp<&Cpu::Rra>(); }
void Cpu::op0x68() {
  flags.nz = a = Pull();
  Advance(4);
}
void Cpu::op0x69() { Adc(Imm_R()); }
void Cpu::op0x6A() {
  a = Ror(a);
  Advance(2);
}

void Cpu::op0x6B() {
  const std::uint32_t data = Imm_R();
  NotifyOp("ARR", 0x4);
  // AND followed by a rotate right through the old carry, but the new carry is bit 6 of the result
  // and v is bit 6 xor bit 5. With a & data = 0x80 and carry 0 the result is 0x40, so both c and v
  // become 1.
  const std::uint32_t result = (a & data) >> 1 | flags.c << 7;
  flags.nz = a = result;
  flags.c = result >> 6 & 1;
  flags.v = (result >> 6 ^ result >> 5) & 1;
}

void Cpu::op0x6C() {
  // The pointer's high byte never carries: JMP ($10FF) takes its high byte from $1000.
  const std::uint32_t pointer = Fetch16();
  const std::uint32_t low = Peek(pointer);
  pc = low | Peek((pointer & 0xFF00) | ((pointer + 1) & 0xFF)) << 8;
  Advance(5);
}

void Cpu::op0x6D() { Adc(Abs_R()); }
void Cpu::op0x6E() { RmwAbs<&Cpu::Ror>(); }
void Cpu::op0x6F() { RmwAbs<&Cpu::Rra>(); }

void Cpu::op0x70() { Branch(flags.v); }
void Cpu::op0x71() { Adc(IndY_R()); }
void Cpu::op0x72() { Jam(); }
void Cpu::op0x73() { RmwIndY<&Cpu::Rra>(); }
void Cpu::op0x74() { Dop(4); }
void Cpu::op0x75() { Adc(ZpReg_R(x)); }
void Cpu::op0x76() { RmwZpX<&Cpu::Ror>(); }
void Cpu::op0x77() { RmwZpX<&Cpu::Rra>(); }
void Cpu::op0x78() { Sei(); }
void Cpu::op0x79() { Adc(AbsReg_R(y)); }
void Cpu::op0x7A() { Advance(2); }
void Cpu::op0x7B() { RmwAbsY<&Cpu::Rra>(); }
void Cpu::op0x7C() { Top(); }
void Cpu::op0x7D() { Adc(AbsReg_R(x)); }
void Cpu::op0x7E() { RmwAbsX<&Cpu::Ror>(); }
void Cpu::op0x7F() { RmwAbsX<&Cpu::Rra>(); }

void Cpu::op0x80() { Dop(2); }
void Cpu::op0x81() { Store(IndX_W(), a); }
void Cpu::op0x82() { Dop(2); }

void Cpu::op0x83() {
  // The address is resolved in its own statement because C++ does not fix the order of arguments:
  // Sax could otherwise call NotifyOp before the operand is fetched and its cycles are counted.
  const std::uint32_t address = IndX_W();
  Store(address, Sax());
}

void Cpu::op0x84() { Zp_W(y); }
void Cpu::op0x85() { Zp_W(a); }
void Cpu::op0x86() { Zp_W(x); }
void Cpu::op0x87() { Zp_W(Sax()); }
void Cpu::op0x88() {
  flags.nz = y = (y - 1) & 0xFF;
  Advance(2);
}
void Cpu::op0x89() { Dop(2); }
void Cpu::op0x8A() {
  flags.nz = a = x;
  Advance(2);
}

void Cpu::op0x8B() {
  const std::uint32_t data = Imm_R();
  NotifyOp("ANE", 0x2);
  // Only bits 0 and 4 of the old a have influence, the others being forced to 1 by 0xEE. With x
  // and data at 0xFF, a = 0x00 yields 0xEE and a = 0x11 yields 0xFF.
  flags.nz = a = (a | 0xEE) & x & data;
}

void Cpu::op0x8C() { Store(Abs_W(), y); }
void Cpu::op0x8D() { Store(Abs_W(), a); }
void Cpu::op0x8E() { Store(Abs_W(), x); }

void Cpu::op0x8F() {
  const std::uint32_t address = Abs_W();
  Store(address, Sax());
}

void Cpu::op0x90() { Branch(!flags.c); }
void Cpu::op0x91() { Store(IndY_W(), a); }
void Cpu::op0x92() { Jam(); }

void Cpu::op0x93() {
  // The address is needed twice, as the target and for the mask in Sha, yet IndY_W may run only
  // once since it fetches and counts cycles.
  const std::uint32_t address = IndY_W();
  Store(address, Sha(address));
}

void Cpu::op0x94() { ZpReg_W(x, y); }
void Cpu::op0x95() { ZpReg_W(x, a); }
void Cpu::op0x96() { ZpReg_W(y, x); }
void Cpu::op0x97() { ZpReg_W(y, Sax()); }
void Cpu::op0x98() {
  flags.nz = a = y;
  Advance(2);
}
void Cpu::op0x99() { Store(AbsReg_W(y), a); }
void Cpu::op0x9A() {
  // No flags change here, whereas the opposite transfer in op0xBA sets nz.
  sp = x;
  Advance(2);
}

void Cpu::op0x9B() {
  const std::uint32_t address = AbsReg_W(y);
  NotifyOp("SHS", 0x4000);
  // sp is replaced before the store, whose value derives from the new sp. With a = 0xFF, x = 0x3F
  // and address 0x0234, sp becomes 0x3F and 0x3F & 0x03 = 0x03 is written.
  sp = a & x;
  Store(address, sp & ((address >> 8) + 1));
}

void Cpu::op0x9C() {
  const std::uint32_t address = AbsReg_W(x);
  NotifyOp("SHY", 0x10000);
  // As in Sha, the mask is the indexed address's high byte plus one, here applied to y alone:
  // address 0x0310 with y = 0xFF stores 0x04.
  Store(address, y & ((address >> 8) + 1));
}

void Cpu::op0x9D() { Store(AbsReg_W(x), a); }

void Cpu::op0x9E() {
  const std::uint32_t address = AbsReg_W(y);
  NotifyOp("SHX", 0x8000);
  Store(address, x & ((address >> 8) + 1));
}

void Cpu::op0x9F() {
  const std::uint32_t address = AbsReg_W(y);
  Store(address, Sha(address));
}

void Cpu::op0xA0() { Ldy(Imm_R()); }
void Cpu::op0xA1() { Lda(IndX_R()); }
void Cpu::op0xA2() { Ldx(Imm_R()); }
void Cpu::op0xA3() { Lax(IndX_R()); }
void Cpu::op0xA4() { Ldy(Zp_R()); }
void Cpu::op0xA5() { Lda(Zp_R()); }
void Cpu::op0xA6() { Ldx(Zp_R()); }
void Cpu::op0xA7() { Lax(Zp_R()); }
void Cpu::op0xA8() {
  flags.nz = y = a;
  Advance(2);
}
void Cpu::op0xA9() { Lda(Imm_R()); }
void Cpu::op0xAA() {
  flags.nz = x = a;
  Advance(2);
}

void Cpu::op0xAB() {
  const std::uint32_t data = Imm_R();
  NotifyOp("LXA", 0x100);
  // The operand goes straight into both registers; the old a plays no part.
  flags.nz = a = x = data;
}

void Cpu::op0xAC() { Ldy(Abs_R()); }
void Cpu::op0xAD() { Lda(Abs_R()); }
void Cpu::op0xAE() { Ldx(Abs_R()); }
void Cpu::op0xAF() { Lax(Abs_R()); }

void Cpu::op0xB0() { Branch(flags.c); }
void Cpu::op0xB1() { Lda(IndY_R()); }
void Cpu::op0xB2() { Jam(); }
void Cpu::op0xB3() { Lax(IndY_R()); }
void Cpu::op0xB4() { Ldy(ZpReg_R(x)); }
void Cpu::op0xB5() { Lda(ZpReg_R(x)); }
void Cpu::op0xB6() { Ldx(ZpReg_R(y)); }
void Cpu::op0xB7() { Lax(ZpReg_R(y)); }
void Cpu::op0xB8() {
  flags.v = 0;
  Advance(2);
}
void Cpu::op0xB9() { Lda(AbsReg_R(y)); }
void Cpu::op0xBA() {
  flags.nz = x = sp;
  Advance(2);
}

void Cpu::op0xBB() {
  const std::uint32_t data = AbsReg_R(y);
  NotifyOp("LAS", 0x40);
  // One value, memory and sp combined, lands in a, x and sp: data 0xF0 with sp 0x3C gives 0x30.
  // The stack pointer therefore moves.
  flags.nz = sp = x = a = data & sp;
}

void Cpu::op0xBC() { Ldy(AbsReg_R(x)); }
void Cpu::op0xBD() { Lda(AbsReg_R(x)); }
void Cpu::op0xBE() { Ldx(AbsReg_R(y)); }
void Cpu::op0xBF() { Lax(AbsReg_R(y)); }

void Cpu::op0xC0() { Compare(y, Imm_R()); }
void Cpu::op0xC1() { Compare(a, IndX_R()); }
void Cpu::op0xC2() { Dop(2); }
void Cpu::op0xC3() { RmwIndX<&Cpu::Dcp>(); }
void Cpu::op0xC4() { Compare(y, Zp_R()); }
void Cpu::op0xC5() { Compare(a, Zp_R()); }
void Cpu::op0xC6() { RmwZp<&Cpu::Dec>(); }
void Cpu::op0xC7() { RmwZp<&Cpu::Dcp>(); }
void Cpu::op0xC8() {
  flags.nz = y = (y + 1) & 0xFF;
  Advance(2);
}
void Cpu::op0xC9() { Compare(a, Imm_R()); }
void Cpu::op0xCA() {
  flags.nz = x = (x - 1) & 0xFF;
  Advance(2);
}

void Cpu::op0xCB() {
  const std::uint32_t data = Imm_R();
  NotifyOp("SBX", 0x1000);
  // The incoming carry is ignored and v stays as it was. With a & x = 0x0C, data 0x05 leaves 7 and
  // carry 1; data 0x10 wraps to 0xFFFFFFFC, so x becomes 0xFC and the carry 0.
  const std::uint32_t diff = (a & x) - data;
  flags.c = diff < 0x100 ? 1 : 0;
  flags.nz = x = diff & 0xFF;
}

void Cpu::op0xCC() { Compare(y, Abs_R()); }
void Cpu::op0xCD() { Compare(a, Abs_R()); }
void Cpu::op0xCE() { RmwAbs<&Cpu::Dec>(); }
void Cpu::op0xCF() { RmwAbs<&Cpu::Dcp>(); }

// The mask drops bit 8, where Bit keeps N; without it an nz of 0x100 would look nonzero although Z
// is set.
void Cpu::op0xD0() { Branch(flags.nz & 0xFF); }
void Cpu::op0xD1() { Compare(a, IndY_R()); }
void Cpu::op0xD2() { Jam(); }
void Cpu::op0xD3() { RmwIndY<&Cpu::Dcp>(); }
void Cpu::op0xD4() { Dop(4); }
void Cpu::op0xD5() { Compare(a, ZpReg_R(x)); }
void Cpu::op0xD6() { RmwZpX<&Cpu::Dec>(); }
void Cpu::op0xD7() { RmwZpX<&Cpu::Dcp>(); }
void Cpu::op0xD8() {
  // D is only kept as state: Adc and Sbc work in binary either way.
  flags.d = 0;
  Advance(2);
}
void Cpu::op0xD9() { Compare(a, AbsReg_R(y)); }
void Cpu::op0xDA() { Advance(2); }
void Cpu::op0xDB() { RmwAbsY<&Cpu::Dcp>(); }
void Cpu::op0xDC() { Top(); }
void Cpu::op0xDD() { Compare(a, AbsReg_R(x)); }
void Cpu::op0xDE() { RmwAbsX<&Cpu::Dec>(); }
void Cpu::op0xDF() { RmwAbsX<&Cpu::Dcp>(); }

void Cpu::op0xE0() { Compare(x, Imm_R()); }
void Cpu::op0xE1() { Sbc(IndX_R()); }
void Cpu::op0xE2() { Dop(2); }
void Cpu::op0xE3() { RmwIndX<&Cpu::Isb>(); }
void Cpu::op0xE4() { Compare(x, Zp_R()); }
void Cpu::op0xE5() { Sbc(Zp_R()); }
void Cpu::op0xE6() { RmwZp<&Cpu::Inc>(); }
void Cpu::op0xE7() { RmwZp<&Cpu::Isb>(); }
void Cpu::op0xE8() {
  flags.nz = x = (x + 1) & 0xFF;
  Advance(2);
}
void Cpu::op0xE9() { Sbc(Imm_R()); }
void Cpu::op0xEA() { Advance(2); }
// Same action and timing as op0xE9, and no NotifyOp call.
void Cpu::op0xEB() { Sbc(Imm_R()); }
void Cpu::op0xEC() { Compare(x, Abs_R()); }
void Cpu::op0xED() { Sbc(Abs_R()); }
void Cpu::op0xEE() { RmwAbs<&Cpu::Inc>(); }
void Cpu::op0xEF() { RmwAbs<&Cpu::Isb>(); }

void Cpu::op0xF0() { Branch(!(flags.nz & 0xFF)); }
void Cpu::op0xF1() { Sbc(IndY_R()); }
void Cpu::op0xF2() { Jam(); }
void Cpu::op0xF3() { RmwIndY<&Cpu::Isb>(); }
void Cpu::op0xF4() { Dop(4); }
void Cpu::op0xF5() { Sbc(ZpReg_R(x)); }
void Cpu::op0xF6() { RmwZpX<&Cpu::Inc>(); }
void Cpu::op0xF7() { RmwZpX<&Cpu::Isb>(); }
void Cpu::op0xF8() {
  flags.d = 8;
  Advance(2);
}
void Cpu::op0xF9() { Sbc(AbsReg_R(y)); }
void Cpu::op0xFA() { Advance(2); }
void Cpu::op0xFB() { RmwAbsY<&Cpu::Isb>(); }
void Cpu::op0xFC() { Top(); }
void Cpu::op0xFD() { Sbc(AbsReg_R(x)); }
void Cpu::op0xFE() { RmwAbsX<&Cpu::Inc>(); }
void Cpu::op0xFF() { RmwAbsX<&Cpu::Isb>(); }

// Indexed directly by the opcode byte, so order is meaning: entry n has to be the handler for
// opcode n, and 256 entries cover every byte without a range check. writeClocks uses the same
// index, so a handler whose write cycles change needs its entry there changed too.
void (Cpu::*const Cpu::opcodes[256])() = {
    &Cpu::op0x00, &Cpu::op0x01, &Cpu::op0x02, &Cpu::op0x03, &Cpu::op0x04, &Cpu::op0x05, &Cpu::op0x06, &Cpu::op0x07,
    &Cpu::op0x08, &Cpu::op0x09, &Cpu::op0x0A, &Cpu::op0x0B, &Cpu::op0x0C, &Cpu::op0x0D, &Cpu::op0x0E, &Cpu::op0x0F,
    &Cpu::op0x10, &Cpu::op0x11, &Cpu::op0x12, &Cpu::op0x13, &Cpu::op0x14, &Cpu::op0x15, &Cpu::op0x16, &Cpu::op0x17,
    &Cpu::op0x18, &Cpu::op0x19, &Cpu::op0x1A, &Cpu::op0x1B, &Cpu::op0x1C, &Cpu::op0x1D, &Cpu::op0x1E, &Cpu::op0x1F,
    &Cpu::op0x20, &Cpu::op0x21, &Cpu::op0x22, &Cpu::op0x23, &Cpu::op0x24, &Cpu::op0x25, &Cpu::op0x26, &Cpu::op0x27,
    &Cpu::op0x28, &Cpu::op0x29, &Cpu::op0x2A, &Cpu::op0x2B, &Cpu::op0x2C, &Cpu::op0x2D, &Cpu::op0x2E, &Cpu::op0x2F,
    &Cpu::op0x30, &Cpu::op0x31, &Cpu::op0x32, &Cpu::op0x33, &Cpu::op0x34, &Cpu::op0x35, &Cpu::op0x36, &Cpu::op0x37,
    &Cpu::op0x38, &Cpu::op0x39, &Cpu::op0x3A, &Cpu::op0x3B, &Cpu::op0x3C, &Cpu::op0x3D, &Cpu::op0x3E, &Cpu::op0x3F,
    &Cpu::op0x40, &Cpu::op0x41, &Cpu::op0x42, &Cpu::op0x43, &Cpu::op0x44, &Cpu::op0x45, &Cpu::op0x46, &Cpu::op0x47,
    &Cpu::op0x48, &Cpu::op0x49, &Cpu::op0x4A, &Cpu::op0x4B, &Cpu::op0x4C, &Cpu::op0x4D, &Cpu::op0x4E, &Cpu::op0x4F,
    &Cpu::op0x50, &Cpu::op0x51, &Cpu::op0x52, &Cpu::op0x53, &Cpu::op0x54, &Cpu::op0x55, &Cpu::op0x56, &Cpu::op0x57,
    &Cpu::op0x58, &Cpu::op0x59, &Cpu::op0x5A, &Cpu::op0x5B, &Cpu::op0x5C, &Cpu::op0x5D, &Cpu::op0x5E, &Cpu::op0x5F,
    &Cpu::op0x60, &Cpu::op0x61, &Cpu::op0x62, &Cpu::op0x63, &Cpu::op0x64, &Cpu::op0x65, &Cpu::op0x66, &Cpu::op0x67,
    &Cpu::op0x68, &Cpu::op0x69, &Cpu::op0x6A, &Cpu::op0x6B, &Cpu::op0x6C, &Cpu::op0x6D, &Cpu::op0x6E, &Cpu::op0x6F,
    &Cpu::op0x70, &Cpu::op0x71, &Cpu::op0x72, &Cpu::op0x73, &Cpu::op0x74, &Cpu::op0x75, &Cpu::op0x76, &Cpu::op0x77,
    &Cpu::op0x78, &Cpu::op0x79, &Cpu::op0x7A, &Cpu::op0x7B, &Cpu::op0x7C, &Cpu::op0x7D, &Cpu::op0x7E, &Cpu::op0x7F,
    &Cpu::op0x80, &Cpu::op0x81, &Cpu::op0x82, &Cpu::op0x83, &Cpu::op0x84, &Cpu::op0x85, &Cpu::op0x86, &Cpu::op0x87,
    &Cpu::op0x88, &Cpu::op0x89, &Cpu::op0x8A, &Cpu::op0x8B, &Cpu::op0x8C, &Cpu::op0x8D, &Cpu::op0x8E, &Cpu::op0x8F,
    &Cpu::op0x90, &Cpu::op0x91, &Cpu::op0x92, &Cpu::op0x93, &Cpu::op0x94, &Cpu::op0x95, &Cpu::op0x96, &Cpu::op0x97,
    &Cpu::op0x98, &Cpu::op0x99, &Cpu::op0x9A, &Cpu::op0x9B, &Cpu::op0x9C, &Cpu::op0x9D, &Cpu::op0x9E, &Cpu::op0x9F,
    &Cpu::op0xA0, &Cpu::op0xA1, &Cpu::op0xA2, &Cpu::op0xA3, &Cpu::op0xA4, &Cpu::op0xA5, &Cpu::op0xA6, &Cpu::op0xA7,
    &Cpu::op0xA8, &Cpu::op0xA9, &Cpu::op0xAA, &Cpu::op0xAB, &Cpu::op0xAC, &Cpu::op0xAD, &Cpu::op0xAE, &Cpu::op0xAF,
    &Cpu::op0xB0, &Cpu::op0xB1, &Cpu::op0xB2, &Cpu::op0xB3, &Cpu::op0xB4, &Cpu::op0xB5, &Cpu::op0xB6, &Cpu::op0xB7,
    &Cpu::op0xB8, &Cpu::op0xB9, &Cpu::op0xBA, &Cpu::op0xBB, &Cpu::op0xBC, &Cpu::op0xBD, &Cpu::op0xBE, &Cpu::op0xBF,
    &Cpu::op0xC0, &Cpu::op0xC1, &Cpu::op0xC2, &Cpu::op0xC3, &Cpu::op0xC4, &Cpu::op0xC5, &Cpu::op0xC6, &Cpu::op0xC7,
    &Cpu::op0xC8, &Cpu::op0xC9, &Cpu::op0xCA, &Cpu::op0xCB, &Cpu::op0xCC, &Cpu::op0xCD, &Cpu::op0xCE, &Cpu::op0xCF,
    &Cpu::op0xD0, &Cpu::op0xD1, &Cpu::op0xD2, &Cpu::op0xD3, &Cpu::op0xD4, &Cpu::op0xD5, &Cpu::op0xD6, &Cpu::op0xD7,
    &Cpu::op0xD8, &Cpu::op0xD9, &Cpu::op0xDA, &Cpu::op0xDB, &Cpu::op0xDC, &Cpu::op0xDD, &Cpu::op0xDE, &Cpu::op0xDF,
    &Cpu::op0xE0, &Cpu::op0xE1, &Cpu::op0xE2, &Cpu::op0xE3, &Cpu::op0xE4, &Cpu::op0xE5, &Cpu::op0xE6, &Cpu::op0xE7,
    &Cpu::op0xE8, &Cpu::op0xE9, &Cpu::op0xEA, &Cpu::op0xEB, &Cpu::op0xEC, &Cpu::op0xED, &Cpu::op0xEE, &Cpu::op0xEF,
    &Cpu::op0xF0, &Cpu::op0xF1, &Cpu::op0xF2, &Cpu::op0xF3, &Cpu::op0xF4, &Cpu::op0xF5, &Cpu::op0xF6, &Cpu::op0xF7,
    &Cpu::op0xF8, &Cpu::op0xF9, &Cpu::op0xFA, &Cpu::op0xFB, &Cpu::op0xFC, &Cpu::op0xFD, &Cpu::op0xFE, &Cpu::op0xFF,
};

}  // namespace Core
}  // namespace Vud
