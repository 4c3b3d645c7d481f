#include "core/ZvrXml.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwchar>
#if defined(__SSE2__) && !defined(ZVR_NO_SIMD)
#include <emmintrin.h>
#endif
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "core/ZvrMemoryStream.hpp"

// ZVR_NO_SIMD builds the plain loops instead, which the tests then run.
#if defined(__SSE2__) && WCHAR_MAX == 0x7FFFFFFF && !defined(ZVR_NO_SIMD)
#define ZVR_XML_SSE2 1
#endif

namespace Vud {
namespace Core {

namespace {

// The parser reads and copies several units at a step: a scan may look this many units
// past the terminating zero of its text, which therefore carries that many more zeros, and a
// copy may write as far past its end, into space the arena has not handed out yet.
constexpr std::size_t SLACK = 32;

}  // namespace

// The tree lives in few large blocks: a document of a megabyte holds some hundred thousand
// names and values, and one allocation each would cost more than the parse itself.
class Xml::Arena {
 public:
  // Every size is rounded up to a whole number of pointers, so that every block stays aligned
  // for nodes and attributes without a step of its own.
  void* Allocate(std::size_t size) {
    size = (size + sizeof(void*) - 1) & ~(sizeof(void*) - 1);
    if (used + size + SLACK * sizeof(wchar_t) > capacity) {
      capacity = std::max(size + SLACK * sizeof(wchar_t), BLOCK_SIZE);
      blocks.emplace_back(new std::max_align_t[capacity / sizeof(std::max_align_t) + 1]);
      used = 0;
    }
    void* const block = reinterpret_cast<unsigned char*>(blocks.back().get()) + used;
    used += size;
    return block;
  }

 private:
  static constexpr std::size_t BLOCK_SIZE = 256 * 1024;

  std::vector<std::unique_ptr<std::max_align_t[]>> blocks;
  std::size_t used = 0;
  std::size_t capacity = 0;
};

namespace {

// What each ASCII character is to the parser.
enum : std::uint8_t {
  WHITESPACE = 0x01,
  // A control character other than whitespace and the terminating zero.
  FORBIDDEN = 0x02,
  ENDS_TYPE = 0x04,
  ENDS_NAME = 0x08,
  // A byte of a multi-byte sequence.
  HIGH = 0x10,
};

struct Classes {
  std::uint8_t of[256] = {};

  constexpr Classes() {
    for (const unsigned char c : {'\t', '\n', '\r', ' '}) of[c] = WHITESPACE | ENDS_TYPE | ENDS_NAME;
    for (const unsigned char c : {0x07, 0x08, 0x0B, 0x0C}) of[c] = FORBIDDEN;
    of[0] = ENDS_TYPE | ENDS_NAME;
    for (const unsigned char c : {'/', '>'}) of[c] = ENDS_TYPE | ENDS_NAME;
    // A name also stops at the tag's own delimiters, so that "<a b/>" is a fault rather
    // than an attribute named by the rest of the document.
    for (const unsigned char c : {'=', '<', '"', '\''}) of[c] = ENDS_NAME;
    for (unsigned c = 0x80; c < 0x100; ++c) of[c] = HIGH;
  }
};

constexpr Classes CLASSES;

std::uint8_t ClassOf(std::uint8_t c) noexcept { return CLASSES.of[c]; }

std::uint8_t ClassOf(wchar_t c) noexcept {
  return static_cast<std::uint32_t>(c) < 128 ? CLASSES.of[static_cast<std::uint32_t>(c)] : 0;
}

template <typename Unit>
bool IsWhitespace(Unit c) noexcept {
  return ClassOf(c) & WHITESPACE;
}

bool IsControl(wchar_t c) noexcept { return c == 0x00 || (c >= 0x07 && c <= 0x0D); }

template <typename Unit>
bool StartsWith(const Unit* text, const wchar_t* prefix) noexcept {
  for (; *prefix; ++text, ++prefix)
    if (static_cast<wchar_t>(*text) != *prefix) return false;
  return true;
}

bool IsContinuation(std::uint8_t b) noexcept { return (b & 0xC0) == 0x80; }

// Widens 16 bytes at a step, so it may read and write up to 15 past length.
void WidenBytes(wchar_t* to, const std::uint8_t* from, std::size_t length) noexcept {
  for (std::size_t i = 0; i < length; i += 16) {
#if ZVR_XML_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i upper = _mm_unpackhi_epi8(bytes, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4), _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpacklo_epi16(upper, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 12), _mm_unpackhi_epi16(upper, zero));
#else
    for (std::size_t j = i; j < i + 16; ++j) to[j] = static_cast<wchar_t>(from[j]);
#endif
  }
}

// The texts a parser reads. Units of a decoded document are taken as they are. A UTF-8
// document is parsed as its bytes: every byte of a sequence is above 0x7F, so none is taken
// for markup, and names and values are decoded as they are copied. A document of one
// character per byte is parsed as its bytes too.
//   Next: the character at it, which it then passes.
//   Copy: the length units from, to; plain when they hold no sequence. Returns the end of
//   the copy, and may read and write up to SLACK - 1 units past length.
struct WideText {
  using Unit = wchar_t;

