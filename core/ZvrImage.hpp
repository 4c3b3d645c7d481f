#pragma once
// The machine's view of the loaded game image, whatever its kind, and the detection of the
// kind from the image's first bytes.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "api/ZvrApiInput.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {

class Cpu;
class Apu;
class Ppu;
class ImageDatabase;

namespace State {
class Saver;
class Loader;
}  // namespace State

class Image {
 public:
  // A kind is one bit; a load request of 0 accepts any kind.
  enum Type : std::uint32_t { UNKNOWN = 0, CARTRIDGE = 0x1, DISK = 0x2, SOUND = 0x4 };

  enum ExternalDeviceType : std::uint32_t { EXT_DIP_SWITCHES = 1, EXT_BARCODE_READER = 2 };

  // What the machine hands the kind that loads.
  struct Context {
    Context(Type type, Cpu* cpu, Apu* apu, Ppu* ppu, std::istream& stream, std::istream* patch = nullptr,
            bool patchBypassChecksum = false, Result* patchResult = nullptr,
            FavoredSystem favoredSystem = FAVORED_VUD_NTSC, bool askProfile = false,
            ImageDatabase* database = nullptr)
        : type(type),
          cpu(cpu),
          apu(apu),
          ppu(ppu),
          stream(stream),
          patch(patch),
          patchBypassChecksum(patchBypassChecksum),
          patchResult(patchResult),
          favoredSystem(favoredSystem),
          askProfile(askProfile),
          database(database) {}

    const Type type;
    Cpu* const cpu;
    Apu* const apu;
    Ppu* const ppu;
    std::istream& stream;
    std::istream* const patch;
    const bool patchBypassChecksum;
    Result* const patchResult;
    const FavoredSystem favoredSystem;
    const bool askProfile;
    ImageDatabase* const database;
    // Out: 2 when the database marks the dump as bad.
    Result result = Success;
  };

  // The caller owns the image built.
  static Image* Load(Context& context);
  static void Unload(Image* image);
  // The kind of image that data starting with these four bytes (read little-endian) holds.
  static Type Detect(std::uint32_t magic);
  // The same for a block of bytes; one shorter than four bytes counts as a cartridge, which
  // then fails to load as one.
  static Type Detect(const void* data, std::size_t size);

  virtual void Reset(bool hard) = 0;
  // Writes battery-backed or disk data; false when that failed.
  virtual bool PowerOff();
  virtual void VSync();
  virtual void LoadState(State::Loader& loader);
  // The whole state has loaded: what LoadState held back until then takes effect. A load
  // that fails or is refused never gets here, and the next LoadState drops what it held.
  virtual void CommitState();
  virtual void SaveState(State::Saver& saver, std::uint32_t id) const;
  virtual Api::Input::Type GetDesiredController(std::uint32_t port) const;
  virtual Api::Input::Adapter GetDesiredAdapter() const;
  virtual Region GetDesiredRegion() const = 0;
  // A null model pointer is skipped.
  virtual ConsoleType GetDesiredSystem(Region region, CpuModel* cpuModel = nullptr,
                                       PpuModel* ppuModel = nullptr) const;
  virtual std::uint32_t GetPrgCrc() const;
  virtual void* QueryExternalDevice(ExternalDeviceType type);
  virtual ~Image() = default;

  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  Type GetType() const { return type; }

 protected:
  explicit Image(Type type) : type(type) {}

 private:
  const Type type;
};

}  // namespace Core
}  // namespace Vud
