#pragma once
// A barcode card reader that an image or the expansion port hands out (as the image's
// external device of kind 2): the frontend API plays a scanned code through it.

namespace Vud {
namespace Core {

class BarcodeReader {
 public:
  // False when the reader refuses the digits; it is then idle.
  virtual bool Transfer(const char* digits, unsigned length) = 0;
  virtual bool IsDigitsSupported(unsigned count) const = 0;
  // True while the last code is still being played to the game.
  virtual bool IsTransferring() const = 0;

  virtual ~BarcodeReader() = default;
};

}  // namespace Core
}  // namespace Vud
