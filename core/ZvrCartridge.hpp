#pragma once
// The cartridge image: picks the reader by the image's first bytes, turns the profile it
// fills into a board, keeps the battery data through the file service and forwards the
// machine's image calls to the board.

#include <cstdint>
#include <iosfwd>

#include "api/ZvrApiCartridge.hpp"
#include "core/ZvrChecksum.hpp"
#include "core/ZvrFile.hpp"
#include "core/ZvrImage.hpp"
#include "core/ZvrRam.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Api {
class Input;
}  // namespace Api

namespace Core {

namespace Boards {
class Board;
}  // namespace Boards

namespace Input {
struct Controllers;
}  // namespace Input

class Cartridge : public Image {
 public:
  class Ines;
  class Romset;
  class Unif;
  class VsSystem;

  // What a reader knows beyond the profile, handed on to the board set-up.
  struct ProfileEx {
    enum Nmt : std::uint8_t {
      NMT_NONE = 0,
      NMT_HORIZONTAL = 1,
      NMT_VERTICAL = 2,
      NMT_SINGLESCREEN = 3,
      NMT_FOURSCREEN = 4,
      NMT_CONTROLLED = 5
    };

    Nmt nmt = NMT_NONE;
    bool battery = false;   // the image forces a battery
    bool wramAuto = false;  // the image declared no W-RAM, so detection may grant it
    Ram trainer;            // the 512-byte trainer when it is kept
    // Of the unpatched data after the header and trainer, when the loader hashed it already;
    // it stands for the PRG and CHR blocks only when it counts exactly their bytes.
    Checksum read;
    // Of the PRG data alone, and of the CHR data after it as far as the header declares it, when
    // the loader hashed them: each stands for its block only when it counts exactly its bytes.
    Checksum readPrg;
    Checksum readChr;
  };

  // Throws Vud::Result: the reader's failures, -8 for a UNIF image (not read yet), -10 for a
  // VS DualSystem, -11 when no board serves the profile.
  explicit Cartridge(Context& context);
  ~Cartridge() override;

  void Reset(bool hard) override;
  bool PowerOff() override;
  void VSync() override;
  void LoadState(State::Loader& loader) override;
  void SaveState(State::Saver& saver, std::uint32_t id) const override;
  Api::Input::Type GetDesiredController(std::uint32_t port) const override;
  Api::Input::Adapter GetDesiredAdapter() const override;
  Region GetDesiredRegion() const override;
  ConsoleType GetDesiredSystem(Region region, CpuModel* cpuModel = nullptr,
                               PpuModel* ppuModel = nullptr) const override;
  std::uint32_t GetPrgCrc() const override { return prgCrc; }
  void* QueryExternalDevice(ExternalDeviceType type) override;

  // The machine's first step of every frame.
  void BeginFrame(const Api::Input& input, Input::Controllers* controllers);

  const Api::Cartridge::Profile& GetProfile() const { return profile; }

  // The profile of an iVUD or VUD 2.0 image as a load would settle it, without a board and
  // without log lines; throws the reader's failures.
  static void ReadInes(std::istream& stream, FavoredSystem favoredSystem, Api::Cartridge::Profile& profile);
  // The same for a UNIF image.
  static void ReadUnif(std::istream& stream, FavoredSystem favoredSystem, Api::Cartridge::Profile& profile);
  // The profile of a romset description as a load would settle it, without fetching ROM
  // files (the ROM hashes cover zeros) and keeping the described hash; throws the reader's
  // failures.
  static void ReadRomset(std::istream& stream, FavoredSystem favoredSystem, bool askProfile,
                         Api::Cartridge::Profile& profile);

  static constexpr std::uint32_t CHUNK_MPR = AsciiId<'M', 'P', 'R'>::V;
  static constexpr std::uint32_t CHUNK_VSS = AsciiId<'V', 'S', 'S'>::V;

 private:

  // Completes the profile from detection and, when board is given, builds the board.
  // 0, or -11 when no board serves the profile.
  static Result SetupBoard(Ram& prg, Ram& chr, Boards::Board** board, const Context* context,
                           Api::Cartridge::Profile& profile, const ProfileEx& profileEx, std::uint32_t* prgCrc,
                           bool readOnly);

  void Destroy() noexcept;

  Boards::Board* board = nullptr;
  VsSystem* vs = nullptr;
  Ram prg;
  Ram chr;
  Api::Cartridge::Profile profile;
  std::uint32_t prgCrc = 0;
  File file;
  const FavoredSystem favoredSystem;
};

}  // namespace Core
}  // namespace Vud
