#pragma once
// The cartridge board framework: what the cartridge hands the board detection and the
// board factory (the context), and the base class of every board, which owns the
// cartridge's W-RAM and V-RAM, wires the ROM and RAM blocks into the CPU's and the
// picture unit's banking templates, installs the default CPU map and offers the common
// bank-switch port handlers.

#include <cstdint>

#include "core/ZvrMemory.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrRam.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardType.hpp"

namespace Vud::Core {

class Cpu;
class Apu;
class Chips;
class File;

namespace Input {
struct Controllers;
}  // namespace Input

namespace Boards {

// Filled by the cartridge, settled by detection and read by the board's construction.
class BoardContext {
public:
  BoardContext(Cpu* cpu, Apu* apu, Ppu* ppu, Ram& prg, Ram& chr, const Ram& trainer, BoardType::Nmt nmt,
               bool battery, bool mmcBattery, Chips& chips);

  // By the board's name in the image or the game database; wram is the declared W-RAM in
  // bytes. False, with the context unchanged, when the name is not known.
  bool DetectBoard(const wchar_t* name, std::uint32_t wram);

  // By iVUD mapper number; numbers above 255 have no rule. chrRam is the declared CHR-RAM in
  // KB, wram the declared W-RAM in bytes; wramAuto lets W-RAM be granted automatically.
  // False, with the context and its chip list unchanged, when no rule gives a board.
  bool DetectBoard(std::uint32_t mapper, std::uint32_t submapper, std::uint32_t chrRam, std::uint32_t wram,
                   bool wramAuto);

  // The sound unit a board's own chips join: the context's, else the CPU's.
  Apu& SoundUnit() const;

  const char* name;
  BoardType type;
  Cpu* const cpu;
  Apu* const apu;
  Ppu* const ppu;
  Ram& prg;
  Ram& chr;
  const Ram& trainer;
  const BoardType::Nmt nmt;
  Chips& chips;
  const bool battery;
  const bool mmcBattery;
};

// The walk over a list of fields, an object's Regs(Fields& each): each(field, mask) is one byte
// and each.Word(field, mask) two, little-endian. Saving writes them, loading reads them back
// masked to the field's width, and a walk made with neither clears them.
class Fields {
public:
  explicit Fields(State::Saver& saver) : saver(&saver) {}
  explicit Fields(State::Loader& loader) : loader(&loader) {}
  // Clears every field.
  Fields() = default;

  // The object's rows where the saver or the loader stands: in a sub-chunk the caller has begun,
  // after any byte it packs by hand.
  template <class T>
  static void Save(State::Saver& saver, const T& object) {
    Fields fields(saver);
    // Saving only reads the fields the list names.
    const_cast<T&>(object).Regs(fields);
  }
  template <class T>
  static void Load(State::Loader& loader, T& object) {
    Fields fields(loader);
    object.Regs(fields);
  }
  // The rows as the sub-chunk id of a chunk the caller has begun, beside its other sub-chunks
  // (an IRQ unit's "IRQ" beside the board's "REG").
  template <class T>
  static void SaveChunk(State::Saver& saver, std::uint32_t id, const T& object) {
    saver.Begin(id);
    Save(saver, object);
    saver.End();
  }

  // True on a save, when the walk only reads: a row packed from several fields is unpacked
  // only when the walk is not one.
  bool Saving() const { return saver != nullptr; }

  template <class T>
  void operator()(T& field, std::uint32_t mask) {
    if (saver != nullptr)
      saver->Write8(static_cast<std::uint8_t>(field));
    else
      field = static_cast<T>(loader != nullptr ? loader->Read8() & mask : 0);
  }
  template <class T>
  void Word(T& field, std::uint32_t mask) {
    if (saver != nullptr)
      saver->Write16(static_cast<std::uint16_t>(field));
    else
      field = static_cast<T>(loader != nullptr ? loader->Read16() & mask : 0);
  }

private:
  State::Saver* saver = nullptr;
  State::Loader* loader = nullptr;
};

class Board {
public:
  typedef BoardType Type;
  typedef BoardContext Context;

  enum Event : std::uint32_t { EVENT_END_FRAME = 0, EVENT_BEGIN_FRAME = 1, EVENT_POWER_OFF = 2 };
  enum DeviceType : std::uint32_t { DEVICE_DIP_SWITCHES = 1, DEVICE_BARCODE_READER = 2 };
  typedef void* Device;

