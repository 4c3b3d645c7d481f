#pragma once
// Datach Joint System: the LZ93D50 with both EEPROMs and a barcode card reader. A scanned EAN-13
// or EAN-8 code is played to the game as light and dark modules in bit 3 of $6000, one module
// every 1000 CPU cycles.

#include <cstdint>

#include "core/ZvrBarcodeReader.hpp"
#include "core/ZvrIoPort.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/bandai/ZvrBoardBandaiLz93d50Ex.hpp"

namespace Vud {
namespace Core {

class Cpu;

namespace Boards {
namespace Bandai {

class Datach : public Lz93d50Ex {
 public:
  explicit Datach(const Context& context);

  class Reader : public BarcodeReader {
   public:
    explicit Reader(Cpu& cpu) : cpu(cpu) {}

    bool Transfer(const char* digits, unsigned length) override;
    bool IsDigitsSupported(unsigned count) const override { return count == 13 || count == 8; }
    bool IsTransferring() const override { return data[position] != END; }

    // Ends a transfer; with addHook the module clock joins the CPU's hooks.
    void Reset(bool addHook);
    void Rebase(std::uint32_t frame);
    std::uint32_t Output() const { return output; }

    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader);

    static constexpr std::uint32_t CHUNK_PTR = AsciiId<'P', 'T', 'R'>::V;
    static constexpr std::uint32_t CHUNK_DAT = AsciiId<'D', 'A', 'T'>::V;
    static constexpr std::uint32_t CHUNK_CYC = AsciiId<'C', 'Y', 'C'>::V;

   private:
    enum : std::uint32_t { IDLE = 0xFFFFFFFF, MODULE_CYCLES = 1000, SIZE = 256 };
    enum : std::uint8_t { DARK = 0, LIGHT = 8, END = 0xFF };

    static void Hook_Fetcher(void* reader);
    void Fetch();

    Cpu& cpu;
    std::uint32_t cycle = IDLE;
    std::uint32_t output = 0;
    std::uint32_t position = 0;
    std::uint8_t data[SIZE];
  };

  Device QueryDevice(DeviceType type) override;

  static constexpr std::uint32_t CHUNK_BDA = AsciiId<'B', 'D', 'A'>::V;
  static constexpr std::uint32_t CHUNK_BRC = AsciiId<'B', 'R', 'C'>::V;

 protected:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void Sync(Event event, Input::Controllers* controllers) override;

 private:
  std::uint32_t Peek_6000(std::uint32_t address);

  Reader reader;
  // What $6000 answered before the reader joined in: the EEPROM data line.
  Io::Port eeprom{};
};

}  // namespace Bandai
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
