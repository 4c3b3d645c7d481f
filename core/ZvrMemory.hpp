#pragma once
// The banking template: a window of Space bytes cut into pages of PageSize bytes, each page
// pointing into one of Sources memory blocks. Boards switch banks by re-pointing pages; the
// picture unit's pattern and name-table banks are instances too.
//
// Page access is a plain pointer array read with no checks: callers keep window offsets
// below Space, and the page's source flags are honoured by the handlers that need them.

#include <cstddef>
#include <cstdint>

#include "core/ZvrRam.hpp"
#include "core/ZvrResult.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {

template <std::uint32_t Space, std::uint32_t PageSize, std::uint32_t Sources>
class Memory {
  static_assert(PageSize != 0 && (PageSize & (PageSize - 1)) == 0, "pages are a power of two in size");
  static_assert(Space >= PageSize && Space % PageSize == 0, "the window is whole pages");
  static_assert(Sources >= 1 && Sources <= 10, "a source is named by one digit in a state");

 public:
  static constexpr std::uint32_t NUM_PAGES = Space / PageSize;
  static constexpr std::uint32_t NUM_SOURCES = Sources;

  static constexpr std::uint32_t CHUNK_ACC = AsciiId<'A', 'C', 'C'>::V;
  static constexpr std::uint32_t CHUNK_BNK = AsciiId<'B', 'N', 'K'>::V;
  // "RM0", "RM1", ...: the contents of one source.
  static constexpr std::uint32_t ChunkRm(std::uint32_t source) { return ChunkId('R', 'M', char('0' + source)); }

  // A handle on source i: maps its banks and reaches its Ram record.
  class SourceProxy {
   public:
    SourceProxy(std::uint32_t source, Memory& memory) noexcept : source(source), memory(memory) {}

    template <std::uint32_t Size, std::uint32_t Address>
    void SwapBank(std::uint32_t bank) const noexcept {
      memory.template Swap<Size, Address>(source, bank);
    }

    template <std::uint32_t Size>
    void SwapBank(std::uint32_t address, std::uint32_t bank) const noexcept {
      memory.template SwapAt<Size>(source, address, bank);
    }

    // Makes the source a view of block (it never frees that memory).
    void Set(const Ram& block) const { memory.sources[source] = block; }

    Ram& operator*() const noexcept { return memory.sources[source]; }
    Ram* operator->() const noexcept { return &memory.sources[source]; }
    Ram& Reference() const noexcept { return memory.sources[source]; }

   private:
    const std::uint32_t source;
    Memory& memory;
  };

  SourceProxy Source(std::uint32_t i) noexcept { return SourceProxy(i, *this); }
  const Ram& GetSource(std::uint32_t i) const noexcept { return sources[i]; }

  // Banks of source 0; bank numbers count in Size units and wrap at the source's capacity.
  template <std::uint32_t Size, std::uint32_t Address>
  void SwapBank(std::uint32_t bank) noexcept {
    Swap<Size, Address>(0, bank);
  }

  template <std::uint32_t Size, std::uint32_t Address>
  void SwapBanks(std::uint32_t b0, std::uint32_t b1) noexcept {
    Swap<Size, Address>(0, b0);
    Swap<Size, Address + Size>(0, b1);
  }

  template <std::uint32_t Size, std::uint32_t Address>
  void SwapBanks(std::uint32_t b0, std::uint32_t b1, std::uint32_t b2, std::uint32_t b3) noexcept {
    SwapBanks<Size, Address>(b0, b1);
    SwapBanks<Size, Address + Size * 2>(b2, b3);
  }

  template <std::uint32_t Size, std::uint32_t Address>
  void SwapBanks(std::uint32_t b0, std::uint32_t b1, std::uint32_t b2, std::uint32_t b3, std::uint32_t b4,
                 std::uint32_t b5, std::uint32_t b6, std::uint32_t b7) noexcept {
    SwapBanks<Size, Address>(b0, b1, b2, b3);
    SwapBanks<Size, Address + Size * 4>(b4, b5, b6, b7);
  }

  // The window offset given at run time; pages wrap around the window.
  template <std::uint32_t Size>
  void SwapBanks(std::uint32_t address, std::uint32_t b0, std::uint32_t b1) noexcept {
    SwapAt<Size>(0, address, b0);
    SwapAt<Size>(0, address + Size, b1);
  }

  template <std::uint32_t Size>
  void SwapBanks(std::uint32_t address, std::uint32_t b0, std::uint32_t b1, std::uint32_t b2,
                 std::uint32_t b3) noexcept {
    SwapBanks<Size>(address, b0, b1);
    SwapBanks<Size>(address + Size * 2, b2, b3);
  }

  // The byte at window offset address (below Space).
  std::uint8_t& operator[](std::uint32_t address) noexcept { return pages[address / PageSize][address % PageSize]; }
  std::uint8_t operator[](std::uint32_t address) const noexcept {
    return pages[address / PageSize][address % PageSize];
  }
  std::uint8_t Peek(std::uint32_t address) const noexcept { return pages[address / PageSize][address % PageSize]; }
  void Poke(std::uint32_t address, std::uint32_t data) noexcept {
    pages[address / PageSize][address % PageSize] = static_cast<std::uint8_t>(data);
  }

  // The flags of the source that the page holding address shows.
  bool Readable(std::uint32_t address) const noexcept { return sources[pageSources[address / PageSize]].Readable(); }
  bool Writable(std::uint32_t address) const noexcept { return sources[pageSources[address / PageSize]].Writable(); }

