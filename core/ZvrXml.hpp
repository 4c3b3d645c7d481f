#pragma once
// A small XML reader for the game database and the romset reader: elements, attributes,
// text, comments, processing instructions, the declaration and character references,
// decoded to 16-bit units held in wide characters. No DTDs, CDATA or namespaces. Any
// fault leaves the reader without a root.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

namespace Vud {
namespace Core {

class Xml {
  // The value follows the attribute in its block; the name is the tree's one copy of it.
  struct BaseAttribute {
    const wchar_t* name;
    const wchar_t* value;
    BaseAttribute* next;
  };

  // The type is the tree's one copy of the name.
  struct BaseNode {
    const wchar_t* type = nullptr;
    const wchar_t* value = nullptr;
    BaseAttribute* attribute = nullptr;
    BaseNode* child = nullptr;
    BaseNode* sibling = nullptr;
  };

  static constexpr wchar_t EMPTY[] = L"";

 public:
  class Names;

  class Attribute {
   public:
    Attribute(BaseAttribute* attribute = nullptr) noexcept : attribute(attribute) {}

    explicit operator bool() const noexcept { return attribute != nullptr; }
    bool operator!() const noexcept { return attribute == nullptr; }

    // Empty texts for a null handle.
    const wchar_t* GetType() const noexcept { return attribute ? attribute->name : EMPTY; }
    const wchar_t* GetValue() const noexcept { return attribute ? attribute->value : EMPTY; }
    Attribute GetNext() const noexcept { return attribute ? attribute->next : nullptr; }

    long GetSignedValue(unsigned base = 0, const wchar_t** end = nullptr) const noexcept;
    unsigned long GetUnsignedValue(unsigned base = 0, const wchar_t** end = nullptr) const noexcept;

   private:
    BaseAttribute* attribute;
  };

  class Node {
   public:
    Node(BaseNode* node = nullptr) noexcept : node(node) {}

    explicit operator bool() const noexcept { return node != nullptr; }
    bool operator!() const noexcept { return node == nullptr; }

    // Empty texts for a null handle.
    const wchar_t* GetType() const noexcept { return node ? node->type : EMPTY; }
    const wchar_t* GetValue() const noexcept { return node ? node->value : EMPTY; }

    Node GetFirstChild() const noexcept { return node ? node->child : nullptr; }
    Node GetNextSibling() const noexcept { return node ? node->sibling : nullptr; }
    Node GetChild(const wchar_t* type) const noexcept;
    Node GetChild(std::size_t index) const noexcept;
    Attribute GetFirstAttribute() const noexcept { return node ? node->attribute : nullptr; }
    Attribute GetAttribute(const wchar_t* type) const noexcept;
    Attribute GetAttribute(std::size_t index) const noexcept;
    // The value of the first attribute of each of the names into values, in their order, or
    // the empty text; one walk over the attributes. The names must be of this node's tree.
    void GetAttributes(const Names& names, const wchar_t** values) const noexcept;

    // All children, or those named type when type is given and not empty.
    std::size_t NumChildren(const wchar_t* type = nullptr) const noexcept;
    std::size_t NumAttributes() const noexcept;

    long GetSignedValue(unsigned base = 0, const wchar_t** end = nullptr) const noexcept;
    unsigned long GetUnsignedValue(unsigned base = 0, const wchar_t** end = nullptr) const noexcept;

   private:
    BaseNode* node;
  };

  // Names to compare by address: a tree holds each distinct element and attribute name once,
  // so a set found in it once matches nodes and attributes without comparing texts. Valid
  // while the tree it was found in is.
  class Names {
   public:
    static constexpr std::size_t MAX = 32;

    // Up to MAX of the types.
    Names(const Xml& xml, const wchar_t* const* types, std::size_t count) noexcept;

    // The tree's copy of the name, to compare with a node's type; null when nothing in the
    // tree has that name.
    const wchar_t* operator[](std::size_t index) const noexcept { return names[index]; }

   private:
    friend class Node;

    const wchar_t* names[MAX] = {};
    std::size_t count;
    // Bit i: names[i] is not null.
    std::uint32_t present = 0;
  };

  Xml() noexcept;
  ~Xml();

  Xml(const Xml&) = delete;
  Xml& operator=(const Xml&) = delete;

  // Reads the rest of the stream; the encoding comes from a byte-order mark or the
  // declaration, else one character per byte. A null root on any fault.
  Node Read(std::istream& stream) noexcept;
  // Parses a zero-terminated text of 16-bit units.
  Node Read(const wchar_t* text) noexcept;

  Node GetRoot() const noexcept { return root; }

  static bool IsEqual(const wchar_t* a, const wchar_t* b) noexcept;
  // Folds only ASCII A-Z.
  static bool IsEqualNonCase(const wchar_t* a, const wchar_t* b) noexcept;

  // Empty text gives 0, as does a value out of range; base 0 picks 0x, 0 or decimal.
  static long ToSigned(const wchar_t* text, unsigned base, const wchar_t** end) noexcept;
  static unsigned long ToUnsigned(const wchar_t* text, unsigned base, const wchar_t** end) noexcept;

 private:
  class Arena;
  template <typename Text>
  class Parser;

  void Clear() noexcept;
  // Bytes of a document followed by enough zeros for the parser's wide steps.
  Node ReadBytes(const std::uint8_t* bytes, std::size_t size);
  // The text ends with enough zeros for the parser's wide steps.
  template <typename Text>
  Node Parse(const typename Text::Unit* text) noexcept;

  // Every node, attribute and text of the tree, released at once.
  std::unique_ptr<Arena> arena;
  BaseNode* root = nullptr;
  // Each distinct element and attribute name of the tree once, in the arena.
  std::vector<const wchar_t*> names;
};

}  // namespace Core
}  // namespace Vud
