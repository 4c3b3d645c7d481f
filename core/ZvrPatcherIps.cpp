#include "core/ZvrPatcherIps.hpp"

#include <cstring>

#include "core/ZvrResult.hpp"
#include "core/ZvrStream.hpp"

namespace Vud {
namespace Core {

namespace {

constexpr std::uint8_t MAGIC[5] = {'P', 'A', 'T', 'C', 'H'};
constexpr std::uint8_t END_MARK[3] = {'E', 'O', 'F'};

// A record at this offset would read as the end mark.
constexpr std::uint32_t END_MARK_OFFSET = 0x454F46;
constexpr std::uint32_t MAX_OFFSET = 0xFFFFFF;
constexpr std::uint32_t MAX_RECORD = 0xFFFF;

// A difference region ends before this many equal bytes.
constexpr std::uint32_t MIN_EQUAL = 6;
// A run of identical bytes this long at a record's start becomes a fill record.
constexpr std::uint32_t MIN_FILL_RUN = 9;
// A data record ends before a run this long inside it.
constexpr std::uint32_t MIN_MID_RUN = 14;

std::uint32_t BigEndian(const std::uint8_t* bytes, unsigned int count) {
  std::uint32_t value = 0;
  for (unsigned int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

void WriteBigEndian(Stream::Out& out, std::uint32_t value, unsigned int count) {
  std::uint8_t bytes[3];
  for (unsigned int i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * (count - 1 - i)));
  out.Write(bytes, count);
}

// The identical bytes of data starting at begin, up to end.
std::uint32_t RunLength(const std::uint8_t* data, std::uint32_t begin, std::uint32_t end) {
  std::uint32_t i = begin + 1;
  while (i < end && data[i] == data[begin]) ++i;
  return i - begin;
}

// The end of the difference region that starts at begin: bytes that differ, with
// stretches of fewer than MIN_EQUAL equal bytes between them.
std::uint32_t RegionEnd(const std::uint8_t* source, const std::uint8_t* target, std::uint32_t begin,
                        std::uint32_t length) {
  std::uint32_t i = begin;
  for (;;) {
    while (i < length && source[i] != target[i]) ++i;
    std::uint32_t equal = 0;
    while (i + equal < length && equal < MIN_EQUAL && source[i + equal] == target[i + equal]) ++equal;
    if (equal >= MIN_EQUAL) return i;
    if (i + equal == length) return length;
    i += equal;
  }
}

}  // namespace

void Ips::Destroy() noexcept {
  records.Destroy();
  pool.Destroy();
}

void Ips::AddData(std::uint32_t offset, const std::uint8_t* bytes, std::uint32_t length) {
  records.PushBack(Record{offset, length, pool.Size(), -1});
  pool.Append(bytes, length);
}

void Ips::AddFill(std::uint32_t offset, std::uint32_t length, std::uint8_t value) {
  records.PushBack(Record{offset, length, 0, static_cast<std::int16_t>(value)});
}

void Ips::Load(std::istream& stream) {
  Destroy();
  try {
    Stream::In in(&stream);
    std::uint8_t magic[sizeof MAGIC];
    in.Read(magic, sizeof magic);
    if (std::memcmp(magic, MAGIC, sizeof magic) != 0) throw InvalidFile;

    while (!in.Eof()) {
      std::uint8_t head[3];
      in.Read(head, sizeof head);
      if (std::memcmp(head, END_MARK, sizeof head) == 0) break;
      const std::uint32_t offset = BigEndian(head, 3);

      std::uint8_t count[2];
      in.Read(count, sizeof count);
      const std::uint32_t length = BigEndian(count, 2);
      if (length) {
        const std::size_t at = pool.Size();
        // Grow geometrically: a patch may hold very many small records.
        if (at + length > pool.Capacity()) pool.Reserve(2 * (at + length));
        pool.Resize(at + length);
        in.Read(pool.Begin() + at, length);
        records.PushBack(Record{offset, length, at, -1});
      } else {
        std::uint8_t fill[3];
        in.Read(fill, sizeof fill);
        const std::uint32_t repeat = BigEndian(fill, 2);
        if (repeat == 0) throw CorruptData;
        AddFill(offset, repeat, fill[2]);
      }
    }
  } catch (...) {
    Destroy();
    throw;
  }
}

bool Ips::Patch(const std::uint8_t* source, std::uint8_t* target, std::uint32_t length,
                std::uint32_t offset) const noexcept {
  Vector<void>::Move(target, source, length);

  // Records need not be in order and may straddle the window: each is clipped to it.
  const std::uint64_t windowBegin = offset;
  const std::uint64_t windowEnd = windowBegin + length;
  bool applied = false;
  for (const Record* record = records.Begin(); record != records.End(); ++record) {
    const std::uint64_t begin = record->offset;
    const std::uint64_t end = begin + record->length;
    const std::uint64_t from = begin > windowBegin ? begin : windowBegin;
    const std::uint64_t to = end < windowEnd ? end : windowEnd;
    if (from >= to) continue;

    std::uint8_t* const out = target + (from - windowBegin);
    const std::size_t count = static_cast<std::size_t>(to - from);
    if (record->fill < 0) {
      Vector<void>::Copy(out, pool.Begin() + record->data + (from - begin), count);
    } else {
      std::memset(out, record->fill, count);
    }
    applied = true;
  }
  return applied;
}

std::uint32_t Ips::AddRecord(const std::uint8_t* target, std::uint32_t offset, std::uint32_t regionEnd) {
  if (offset == END_MARK_OFFSET) --offset;
  // The format has no room for later offsets.
  if (offset > MAX_OFFSET) throw Unsupported;

  const std::uint32_t maxEnd = regionEnd - offset > MAX_RECORD ? offset + MAX_RECORD : regionEnd;
  const std::uint32_t firstRun = RunLength(target, offset, maxEnd);
  if (firstRun >= MIN_FILL_RUN) {
    AddFill(offset, firstRun, target[offset]);
    return offset + firstRun;
  }

  std::uint32_t end = maxEnd;
  if (offset + firstRun == maxEnd - 1) {
    end = offset + firstRun;
  } else {
    for (std::uint32_t i = offset + firstRun; i < maxEnd;) {
      const std::uint32_t run = RunLength(target, i, maxEnd);
      if (run >= MIN_MID_RUN || (i + run == maxEnd && run >= MIN_FILL_RUN)) {
        end = i;
        break;
      }
      i += run;
    }
  }

  // The next record of this region must not start at the end mark's offset either;
  // a record already of full length gives up its last byte instead.
  if (end == END_MARK_OFFSET && end < regionEnd) {
    if (end - offset < MAX_RECORD) {
      ++end;
    } else {
      --end;
    }
  }

  AddData(offset, target + offset, end - offset);
  return end;
}

void Ips::Create(const std::uint8_t* source, const std::uint8_t* target, std::uint32_t length) {
  Destroy();
  try {
    for (std::uint32_t i = 0; i < length;) {
      if (source[i] == target[i]) {
        ++i;
        continue;
      }
      const std::uint32_t regionEnd = RegionEnd(source, target, i, length);
      while (i < regionEnd) i = AddRecord(target, i, regionEnd);
    }
  } catch (...) {
    Destroy();
    throw;
  }
}

void Ips::Save(std::ostream& stream) const {
  Stream::Out out(&stream);
  out.Write(MAGIC, sizeof MAGIC);
  for (const Record* record = records.Begin(); record != records.End(); ++record) {
    WriteBigEndian(out, record->offset, 3);
    if (record->fill < 0) {
      WriteBigEndian(out, record->length, 2);
      out.Write(pool.Begin() + record->data, record->length);
    } else {
      WriteBigEndian(out, 0, 2);
      WriteBigEndian(out, record->length, 2);
      out.Write8(static_cast<std::uint8_t>(record->fill));
    }
  }
  out.Write(END_MARK, sizeof END_MARK);
}

}  // namespace Core
}  // namespace Vud
