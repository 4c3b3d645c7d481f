/*
 * Reads XML documents of known game boards into one flat table and looks boards up in it by hash.
 * Load either adopts the built-in table where it lies or has a Reader parse each document into a
 * Builder, whose Finish writes everything as a single block. Search does a binary search over the
 * distinct hashes, then walks the chain of boards that share the hash. The Entry it returns points
 * into the table, so it must not be used after the next Load or Unload. The hash flags, set by the
 * first usable entry, decide which hashes are compared.
 */
#include "core/ZvrImageDatabase.hpp"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <type_traits>

#include "core/ZvrLog.hpp"
#include "core/ZvrMemoryStream.hpp"
#include "core/ZvrXml.hpp"

namespace Vud {
namespace Core {

// Every reference of an item is the distance in bytes from the reference itself to what it
// names, so that a table works wherever its bytes lie: built at a load, or built in as
// constant data that needs no relocation and stays unread but for the items looked up. While a
// load runs, they are indexes into the builder's arrays instead.
struct ImageDatabase::Item {
  struct Text {
    // A pool offset while loading.
    std::int32_t at = 0;

    // The distance counts from this object's own address: a Text at byte 100 with 50 in it names
    // the string at byte 150. A copy made elsewhere would point to the wrong place, so texts of a
    // finished table are used by reference.
    const wchar_t* Get() const noexcept {
      return reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(this) + at);
    }
  };

  // Entries of one of an item's lists. All items keep their entries of one kind side by side
  // in one array: the list is the index of its first entry while loading.
  template <typename T>
  struct List {
    // An element index while loading and a byte distance from the list itself afterwards, so begin
    // and end work only in a finished table.
    std::int32_t first = 0;
    std::uint32_t count = 0;

    const T* begin() const noexcept { return reinterpret_cast<const T*>(reinterpret_cast<const char*>(this) + first); }
    const T* end() const noexcept { return begin() + count; }
    std::size_t size() const noexcept { return count; }
    bool empty() const noexcept { return !count; }
    const T& operator[](std::size_t index) const noexcept { return begin()[index]; }
  };

  struct Pin {
    std::uint32_t number;
    Text function;
  };

  struct Ic {
    Text package;
    List<Pin> pins;
  };

  struct Rom : Ic {
    std::uint32_t id;
    Text name;
    std::uint32_t size;
    Profile::Hash hash;
  };

  // No padding anywhere, so that a table's bytes are the same at every build.
  struct Ram : Ic {
    std::uint32_t id;
    std::uint32_t size;
    bool battery;
    // Together with the flag before them these bytes fill a 32-bit word, which keeps the compiler
    // from adding padding.
    std::uint8_t unused[3] = {};
  };

  struct Chip : Ic {
    Text type;
    bool battery;
    std::uint8_t unused[3] = {};
  };

  struct Property {
    Text name;
    Text value;
  };

  static constexpr std::uint16_t NO_MAPPER = Profile::Board::NO_MAPPER;
  static constexpr std::size_t NUM_DEVICES = 4;

  template <typename F>
  void ForEachText(F&& f) {
    // Must name every Text member of the item itself. One left out would keep its pool offset in
    // the finished table, where Get would take it for a distance.
    for (Text* text : {&dumper, &dateDumped, &title, &altTitle, &gameClass, &subClass, &catalog, &publisher,
                       &developer, &portDeveloper, &region, &revision, &pcb, &board, &cic})
      f(*text);
  }

  template <typename Range>
  static std::uint32_t Total(const Range& list) noexcept {
    // Works on the lists of a finished table, on the ranges used while loading and on anything
    // else whose elements have a size.
    std::uint32_t total = 0;
    for (const auto& chip : list) total += chip.size;
    return total;
  }

  template <typename Range>
  static bool AnyBattery(const Range& list) noexcept {
    return std::any_of(list.begin(), list.end(), [](const auto& chip) { return chip.battery; });
  }

  bool IsPalClass() const noexcept {
    // Dendy counts with the PAL consoles here. Builder::Add uses this to mark boards whose hash
    // occurs in both classes.
    return system == CONSOLE_VUD_PAL || system == CONSOLE_VUD_PAL_A || system == CONSOLE_VUD_PAL_B ||
           system == CONSOLE_DENDY;
  }

  const Item* Next() const noexcept {
    // Zero can mark the end because an item is never its own successor.
    return next ? reinterpret_cast<const Item*>(reinterpret_cast<const char*>(this) + next) : nullptr;
  }

  Profile::Hash hash;
  // To the next item of the chain, 0 at its end.
  std::int32_t next = 0;
  Text dumper;
  Text dateDumped;
  Profile::Dump::State dumpState = Profile::Dump::OK;
  Text title;
  Text altTitle;
  Text gameClass;
  Text subClass;
  Text catalog;
  Text publisher;
  Text developer;
  Text portDeveloper;
  Text region;
  Text revision;
  Text pcb;
  Text board;
  Text cic;
  List<Rom> prg;
  List<Rom> chr;
  List<Ram> wram;
  List<Ram> vram;
  List<Chip> chips;
  List<Property> properties;
  // Codes from the DEVICES table in document order; 0 fills the places not used.
  std::uint8_t devices[NUM_DEVICES] = {};
  // NO_MAPPER rather than 0 stands for an unknown mapper, as 0 is a number a document may give.
  std::uint16_t mapper = NO_MAPPER;
  std::uint8_t solderPads = 0;
  std::uint8_t players = 0;
  bool multiRegion = false;
  ConsoleType system = CONSOLE_VUD_NTSC;
  CpuModel cpu = CPU_RP2A03;
  PpuModel ppu = PPU_RP2C02;
};

// The table starts with this, then the byte offsets of the chain heads in ascending hash
// order, then the items, the list entries of each kind and the pool of texts.
struct ImageDatabase::Header {
  // Adopt compares this with LAYOUT before it trusts anything else in the bytes.
  std::uint32_t layout;
  std::uint32_t size;
  // Which hashes the items carry; Search reduces its key to the same ones.
  std::uint32_t hashFlags;
  // The number of distinct hashes, not of items: boards that share a hash form one chain with one
  // head.
  std::uint32_t numHeads;
};

namespace {

// A table is read as the objects it holds, so they must be plain bytes.
static_assert(std::is_trivially_copyable_v<ImageDatabase::Item>, "items are copied as bytes");
static_assert(std::is_trivially_copyable_v<ImageDatabase::Profile::Hash>, "hashes are copied as bytes");
// Padding would take whatever bytes the builder's copies held.
template <typename T>
constexpr bool WITHOUT_PADDING = std::has_unique_object_representations_v<T>;
static_assert(WITHOUT_PADDING<ImageDatabase::Item> && WITHOUT_PADDING<ImageDatabase::Item::Rom> &&
                  WITHOUT_PADDING<ImageDatabase::Item::Ram> && WITHOUT_PADDING<ImageDatabase::Item::Chip> &&
                  WITHOUT_PADDING<ImageDatabase::Item::Pin> && WITHOUT_PADDING<ImageDatabase::Item::Property>,
              "table parts without padding");

// Every block of the table starts on such a boundary. Finish gets it by allocating 64-bit words,
// and Adopt refuses bytes that lie otherwise.
constexpr std::size_t TABLE_ALIGN = 8;

// Tells the table's form by the sizes of its parts: a table of another layout is not adopted.
constexpr std::uint32_t LAYOUT =
    static_cast<std::uint32_t>(0x5A440001u ^ sizeof(ImageDatabase::Item) << 8 ^ sizeof(ImageDatabase::Item::Rom) << 16 ^
                               sizeof(ImageDatabase::Item::Ram) << 20 ^ sizeof(ImageDatabase::Item::Chip) << 24 ^
                               sizeof(wchar_t) << 28);

}  // namespace

// Every item's list entries, one array of each kind: a few large blocks rather than some
// thousand small lists.
struct ImageDatabase::Lists {
  // The entries of a list while loading.
  template <typename T>
  struct Range {
    const T* first;
    const T* last;

    const T* begin() const noexcept { return first; }
    const T* end() const noexcept { return last; }
    const T& operator[](std::size_t index) const noexcept { return first[index]; }
  };

  template <typename T>
  static Range<T> Of(const Item::List<T>& list, const std::vector<T>& array) noexcept {
    // The way to read an item's list during a load, when first is an index into the array and
    // List::begin would misread it as a distance.
    return {array.data() + list.first, array.data() + list.first + list.count};
  }

