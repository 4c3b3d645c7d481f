/*
 * Records play in a ring of keys and plays it backwards by emulating one key forwards while the
 * pictures of the key after it are shown in reverse. Execute is the entry for each frame: it first
 * carries out a turn asked for by Start or Stop, then runs a forward or a backward frame. In
 * forward play the port handlers record what the game reads into the current key; in backward play
 * they feed those bytes back, so the key can be replayed from its saved state. An exception during
 * a frame clears the whole history.
 */
#include "core/ZvrTrackerRewinder.hpp"

#include <cstring>

#include "api/ZvrApiRewinder.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {

namespace {

// What a read of $4016/$4017 gives once the recording is used up: the open-bus bits alone.
constexpr std::uint32_t EMPTY_READ = 0x40;
// The order matters: the handlers index links with address & 1, which is 0 for 0x4016 and 1 for
// 0x4017.
constexpr std::uint32_t PORT_ADDRESSES[2] = {0x4016, 0x4017};

}  // namespace

// Keys ----------------------------------------------------------------------------------------

void Tracker::Rewinder::Key::Empty() {
  state.str(std::string());
  state.clear();
  input.Destroy();
  // An invalid key is the end of the history: Start and ExecuteBackward do not go back past it.
  position = INVALID;
}

// Leaves the saved state alone, because ExecuteBackward loads it right afterwards.
void Tracker::Rewinder::Key::Restart() {
  input.Clear();
  position = 0;
}

// Pictures ------------------------------------------------------------------------------------

void Tracker::Rewinder::ReverseVideo::Begin() {
  direction = 1;
  index = 0;
  screens.Resize(NUM_FRAMES * Video::Screen::PIXELS);
}

// Each end is used twice: after slot 59 only the direction flips, so the next picture uses slot 59
// again, and likewise at slot 0. Pictures stored upwards are thus taken out newest first.
void Tracker::Rewinder::ReverseVideo::Step() {
  if (direction > 0) {
    if (index == LAST_FRAME)
      direction = -1;
    else
      ++index;
  } else {
    if (index == 0)
      direction = 1;
    else
      --index;
  }
}

void Tracker::Rewinder::ReverseVideo::Store() {
  std::memcpy(Slot(), ppu.GetScreen().pixels, Video::Screen::PIXELS * sizeof(std::uint16_t));
  Step();
}

// The swap lets one ring serve two keys. At index 59 the later key's picture 59 goes to the screen
// and the earlier key's frame 0 takes its slot; 60 steps later slot 0 holds frame 59, the next one
// due.
void Tracker::Rewinder::ReverseVideo::Exchange() {
  std::uint16_t* const slot = Slot();
  std::uint16_t* const screen = ppu.GetScreen().pixels;
  for (std::uint32_t i = 0; i < Video::Screen::PIXELS; ++i) {
    const std::uint16_t shown = slot[i];
    slot[i] = screen[i];
    screen[i] = shown;
  }
  Step();
}

// Sound ---------------------------------------------------------------------------------------

void Tracker::Rewinder::ReverseSound::Enable(bool on) {
  enabled = on;
  // End clears good, so sound switched off and on again stays silent until the next Begin.
  if (!on) End();
}

void Tracker::Rewinder::ReverseSound::Begin() {
  counter = 0;
  good = true;
}

void Tracker::Rewinder::ReverseSound::End() {
  buffer.Destroy();
  good = false;
  rate = 0;
}

bool Tracker::Rewinder::ReverseSound::Rebuild() {
  const std::uint32_t newRate = apu.GetSampleRate();
  const std::uint32_t newBits = apu.GetSampleBits();
  const std::uint32_t newStereo = apu.InStereo() ? 1 : 0;
  if (!buffer.Empty() && newRate == rate && newBits == bits && newStereo == stereo) return true;

  rate = newRate;
  bits = newBits;
  stereo = newStereo;
  written = reader = 0;
  try {
    buffer.Resize(std::size_t{Frames()} * FrameBytes());
  } catch (const std::bad_alloc&) {
    // Without memory rewinding goes on silently: Store returns null and Flush writes silence.
    End();
    return false;
  }
  std::memset(buffer.Begin(), bits == 16 ? 0 : 128, buffer.Size());
  return true;
}

