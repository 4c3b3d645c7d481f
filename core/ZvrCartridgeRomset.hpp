#pragma once
// Romset descriptions: an XML document describing the cartridges of a game board by board,
// read into one profile per cartridge; one is chosen (the frontend may pick), its ROM files
// are fetched through the user's file callback, and an IPS or UPS patch is applied.

#include <iosfwd>

#include "api/ZvrApiCartridge.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {

class Cartridge::Romset {
 public:
  // Fills the profile and, sized as described, both blocks. With readOnly the blocks stay
  // zero and no file is asked for. The patch result goes to patchResult (when given), never
  // thrown. Throws Vud::Result: -5 for a document that does not describe a cartridge or a
  // ROM that was not supplied, -3 when ROMs must be fetched and no file callback is set.
  static void Load(std::istream& stream, std::istream* patch, bool patchBypassChecksum, Result* patchResult,
                   Ram& prg, Ram& chr, FavoredSystem favoredSystem, bool askProfile,
                   Api::Cartridge::Profile& profile, bool readOnly);

 private:
  class Loader;
};

}  // namespace Core
}  // namespace Vud