  // What makes two items with one hash the same board; the ROM lists and texts do not.
  bool IsIdentical(const Item& a, const Item& b) const noexcept {
    // Texts are interned, so equal offsets mean equal board names and no characters need
    // comparing.
    if (a.board.at != b.board.at || a.mapper != b.mapper || a.solderPads != b.solderPads || a.system != b.system ||
        a.cpu != b.cpu || a.ppu != b.ppu || a.chips.size() != b.chips.size())
      return false;
    // Chips are compared place by place. That works for chips listed in different orders because
    // ReadEntry sorts them by type first.
    const Range<Item::Chip> chipsA = Of(a.chips, chips), chipsB = Of(b.chips, chips);
    for (std::size_t i = 0; i < a.chips.size(); ++i)
      if (chipsA[i].type.at != chipsB[i].type.at) return false;
    // RAM is compared by total size and by whether any of it has a battery, so one chip of 8192
    // bytes equals two of 4096.
    return Item::Total(Of(a.wram, rams)) == Item::Total(Of(b.wram, rams)) &&
           Item::Total(Of(a.vram, rams)) == Item::Total(Of(b.vram, rams)) &&
           Item::AnyBattery(Of(a.wram, rams)) == Item::AnyBattery(Of(b.wram, rams)) &&
           Item::AnyBattery(Of(a.vram, rams)) == Item::AnyBattery(Of(b.vram, rams)) &&
           Item::AnyBattery(chipsA) == Item::AnyBattery(chipsB);
  }

  std::vector<Item::Rom> roms;
  std::vector<Item::Ram> rams;
  std::vector<Item::Chip> chips;
  std::vector<Item::Pin> pins;
  std::vector<Item::Property> properties;
};

// Interns texts, gathers list entries and chains items while a load runs. Texts are kept in
// the pool in the order they were first met, found again through an open-addressing table of
// pool offsets.
class ImageDatabase::Builder {
 public:
  Item::Text operator<<(const wchar_t* text) {
    // Most absent attributes give the empty text, interned first of all at offset 0.
    if (!*text) return Item::Text{0};
    // Mixed two units at a step, zero included.
    const std::size_t length = std::wcslen(text) + 1;
    // The length counts the terminator. A text of four characters has length 5: two steps take two
    // units each and the line after the loop mixes in the terminator left over.
    std::uint64_t mixed = length;
    std::size_t at = 0;
    for (std::uint64_t word; at + 2 <= length; at += 2) {
      std::memcpy(&word, text + at, sizeof word);
      mixed = (mixed ^ word) * 0x9E3779B97F4A7C15ULL;
    }
    if (at < length) mixed = (mixed ^ static_cast<std::uint32_t>(text[at])) * 0x9E3779B97F4A7C15ULL;
    const std::uint32_t hash = static_cast<std::uint32_t>(mixed >> 32);
    // Growing before the table is more than half full guarantees a free slot, which is what ends
    // the search below for a new text.
    if ((count + 1) * 2 > slots.size()) Grow();
    const std::size_t mask = slots.size() - 1;
    for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
      Slot& slot = slots[index];
      if (!slot.entry) {
        const std::size_t offset = pool.size();
        // Every reference of the table must reach across it in 32 bits.
        if (offset + length > MAX_POOL) throw OutOfMemory;
        // A load interns some hundred thousand units: the pool starts large, so that it moves
        // only once or twice as it grows.
        if (pool.capacity() - pool.size() < length)
          pool.reserve(std::max(2 * pool.capacity(), pool.size() + length + POOL_START));
        pool.insert(pool.end(), text, text + length);
        // Stored as offset + 1, since 0 marks a free slot.
        slot = {offset + 1, hash};
        ++count;
        return Item::Text{static_cast<std::int32_t>(offset)};
      }
      // The comparison includes the terminator, so a text does not match a longer one that merely
      // begins with it.
      if (slot.hash == hash && std::wmemcmp(pool.data() + (slot.entry - 1), text, length) == 0)
        return Item::Text{static_cast<std::int32_t>(slot.entry - 1)};
    }
  }

  // Where a reader adds list entries; an item's lists name runs of them.
  Lists& GetLists() noexcept { return *lists; }

  // The entries added to every array since the mark are dropped again.
  struct Mark {
    // The lengths of the five arrays at one moment. As entries are only appended, cutting back to
    // them removes what was added later.
    std::size_t roms, rams, chips, pins, properties;
  };

  Mark GetMark() const noexcept {
    return {lists->roms.size(), lists->rams.size(), lists->chips.size(), lists->pins.size(),
            lists->properties.size()};
  }

  void Drop(const Mark& mark) {
    // Texts stay in the pool even when the item that brought them is dropped; a later item with
    // the same text finds them there.
    lists->roms.resize(mark.roms);
    lists->rams.resize(mark.rams);
    lists->chips.resize(mark.chips);
    lists->pins.resize(mark.pins);
    lists->properties.resize(mark.properties);
  }

  // Adds the item, whose lists are the last entries of the arrays since the mark, or drops it
  // and them when its chain has an identical one.
  void Add(Item&& item, const Mark& mark) {
    // A reference into the hash table, zero for a new hash. It has to be filled in before anything
    // else calls Head, which may move the table.
    std::uint32_t& head = Head(item.hash);
    if (!head) {
      // The index the item will get from push_back below, plus 1 because 0 means no chain.
      head = static_cast<std::uint32_t>(storage.size()) + 1;
    } else {
      std::uint32_t member = head - 1;
      // Comparing with the first member is enough: the members agree in class with it unless the
      // flag is already set. An NTSC board followed by a PAL board of the same hash sets it.
      item.multiRegion = storage[member].multiRegion || storage[member].IsPalClass() != item.IsPalClass();
      for (;; member = links[member] - 1) {
        if (lists->IsIdentical(item, storage[member])) {
          // An identical board brings nothing new, so its list entries are cut off again and the
          // first one met stays.
          Drop(mark);
          return;
        }
        // The whole chain shares the flag, so members added earlier learn of the mixed regions
        // too.
        storage[member].multiRegion = item.multiRegion;
        if (!links[member]) break;
      }
      // New boards go to the end of the chain. The first one in document order thus remains the
      // head, which is what Search falls back to.
      links[member] = static_cast<std::uint32_t>(storage.size()) + 1;
    }
    storage.push_back(std::move(item));
    // Grows together with storage, so that both arrays share their indexes; the new item ends its
    // chain.
    links.push_back(0);
  }

  bool Empty() const noexcept { return storage.empty(); }

  void Reserve(std::size_t entries) {
    storage.reserve(storage.size() + entries);
    links.reserve(links.size() + entries);
  }

