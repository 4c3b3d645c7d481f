#include "core/ZvrXml.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwchar>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <new>
#include <vector>

namespace Vud {
namespace Core {

// The tree lives in few large blocks: a document of a megabyte holds some hundred thousand
// names and values, and one allocation each would cost more than the parse itself.
class Xml::Arena {
 public:
  template <typename T>
  T* New() {
    return new (Allocate(sizeof(T), alignof(T))) T();
  }

  wchar_t* Text(std::size_t length) {
    return static_cast<wchar_t*>(Allocate(length * sizeof(wchar_t), alignof(wchar_t)));
  }

 private:
  static constexpr std::size_t BLOCK_SIZE = 256 * 1024;

  void* Allocate(std::size_t size, std::size_t align) {
    std::size_t offset = (used + align - 1) & ~(align - 1);
    if (blocks.empty() || offset + size > capacity) {
      capacity = size > BLOCK_SIZE ? size : BLOCK_SIZE;
      blocks.push_back(std::make_unique<std::max_align_t[]>(capacity / sizeof(std::max_align_t) + 1));
      offset = 0;
    }
    used = offset + size;
    return reinterpret_cast<unsigned char*>(blocks.back().get()) + offset;
  }

  std::vector<std::unique_ptr<std::max_align_t[]>> blocks;
  std::size_t used = 0;
  std::size_t capacity = 0;
};

// Name and value share one block: name, zero, value, zero.
struct Xml::BaseAttribute {
  const wchar_t* name = nullptr;
  const wchar_t* value = nullptr;
  BaseAttribute* next = nullptr;
};

struct Xml::BaseNode {
  const wchar_t* type = nullptr;
  std::size_t typeLength = 0;
  const wchar_t* value = nullptr;
  BaseAttribute* attribute = nullptr;
  BaseNode* child = nullptr;
  BaseNode* sibling = nullptr;
};

namespace {

constexpr wchar_t EMPTY[] = L"";

bool IsWhitespace(wchar_t c) noexcept { return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20; }

bool IsControl(wchar_t c) noexcept { return c == 0x00 || (c >= 0x07 && c <= 0x0D); }

bool StartsWith(const wchar_t* text, const wchar_t* prefix) noexcept {
  for (; *prefix; ++text, ++prefix)
    if (*text != *prefix) return false;
  return true;
}

// Any fault of the document; caught by Read.
struct Fault {};

}  // namespace

class Xml::Parser {
 public:
  Parser(const wchar_t* text, Arena& arena) noexcept : start(text), p(text), arena(arena) {}

  BaseNode* Parse() {
    BaseNode* root = nullptr;
    for (SkipWhitespace(); *p; SkipWhitespace()) {
      if (*p != L'<') throw Fault();
      if (IsDeclaration()) {
        if (p != start) throw Fault();
        SkipTo(L"?>");
      } else if (p[1] == L'?') {
        SkipTo(L"?>");
      } else if (StartsWith(p, L"<!--")) {
        p += 4;
        SkipTo(L"-->");
      } else if (p[1] == L'!' || p[1] == L'/' || root) {
        throw Fault();
      } else {
        root = ParseRoot();
      }
    }
    return root;
  }

 private:
  struct Open {
    BaseNode* node;
    BaseNode* lastChild;
    bool hasText;
  };

  bool IsDeclaration() const noexcept { return StartsWith(p, L"<?xml") && IsWhitespace(p[5]); }

  void SkipWhitespace() noexcept {
    while (IsWhitespace(*p)) ++p;
  }

  void SkipTo(const wchar_t* end) {
    for (; *p; ++p) {
      if (StartsWith(p, end)) {
        p += std::wcslen(end);
        return;
      }
    }
    throw Fault();
  }

  // The elements are read with a stack of open ones instead of recursion.
  BaseNode* ParseRoot() {
    bool empty;
    BaseNode* const root = StartTag(empty);
    if (empty) return root;

    std::vector<Open> open{{root, nullptr, false}};
    while (!open.empty()) {
      Open& current = open.back();
      const wchar_t* const textBegin = p;
      while (*p && *p != L'<') ++p;
      if (!*p) throw Fault();
      Text(current, textBegin, p);

      if (p[1] == L'/') {
        EndTag(*current.node);
        open.pop_back();
      } else if (IsDeclaration()) {
        throw Fault();
      } else if (p[1] == L'?') {
        SkipTo(L"?>");
      } else if (StartsWith(p, L"<!--")) {
        p += 4;
        SkipTo(L"-->");
      } else if (p[1] == L'!') {
        throw Fault();
      } else {
        BaseNode* const child = StartTag(empty);
        (current.lastChild ? current.lastChild->sibling : current.node->child) = child;
        current.lastChild = child;
        if (!empty) open.push_back({child, nullptr, false});
      }
    }
    return root;
  }