// The buffer holds two seconds, one half for each run of 60 frames. While one half is filled
// forwards, Flush reads the other one backwards; counter runs from 0 to 119 and the halves change
// roles at 0 and 60.
Sound::Output* Tracker::Rewinder::ReverseSound::Store() {
  if (!good || !Rebuild() || rate < 60) return nullptr;

  const std::uint32_t half = rate;
  const std::uint32_t perFrame = rate / 60;
  const std::uint32_t c = counter;
  counter = (counter + 1) % (2 * NUM_FRAMES);

  std::uint32_t length = perFrame;
  if (c == 0) {
    written = 0;
    reader = Frames();
  } else if (c == NUM_FRAMES) {
    written = half;
    reader = half;
  } else if (c == NUM_FRAMES - 1 || c == 2 * NUM_FRAMES - 1) {
    // The last frame of a half takes what the division dropped: at a rate of 22050, 59 frames of
    // 367 make 21653, so the last one gets 397 and the half is exactly full.
    const std::uint32_t end = c < NUM_FRAMES ? half : Frames();
    length = written < end ? end - written : 0;
  }

  output.samples[0] = buffer.Begin() + std::size_t{written} * FrameBytes();
  output.length[0] = length;
  output.samples[1] = nullptr;
  output.length[1] = 0;
  written += length;
  return &output;
}

// The callbacks are passed in because the global ones are empty while a MutedSound exists. A
// refused lock returns without an unlock.
void Tracker::Rewinder::ReverseSound::Flush(Sound::Output* target,
                                            const Sound::Callback<Sound::Output::LockFunction>& lock,
                                            const Sound::Callback<Sound::Output::UnlockFunction>& unlock) {
  if (!target) return;
  if (lock && !lock.function(lock.userData, *target)) return;

  const std::uint32_t frameBytes = bits ? FrameBytes() : 0;
  for (std::uint32_t span = 0; span < 2; ++span) {
    std::uint8_t* out = static_cast<std::uint8_t*>(target->samples[span]);
    if (!out) continue;
    const std::uint32_t length = target->length[span];
    // The frontend's output may be set up for other settings than the buffer; silence then.
    const std::uint32_t outBytes = (apu.GetSampleBits() / 8) << (apu.InStereo() ? 1 : 0);
    if (good && enabled && !buffer.Empty() && outBytes == frameBytes) {
      // Whole sample frames are taken in reverse, so the channels inside one keep their order.
      // Once reader is at 0, the first sample frame repeats.
      for (std::uint32_t n = 0; n < length; ++n, out += frameBytes) {
        if (reader > 0) --reader;
        std::memcpy(out, buffer.Begin() + std::size_t{reader} * frameBytes, frameBytes);
      }
    } else {
      std::memset(out, apu.GetSampleBits() == 16 ? 0 : 128, std::size_t{length} * outBytes);
    }
  }

  if (unlock) unlock.function(unlock.userData, *target);
}

Tracker::Rewinder::MutedSound::MutedSound()
    : lock(Sound::Output::lockCallback), unlock(Sound::Output::unlockCallback) {
  Sound::Output::lockCallback = {};
  Sound::Output::unlockCallback = {};
}

// Runs on an exception too, so a failed frame cannot leave the frontend without its callbacks.
Tracker::Rewinder::MutedSound::~MutedSound() {
  Sound::Output::lockCallback = lock;
  Sound::Output::unlockCallback = unlock;
}

// Rewinder ------------------------------------------------------------------------------------

Tracker::Rewinder::Rewinder(Machine& machine, bool soundOn)
    : key(&keys[LAST_FRAME]),
      sound(machine.cpu.GetApu(), soundOn),
      video(machine.ppu),
      machine(machine),
      cpu(machine.cpu) {
  Reset(true);
}

Tracker::Rewinder::~Rewinder() { LinkPorts(false); }

void Tracker::Rewinder::Report(RewinderState state) {
  if (Api::Rewinder::stateCallback) Api::Rewinder::stateCallback(state);
}

