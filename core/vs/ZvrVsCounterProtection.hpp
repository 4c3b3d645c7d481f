#pragma once
// The protection counters that RbiBaseball and TkoBoxing read at $5E00/$5E01: a read of $5E00
// clears the counter, each read of $5E01 answers by the count so far and advances it. A game's
// rule gives its state chunk, the bits of the counter a state keeps and the answer to each
// count; Cartridge::VsSystem names each game as CounterProtection<its rule>.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrIoPort.hpp"
#include "core/ZvrState.hpp"
#include "core/vs/ZvrVsSystem.hpp"

namespace Vud {
namespace Core {

template <class Rule>
class Cartridge::VsSystem::CounterProtection : public Cartridge::VsSystem {
 public:
  explicit CounterProtection(Context& context) : VsSystem(context) {}

  std::uint32_t Peek_5E00(std::uint32_t) {
    counter = 0;
    return 0x00;
  }
  std::uint32_t Peek_5E01(std::uint32_t) { return Rule::Answer(counter++); }

  static constexpr std::uint32_t CHUNK_ID = Rule::CHUNK;

 private:
  void Reset() override {
    counter = 0;
    cpu.Map(0x5E00).Set(&Io::Peeker<CounterProtection, &CounterProtection::Peek_5E00>);
    cpu.Map(0x5E01).Set(&Io::Peeker<CounterProtection, &CounterProtection::Peek_5E01>);
  }

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_ID).Write8(static_cast<std::uint8_t>(counter & Rule::SAVED_BITS)).End();
  }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == CHUNK_ID) counter = loader.Read8() & Rule::SAVED_BITS;
  }

  std::uint32_t counter = 0;
};

struct Cartridge::VsSystem::RbiBaseballRule {
  static constexpr std::uint32_t CHUNK = AsciiId<'R', 'B', 'I'>::V;
  static constexpr std::uint32_t SAVED_BITS = 0xFF;

  // The tenth read after the reset of the counter answers differently.
  static std::uint32_t Answer(std::uint32_t count) { return count == 9 ? 0x6F : 0xB4; }
};

// A table of 32 answers, walked round.
struct Cartridge::VsSystem::TkoBoxingRule {
  static constexpr std::uint32_t CHUNK = AsciiId<'T', 'K', 'O'>::V;
  static constexpr std::uint32_t SAVED_BITS = 0x1F;

  static std::uint32_t Answer(std::uint32_t count) {
    static constexpr std::uint8_t securityData[32] = {
        0xFF, 0xBF, 0xB7, 0x97, 0x97, 0x17, 0x57, 0x4F, 0x6F, 0x6B, 0xEB, 0xA9, 0xB1, 0x90, 0x94, 0x14,
        0x56, 0x4E, 0x6F, 0x6B, 0xEB, 0xA9, 0xB1, 0x90, 0xD4, 0x5C, 0x3E, 0x26, 0x87, 0x83, 0x13, 0x00};
    return securityData[count & 0x1F];
  }
};

}  // namespace Core
}  // namespace Vud
