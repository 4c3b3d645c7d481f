#pragma once
// The rewinder: a ring of 60 keys of 60 frames, each key a save state from its first frame and
// every byte the game read from $4016/$4017 during it. Backward play re-runs each key forwards
// into a picture ring and a sound buffer and shows them in reverse.

#include <cstdint>
#include <sstream>

#include "core/ZvrIoPort.hpp"
#include "core/ZvrSoundOutput.hpp"
#include "core/ZvrTracker.hpp"
#include "core/ZvrVector.hpp"
#include "core/ZvrVideoScreen.hpp"

namespace Vud {
namespace Core {

class Cpu;
class Apu;
class Ppu;

class Tracker::Rewinder {
 public:
  enum : std::uint32_t { NUM_KEYS = 60, NUM_FRAMES = 60, LAST_FRAME = NUM_FRAMES - 1, LINK_LEVEL = 10 };

  Rewinder(Machine& machine, bool sound);
  ~Rewinder();
  Rewinder(const Rewinder&) = delete;
  Rewinder& operator=(const Rewinder&) = delete;

  void Execute(Video::Output* video, Sound::Output* sound, Input::Controllers* controllers);
  // 0 started, 1 already rewinding, -3 while turning or without a complete key behind.
  Result Start();
  // 0 stopped, 1 not rewinding, -3 while turning.
  Result Stop();
  // Forgets the history; relink: the CPU's ports are live (not after an unload).
  void Reset(bool relink);
  bool IsRewinding() const { return rewinding; }
  void EnableSound(bool on) { sound.Enable(on); }

 private:
  struct Key {
    enum : std::uint32_t { INVALID = 0x7FFFFFFF };

    bool Invalid() const { return position == INVALID; }
    void Empty();
    // Recording starts over from the current read position on.
    void Restart();

    std::uint32_t position = INVALID;
    Vector<std::uint8_t> input;
    std::stringstream state;
  };

  class ReverseVideo {
   public:
    explicit ReverseVideo(Ppu& ppu) : ppu(ppu) {}

    void Begin();
    void End() { screens.Destroy(); }
    // Puts the frame just rendered into the current slot and the slot's older picture on
    // the screen, then steps the index (turning at both ends).
    void Exchange();
    // Only keeps the frame just rendered.
    void Store();

   private:
    void Step();
    std::uint16_t* Slot() { return screens.Begin() + index * Video::Screen::PIXELS; }

    int direction = 1;
    std::uint32_t index = 0;
    Ppu& ppu;
    Vector<std::uint16_t> screens;
  };

  class ReverseSound {
   public:
    explicit ReverseSound(const Apu& apu, bool enabled) : enabled(enabled), apu(apu) {}

    void Enable(bool on);
    void Begin();
    void End();
    // Where this frame's emulated sound goes, or null.
    Sound::Output* Store();
    // Writes reversed sound into the real output through the frontend's callbacks.
    void Flush(Sound::Output* output, const Sound::Callback<Sound::Output::LockFunction>& lock,
               const Sound::Callback<Sound::Output::UnlockFunction>& unlock);

   private:
    bool Rebuild();
    std::uint32_t FrameBytes() const { return (bits / 8) << stereo; }
    std::uint32_t Frames() const { return rate * 2; }

    bool enabled;
    bool good = false;
    std::uint32_t stereo = 0;
    std::uint32_t bits = 0;
    std::uint32_t rate = 0;
    std::uint32_t counter = 0;
    // Positions in sample frames.
    std::uint32_t written = 0;
    std::uint32_t reader = 0;
    Vector<std::uint8_t> buffer;
    Sound::Output output;
    const Apu& apu;
  };

  // The frontend's sound callbacks, held back while emulated sound goes into the buffer.
  class MutedSound {
   public:
    MutedSound();
    ~MutedSound();

    Sound::Callback<Sound::Output::LockFunction> lock;
    Sound::Callback<Sound::Output::UnlockFunction> unlock;
  };

  Key& KeyAt(std::uint32_t index) { return keys[index % NUM_KEYS]; }
  Key& Next(const Key& key) { return KeyAt(static_cast<std::uint32_t>(&key - keys) + 1); }
  Key& Previous(const Key& key) { return KeyAt(static_cast<std::uint32_t>(&key - keys) + NUM_KEYS - 1); }

  void ExecuteForward(Video::Output* video, Sound::Output* output, Input::Controllers* controllers);
  void ExecuteBackward(Video::Output* video, Sound::Output* output, Input::Controllers* controllers);
  void TurnBackward();
  void TurnForward();
  void RunQuietly();
  void SaveKey(Key& key);
  void LoadKey(Key& key);
  void LinkPorts(bool relink);
  static void Report(RewinderState state);

  Io::Port ForwardPort();
  Io::Port BackwardPort();
  std::uint32_t Peek_Forward(std::uint32_t address);
  std::uint32_t Peek_Backward(std::uint32_t address);
  void Poke_Port(std::uint32_t address, std::uint32_t data);

  bool rewinding = false;
  bool uturn = false;
  std::uint32_t frame = LAST_FRAME;
  // $4016 and $4017 as they were below the rewinder's handlers.
  const Io::Port* links[2] = {nullptr, nullptr};
  Key* key;
  Key keys[NUM_KEYS];
  ReverseSound sound;
  ReverseVideo video;
  Machine& machine;
  Cpu& cpu;
};

}  // namespace Core
}  // namespace Vud
