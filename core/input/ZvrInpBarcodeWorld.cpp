/*
 * Turns a scanned barcode into a ready-made serial stream and hands it to the game one byte per
 * read. Transfer lays out the whole stream at once over a buffer filled with END, so the first END
 * after the data both stops Read and marks the reader idle. Position and buffer are saved only
 * while a transfer runs; loading starts from an idle reader and overwrites what the state
 * supplies.
 */
#include "core/input/ZvrInpBarcodeWorld.hpp"

#include <cstring>

#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('B', 'W');
constexpr std::uint32_t CHUNK_PTR = ChunkId("PTR");
constexpr std::uint32_t CHUNK_DAT = ChunkId("DAT");

// The reader sends the maker's name after the digits.
constexpr char TRAILER[] = "SUNSOFT";
enum : std::uint8_t { LOW = 0x00, HIGH = 0x04 };

}  // namespace

void BarcodeWorld::Reader::Reset() {
  pointer = 0;
  std::memset(data, END, sizeof data);
}

bool BarcodeWorld::Reader::IsDigitsSupported(unsigned count) const { return count == NUM_DIGITS; }

bool BarcodeWorld::Reader::IsTransferring() const { return data[pointer] != END; }

bool BarcodeWorld::Reader::Transfer(const char* digits, unsigned length) {
  // Clearing first means a rejected code also cancels a transfer in progress.
  Reset();
  if (!digits || length != NUM_DIGITS) return false;
  for (std::uint32_t i = 0; i < length; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
  }
  // Thirteen digits and seven letters, without the terminating zero, make 20 characters.
  char text[NUM_DIGITS + sizeof TRAILER - 1];
  std::memcpy(text, digits, NUM_DIGITS);
  std::memcpy(text + NUM_DIGITS, TRAILER, sizeof TRAILER - 1);

  // One lead byte plus 20 characters of 10 bytes each is 201 bytes, so at least 55 END bytes
  // remain in the 256-byte buffer.
  std::uint8_t* out = data;
  *out++ = HIGH;
  for (const char c : text) {
    *out++ = HIGH;  // start bit
    // Lowest bit first and inverted: '4' is 0x34, so its bits 0,0,1,0,1,1,0,0 go out as
    // 4,4,0,4,0,0,4,4.
    for (unsigned bit = 0; bit < 8; ++bit) *out++ = (static_cast<unsigned char>(c) >> bit & 1) ? LOW : HIGH;
    *out++ = LOW;  // stop bit
  }
  return true;
}

std::uint32_t BarcodeWorld::Reader::Read() {
  if (!IsTransferring()) return 0;
  return data[pointer++];
}

void BarcodeWorld::Reader::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);
  if (IsTransferring()) {
    saver.Begin(CHUNK_PTR).Write8(static_cast<std::uint8_t>(pointer)).End();
    saver.Begin(CHUNK_DAT).Compress(data, MAX_DATA_LENGTH).End();
  }
  saver.End();
}

void BarcodeWorld::Reader::LoadState(State::Loader& loader) {
  Reset();
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_PTR) {
      // An 8-bit value cannot point beyond the 256-byte buffer.
      pointer = loader.Read8();
    } else if (chunk == CHUNK_DAT) {
      loader.Uncompress(data, MAX_DATA_LENGTH);
      // The stream always ends inside the buffer, whatever the state said.
      data[MAX_DATA_LENGTH - 1] = END;
    }
    loader.End();
  }
}

BarcodeWorld::BarcodeWorld(Cpu& cpu) : Device(cpu, Api::Input::BARCODEWORLD) { reader.Reset(); }

void BarcodeWorld::Reset() { reader.Reset(); }

std::uint32_t BarcodeWorld::Peek(std::uint32_t port) { return port == 1 ? reader.Read() : 0; }

void BarcodeWorld::SaveState(State::Saver& saver, std::uint8_t port) const {
  reader.SaveState(saver, CHUNK_LETTERS | std::uint32_t{port} << 16);
}

void BarcodeWorld::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_LETTERS) reader.LoadState(loader);
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
