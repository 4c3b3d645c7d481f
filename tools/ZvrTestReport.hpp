#pragma once
// Watches a public test program run on the machine and reads its outcome the way the
// test-program folder describes: the status report written at $6000 (seen on the CPU bus,
// as some boards keep that RAM disabled) or a result byte in zero page. Older programs that
// only print their result are read from the text on screen.

#include <cstdint>
#include <functional>
#include <string>

#include "core/ZvrIoPort.hpp"

namespace Vud {
namespace Core {
class Machine;
}  // namespace Core
}  // namespace Vud

namespace Zvr {
namespace Tools {

class TestReport {
 public:
  enum Verdict { PASS = 0, FAIL = 1, TIMEOUT = 2 };

  struct Outcome {
    Verdict verdict = TIMEOUT;
    std::uint32_t code = 0;  // the status byte or the zero-page value
    std::string text;        // the program's own text, on one line
    std::uint32_t frames = 0;
  };

  // The machine is loaded and powered on; runFrame runs one frame of it.
  TestReport(Vud::Core::Machine& machine, std::function<void()> runFrame);
  ~TestReport();
  TestReport(const TestReport&) = delete;
  TestReport& operator=(const TestReport&) = delete;

  // Runs until the $6000 report is final or maxFrames have passed, pressing the reset
  // button when the program asks for it. A program that never starts a report is done once
  // its screen shows "Passed", "Failed" or "Failed #N" and then stays unchanged.
  Outcome RunStatus(std::uint32_t maxFrames);
  // Runs until the byte at address has held a non-zero value for 300 frames or maxFrames
  // have passed.
  Outcome RunZeroPage(std::uint32_t address, std::uint32_t maxFrames);

  // "pass", "fail N: TEXT" or "timeout".
  static std::string Line(const Outcome& outcome);

  // The frames a program of each kind is given when no limit is asked for.
  static std::uint32_t DefaultFrames(bool zeroPage, bool pal);

 private:
  static constexpr std::uint32_t FIRST = 0x6000;
  static constexpr std::uint32_t WATCHED = 0x800;

  static std::uint32_t Peek_6000(void* report, std::uint32_t address);
  static void Poke_6000(void* report, std::uint32_t address, std::uint32_t data);

  // Puts the watcher in front of the handlers that the board installed at its reset.
  void Watch();
  void Unwatch();
  bool Valid() const;
  std::string Text() const;
  // The name tables as lines of text, their tile numbers taken as character codes.
  std::string ScreenText() const;
  // True with the outcome filled when the screen text holds a verdict.
  static bool ReadScreenVerdict(const std::string& screen, Outcome& outcome);

  Vud::Core::Machine& machine;
  const std::function<void()> runFrame;
  Vud::Core::Io::Port ports[WATCHED]{};
  std::uint8_t bytes[WATCHED] = {};
  bool watching = false;
};

}  // namespace Tools
}  // namespace Zvr