  static wchar_t Next(const wchar_t*& it) noexcept { return *it++; }

  static wchar_t* Copy(wchar_t* to, const wchar_t* from, std::size_t length, bool) noexcept {
    for (std::size_t i = 0; i < length; i += 4) std::memcpy(to + i, from + i, 4 * sizeof(wchar_t));
    return to + length;
  }
};

struct ByteText {
  using Unit = std::uint8_t;

  static wchar_t Next(const std::uint8_t*& it) noexcept { return static_cast<wchar_t>(*it++); }

  static wchar_t* Copy(wchar_t* to, const std::uint8_t* from, std::size_t length, bool) noexcept {
    WidenBytes(to, from, length);
    return to + length;
  }
};

// Its sequences were checked before the parse.
struct Utf8Text {
  using Unit = std::uint8_t;

  static wchar_t Next(const std::uint8_t*& it) noexcept {
    const std::uint32_t lead = *it;
    if (lead < 0x80) {
      it += 1;
      return static_cast<wchar_t>(lead);
    }
    if (lead < 0xE0) {
      const std::uint32_t c = (lead & 0x1F) << 6 | (it[1] & 0x3Fu);
      it += 2;
      return static_cast<wchar_t>(c);
    }
    const std::uint32_t c = (lead & 0x0F) << 12 | (it[1] & 0x3Fu) << 6 | (it[2] & 0x3Fu);
    it += 3;
    return static_cast<wchar_t>(c);
  }

  static wchar_t* Copy(wchar_t* to, const std::uint8_t* from, std::size_t length, bool plain) noexcept {
    if (plain) {
      WidenBytes(to, from, length);
      return to + length;
    }
    for (const std::uint8_t* const end = from + length; from != end;) *to++ = Next(from);
    return to;
  }
};

enum class Utf8 { MALFORMED, BYTES, UNITS };

// Checks every sequence up to the first zero byte, as decoding would. A document with an
// overlong sequence is decoded whole instead: one standing for an ASCII character or zero must
// then count as markup, which it does not among the bytes, and names that differ only in the
// length of a sequence must compare equal.
Utf8 CheckUtf8(const std::uint8_t* b) noexcept {
  Utf8 result = Utf8::BYTES;
  for (;;) {
#if ZVR_XML_SSE2
    // Two steps of 16 at once; the zeros after the text cover the second.
    for (const __m128i zero = _mm_setzero_si128();; b += 32) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16));
      const __m128i marks = _mm_or_si128(_mm_or_si128(low, high),
                                         _mm_or_si128(_mm_cmpeq_epi8(low, zero), _mm_cmpeq_epi8(high, zero)));
      if (_mm_movemask_epi8(marks)) break;
    }
#endif
    while (*b && *b < 0x80) ++b;
    const std::uint32_t lead = *b;
    if (!lead) return result;
    if ((lead & 0xE0) == 0xC0) {
      if (!IsContinuation(b[1])) return Utf8::MALFORMED;
      if (lead < 0xC2) result = Utf8::UNITS;
      b += 2;
    } else if ((lead & 0xF0) == 0xE0) {
      if (!IsContinuation(b[1]) || !IsContinuation(b[2])) return Utf8::MALFORMED;
      if (lead == 0xE0 && b[1] < 0xA0) result = Utf8::UNITS;
      b += 3;
    } else {
      return Utf8::MALFORMED;
    }
  }
}

