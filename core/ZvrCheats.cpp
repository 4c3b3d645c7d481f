/*
 * Applies cheat codes in two ways, split by address. Codes below FIRST_HIGH_ADDRESS are written
 * into CPU RAM by BeginFrame, while the others hook a port into the CPU's address chain and alter
 * reads in Peek_Wizard. Both lists stay sorted by address with one code per address, which the
 * binary search needs. Reset must follow the CPU's own reset, because it links every high code
 * anew.
 */
#include "core/ZvrCheats.hpp"

namespace Vud {
namespace Core {

Cheats::Cheats(Cpu& cpu) : cpu(cpu) {}

// Unlinks the ports, which point to this object and must not outlive it in the CPU.
Cheats::~Cheats() { ClearCodes(); }

// Returns the first index whose address is not below the given one, or Size() if there is none.
// For 0x8000, 0x9000, 0xA000 and a search for 0x9000 it returns 1.
template <class Code>
std::size_t Cheats::LowerBound(const Vector<Code>& codes, std::uint32_t address) {
  std::size_t first = 0;
  std::size_t count = codes.Size();
  while (count) {
    const std::size_t half = count / 2;
    if (codes[first + half].address < address) {
      first += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return first;
}

template <class Code>
Result Cheats::Store(Vector<Code>& codes, const Code& code, std::size_t* inserted) {
  const std::size_t at = LowerBound(codes, code.address);
  if (at < codes.Size() && codes[at].address == code.address) {
    Code& old = codes[at];
    // The compare value matters only while it is in use, so a difference in an unused one is no
    // change.
    if (old.data == code.data && old.useCompare == code.useCompare && (!code.useCompare || old.compare == code.compare))
      return NothingToDo;
    // Copies the fields one by one so that a high code keeps its port and stays linked.
    old.data = code.data;
    old.compare = code.compare;
    old.useCompare = code.useCompare;
    return ReplacedWarning;
  }
  // Grows the list by one, then slides the tail up to open the gap. Inserting at 1 into three
  // codes moves two. Elements move as raw bytes, so a code type must stay trivially copyable.
  codes.PushBack(code);
  Vector<void>::Move(codes.Begin() + at + 1, codes.Begin() + at, (codes.Size() - 1 - at) * sizeof(Code));
  codes[at] = code;
  *inserted = at;
  return Success;
}

template <class Code>
void Cheats::Erase(Vector<Code>& codes, std::size_t index) {
  Vector<void>::Move(codes.Begin() + index, codes.Begin() + index + 1, (codes.Size() - 1 - index) * sizeof(Code));
  codes.PopBack();
}

template <class Code>
void Cheats::Trim(Vector<Code>& codes) {
  if (codes.Capacity() == codes.Size()) return;
  Vector<Code> trimmed(codes.Begin(), codes.Size());
  codes = static_cast<Vector<Code>&&>(trimmed);
}

// Link and Unlink both build the port here, so they name the same object and handlers.
Io::Port Cheats::WizardPort() {
  return Io::Port(this, &Io::Peeker<Cheats, &Cheats::Peek_Wizard>, &Io::Poker<Cheats, &Cheats::Poke_Wizard>);
}

void Cheats::Link(HiCode& code) { code.port = cpu.Link(code.address, LINK_LEVEL, WizardPort()); }

void Cheats::Unlink(const HiCode& code) { cpu.Unlink(code.address, WizardPort()); }

Result Cheats::SetCode(std::uint16_t address, std::uint8_t data, std::uint8_t compare, bool useCompare,
                       bool activate) {
  std::size_t inserted = 0;
  if (address < FIRST_HIGH_ADDRESS) return Store(loCodes, LoCode{address, data, compare, useCompare}, &inserted);

  const Result result = Store(hiCodes, HiCode{address, data, compare, useCompare, nullptr}, &inserted);
  // A replaced code needs no new link, as Peek_Wizard reads the list on each access. A code added
  // without activate stays unlinked until Reset.
  if (result == Success && activate) {
    try {
      Link(hiCodes[inserted]);
    } catch (...) {
      // Takes the code out again, so a failed link leaves no entry behind.
      Erase(hiCodes, inserted);
      throw;
    }
  }
  return result;
}

Result Cheats::DeleteCode(std::uint32_t index) {
  if (index < loCodes.Size()) {
    Erase(loCodes, index);
    return Success;
  }
  // Indexes run through the low codes first: with two of them, index 3 is the second high code.
  // GetCode counts the same way.
  index -= static_cast<std::uint32_t>(loCodes.Size());
  if (index >= hiCodes.Size()) return BadParameter;
  // A code that was never linked is not in the chain, and unlinking it finds nothing.
  if (hiCodes[index].port) Unlink(hiCodes[index]);
  // Comes after unlinking, since Peek_Wizard expects an entry for each linked address.
  Erase(hiCodes, index);
  return Success;
}

template <class Code>
void Cheats::Copy(const Code& code, std::uint16_t* address, std::uint8_t* data, std::uint8_t* compare,
                  bool* useCompare) {
  if (address) *address = code.address;
  if (data) *data = code.data;
  if (compare) *compare = code.compare;
  if (useCompare) *useCompare = code.useCompare;
}

Result Cheats::GetCode(std::uint32_t index, std::uint16_t* address, std::uint8_t* data, std::uint8_t* compare,
                       bool* useCompare) const {
  if (index < loCodes.Size()) {
    Copy(loCodes[index], address, data, compare, useCompare);
    return Success;
  }
  index -= static_cast<std::uint32_t>(loCodes.Size());
  if (index >= hiCodes.Size()) return BadParameter;
  Copy(hiCodes[index], address, data, compare, useCompare);
  return Success;
}

void Cheats::ClearCodes() {
  for (const HiCode* code = hiCodes.Begin(); code != hiCodes.End(); ++code)
    if (code->port) Unlink(*code);
  loCodes.Destroy();
  hiCodes.Destroy();
}

void Cheats::Reset() {
  Trim(loCodes);
  Trim(hiCodes);
  // The CPU reset freed every link, so the old forward pointers are gone already.
  for (HiCode* code = hiCodes.Begin(); code != hiCodes.End(); ++code) code->port = nullptr;
  // All ports are null by now, so if a link throws, the codes not yet reached are known to be
  // unlinked.
  for (HiCode* code = hiCodes.Begin(); code != hiCodes.End(); ++code) Link(*code);
}

void Cheats::BeginFrame(bool locked) {
  frameLocked = locked;
  if (locked) return;
  std::uint8_t* const ram = cpu.GetRam();
  for (const LoCode* code = loCodes.Begin(); code != loCodes.End(); ++code) {
    // The mask folds mirrored addresses onto the RAM itself and keeps the index in range.
    std::uint8_t& byte = ram[code->address & (Cpu::RAM_SIZE - 1)];
    if (!code->useCompare || byte == code->compare) byte = code->data;
  }
}

std::uint32_t Cheats::Peek_Wizard(std::uint32_t address) {
  // No check for a match is made: the handler is reached through linked addresses, and those have
  // an entry.
  const HiCode& code = hiCodes[LowerBound(hiCodes, address)];
  if (frameLocked) return code.port->Peek(address);
  if (!code.useCompare) return code.data;
  const std::uint32_t data = code.port->Peek(address);
  // With compare 0x10 and data 0x20, an underlying 0x10 reads as 0x20 and 0x11 passes unchanged.
  return data != code.compare ? data : code.data;
}

void Cheats::Poke_Wizard(std::uint32_t address, std::uint32_t data) {
  // Writes go on to the port underneath, even for a code that replaces reads.
  hiCodes[LowerBound(hiCodes, address)].port->Poke(address, data);
}

}  // namespace Core
}  // namespace Vud
