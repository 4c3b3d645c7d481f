/*
 * Finds the barcode device of the machine, sends it digit strings and makes up random codes that
 * carry a correct check digit. Queries, transfers and random codes alike look the device up
 * through Reader() at each call, so no pointer is kept across a change of cartridge or expansion
 * device. Transfer hands its outcome to the machine's tracker, while Randomize only asks which
 * lengths are taken and leaves sending to the caller.
 */
#include "api/ZvrApiBarcodeReader.hpp"

#include <cstdlib>
#include <ctime>

#include "api/ZvrApiEmulator.hpp"
#include "core/ZvrBarcodeReader.hpp"
#include "core/ZvrMachine.hpp"
#include "core/input/ZvrInpBarcodeWorld.hpp"

namespace Vud {
namespace Api {

namespace {

// Both lengths include the check digit, so 7 or 12 digits are drawn at random.
enum : unsigned { SHORT_CODE = 8, LONG_CODE = 13 };

// A decimal digit from the generator, evenly for any RAND_MAX.
char RandomDigit() { return static_cast<char>('0' + std::rand() / (RAND_MAX / 10 + 1)); }

// The EAN/UPC check digit of the data digits: weights 3, 1, 3, ... from the right.
char CheckDigit(const char* digits, unsigned count) {
  unsigned sum = 0;
  // For "1234567" the sum is 21+6+15+4+9+2+3 = 60; 10 - 0 gives 10, which the outer % 10 turns
  // into the digit 0.
  for (unsigned n = 0; n < count; ++n) sum += static_cast<unsigned>(digits[count - 1 - n] - '0') * (n % 2 ? 1 : 3);
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

}  // namespace

BarcodeReader::BarcodeReader(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

Core::BarcodeReader* BarcodeReader::Reader() const noexcept {
  if (machine.image) {
    if (void* const device = machine.image->QueryExternalDevice(Core::Image::EXT_BARCODE_READER))
      return static_cast<Core::BarcodeReader*>(device);
  }
  // The cast below holds only for this device type.
  if (machine.expansion->GetType() == Input::BARCODEWORLD)
    return &static_cast<Core::Input::BarcodeWorld*>(machine.expansion)->GetReader();
  return nullptr;
}

bool BarcodeReader::IsDigitsSupported(unsigned count) const noexcept {
  const Core::BarcodeReader* const reader = Reader();
  return reader && reader->IsDigitsSupported(count);
}

bool BarcodeReader::CanTransfer() const noexcept { return !machine.tracker.IsLocked(false) && Reader(); }

Result BarcodeReader::Transfer(const char* digits, unsigned length) noexcept {
  Core::BarcodeReader* const reader = Reader();
  if (!reader || machine.tracker.IsLocked(false)) return NotReady;
  return Guard([&] { return machine.tracker.TryResync(reader->Transfer(digits, length) ? Success : BadParameter, false); });
}

unsigned BarcodeReader::Randomize(char (&digits)[MAX_DIGITS + 1]) const noexcept {
  const Core::BarcodeReader* const reader = Reader();
  if (!reader) {
    digits[0] = '\0';
    return 0;
  }
  // This reseeds the process-wide generator, so other users of std::rand see their sequence
  // restarted.
  std::srand(static_cast<unsigned>(std::time(nullptr)) + counter++);
  unsigned length = LONG_CODE;
  if (reader->IsDigitsSupported(SHORT_CODE))
    length = !reader->IsDigitsSupported(LONG_CODE) || !(std::rand() & 1) ? SHORT_CODE : LONG_CODE;
  for (unsigned n = 0; n < length - 1; ++n) digits[n] = RandomDigit();
  // At 13 digits the check digit lands in index 12 and the zero in index 13, the array's last.
  digits[length - 1] = CheckDigit(digits, length - 1);
  digits[length] = '\0';
  return length;
}

}  // namespace Api
}  // namespace Vud
