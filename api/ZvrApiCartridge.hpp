#pragma once
// The description of one cartridge that every cartridge reader fills and the rest of the
// system reads, and the decoded form of a 16-byte iVUD or VUD 2.0 header.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "api/ZvrApiCallback.hpp"
#include "api/ZvrApiInput.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
class Machine;
}  // namespace Core

namespace Api {

class Emulator;

// The cartridge side of the core without running a game: the game database, the readers that
// turn an image into a profile, and the profile of the loaded cartridge.
class Cartridge {
 public:
  struct Profile {
    // Identity of a run of data: its CRC-32 first, then the five SHA-1 words.
    class Hash {
     public:
      Hash() noexcept { Clear(); }
      Hash(const std::uint32_t* sha1, std::uint32_t crc) noexcept { Assign(sha1, crc); }
      Hash(const char* sha1, const char* crc) noexcept { Assign(sha1, crc); }
      Hash(const wchar_t* sha1, const wchar_t* crc) noexcept { Assign(sha1, crc); }

      void Clear() noexcept;
      // A null word pointer stores five zeros.
      void Assign(const std::uint32_t* sha1, std::uint32_t crc) noexcept;
      // Hexadecimal texts: eight digits of CRC, forty of SHA-1; either may be null or empty.
      // A SHA-1 text that fails anywhere leaves all five words zero.
      void Assign(const char* sha1, const char* crc) noexcept;
      void Assign(const wchar_t* sha1, const wchar_t* crc) noexcept;

      // Reads exactly eight hexadecimal digits, most significant first; false, with word
      // untouched, at the first character that is none.
      template <typename T>
      static bool Set(std::uint32_t& word, const T* text) noexcept;

      void Compute(const void* data, std::size_t length) noexcept;

      // Upper-case digits without a terminating zero: 8 into crc, 40 into sha1; a null
      // buffer is skipped.
      void Get(char* sha1, char* crc) const noexcept;

      std::uint32_t GetCrc32() const noexcept { return crc32; }
      const std::uint32_t* GetSha1() const noexcept { return sha1; }

      bool operator<(const Hash& other) const noexcept;
      bool operator==(const Hash& other) const noexcept;
      bool operator!=(const Hash& other) const noexcept { return !(*this == other); }
      bool operator!() const noexcept;

     private:
      template <typename T>
      void AssignText(const T* sha1, const T* crc) noexcept;

      std::uint32_t crc32;
      std::uint32_t sha1[5];
    };

    struct Dump {
      enum State : std::uint32_t { OK = 0, BAD = 1, UNKNOWN = 2 };

      std::wstring by;
      std::wstring date;
      State state = UNKNOWN;
    };

    struct Game {
      static constexpr std::size_t NUM_CONTROLLER_PORTS = 5;

      std::wstring title;
      std::wstring altTitle;
      std::wstring gameClass;
      std::wstring subClass;
      std::wstring catalog;
      std::wstring publisher;
      std::wstring developer;
      std::wstring portDeveloper;
      std::wstring region;
      std::wstring revision;
      Input::Adapter adapter = Input::ADAPTER_VUD;
      // Ports 1 to 4, then the expansion port.
      Input::Type controllers[NUM_CONTROLLER_PORTS] = {Input::PAD1, Input::PAD2, Input::UNCONNECTED,
                                                       Input::UNCONNECTED, Input::UNCONNECTED};
      std::uint32_t players = 0;  // 0: unknown
    };

    struct System {
      Core::ConsoleType type = Core::CONSOLE_VUD_NTSC;
      Core::CpuModel cpu = Core::CPU_RP2A03;
      Core::PpuModel ppu = Core::PPU_RP2C02;
    };

    struct Board {
      struct Pin {
        std::uint32_t number = 0;
        std::wstring function;  // what the pin is wired to, as "CHR A10"
      };

      using Pins = std::vector<Pin>;

      struct Sample {
        std::uint32_t id = 0;
        std::wstring file;
      };

      struct Rom {
        std::uint32_t id = 0;
        std::uint32_t size = 0;  // bytes
        std::wstring name;
        std::wstring file;
        std::wstring package;
        Pins pins;
        Hash hash;
      };

      struct Ram {
        std::uint32_t id = 0;
        std::uint32_t size = 0;  // bytes
        std::wstring file;
        std::wstring package;
        Pins pins;
        bool battery = false;
      };

      struct Chip {
        std::wstring type;  // chip type name, as "MMC3B"
        std::wstring file;
        std::wstring package;
        Pins pins;
        std::vector<Sample> samples;
        bool battery = false;
      };

      using Roms = std::vector<Rom>;
      using Rams = std::vector<Ram>;
      using Chips = std::vector<Chip>;

      // Bits of solderPads.
      enum : std::uint32_t { SOLDERPAD_H = 0x1, SOLDERPAD_V = 0x2 };
      static constexpr std::uint32_t NO_MAPPER = 0xFFFF;

      std::uint32_t GetPrg() const noexcept;
      std::uint32_t GetChr() const noexcept;
      std::uint32_t GetWram() const noexcept;
      std::uint32_t GetVram() const noexcept;
      bool HasWramBattery() const noexcept;
      bool HasMmcBattery() const noexcept;
      bool HasBattery() const noexcept { return HasWramBattery() || HasMmcBattery(); }

      std::wstring type;  // board name, as "VUD-SNROM"; empty when unknown
      std::wstring cic;
      std::wstring pcb;
      Roms prg;  // in address order
      Roms chr;
      Rams wram;  // CPU side
      Rams vram;  // CHR-RAM and extra name-table RAM
      Chips chips;
      std::uint32_t solderPads = 0;  // H closed: vertical mirroring; V closed: horizontal
      std::uint32_t mapper = NO_MAPPER;
      std::uint32_t subMapper = 0;
      std::uint32_t chrRam = 0;  // KB, as the image declares it
    };