  // Writes the table: the header, the index, the items, the list entries of each kind and the
  // pool, each block aligned, every reference turned into its distance.
  std::unique_ptr<std::uint64_t[]> Finish(std::uint32_t hashFlags, std::size_t& size) {
    // The first pass only decides where each block goes, because distances can be worked out only
    // once all the positions are known.
    std::size_t at = sizeof(Header) + numHeads * sizeof(std::uint32_t);
    const auto place = [&at](std::size_t bytes) {
      // Rounds up to the next multiple of 8: position 20 becomes 24, and 24 stays.
      at = (at + TABLE_ALIGN - 1) & ~(TABLE_ALIGN - 1);
      const std::size_t start = at;
      at += bytes;
      return start;
    };
    const std::size_t itemsAt = place(storage.size() * sizeof(Item));
    const std::size_t romsAt = place(lists->roms.size() * sizeof(Item::Rom));
    const std::size_t ramsAt = place(lists->rams.size() * sizeof(Item::Ram));
    const std::size_t chipsAt = place(lists->chips.size() * sizeof(Item::Chip));
    const std::size_t pinsAt = place(lists->pins.size() * sizeof(Item::Pin));
    const std::size_t propertiesAt = place(lists->properties.size() * sizeof(Item::Property));
    const std::size_t poolAt = place(pool.size() * sizeof(wchar_t));
    // Placing nothing just rounds the end up, which makes the size a whole number of 64-bit words
    // for the allocation below.
    size = place(0);
    // Positions up to this limit keep every distance, forwards or backwards, within a signed
    // 32-bit number.
    if (size > MAX_TABLE) throw OutOfMemory;

    // Zeroed, so that the gaps between the blocks are the same at every build.
    std::unique_ptr<std::uint64_t[]> owned(new std::uint64_t[size / sizeof(std::uint64_t)]());
    char* const base = reinterpret_cast<char*>(owned.get());
    // For a target at byte 400 and a reference at byte 100 the result is 300. It is negative when
    // the target lies before the reference, as with an item that links to an earlier one.
    const auto distance = [base](std::size_t target, const void* from) {
      return static_cast<std::int32_t>(static_cast<std::ptrdiff_t>(target) - (static_cast<const char*>(from) - base));
    };
    const auto text = [&](Item::Text& t) {
      // Replaces the pool index with a distance in the same field, so it may run only once for
      // each text. Running it on the copy in the table is essential, as the distance depends on
      // where the text lies.
      t.at = distance(poolAt + static_cast<std::size_t>(t.at) * sizeof(wchar_t), &t);
    };
    const auto list = [&](auto& l, std::size_t arrayAt) {
      // The element size comes from the type alone; begin is not called, which matters because
      // first still holds an index. An empty list gets a distance as well, but its count keeps it
      // from being followed.
      l.first = distance(arrayAt + static_cast<std::size_t>(l.first) * sizeof(*l.begin()), &l);
    };
    const auto copy = [base](std::size_t blockAt, const auto& array) {
      using T = typename std::decay_t<decltype(array)>::value_type;
      // The copy returns the end of what it wrote, and stepping back by the size gives the first
      // element. Afterwards the references in the copied block still have to be converted.
      return std::uninitialized_copy(array.begin(), array.end(), reinterpret_cast<T*>(base + blockAt)) - array.size();
    };

    Item* const items = copy(itemsAt, storage);
    for (std::size_t i = 0; i < storage.size(); ++i) {
      Item& item = items[i];
      // The links hold index + 1, with 0 at the end of a chain, which stays 0 in the table.
      item.next = links[i] ? distance(itemsAt + (links[i] - 1) * sizeof(Item), &item) : 0;
      item.ForEachText(text);
      list(item.prg, romsAt);
      list(item.chr, romsAt);
      list(item.wram, ramsAt);
      list(item.vram, ramsAt);
      list(item.chips, chipsAt);
      list(item.properties, propertiesAt);
    }
    // The same steps for each kind of list entry: copy the array, then convert the texts and pin
    // lists inside it. A new reference in one of these types needs a line here too.
    Item::Rom* const roms = copy(romsAt, lists->roms);
    for (std::size_t i = 0; i < lists->roms.size(); ++i) {
      text(roms[i].package);
      text(roms[i].name);
      list(roms[i].pins, pinsAt);
    }
    Item::Ram* const rams = copy(ramsAt, lists->rams);
    for (std::size_t i = 0; i < lists->rams.size(); ++i) {
      text(rams[i].package);
      list(rams[i].pins, pinsAt);
    }
    Item::Chip* const chips = copy(chipsAt, lists->chips);
    for (std::size_t i = 0; i < lists->chips.size(); ++i) {
      text(chips[i].package);
      text(chips[i].type);
      list(chips[i].pins, pinsAt);
    }
    Item::Pin* const pins = copy(pinsAt, lists->pins);
    for (std::size_t i = 0; i < lists->pins.size(); ++i) text(pins[i].function);
    Item::Property* const properties = copy(propertiesAt, lists->properties);
    for (std::size_t i = 0; i < lists->properties.size(); ++i) {
      text(properties[i].name);
      text(properties[i].value);
    }
    std::copy(pool.begin(), pool.end(), reinterpret_cast<wchar_t*>(base + poolAt));

    // Offsets in the index count from the start of the table, unlike the references inside items,
    // so sorting can move them freely.
    std::uint32_t* const index = reinterpret_cast<std::uint32_t*>(base + sizeof(Header));
    std::uint32_t* last = index;
    // Takes the used slots out of the sparse hash table; exactly numHeads of them are there, which
    // is the room set aside at the top.
    for (const std::uint32_t head : heads)
      if (head) *last++ = static_cast<std::uint32_t>(itemsAt + (head - 1) * sizeof(Item));
    // Search relies on this order for its binary search, so both must use the same comparison of
    // hashes.
    std::sort(index, last, [base](std::uint32_t a, std::uint32_t b) {
      return reinterpret_cast<const Item*>(base + a)->hash < reinterpret_cast<const Item*>(base + b)->hash;
    });
    *reinterpret_cast<Header*>(base) = Header{LAYOUT, static_cast<std::uint32_t>(size), hashFlags,
                                             static_cast<std::uint32_t>(numHeads)};
    return owned;
  }

 private:
  struct Slot {
    std::size_t entry;  // pool offset + 1, 0 for a free slot
    // Kept so that growing need not hash the texts again and most unequal texts are told apart
    // without comparing characters.
    std::uint32_t hash;
  };

  void Grow() {
    // Starting from 4096 and doubling keeps the size a power of two, which the mask in place of a
    // division needs.
    std::vector<Slot> grown(slots.empty() ? 4096 : slots.size() * 2, Slot{0, 0});
    const std::size_t mask = grown.size() - 1;
    for (const Slot& slot : slots) {
      if (!slot.entry) continue;
      std::size_t index = slot.hash & mask;
      while (grown[index].entry) index = (index + 1) & mask;
      // The slots move while the texts stay, so offsets already handed out remain right.
      grown[index] = slot;
    }
    slots = std::move(grown);
  }

  // The chain head of the hash, index in storage + 1, or 0 to be set for a new one: an
  // open-addressing table by the CRC and the first SHA-1 word, kept at most half full.
  std::uint32_t& Head(const Profile::Hash& hash) {
    if ((numHeads + 1) * 2 > heads.size()) GrowHeads();
    const std::size_t mask = heads.size() - 1;
    std::size_t slot = HeadSlot(hash) & mask;
    // Collisions lead on to the next slot; the full hash is compared, as HeadSlot looks at only a
    // part of it.
    for (; heads[slot]; slot = (slot + 1) & mask)
      if (storage[heads[slot] - 1].hash == hash) return heads[slot];
    // Counted here already, so the caller has to store a head in the slot it gets. Finish sizes
    // the index by this count.
    ++numHeads;
    return heads[slot];
  }

  static std::size_t HeadSlot(const Profile::Hash& hash) noexcept {
    const std::uint64_t key = std::uint64_t{hash.GetCrc32()} << 32 | hash.GetSha1()[0];
    // Takes the upper half of the product, where every bit of the key has had its influence.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32);
  }

  void GrowHeads() {
    std::vector<std::uint32_t> grown(heads.empty() ? 4096 : heads.size() * 2, 0);
    const std::size_t mask = grown.size() - 1;
    for (const std::uint32_t head : heads) {
      if (!head) continue;
      // A slot holds no hash of its own, so it is read again from the item at the head of the
      // chain.
      std::size_t slot = HeadSlot(storage[head - 1].hash) & mask;
      while (grown[slot]) slot = (slot + 1) & mask;
      grown[slot] = head;
    }
    heads = std::move(grown);
  }

  // Extra room, in units and not bytes, added when the pool has to move.
  static constexpr std::size_t POOL_START = 64 * 1024;
  static constexpr std::size_t MAX_TABLE = 0x7FFFFFF8;
  // Half the largest table, in characters. With a wchar_t of 4 bytes that is 0x0FFFFFFF units, so
  // pool offsets fit the signed field of a Text.
  static constexpr std::size_t MAX_POOL = MAX_TABLE / 2 / sizeof(wchar_t);
  // Holds one terminator from the start, so offset 0 is the empty text and a Text never assigned
  // reads as empty.
  std::vector<wchar_t> pool = std::vector<wchar_t>(1, L'\0');
  std::vector<Slot> slots;
  // The texts held in slots, without the empty one, which never enters them.
  std::size_t count = 0;
  std::unique_ptr<Lists> lists = std::make_unique<Lists>();
  // Chain heads by hash, and each item's next in its chain, as indexes into storage (+ 1 in
  // links, 0 at a chain's end): the items move while storage grows.
  std::vector<std::uint32_t> heads;
  std::size_t numHeads = 0;
  std::vector<std::uint32_t> links;
  std::vector<Item> storage;
};