  void Text(Open& element, const wchar_t* begin, const wchar_t* end) {
    Trim(begin, end);
    if (begin == end) return;
    if (element.hasText) throw Fault();
    element.hasText = true;
    element.node->value = Decode(begin, end, arena.Text(static_cast<std::size_t>(end - begin) + 1));
  }

  BaseNode* StartTag(bool& empty) {
    ++p;
    const wchar_t* const name = p;
    while (*p && !IsWhitespace(*p) && *p != L'/' && *p != L'>') {
      if (IsControl(*p)) throw Fault();
      ++p;
    }
    if (p == name || !*p) throw Fault();

    BaseNode* const node = arena.New<BaseNode>();
    node->typeLength = static_cast<std::size_t>(p - name);
    wchar_t* const type = arena.Text(node->typeLength + 1);
    std::wmemcpy(type, name, node->typeLength);
    type[node->typeLength] = 0;
    node->type = type;
    node->value = EMPTY;

    BaseAttribute* last = nullptr;
    for (;;) {
      SkipWhitespace();
      if (*p == L'>') {
        ++p;
        empty = false;
        return node;
      }
      if (*p == L'/') {
        if (p[1] != L'>') throw Fault();
        p += 2;
        empty = true;
        return node;
      }
      BaseAttribute* const attribute = ReadAttribute();
      (last ? last->next : node->attribute) = attribute;
      last = attribute;
    }
  }

  BaseAttribute* ReadAttribute() {
    const wchar_t* const name = p;
    // A name also stops at the tag's own delimiters, so that "<a b/>" is a fault rather
    // than an attribute named by the rest of the document.
    while (*p && !IsWhitespace(*p) && *p != L'=' && *p != L'/' && *p != L'>' && *p != L'<' && *p != L'"' &&
           *p != L'\'') {
      if (IsControl(*p)) throw Fault();
      ++p;
    }
    const wchar_t* const nameEnd = p;
    if (name == nameEnd) throw Fault();
    SkipWhitespace();
    if (*p != L'=') throw Fault();
    ++p;
    SkipWhitespace();
    const wchar_t quote = *p;
    if (quote != L'"' && quote != L'\'') throw Fault();
    const wchar_t* begin = ++p;
    // The document's end before the closing quote is a fault.
    p = std::wcschr(p, quote);
    if (!p) throw Fault();
    // Most values hold neither references nor control characters and are copied as they
    // stand; the test has no early exit, so that it runs over many characters at once.
    unsigned marked = 0;
    for (const wchar_t* it = begin; it != p; ++it) marked |= static_cast<unsigned>(*it == L'&') | (*it <= 0x0D);
    const bool plain = !marked;
    const wchar_t* end = p++;
    Trim(begin, end);

    // A decoded value is never longer than its source text.
    const std::size_t nameLength = static_cast<std::size_t>(nameEnd - name);
    const std::size_t valueLength = static_cast<std::size_t>(end - begin);
    wchar_t* const block = arena.Text(nameLength + 1 + valueLength + 1);
    std::wmemcpy(block, name, nameLength);
    block[nameLength] = 0;

    BaseAttribute* const attribute = arena.New<BaseAttribute>();
    attribute->name = block;
    wchar_t* const value = block + nameLength + 1;
    if (plain) {
      std::wmemcpy(value, begin, valueLength);
      value[valueLength] = 0;
      attribute->value = value;
    } else {
      attribute->value = Decode(begin, end, value);
    }
    return attribute;
  }

  void EndTag(const BaseNode& node) {
    p += 2;
    const wchar_t* const name = p;
    while (*p && !IsWhitespace(*p) && *p != L'>') ++p;
    if (static_cast<std::size_t>(p - name) != node.typeLength || std::wmemcmp(name, node.type, node.typeLength) != 0)
      throw Fault();
    SkipWhitespace();
    if (*p != L'>') throw Fault();
    ++p;
  }

