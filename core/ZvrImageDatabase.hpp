#pragma once
// The game database: what is known about cartridges, keyed by the hash of their ROM
// contents. A load turns an XML document into one compact table: a sorted index of chain
// heads (items sharing a hash chain behind their head), the items, their list entries and
// one shared pool of texts. The build makes that table of the built-in document once, so
// loading the built-in document alone reads nothing and copies nothing.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

#include "api/ZvrApiCartridge.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {

class ImageDatabase {
 public:
  using Profile = Api::Cartridge::Profile;

  struct Item;

  // A non-owning handle to one item; valid until the database is unloaded or reloaded.
  class Entry {
   public:
    Entry(const Item* item = nullptr) noexcept : item(item) {}

    explicit operator bool() const noexcept { return item != nullptr; }
    bool operator!() const noexcept { return item == nullptr; }

    const wchar_t* GetTitle() const noexcept;
    const wchar_t* GetPublisher() const noexcept;
    const wchar_t* GetDeveloper() const noexcept;
    const wchar_t* GetRegion() const noexcept;
    const wchar_t* GetRevision() const noexcept;
    const wchar_t* GetPcb() const noexcept;
    const wchar_t* GetBoard() const noexcept;
    const wchar_t* GetCic() const noexcept;
    std::uint32_t NumPlayers() const noexcept;
    std::uint32_t GetMapper() const noexcept;
    std::uint32_t GetSolderPads() const noexcept;
    ConsoleType GetSystem() const noexcept;
    bool IsMultiRegion() const noexcept;
    Profile::Dump::State GetDumpState() const noexcept;
    const Profile::Hash* GetHash() const noexcept;
    std::uint32_t GetPrg() const noexcept;
    std::uint32_t GetChr() const noexcept;
    std::uint32_t GetWram() const noexcept;
    std::uint32_t GetVram() const noexcept;
    bool HasBattery() const noexcept;

    // Copies what the item knows into the profile; full also copies the texts, the dump
    // facts and the properties and replaces the ROM and RAM lists whatever their sizes.
    // Nothing for an empty entry. Out of memory is std::bad_alloc.
    void Fill(Profile& profile, bool full) const;

    const Item* GetItem() const noexcept { return item; }

   private:
    const Item* item;
  };

  ImageDatabase() noexcept;
  ~ImageDatabase();

  ImageDatabase(const ImageDatabase&) = delete;
  ImageDatabase& operator=(const ImageDatabase&) = delete;

  // Replaces the contents with the items of the internal document and, when given, of an
  // external one after it. -6 unreadable XML, -5 not a database or a bad version, -2 out of
  // memory, -1 any other failure; the database is then empty.
  Result Load(std::istream& internal, std::istream* external = nullptr) noexcept;
  void Unload(bool error = false) noexcept;

  Entry Search(const Profile::Hash& hash, FavoredSystem favored) const noexcept;

  bool Enabled() const noexcept { return enabled; }
  void Enable(bool on = true) noexcept { enabled = on; }

  // Bit 0: the table keys on SHA-1; bit 1: on CRC-32.
  enum : std::uint32_t { HASH_SHA1 = 0x1, HASH_CRC = 0x2 };
  std::uint32_t GetHashFlags() const noexcept { return hashFlags; }

  // The document built into the core: UTF-8 XML, for Load as its internal stream. This many
  // zero bytes follow it, so that a memory stream can offer it to be read in place.
  static constexpr std::size_t BUILT_IN_ZEROS = 64;
  static const char* BuiltInDocument() noexcept;
  static std::size_t BuiltInDocumentSize() noexcept;

  // The table the build made of the built-in document, aligned to 8 bytes; a Load of the
  // built-in document alone, offered in place through a MemoryStream, adopts it.
  static const unsigned char* BuiltInTable() noexcept;
  static std::size_t BuiltInTableSize() noexcept;

  // The table of what is loaded, as the build embeds it; empty when nothing is.
  const unsigned char* GetTable() const noexcept { return table; }
  std::size_t GetTableSize() const noexcept { return tableSize; }

  // Off: a load of the built-in document reads the document like any other, as the build
  // does to make the table. On by default.
  void UseBuiltInTable(bool on) noexcept { builtInTable = on; }

 private:
  struct Header;
  struct Lists;
  class Builder;
  class Reader;

  // The built-in table when it fits this build's layout.
  bool Adopt(const unsigned char* bytes, std::size_t size) noexcept;
  const Item* ItemAt(std::uint32_t offset) const noexcept;

  bool enabled = true;
  bool builtInTable = true;
  std::uint32_t hashFlags = 0;
  // The built-in table or owned; null when empty.
  const unsigned char* table = nullptr;
  std::size_t tableSize = 0;
  std::unique_ptr<std::uint64_t[]> owned;
};

}  // namespace Core
}  // namespace Vud
