/*
 * Joins a key matrix to an optional tape recorder. The recorder runs from a CPU hook that catches
 * up with the CPU's cycle count, one sample at a time, either turning tape samples into the input
 * bit or storing the last $4016 write as a sample. Play and Record install the hook through Start;
 * a stop during a frame leaves it installed, and EndFrame removes it. The tape lives in memory,
 * loaded from the file at construction and saved at destruction.
 */
#include "core/input/ZvrInpFamilyKeyboard.hpp"

#include "api/ZvrApiTapeRecorder.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('F', 'B');
constexpr std::uint32_t CHUNK_KBD = ChunkId("KBD");
constexpr std::uint32_t CHUNK_DTR = ChunkId("DTR");
constexpr std::uint32_t CHUNK_PLY = ChunkId("PLY");
constexpr std::uint32_t CHUNK_REC = ChunkId("REC");
constexpr std::uint32_t CHUNK_DAT = ChunkId("DAT");

// Tape levels: a sample at or above HIGH reads as 2, at or below LOW as 0, between them the
// previous bit stays.
enum : std::uint8_t { HIGH = 140, LOW = 116, RECORD_HIGH = 144, RECORD_LOW = 112 };
constexpr std::uint32_t TAPE_BIT = 2;

void Notify(Api::TapeRecorder::Event event) {
  if (Api::TapeRecorder::eventCallback) Api::TapeRecorder::eventCallback(event);
}

}  // namespace

FamilyKeyboard::DataRecorder::DataRecorder(Cpu& cpu) : cpu(cpu) { file.Load(File::TAPE, stream, MAX_LENGTH); }

FamilyKeyboard::DataRecorder::~DataRecorder() {
  // A destructor must not throw; a failed save loses only what the frontend refused.
  try {
    // The hook holds a pointer to this object, so it has to go before the object does.
    Stop(true);
    if (stream.Size()) file.Save(File::TAPE, stream.Begin(), static_cast<std::uint32_t>(stream.Size()));
  } catch (...) {
  }
}

std::uint32_t FamilyKeyboard::DataRecorder::Multiplier() const { return cpu.GetClockDivider() * SAMPLE_RATE; }

Result FamilyKeyboard::DataRecorder::Play() {
  if (status == PLAYING) return NothingToDo;
  // Stop must come between recording and playing.
  if (status == RECORDING || !stream.Size()) return NotReady;
  status = PLAYING;
  Start();
  return Success;
}

Result FamilyKeyboard::DataRecorder::Record() {
  if (status == RECORDING) return NothingToDo;
  if (status == PLAYING) return NotReady;
  status = RECORDING;
  // A new recording replaces the whole tape rather than adding to it.
  stream.Clear();
  Start();
  return Success;
}

void FamilyKeyboard::DataRecorder::Start() {
  // Must be nonzero while the hook is installed, since EndFrame uses it to tell whether there is a
  // hook to look after.
  clockBase = cpu.GetClockBase();
  multiplier = Multiplier();
  cpu.AddHook(TapeHook());
  Notify(status == PLAYING ? Api::TapeRecorder::EVENT_PLAYING : Api::TapeRecorder::EVENT_RECORDING);
}

// Pass false while the CPU may be running its hooks. clockBase then stays set, which together with
// a zero multiplier tells EndFrame to remove the hook. The tape content is kept, but the position
// goes back to the start.
Result FamilyKeyboard::DataRecorder::Stop(bool removeHook) {
  if (removeHook) cpu.RemoveHook(TapeHook());
  if (status == STOPPED) return NothingToDo;
  status = STOPPED;
  multiplier = 0;
  cycles = 0;
  in = 0;
  out = 0;
  pos = 0;
  Notify(Api::TapeRecorder::EVENT_STOPPED);
  return Success;
}

void FamilyKeyboard::DataRecorder::Reset() {
  // With clockBase at 0 EndFrame returns at once and does not try to remove a hook.
  clockBase = 0;
  Stop(false);
}

void FamilyKeyboard::DataRecorder::Hook_Tape() {
  // After a stop multiplier and cycles are both 0, so a hook still installed finds nothing to do
  // and neither plays nor records.
  const std::uint64_t target = std::uint64_t{cpu.GetCycles()} * multiplier;
  // With multiplier 32000 and clockBase 320000 a sample lasts 10 clocks. At clock 25 the target is
  // 800000, so three samples are handled and cycles ends at 960000, ahead of the target.
  while (cycles < target) {
    if (status == PLAYING) {
      // The end of the tape stops playback by itself, and the frontend is notified through Stop.
      if (pos >= stream.Size()) {
        Stop(false);
        return;
      }
      const std::uint8_t sample = stream[pos++];
      if (sample >= HIGH)
        in = TAPE_BIT;
      else if (sample <= LOW)
        in = 0;
    } else {
      if (stream.Size() >= MAX_LENGTH) {
        Stop(false);
        return;
      }
      // Recorded high only when the low three bits of the last write are all set. 144 and 112 lie
      // outside the 116 to 140 band, so on playback they read back as 2 and 0.
      stream.PushBack((out & 7) == 7 ? RECORD_HIGH : RECORD_LOW);
    }
    cycles += clockBase;
  }
}