  static void Trim(const wchar_t*& begin, const wchar_t*& end) noexcept {
    while (begin != end && IsWhitespace(*begin)) ++begin;
    while (begin != end && IsWhitespace(end[-1])) --end;
  }

  // Writes the text with its references resolved and a terminating zero into out, which
  // holds at least end - begin + 1 characters.
  static const wchar_t* Decode(const wchar_t* it, const wchar_t* end, wchar_t* out) {
    wchar_t* const text = out;
    while (it != end) {
      wchar_t c = *it++;
      if (c == L'&') c = Reference(it, end);
      if (IsControl(c) && !IsWhitespace(c)) throw Fault();
      *out++ = c;
    }
    *out = 0;
    return text;
  }

  // At the character after "&"; leaves it after the ";".
  static wchar_t Reference(const wchar_t*& it, const wchar_t* end) {
    static constexpr struct {
      const wchar_t* name;
      wchar_t c;
    } named[] = {{L"amp;", L'&'}, {L"apos;", L'\''}, {L"gt;", L'>'}, {L"lt;", L'<'}, {L"quot;", L'"'}};

    for (const auto& entity : named) {
      const std::size_t length = std::wcslen(entity.name);
      if (static_cast<std::size_t>(end - it) >= length && StartsWith(it, entity.name)) {
        it += length;
        return entity.c;
      }
    }
    if (it == end || *it != L'#') throw Fault();
    ++it;
    unsigned base = 10;
    if (it != end && *it == L'x') {
      base = 16;
      ++it;
    }
    // Every step is checked against the limit, so no count of digits can wrap the code.
    std::uint32_t code = 0;
    const wchar_t* const digits = it;
    for (; it != end && *it != L';'; ++it) {
      const wchar_t c = *it;
      unsigned digit;
      if (c >= L'0' && c <= L'9')
        digit = static_cast<unsigned>(c - L'0');
      else if (base == 16 && c >= L'a' && c <= L'f')
        digit = static_cast<unsigned>(c - L'a' + 10);
      else if (base == 16 && c >= L'A' && c <= L'F')
        digit = static_cast<unsigned>(c - L'A' + 10);
      else
        throw Fault();
      code = code * base + digit;
      if (code >= 0x10000) throw Fault();
    }
    if (it == digits || it == end) throw Fault();
    ++it;
    return static_cast<wchar_t>(code);
  }

  const wchar_t* const start;
  const wchar_t* p;
  Arena& arena;
};

namespace {

// The bytes end with four zeros, so every look-ahead below stays inside them.
bool DeclaresUtf8(const std::uint8_t* bytes, std::size_t size) noexcept {
  if (bytes[0] != '<' || bytes[1] != '?') return false;
  for (std::size_t i = 2; i < 128 && i + 4 < size; ++i) {
    const std::uint8_t b = bytes[i];
    if (b == 0 || b == '>') break;
    if ((b | 0x20) == 'u' && (bytes[i + 1] | 0x20) == 't' && (bytes[i + 2] | 0x20) == 'f' && bytes[i + 3] == '-' &&
        bytes[i + 4] == '8')
      return true;
  }
  return false;
}

bool IsContinuation(std::uint8_t b) noexcept { return (b & 0xC0) == 0x80; }

constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101ULL;
constexpr std::uint64_t EVERY_TOP_BIT = 0x8080808080808080ULL;

// Eight bytes, none of them zero and all below 0x80.
bool IsPlainAscii(std::uint64_t word) noexcept {
  return ((word | ((word - EVERY_BYTE) & ~word)) & EVERY_TOP_BIT) == 0;
}

// Copies the plain ASCII run at b, stopping before end, in whole steps of several bytes; the
// rest of the run is left to the caller.
const std::uint8_t* WidenAscii(const std::uint8_t* b, const std::uint8_t* end, wchar_t*& out) noexcept {
#if defined(__SSE2__) && WCHAR_MAX == 0x7FFFFFFF
  const __m128i zero = _mm_setzero_si128();
  for (; end - b >= 16; b += 16, out += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    if (_mm_movemask_epi8(_mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, zero)))) break;
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm_unpackhi_epi16(high, zero));
  }
#endif
  for (std::uint64_t word; end - b >= 8 && (std::memcpy(&word, b, 8), IsPlainAscii(word)); b += 8, out += 8)
    for (int i = 0; i < 8; ++i) out[i] = static_cast<wchar_t>(b[i]);
  return b;
}

