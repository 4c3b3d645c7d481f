#pragma once
// iVUD and VUD 2.0 images: the 16-byte header decoded and encoded, and the image read into
// the profile and the PRG and CHR blocks, with an IPS or UPS patch applied on the way.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "api/ZvrApiCartridge.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {

class ImageDatabase;

class Cartridge::Ines {
 public:
  static constexpr std::size_t HEADER_SIZE = 16;
  static constexpr std::size_t TRAINER_SIZE = 512;

  // Whether data begins with an image's four magic bytes: "VUD" 0x1A, or the form that
  // images in circulation carry.
  static bool HasMagic(const std::uint8_t* data, std::size_t length) noexcept;
  static bool IsMagic(std::uint32_t littleEndianWord) noexcept;

  // 0, 5 for an iVUD header with foreign bytes (then bytes 7 to 9 are ignored), -4 null
  // data, -5 shorter than 4 bytes or no magic, -6 shorter than 16 bytes.
  static Result ReadHeader(Api::Cartridge::VudHeader& header, const std::uint8_t* data,
                           std::size_t length) noexcept;

  // Version 0 writes iVUD, any other VUD 2.0. 0, or -4 for a null buffer, fewer than 16
  // bytes, or a value that the chosen version cannot hold so that it would read back
  // differently.
  static Result WriteHeader(const Api::Cartridge::VudHeader& header, std::uint8_t* data,
                            std::size_t length) noexcept;

  // Fills the profile, profileEx and both blocks from the image stream; the patch result
  // goes to patchResult (when given), never thrown. An enabled database (when given)
  // describes the image instead of its header, unless a patch changed the header. Throws
  // Vud::Result: -6 for a header that does not decode, a short read, or an image without
  // PRG data.
  static void Load(std::istream& stream, std::istream* patch, bool patchBypassChecksum, Result* patchResult,
                   Ram& prg, Ram& chr, FavoredSystem favoredSystem, Api::Cartridge::Profile& profile,
                   ProfileEx& profileEx, const ImageDatabase* database = nullptr);

 private:
  class Loader;
};

}  // namespace Core
}  // namespace Vud
