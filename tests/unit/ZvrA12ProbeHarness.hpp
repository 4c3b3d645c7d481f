#pragma once
// A bench whose board's A12 counter the test drives itself, one rise at a time: Probed is the
// board class with a Line(address, cycle) that hands the address to its A12 timer.

#include <cstdint>
#include <string>

#include "ZvrFpBoardHarness.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace ZvrTest {

template <class Probed>
class A12Bench : public FpBoardBench {
 public:
  explicit A12Bench(const BoardSetup& setup) : FpBoardBench(setup, &Vud::Core::Boards::BoardFactory::Make<Probed>) {}

  // One rise of A12 gapDots after the previous one.
  void Rise(std::uint32_t gapDots = 100) {
    cycle += gapDots * ppu.GetClock();
    static_cast<Probed&>(*board).Line(0x0000, cycle);
    static_cast<Probed&>(*board).Line(0x1000, cycle);
  }

  // The bytes of a counter record in the state: sub-chunk inner of the board's chunk.
  std::string Record(const char (&chunk)[4], const char (&inner)[4], std::size_t size) const {
    const std::string state = SaveState();
    return state.substr(FindChunk(state, inner, FindChunk(state, chunk)), size);
  }

  std::uint32_t cycle = 1000;
};

}  // namespace ZvrTest
