#include <gtest/gtest.h>

#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZvrMemoryStream.hpp"
#include "core/ZvrXml.hpp"

using Vud::Core::Xml;

namespace {

// The whole tree as one text, to compare two reads; walked without recursion, as trees can
// be deep.
std::wstring Dump(const Xml::Node& root) {
  if (!root) return L"none";
  std::wstring text;
  std::vector<Xml::Node> path{root};
  while (!path.empty()) {
    const Xml::Node node = path.back();
    text += L"<" + std::wstring(node.GetType()) + L"|" + node.GetValue();
    for (Xml::Attribute attribute = node.GetFirstAttribute(); attribute; attribute = attribute.GetNext())
      text += L" " + std::wstring(attribute.GetType()) + L"=" + attribute.GetValue() + L";";
    if (const Xml::Node child = node.GetFirstChild()) {
      path.push_back(child);
      continue;
    }
    for (;;) {
      text += L">";
      const Xml::Node next = path.back().GetNextSibling();
      path.pop_back();
      if (next) {
        path.push_back(next);
        break;
      }
      if (path.empty()) break;
    }
  }
  return text;
}

// Reads bytes as a file would give them, and checks that a block in memory ending in zeros,
// which is read in place, gives the same tree.
class XmlRead : public testing::Test {
 protected:
  Xml::Node Read(const std::string& bytes) {
    const std::string padded = bytes + std::string(64, '\0');
    Vud::Core::MemoryStream block(padded.data(), bytes.size(), 64);
    Xml inPlace;
    const std::wstring expected = Dump(inPlace.Read(block));
    EXPECT_EQ(block.tellg(), std::streampos(bytes.size()));

    std::istringstream stream(bytes);
    const Xml::Node root = xml.Read(stream);
    EXPECT_EQ(Dump(root), expected);
    return root;
  }

