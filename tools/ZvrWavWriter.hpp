#pragma once
// A RIFF/WAVE writer of PCM sound, so that the sound unit's output can be listened to.

#include <cstdint>
#include <string>
#include <vector>

namespace Zvr {
namespace Tools {

class WavWriter {
 public:
  // bits 8 (unsigned samples) or 16 (signed little-endian); channels 1 or 2, interleaved.
  WavWriter(std::uint32_t rate, std::uint32_t bits, std::uint32_t channels);

  void Append(const std::int16_t* samples, std::size_t count);
  void Append(const std::uint8_t* samples, std::size_t count);

  std::uint32_t Frames() const;
  // The whole file: the 44-byte header, then the data.
  std::vector<std::uint8_t> Bytes() const;
  // Throws std::runtime_error naming the file when it cannot be written.
  void Save(const std::string& path) const;

 private:
  std::uint32_t rate;
  std::uint32_t bits;
  std::uint32_t channels;
  std::vector<std::uint8_t> data;
};

}  // namespace Tools
}  // namespace Zvr
