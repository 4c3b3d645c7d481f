#pragma once
// Reads the frontend's cheat text: plain AAAA:VV codes, compare codes AAAA?CC:VV, Game Genie
// and Pro Action Rocky codes, separated by any of "+,;._ ".

#include <vector>

#include "api/ZvrApiCheats.hpp"

namespace Vud {
namespace Retro {

class CheatText {
 public:
  enum : unsigned { MAX_LENGTH = 255 };

  // The codes found in the first 255 characters; tokens no reader accepts are left out.
  static std::vector<Api::Cheats::Code> Parse(const char* text);
};

}  // namespace Retro
}  // namespace Vud
