// Datach Joint System: the LZ93D50 with both EEPROMs and a barcode card reader. A scanned EAN-13
// or EAN-8 code is played to the game as light and dark modules in bit 3 of $6000, one module
// every 1000 CPU cycles.

#include <algorithm>
#include <cstdint>

#include "core/ZvrBarcodeReader.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrIoPort.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/bandai/ZvrBoardBandaiLz93d50Ex.hpp"

namespace Vud::Core::Boards::Bandai {

class Datach : public Lz93d50Ex {
 public:
  explicit Datach(const Context& context) : Lz93d50Ex(context), reader(*context.cpu) { reader.Reset(false); }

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

  Device QueryDevice(DeviceType type) override {
    return type == DEVICE_BARCODE_READER ? static_cast<BarcodeReader*>(&reader) : nullptr;
  }

  static constexpr std::uint32_t CHUNK_BDA = AsciiId<'B', 'D', 'A'>::V;
  static constexpr std::uint32_t CHUNK_BRC = AsciiId<'B', 'R', 'C'>::V;

 protected:
  void SubReset(bool hard) override {
    Lz93d50Ex::SubReset(hard);

    reader.Reset(true);

    eeprom = cpu->Map(0x6000);
    MapPeeks<Datach, &Datach::Peek_6000>(0x6000, 0x7FFF, 0xFF, 0x00);
  }

  void SubSave(State::Saver& saver) const override {
    Lz93d50Ex::SubSave(saver);
    saver.Begin(CHUNK_BDA);
    reader.SaveState(saver, CHUNK_BRC);
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_BDA) {
      Lz93d50Ex::SubLoad(loader, id);
      return;
    }

    // Without a transfer in the state the reader is idle.
    reader.Reset(false);
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_BRC) reader.LoadState(loader);
    });
  }

  void Sync(Event event, Input::Controllers* controllers) override {
    if (event == EVENT_END_FRAME) reader.Rebase(cpu->GetFrameCycles());
    Lz93d50Ex::Sync(event, controllers);
  }

 private:
  std::uint32_t Peek_6000(std::uint32_t address) { return reader.Output() | eeprom.Peek(address); }

  Reader reader;
  // What $6000 answered before the reader joined in: the EEPROM data line.
  Io::Port eeprom{};
};

