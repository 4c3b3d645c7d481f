#include "frontend/ZvrRetroCheats.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Vud {
namespace Retro {

namespace {

// strtoul's reading: blanks, a sign and 0x are taken, reading stops at the first non-digit.
// A field without any digit is no number: false.
template <typename Field>
bool Hex(const std::string& token, std::size_t position, std::size_t length, Field& field) {
  const std::string text = token.substr(position, length);
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 16);
  field = static_cast<Field>(value);
  return end != text.c_str();
}

bool ReadToken(const std::string& token, Api::Cheats::Code& code) {
  code = Api::Cheats::Code{};
  if (token.size() == 7 && token[4] == ':')
    return Hex(token, 0, 4, code.address) && Hex(token, 5, 2, code.value);
  if (token.size() == 10 && token[4] == '?' && token[7] == ':') {
    code.useCompare = true;
    return Hex(token, 0, 4, code.address) && Hex(token, 5, 2, code.compare) && Hex(token, 8, 2, code.value);
  }
  return Api::Cheats::GameGenieDecode(token.c_str(), code) == Success ||
         Api::Cheats::ProActionRockyDecode(token.c_str(), code) == Success;
}

}  // namespace

std::vector<Api::Cheats::Code> CheatText::Parse(const char* text) {
  std::vector<Api::Cheats::Code> codes;
  if (!text)
    return codes;
  const std::string kept(text, strnlen(text, MAX_LENGTH));
  static const char separators[] = "+,;._ ";
  std::size_t start = kept.find_first_not_of(separators);
  while (start != std::string::npos) {
    const std::size_t end = kept.find_first_of(separators, start);
    const std::string token = kept.substr(start, end == std::string::npos ? std::string::npos : end - start);
    Api::Cheats::Code code;
    if (ReadToken(token, code))
      codes.push_back(code);
    start = end == std::string::npos ? end : kept.find_first_not_of(separators, end);
  }
  return codes;
}

}  // namespace Retro
}  // namespace Vud
