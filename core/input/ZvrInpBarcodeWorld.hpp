#pragma once
// The card reader: a scanned 13-digit code played to the game as a serial stream, one stream
// byte per read of $4017 (the data on bit 2).

#include <cstdint>

#include "core/ZvrBarcodeReader.hpp"
#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class BarcodeWorld : public Device {
 public:
  class Reader : public BarcodeReader {
   public:
    enum : std::uint32_t { MAX_DATA_LENGTH = 0x100, NUM_DIGITS = 13 };

    // false when digits is null, not 13 long or not all decimal; the reader is then idle.
    bool Transfer(const char* digits, unsigned length) override;
    bool IsDigitsSupported(unsigned count) const override;
    bool IsTransferring() const override;

    void Reset();
    // The next stream byte, or 0 once the stream is over.
    std::uint32_t Read();
    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader);

   private:
    enum : std::uint8_t { END = 0xFF };

    std::uint8_t data[MAX_DATA_LENGTH];
    std::uint32_t pointer = 0;
  };

  explicit BarcodeWorld(Cpu& cpu);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  std::uint32_t Peek(std::uint32_t port) override;

  Reader& GetReader() { return reader; }

 private:
  Reader reader;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