#if ZVR_XML_SSE2
// Comparisons over the lanes of a step: four wide units or sixteen bytes.
template <typename Unit>
struct Lanes;

template <>
struct Lanes<wchar_t> {
  static __m128i Fill(wchar_t c) noexcept { return _mm_set1_epi32(c); }
  static __m128i Equal(__m128i a, __m128i b) noexcept { return _mm_cmpeq_epi32(a, b); }
  static __m128i Less(__m128i a, __m128i b) noexcept { return _mm_cmplt_epi32(a, b); }
};

template <>
struct Lanes<std::uint8_t> {
  static __m128i Fill(wchar_t c) noexcept { return _mm_set1_epi8(static_cast<char>(c)); }
  static __m128i Equal(__m128i a, __m128i b) noexcept { return _mm_cmpeq_epi8(a, b); }
  static __m128i Less(__m128i a, __m128i b) noexcept { return _mm_cmplt_epi8(a, b); }
};
#endif

// The end of an attribute value at it: the closing quote, or null when the text ends first.
// Marked tells whether a reference, a control character or, among bytes, one above 0x7F lies
// before it: the value then needs decoding rather than a plain copy. Taken as signed, the
// units below 0x0E are the controls and, among bytes, those above 0x7F.
template <typename Unit>
const Unit* FindQuote(const Unit* it, wchar_t quote, bool& marked) noexcept {
#if ZVR_XML_SSE2
  using L = Lanes<Unit>;
  constexpr std::size_t STEP = 16 / sizeof(Unit);
  const __m128i quotes = quote == L'"' ? L::Fill(L'"') : L::Fill(L'\'');
  const __m128i zeros = _mm_setzero_si128();
  const __m128i ampersands = L::Fill(L'&');
  const __m128i markLimit = L::Fill(0x0E);
  unsigned marks = 0;
  for (;; it += STEP) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(it));
    const unsigned stops =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(L::Equal(units, quotes), L::Equal(units, zeros))));
    const unsigned found =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(L::Equal(units, ampersands), L::Less(units, markLimit))));
    if (stops) {
      const unsigned first = static_cast<unsigned>(__builtin_ctz(stops));
      marks |= found & ((1u << first) - 1);
      it += first / sizeof(Unit);
      break;
    }
    marks |= found;
  }
  marked = marks != 0;
#else
  using Signed = std::conditional_t<sizeof(Unit) == 1, std::int8_t, wchar_t>;
  marked = false;
  for (; *it && static_cast<wchar_t>(*it) != quote; ++it)
    marked = marked || *it == '&' || static_cast<Signed>(*it) < 0x0E;
#endif
  return *it ? it : nullptr;
}

// Any fault of the document; caught by Read.
struct Fault {};

}  // namespace

template <typename Text>
class Xml::Parser {
  using Unit = typename Text::Unit;

 public:
  // The text ends with SLACK zeros.
  Parser(const Unit* text, Arena& arena, std::vector<const wchar_t*>& names) noexcept
      : start(text), p(text), arena(arena), names(names) {}

