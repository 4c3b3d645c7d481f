#pragma once
// Reads a block of memory in place as an input stream: a large built-in document is then
// not copied into a string and again into the stream before its reader takes it.

#include <cstddef>
#include <istream>
#include <streambuf>

namespace Vud {
namespace Core {

class MemoryStream : public std::istream {
 public:
  // The block must outlive the stream; it is never written. When the size bytes are followed
  // by zerosAfter zero bytes, a reader that looks ahead in steps may read the block in place.
  MemoryStream(const char* data, std::size_t size, std::size_t zerosAfter = 0)
      : std::istream(nullptr), buffer(data, size), data(data), zerosAfter(zerosAfter) {
    rdbuf(&buffer);
  }

  const char* GetData() const noexcept { return data; }
  std::size_t GetZerosAfter() const noexcept { return zerosAfter; }

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(const char* data, std::size_t size) {
      char* const begin = const_cast<char*>(data);
      setg(begin, begin, begin + size);
    }

   protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode which) override {
      if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
      const off_type base = from == std::ios_base::beg   ? 0
                            : from == std::ios_base::cur ? gptr() - eback()
                                                         : egptr() - eback();
      return seekpos(pos_type(base + offset), which);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
      const off_type at = off_type(position);
      if (!(which & std::ios_base::in) || at < 0 || at > egptr() - eback()) return pos_type(off_type(-1));
      setg(eback(), eback() + at, egptr());
      return position;
    }
  };

  Buffer buffer;
  const char* const data;
  const std::size_t zerosAfter;
};

}  // namespace Core
}  // namespace Vud
