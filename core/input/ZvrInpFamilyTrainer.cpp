/*
 * Poke refreshes the contact mask from a waiting record, then copies the selected group of four
 * pads into peek, and port 1 returns that until the next write. Taking the record clears input, so
 * later writes only reselect from the same mask. Both sides of the mat feed this one mask.
 */
#include "core/input/ZvrInpFamilyTrainer.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('F', 'T');
constexpr std::uint32_t PADS = 0x1E;
// Side B shares eight of side A's contacts.
constexpr unsigned SIDE_B_PADS[Controllers::FamilyTrainer::NUM_SIDE_B_BUTTONS] = {2, 1, 7, 6, 5, 4, 10, 9};

// ANDing these masks accumulates presses: pad 5 gives 0x1FBF, with only bit 6 clear.
constexpr std::uint32_t Pressed(unsigned pad) { return 0x1FFF & ~(1U << (pad + 1)); }

}  // namespace

FamilyTrainer::FamilyTrainer(Cpu& cpu) : Device(cpu, Api::Input::FAMILYTRAINER) {}

void FamilyTrainer::Reset() {
  peek = 0;
  state = 0xFFFFFFFF;
}

void FamilyTrainer::Poke(std::uint32_t data) {
  if (Controllers* const record = input) {
    input = nullptr;
    Controllers::FamilyTrainer& mat = record->familyTrainer;
    if (Polled(mat)) {
      state = 0xFFFFFFFF;
      for (unsigned i = 0; i < Controllers::FamilyTrainer::NUM_SIDE_A_BUTTONS; ++i)
        if (mat.sideA[i]) state &= Pressed(i);
      for (unsigned j = 0; j < Controllers::FamilyTrainer::NUM_SIDE_B_BUTTONS; ++j)
        if (mat.sideB[j]) state &= Pressed(SIDE_B_PADS[j]);
    }
  }
  // The lowest clear select bit wins. Pads 8-11 occupy bits 9-12, so shifting by 8 brings them to
  // bits 1-4.
  if (!(data & 1))
    peek = (state >> 8) & PADS;
  else if (!(data & 2))
    peek = (state >> 4) & PADS;
  else if (!(data & 4))
    peek = state & PADS;
  else
    peek = 0;
}

std::uint32_t FamilyTrainer::Peek(std::uint32_t port) { return port == 1 ? peek : 0; }

void FamilyTrainer::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(ChunkOf(CHUNK_LETTERS, port)).Write8(static_cast<std::uint8_t>(peek)).End();
}

void FamilyTrainer::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_LETTERS) peek = loader.Read8() & PADS;
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