// With frame at 59 and key at the last entry, the next forward frame moves to keys[0] and saves a
// state at once. rewinding must be false before LinkPorts, which picks the handlers by it.
void Tracker::Rewinder::Reset(bool relink) {
  video.End();
  sound.End();
  if (rewinding) {
    rewinding = false;
    Report(REWINDER_FORWARD);
  }
  uturn = false;
  key = &keys[NUM_KEYS - 1];
  frame = LAST_FRAME;
  for (Key& k : keys) k.Empty();
  LinkPorts(relink);
}

Io::Port Tracker::Rewinder::ForwardPort() {
  return Io::Port(this, &Io::Peeker<Rewinder, &Rewinder::Peek_Forward>, &Io::Poker<Rewinder, &Rewinder::Poke_Port>);
}

Io::Port Tracker::Rewinder::BackwardPort() {
  return Io::Port(this, &Io::Peeker<Rewinder, &Rewinder::Peek_Backward>, &Io::Poker<Rewinder, &Rewinder::Poke_Port>);
}

// Either pair of handlers may be linked, so both are taken off before links is filled again.
void Tracker::Rewinder::LinkPorts(bool relink) {
  for (std::uint32_t i = 0; i < 2; ++i) {
    cpu.Unlink(PORT_ADDRESSES[i], ForwardPort());
    cpu.Unlink(PORT_ADDRESSES[i], BackwardPort());
    links[i] = nullptr;
  }
  if (!relink) return;
  for (std::uint32_t i = 0; i < 2; ++i)
    links[i] = cpu.Link(PORT_ADDRESSES[i], LINK_LEVEL, rewinding ? BackwardPort() : ForwardPort());
}

std::uint32_t Tracker::Rewinder::Peek_Forward(std::uint32_t address) {
  const std::uint32_t data = links[address & 1]->Peek(address);
  if (!key->Invalid()) {
    try {
      key->input.PushBack(static_cast<std::uint8_t>(data));
    } catch (const std::bad_alloc&) {
      // The game still gets its byte, but a recording with a gap would shift the later reads of a
      // replay, so the key is given up.
      key->position = Key::INVALID;
    }
  }
  return data;
}

// The address is ignored: both ports share one list, replayed in the order of the original reads.
std::uint32_t Tracker::Rewinder::Peek_Backward(std::uint32_t) {
  if (!key->Invalid() && key->position < key->input.Size()) return key->input[key->position++];
  key->position = Key::INVALID;
  return EMPTY_READ;
}

void Tracker::Rewinder::Poke_Port(std::uint32_t address, std::uint32_t data) { links[address & 1]->Poke(address, data); }

void Tracker::Rewinder::SaveKey(Key& k) {
  k.state.str(std::string());
  k.state.clear();
  State::Saver saver(&k.state, false, true);
  machine.SaveState(saver);
}

void Tracker::Rewinder::LoadKey(Key& k) {
  // A fail flag left by an earlier read would keep seekg from moving, so the flags are cleared
  // first. The state stays in the stream and can be loaded again.
  k.state.clear();
  k.state.seekg(0);
  State::Loader loader(&k.state, false);
  machine.LoadState(loader, true);
}

// Does not touch frame; the turning loops keep count themselves.
void Tracker::Rewinder::RunQuietly() { machine.Execute(nullptr, nullptr, nullptr); }

// Only sets flags. The next Execute makes the turn, and until then Stop answers NotReady.
Result Tracker::Rewinder::Start() {
  if (rewinding) return NothingToDo;
  if (uturn || Previous(*key).Invalid()) return NotReady;
  rewinding = true;
  uturn = true;
  return Success;
}

Result Tracker::Rewinder::Stop() {
  if (!rewinding) return NothingToDo;
  if (uturn) return NotReady;
  rewinding = false;
  uturn = true;
  return Success;
}

void Tracker::Rewinder::Execute(Video::Output* videoOutput, Sound::Output* soundOutput,
                                Input::Controllers* controllers) {
  try {
    if (uturn) {
      if (rewinding)
        TurnBackward();
      else
        TurnForward();
    }
    if (rewinding)
      ExecuteBackward(videoOutput, soundOutput, controllers);
    else
      ExecuteForward(videoOutput, soundOutput, controllers);
  } catch (...) {
    // A turn or replay cut short leaves key, frame and handlers out of step, so recording starts
    // afresh before the caller sees the exception.
    Reset(true);
    throw;
  }
}

