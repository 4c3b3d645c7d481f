#include "frontend/ZvrRetroCheats.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Vud {
namespace Retro {

namespace {

// strtoul's reading: blanks, a sign and 0x are taken, a field without digits gives 0.
unsigned long Hex(const std::string& token, std::size_t position, std::size_t length) {
  return std::strtoul(token.substr(position, length).c_str(), nullptr, 16);
}

bool ReadToken(const std::string& token, Api::Cheats::Code& code) {
  code = Api::Cheats::Code{};
  if (token.size() == 7 && token[4] == ':') {
    code.address = static_cast<std::uint16_t>(Hex(token, 0, 4));
    code.value = static_cast<std::uint8_t>(Hex(token, 5, 2));
    return true;
  }
  if (token.size() == 10 && token[4] == '?' && token[7] == ':') {
    code.address = static_cast<std::uint16_t>(Hex(token, 0, 4));
    code.compare = static_cast<std::uint8_t>(Hex(token, 5, 2));
    code.value = static_cast<std::uint8_t>(Hex(token, 8, 2));
    code.useCompare = true;
    return true;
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