  BaseNode* Parse() {
    BaseNode* root = nullptr;
    for (SkipWhitespace(); *p; SkipWhitespace()) {
      if (*p != '<') throw Fault();
      if (IsDeclaration()) {
        if (p != start) throw Fault();
        SkipTo(L"?>");
      } else if (p[1] == '?') {
        SkipTo(L"?>");
      } else if (StartsWith(p, L"<!--")) {
        p += 4;
        SkipTo(L"-->");
      } else if (p[1] == '!' || p[1] == '/' || root) {
        throw Fault();
      } else {
        root = ParseRoot();
      }
    }
    return root;
  }

 private:
  // A name met before, as the document spells it, with its first up to eight bytes; the
  // attribute name that last followed it in a tag, and, for an element name, the element name
  // of the start tag that last came after it. Elements and their attributes mostly come in
  // the same order, and are then recognised without a scan or a search.
  struct KnownName {
    const Unit* source;
    std::uint64_t head;
    std::size_t length;
    const wchar_t* name;
    std::uint32_t next;       // index in known + 1, 0 for none
    std::uint32_t following;  // likewise
  };

  // An element whose content is being read, with its name as the document spells it.
  struct Open {
    BaseNode* node;
    BaseNode* lastChild;
    const Unit* name;
    std::size_t nameLength;
    bool hasText;
  };

  bool IsDeclaration() const noexcept { return StartsWith(p, L"<?xml") && IsWhitespace(p[5]); }

  // The scans work on a local cursor: a byte may alias anything, so a loop over bytes that
  // moved the member would store it at every step.
  static const Unit* SkipWhitespace(const Unit* it) noexcept {
    while (IsWhitespace(*it)) ++it;
    return it;
  }