    struct Property {
      std::wstring name;
      std::wstring value;
    };

    using Properties = std::vector<Property>;

    Hash hash;  // of the whole image: PRG data followed by CHR data
    Dump dump;
    Game game;
    System system;
    Board board;
    Properties properties;
    bool multiRegion = false;
    bool patched = false;
  };

  // The built-in game database of the machine, created on first use and kept across games.
  class Database {
   public:
    // One item of the database; null when nothing was found. Valid while the database stays
    // loaded.
    class Entry {
     public:
      explicit Entry(const void* item = nullptr) noexcept : item(item) {}
      explicit operator bool() const noexcept { return item != nullptr; }

      // Each answers its null value for a null entry: empty texts, null hash, 0 sizes,
      // console 0, mapper 0xFFFF, dump state 2.
      const wchar_t* GetTitle() const noexcept;
      const Profile::Hash* GetHash() const noexcept;
      const wchar_t* GetRegion() const noexcept;
      Core::ConsoleType GetSystem() const noexcept;
      bool IsMultiRegion() const noexcept;
      std::uint32_t GetPrgRom() const noexcept;
      std::uint32_t GetChrRom() const noexcept;
      std::uint32_t GetWram() const noexcept;
      std::uint32_t GetVram() const noexcept;
      bool HasBattery() const noexcept;
      std::uint32_t GetMapper() const noexcept;
      Profile::Dump::State GetDumpState() const noexcept;
      // -3 for a null entry, the profile then untouched.
      Result GetProfile(Profile& profile) const noexcept;

     private:
      const void* item;
    };

    explicit Database(Core::Machine& machine) noexcept : machine(machine) {}

    bool IsLoaded() const noexcept;
    bool IsEnabled() const noexcept;
    // Drops any earlier content first; -2 when there is no memory for the database.
    Result Load(std::istream& stream) noexcept;
    // A second document parsed after the first into the same database.
    Result Load(std::istream& stream, std::istream& extra) noexcept;
    // Empties the database; it stays, with its enabled flag.
    void Unload() noexcept;
    // 1 when already so; takes effect at the next image load.
    Result Enable(bool on = true) noexcept;
    Entry FindEntry(const Profile::Hash& hash, Core::FavoredSystem system) const noexcept;
    Entry FindEntry(const void* data, unsigned long length, Core::FavoredSystem system) const noexcept;

   private:
    Result Load(std::istream& stream, std::istream* extra) noexcept;
    bool Create() noexcept;

    Core::Machine& machine;
  };

  explicit Cartridge(Emulator& emulator) noexcept;

  Database GetDatabase() const noexcept { return Database(machine); }
  // Null unless a cartridge is loaded.
  const Profile* GetProfile() const noexcept;

  // The profile an image would load with, without building a board or touching the running
  // machine: 0, or the reader's result (-5 not of that format, -6 truncated, ...).
  static Result ReadInes(std::istream& stream, Core::FavoredSystem system, Profile& profile) noexcept;
  static Result ReadUnif(std::istream& stream, Core::FavoredSystem system, Profile& profile) noexcept;
  static Result ReadRomset(std::istream& stream, Core::FavoredSystem system, bool askProfile,
                           Profile& profile) noexcept;

  // Asked when a romset describes more than one cartridge: one label per profile; an answer
  // below count picks that profile, any other keeps the core's own choice.
  using ChooseProfileFunction = unsigned int (*)(void* userData, const Profile* profiles, const std::wstring* labels,
                                                 unsigned int count);

  static inline Callback<ChooseProfileFunction> chooseProfileCallback{};

  // A 16-byte header decoded; sizes are in bytes, "Nv" is battery-backed.
  struct VudHeader {
    enum System : std::uint32_t { SYSTEM_CONSOLE = 0, SYSTEM_VS = 1, SYSTEM_PC10 = 2 };
    enum Region : std::uint32_t { REGION_NTSC = 1, REGION_PAL = 2, REGION_BOTH = 3 };
    enum Mirroring : std::uint32_t { MIRRORING_HORIZONTAL = 0, MIRRORING_VERTICAL = 1, MIRRORING_FOURSCREEN = 2 };
    enum Version : std::uint8_t { VERSION_INES = 0, VERSION_VUD2 = 2 };
    // The VS System hardware a game needs.
    enum Security : std::uint8_t {
      SECURITY_NORMAL = 0,
      SECURITY_RBI_BASEBALL = 1,
      SECURITY_TKO_BOXING = 2,
      SECURITY_SUPER_XEVIOUS = 3
    };

    VudHeader() noexcept { Clear(); }

    void Clear() noexcept;

    // 0, 5 for an iVUD header with foreign bytes, -4 null data, -5 no magic, -6 under 16 bytes.
    Result Import(const void* data, std::size_t length) noexcept;
    // 0, or -4 for a null or short buffer or a value the chosen version cannot hold.
    Result Export(void* data, std::size_t length) const noexcept;

    System system;
    Region region;
    std::uint32_t prgRom;
    std::uint32_t prgRam;
    std::uint32_t prgNvRam;
    std::uint32_t chrRom;
    std::uint32_t chrRam;
    std::uint32_t chrNvRam;
    Core::PpuModel ppu;
    Mirroring mirroring;
    std::uint16_t mapper;
    std::uint8_t subMapper;
    std::uint8_t version;
    std::uint8_t security;
    bool trainer;
  };

 private:
  Core::Machine& machine;
};

}  // namespace Api
}  // namespace Vud
