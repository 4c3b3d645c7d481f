// The save-state container: the whole machine as one chunk tree, each component in its own
// chunk, read back in whatever order the chunks come.

#include "api/ZvrApiUser.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrState.hpp"
#include "core/input/ZvrInpAdapter.hpp"
#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {

namespace {

constexpr std::uint32_t STATE_ROOT = ChunkId('Z', 'V', 'R', '\x1A');
constexpr std::uint32_t STATE_INFO = ChunkId("NFO");
constexpr std::uint32_t STATE_CPU = ChunkId("CPU");
constexpr std::uint32_t STATE_APU = ChunkId("APU");
constexpr std::uint32_t STATE_PPU = ChunkId("PPU");
constexpr std::uint32_t STATE_IMAGE = ChunkId("IMG");
constexpr std::uint32_t STATE_PORTS = ChunkId("PRT");
constexpr std::uint32_t STATE_FOUR_SCORE = ChunkId("4SC");
// A device chunk's id holds its port character in bits 16 to 23; LoadPorts hands the remaining
// bits to the device as its letters.
constexpr std::uint32_t PORT_CHARACTER_SHIFT = 16;
constexpr std::uint32_t PORT_CHARACTER_MASK = 0xFFU << PORT_CHARACTER_SHIFT;
constexpr char EXPANSION_PORT = 'X';

// Null unless the adapter has the port count of a four-port one and really is an AdapterFour, so
// callers must test the result.
Input::AdapterFour* FourPorts(Input::Adapter* adapter) {
  return adapter->NumPorts() == Input::AdapterFour::NUM_PORTS ? dynamic_cast<Input::AdapterFour*>(adapter) : nullptr;
}

// With no callback installed nobody can be asked, and the state is accepted.
bool UserAcceptsOtherImage() {
  const auto& ask = Api::User::questionCallback;
  return !ask || ask(QUESTION_STATE_OF_OTHER_IMAGE);
}

}  // namespace

void Machine::SaveState(State::Saver& saver) const {
  saver.Begin(STATE_ROOT);

  // Written first, so that a refusal in LoadInfo comes before any other chunk has been applied.
  // The CRC is 0 without an image, which LoadInfo takes as nothing to compare.
  saver.Begin(STATE_INFO).Write32(image ? image->GetPrgCrc() : 0).Write32(frame).End();
  cpu.SaveState(saver, STATE_CPU, STATE_APU);
  ppu.SaveState(saver, STATE_PPU);
  if (image) image->SaveState(saver, STATE_IMAGE);

  saver.Begin(STATE_PORTS);
  if (const Input::AdapterFour* four = FourPorts(adapter)) four->SaveState(saver, STATE_FOUR_SCORE);
  for (std::uint32_t port = 0; port < adapter->NumPorts(); ++port)
    adapter->GetDevice(port)->SaveState(saver, static_cast<std::uint8_t>('0' + port));
  expansion->SaveState(saver, EXPANSION_PORT);
  saver.End();

  saver.End();
}

bool Machine::LoadState(State::Loader& loader, bool resetOnError) {
  // A user's state may be refused after other chunks were already applied: keep a way back,
  // for a sound file as for a game.
  const bool canRestore = loader.CheckCrc() && (state & ON) && (state & IMAGE);
  if (canRestore) {
    // The snapshot must be complete before the first chunk is read, because from then on the
    // components are overwritten one by one.
    State::Saver saver(stateBefore, true);
    SaveState(saver);
  }

  try {
    // Thrown inside the try, so a wrong root id also passes through the catch below with its
    // restore or reset.
    if (loader.Begin() != STATE_ROOT) throw InvalidFile;

    bool changed = false;
    bool imageLoaded = false;
    while (const std::uint32_t chunk = loader.Begin()) {
      switch (chunk) {
        case STATE_INFO:
          if (!LoadInfo(loader)) {
            // Closes the info chunk and then the root, since a refusal leaves the loop early. An
            // undo is needed only when a chunk before this one was applied.
            loader.End();
            loader.End();
            if (changed) {
              if (canRestore) {
                State::Loader restore(stateBefore.Begin(), stateBefore.Size(), false);
                LoadState(restore, true);
              } else {
                Reset(true);
              }
            }
            return false;
          }
          break;
        case STATE_CPU:
        case STATE_APU:
          cpu.LoadState(loader, STATE_CPU, STATE_APU, chunk);
          break;
        case STATE_PPU:
          ppu.LoadState(loader);
          break;
        case STATE_IMAGE:
          if (image) {
            image->LoadState(loader);
            imageLoaded = true;
          }
          break;
        case STATE_PORTS:
          LoadPorts(loader);
          break;
        default:
          break;
      }
      changed = true;
      loader.End();
    }
    loader.End();
    // Reached only after the whole tree has been read; a state that throws or is refused on the
    // way is not committed.
    if (imageLoaded) image->CommitState();
    return true;
  } catch (...) {
    // Never run a half-loaded state: the game goes on from where it was, or starts afresh.
    if (canRestore) {
      State::Loader restore(stateBefore.Begin(), stateBefore.Size(), false);
      LoadState(restore, true);
    } else if (resetOnError) {
      Reset(true);
    }
    throw;
  }
}

bool Machine::LoadInfo(State::Loader& loader) {
  const std::uint32_t crc = loader.Read32();
  // The user is asked last, and only for a checked state whose CRC is nonzero and differs from the
  // loaded image's. A refusal leaves frame untouched.
  if (loader.CheckCrc() && crc != 0 && image && crc != image->GetPrgCrc() &&
      !UserAcceptsOtherImage())
    return false;
  frame = loader.Read32();
  return true;
}

void Machine::LoadPorts(State::Loader& loader) {
  // The resets come first so that a device without a chunk in the state keeps nothing from before.
  adapter->Reset();
  expansion->Reset();

  Input::AdapterFour* const four = FourPorts(adapter);
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == STATE_FOUR_SCORE) {
      if (four) four->LoadState(loader);
    } else {
      const char port = static_cast<char>(chunk >> PORT_CHARACTER_SHIFT);
      // For example, id 0x314450 gives port '1' (0x31) and letters 0x4450.
      const std::uint32_t letters = chunk & ~PORT_CHARACTER_MASK;
      Input::Device* device = nullptr;
      if (port == EXPANSION_PORT)
        device = expansion;
      else if (port >= '0' && static_cast<std::uint32_t>(port - '0') < adapter->NumPorts())
        device = adapter->GetDevice(static_cast<std::uint32_t>(port - '0'));
      if (device) device->LoadState(loader, letters);
    }
    loader.End();
  }
}

}  // namespace Core
}  // namespace Vud