void Tracker::Rewinder::ExecuteForward(Video::Output* videoOutput, Sound::Output* soundOutput,
                                       Input::Controllers* controllers) {
  const std::uint32_t a = frame++;
  if (a == LAST_FRAME) {
    frame = 0;
    // A key whose reads could not all be kept cannot be replayed.
    if (key->Invalid()) key->Empty();
    key = &Next(*key);
    key->Restart();
    // Saved before the frame runs, so that a replay from this state begins with the key's frame 0.
    SaveKey(*key);
  }
  machine.Execute(videoOutput, soundOutput, controllers);
}

void Tracker::Rewinder::ExecuteBackward(Video::Output* videoOutput, Sound::Output* soundOutput,
                                        Input::Controllers* controllers) {
  const std::uint32_t a = frame;
  if (a == LAST_FRAME) {
    frame = 0;
    key->position = 0;
    Key& earlier = Previous(*key);
    if (earlier.Invalid()) {
      // The oldest key is reached: play on from the start of the key whose first picture
      // was shown last.
      rewinding = false;
      key->Empty();
      key = &Next(*key);
      key->Restart();
      LoadKey(*key);
      video.End();
      sound.End();
      LinkPorts(true);
      Report(REWINDER_FORWARD);
      machine.Execute(videoOutput, soundOutput, controllers);
      return;
    }
    LoadKey(earlier);
    earlier.position = 0;
    key = &earlier;
  } else {
    frame = a + 1;
  }

  {
    MutedSound muted;
    // Flush must come before Store: every 60th Store moves reader to the other half, and the last
    // piece of the old half would be skipped.
    sound.Flush(soundOutput, muted.lock, muted.unlock);
    machine.Execute(nullptr, sound.Store(), controllers);
  }
  video.Exchange();
  if (videoOutput) machine.renderer.Blit(*videoOutput, machine.ppu.GetScreen(), machine.ppu.GetBurstPhase());
}

void Tracker::Rewinder::TurnBackward() {
  Report(REWINDER_PREPARING);
  uturn = false;

  // Completes the current key with the forward handlers still linked, so its remaining reads are
  // recorded. frame keeps its value for the skipping below.
  for (std::uint32_t n = frame; n < LAST_FRAME; ++n) RunQuietly();
  // In a full ring the next key is the oldest; marking it invalid stops backward play from running
  // round into the current key.
  Next(*key).position = Key::INVALID;

  video.Begin();
  sound.Begin();
  LoadKey(*key);
  key->position = 0;
  LinkPorts(true);

  {
    MutedSound muted;
    for (std::uint32_t n = 0; n < NUM_FRAMES; ++n) {
      machine.Execute(nullptr, sound.Store(), nullptr);
      video.Store();
    }
  }

  const std::uint32_t a = frame;
  // Steps over the pictures of the frames added above. With frame at 40, 19 quiet frames complete
  // the key, 19 backward steps pass pictures 59 to 41, and the first one shown is 40.
  frame = LAST_FRAME;
  for (std::uint32_t n = a; n < LAST_FRAME; ++n) {
    ExecuteBackward(nullptr, nullptr, nullptr);
    if (!rewinding) throw CorruptData;
  }
  Report(REWINDER_REWINDING);
}

void Tracker::Rewinder::TurnForward() {
  Report(REWINDER_PREPARING);
  uturn = false;

  const std::uint32_t a = frame;
  // At frame a of this key the screen shows picture 59 - a of the next one. With a = 10, 49 frames
  // finish this key and 50 more reach frame 49 of the next, 99 in all. The backward handlers stay
  // linked meanwhile, so the recorded reads are replayed.
  for (std::uint32_t n = 0; n < 2 * LAST_FRAME + 1 - 2 * a; ++n) {
    if (frame < LAST_FRAME) {
      ++frame;
    } else {
      frame = 0;
      key = &Next(*key);
      LoadKey(*key);
      key->position = 0;
    }
    RunQuietly();
  }

  // Drops the recorded reads beyond this point; the forward handler appends the new ones here.
  key->input.Resize(key->Invalid() ? 0 : key->position);
  key->position = 0;
  LinkPorts(true);
  video.End();
  sound.End();
  Report(REWINDER_FORWARD);
}

}  // namespace Core
}  // namespace Vud