  Xml xml;
};

TEST_F(XmlRead, EncodingFollowsTheByteOrderMarkOrTheDeclaration) {
  const std::string eAcute = "\xC3\xA9";
  const struct {
    std::string bytes;
    std::wstring value;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>" + eAcute + "</a>", L"\u00E9"},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a>" + eAcute + "</a>", L"\u00E9"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>" + eAcute + "</a>", L"\u00C3\u00A9"},
      {"<a>" + eAcute + "</a>", L"\u00C3\u00A9"},
      {"\xEF\xBB\xBF<a>" + eAcute + "\xE3\x82\xAF</a>", L"\u00E9\u30AF"},
      {std::string("\xFF\xFE<\0a\0>\0\xE9\0\xAF\x30<\0/\0a\0>\0", 20), L"\u00E9\u30AF"},
      {std::string("\xFE\xFF\0<\0a\0>\0\xE9\x30\xAF\0<\0/\0a\0>", 20), L"\u00E9\u30AF"},
  };
  for (const auto& c : cases) {
    const Xml::Node root = Read(c.bytes);
    ASSERT_TRUE(root) << c.bytes;
    EXPECT_EQ(std::wstring(root.GetValue()), c.value) << c.bytes;
  }
}

// Long ASCII runs are decoded in wider steps; a sequence or a zero byte at any place within
// such a step still counts.
TEST_F(XmlRead, Utf8SequencesAndZerosCountAtEveryPlaceInARun) {
  const std::string bom = "\xEF\xBB\xBF<a>";
  for (std::size_t run = 0; run < 40; ++run) {
    const std::string ascii(run, 'x');
    const Xml::Node root = Read(bom + ascii + "\xE3\x82\xAF" + ascii + "\xC3\xA9</a>");
    ASSERT_TRUE(root) << run;
    EXPECT_EQ(std::wstring(root.GetValue()), std::wstring(run, L'x') + L"\u30AF" + std::wstring(run, L'x') + L"\u00E9");
    EXPECT_FALSE(Read(bom + ascii + std::string(1, '\0') + ascii + "</a>")) << run;
    EXPECT_FALSE(Read(bom + ascii + "\x82" + ascii + "</a>")) << run;
  }
}

TEST_F(XmlRead, SequencesInNamesAndOverlongSequencesDecodeAsTheirCharacters) {
  const Xml::Node named = Read("\xEF\xBB\xBF<\xC3\xA9 \xE3\x82\xAF='\xC3\xA9'></\xC3\xA9>");
  ASSERT_TRUE(named);
  EXPECT_EQ(std::wstring(named.GetType()), L"\u00E9");
  EXPECT_EQ(std::wstring(named.GetAttribute(L"\u30AF").GetValue()), L"\u00E9");

  // An overlong sequence stands for its character, markup included.
  EXPECT_EQ(std::wstring(Read("\xEF\xBB\xBF<a>x\xC0\xBC/a>").GetValue()), L"x");
  EXPECT_TRUE(Read("\xEF\xBB\xBF<\xC3\xA9></\xE0\x83\xA9>"));
  EXPECT_TRUE(Read("\xEF\xBB\xBF<a/>\xC0\x80 text after the end"));
  EXPECT_FALSE(Read("\xEF\xBB\xBF<a/>\xC0\x80\x80"));
}

TEST_F(XmlRead, MalformedDocumentsHaveNoRoot) {
  const char* const documents[] = {
      "",
      "   ",
      "<?xml version=\"1.0\"?>",
      " <?xml version=\"1.0\"?><a/>",
      "<!-- first --><?xml version=\"1.0\"?><a/>",
      "<a/><?xml version=\"1.0\"?>",
      "<a/>text",
      "text<a/>",
      "<a/><b/>",
      "</a>",
      "<a>",
      "<a",
      "<a b='1'",
      "<a b='1/>",
      "<a><b></a>",
      "<a></A>",
      "<a></a",
      "<>x</>",
      "<a b/>",
      "<a b=1/>",
      "<a ='1'/>",
      "<a b c='1'/>",
      "<a b='1' / >",
      "<!DOCTYPE a><a/>",
      "<a><![CDATA[x]]></a>",
      "<a><!-- open</a>",
      "<a><? open</a>",
      "<a>one<b/>two</a>",
      "<a>x &amp y</a>",
      "<a>x &foo; y</a>",
      "<a>x & y</a>",
      "<a>&#;</a>",
      "<a>&#x;</a>",
      "<a>&#X41;</a>",
      "<a>&#65536;</a>",
      "<a>&#x10000;</a>",
      "<a>&#99999999999999999999;</a>",
      "<a>&#4294967361;</a>",
      "<a>&#x100000041;</a>",
      "<a>&#7;</a>",
      "<a>&#0;</a>",
      "<a b='&#11;'/>",
      "<a>\x07</a>",
      "<a b='\x0C'/>",
      "<a\x08/>",
      "\xEF\xBB\xBF<a>\x80</a>",
      "\xEF\xBB\xBF<a>\xC3</a>",
      "\xEF\xBB\xBF<a>\xE3\x82</a>",
      "\xEF\xBB\xBF<a>\xF0\x9F\x98\x80</a>",
  };
  for (const char* document : documents) EXPECT_FALSE(Read(document)) << document;
}

TEST_F(XmlRead, WellFormedEdgesAreRead) {
  const char* const documents[] = {
      "<?xml version=\"1.0\"?>\n<a/>",
      "<a/><!-- after -->\n",
      "<a/><?pi after?>",
      "<a></a   >",
      "<a\n\tb='1'\r\n/>",
      "<a><!-- x -- y --></a>",
      "<a>1 &lt; 2 &gt; 0 &quot;&apos;</a>",
  };
  for (const char* document : documents) EXPECT_TRUE(Read(document)) << document;
}

TEST_F(XmlRead, AttributeBlanksAroundEqualsAndInsideQuotesAreDropped) {
  const Xml::Node root = Read("<a  b = '  v  w  '  c=\"x\"/>");
  ASSERT_TRUE(root);
  EXPECT_EQ(root.NumAttributes(), 2u);
  EXPECT_EQ(std::wstring(root.GetAttribute(L"b").GetValue()), L"v  w");
  EXPECT_EQ(std::wstring(root.GetAttribute(1).GetType()), L"c");
  EXPECT_EQ(std::wstring(root.GetAttribute(1).GetValue()), L"x");
  EXPECT_FALSE(root.GetFirstChild());
}

TEST_F(XmlRead, ReferencesAreReplaced) {
  const Xml::Node root = Read("<a v='&#65;&#x42;&#x4a;&amp;'>Tom &amp; Jerry &#x30AF;</a>");
  ASSERT_TRUE(root);
  EXPECT_EQ(std::wstring(root.GetAttribute(L"v").GetValue()), L"ABJ&");
  EXPECT_EQ(std::wstring(root.GetValue()), L"Tom & Jerry \u30AF");
}

TEST_F(XmlRead, TextIsTrimmedAndKeptBesideChildren) {
  const Xml::Node root = Read("<a>\n  hello  world \n  <b/>\n</a>");
  ASSERT_TRUE(root);
  EXPECT_EQ(std::wstring(root.GetValue()), L"hello  world");
  EXPECT_EQ(std::wstring(root.GetFirstChild().GetType()), L"b");
  EXPECT_EQ(std::wstring(root.GetFirstChild().GetValue()), L"");
}

TEST_F(XmlRead, ChildrenAndAttributesAreWalkedInDocumentOrder) {
  const Xml::Node root = Read("<r><x n='1'/><y/><x n='2'>t</x><!-- c --><z/></r>");
  ASSERT_TRUE(root);
  EXPECT_EQ(root.NumChildren(), 4u);
  EXPECT_EQ(root.NumChildren(L""), 4u);
  EXPECT_EQ(root.NumChildren(L"x"), 2u);
  EXPECT_EQ(root.GetChild(L"x").GetAttribute(L"n").GetUnsignedValue(), 1u);
  EXPECT_EQ(std::wstring(root.GetChild(2).GetValue()), L"t");
  EXPECT_EQ(std::wstring(root.GetChild(std::size_t{3}).GetType()), L"z");
  EXPECT_FALSE(root.GetChild(4));
  EXPECT_FALSE(root.GetChild(L"w"));
  EXPECT_EQ(std::wstring(root.GetFirstChild().GetNextSibling().GetType()), L"y");
  EXPECT_FALSE(root.GetAttribute(L"n"));
}

TEST(Xml, NullHandlesGiveNull) {
  const Xml::Node none;
  EXPECT_FALSE(none.GetChild(L"a"));
  EXPECT_FALSE(none.GetChild(std::size_t{0}));
  EXPECT_FALSE(none.GetAttribute(L"a"));
  EXPECT_FALSE(none.GetFirstChild());
  EXPECT_EQ(none.NumChildren(), 0u);
  EXPECT_EQ(std::wstring(none.GetType()), L"");
  EXPECT_EQ(std::wstring(Xml::Attribute().GetValue()), L"");
  EXPECT_EQ(Xml::Attribute().GetUnsignedValue(), 0u);
}

TEST_F(XmlRead, NumbersFollowTheirBase) {
  const Xml::Node root = Read("<a h='0x1F' o='017' d='25' n='-3' big='99999999999999999999999'>12abc</a>");
  ASSERT_TRUE(root);
  const wchar_t* end = nullptr;
  EXPECT_EQ(root.GetAttribute(L"h").GetUnsignedValue(0), 0x1Fu);
  EXPECT_EQ(root.GetAttribute(L"h").GetUnsignedValue(10, &end), 0u);
  EXPECT_EQ(*end, L'x');
  EXPECT_EQ(root.GetAttribute(L"o").GetUnsignedValue(0), 15u);
  EXPECT_EQ(root.GetAttribute(L"d").GetUnsignedValue(0), 25u);
  EXPECT_EQ(root.GetAttribute(L"n").GetSignedValue(10), -3);
  EXPECT_EQ(root.GetAttribute(L"big").GetUnsignedValue(10), 0u);
  EXPECT_EQ(root.GetAttribute(L"missing").GetUnsignedValue(0, &end), 0u);
  EXPECT_EQ(root.GetUnsignedValue(10, &end), 12u);
  EXPECT_EQ(std::wstring(end), L"abc");
}

TEST(Xml, ComparisonsFoldOnlyAsciiLetters) {
  EXPECT_TRUE(Xml::IsEqual(L"abc", L"abc"));
  EXPECT_FALSE(Xml::IsEqual(L"abc", L"ABC"));
  EXPECT_FALSE(Xml::IsEqual(L"abc", L"abcd"));
  EXPECT_TRUE(Xml::IsEqualNonCase(L"VUD-Pal", L"vud-pAL"));
  EXPECT_FALSE(Xml::IsEqualNonCase(L"ab", L"abc"));
  EXPECT_FALSE(Xml::IsEqualNonCase(L"\u00C9", L"\u00E9"));
  EXPECT_FALSE(Xml::IsEqualNonCase(L"[", L"{"));
}

// Every cut of a document ending in its root's closing tag is a fault, and none crashes.
TEST_F(XmlRead, EveryTruncationIsUnreadable) {
  const std::string document =
      "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><db v='1'>"
      "<g n=\"A &amp; B\" x='&#x41;'><c>text</c><d/></g><?p x?></db>";
  ASSERT_TRUE(Read(document));
  for (std::size_t length = 0; length < document.size(); ++length)
    EXPECT_FALSE(Read(document.substr(0, length))) << length;
}

// A name met before is recognised by comparing it; a text that ends inside it is still read
// no further than its end.
TEST_F(XmlRead, ACutInsideANameMetBeforeIsUnreadable) {
  const std::string name(100, 'n');
  const std::string first = "<r><e " + name + "='1'/><e " + name + "='2' " + name + "x='3'/>";
  ASSERT_TRUE(Read(first + "</r>"));
  const std::string again = "<e " + name + "='4'/>";
  for (std::size_t length = 0; length < again.size(); ++length)
    EXPECT_FALSE(Read(first + again.substr(0, length))) << length;
  for (std::size_t length = 0; length < name.size(); ++length)
    EXPECT_FALSE(Read("<r><x/><" + name + "/><x/><" + name.substr(0, length))) << length;
}

TEST_F(XmlRead, HostileSizesReadWithoutExhaustingTheStack) {
  constexpr std::size_t DEPTH = 200000;
  constexpr std::size_t SIBLINGS = 1000000;
  std::string deep;
  for (std::size_t i = 0; i < DEPTH; ++i) deep += "<a>";
  EXPECT_FALSE(Read(deep));
  for (std::size_t i = 0; i < DEPTH; ++i) deep += "</a>";
  EXPECT_TRUE(Read(deep));

  std::string wide = "<r>";
  for (std::size_t i = 0; i < SIBLINGS; ++i) wide += "<b/>";
  const Xml::Node root = Read(wide + "</r>");
  ASSERT_TRUE(root);
  EXPECT_EQ(root.NumChildren(L"b"), SIBLINGS);

  std::string attributes = "<r";
  for (std::size_t i = 0; i < DEPTH; ++i) attributes += " a='1'";
  EXPECT_EQ(Read(attributes + "/>").NumAttributes(), DEPTH);
  EXPECT_FALSE(Read(attributes));

  const std::string huge(64 << 20, 'v');
  EXPECT_EQ(std::wcslen(Read("<r a='" + huge + "'/>").GetAttribute(L"a").GetValue()), huge.size());
  EXPECT_FALSE(Read("<r a='" + huge));
}

TEST_F(XmlRead, UnreadableStreamHasNoRoot) {
  std::istringstream stream("<a/>");
  stream.setstate(std::ios::failbit);
  EXPECT_FALSE(xml.Read(stream));
  EXPECT_FALSE(xml.GetRoot());
}

TEST_F(XmlRead, ReadingAgainReplacesTheTree) {
  ASSERT_TRUE(Read("<a><b/></a>"));
  EXPECT_FALSE(Read("<a>"));
  EXPECT_FALSE(xml.GetRoot());
  EXPECT_EQ(std::wstring(Read("<c/>").GetType()), L"c");
  EXPECT_EQ(std::wstring(xml.GetRoot().GetType()), L"c");
}

}  // namespace