// Null on a malformed sequence, else the end of the written units; out has room for one
// unit per byte. The bytes before end are read several at once while they are plain ASCII.
wchar_t* DecodeUtf8(const std::uint8_t* b, const std::uint8_t* end, wchar_t* out) noexcept {
  while (*b) {
    b = WidenAscii(b, end, out);
    while (*b && *b < 0x80) *out++ = static_cast<wchar_t>(*b++);
    if (!*b) break;
    const std::uint32_t lead = *b;
    if (lead < 0x80) {
      *out++ = static_cast<wchar_t>(lead);
      b += 1;
    } else if ((lead & 0xE0) == 0xC0) {
      if (!IsContinuation(b[1])) return nullptr;
      *out++ = static_cast<wchar_t>((lead & 0x1F) << 6 | (b[1] & 0x3Fu));
      b += 2;
    } else if ((lead & 0xF0) == 0xE0) {
      if (!IsContinuation(b[1]) || !IsContinuation(b[2])) return nullptr;
      *out++ = static_cast<wchar_t>((lead & 0x0F) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu));
      b += 3;
    } else {
      return nullptr;
    }
  }
  return out;
}

wchar_t* DecodeUtf16(const std::uint8_t* bytes, std::size_t size, bool bigEndian, wchar_t* out) noexcept {
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    const unsigned unit = bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]);
    if (!unit) break;
    *out++ = static_cast<wchar_t>(unit);
  }
  return out;
}

wchar_t* DecodeBytes(const std::uint8_t* b, wchar_t* out) noexcept {
  while (*b) *out++ = static_cast<wchar_t>(*b++);
  return out;
}

}  // namespace

Xml::Xml() noexcept = default;

Xml::~Xml() = default;

void Xml::Clear() noexcept {
  arena.reset();
  root = nullptr;
}

Xml::Node Xml::Read(std::istream& stream) noexcept {
  Clear();
  try {
    const std::istream::pos_type begin = stream.tellg();
    if (begin == std::istream::pos_type(-1) || !stream.seekg(0, std::ios::end)) return Node();
    const std::istream::pos_type finish = stream.tellg();
    if (finish == std::istream::pos_type(-1) || finish < begin || !stream.seekg(begin)) return Node();
    const std::size_t size = static_cast<std::size_t>(finish - begin);

    // Left uninitialised but for the four zeros after the data: filling a megabyte first
    // would cost as much as reading it.
    const std::size_t count = size + 4;
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[count]);
    std::uint8_t* const bytes = data.get();
    std::memset(bytes + size, 0, 4);
    if (size && !stream.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(size))) return Node();

    // Every encoding yields at most one unit per byte.
    const std::unique_ptr<wchar_t[]> text(new wchar_t[size + 1]);
    wchar_t* end;
    if (bytes[0] == 0xFE && bytes[1] == 0xFF)
      end = DecodeUtf16(bytes, count, true, text.get());
    else if (bytes[0] == 0xFF && bytes[1] == 0xFE)
      end = DecodeUtf16(bytes, count, false, text.get());
    else if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
      end = DecodeUtf8(bytes + 3, bytes + size, text.get());
    else if (DeclaresUtf8(bytes, count))
      end = DecodeUtf8(bytes, bytes + size, text.get());
    else
      end = DecodeBytes(bytes, text.get());
    if (!end) return Node();
    *end = 0;
    return Read(text.get());
  } catch (...) {
    return Node();
  }
}

Xml::Node Xml::Read(const wchar_t* text) noexcept {
  Clear();
  if (!text) return Node();
  try {
    arena = std::make_unique<Arena>();
    root = Parser(text, *arena).Parse();
  } catch (...) {
    Clear();
  }
  return root;
}

// Most comparisons end at the first character, sooner than a library call would start.
bool Xml::IsEqual(const wchar_t* a, const wchar_t* b) noexcept {
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

bool Xml::IsEqualNonCase(const wchar_t* a, const wchar_t* b) noexcept {
  const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c; };
  for (; *a && fold(*a) == fold(*b); ++a, ++b) {
  }
  return fold(*a) == fold(*b);
}