namespace {

// A word of the document and what it stands for: a device code for ApplyDevice in DEVICES, an enum
// value in the other tables.
struct Word {
  const wchar_t* word;
  std::uint8_t code;
};

// The codes are the case numbers in ApplyDevice and have to change together with them. Two words
// may share a code, as with 3; codes 7 and 8 have no case there, and 0 is left for an unused
// place.
constexpr Word DEVICES[] = {
    {L"zapper", 2},          {L"powerpad", 3},         {L"familyfunfitness", 3}, {L"familytrainer", 4},
    {L"arkanoid", 5},        {L"fourplayer", 6},       {L"3dglasses", 7},        {L"miraclepiano", 8},
    {L"suborkeyboard", 9},   {L"subormouse", 10},      {L"familykeyboard", 11},  {L"partytap", 12},
    {L"crazyclimber", 13},   {L"excitingboxing", 14},  {L"konamihypershot", 15}, {L"bandaihypershot", 16},
    {L"pokkunmoguraa", 17},  {L"oekakidstablet", 18},  {L"mahjong", 19},         {L"rob", 20},
    {L"powerglove", 21},     {L"horitrack", 22},       {L"pachinko", 23},        {L"topriderbike", 24},
    {L"doremikko", 25},      {L"turbofile", 26},       {L"barcodeworld", 27}};

// Any other word, or none, leaves the dump state at OK.
constexpr Word DUMPS[] = {{L"bad", ImageDatabase::Profile::Dump::BAD}, {L"unknown", ImageDatabase::Profile::Dump::UNKNOWN}};

constexpr Word ARCADE_PPUS[] = {
    {L"rp2c03b", PPU_RP2C03B},         {L"rp2c03g", PPU_RP2C03G},         {L"rp2c04-0001", PPU_RP2C04_0001},
    {L"rp2c04-0002", PPU_RP2C04_0002}, {L"rp2c04-0003", PPU_RP2C04_0003}, {L"rp2c04-0004", PPU_RP2C04_0004},
    {L"rc2c03b", PPU_RC2C03B},         {L"rc2c03c", PPU_RC2C03C},         {L"rc2c05-01", PPU_RC2C05_01},
    {L"rc2c05-02", PPU_RC2C05_02},     {L"rc2c05-03", PPU_RC2C05_03},     {L"rc2c05-04", PPU_RC2C05_04},
    {L"rc2c05-05", PPU_RC2C05_05}};

// A console word together with the chips the machine has by default.
struct Console {
  const wchar_t* word;
  ConsoleType type;
  CpuModel cpu;
  PpuModel ppu;
};

constexpr Console CARTRIDGE_CONSOLES[] = {
    {L"vud-ntsc", CONSOLE_VUD_NTSC, CPU_RP2A03, PPU_RP2C02},   {L"vud-pal", CONSOLE_VUD_PAL, CPU_RP2A07, PPU_RP2C07},
    {L"vud-pal-a", CONSOLE_VUD_PAL_A, CPU_RP2A07, PPU_RP2C07}, {L"vud-pal-b", CONSOLE_VUD_PAL_B, CPU_RP2A07, PPU_RP2C07},
    {L"famicom", CONSOLE_FAMICOM, CPU_RP2A03, PPU_RP2C02},     {L"dendy", CONSOLE_DENDY, CPU_DENDY, PPU_DENDY}};

// The arcade's PPU comes from its ppu attribute unless the board fixes it.
constexpr Console ARCADE_CONSOLES[] = {{L"vs-unisystem", CONSOLE_VS_UNISYSTEM, CPU_RP2A03, PPU_RP2C03B},
                                       {L"vs-dualsystem", CONSOLE_VS_DUALSYSTEM, CPU_RP2A03, PPU_RP2C03B},
                                       {L"playchoice-10", CONSOLE_PLAYCHOICE_10, CPU_RP2A03, PPU_RP2C03B}};

// The words of the tables are in lower case, so most are told apart by their first letter
// before a whole comparison.
template <typename T, std::size_t N>
const T* Find(const T (&table)[N], const wchar_t* word) noexcept {
  // Only A to Z are folded here. An empty word gives 0 as its first letter, which no table word
  // begins with, so the answer is null.
  const wchar_t first = *word >= L'A' && *word <= L'Z' ? static_cast<wchar_t>(*word + (L'a' - L'A')) : *word;
  for (const T& entry : table)
    if (entry.word[0] == first && Xml::IsEqualNonCase(entry.word, word)) return &entry;
  return nullptr;
}

const wchar_t* Text(const Xml::Node& node, const wchar_t* attribute) noexcept {
  return node.GetAttribute(attribute).GetValue();
}

unsigned long Value(const wchar_t* text) noexcept { return Xml::ToUnsigned(text, 10, nullptr); }

// An id or a pin number; one beyond 32 bits is out of range like any other.
std::uint32_t Number(const wchar_t* text) noexcept {
  // Zero doubles as the answer for a value out of range; ReadPins refuses it as a pin number.
  const unsigned long value = Value(text);
  return value <= 0xFFFFFFFFUL ? static_cast<std::uint32_t>(value) : 0;
}

// Accepts exactly the text 1; yes, true or 01 count as no.
bool IsOne(const wchar_t* text) noexcept { return text[0] == L'1' && !text[1]; }

// The largest ROM or RAM chip accepted, 16777216 bytes, which is also what 16384k comes to.
constexpr unsigned long MAX_CHIP_SIZE = 16UL * 1024 * 1024;

// Decimal bytes, or decimal kilobytes up to 16384 with a k suffix; 0 for anything else.
unsigned long Size(const wchar_t* text) noexcept {
  const wchar_t* end = nullptr;
  const unsigned long value = Xml::ToUnsigned(text, 10, &end);
  if (!end || !*end) return value;
  // The suffix must be the last character: 32k gives 32768, while 32kb gives 0 and the chip is
  // then passed over. Checking the value before multiplying keeps the product from overflowing.
  if ((*end == L'k' || *end == L'K') && !end[1]) return value <= 16384 ? value * 1024 : 0;
  return 0;
}

// The attributes an element is read for, found in one walk over its attributes; an absent
// one reads as the empty text. The lists below name them in the order the built-in document
// writes them, which the walk tries first.
class Attributes {
 public:
  Attributes(const Xml::Node& node, const Xml::Names& names) noexcept { node.GetAttributes(names, values); }

  const wchar_t* operator[](std::size_t index) const noexcept { return values[index]; }

 private:
  // Pointers to texts that belong to the document, so they serve only while its Xml object holds
  // it; what is to last goes through the builder.
  const wchar_t* values[Xml::Names::MAX];
};

// Each of these enums indexes the array of names after it. A new name has to go to the same place
// in both.
enum {
  GAME_NAME,
  GAME_ALTNAME,
  GAME_CLASS,
  GAME_SUBCLASS,
  GAME_CATALOG,
  GAME_PUBLISHER,
  GAME_DEVELOPER,
  GAME_PORTDEVELOPER,
  GAME_REGION,
  GAME_PLAYERS
};
constexpr const wchar_t* GAME[] = {L"name",      L"altname",   L"class",         L"subclass", L"catalog",
                                   L"publisher", L"developer", L"portdeveloper", L"region",   L"players"};

enum { ENTRY_SYSTEM, ENTRY_DUMP, ENTRY_CRC, ENTRY_SHA1, ENTRY_DUMPER, ENTRY_DATEDUMPED, ENTRY_REVISION, ENTRY_PPU };
constexpr const wchar_t* ENTRY[] = {L"system", L"dump",       L"crc",      L"sha1",
                                    L"dumper", L"datedumped", L"revision", L"ppu"};

enum { BOARD_TYPE, BOARD_PCB, BOARD_MAPPER };
constexpr const wchar_t* BOARD[] = {L"type", L"pcb", L"mapper"};

enum { ROM_ID, ROM_NAME, ROM_SIZE, ROM_CRC, ROM_SHA1, ROM_PACKAGE };
constexpr const wchar_t* ROM[] = {L"id", L"name", L"size", L"crc", L"sha1", L"package"};

enum { RAM_ID, RAM_SIZE, RAM_BATTERY, RAM_PACKAGE };
constexpr const wchar_t* RAM[] = {L"id", L"size", L"battery", L"package"};

enum { CHIP_TYPE, CHIP_BATTERY, CHIP_PACKAGE };
constexpr const wchar_t* CHIP[] = {L"type", L"battery", L"package"};

enum { PIN_NUMBER, PIN_FUNCTION };
constexpr const wchar_t* PIN[] = {L"number", L"function"};

enum { PAD_H, PAD_V };
constexpr const wchar_t* PAD[] = {L"h", L"v"};

enum {
  GAME_ELEMENT,
  PERIPHERALS_ELEMENT,
  DEVICE_ELEMENT,
  CARTRIDGE_ELEMENT,
  ARCADE_ELEMENT,
  BOARD_ELEMENT,
  PROPERTIES_ELEMENT,
  PROPERTY_ELEMENT,
  PRG_ELEMENT,
  CHR_ELEMENT,
  WRAM_ELEMENT,
  VRAM_ELEMENT,
  CHIP_ELEMENT,
  PIN_ELEMENT,
  PAD_ELEMENT,
  CIC_ELEMENT
};
constexpr const wchar_t* ELEMENTS[] = {L"game",     L"peripherals", L"device", L"cartridge", L"arcade", L"board",
                                       L"properties", L"property",  L"prg",    L"chr",       L"wram",   L"vram",
                                       L"chip",     L"pin",         L"pad",    L"cic"};

// The asserts compare the counts only: two names swapped in an array would pass and be read for
// one another.
static_assert(std::size(GAME) == GAME_PLAYERS + 1, "one name for each index");
static_assert(std::size(ENTRY) == ENTRY_PPU + 1, "one name for each index");
static_assert(std::size(BOARD) == BOARD_MAPPER + 1, "one name for each index");
static_assert(std::size(ROM) == ROM_PACKAGE + 1, "one name for each index");
static_assert(std::size(RAM) == RAM_PACKAGE + 1, "one name for each index");
static_assert(std::size(CHIP) == CHIP_PACKAGE + 1, "one name for each index");
static_assert(std::size(PIN) == PIN_FUNCTION + 1, "one name for each index");
static_assert(std::size(PAD) == PAD_V + 1, "one name for each index");
static_assert(std::size(ELEMENTS) == CIC_ELEMENT + 1, "one name for each index");

// The first child of the type, a name of the node's tree; element names are compared by their
// address.
Xml::Node Child(const Xml::Node& node, const wchar_t* type) noexcept {
  // The type has to come from the element names looked up in this document, since a literal with
  // the same letters has another address. Without a match the node returned is empty.
  Xml::Node child = node.GetFirstChild();
  while (child && child.GetType() != type) child = child.GetNextSibling();
  return child;
}

// Each list found in one document.
struct Lookups {
  template <std::size_t N>
  static Xml::Names Find(const Xml& xml, const wchar_t* const (&types)[N]) noexcept {
    return Xml::Names(xml, types, N);
  }

