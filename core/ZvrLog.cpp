#include "core/ZvrLog.hpp"

#include <cstdio>
#include <cstring>
#include <new>

#include "api/ZvrApiUser.hpp"

namespace Vud {
namespace Core {

namespace {

// Room for any 64-bit number, and for a hexadecimal number with its padding.
constexpr std::size_t NUMBER_ROOM = 32;

}  // namespace

Log::Log() noexcept : text(Api::User::logCallback ? new (std::nothrow) std::string : nullptr) {}

Log::~Log() {
  if (text) {
    try {
      Flush(text->data(), text->size());
    } catch (...) {
      // A failing log callback must not end the program from a destructor.
    }
    delete text;
  }
}

Log& Log::Append(const char* chars, std::size_t length) noexcept {
  if (Building()) {
    try {
      text->append(chars, length);
    } catch (const std::bad_alloc&) {
      // A message that cannot be built is dropped rather than failing the caller.
      delete text;
      text = nullptr;
    }
  }
  return *this;
}

Log& Log::operator<<(long value) noexcept {
  if (Building()) {
    char number[NUMBER_ROOM];
    Append(number, static_cast<std::size_t>(std::snprintf(number, sizeof number, "%li", value)));
  }
  return *this;
}

Log& Log::operator<<(unsigned long value) noexcept {
  if (Building()) {
    char number[NUMBER_ROOM];
    Append(number, static_cast<std::size_t>(std::snprintf(number, sizeof number, "%lu", value)));
  }
  return *this;
}

Log& Log::operator<<(long long value) noexcept {
  if (Building()) {
    char number[NUMBER_ROOM];
    Append(number, static_cast<std::size_t>(std::snprintf(number, sizeof number, "%lli", value)));
  }
  return *this;
}

Log& Log::operator<<(unsigned long long value) noexcept {
  if (Building()) {
    char number[NUMBER_ROOM];
    Append(number, static_cast<std::size_t>(std::snprintf(number, sizeof number, "%llu", value)));
  }
  return *this;
}

Log& Log::operator<<(const char* chars) noexcept {
  if (Building() && chars) Append(chars, std::strlen(chars));
  return *this;
}

Log& Log::operator<<(char c) noexcept { return Append(&c, 1); }

Log& Log::operator<<(const Hex& hex) noexcept {
  if (Building()) {
    char number[NUMBER_ROOM];
    const int length = std::snprintf(number, sizeof number, hex.format, static_cast<unsigned int>(hex.value));
    if (length > 0) {
      Append("0x", 2);
      // snprintf reports what it would have written; keep only what fits.
      Append(number, static_cast<std::size_t>(length) < sizeof number ? static_cast<std::size_t>(length)
                                                                       : sizeof number - 1);
    }
  }
  return *this;
}

void Log::Flush(const char* chars, std::size_t length) {
  // An empty message is not a message.
  if (enabled && length && Api::User::logCallback) Api::User::logCallback(chars, static_cast<unsigned long>(length));
}

bool Log::Available() noexcept { return static_cast<bool>(Api::User::logCallback); }

}  // namespace Core
}  // namespace Vud
