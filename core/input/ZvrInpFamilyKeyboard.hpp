#pragma once
// The computer keyboard on the expansion port: a nine-row key matrix selected through $4016
// and read on $4017, with the cassette data recorder that samples $4016 writes onto tape and
// plays tape bits back on $4016 at 32000 samples per emulated second.

#include <cstdint>
#include <memory>

#include "core/ZvrFile.hpp"
#include "core/ZvrIoPort.hpp"
#include "core/ZvrVector.hpp"
#include "core/input/ZvrInpDevice.hpp"
#include "core/input/ZvrInpKeyMatrix.hpp"

namespace Vud {
namespace Core {
namespace Input {

class FamilyKeyboard : public Device {
 public:
  class DataRecorder {
   public:
    enum : std::uint32_t { MAX_LENGTH = 0x400000, SAMPLE_RATE = 32000 };
    enum Status : std::uint32_t { STOPPED = 0, PLAYING = 1, RECORDING = 2 };

    explicit DataRecorder(Cpu& cpu);
    ~DataRecorder();
    DataRecorder(const DataRecorder&) = delete;
    DataRecorder& operator=(const DataRecorder&) = delete;

    Result Play();
    Result Record();
    // 1 when already stopped.
    Result Stop(bool removeHook);
    // Drops the clock, as the CPU's reset has dropped the hook.
    void Reset();
    void EndFrame();
    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader);

    Status GetStatus() const { return status; }
    bool IsPlayable() const { return stream.Size() != 0; }
    std::uint32_t GetIn() const { return in; }
    void SetOut(std::uint32_t data) { out = data; }

   private:
    void Start();
    void Hook_Tape();
    Hook TapeHook() { return Hook(this, &Hooker<DataRecorder, &DataRecorder::Hook_Tape>); }
    std::uint32_t Multiplier() const;

    // Tape time: one sample lasts clockBase units.
    std::uint64_t cycles = 0;
    Cpu& cpu;
    // Units per master clock; 0 when stopped.
    std::uint32_t multiplier = 0;
    // 0 when the hook is not running.
    std::uint32_t clockBase = 0;
    Status status = STOPPED;
    Vector<std::uint8_t> stream;
    std::uint32_t pos = 0;
    // The tape bit read on $4016: 0 or 2.
    std::uint32_t in = 0;
    std::uint32_t out = 0;
    File file;
  };

  FamilyKeyboard(Cpu& cpu, bool withRecorder);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void EndFrame() override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

  // -3 without a recorder; 1 when already so; -3 while the other mode runs or, for play, with
  // an empty tape.
  Result PlayTape();
  Result RecordTape();
  // 1 without a recorder or when stopped.
  Result StopTape();
  bool IsTapePlaying() const { return recorder && recorder->GetStatus() == DataRecorder::PLAYING; }
  bool IsTapeRecording() const { return recorder && recorder->GetStatus() == DataRecorder::RECORDING; }
  bool IsTapeStopped() const { return !recorder || recorder->GetStatus() == DataRecorder::STOPPED; }
  bool IsTapePlayable() const { return recorder && recorder->IsPlayable(); }

 private:
  // Nine rows of keys; a tenth selectable row reads all keys up.
  KeyMatrix matrix{9, 10};
  const std::unique_ptr<DataRecorder> recorder;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