namespace {

// The EAN number sets, seven modules a digit with the first in bit 6, a set bit a dark module:
// set A (odd parity) and set B (even parity). Set C is set A with every module inverted.
constexpr std::uint8_t dataLeftOdd[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
constexpr std::uint8_t dataLeftEven[10] = {0x27, 0x33, 0x1B, 0x21, 0x1D, 0x39, 0x05, 0x11, 0x09, 0x17};

std::uint32_t DataRight(std::uint32_t digit) { return dataLeftOdd[digit] ^ 0x7FU; }

// By the first digit of an EAN-13 code, which of its six left-hand digits take set A: the first
// in bit 5.
constexpr std::uint8_t prefixParityType[10] = {0x3F, 0x34, 0x32, 0x31, 0x2C, 0x26, 0x23, 0x2A, 0x29, 0x25};

constexpr std::uint32_t GUARD = 0x5;    // dark, light, dark
constexpr std::uint32_t CENTRE = 0x0A;  // light, dark, light, dark, light
constexpr std::uint32_t QUIET_LEAD = 33, QUIET_TAIL = 32;

// Writes modules as the levels the game reads: a dark module is 0, a light one 8.
class Symbol {
 public:
  explicit Symbol(std::uint8_t* modules) : out(modules) {}

  void Quiet(std::uint32_t count) {
    while (count--) *out++ = 8;
  }

  void Modules(std::uint32_t bits, std::uint32_t count) {
    while (count--) *out++ = (bits >> count & 0x1) ? 0 : 8;
  }

 private:
  std::uint8_t* out;
};

}  // namespace

bool Datach::Reader::Transfer(const char* digits, unsigned length) {
  Reset(false);

  if (digits == nullptr || !IsDigitsSupported(length)) return false;
  std::uint32_t digit[13];
  for (unsigned i = 0; i < length; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
    digit[i] = static_cast<std::uint32_t>(digits[i] - '0');
  }

  // The last digit given is not used: the check digit is computed.
  std::uint32_t sum = 0;
  for (unsigned i = 0; i + 1 < length; ++i) sum += digit[i] * ((i & 0x1) == (length == 13 ? 1U : 0U) ? 3 : 1);
  const std::uint32_t check = (10 - sum % 10) % 10;

  Symbol symbol(data);
  symbol.Quiet(QUIET_LEAD);
  symbol.Modules(GUARD, 3);
  if (length == 13) {
    for (unsigned i = 1; i <= 6; ++i) {
      const bool odd = prefixParityType[digit[0]] >> (6 - i) & 0x1;
      symbol.Modules(odd ? dataLeftOdd[digit[i]] : dataLeftEven[digit[i]], 7);
    }
    symbol.Modules(CENTRE, 5);
    for (unsigned i = 7; i <= 11; ++i) symbol.Modules(DataRight(digit[i]), 7);
  } else {
    for (unsigned i = 0; i <= 3; ++i) symbol.Modules(dataLeftOdd[digit[i]], 7);
    symbol.Modules(CENTRE, 5);
    for (unsigned i = 4; i <= 6; ++i) symbol.Modules(DataRight(digit[i]), 7);
  }
  symbol.Modules(DataRight(check), 7);
  symbol.Modules(GUARD, 3);
  symbol.Quiet(QUIET_TAIL);

  cycle = cpu.GetCycles() + cpu.GetClock() * MODULE_CYCLES;
  return true;
}

void Datach::Reader::Reset(bool addHook) {
  output = 0;
  position = 0;
  cycle = IDLE;
  std::fill(data, data + SIZE, END);
  if (addHook) cpu.AddHook(Hook(this, &Hook_Fetcher));
}

void Datach::Reader::Hook_Fetcher(void* reader) { static_cast<Reader*>(reader)->Fetch(); }

void Datach::Reader::Fetch() {
  while (cpu.GetCycles() >= cycle) {
    output = data[position];
    if (output == END) {
      output = 0;
      cycle = IDLE;
      break;
    }
    ++position;
    cycle += cpu.GetClock() * MODULE_CYCLES;
  }
}

void Datach::Reader::Rebase(std::uint32_t frame) {
  if (cycle != IDLE) cycle = cycle > frame ? cycle - frame : 0;
}

void Datach::Reader::SaveState(State::Saver& saver, std::uint32_t id) const {
  if (!IsTransferring()) return;

  const std::uint32_t now = cpu.GetCycles();
  saver.Begin(id);
  saver.Begin(CHUNK_PTR).Write8(static_cast<std::uint8_t>(position)).End();
  saver.Begin(CHUNK_DAT).Compress(data, SIZE).End();
  saver.Begin(CHUNK_CYC).Write16(static_cast<std::uint16_t>(cycle > now ? (cycle - now) / cpu.GetClock() : 0)).End();
  saver.End();
}

// The layout always ends within the buffer, and the next module is at most one module away.
void Datach::Reader::LoadState(State::Loader& loader) {
  Reset(false);
  std::uint32_t wait = 0;

  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk == CHUNK_PTR) {
      position = loader.Read8();
    } else if (chunk == CHUNK_DAT) {
      loader.Uncompress(data, SIZE);
      data[SIZE - 1] = END;
    } else if (chunk == CHUNK_CYC) {
      wait = loader.Read16();
    }
  });

  if (IsTransferring()) {
    output = position ? data[position - 1] : 0;
    cycle = cpu.GetCycles() + cpu.GetClock() * std::min<std::uint32_t>(wait, MODULE_CYCLES);
  } else {
    Reset(false);
  }
}

}  // namespace Vud::Core::Boards::Bandai

ZVR_BOARD_FAMILY(bandaiDatachFamily, ZVR_BOARD_MAKER(Bandai::Datach))
