#include "core/ZvrXml.hpp"

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Vud {
namespace Core {

// Name and value share one block: name, zero, value, zero.
struct Xml::BaseAttribute {
  std::unique_ptr<wchar_t[]> block;
  const wchar_t* value = nullptr;
  BaseAttribute* next = nullptr;
};

// Children and siblings are freed by Xml::Free without recursion, so that a deep or a
// long document cannot exhaust the stack.
struct Xml::BaseNode {
  BaseNode() = default;
  BaseNode(const BaseNode&) = delete;
  BaseNode& operator=(const BaseNode&) = delete;

  ~BaseNode() {
    while (attribute) {
      BaseAttribute* const next = attribute->next;
      delete attribute;
      attribute = next;
    }
  }

  std::wstring type;
  std::wstring value;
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
  explicit Parser(const wchar_t* text) noexcept : start(text), p(text) {}

  ~Parser() { Free(root); }

  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  BaseNode* Parse() {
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
        ParseRoot();
      }
    }
    BaseNode* const done = root;
    root = nullptr;
    return done;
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
  void ParseRoot() {
    bool empty;
    root = StartTag(empty);
    if (empty) return;

    std::vector<Open> open{{root, nullptr, false}};
    while (!open.empty()) {
      Open& current = open.back();
      const wchar_t* const textBegin = p;
      while (*p && *p != L'<') ++p;
      if (!*p) throw Fault();
      Text(current, textBegin, p);

      if (p[1] == L'/') {
        EndTag(current.node->type);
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
  }

  void Text(Open& element, const wchar_t* begin, const wchar_t* end) {
    Trim(begin, end);
    if (begin == end) return;
    if (element.hasText) throw Fault();
    element.hasText = true;
    element.node->value = Decode(begin, end);
  }

  // Builds the element at "<"; the caller links it before anything else can fail.
  BaseNode* StartTag(bool& empty) {
    ++p;
    const wchar_t* const name = p;
    while (*p && !IsWhitespace(*p) && *p != L'/' && *p != L'>') {
      if (IsControl(*p)) throw Fault();
      ++p;
    }
    if (p == name || !*p) throw Fault();

    auto node = std::make_unique<BaseNode>();
    node->type.assign(name, p);
    BaseAttribute* last = nullptr;
    for (;;) {
      SkipWhitespace();
      if (*p == L'>') {
        ++p;
        empty = false;
        return node.release();
      }
      if (*p == L'/') {
        if (p[1] != L'>') throw Fault();
        p += 2;
        empty = true;
        return node.release();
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
    while (*p && *p != quote) ++p;
    if (!*p) throw Fault();
    const wchar_t* end = p++;
    Trim(begin, end);
    const std::wstring value = Decode(begin, end);

    const std::size_t nameLength = static_cast<std::size_t>(nameEnd - name);
    auto attribute = std::make_unique<BaseAttribute>();
    attribute->block = std::make_unique<wchar_t[]>(nameLength + 1 + value.size() + 1);
    wchar_t* const block = attribute->block.get();
    std::wmemcpy(block, name, nameLength);
    block[nameLength] = 0;
    std::wmemcpy(block + nameLength + 1, value.data(), value.size());
    block[nameLength + 1 + value.size()] = 0;
    attribute->value = block + nameLength + 1;
    return attribute.release();
  }

  void EndTag(const std::wstring& type) {
    p += 2;
    const wchar_t* const name = p;
    while (*p && !IsWhitespace(*p) && *p != L'>') ++p;
    if (type.compare(0, type.size(), name, static_cast<std::size_t>(p - name)) != 0) throw Fault();
    SkipWhitespace();
    if (*p != L'>') throw Fault();
    ++p;
  }

  static void Trim(const wchar_t*& begin, const wchar_t*& end) noexcept {
    while (begin != end && IsWhitespace(*begin)) ++begin;
    while (begin != end && IsWhitespace(end[-1])) --end;
  }

  static std::wstring Decode(const wchar_t* it, const wchar_t* end) {
    std::wstring text;
    text.reserve(static_cast<std::size_t>(end - it));
    while (it != end) {
      wchar_t c = *it++;
      if (c == L'&') c = Reference(it, end);
      if (IsControl(c) && !IsWhitespace(c)) throw Fault();
      text.push_back(c);
    }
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
  BaseNode* root = nullptr;
};

namespace {

// The bytes end with four zeros, so every look-ahead below stays inside them.
bool DeclaresUtf8(const std::vector<std::uint8_t>& bytes) noexcept {
  if (bytes[0] != '<' || bytes[1] != '?') return false;
  for (std::size_t i = 2; i < 128 && i + 4 < bytes.size(); ++i) {
    const std::uint8_t b = bytes[i];
    if (b == 0 || b == '>') break;
    if ((b | 0x20) == 'u' && (bytes[i + 1] | 0x20) == 't' && (bytes[i + 2] | 0x20) == 'f' && bytes[i + 3] == '-' &&
        bytes[i + 4] == '8')
      return true;
  }
  return false;
}

bool IsContinuation(std::uint8_t b) noexcept { return (b & 0xC0) == 0x80; }

// False on a malformed sequence.
bool DecodeUtf8(const std::uint8_t* b, std::vector<wchar_t>& text) {
  while (*b) {
    const std::uint32_t lead = *b;
    if (lead < 0x80) {
      text.push_back(static_cast<wchar_t>(lead));
      b += 1;
    } else if ((lead & 0xE0) == 0xC0) {
      if (!IsContinuation(b[1])) return false;
      text.push_back(static_cast<wchar_t>((lead & 0x1F) << 6 | (b[1] & 0x3Fu)));
      b += 2;
    } else if ((lead & 0xF0) == 0xE0) {
      if (!IsContinuation(b[1]) || !IsContinuation(b[2])) return false;
      text.push_back(static_cast<wchar_t>((lead & 0x0F) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu)));
      b += 3;
    } else {
      return false;
    }
  }
  return true;
}

void DecodeUtf16(const std::vector<std::uint8_t>& bytes, bool bigEndian, std::vector<wchar_t>& text) {
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned unit = bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]);
    if (!unit) break;
    text.push_back(static_cast<wchar_t>(unit));
  }
}

}  // namespace

Xml::~Xml() { Free(root); }

// A right rotation at every node with a child turns the tree into one sibling chain as it
// goes, so freeing needs neither recursion nor memory.
void Xml::Free(BaseNode* node) noexcept {
  while (node) {
    if (BaseNode* const child = node->child) {
      node->child = child->sibling;
      child->sibling = node;
      node = child;
    } else {
      BaseNode* const next = node->sibling;
      delete node;
      node = next;
    }
  }
}

Xml::Node Xml::Read(std::istream& stream) noexcept {
  Free(root);
  root = nullptr;
  try {
    const std::istream::pos_type begin = stream.tellg();
    if (begin == std::istream::pos_type(-1) || !stream.seekg(0, std::ios::end)) return Node();
    const std::istream::pos_type finish = stream.tellg();
    if (finish == std::istream::pos_type(-1) || finish < begin || !stream.seekg(begin)) return Node();
    const std::size_t size = static_cast<std::size_t>(finish - begin);

    std::vector<std::uint8_t> bytes(size + 4, 0);
    if (size && !stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
      return Node();

    std::vector<wchar_t> text;
    text.reserve(size + 1);
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
      DecodeUtf16(bytes, true, text);
    } else if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
      DecodeUtf16(bytes, false, text);
    } else if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
      if (!DecodeUtf8(bytes.data() + 3, text)) return Node();
    } else if (DeclaresUtf8(bytes)) {
      if (!DecodeUtf8(bytes.data(), text)) return Node();
    } else {
      for (std::size_t i = 0; bytes[i]; ++i) text.push_back(static_cast<wchar_t>(bytes[i]));
    }
    text.push_back(0);
    return Read(text.data());
  } catch (...) {
    return Node();
  }
}

