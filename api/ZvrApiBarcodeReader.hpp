#pragma once
// The barcode reader handle of the frontend API: the reader of the loaded cartridge, or else
// the card reader on the expansion port.

#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
class BarcodeReader;
class Machine;
}  // namespace Core

namespace Api {

class Emulator;

class BarcodeReader {
 public:
  enum : unsigned { MAX_DIGITS = 13 };

  explicit BarcodeReader(Emulator& emulator) noexcept;

  // False without a reader.
  bool IsDigitsSupported(unsigned count) const noexcept;
  // Not while the rewinder runs backwards, and only with a reader.
  bool CanTransfer() const noexcept;
  // -3 while locked or without a reader; -4 when the reader refuses the digits.
  Result Transfer(const char* digits, unsigned length) noexcept;
  // A random valid code of a length the reader takes, with its check digit; its length, or 0
  // (and an empty string) without a reader.
  unsigned Randomize(char (&digits)[MAX_DIGITS + 1]) const noexcept;

 private:
  Core::BarcodeReader* Reader() const noexcept;

  // Keeps codes drawn within the same second apart.
  static inline unsigned counter = 0x1234;

  Core::Machine& machine;
};

}  // namespace Api
}  // namespace Vud