  // A new board of the class that serves the context's type id, or null when none is built.
  static Board* Create(const Context& context);
  static void Destroy(Board* board);

  // Public so that a board class can take it as its own (using Board::Board); the class is
  // abstract, so nothing builds a bare Board.
  explicit Board(const Context& context);
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // Battery-backed W-RAM.
  virtual void Load(File& file);
  virtual void Save(File& file) const;
  virtual void Sync(Event event, Input::Controllers* controllers);
  virtual Device QueryDevice(DeviceType type);
  virtual ~Board();

  void Reset(bool hard);
  void SaveState(State::Saver& saver, std::uint32_t id) const;
  void LoadState(State::Loader& loader);

  // The written value as the PRG-ROM byte at the address also drives the bus.
  std::uint32_t GetBusData(std::uint32_t address, std::uint32_t data) const;

  const Type& GetType() const { return board; }

  static constexpr std::uint32_t CHUNK_WRM = AsciiId<'W', 'R', 'M'>::V;
  static constexpr std::uint32_t CHUNK_VRM = AsciiId<'V', 'R', 'M'>::V;
  static constexpr std::uint32_t CHUNK_PRG = AsciiId<'P', 'R', 'G'>::V;
  static constexpr std::uint32_t CHUNK_CHR = AsciiId<'C', 'H', 'R'>::V;
  static constexpr std::uint32_t CHUNK_NMT = AsciiId<'N', 'M', 'T'>::V;
  static constexpr std::uint32_t CHUNK_WRK = AsciiId<'W', 'R', 'K'>::V;
  static constexpr std::uint32_t CHUNK_REG = AsciiId<'R', 'E', 'G'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;
  static constexpr std::uint32_t CHUNK_RAM = AsciiId<'R', 'A', 'M'>::V;
  static constexpr std::uint32_t CHUNK_SND = AsciiId<'S', 'N', 'D'>::V;

  // Tags of the ready-made port handlers that Map installs.
  struct PrgSwap8k0 {};
  struct PrgSwap8k1 {};
  struct PrgSwap8k2 {};
  struct PrgSwap8k3 {};
  struct PrgSwap16k0 {};
  struct PrgSwap16k1 {};
  struct PrgSwap32k {};
  struct ChrSwap1k0 {};
  struct ChrSwap1k1 {};
  struct ChrSwap1k2 {};
  struct ChrSwap1k3 {};
  struct ChrSwap1k4 {};
  struct ChrSwap1k5 {};
  struct ChrSwap1k6 {};
  struct ChrSwap1k7 {};
  struct ChrSwap2k0 {};
  struct ChrSwap2k1 {};
  struct ChrSwap2k2 {};
  struct ChrSwap2k3 {};
  struct ChrSwap4k0 {};
  struct ChrSwap4k1 {};
  struct ChrSwap8k {};
  struct NmtSwapHv {};
  struct NmtSwapVh {};
  struct NmtSwapHv01 {};
  struct NmtSwapVh01 {};
  struct NopPeek {};
  struct NopPoke {};
  struct NopPeekPoke {};
  // The base's W-RAM window reader.
  struct WramPeek {};
  // The $6000 window's reader that does not ask whether the source is readable: a window that
  // shows PRG-ROM, or W-RAM that is always open.
  struct OpenWindowPeek {};
  // Bus-conflict twins, always over $8000-$FFFF.
  struct PrgSwap8k0Bc {};
  struct PrgSwap16k0Bc {};
  struct PrgSwap32kBc {};
  struct ChrSwap4k1Bc {};
  struct ChrSwap8kBc {};

protected:
  virtual void SubReset(bool hard) = 0;
  virtual void SubSave(State::Saver& saver) const;
  virtual void SubLoad(State::Loader& loader, std::uint32_t id);