  std::uint8_t* GetPage(std::uint32_t page) const noexcept { return pages[page]; }
  std::uint32_t GetPageSource(std::uint32_t page) const noexcept { return pageSources[page]; }

  // Points a page straight at memory of a source, for boards that build pages themselves.
  void SetPage(std::uint32_t page, std::uint32_t source, std::uint8_t* pointer) noexcept {
    pages[page] = pointer;
    pageSources[page] = static_cast<std::uint8_t>(source);
  }

  // The bank in Size units that the page holding address shows, read back from its pointer.
  template <std::uint32_t Size>
  std::uint32_t GetBank(std::uint32_t address) const noexcept {
    return OffsetInSource(address / PageSize) / Size;
  }

  template <std::uint32_t Size, std::uint32_t Address>
  std::uint32_t GetBank() const noexcept {
    static_assert(Address < Space, "the address lies in the window");
    return GetBank<Size>(Address);
  }

  // A chunk id holding "ACC" (access bits per source) and "BNK" (source and bank per page);
  // the contents of the sources are their owners' to save.
  void SaveState(State::Saver& saver, std::uint32_t id) const {
    saver.Begin(id);
    saver.Begin(CHUNK_ACC);
    for (const Ram& source : sources)
      saver.Write8(static_cast<std::uint8_t>((source.Readable() ? 0x1 : 0x0) | (source.Writable() ? 0x2 : 0x0)));
    saver.End();
    saver.Begin(CHUNK_BNK);
    for (std::uint32_t page = 0; page < NUM_PAGES; ++page) {
      saver.Write8(pageSources[page]);
      saver.Write16(static_cast<std::uint16_t>(OffsetInSource(page) / PageSize));
    }
    saver.End();
    saver.End();
  }

  // Reads the children of the chunk the caller has entered, until none is left.
  void LoadState(State::Loader& loader) {
    std::uint8_t banks[NUM_PAGES * 3];
    bool banksRead = false;

    while (const std::uint32_t id = loader.Begin()) {
      if (id == CHUNK_ACC) {
        for (Ram& source : sources) {
          const std::uint32_t access = loader.Read8();
          source.SetReadable(access & 0x1);
          // A ROM never becomes writable through a state.
          if (source.GetType() != Ram::ROM) source.SetWritable(access & 0x2);
        }
      } else if (id == CHUNK_BNK) {
        loader.Read(banks, sizeof banks);
        banksRead = true;
      } else {
        for (std::uint32_t i = 0; i < Sources; ++i) {
          if (id == ChunkRm(i)) {
            loader.Uncompress(sources[i].Mem(), sources[i].Size());
            break;
          }
        }
      }
      loader.End();
    }

    if (!banksRead) return;

    for (std::uint32_t page = 0; page < NUM_PAGES; ++page) {
      const std::uint32_t source = banks[page * 3];
      const std::uint32_t bank = banks[page * 3 + 1] | std::uint32_t{banks[page * 3 + 2]} << 8;
      // A page must lie wholly inside its source, so an empty or a too small one is refused.
      if (source >= Sources || sources[source].Capacity() < PageSize) throw CorruptData;
      const Ram& ram = sources[source];
      pages[page] = ram.Mem((bank * PageSize) & ram.Masking());
      pageSources[page] = static_cast<std::uint8_t>(source);
    }
  }

 private:
  template <std::uint32_t Size, std::uint32_t Address>
  void Swap(std::uint32_t source, std::uint32_t bank) noexcept {
    static_assert(Size >= PageSize && Size % PageSize == 0, "a bank is whole pages");
    static_assert(Size <= Space && Address % PageSize == 0 && Address <= Space - Size, "the bank lies in the window");
    const Ram& ram = sources[source];
    const std::uint32_t offset = bank * Size;
    for (std::uint32_t i = 0; i < Size / PageSize; ++i) {
      pages[Address / PageSize + i] = ram.Mem((offset + i * PageSize) & ram.Masking());
      pageSources[Address / PageSize + i] = static_cast<std::uint8_t>(source);
    }
  }

  template <std::uint32_t Size>
  void SwapAt(std::uint32_t source, std::uint32_t address, std::uint32_t bank) noexcept {
    static_assert(Size >= PageSize && Size % PageSize == 0, "a bank is whole pages");
    const Ram& ram = sources[source];
    const std::uint32_t offset = bank * Size;
    for (std::uint32_t i = 0; i < Size / PageSize; ++i) {
      const std::uint32_t page = (address / PageSize + i) % NUM_PAGES;
      pages[page] = ram.Mem((offset + i * PageSize) & ram.Masking());
      pageSources[page] = static_cast<std::uint8_t>(source);
    }
  }

  // Where a page points inside its source; 0 for a page that points elsewhere (or nowhere).
  std::uint32_t OffsetInSource(std::uint32_t page) const noexcept {
    if (pageSources[page] >= Sources) return 0;
    const Ram& ram = sources[pageSources[page]];
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(ram.Mem());
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(pages[page]);
    if (ram.Mem() == nullptr || at < base || at - base >= ram.Capacity()) return 0;
    return static_cast<std::uint32_t>(at - base);
  }

  std::uint8_t* pages[NUM_PAGES] = {};
  std::uint8_t pageSources[NUM_PAGES] = {};
  Ram sources[Sources];
};

}  // namespace Core
}  // namespace Vud
