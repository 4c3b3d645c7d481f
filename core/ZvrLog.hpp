#pragma once
// Log messages for the user log callback. One Log object is one message: built by a
// chain of appends and sent when the object goes away. Text is built only while the
// callback is set, so a silent frontend pays nothing but a test per append.
//
//   Log() << "Ines: PRG-ROM " << (prgSize / 1024) << "k" "\n";

#include <cstddef>
#include <cstdint>
#include <string>

namespace Vud {
namespace Core {

class Log {
 public:
  // A number printed as "0x" followed by value in a printf format for an unsigned int,
  // such as "%04X".
  struct Hex {
    constexpr Hex(std::uint32_t value, const char* format) noexcept : value(value), format(format) {}

    std::uint32_t value;
    const char* format;
  };

  Log() noexcept;
  ~Log();

  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  Log& operator<<(int value) noexcept { return *this << static_cast<long>(value); }
  Log& operator<<(unsigned int value) noexcept { return *this << static_cast<unsigned long>(value); }
  Log& operator<<(long value) noexcept;
  Log& operator<<(unsigned long value) noexcept;
  Log& operator<<(long long value) noexcept;
  Log& operator<<(unsigned long long value) noexcept;
  Log& operator<<(const char* text) noexcept;
  Log& operator<<(char c) noexcept;
  Log& operator<<(const Hex& hex) noexcept;

  Log& Append(const char* text, std::size_t length) noexcept;

  // Sends a finished text straight to the callback.
  static void Flush(const char* text, std::size_t length);

  // Whether a callback listens; lets callers skip building costly messages.
  static bool Available() noexcept;

  // Mutes all log output, as while the API's profile readers run.
  static inline bool enabled = true;

 private:
  bool Building() const noexcept { return enabled && text != nullptr; }

  // Allocated only while the callback is set; without it every append does nothing.
  std::string* text;
};

}  // namespace Core
}  // namespace Vud
