#pragma once
// The protection counters that some VS games read at $5E00/$5E01: a read of $5E00 clears the
// counter, each read of $5E01 answers by the count so far and advances it. A game's rule gives
// its state chunk, the bits of the counter a state keeps and the answer to each count.
//
//   struct Cartridge::VsSystem::RbiBaseballRule { CHUNK, SAVED_BITS, Answer(count) };
//   using RbiBaseball = CounterProtection<RbiBaseballRule>;   (in Cartridge::VsSystem)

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

}  // namespace Core
}  // namespace Vud