Xml::Node Xml::Read(const wchar_t* text) noexcept {
  Free(root);
  root = nullptr;
  if (!text) return Node();
  try {
    root = Parser(text).Parse();
  } catch (...) {
    root = nullptr;
  }
  return root;
}

bool Xml::IsEqual(const wchar_t* a, const wchar_t* b) noexcept { return std::wcscmp(a, b) == 0; }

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

const wchar_t* Xml::Attribute::GetType() const noexcept { return attribute ? attribute->block.get() : EMPTY; }

const wchar_t* Xml::Attribute::GetValue() const noexcept { return attribute ? attribute->value : EMPTY; }

Xml::Attribute Xml::Attribute::GetNext() const noexcept { return attribute ? attribute->next : nullptr; }

long Xml::Attribute::GetSignedValue(unsigned base, const wchar_t** end) const noexcept {
  return ToSigned(GetValue(), base, end);
}

unsigned long Xml::Attribute::GetUnsignedValue(unsigned base, const wchar_t** end) const noexcept {
  return ToUnsigned(GetValue(), base, end);
}

const wchar_t* Xml::Node::GetType() const noexcept { return node ? node->type.c_str() : EMPTY; }

const wchar_t* Xml::Node::GetValue() const noexcept { return node ? node->value.c_str() : EMPTY; }

Xml::Node Xml::Node::GetFirstChild() const noexcept { return node ? node->child : nullptr; }

Xml::Node Xml::Node::GetNextSibling() const noexcept { return node ? node->sibling : nullptr; }

Xml::Node Xml::Node::GetChild(const wchar_t* type) const noexcept {
  if (!node || !type) return Node();
  for (BaseNode* child = node->child; child; child = child->sibling)
    if (child->type == type) return child;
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
  for (BaseAttribute* attribute = node->attribute; attribute; attribute = attribute->next)
    if (IsEqual(attribute->block.get(), type)) return attribute;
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
    if (all || child->type == type) ++count;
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
