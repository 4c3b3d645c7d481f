#pragma once
// The colour tables the palette option names: six built-in 64-colour tables and the raw
// 512-colour table that shows the picture unit's colour numbers directly.

namespace Vud {
namespace Retro {

class Palettes {
 public:
  using Table = const unsigned char (*)[3];

  // 64 triples, or null for a name that is not a built-in table.
  static Table BuiltIn(const char* name);
  // 512 triples indexed by the 9-bit colour (emphasis in bits 6-8).
  static Table Raw();
};

}  // namespace Retro
}  // namespace Vud