void FamilyKeyboard::DataRecorder::EndFrame() {
  if (!clockBase) return;
  if (multiplier) {
    const std::uint64_t frame = std::uint64_t{cpu.GetFrameCycles()} * multiplier;
    // The CPU's cycle count starts again each frame, so the frame's length is taken off and the
    // lead is carried over: 960000 after a frame of 800000 leaves 160000.
    cycles = cycles > frame ? cycles - frame : 0;
  } else {
    // Stopped during the frame: the hook could not leave while the CPU ran it.
    cpu.RemoveHook(TapeHook());
    clockBase = 0;
  }
}

void FamilyKeyboard::DataRecorder::SaveState(State::Saver& saver, std::uint32_t id) const {
  // Nothing is written for a stopped recorder with an empty tape, so a loader cannot count on
  // finding this chunk.
  if (status == STOPPED && !stream.Size()) return;
  saver.Begin(id);
  if (status == PLAYING) {
    saver.Begin(CHUNK_PLY)
        .Write32(pos)
        .Write8(static_cast<std::uint8_t>(in))
        .Write32(static_cast<std::uint32_t>(cycles))
        .Write32(multiplier)
        .End();
  } else if (status == RECORDING) {
    saver.Begin(CHUNK_REC)
        .Write8(static_cast<std::uint8_t>(out))
        .Write32(static_cast<std::uint32_t>(cycles))
        .Write32(multiplier)
        .End();
  }
  if (stream.Size()) {
    const std::uint32_t size = static_cast<std::uint32_t>(stream.Size());
    saver.Begin(CHUNK_DAT).Write32(size).Compress(stream.Begin(), size).End();
  }
  saver.End();
}

void FamilyKeyboard::DataRecorder::LoadState(State::Loader& loader) {
  // Removes the hook as well, so that Start below installs it afresh for the restored mode.
  Stop(true);
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_DAT) {
      const std::uint32_t size = loader.Read32();
      // Checked before resizing, so a bad size neither allocates memory nor touches the current
      // tape.
      if (size >= 1 && size <= MAX_LENGTH) {
        stream.Resize(size);
        loader.Uncompress(stream.Begin(), size);
      }
    } else if ((chunk == CHUNK_PLY || chunk == CHUNK_REC) && status == STOPPED) {
      // Only the first mode chunk counts; once it has set the status, later ones are skipped.
      if (chunk == CHUNK_PLY) {
        status = PLAYING;
        pos = loader.Read32();
        in = loader.Read8() & TAPE_BIT;
      } else {
        status = RECORDING;
        out = loader.Read8();
      }
      // Held in 64 bits so that the product below cannot overflow. A saved value of 1000 at
      // multiplier 32000 becomes 2000 on a machine whose multiplier is 64000.
      const std::uint64_t saved = loader.Read32();
      const std::uint32_t savedMultiplier = loader.Read32();
      // Rescaled to this machine's clock, and never beyond a frame and one sample ahead of the
      // hook, whatever the state said.
      const std::uint64_t rescaled = savedMultiplier ? saved * Multiplier() / savedMultiplier : 0;
      const std::uint64_t bound = std::uint64_t{cpu.GetFrameCycles()} * Multiplier() + cpu.GetClockBase();
      cycles = rescaled < bound ? rescaled : bound;
    }
    loader.End();
  }
  // Tested only after the loop because SaveState writes the position before the tape data, so the
  // size is not known earlier. A position at or beyond the end stops the tape.
  if (status == PLAYING && pos >= stream.Size())
    Stop(false);
  else if (status != STOPPED)
    Start();
}

FamilyKeyboard::FamilyKeyboard(Cpu& cpu, bool withRecorder)
    : Device(cpu, Api::Input::FAMILYKEYBOARD), recorder(withRecorder ? new DataRecorder(cpu) : nullptr) {}

void FamilyKeyboard::Reset() {
  matrix.Reset();
  if (recorder) recorder->Reset();
}

void FamilyKeyboard::Poke(std::uint32_t data) {
  // The recorder sees every write, including those meant for selecting keys.
  if (recorder) recorder->SetOut(data);
  matrix.Poke(data);
}

std::uint32_t FamilyKeyboard::Peek(std::uint32_t port) {
  // Port 0 carries only the tape bit; the keys are on port 1.
  if (port == 0) return recorder ? recorder->GetIn() : 0;
  // Without a record the matrix gets null. The record is not taken, so later reads in the frame
  // can use it too.
  return matrix.Peek(input ? &input->familyKeyboard : nullptr);
}

void FamilyKeyboard::EndFrame() {
  if (recorder) recorder->EndFrame();
}

Result FamilyKeyboard::PlayTape() { return recorder ? recorder->Play() : NotReady; }

Result FamilyKeyboard::RecordTape() { return recorder ? recorder->Record() : NotReady; }

Result FamilyKeyboard::StopTape() { return recorder ? recorder->Stop(false) : NothingToDo; }

void FamilyKeyboard::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(ChunkOf(CHUNK_LETTERS, port));
  saver.Begin(CHUNK_KBD).Write8(matrix.Pack()).End();
  if (recorder) recorder->SaveState(saver, CHUNK_DTR);
  saver.End();
}

void FamilyKeyboard::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_LETTERS) return;
  // Needed because a state may hold no recorder chunk; the tape then stops but keeps its content.
  if (recorder) recorder->Stop(false);
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_KBD)
      matrix.Unpack(loader.Read8());
    else if (chunk == CHUNK_DTR && recorder)
      recorder->LoadState(loader);
    loader.End();
  }
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
