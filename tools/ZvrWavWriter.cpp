/*
 * Collects PCM samples in memory as little-endian bytes and puts a WAV header before them when the
 * file is asked for. The constructor fixes the format, and an Append for the other sample width
 * throws instead of converting. Because the header is built from the data gathered so far, Bytes
 * and Save can be called at any point and more samples appended afterwards.
 */
#include "ZvrWavWriter.hpp"

#include <stdexcept>

#include "ZvrFileBytes.hpp"

namespace Zvr {
namespace Tools {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

// Low half first, so 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Byte by byte: g++ 12 at -O3 takes a range insert here for an overflow (and -Werror stops).
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int n = 0; n < 4; ++n) out.push_back(static_cast<std::uint8_t>(tag[n]));
}

}  // namespace

WavWriter::WavWriter(std::uint32_t r, std::uint32_t b, std::uint32_t c) : rate(r), bits(b), channels(c) {
  if ((bits != 8 && bits != 16) || (channels != 1 && channels != 2) || !rate)
    throw std::invalid_argument("WAV: unsupported sample format");
}

void WavWriter::Append(const std::int16_t* samples, std::size_t count) {
  if (bits != 16) throw std::invalid_argument("WAV: 16-bit samples given to an 8-bit writer");
  for (std::size_t n = 0; n < count; ++n) Put16(data, static_cast<std::uint16_t>(samples[n]));
}

void WavWriter::Append(const std::uint8_t* samples, std::size_t count) {
  if (bits != 8) throw std::invalid_argument("WAV: 8-bit samples given to a 16-bit writer");
  data.insert(data.end(), samples, samples + count);
}

// A frame is one sample for every channel: 16-bit stereo takes 2 * 2 = 4 bytes, so 400 bytes are
// 100 frames.
std::uint32_t WavWriter::Frames() const { return static_cast<std::uint32_t>(data.size() / (bits / 8 * channels)); }

std::vector<std::uint8_t> WavWriter::Bytes() const {
  const std::uint32_t blockAlign = bits / 8 * channels;
  const auto dataSize = static_cast<std::uint32_t>(data.size());

  std::vector<std::uint8_t> out;
  out.reserve(44 + data.size());
  PutTag(out, "RIFF");
  // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the data.
  Put32(out, 36 + dataSize);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * blockAlign);
  Put16(out, blockAlign);
  Put16(out, bits);
  PutTag(out, "data");
  Put32(out, dataSize);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

void WavWriter::Save(const std::string& path) const { WriteFileBytes(path, Bytes()); }

}  // namespace Tools
}  // namespace Zvr