long Xml::ToSigned(const wchar_t* text, unsigned base, const wchar_t** end) noexcept {
  if (!text || !*text) {
    if (end) *end = text;
    return 0;
  }
  wchar_t* stop = nullptr;
  errno = 0;
  const long value = std::wcstol(text, &stop, static_cast<int>(base));
  if (end) *end = stop;
  return errno == ERANGE ? 0 : value;
}

unsigned long Xml::ToUnsigned(const wchar_t* text, unsigned base, const wchar_t** end) noexcept {
  if (!text || !*text) {
    if (end) *end = text;
    return 0;
  }
  wchar_t* stop = nullptr;
  errno = 0;
  const unsigned long value = std::wcstoul(text, &stop, static_cast<int>(base));
  if (end) *end = stop;
  return errno == ERANGE ? 0 : value;
}

const wchar_t* Xml::Attribute::GetType() const noexcept { return attribute ? attribute->name : EMPTY; }

const wchar_t* Xml::Attribute::GetValue() const noexcept { return attribute ? attribute->value : EMPTY; }

Xml::Attribute Xml::Attribute::GetNext() const noexcept { return attribute ? attribute->next : nullptr; }

long Xml::Attribute::GetSignedValue(unsigned base, const wchar_t** end) const noexcept {
  return ToSigned(GetValue(), base, end);
}

unsigned long Xml::Attribute::GetUnsignedValue(unsigned base, const wchar_t** end) const noexcept {
  return ToUnsigned(GetValue(), base, end);
}

const wchar_t* Xml::Node::GetType() const noexcept { return node ? node->type : EMPTY; }

const wchar_t* Xml::Node::GetValue() const noexcept { return node ? node->value : EMPTY; }

Xml::Node Xml::Node::GetFirstChild() const noexcept { return node ? node->child : nullptr; }

Xml::Node Xml::Node::GetNextSibling() const noexcept { return node ? node->sibling : nullptr; }

Xml::Node Xml::Node::GetChild(const wchar_t* type) const noexcept {
  if (!node || !type) return Node();
  for (BaseNode* child = node->child; child; child = child->sibling)
    if (child->type[0] == type[0] && IsEqual(child->type, type)) return child;
  return Node();
}

Xml::Node Xml::Node::GetChild(std::size_t index) const noexcept {
  BaseNode* child = node ? node->child : nullptr;
  for (; child && index; --index) child = child->sibling;
  return child;
}

Xml::Attribute Xml::Node::GetFirstAttribute() const noexcept { return node ? node->attribute : nullptr; }

Xml::Attribute Xml::Node::GetAttribute(const wchar_t* type) const noexcept {
  if (!node || !type) return Attribute();
  // Names mostly differ in their first character, which is compared here without a call.
  for (BaseAttribute* attribute = node->attribute; attribute; attribute = attribute->next)
    if (attribute->name[0] == type[0] && IsEqual(attribute->name, type)) return attribute;
  return Attribute();
}

Xml::Attribute Xml::Node::GetAttribute(std::size_t index) const noexcept {
  BaseAttribute* attribute = node ? node->attribute : nullptr;
  for (; attribute && index; --index) attribute = attribute->next;
  return attribute;
}

std::size_t Xml::Node::NumChildren(const wchar_t* type) const noexcept {
  std::size_t count = 0;
  const bool all = !type || !*type;
  for (BaseNode* child = node ? node->child : nullptr; child; child = child->sibling)
    if (all || IsEqual(child->type, type)) ++count;
  return count;
}

std::size_t Xml::Node::NumAttributes() const noexcept {
  std::size_t count = 0;
  for (BaseAttribute* attribute = node ? node->attribute : nullptr; attribute; attribute = attribute->next) ++count;
  return count;
}

long Xml::Node::GetSignedValue(unsigned base, const wchar_t** end) const noexcept {
  return ToSigned(GetValue(), base, end);
}

unsigned long Xml::Node::GetUnsignedValue(unsigned base, const wchar_t** end) const noexcept {
  return ToUnsigned(GetValue(), base, end);
}

}  // namespace Core
}  // namespace Vud