  void SkipWhitespace() noexcept { p = SkipWhitespace(p); }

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
    std::vector<Open> open;
    BaseNode* const root = StartTag(open);
    while (!open.empty()) {
      Open& current = open.back();
      SkipWhitespace();
      if (*p != '<') ReadText(current);

      switch (p[1]) {
        case '/':
          EndTag(current);
          open.pop_back();
          break;
        case '?':
          if (IsDeclaration()) throw Fault();
          SkipTo(L"?>");
          break;
        case '!':
          if (!StartsWith(p, L"<!--")) throw Fault();
          p += 4;
          SkipTo(L"-->");
          break;
        default: {
          // The child may push itself and move the stack.
          const std::size_t parent = open.size() - 1;
          BaseNode* const child = StartTag(open);
          Open& element = open[parent];
          (element.lastChild ? element.lastChild->sibling : element.node->child) = child;
          element.lastChild = child;
        }
      }
    }
    return root;
  }

  // At the first character of a text, which is not whitespace; leaves p at the next "<".
  void ReadText(Open& element) {
    const Unit* const begin = p;
    const Unit* it = p;
    while (*it && *it != '<') ++it;
    if (!*it) throw Fault();
    p = it;
    while (IsWhitespace(it[-1])) --it;
    if (element.hasText) throw Fault();
    element.hasText = true;
    wchar_t* const out = static_cast<wchar_t*>(
        arena.Allocate((static_cast<std::size_t>(it - begin) + 1) * sizeof(wchar_t)));
    element.node->value = Decode(begin, it, out);
  }

  // Reads a start tag with its attributes; an element with content is pushed as open.
  BaseNode* StartTag(std::vector<Open>& open) {
    const Unit* const name = p + 1;
    const Unit* it = name;
    const std::uint32_t predicted = lastElement ? known[lastElement - 1].following : 0;
    std::uint32_t previous;
    if (predicted && IsAt(known[predicted - 1], it, ENDS_TYPE) && it[known[predicted - 1].length]) {
      previous = predicted - 1;
      it += known[previous].length;
    } else {
      while (!(ClassOf(*it) & (ENDS_TYPE | FORBIDDEN))) ++it;
      if ((ClassOf(*it) & FORBIDDEN) || it == name || !*it) throw Fault();
      previous = Intern(name, static_cast<std::size_t>(it - name));
      if (lastElement) known[lastElement - 1].following = previous + 1;
    }
    lastElement = previous + 1;
    const std::size_t length = static_cast<std::size_t>(it - name);

    BaseNode* const node = new (arena.Allocate(sizeof(BaseNode))) BaseNode();
    node->type = known[previous].name;
    node->value = EMPTY;

    BaseAttribute* last = nullptr;
    for (;;) {
      it = SkipWhitespace(it);
      if (*it == '>') {
        p = it + 1;
        open.push_back({node, nullptr, name, length, false});
        return node;
      }
      if (*it == '/') {
        if (it[1] != '>') throw Fault();
        p = it + 2;
        return node;
      }
      BaseAttribute* const attribute = ReadAttribute(it, previous);
      (last ? last->next : node->attribute) = attribute;
      last = attribute;
    }
  }

  // At the attribute's name, which follows the name previous; leaves it after the closing
  // quote, and previous at the attribute's name.
  BaseAttribute* ReadAttribute(const Unit*& it, std::uint32_t& previous) {
    const std::uint32_t predicted = known[previous].next;
    if (predicted && IsAt(known[predicted - 1], it, ENDS_NAME)) {
      previous = predicted - 1;
      it += known[previous].length;
    } else {
      const Unit* const name = it;
      while (!(ClassOf(*it) & (ENDS_NAME | FORBIDDEN))) ++it;
      if ((ClassOf(*it) & FORBIDDEN) || it == name) throw Fault();
      const std::uint32_t found = Intern(name, static_cast<std::size_t>(it - name));
      known[previous].next = found + 1;
      previous = found;
    }
    if (*it != '=') it = SkipWhitespace(it);
    if (*it != '=') throw Fault();
    ++it;
    if (*it != '"') it = SkipWhitespace(it);
    const wchar_t quote = static_cast<wchar_t>(*it);
    if (quote != L'"' && quote != L'\'') throw Fault();
    const Unit* begin = it + 1;
    bool marked;
    const Unit* end = FindQuote(begin, quote, marked);
    if (!end) throw Fault();
    it = end + 1;
    while (begin != end && IsWhitespace(*begin)) ++begin;
    while (begin != end && IsWhitespace(end[-1])) --end;

    const wchar_t* const type = known[previous].name;
    // A value never takes more units than its source text.
    const std::size_t valueLength = static_cast<std::size_t>(end - begin);
    void* const block =
        arena.Allocate(sizeof(BaseAttribute) + (valueLength + 1) * sizeof(wchar_t));
    BaseAttribute* const attribute = static_cast<BaseAttribute*>(block);
    wchar_t* const value = reinterpret_cast<wchar_t*>(attribute + 1);
    attribute->name = type;
    attribute->next = nullptr;
    if (marked) {
      attribute->value = Decode(begin, end, value);
    } else {
      *Text::Copy(value, begin, valueLength, true) = 0;
      attribute->value = value;
    }
    return attribute;
  }

  // The first bytes of a name, read as one word: a name, its delimiters and the zeros at the
  // end of the text leave eight bytes to read.
  static std::uint64_t Head(const Unit* source, std::size_t length) noexcept {
    std::uint64_t head;
    std::memcpy(&head, source, sizeof head);
    const std::size_t bytes = length * sizeof(Unit);
    return bytes < sizeof head ? head & ((std::uint64_t{1} << (bytes * 8)) - 1) : head;
  }

  static std::size_t Hash(std::uint64_t head, std::size_t length) noexcept {
    return static_cast<std::size_t>(((head + length) * 0x9E3779B97F4A7C15ULL) >> 40);
  }

  static bool IsSame(const KnownName& name, const Unit* source, std::uint64_t head, std::size_t length) noexcept {
    const std::size_t bytes = length * sizeof(Unit);
    return name.head == head && name.length == length &&
           (bytes <= sizeof head || std::memcmp(name.source, source, bytes) == 0);
  }

  // Whether the name at it is that one: the same units, ended by a character of the class
  // ends, which ends an element's or an attribute's name. Past the first word the units are
  // compared one at a time, so that a text ending within the name is left at its
  // terminating zero, which no name holds.
  static bool IsAt(const KnownName& name, const Unit* it, std::uint8_t ends) noexcept {
    if (Head(it, name.length) != name.head) return false;
    for (std::size_t i = sizeof name.head / sizeof(Unit); i < name.length; ++i)
      if (it[i] != name.source[i]) return false;
    return ClassOf(it[name.length]) & ends;
  }

  // The index in known of the element or attribute name at source, kept with the tree's copy
  // of it when the name is new. Inlined at both of its calls, the parser's busiest path,
  // which the compiler would otherwise call.
  __attribute__((always_inline)) std::uint32_t Intern(const Unit* source, std::size_t length) {
    const std::uint64_t head = Head(source, length);
    const std::size_t mask = table.size() - 1;
    std::size_t slot = Hash(head, length) & mask;
    for (; table[slot]; slot = (slot + 1) & mask)
      if (IsSame(known[table[slot] - 1], source, head, length)) return table[slot] - 1;
    bool plain = true;
    for (std::size_t i = 0; i < length; ++i) plain = plain && !(ClassOf(source[i]) & HIGH);
    wchar_t* const name = static_cast<wchar_t*>(arena.Allocate((length + 1) * sizeof(wchar_t)));
    *Text::Copy(name, source, length, plain) = 0;
    names.push_back(name);
    known.push_back({source, head, length, name, 0, 0});
    table[slot] = static_cast<std::uint32_t>(known.size());
    // Kept at most half full, so a probe always meets a free slot.
    if (known.size() * 2 > table.size()) Grow();
    return static_cast<std::uint32_t>(known.size() - 1);
  }

  void Grow() {
    std::vector<std::uint32_t> grown(table.size() * 2, 0);
    const std::size_t mask = grown.size() - 1;
    for (std::size_t i = 0; i < known.size(); ++i) {
      std::size_t slot = Hash(known[i].head, known[i].length) & mask;
      while (grown[slot]) slot = (slot + 1) & mask;
      grown[slot] = static_cast<std::uint32_t>(i + 1);
    }
    table = std::move(grown);
  }

  void EndTag(const Open& element) {
    const Unit* const name = p + 2;
    const Unit* it = name;
    while (*it && !IsWhitespace(*it) && *it != '>') ++it;
    if (static_cast<std::size_t>(it - name) != element.nameLength) throw Fault();
    for (std::size_t i = 0; i < element.nameLength; ++i)
      if (name[i] != element.name[i]) throw Fault();
    it = SkipWhitespace(it);
    if (*it != '>') throw Fault();
    p = it + 1;
  }

  // Writes the text with its references resolved and a terminating zero into out, which
  // holds at least end - begin + 1 characters.
  static const wchar_t* Decode(const Unit* it, const Unit* end, wchar_t* out) {
    wchar_t* const text = out;
    while (it != end) {
      wchar_t c = Text::Next(it);
      if (c == L'&') c = Reference(it, end);
      if (IsControl(c) && !IsWhitespace(c)) throw Fault();
      *out++ = c;
    }
    *out = 0;
    return text;
  }

  // At the character after "&"; leaves it after the ";".
  static wchar_t Reference(const Unit*& it, const Unit* end) {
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
    if (it == end || *it != '#') throw Fault();
    ++it;
    unsigned base = 10;
    if (it != end && *it == 'x') {
      base = 16;
      ++it;
    }
    // Every step is checked against the limit, so no count of digits can wrap the code.
    std::uint32_t code = 0;
    const Unit* const digits = it;
    for (; it != end && *it != ';'; ++it) {
      const wchar_t c = static_cast<wchar_t>(*it);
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

  const Unit* const start;
  const Unit* p;
  Arena& arena;
  std::vector<const wchar_t*>& names;
  // Every name met, and an open-addressing table of their indexes + 1 by the hash of the first
  // bytes and the length, a power of two long.
  std::vector<KnownName> known;
  std::vector<std::uint32_t> table = std::vector<std::uint32_t>(64, 0);
  // The name of the last start tag, index in known + 1.
  std::uint32_t lastElement = 0;
};

namespace {

// The bytes end with SLACK zeros, so every look-ahead below stays inside them.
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

// The end of the written units; out has room for one unit per byte.
wchar_t* DecodeUtf8(const std::uint8_t* b, wchar_t* out) noexcept {
  while (*b) *out++ = Utf8Text::Next(b);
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

}  // namespace

Xml::Xml() noexcept = default;

Xml::~Xml() = default;

void Xml::Clear() noexcept {
  arena.reset();
  root = nullptr;
  names.clear();
}

Xml::Node Xml::Read(std::istream& stream) noexcept {
  Clear();
  try {
    const std::istream::pos_type begin = stream.tellg();
    if (begin == std::istream::pos_type(-1) || !stream.seekg(0, std::ios::end)) return Node();
    const std::istream::pos_type finish = stream.tellg();
    if (finish == std::istream::pos_type(-1) || finish < begin) return Node();
    const std::size_t size = static_cast<std::size_t>(finish - begin);

    // A block in memory that ends in enough zeros, as the built-in database does, is read
    // where it lies.
    const auto* const memory = dynamic_cast<const MemoryStream*>(&stream);
    if (memory && memory->GetZerosAfter() >= SLACK)
      return ReadBytes(reinterpret_cast<const std::uint8_t*>(memory->GetData()) + static_cast<std::size_t>(begin), size);

    // Left uninitialised but for the zeros after the data: filling a megabyte first would
    // cost as much as reading it.
    if (!stream.seekg(begin)) return Node();
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[size + SLACK]);
    std::memset(data.get() + size, 0, SLACK);
    if (size && !stream.read(reinterpret_cast<char*>(data.get()), static_cast<std::streamsize>(size))) return Node();
    return ReadBytes(data.get(), size);
  } catch (...) {
    return Node();
  }
}

Xml::Node Xml::ReadBytes(const std::uint8_t* bytes, std::size_t size) {
  const std::size_t count = size + SLACK;
  const bool bigEndian = bytes[0] == 0xFE && bytes[1] == 0xFF;
  if (bigEndian || (bytes[0] == 0xFF && bytes[1] == 0xFE)) {
    // Every encoding yields at most one unit per byte.
    const std::unique_ptr<wchar_t[]> text(new wchar_t[size + 1 + SLACK]);
    wchar_t* const end = DecodeUtf16(bytes, count, bigEndian, text.get());
    std::fill(end, end + 1 + SLACK, L'\0');
    return Parse<WideText>(text.get());
  }
  const std::uint8_t* utf8 = nullptr;
  if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    utf8 = bytes + 3;
  else if (DeclaresUtf8(bytes, count))
    utf8 = bytes;
  if (!utf8) return Parse<ByteText>(bytes);

  switch (CheckUtf8(utf8)) {
    case Utf8::MALFORMED:
      return Node();
    case Utf8::BYTES:
      return Parse<Utf8Text>(utf8);
    case Utf8::UNITS:
      break;
  }
  const std::unique_ptr<wchar_t[]> text(new wchar_t[size + 1 + SLACK]);
  wchar_t* const end = DecodeUtf8(utf8, text.get());
  std::fill(end, end + 1 + SLACK, L'\0');
  return Parse<WideText>(text.get());
}

Xml::Node Xml::Read(const wchar_t* text) noexcept {
  Clear();
  if (!text) return Node();
  try {
    const std::size_t length = std::wcslen(text);
    const std::unique_ptr<wchar_t[]> padded(new wchar_t[length + 1 + SLACK]);
    std::copy(text, text + length, padded.get());
    std::fill(padded.get() + length, padded.get() + length + 1 + SLACK, L'\0');
    return Parse<WideText>(padded.get());
  } catch (...) {
    return Node();
  }
}

template <typename Text>
Xml::Node Xml::Parse(const typename Text::Unit* text) noexcept {
  try {
    arena = std::make_unique<Arena>();
    root = Parser<Text>(text, *arena, names).Parse();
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

// Equal characters are passed over before any folding.
bool Xml::IsEqualNonCase(const wchar_t* a, const wchar_t* b) noexcept {
  const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c; };
  for (;; ++a, ++b) {
    if (*a == *b) {
      if (!*a) return true;
    } else if (fold(*a) != fold(*b)) {
      return false;
    }
  }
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
  // Decimal digits from the first character on, the usual case, are read here as the library
  // would read them; signs, blanks and prefixes are left to it.
  const bool decimal = base == 10 || (base == 0 && *text >= L'1' && *text <= L'9');
  if (decimal && *text >= L'0' && *text <= L'9') {
    unsigned long value = 0;
    bool overflow = false;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
      // Two statements: the sum must see the product, which the operands of one | need not.
      overflow |= __builtin_mul_overflow(value, 10UL, &value);
      overflow |= __builtin_add_overflow(value, static_cast<unsigned long>(*text - L'0'), &value);
    }
    if (end) *end = text;
    return overflow ? 0 : value;
  }
  wchar_t* stop = nullptr;
  errno = 0;
  const unsigned long value = std::wcstoul(text, &stop, static_cast<int>(base));
  if (end) *end = stop;
  return errno == ERANGE ? 0 : value;
}

long Xml::Attribute::GetSignedValue(unsigned base, const wchar_t** end) const noexcept {
  return ToSigned(GetValue(), base, end);
}

unsigned long Xml::Attribute::GetUnsignedValue(unsigned base, const wchar_t** end) const noexcept {
  return ToUnsigned(GetValue(), base, end);
}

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

Xml::Attribute Xml::Node::GetAttribute(const wchar_t* type) const noexcept {
  if (!node || !type) return Attribute();
  // Names mostly differ in their first character, which is compared here without a call.
  for (BaseAttribute* attribute = node->attribute; attribute; attribute = attribute->next)
    if (attribute->name[0] == type[0] && IsEqual(attribute->name, type)) return attribute;
  return Attribute();
}

void Xml::Node::GetAttributes(const Names& names, const wchar_t** values) const noexcept {
  // Only the names the tree has can match; those not found are filled in at the end.
  std::uint32_t missing = names.present;
  for (BaseAttribute* attribute = node ? node->attribute : nullptr; attribute && missing; attribute = attribute->next) {
    for (std::uint32_t left = missing; left; left &= left - 1) {
      const unsigned i = static_cast<unsigned>(__builtin_ctz(left));
      if (attribute->name == names.names[i]) {
        values[i] = attribute->value;
        missing &= ~(1u << i);
        break;
      }
    }
  }
  missing |= ~names.present & (names.count < 32 ? (1u << names.count) - 1 : ~0u);
  for (; missing; missing &= missing - 1) values[__builtin_ctz(missing)] = EMPTY;
}

Xml::Names::Names(const Xml& xml, const wchar_t* const* types, std::size_t count) noexcept
    : count(count < MAX ? count : MAX) {
  for (std::size_t i = 0; i < this->count; ++i) {
    for (const wchar_t* const name : xml.names) {
      if (IsEqual(name, types[i])) {
        names[i] = name;
        present |= 1u << i;
        break;
      }
    }
  }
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
