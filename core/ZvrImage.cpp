/*
 * Finds out what kind of image a stream holds from its first four bytes, builds the matching class
 * and provides the default behaviour that the kinds override. Load is the way in: it detects the
 * kind, checks it against the one requested and hands the context to the constructor.
 */
#include "core/ZvrImage.hpp"

#include "core/ZvrCartridge.hpp"
#include "core/ZvrFds.hpp"
#include "core/ZvrNsf.hpp"
#include "core/ZvrStream.hpp"

namespace Vud {
namespace Core {

namespace {

// The first four bytes as a little-endian word.
constexpr std::uint32_t MAGIC_FDS_HEADER = 0x1A534446;  // "FDS" 1A
constexpr std::uint32_t MAGIC_DISK_SIDE = 0x494E2A01;   // 01 "*NI", the first block of a side
constexpr std::uint32_t MAGIC_NSF = 0x4D53454E;         // "NESM"

}  // namespace

// Anything unrecognised counts as a cartridge, so it is left to the Cartridge constructor to
// refuse it.
Image::Type Image::Detect(std::uint32_t magic) {
  switch (magic) {
    case MAGIC_FDS_HEADER:
    case MAGIC_DISK_SIDE:
      return DISK;
    case MAGIC_NSF:
      return SOUND;
    default:
      return CARTRIDGE;
  }
}

Image::Type Image::Detect(const void* data, std::size_t size) {
  std::uint32_t magic = 0;
  if (data && size >= 4) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The bytes 4E 45 53 4D become 0x4D53454E, which is MAGIC_NSF. The last byte is widened before
    // its shift because a value from 0x80 up would overflow a signed int.
    magic = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
  }
  return Detect(magic);
}

Image* Image::Load(Context& context) {
  const Type kind = Detect(Stream::In(&context.stream).Peek32());
  // A request for UNKNOWN takes any kind; another request must match the detected one exactly.
  if (context.type != UNKNOWN && context.type != kind) throw InvalidFile;
  if (kind == CARTRIDGE) return new Cartridge(context);
  if (kind == DISK) return new Fds(context);
  if (kind == SOUND) return new Nsf(context);
  throw Unsupported;
}

void Image::Unload(Image* image) { delete image; }

bool Image::PowerOff() { return true; }

void Image::VSync() {}

void Image::LoadState(State::Loader&) {}

void Image::CommitState() {}

void Image::SaveState(State::Saver&, std::uint32_t) const {}

Api::Input::Type Image::GetDesiredController(std::uint32_t port) const {
  switch (port) {
    case 0:
      return Api::Input::PAD1;
    case 1:
      return Api::Input::PAD2;
    default:
      return Api::Input::UNCONNECTED;
  }
}

Api::Input::Adapter Image::GetDesiredAdapter() const { return Api::Input::ADAPTER_VUD; }

ConsoleType Image::GetDesiredSystem(Region region, CpuModel* cpuModel, PpuModel* ppuModel) const {
  // Any region other than PAL gets the NTSC machine.
  const bool pal = region == REGION_PAL;
  if (cpuModel) *cpuModel = pal ? CPU_RP2A07 : CPU_RP2A03;
  if (ppuModel) *ppuModel = pal ? PPU_RP2C07 : PPU_RP2C02;
  return pal ? CONSOLE_VUD_PAL : CONSOLE_VUD_NTSC;
}

std::uint32_t Image::GetPrgCrc() const { return 0; }

void* Image::QueryExternalDevice(ExternalDeviceType) { return nullptr; }

}  // namespace Core
}  // namespace Vud
