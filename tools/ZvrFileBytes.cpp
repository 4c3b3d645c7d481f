#include "ZvrFileBytes.hpp"

#include <fstream>
#include <cstddef>
#include <stdexcept>

namespace Zvr {
namespace Tools {

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  // In large pieces: a byte at a time costs more than loading the image it holds. A file
  // with a length is read in one piece a byte longer, so nothing is moved or cleared twice.
  std::size_t piece = 64 * 1024;
  if (in.seekg(0, std::ios::end)) {
    const std::streamoff length = in.tellg();
    if (length > 0) piece = static_cast<std::size_t>(length) + 1;
    in.seekg(0);
  }
  in.clear();  // a pipe refuses the seek and is read from where it stands
  std::vector<std::uint8_t> bytes;
  for (;;) {
    const std::size_t size = bytes.size();
    bytes.resize(size + piece);
    in.read(reinterpret_cast<char*>(bytes.data() + size), static_cast<std::streamsize>(piece));
    bytes.resize(size + static_cast<std::size_t>(in.gcount()));
    if (!in) break;
  }
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace Tools
}  // namespace Zvr
