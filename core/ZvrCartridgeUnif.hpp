#pragma once
// UNIF images: a header and tagged chunks carrying the board name, the ROM data in up to
// sixteen pieces per kind and facts about the game, read into the profile and the PRG and
// CHR blocks, with an IPS or UPS patch applied on the way.

#include <iosfwd>

#include "api/ZvrApiCartridge.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {

class ImageDatabase;

class Cartridge::Unif {
 public:
  // Fills the profile, profileEx and both blocks from the image stream; the patch result
  // goes to patchResult (when given), never thrown. An enabled database (when given)
  // describes the image by the hash of its data. Throws Vud::Result: -5 without the
  // "UNIF" magic, -6 for a short header or chunk, a chunk that reads past its length, or
  // an image without PRG data.
  static void Load(std::istream& stream, std::istream* patch, bool patchBypassChecksum, Result* patchResult,
                   Ram& prg, Ram& chr, FavoredSystem favoredSystem, Api::Cartridge::Profile& profile,
                   ProfileEx& profileEx, const ImageDatabase* database = nullptr);

 private:
  class Loader;
};

}  // namespace Core
}  // namespace Vud