  // Has to be built after the document is read, because the names are found in that document's own
  // tree.
  explicit Lookups(const Xml& xml) noexcept
      : elements(Find(xml, ELEMENTS)),
        game(Find(xml, GAME)),
        entry(Find(xml, ENTRY)),
        board(Find(xml, BOARD)),
        rom(Find(xml, ROM)),
        ram(Find(xml, RAM)),
        chip(Find(xml, CHIP)),
        pin(Find(xml, PIN)),
        pad(Find(xml, PAD)) {}

  const Xml::Names elements;
  const Xml::Names game;
  const Xml::Names entry;
  const Xml::Names board;
  const Xml::Names rom;
  const Xml::Names ram;
  const Xml::Names chip;
  const Xml::Names pin;
  const Xml::Names pad;
};

}  // namespace

ImageDatabase::ImageDatabase() noexcept = default;

ImageDatabase::~ImageDatabase() = default;

void ImageDatabase::Unload(bool error) noexcept {
  // An adopted table is merely forgotten, while one built by a load is freed with owned. Either
  // way every Entry handed out before loses its item.
  table = nullptr;
  tableSize = 0;
  owned.reset();
  // Lets the next load choose its hashes anew from its own first entry.
  hashFlags = 0;
  if (error) Log() << "Database: error, aborting..\n";
}

// Reads one document into the builder; hashFlags is the load's, shared by its documents.
class ImageDatabase::Reader {
 public:
  Reader(Builder& builder, std::uint32_t& hashFlags) noexcept
      : builder(builder), hashFlags(hashFlags) {}

  // Unreadable and foreign documents are returned; a bad version is thrown.
  Result Read(std::istream& stream);

 private:
  void ReadGame(const Xml::Node& game);
  void ReadEntry(const Attributes& game, const Xml::Node& entry, const std::uint8_t (&devices)[Item::NUM_DEVICES]);
  Item::List<Item::Pin> ReadPins(const Xml::Node& ic);
  template <typename T>
  static Item::List<T> Append(std::vector<T>& array, const std::vector<T>& entries);

  Builder& builder;
  std::uint32_t& hashFlags;
  // Set by the document's conformance attribute: entries with an unknown cartridge system or a
  // dump that is not OK are then kept.
  bool loose = false;
  // The document, and the attribute lists found in it.
  Xml xml;
  // Optional because it can be made only once Read has parsed the document.
  std::optional<Lookups> lookups;
  // One entry's board, gathered by kind.
  std::vector<Item::Rom> prg;
  // These vectors are members so that their memory is used again from one entry to the next;
  // ReadEntry clears them each time.
  std::vector<Item::Rom> chr;
  std::vector<Item::Ram> wram;
  std::vector<Item::Ram> vram;
  std::vector<Item::Chip> chips;
};

namespace {

// The built-in document offered whole and in place, as the hosts of the core offer it.
bool IsBuiltIn(std::istream& stream) {
  const auto* const memory = dynamic_cast<const MemoryStream*>(&stream);
  // The address of the data alone would not do: the stream must also stand at its start and have
  // the full size left to read, or the table would not match what it offers.
  return memory && memory->GetData() == ImageDatabase::BuiltInDocument() && stream.good() && stream.tellg() == 0 &&
         static_cast<std::size_t>(stream.rdbuf()->in_avail()) == ImageDatabase::BuiltInDocumentSize();
}

}  // namespace

bool ImageDatabase::Adopt(const unsigned char* bytes, std::size_t size) noexcept {
  // The bytes are read in place as a Header and items, so they need the length and alignment of
  // those before anything is looked at.
  if (!bytes || size < sizeof(Header) || reinterpret_cast<std::uintptr_t>(bytes) % TABLE_ALIGN) return false;
  const Header& header = *reinterpret_cast<const Header*>(bytes);
  // The size must match exactly and the index must fit behind the header. With a header of 16
  // bytes, a table of 116 leaves room for at most 25 heads.
  if (header.layout != LAYOUT || header.size != size ||
      header.numHeads > (size - sizeof(Header)) / sizeof(std::uint32_t))
    return false;
  // The bytes are used without a copy, so they have to outlive their use by the database.
  table = bytes;
  tableSize = size;
  hashFlags = header.hashFlags;
  return true;
}

const ImageDatabase::Item* ImageDatabase::ItemAt(std::uint32_t offset) const noexcept {
  return reinterpret_cast<const Item*>(table + offset);
}

Result ImageDatabase::Load(std::istream& internal, std::istream* external) noexcept {
  // The old contents go first, so a load that fails leaves an empty database and not the former
  // one.
  Unload();
  // The table the build made of the same document.
  if (builtInTable && !external && IsBuiltIn(internal) && Adopt(BuiltInTable(), BuiltInTableSize())) {
    Log() << "Database: " << static_cast<unsigned long>(reinterpret_cast<const Header*>(table)->numHeads)
          << " items imported from internal DB\n";
    return Success;
  }
  try {
    Builder builder;
    // The order decides precedence: internal items come first in their chains, and an external one
    // identical to an internal one is dropped. The internal document also has the first say on the
    // hash flags.
    std::istream* const documents[] = {&internal, external};
    for (std::istream* document : documents) {
      if (!document) continue;
      const Result result = Reader(builder, hashFlags).Read(*document);
      // One refused document discards the whole load, including what the other had already given.
      // Such results are returned without the error line in the log; thrown ones write it.
      if (result != Success) {
        Unload();
        return result;
      }
    }
    std::size_t heads = 0;
    // Documents without a single usable entry leave the table null, which Search takes as finding
    // nothing. The load still succeeds.
    if (!builder.Empty()) {
      owned = builder.Finish(hashFlags, tableSize);
      table = reinterpret_cast<const unsigned char*>(owned.get());
      heads = reinterpret_cast<const Header*>(table)->numHeads;
    }
    Log() << "Database: " << static_cast<unsigned long>(heads) << " items imported from "
          << (external ? "internal & external" : "internal") << " DB\n";
    return Success;
  } catch (Result result) {
    Unload(true);
    return result;
  } catch (const std::bad_alloc&) {
    Unload(true);
    return OutOfMemory;
  } catch (...) {
    Unload(true);
    return GenericError;
  }
}

