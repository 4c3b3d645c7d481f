#pragma once
// Cheat codes: a CPU address reads as a given value, optionally only where the value it would
// otherwise read equals a compare value. Codes for CPU RAM are written into RAM at every frame
// start; codes for higher addresses answer the reads themselves through a CPU port link.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrIoPort.hpp"
#include "core/ZvrResult.hpp"
#include "core/ZvrVector.hpp"

namespace Vud {
namespace Core {

class Cheats {
 public:
  // Codes below this address patch CPU RAM.
  enum : std::uint32_t { FIRST_HIGH_ADDRESS = 0x2000, LINK_LEVEL = 9 };

  explicit Cheats(Cpu& cpu);
  ~Cheats();
  Cheats(const Cheats&) = delete;
  Cheats& operator=(const Cheats&) = delete;

  // 0 added, 1 the same code is already there, 8 the code at that address was replaced.
  // activate: a game is loaded, so a new high code answers reads at once.
  Result SetCode(std::uint16_t address, std::uint8_t data, std::uint8_t compare, bool useCompare, bool activate);
  // Index: the low codes in address order, then the high codes in address order.
  Result DeleteCode(std::uint32_t index);
  Result GetCode(std::uint32_t index, std::uint16_t* address, std::uint8_t* data, std::uint8_t* compare,
                 bool* useCompare) const;
  void ClearCodes();
  std::uint32_t NumCodes() const { return static_cast<std::uint32_t>(loCodes.Size() + hiCodes.Size()); }

  // After every CPU reset, which drops all port links.
  void Reset();
  void BeginFrame(bool frameLocked);

 private:
  struct LoCode {
    std::uint16_t address;
    std::uint8_t data;
    std::uint8_t compare;
    bool useCompare;
  };

  struct HiCode {
    std::uint16_t address;
    std::uint8_t data;
    std::uint8_t compare;
    bool useCompare;
    // The port this code stands in front of; valid while linked.
    const Io::Port* port;
  };

  template <class Code>
  static std::size_t LowerBound(const Vector<Code>& codes, std::uint32_t address);
  template <class Code>
  static Result Store(Vector<Code>& codes, const Code& code, std::size_t* inserted);
  template <class Code>
  static void Erase(Vector<Code>& codes, std::size_t index);
  template <class Code>
  static void Trim(Vector<Code>& codes);
  template <class Code>
  static void Copy(const Code& code, std::uint16_t* address, std::uint8_t* data, std::uint8_t* compare,
                   bool* useCompare);

  Io::Port WizardPort();
  void Link(HiCode& code);
  void Unlink(const HiCode& code);

  std::uint32_t Peek_Wizard(std::uint32_t address);
  void Poke_Wizard(std::uint32_t address, std::uint32_t data);

  Cpu& cpu;
  bool frameLocked = false;
  Vector<LoCode> loCodes;
  Vector<HiCode> hiCodes;
};

}  // namespace Core
}  // namespace Vud