  // A board's own registers, or its IRQ unit's, named once: board.Regs(each) calls each(field,
  // width mask) for every register in chunk order, and saving and loading both walk that one list,
  // so the two cannot drift. They sit in the sub-chunk sub of the board's chunk id; loading
  // masks each byte to its register's width, so a state never holds a value the hardware cannot.
  template <class T>
  static void SaveRegsOf(State::Saver& saver, std::uint32_t id, const T& board, std::uint32_t sub = CHUNK_REG) {
    saver.Begin(id);
    Fields::SaveChunk(saver, sub, board);
    saver.End();
  }
  template <class T>
  static void LoadRegsOf(State::Loader& loader, T& board, std::uint32_t sub = CHUNK_REG) {
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == sub) Fields::Load(loader, board);
    });
  }

  enum : std::uint32_t { SIZE_1K = 0x400, SIZE_2K = 0x800, SIZE_4K = 0x1000, SIZE_8K = 0x2000,
                         SIZE_16K = 0x4000, SIZE_32K = 0x8000 };

  // Each stores one handler over the addresses of [first, last] whose bits under mask equal match
  // (mask 0: every address), as the board decodes them, keeping the ports' components.
  template <class Tag>
  void Map(std::uint32_t first, std::uint32_t last, Tag tag, std::uint32_t mask = 0, std::uint32_t match = 0) const {
    MapPoke(first, last, mask, match, PokerOf(tag));
  }
  void Map(std::uint32_t first, std::uint32_t last, NopPeek, std::uint32_t mask = 0, std::uint32_t match = 0) const {
    MapPeek(first, last, mask, match, &Peek_Nop);
  }
  void Map(std::uint32_t first, std::uint32_t last, WramPeek) const { MapPeek(first, last, &Peek_Wram_6); }
  void Map(std::uint32_t first, std::uint32_t last, OpenWindowPeek) const { MapPeek(first, last, &Peek_Window_6); }
  void Map(std::uint32_t first, std::uint32_t last, NopPeekPoke) const {
    MapPeek(first, last, &Peek_Nop);
    MapPoke(first, last, &Poke_Nop);
  }

  void Map(PrgSwap8k0Bc) const { MapPoke(0x8000, 0xFFFF, &Poke_Prg_8k_0_bc); }
  void Map(PrgSwap16k0Bc) const { MapPoke(0x8000, 0xFFFF, &Poke_Prg_16k_0_bc); }
  void Map(PrgSwap32kBc) const { MapPoke(0x8000, 0xFFFF, &Poke_Prg_32k_bc); }
  void Map(ChrSwap4k1Bc) const { MapPoke(0x8000, 0xFFFF, &Poke_Chr_4k_1_bc); }
  void Map(ChrSwap8kBc) const { MapPoke(0x8000, 0xFFFF, &Poke_Chr_8k_bc); }

  // Horizontal name tables when bit is non-zero, vertical when it is 0.
  void MirrorHorizontalIf(std::uint32_t bit) const { ppu->SetMirroring(bit ? Ppu::NMT_H : Ppu::NMT_V); }

  // A board's own member handler on every address of [first, last] whose bits under mask
  // equal match (mask 0: every address), as the board decodes them.
  template <class T, void (T::*Handler)(std::uint32_t, std::uint32_t)>
  void MapPokes(std::uint32_t first, std::uint32_t last, std::uint32_t mask = 0, std::uint32_t match = 0) const {
    MapPoke(first, last, mask, match, &Io::Poker<T, Handler>);
  }
  template <class T, std::uint32_t (T::*Handler)(std::uint32_t)>
  void MapPeeks(std::uint32_t first, std::uint32_t last, std::uint32_t mask = 0, std::uint32_t match = 0) const {
    MapPeek(first, last, mask, match, &Io::Peeker<T, Handler>);
  }

  static std::uint32_t Peek_Prg_8(void* board, std::uint32_t address);
  static std::uint32_t Peek_Prg_A(void* board, std::uint32_t address);
  static std::uint32_t Peek_Prg_C(void* board, std::uint32_t address);
  static std::uint32_t Peek_Prg_E(void* board, std::uint32_t address);
  static std::uint32_t Peek_Wram_6(void* board, std::uint32_t address);
  static std::uint32_t Peek_Window_6(void* board, std::uint32_t address);
  static void Poke_Wram_6(void* board, std::uint32_t address, std::uint32_t data);
  static std::uint32_t Peek_Nop(void* board, std::uint32_t address);
  static void Poke_Nop(void* board, std::uint32_t address, std::uint32_t data);

  static void Poke_Prg_8k_0(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Prg_8k_1(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Prg_8k_2(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Prg_8k_3(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Prg_16k_0(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Prg_16k_1(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Prg_32k(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_1k_0(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_1k_1(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_1k_2(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_1k_3(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_1k_4(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_1k_5(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_1k_6(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_1k_7(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_2k_0(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_2k_1(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_2k_2(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_2k_3(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_4k_0(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_4k_1(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_8k(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Nmt_Hv(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Nmt_Vh(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Nmt_Hv01(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Nmt_Vh01(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Prg_8k_0_bc(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Prg_16k_0_bc(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Prg_32k_bc(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_4k_1_bc(void* board, std::uint32_t address, std::uint32_t data);
  static void Poke_Chr_8k_bc(void* board, std::uint32_t address, std::uint32_t data);

  // $8000-$FFFF: four 8 KB pages of the PRG-ROM (source 0) or the W-RAM (source 1).
  Memory<SIZE_32K, SIZE_8K, 2> prg;
  Cpu* const cpu;
  Ppu* const ppu;
  Ppu::ChrMem& chr;
  Ppu::NmtMem& nmt;
  // $6000-$7FFF: one 8 KB page of the W-RAM (source 0) or the PRG-ROM (source 1).
  Memory<SIZE_8K, SIZE_8K, 2> wrk;
  // The CHR-RAM followed by the extra name-table RAM.
  Ram vram;
  const Type board;

private:
  // The ready-made write handler of each tag.
  static constexpr Io::Port::Poker PokerOf(PrgSwap8k0) { return &Poke_Prg_8k_0; }
  static constexpr Io::Port::Poker PokerOf(PrgSwap8k1) { return &Poke_Prg_8k_1; }
  static constexpr Io::Port::Poker PokerOf(PrgSwap8k2) { return &Poke_Prg_8k_2; }
  static constexpr Io::Port::Poker PokerOf(PrgSwap8k3) { return &Poke_Prg_8k_3; }
  static constexpr Io::Port::Poker PokerOf(PrgSwap16k0) { return &Poke_Prg_16k_0; }
  static constexpr Io::Port::Poker PokerOf(PrgSwap16k1) { return &Poke_Prg_16k_1; }
  static constexpr Io::Port::Poker PokerOf(PrgSwap32k) { return &Poke_Prg_32k; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap1k0) { return &Poke_Chr_1k_0; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap1k1) { return &Poke_Chr_1k_1; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap1k2) { return &Poke_Chr_1k_2; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap1k3) { return &Poke_Chr_1k_3; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap1k4) { return &Poke_Chr_1k_4; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap1k5) { return &Poke_Chr_1k_5; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap1k6) { return &Poke_Chr_1k_6; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap1k7) { return &Poke_Chr_1k_7; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap2k0) { return &Poke_Chr_2k_0; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap2k1) { return &Poke_Chr_2k_1; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap2k2) { return &Poke_Chr_2k_2; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap2k3) { return &Poke_Chr_2k_3; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap4k0) { return &Poke_Chr_4k_0; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap4k1) { return &Poke_Chr_4k_1; }
  static constexpr Io::Port::Poker PokerOf(ChrSwap8k) { return &Poke_Chr_8k; }
  static constexpr Io::Port::Poker PokerOf(NmtSwapHv) { return &Poke_Nmt_Hv; }
  static constexpr Io::Port::Poker PokerOf(NmtSwapVh) { return &Poke_Nmt_Vh; }
  static constexpr Io::Port::Poker PokerOf(NmtSwapHv01) { return &Poke_Nmt_Hv01; }
  static constexpr Io::Port::Poker PokerOf(NmtSwapVh01) { return &Poke_Nmt_Vh01; }
  static constexpr Io::Port::Poker PokerOf(NopPoke) { return &Poke_Nop; }

  void MapPeek(std::uint32_t first, std::uint32_t last, Io::Port::Peeker peek) const {
    MapPeek(first, last, 0, 0, peek);
  }
  void MapPoke(std::uint32_t first, std::uint32_t last, Io::Port::Poker poke) const {
    MapPoke(first, last, 0, 0, poke);
  }
  void MapPeek(std::uint32_t first, std::uint32_t last, std::uint32_t mask, std::uint32_t match,
               Io::Port::Peeker peek) const;
  void MapPoke(std::uint32_t first, std::uint32_t last, std::uint32_t mask, std::uint32_t match,
               Io::Port::Poker poke) const;
  void ResetWram();
  void ResetNmt();

  template <std::uint32_t Size, std::uint32_t Address>
  static void SwapChr(void* board, std::uint32_t data);

  // The W-RAM itself; the banks only view it.
  Ram wram;
};

}  // namespace Boards
}  // namespace Vud::Core