Result ImageDatabase::Reader::Read(std::istream& stream) {
  const Xml::Node root = xml.Read(stream);
  if (!root) return CorruptData;
  if (!Xml::IsEqual(root.GetType(), L"database")) return InvalidFile;

  if (const Xml::Attribute version = root.GetAttribute(L"version")) {
    const wchar_t* const v = version.GetValue();
    // One digit from 1 to 9, a point and one more digit: 1.0 is taken, 0.9 and 1.10 are not. A
    // document without a version is accepted.
    if (!(v[0] >= L'1' && v[0] <= L'9' && v[1] == L'.' && v[2] >= L'0' && v[2] <= L'9' && !v[3]))
      throw InvalidFile;
  }
  loose = Xml::IsEqualNonCase(Text(root, L"conformance"), L"loose");
  lookups.emplace(xml);

  const Xml::Names& elements = lookups->elements;
  const wchar_t* const gameType = elements[GAME_ELEMENT];
  // Room for every entry at once, as the items would otherwise move each time they outgrow it.
  std::size_t entries = 0;
  // This pass and the next both stop at the first child that is not a game, so they see the same
  // elements.
  for (Xml::Node game = root.GetFirstChild(); game && game.GetType() == gameType; game = game.GetNextSibling()) {
    for (Xml::Node entry = game.GetFirstChild(); entry; entry = entry.GetNextSibling())
      entries += entry.GetType() == elements[CARTRIDGE_ELEMENT] || entry.GetType() == elements[ARCADE_ELEMENT];
  }
  // The count is an upper limit, as ReadEntry may still turn entries away.
  builder.Reserve(entries);
  for (Xml::Node game = root.GetFirstChild(); game && game.GetType() == gameType; game = game.GetNextSibling())
    ReadGame(game);
  return Success;
}

void ImageDatabase::Reader::ReadGame(const Xml::Node& game) {
  std::uint8_t devices[Item::NUM_DEVICES] = {};
  std::size_t used = 0;
  const Xml::Names& elements = lookups->elements;
  // Takes the first four known devices; unknown types use up no place, but any other element ends
  // the list.
  for (Xml::Node device = Child(game, elements[PERIPHERALS_ELEMENT]).GetFirstChild();
       used < Item::NUM_DEVICES && device && device.GetType() == elements[DEVICE_ELEMENT];
       device = device.GetNextSibling()) {
    if (const Word* const known = Find(DEVICES, Text(device, L"type"))) devices[used++] = known->code;
  }
  // Read once here and shared by all entries of the game, each of which becomes an item of its
  // own.
  const Attributes texts(game, lookups->game);
  for (Xml::Node entry = game.GetFirstChild(); entry; entry = entry.GetNextSibling()) {
    if (entry.GetType() == elements[CARTRIDGE_ELEMENT] || entry.GetType() == elements[ARCADE_ELEMENT])
      ReadEntry(texts, entry, devices);
  }
}

void ImageDatabase::Reader::ReadEntry(const Attributes& game, const Xml::Node& entry,
                                      const std::uint8_t (&devices)[Item::NUM_DEVICES]) {
  Item item;

  const Attributes texts(entry, lookups->entry);
  const wchar_t* const system = texts[ENTRY_SYSTEM];
  const Xml::Names& elements = lookups->elements;
  if (entry.GetType() == elements[ARCADE_ELEMENT]) {
    const Console* const console = Find(ARCADE_CONSOLES, system);
    // An arcade entry needs a known system even in a loose document, unlike a cartridge.
    if (!console) return;
    item.system = console->type;
    item.cpu = console->cpu;
    item.ppu = console->ppu;
    // The system listed last in ARCADE_CONSOLES keeps its own PPU whatever the attribute says. The
    // others take a known word from it and otherwise stay with their default.
    if (console->type != CONSOLE_PLAYCHOICE_10) {
      if (const Word* const ppu = Find(ARCADE_PPUS, texts[ENTRY_PPU])) item.ppu = static_cast<PpuModel>(ppu->code);
    }
  } else if (const Console* const console = Find(CARTRIDGE_CONSOLES, system)) {
    item.system = console->type;
    item.cpu = console->cpu;
    item.ppu = console->ppu;
  } else if (!loose) {
    // A loose document gets past here with the defaults of Item, an NTSC console with its chips.
    return;
  }

  const Word* const dump = Find(DUMPS, texts[ENTRY_DUMP]);
  if (dump) item.dumpState = static_cast<Profile::Dump::State>(dump->code);
  // Turned away before anything is added to the builder, so there is nothing to undo.
  if (item.dumpState != Profile::Dump::OK && !loose) return;

  const wchar_t* const sha1 = texts[ENTRY_SHA1];
  const wchar_t* const crc = texts[ENTRY_CRC];
  // The first entry that gets this far with a hash fixes the kinds for the whole load, across both
  // documents. If it has only a CRC, the SHA-1 values of later entries are ignored.
  if (!hashFlags)
    hashFlags = (*sha1 ? ImageDatabase::HASH_SHA1 : 0u) | (*crc ? ImageDatabase::HASH_CRC : 0u);
  item.hash.Assign((hashFlags & ImageDatabase::HASH_SHA1) ? sha1 : L"",
                    (hashFlags & ImageDatabase::HASH_CRC) ? crc : L"");
  // Without a hash of the chosen kinds the entry could not be found again.
  if (!item.hash) return;

  const Xml::Node board = Child(entry, elements[BOARD_ELEMENT]);
  if (!board) return;
  const Attributes boardTexts(board, lookups->board);

  const unsigned long players = Value(game[GAME_PLAYERS]);
  // More than 255 becomes 0, which Fill treats as not known.
  item.players = players <= 0xFF ? static_cast<std::uint8_t>(players) : 0;
  // An empty attribute must not be read as mapper 0, so it is told apart first; numbers above 255
  // also leave NO_MAPPER.
  if (*boardTexts[BOARD_MAPPER]) {
    const unsigned long mapper = Value(boardTexts[BOARD_MAPPER]);
    if (mapper <= 0xFF) item.mapper = static_cast<std::uint16_t>(mapper);
  }
  if (const Xml::Node pad = Child(board, elements[PAD_ELEMENT])) {
    const Attributes pads(pad, lookups->pad);
    item.solderPads = (IsOne(pads[PAD_H]) ? Profile::Board::SOLDERPAD_H : 0u) |
                       (IsOne(pads[PAD_V]) ? Profile::Board::SOLDERPAD_V : 0u);
  }
  std::copy(std::begin(devices), std::end(devices), item.devices);

  // Taken before the first property or pin is added, so that Add can remove all of this entry's
  // list entries if the board turns out to be a duplicate.
  const Builder::Mark mark = builder.GetMark();
  Lists& lists = builder.GetLists();
  // Properties can go straight into the shared array, since nothing else adds to it before the run
  // is complete.
  item.properties.first = static_cast<std::int32_t>(lists.properties.size());
  for (Xml::Node property = Child(entry, elements[PROPERTIES_ELEMENT]).GetFirstChild();
       property && property.GetType() == elements[PROPERTY_ELEMENT]; property = property.GetNextSibling())
    lists.properties.push_back({builder << Text(property, L"name"), builder << Text(property, L"value")});
  item.properties.count = static_cast<std::uint32_t>(lists.properties.size() - static_cast<std::size_t>(item.properties.first));

  // The board's entries of each kind are gathered here and then added side by side.
  for (auto* list : {&prg, &chr}) list->clear();
  for (auto* list : {&wram, &vram}) list->clear();
  chips.clear();
  for (Xml::Node ic = board.GetFirstChild(); ic; ic = ic.GetNextSibling()) {
    // Pins are added before it is known whether the chip will be kept, so a refused chip has to
    // take them back out.
    const Item::List<Item::Pin> pins = ReadPins(ic);
    const wchar_t* const type = ic.GetType();
    if (type == elements[PRG_ELEMENT] || type == elements[CHR_ELEMENT]) {
      const Attributes texts(ic, lookups->rom);
      const unsigned long size = Size(texts[ROM_SIZE]);
      // Zero stands for a missing or unreadable size as well as a real 0.
      if (size < 1 || size > MAX_CHIP_SIZE) {
        // The pins of this chip are the last ones in the array, so cutting it at their start
        // removes just them.
        lists.pins.resize(static_cast<std::size_t>(pins.first));
        continue;
      }
      Item::Rom rom;
      rom.id = Number(texts[ROM_ID]);
      rom.name = builder << texts[ROM_NAME];
      rom.package = builder << texts[ROM_PACKAGE];
      rom.pins = pins;
      rom.size = static_cast<std::uint32_t>(size);
      rom.hash.Assign(texts[ROM_SHA1], texts[ROM_CRC]);
      (type == elements[PRG_ELEMENT] ? prg : chr).push_back(rom);
    } else if (type == elements[WRAM_ELEMENT] || type == elements[VRAM_ELEMENT]) {
      const Attributes texts(ic, lookups->ram);
      const unsigned long size = Size(texts[RAM_SIZE]);
      if (size < 1 || size > MAX_CHIP_SIZE) {
        lists.pins.resize(static_cast<std::size_t>(pins.first));
        continue;
      }
      Item::Ram ram;
      ram.id = Number(texts[RAM_ID]);
      ram.battery = IsOne(texts[RAM_BATTERY]);
      ram.package = builder << texts[RAM_PACKAGE];
      ram.size = static_cast<std::uint32_t>(size);
      ram.pins = pins;
      (type == elements[WRAM_ELEMENT] ? wram : vram).push_back(ram);
    } else if (type == elements[CHIP_ELEMENT]) {
      const Attributes texts(ic, lookups->chip);
      Item::Chip chip;
      // Interning gives each type its pool offset, which is the key of the sort further down.
      chip.type = builder << texts[CHIP_TYPE];
      chip.battery = IsOne(texts[CHIP_BATTERY]);
      chip.package = builder << texts[CHIP_PACKAGE];
      chip.pins = pins;
      chips.push_back(chip);
    }
  }

  item.dumper = builder << texts[ENTRY_DUMPER];
  item.dateDumped = builder << texts[ENTRY_DATEDUMPED];
  item.revision = builder << texts[ENTRY_REVISION];
  item.title = builder << game[GAME_NAME];
  item.altTitle = builder << game[GAME_ALTNAME];
  item.gameClass = builder << game[GAME_CLASS];
  item.subClass = builder << game[GAME_SUBCLASS];
  item.catalog = builder << game[GAME_CATALOG];
  item.publisher = builder << game[GAME_PUBLISHER];
  item.developer = builder << game[GAME_DEVELOPER];
  item.portDeveloper = builder << game[GAME_PORTDEVELOPER];
  item.region = builder << game[GAME_REGION];
  item.board = builder << boardTexts[BOARD_TYPE];
  item.pcb = builder << boardTexts[BOARD_PCB];
  item.cic = builder << Text(Child(board, elements[CIC_ELEMENT]), L"type");

  // Chips in the order their type texts were first met, which is what profiles receive. An
  // insertion sort keeps chips of one type in document order, as the lists are short.
  for (std::size_t i = 1; i < chips.size(); ++i)
    for (std::size_t j = i; j > 0 && chips[j].type.at < chips[j - 1].type.at; --j)
      std::swap(chips[j], chips[j - 1]);
  // The runs must be in the builder's arrays before Add, which compares them there and cuts them
  // off for a duplicate.
  item.prg = Append(lists.roms, prg);
  item.chr = Append(lists.roms, chr);
  item.wram = Append(lists.rams, wram);
  item.vram = Append(lists.rams, vram);
  item.chips = Append(lists.chips, chips);
  builder.Add(std::move(item), mark);
}

