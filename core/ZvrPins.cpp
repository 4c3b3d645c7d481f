/*
 * Splits a pin's function text in place, without copying it, into its first word and the number of
 * an address line.
 */
#include "core/ZvrPins.hpp"

namespace Vud {
namespace Core {

Pins::ConstPinsProxy::ComponentProxy::ComponentProxy(const wchar_t* text) noexcept : text(text), length(0) {
  while (text[length] != L'\0' && text[length] != L' ') ++length;
}

bool Pins::ConstPinsProxy::ComponentProxy::operator==(const wchar_t* name) const noexcept {
  return std::char_traits<wchar_t>::length(name) == length && StringCompare<wchar_t, wchar_t>(text, name, length) == 0;
}

Pins::ConstPinsProxy::ComponentProxy::LineProxy::LineProxy(wchar_t letter, const wchar_t* rest) noexcept : line(-1) {
  const wchar_t expected[] = {L' ', letter, L'\0'};
  if (StringCompare<wchar_t, wchar_t>(rest, expected, 2) != 0) return;
  const wchar_t* digit = rest + 2;
  if (*digit < L'0' || *digit > L'9') return;
  int number = 0;
  for (; *digit >= L'0' && *digit <= L'9'; ++digit) {
    number = number * 10 + (*digit - L'0');
    // Checked after each digit, so number never passes 319 and a long digit string cannot
    // overflow; " A32" leaves line at -1.
    if (number > MAX_LINE) return;
  }
  line = number;
}

}  // namespace Core
}  // namespace Vud
