/*
 * Runs a test program frame by frame and turns what it leaves in memory or on the screen into a
 * verdict. RunStatus puts its own handlers in front of the CPU ports from 0x6000 to 0x67FF; they
 * copy what is written into bytes and pass it on to the board's handlers, and after a frame that
 * copy is checked for a report. Until a report has started, the name tables are read as text
 * instead. RunZeroPage needs no handlers and looks straight into CPU RAM. Watch and Unwatch must
 * stay paired, because both share the saved ports.
 */
#include "ZvrTestReport.hpp"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/ZvrMachine.hpp"

namespace Zvr {
namespace Tools {

namespace {

constexpr std::uint32_t STATUS_RUNNING = 0x80;
constexpr std::uint32_t STATUS_RESET = 0x81;
// The button is pressed no sooner than 100 ms after the request.
constexpr std::uint32_t RESET_DELAY_FRAMES = 8;
constexpr std::uint32_t ZERO_PAGE_STEADY_FRAMES = 300;
// A printed verdict counts once the screen has not changed for this long, so that a program
// that prints one line per sub-test has finished.
constexpr std::uint32_t SCREEN_STEADY_FRAMES = 120;
// The longest programs need 120 seconds; the zero-page kind 60.
constexpr std::uint32_t STATUS_SECONDS = 120;
constexpr std::uint32_t ZERO_PAGE_SECONDS = 60;

}  // namespace

TestReport::TestReport(Vud::Core::Machine& machine, std::function<void()> runFrame)
    : machine(machine), runFrame(std::move(runFrame)) {}

TestReport::~TestReport() { Unwatch(); }

// Saves the handlers in place before overwriting them. Calling it twice without Unwatch would save
// the watcher's own handlers, and a read would then forward to itself without end. The bytes are
// left as they were, so a report written earlier stays visible.
void TestReport::Watch() {
  for (std::uint32_t i = 0; i < WATCHED; ++i) {
    Vud::Core::Io::Port& port = machine.cpu.Map(FIRST + i);
    ports[i] = port;
    port.Set(this, &Peek_6000, &Poke_6000);
  }
  watching = true;
}

void TestReport::Unwatch() {
  if (!watching) return;
  for (std::uint32_t i = 0; i < WATCHED; ++i) {
    Vud::Core::Io::Port& port = machine.cpu.Map(FIRST + i);
    // A power-off or reset may have put other handlers in place since.
    if (port.component == this) port = ports[i];
  }
  watching = false;
}

// Reads go to the saved handler, so the program sees what the board answers and not the recorded
// copy.
std::uint32_t TestReport::Peek_6000(void* report, std::uint32_t address) {
  const TestReport& self = *static_cast<TestReport*>(report);
  return self.ports[address - FIRST].Peek(address);
}

void TestReport::Poke_6000(void* report, std::uint32_t address, std::uint32_t data) {
  TestReport& self = *static_cast<TestReport*>(report);
  self.bytes[address - FIRST] = static_cast<std::uint8_t>(data);
  self.ports[address - FIRST].Poke(address, data);
}

// The status in byte 0 means something only while these three marker bytes follow it.
bool TestReport::Valid() const { return bytes[1] == 0xDE && bytes[2] == 0xB0 && bytes[3] == 0x61; }

std::string TestReport::Text() const {
  const char* text = reinterpret_cast<const char*>(bytes + 4);
  const std::string raw(text, strnlen(text, WATCHED - 4));
  // One line of plain text: breaks become blanks and terminal colour codes are dropped.
  std::string line;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\x1B' && i + 1 < raw.size() && raw[i + 1] == '[') {
      // Skips the escape and the bracket, then runs up to the closing letter, which the loop's own
      // step passes. In ESC[31mred, i goes from 0 to 2, then to the m at 4, and copying resumes
      // with the r at 5.
      i += 2;
      while (i < raw.size() && !std::isalpha(static_cast<unsigned char>(raw[i]))) ++i;
      continue;
    }
    line += (raw[i] == '\n' || raw[i] == '\r' || raw[i] == '\t') ? ' ' : raw[i];
  }
  const std::size_t end = line.find_last_not_of(' ');
  line.erase(end == std::string::npos ? 0 : end + 1);
  const std::size_t begin = line.find_first_not_of(' ');
  return begin == std::string::npos ? std::string() : line.substr(begin);
}

std::string TestReport::ScreenText() const {
  Vud::Core::Ppu::NmtMem& nmt = machine.ppu.GetNmtMem();
  std::string text;
  std::string tables[4];
  for (std::uint32_t table = 0; table < 4; ++table) {
    for (std::uint32_t row = 0; row < 30; ++row) {
      std::string line;
      for (std::uint32_t column = 0; column < 32; ++column) {
        // A table spans 0x400 entries and its 30 rows of 32 names come first: table 1, row 2,
        // column 3 is read at 0x443.
        const std::uint32_t tile = nmt.FetchName(table * 0x400 + row * 32 + column);
        line += tile >= 0x20 && tile < 0x7F ? static_cast<char>(tile) : ' ';
      }
      const std::size_t begin = line.find_first_not_of(' ');
      if (begin != std::string::npos) tables[table] += line.substr(begin, line.find_last_not_of(' ') + 1 - begin) + "\n";
    }
    // Mirrored tables show the same text once.
    bool seen = false;
    for (std::uint32_t earlier = 0; earlier < table; ++earlier) seen = seen || tables[earlier] == tables[table];
    if (!seen) text += tables[table];
  }
  return text;
}

bool TestReport::ReadScreenVerdict(const std::string& screen, Outcome& outcome) {
  std::string lower(screen);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  // Failure is looked for first, so a screen with both words counts as failed.
  const std::size_t failed = lower.find("failed");
  if (failed != std::string::npos) {
    outcome.verdict = FAIL;
    outcome.code = 1;
    std::size_t at = failed + 6;
    while (at < lower.size() && (lower[at] == ' ' || lower[at] == '#' || lower[at] == ':')) ++at;
    // The number counts only behind a '#': "Failed #3" gives code 3, while "Failed: 3" keeps the
    // code 1.
    if (at < lower.size() && std::isdigit(static_cast<unsigned char>(lower[at])) && lower.find('#', failed) < at) {
      std::uint32_t code = 0;
      // Stops once the code has reached 1000, which keeps a long run of digits from overflowing:
      // 12345 is read as 1234.
      for (; at < lower.size() && std::isdigit(static_cast<unsigned char>(lower[at])) && code < 1000; ++at)
        code = code * 10 + static_cast<std::uint32_t>(lower[at] - '0');
      outcome.code = code;
    }
  } else if (lower.find("passed") != std::string::npos) {
    outcome.verdict = PASS;
    outcome.code = 0;
  } else {
    return false;
  }
  outcome.text.clear();
  for (const char c : screen) outcome.text += c == '\n' ? ' ' : c;
  while (!outcome.text.empty() && outcome.text.back() == ' ') outcome.text.pop_back();
  return true;
}

TestReport::Outcome TestReport::RunStatus(std::uint32_t maxFrames) {
  Outcome outcome;
  std::uint32_t resetAt = 0;
  bool reporting = false;
  std::string screen;
  std::uint32_t screenSteady = 0;
  Watch();
  while (outcome.frames < maxFrames) {
    runFrame();
    ++outcome.frames;
    // Once a report has been seen, the screen is not consulted again, even if the marker bytes
    // later disappear.
    reporting = reporting || Valid();
    if (!reporting) {
      std::string now = ScreenText();
      screenSteady = now == screen ? screenSteady + 1 : 0;
      screen = std::move(now);
      Outcome printed;
      if (screenSteady >= SCREEN_STEADY_FRAMES && ReadScreenVerdict(screen, printed)) {
        printed.frames = outcome.frames;
        Unwatch();
        return printed;
      }
      continue;
    }
    if (!Valid()) continue;
    const std::uint32_t status = bytes[0];
    if (status == STATUS_RESET) {
      // Zero means that no request is pending. A request first seen at frame 100 sets 108, and the
      // frames in between leave that alone.
      if (!resetAt) resetAt = outcome.frames + RESET_DELAY_FRAMES;
      if (outcome.frames >= resetAt) {
        // The recorded request has to go, or the stale 0x81 would start another countdown after
        // the reset. The board gets its own handlers back before the reset, and Watch then wraps
        // whatever is installed afterwards.
        bytes[0] = STATUS_RUNNING;
        resetAt = 0;
        Unwatch();
        machine.Reset(false);
        Watch();
      }
    } else if (status < STATUS_RUNNING) {
      outcome.verdict = status == 0 ? PASS : FAIL;
      outcome.code = status;
      break;
    }
  }
  Unwatch();
  outcome.text = Text();
  return outcome;
}

TestReport::Outcome TestReport::RunZeroPage(std::uint32_t address, std::uint32_t maxFrames) {
  Outcome outcome;
  const std::uint8_t* const ram = machine.cpu.GetRam();
  std::uint32_t value = ram[address & 0xFF];
  std::uint32_t steady = 0;
  while (outcome.frames < maxFrames) {
    runFrame();
    ++outcome.frames;
    const std::uint32_t now = ram[address & 0xFF];
    steady = now == value ? steady + 1 : 0;
    value = now;
    // A zero does not end the run early, however long it holds, since it stands for no result yet.
    if (value != 0 && steady >= ZERO_PAGE_STEADY_FRAMES) break;
  }
  // After the program's full time the byte is read as it stands.
  outcome.code = value;
  outcome.verdict = value == 1 ? PASS : value == 0 ? TIMEOUT : FAIL;
  if (outcome.verdict == FAIL) {
    char text[40];
    std::snprintf(text, sizeof text, "result byte $%02X holds %u", address & 0xFFU, value);
    outcome.text = text;
  }
  return outcome;
}

std::string TestReport::Line(const Outcome& outcome) {
  switch (outcome.verdict) {
    case PASS:
      return "pass";
    case FAIL:
      return "fail " + std::to_string(outcome.code) + ": " + outcome.text;
    default:
      return "timeout";
  }
}

// A status program gets 120 * 60 = 7200 frames on NTSC, a zero-page one 60 * 50 = 3000 on PAL.
std::uint32_t TestReport::DefaultFrames(bool zeroPage, bool pal) {
  return (zeroPage ? ZERO_PAGE_SECONDS : STATUS_SECONDS) * (pal ? 50 : 60);
}

}  // namespace Tools
}  // namespace Zvr