ImageDatabase::Item::List<ImageDatabase::Item::Pin> ImageDatabase::Reader::ReadPins(const Xml::Node& ic) {
  std::vector<Item::Pin>& pins = builder.GetLists().pins;
  Item::List<Item::Pin> list;
  // Pins go directly into the shared array. The run stays unbroken because nothing else adds pins
  // until this method returns.
  list.first = static_cast<std::int32_t>(pins.size());
  for (Xml::Node pin = ic.GetFirstChild(); pin; pin = pin.GetNextSibling()) {
    if (pin.GetType() != lookups->elements[PIN_ELEMENT]) continue;
    const Attributes texts(pin, lookups->pin);
    const std::uint32_t number = Number(texts[PIN_NUMBER]);
    const wchar_t* const function = texts[PIN_FUNCTION];
    // Pins outside 1 to 127 or without a function are left out without a word, and the rest of the
    // chip is kept.
    if (number >= 1 && number <= 127 && *function) pins.push_back({number, builder << function});
  }
  list.count = static_cast<std::uint32_t>(pins.size() - static_cast<std::size_t>(list.first));
  return list;
}

template <typename T>
ImageDatabase::Item::List<T> ImageDatabase::Reader::Append(std::vector<T>& array, const std::vector<T>& entries) {
  Item::List<T> list;
  // The run starts where the array ends now, so this has to be read before the insertion.
  list.first = static_cast<std::int32_t>(array.size());
  list.count = static_cast<std::uint32_t>(entries.size());
  array.insert(array.end(), entries.begin(), entries.end());
  return list;
}

namespace {

bool Suits(ConsoleType type, FavoredSystem favored) noexcept {
  // Tells whether a board fits the user's favoured console. The three PAL types answer to one
  // choice; arcade systems suit none, so Search returns those only as the first board of a chain.
  switch (type) {
    case CONSOLE_VUD_NTSC:
      return favored == FAVORED_VUD_NTSC;
    case CONSOLE_VUD_PAL:
    case CONSOLE_VUD_PAL_A:
    case CONSOLE_VUD_PAL_B:
      return favored == FAVORED_VUD_PAL;
    case CONSOLE_FAMICOM:
      return favored == FAVORED_FAMICOM;
    case CONSOLE_DENDY:
      return favored == FAVORED_DENDY;
    default:
      return false;
  }
}

}  // namespace

ImageDatabase::Entry ImageDatabase::Search(const Profile::Hash& hash, FavoredSystem favored) const noexcept {
  if (!table) return Entry();
  // Hashes the table was not built with are blanked in the key too, as the items lack them and a
  // full key would compare unequal.
  const Profile::Hash key((hashFlags & HASH_SHA1) ? hash.GetSha1() : nullptr,
                          (hashFlags & HASH_CRC) ? hash.GetCrc32() : 0);
  const std::uint32_t* const heads = reinterpret_cast<const std::uint32_t*>(table + sizeof(Header));
  const std::uint32_t* const end = heads + reinterpret_cast<const Header*>(table)->numHeads;
  // Gives the first head whose hash is not below the key, which may be a larger one or the end;
  // the next line therefore checks for real equality.
  const std::uint32_t* const it = std::lower_bound(
      heads, end, key, [this](std::uint32_t offset, const Profile::Hash& k) { return ItemAt(offset)->hash < k; });
  if (it == end || !(ItemAt(*it)->hash == key)) return Entry();
  for (const Item* item = ItemAt(*it); item; item = item->Next())
    if (Suits(item->system, favored)) return item;
  // No board of the chain suits the favoured console, so the one met first in the documents is
  // returned.
  return ItemAt(*it);
}

// An entry without an item, as a failed search gives, answers every getter with a neutral value:
// empty text, 0, NO_MAPPER, the NTSC console. Callers need no check of their own, except that
// GetHash returns null.
const wchar_t* ImageDatabase::Entry::GetTitle() const noexcept { return item ? item->title.Get() : L""; }
const wchar_t* ImageDatabase::Entry::GetPublisher() const noexcept { return item ? item->publisher.Get() : L""; }
const wchar_t* ImageDatabase::Entry::GetDeveloper() const noexcept { return item ? item->developer.Get() : L""; }
const wchar_t* ImageDatabase::Entry::GetRegion() const noexcept { return item ? item->region.Get() : L""; }
const wchar_t* ImageDatabase::Entry::GetRevision() const noexcept { return item ? item->revision.Get() : L""; }
const wchar_t* ImageDatabase::Entry::GetPcb() const noexcept { return item ? item->pcb.Get() : L""; }
const wchar_t* ImageDatabase::Entry::GetBoard() const noexcept { return item ? item->board.Get() : L""; }
const wchar_t* ImageDatabase::Entry::GetCic() const noexcept { return item ? item->cic.Get() : L""; }
std::uint32_t ImageDatabase::Entry::NumPlayers() const noexcept { return item ? item->players : 0; }
std::uint32_t ImageDatabase::Entry::GetMapper() const noexcept { return item ? item->mapper : Item::NO_MAPPER; }
std::uint32_t ImageDatabase::Entry::GetSolderPads() const noexcept { return item ? item->solderPads : 0; }
ConsoleType ImageDatabase::Entry::GetSystem() const noexcept { return item ? item->system : CONSOLE_VUD_NTSC; }
bool ImageDatabase::Entry::IsMultiRegion() const noexcept { return item && item->multiRegion; }

ImageDatabase::Profile::Dump::State ImageDatabase::Entry::GetDumpState() const noexcept {
  // A missing item is reported as unknown, not as a good dump.
  return item ? item->dumpState : Profile::Dump::UNKNOWN;
}

const ImageDatabase::Profile::Hash* ImageDatabase::Entry::GetHash() const noexcept {
  return item ? &item->hash : nullptr;
}

// These totals are in bytes and are added up again at each call.
std::uint32_t ImageDatabase::Entry::GetPrg() const noexcept { return item ? Item::Total(item->prg) : 0; }
std::uint32_t ImageDatabase::Entry::GetChr() const noexcept { return item ? Item::Total(item->chr) : 0; }
std::uint32_t ImageDatabase::Entry::GetWram() const noexcept { return item ? Item::Total(item->wram) : 0; }
std::uint32_t ImageDatabase::Entry::GetVram() const noexcept { return item ? Item::Total(item->vram) : 0; }

bool ImageDatabase::Entry::HasBattery() const noexcept {
  // A battery in a special chip counts just like one that keeps RAM.
  return item && (Item::AnyBattery(item->wram) || Item::AnyBattery(item->vram) || Item::AnyBattery(item->chips));
}

namespace {

using Profile = ImageDatabase::Profile;
using Item = ImageDatabase::Item;

void CopyText(std::wstring& field, const Item::Text& text) {
  // An empty text leaves the field as it is, so gaps in the database do not erase what the profile
  // already had.
  if (const wchar_t* const string = text.Get(); *string) field = string;
}

Profile::Board::Pins CopyPins(const Item::List<Item::Pin>& pins) {
  Profile::Board::Pins copy(pins.size());
  for (std::size_t i = 0; i < pins.size(); ++i) {
    // Texts become strings of the profile's own here, so the copy no longer depends on the table.
    copy[i].number = pins[i].number;
    copy[i].function = pins[i].function.Get();
  }
  return copy;
}

void ApplyDevice(std::uint8_t code, const Item& item, Profile::Game& game) {
  using Api::Input;
  // Places 0 to 3 are the controller ports and place 4 is the expansion port. Devices are applied
  // in the item's order, so a later one overrides an earlier one at the same place.
  Input::Type* const port = game.controllers;
  Input::Type& expansion = game.controllers[4];
  const bool famicom = item.system == CONSOLE_FAMICOM;
  switch (code) {
    case 2:
      // The two VS systems have the zapper on the first port and nothing on the second; other
      // consoles have it on the second.
      if (item.system == CONSOLE_VS_UNISYSTEM || item.system == CONSOLE_VS_DUALSYSTEM) {
        port[0] = Input::ZAPPER;
        port[1] = Input::UNCONNECTED;
      } else {
        port[1] = Input::ZAPPER;
      }
      break;
    case 3:
      // The same word means different hardware by console: the expansion port on a Famicom, the
      // second controller port elsewhere.
      if (famicom) {
        port[1] = Input::UNCONNECTED;
        expansion = Input::FAMILYTRAINER;
      } else {
        port[1] = Input::POWERPAD;
      }
      break;
    case 4:
      port[1] = Input::UNCONNECTED;
      expansion = Input::FAMILYTRAINER;
      break;
    case 5:
      (famicom ? expansion : port[1]) = Input::PADDLE;
      break;
    case 6:
      // The adapter follows the console, while the third and fourth pads are the same for both.
      game.adapter = famicom ? Input::ADAPTER_FAMICOM : Input::ADAPTER_VUD;
      port[2] = Input::PAD3;
      port[3] = Input::PAD4;
      break;
    case 9: expansion = Input::SUBORKEYBOARD; break;
    case 10: port[1] = Input::MOUSE; break;
    case 11: expansion = Input::FAMILYKEYBOARD; break;
    case 12:
      port[1] = Input::UNCONNECTED;
      expansion = Input::PARTYTAP;
      break;
    case 13: expansion = Input::CRAZYCLIMBER; break;
    case 14: expansion = Input::EXCITINGBOXING; break;
    case 15:
      port[0] = port[1] = Input::UNCONNECTED;
      expansion = Input::KONAMIHYPERSHOT;
      break;
    case 16: expansion = Input::BANDAIHYPERSHOT; break;
    case 17:
      port[1] = Input::UNCONNECTED;
      expansion = Input::POKKUNMOGURAA;
      break;
    case 18:
      port[0] = port[1] = Input::UNCONNECTED;
      expansion = Input::OEKAKIDSTABLET;
      break;
    case 19:
      port[0] = port[1] = Input::UNCONNECTED;
      expansion = Input::MAHJONG;
      break;
    case 20: port[1] = Input::ROB; break;
    case 21: port[0] = Input::POWERGLOVE; break;
    case 22: expansion = Input::HORITRACK; break;
    case 23: expansion = Input::PACHINKO; break;
    case 24:
      port[0] = port[1] = Input::UNCONNECTED;
      expansion = Input::TOPRIDER;
      break;
    case 25: expansion = Input::DOREMIKKOKEYBOARD; break;
    case 26: expansion = Input::TURBOFILE; break;
    case 27: expansion = Input::BARCODEWORLD; break;
    // Reached by 0, the unused places of an item's list, and by codes that change no port.
    default: break;
  }
}

// Keeps the profile's list when its total differs from the item's, unless full.
void FillRoms(Profile::Board::Roms& roms, const Item::List<Item::Rom>& source, bool full) {
  std::uint32_t current = 0;
  for (const auto& rom : roms) current += rom.size;
  // Example: a profile with 40960 bytes in one chip and an item with 32768 and 8192 agree in
  // total, so the profile takes over the split into two chips. With 32768 bytes in the profile it
  // would keep its own list.
  if (!full && current != Item::Total(source)) return;
  roms.resize(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    roms[i].size = source[i].size;
    // Without full only sizes and pins are taken over, and entries already present keep their
    // name, package and hash.
    if (full) {
      roms[i].name = source[i].name.Get();
      roms[i].package = source[i].package.Get();
      roms[i].hash = source[i].hash;
    }
    roms[i].pins = CopyPins(source[i].pins);
  }
}

void FillRams(Profile::Board::Rams& rams, const Item::List<Item::Ram>& source, bool full) {
  std::uint32_t current = 0;
  for (const auto& ram : rams) current += ram.size;
  if (!full && current != Item::Total(source)) return;
  rams.resize(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    // Ids and battery flags are taken over even without full, unlike the names and hashes of ROMs.
    rams[i].id = source[i].id;
    rams[i].size = source[i].size;
    rams[i].battery = source[i].battery;
    if (full) rams[i].package = source[i].package.Get();
    rams[i].pins = CopyPins(source[i].pins);
  }
}

}  // namespace

void ImageDatabase::Entry::Fill(Profile& profile, bool full) const {
  if (!item) return;
  const Item& i = *item;
  // Descriptive data is copied only on request; what follows the block describes the hardware and
  // is applied in both cases.
  if (full) {
    CopyText(profile.dump.by, i.dumper);
    CopyText(profile.dump.date, i.dateDumped);
    Profile::Game& game = profile.game;
    CopyText(game.title, i.title);
    CopyText(game.altTitle, i.altTitle);
    CopyText(game.gameClass, i.gameClass);
    CopyText(game.subClass, i.subClass);
    CopyText(game.catalog, i.catalog);
    CopyText(game.publisher, i.publisher);
    CopyText(game.developer, i.developer);
    CopyText(game.portDeveloper, i.portDeveloper);
    CopyText(game.region, i.region);
    CopyText(game.revision, i.revision);
    CopyText(profile.board.cic, i.cic);
    CopyText(profile.board.pcb, i.pcb);
    // An unknown state says nothing new, so it does not replace the profile's.
    if (i.dumpState != Profile::Dump::UNKNOWN) profile.dump.state = i.dumpState;
    if (i.players) game.players = i.players;
    // A list of properties replaces the profile's as a whole, but an item without any leaves the
    // profile's in place.
    if (!i.properties.empty()) {
      profile.properties.resize(i.properties.size());
      for (std::size_t n = 0; n < i.properties.size(); ++n) {
        profile.properties[n].name = i.properties[n].name.Get();
        profile.properties[n].value = i.properties[n].value.Get();
      }
    }
  }

  // All four places are passed on, the unused ones having no effect.
  for (const std::uint8_t device : i.devices) ApplyDevice(device, i, profile.game);

  profile.multiRegion = i.multiRegion;
  profile.system.type = i.system;
  profile.system.cpu = i.cpu;
  profile.system.ppu = i.ppu;
  Profile::Board& board = profile.board;
  CopyText(board.type, i.board);
  // An unknown mapper keeps the profile's number. The solder pads below have no such value, so
  // they are overwritten even with 0.
  if (i.mapper != Item::NO_MAPPER) board.mapper = i.mapper;
  board.solderPads = i.solderPads;

  FillRoms(board.prg, i.prg, full);
  FillRoms(board.chr, i.chr, full);
  FillRams(board.wram, i.wram, full);
  FillRams(board.vram, i.vram, full);

  // The chip list is replaced without comparing totals, so an item that names no chips empties the
  // profile's.
  board.chips.resize(i.chips.size());
  for (std::size_t n = 0; n < i.chips.size(); ++n) {
    board.chips[n].type = i.chips[n].type.Get();
    board.chips[n].package = i.chips[n].package.Get();
    board.chips[n].battery = i.chips[n].battery;
    board.chips[n].pins = CopyPins(i.chips[n].pins);
  }
}

}  // namespace Core
}  // namespace Vud
