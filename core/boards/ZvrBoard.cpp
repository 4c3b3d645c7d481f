/*
 * Wires a cartridge's ROM and RAM into the CPU's address space and the picture unit, and supplies
 * the handlers that boards share for switching banks and name tables. Construction allocates W-RAM
 * and V-RAM and sets the two sources of each banking window; Reset then maps the handlers over
 * $4018-$FFFF, and a hard reset also picks the starting banks. After that the CPU reads and writes
 * through static handlers that get the board back from a void pointer and act on its banking
 * windows. Concrete boards add their own behaviour through SubReset, SubSave and SubLoad, which
 * run inside the base class's reset and state walks.
 */
#include "core/boards/ZvrBoard.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrFile.hpp"
#include "core/ZvrLog.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

// Starts with an empty name and a default board type, which a later DetectBoard is expected to
// fill in before a board is built. The ROM blocks, trainer and chip list are held by reference, so
// they must outlive the context.
BoardContext::BoardContext(Cpu* c, Apu* a, Ppu* p, Ram& prgRom, Ram& chrRom, const Ram& trainerBytes,
                           BoardType::Nmt imageNmt, bool hasBattery, bool hasMmcBattery, Chips& chipList)
    : name(""),
      cpu(c),
      apu(a),
      ppu(p),
      prg(prgRom),
      chr(chrRom),
      trainer(trainerBytes),
      nmt(imageNmt),
      chips(chipList),
      battery(hasBattery),
      mmcBattery(hasMmcBattery) {}

namespace {

constexpr std::uint32_t KB = 1024;

// A block over memory owned elsewhere.
Ram View(std::uint8_t* memory, std::uint32_t size) { return Ram(Ram::RAM, true, true, size, memory); }

}  // namespace

// The caller owns the result and hands it back through Destroy, which deletes it through the
// virtual destructor. Null means that no board was built, and Destroy accepts it.
Board* Board::Create(const Context& context) { return BoardFactory::Create(context); }

void Board::Destroy(Board* board) { delete board; }

// Without a sound unit in the context the CPU pointer is dereferenced, so at least one of the two
// must be set.
Apu& BoardContext::SoundUnit() const { return apu ? *apu : cpu->GetApu(); }

// The V-RAM is sized from the context's type, not from the member board, because board is declared
// after vram and so is not yet initialised at that point.
Board::Board(const Context& context)
    : cpu(context.cpu),
      ppu(context.ppu),
      chr(context.ppu->GetChrMem()),
      nmt(context.ppu->GetNmtMem()),
      vram(Ram::RAM, true, true, context.type.GetVram()),
      board(context.type) {
  // The order of the wiring below matters, as later sources are taken from earlier ones: prg
  // source 1 from wrk source 0, chr source 0 from chr source 1, and nmt source 1 from chr source
  // 0.
  prg.Source(0).Set(context.prg);

  if (board.GetWram()) {
    wram.Set(board.GetSavableWram() ? Ram::NVRAM : Ram::RAM, true, true, board.GetWram());
    // Whole 8 KB pages always lie inside it, also when a board has less W-RAM.
    wram.Mirror(SIZE_8K);
    wram.Fill(0);
    wrk.Source(0).Set(wram);
  } else {
    // Without W-RAM both sources of the $6000 window show PRG-ROM, and so does source 1 of the
    // $8000 window, so neither source is left unset.
    wrk.Source(0).Set(context.prg);
  }
  prg.Source(1).Set(wrk.GetSource(0));
  wrk.Source(1).Set(context.prg);

  if (board.GetChrRam())
    chr.Source(1).Set(View(vram.Mem(), board.GetChrRam()));
  else
    chr.Source(1).Set(context.chr);
  // A cartridge without CHR-ROM gets its CHR-RAM as source 0 too, so handlers that switch source 0
  // work the same for both kinds.
  chr.Source(0).Set(context.chr.Empty() ? chr.GetSource(1) : context.chr);

  // The extra name-table RAM starts right behind the CHR-RAM in vram. A board with none gets the
  // pattern memory here, so that name tables can be shown from CHR banks.
  if (board.GetNmtRam())
    nmt.Source(1).Set(View(vram.Mem(board.GetChrRam()), board.GetNmtRam()));
  else
    nmt.Source(1).Set(chr.GetSource(0));

  vram.Fill(0);

  // Sizes are whole KB rounded down, so 512 bytes of W-RAM are logged as 0k.
  if (Log::Available()) {
    Log log;
    log << "Board: " << context.name << "\n"
        << "Board: " << context.prg.Size() / KB << "k PRG-ROM\n";
    if (!context.chr.Empty())
      log << "Board: " << context.chr.Size() / KB << "k CHR-ROM\n";
    if (board.GetWram())
      log << "Board: " << board.GetWram() / KB << (board.wramAuto ? "k auto W-RAM\n" : "k W-RAM\n");
    if (board.GetVram())
      log << "Board: " << board.GetVram() / KB << "k V-RAM\n";
  }
}

// The picture unit outlives the board: leave it no view of memory that goes with the
// board or its cartridge, so that its next reset wires its own.
Board::~Board() {
  // Source 0 of the name tables is left alone, since the constructor never set it.
  chr.Source(0).Set(Ram());
  chr.Source(1).Set(Ram());
  nmt.Source(1).Set(Ram());
}

// Only the first GetSavableWram() bytes come from the file, and only when the board has a battery.
// Save writes the same range, so the two must change together.
void Board::Load(File& file) {
  if (board.battery && board.GetSavableWram())
    file.Load(File::BATTERY, wram.Mem(), board.GetSavableWram());
}

void Board::Save(File& file) const {
  if (board.battery && board.GetSavableWram())
    file.Save(File::BATTERY, wram.Mem(), board.GetSavableWram());
}

void Board::Sync(Event, Input::Controllers*) {}

Board::Device Board::QueryDevice(DeviceType) { return nullptr; }

void Board::SubSave(State::Saver&) const {}

void Board::SubLoad(State::Loader&, std::uint32_t) {}

// Both kinds of reset reinstall the default CPU map, but only a hard one touches memory, banks and
// mirroring. After a soft reset the banks therefore stay where the program left them, unless
// SubReset moves them.
void Board::Reset(bool hard) {
  cpu->Map(0x4018, 0x5FFF, Io::Port(this, &Peek_Nop, &Poke_Nop));

  // A board with less than 8 KB of W-RAM maps it itself.
  const bool wramWindow = board.GetWram() >= SIZE_8K;
  cpu->Map(0x6000, 0x7FFF,
           Io::Port(this, wramWindow ? &Peek_Wram_6 : &Peek_Nop, wramWindow ? &Poke_Wram_6 : &Poke_Nop));

  cpu->Map(0x8000, 0x9FFF, Io::Port(this, &Peek_Prg_8, &Poke_Nop));
  cpu->Map(0xA000, 0xBFFF, Io::Port(this, &Peek_Prg_A, &Poke_Nop));
  cpu->Map(0xC000, 0xDFFF, Io::Port(this, &Peek_Prg_C, &Poke_Nop));
  cpu->Map(0xE000, 0xFFFF, Io::Port(this, &Peek_Prg_E, &Poke_Nop));

  if (hard) {
    // Source 0 of this window is PRG-ROM on a board without W-RAM, so writing is allowed only when
    // there is W-RAM.
    wrk.Source(0)->SetSecurity(true, board.GetWram() != 0);
    ResetWram();
    vram.Fill(0);
    // The last two numbers wrap to the end of the ROM: with 128 KB, which is 16 pages, ~1U gives
    // page 14 and ~0U page 15. The CPU fetches its reset vector from the last page.
    prg.SwapBanks<SIZE_8K, 0x0000>(0, 1, ~1U, ~0U);
    chr.SwapBank<SIZE_8K, 0x0000>(0);
    wrk.SwapBank<SIZE_8K, 0x0000>(0);
    ResetNmt();
  }

  // This comes last so that a board can replace any default handler, bank or mirroring set above.
  SubReset(hard);
}

// The battery part keeps what Load put there; auto W-RAM reads as the open bus would.
void Board::ResetWram() {
  // Starting behind the savable part is what preserves the battery data. For auto W-RAM, offset
  // $0123 stands for address $6123 and gets $61, the value Peek_Nop returns there; bytes past the
  // first 8 KB get 0.
  for (std::uint32_t offset = board.GetSavableWram(); offset < board.GetWram(); ++offset)
    wram[offset] = board.wramAuto && offset < SIZE_8K ? static_cast<std::uint8_t>((offset + 0x6000) >> 8) : 0;
}

void Board::ResetNmt() {
  switch (board.GetStartupNmt()) {
    case Type::NMT_HORIZONTAL:
      ppu->SetMirroring(Ppu::NMT_H);
      break;
    case Type::NMT_SINGLESCREEN:
      ppu->SetMirroring(Ppu::NMT_0);
      break;
    case Type::NMT_FOURSCREEN:
      // With exactly 2 KB of extra RAM, the first two tables use pages 0 and 1 of source 0 and the
      // last two use pages 0 and 1 of the extra RAM. With any other size, all four pages come from
      // source 1.
      if (board.GetNmtRam() == 2 * KB) {
        nmt.Source(0).SwapBank<SIZE_1K, 0x000>(0);
        nmt.Source(0).SwapBank<SIZE_1K, 0x400>(1);
        nmt.Source(1).SwapBank<SIZE_1K, 0x800>(0);
        nmt.Source(1).SwapBank<SIZE_1K, 0xC00>(1);
      } else {
        nmt.Source(1).SwapBank<SIZE_1K, 0x000>(0);
        nmt.Source(1).SwapBank<SIZE_1K, 0x400>(1);
        nmt.Source(1).SwapBank<SIZE_1K, 0x800>(2);
        nmt.Source(1).SwapBank<SIZE_1K, 0xC00>(3);
      }
      break;
    default:
      ppu->SetMirroring(Ppu::NMT_V);
      break;
  }
}

// A board's SubSave writes its chunks inside the same outer chunk, so their ids must differ from
// the six used here; otherwise LoadState would take them for its own and never pass them to
// SubLoad.
void Board::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);
  if (board.GetWram())
    saver.Begin(CHUNK_WRM).Compress(wram.Mem(), wram.Size()).End();
  if (board.GetVram())
    saver.Begin(CHUNK_VRM).Compress(vram.Mem(), vram.Size()).End();
  prg.SaveState(saver, CHUNK_PRG);
  chr.SaveState(saver, CHUNK_CHR);
  nmt.SaveState(saver, CHUNK_NMT);
  wrk.SaveState(saver, CHUNK_WRK);
  SubSave(saver);
  saver.End();
}

// Chunks are dispatched by id, so their order does not matter, and a part whose chunk is absent
// keeps its present contents. Memory chunks are unpacked only if this board has that memory.
void Board::LoadState(State::Loader& loader) {
  loader.ReadChunks([&](std::uint32_t id) {
    switch (id) {
      case CHUNK_PRG:
        prg.LoadState(loader);
        break;
      case CHUNK_CHR:
        chr.LoadState(loader);
        break;
      case CHUNK_NMT:
        nmt.LoadState(loader);
        break;
      case CHUNK_WRK:
        wrk.LoadState(loader);
        break;
      case CHUNK_VRM:
        if (board.GetVram())
          loader.Uncompress(vram.Mem(), vram.Size());
        break;
      case CHUNK_WRM:
        if (board.GetWram())
          loader.Uncompress(wram.Mem(), wram.Size());
        break;
      default:
        SubLoad(loader, id);
        break;
    }
  });
}

// Bits 13 and 14 of the address pick the 8 KB page: $A123 gives page 1, offset $0123. A bit
// survives only if both sides drive it high, so writing $F5 over a ROM byte of $3C gives $34.
std::uint32_t Board::GetBusData(std::uint32_t address, std::uint32_t data) const {
  return data & prg.GetPage(address >> 13 & 0x3)[address & 0x1FFF];
}

// Port handlers. Bank numbers are used whole: the banking template wraps them at the
// size of the ROM or RAM.

namespace {

// The ports are given this as a Board pointer in Reset, so the cast back from void must name Board
// and not a derived class.
Board& Of(void* board) { return *static_cast<Board*>(board); }

// Name-table pages of slots $2000, $2400, $2800 and $2C00 by the two low bits written.
constexpr std::uint8_t nmtHv01[4][4] = {{0, 0, 1, 1}, {0, 1, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}};
// The first two rows are swapped against the table above: 0 is vertical and 1 horizontal, while 2
// and 3 show page 0 or page 1 in all four slots.
constexpr std::uint8_t nmtVh01[4][4] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}};

}  // namespace

std::uint32_t Board::Peek_Prg_8(void* board, std::uint32_t address) { return Of(board).prg.GetPage(0)[address & 0x1FFF]; }
std::uint32_t Board::Peek_Prg_A(void* board, std::uint32_t address) { return Of(board).prg.GetPage(1)[address & 0x1FFF]; }
std::uint32_t Board::Peek_Prg_C(void* board, std::uint32_t address) { return Of(board).prg.GetPage(2)[address & 0x1FFF]; }
std::uint32_t Board::Peek_Prg_E(void* board, std::uint32_t address) { return Of(board).prg.GetPage(3)[address & 0x1FFF]; }

// When the source is closed for reading, the high byte of the address is returned, so $6123 reads
// as $61, just as in an unmapped area.
std::uint32_t Board::Peek_Wram_6(void* board, std::uint32_t address) {
  const Board& b = Of(board);
  return b.wrk.Readable(0) ? b.wrk.Peek(address & 0x1FFF) : address >> 8;
}

std::uint32_t Board::Peek_Window_6(void* board, std::uint32_t address) { return Of(board).wrk.Peek(address & 0x1FFF); }

void Board::Poke_Wram_6(void* board, std::uint32_t address, std::uint32_t data) {
  Board& b = Of(board);
  if (b.wrk.Writable(0))
    b.wrk.Poke(address & 0x1FFF, data);
}

// Imitates an open bus, which still holds the last byte put on it, the high byte of the address:
// $5000 reads as $50.
std::uint32_t Board::Peek_Nop(void*, std::uint32_t address) { return address >> 8; }

void Board::Poke_Nop(void*, std::uint32_t, std::uint32_t) {}

// The second template argument is the offset inside the $8000 window, so $2000 here means CPU
// address $A000.
void Board::Poke_Prg_8k_0(void* board, std::uint32_t, std::uint32_t data) { Of(board).prg.SwapBank<SIZE_8K, 0x0000>(data); }
void Board::Poke_Prg_8k_1(void* board, std::uint32_t, std::uint32_t data) { Of(board).prg.SwapBank<SIZE_8K, 0x2000>(data); }
void Board::Poke_Prg_8k_2(void* board, std::uint32_t, std::uint32_t data) { Of(board).prg.SwapBank<SIZE_8K, 0x4000>(data); }
void Board::Poke_Prg_8k_3(void* board, std::uint32_t, std::uint32_t data) { Of(board).prg.SwapBank<SIZE_8K, 0x6000>(data); }
void Board::Poke_Prg_16k_0(void* board, std::uint32_t, std::uint32_t data) { Of(board).prg.SwapBank<SIZE_16K, 0x0000>(data); }
void Board::Poke_Prg_16k_1(void* board, std::uint32_t, std::uint32_t data) { Of(board).prg.SwapBank<SIZE_16K, 0x4000>(data); }
void Board::Poke_Prg_32k(void* board, std::uint32_t, std::uint32_t data) { Of(board).prg.SwapBank<SIZE_32K, 0x0000>(data); }

// CHR switches catch the picture unit up first, so that what it drew used the old banks.
template <std::uint32_t Size, std::uint32_t Address>
void Board::SwapChr(void* board, std::uint32_t data) {
  Board& b = Of(board);
  // The update must come before the swap. It runs on each write, even if the bank number stays the
  // same.
  b.ppu->Update();
  b.chr.SwapBank<Size, Address>(data);
}

void Board::Poke_Chr_1k_0(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_1K, 0x0000>(board, data); }
void Board::Poke_Chr_1k_1(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_1K, 0x0400>(board, data); }
void Board::Poke_Chr_1k_2(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_1K, 0x0800>(board, data); }
void Board::Poke_Chr_1k_3(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_1K, 0x0C00>(board, data); }
void Board::Poke_Chr_1k_4(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_1K, 0x1000>(board, data); }
void Board::Poke_Chr_1k_5(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_1K, 0x1400>(board, data); }
void Board::Poke_Chr_1k_6(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_1K, 0x1800>(board, data); }
void Board::Poke_Chr_1k_7(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_1K, 0x1C00>(board, data); }
void Board::Poke_Chr_2k_0(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_2K, 0x0000>(board, data); }
void Board::Poke_Chr_2k_1(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_2K, 0x0800>(board, data); }
void Board::Poke_Chr_2k_2(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_2K, 0x1000>(board, data); }
void Board::Poke_Chr_2k_3(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_2K, 0x1800>(board, data); }
void Board::Poke_Chr_4k_0(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_4K, 0x0000>(board, data); }
void Board::Poke_Chr_4k_1(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_4K, 0x1000>(board, data); }
void Board::Poke_Chr_8k(void* board, std::uint32_t, std::uint32_t data) { SwapChr<SIZE_8K, 0x0000>(board, data); }

void Board::Poke_Nmt_Hv(void* board, std::uint32_t, std::uint32_t data) {
  Of(board).ppu->SetMirroring(data & 0x1 ? Ppu::NMT_H : Ppu::NMT_V);
}

void Board::Poke_Nmt_Vh(void* board, std::uint32_t, std::uint32_t data) {
  Of(board).ppu->SetMirroring(data & 0x1 ? Ppu::NMT_V : Ppu::NMT_H);
}

void Board::Poke_Nmt_Hv01(void* board, std::uint32_t, std::uint32_t data) {
  Of(board).ppu->SetMirroring(nmtHv01[data & 0x3]);
}

void Board::Poke_Nmt_Vh01(void* board, std::uint32_t, std::uint32_t data) {
  Of(board).ppu->SetMirroring(nmtVh01[data & 0x3]);
}

// The merged value is worked out before the switch, so it uses the ROM byte of the bank that was
// mapped during the write, not of the new one.
void Board::Poke_Prg_8k_0_bc(void* board, std::uint32_t address, std::uint32_t data) {
  Poke_Prg_8k_0(board, address, Of(board).GetBusData(address, data));
}

void Board::Poke_Prg_16k_0_bc(void* board, std::uint32_t address, std::uint32_t data) {
  Poke_Prg_16k_0(board, address, Of(board).GetBusData(address, data));
}

void Board::Poke_Prg_32k_bc(void* board, std::uint32_t address, std::uint32_t data) {
  Poke_Prg_32k(board, address, Of(board).GetBusData(address, data));
}

void Board::Poke_Chr_4k_1_bc(void* board, std::uint32_t address, std::uint32_t data) {
  Of(board).ppu->Update();
  Poke_Chr_4k_1(board, address, Of(board).GetBusData(address, data));
}

void Board::Poke_Chr_8k_bc(void* board, std::uint32_t address, std::uint32_t data) {
  Of(board).ppu->Update();
  Poke_Chr_8k(board, address, Of(board).GetBusData(address, data));
}

// Only the read handler of a port is replaced; its component and write handler stay, so the range
// must already have been mapped with this board, as Reset does. For example, mask $E001 with match
// $8001 selects the odd addresses of $8000-$9FFF. A match with bits outside the mask selects
// nothing.
void Board::MapPeek(std::uint32_t first, std::uint32_t last, std::uint32_t mask, std::uint32_t match,
                    Io::Port::Peeker peek) const {
  for (std::uint32_t address = first; address <= last; ++address)
    if ((address & mask) == match) cpu->Map(address).Set(peek);
}

void Board::MapPoke(std::uint32_t first, std::uint32_t last, std::uint32_t mask, std::uint32_t match,
                    Io::Port::Poker poke) const {
  // The counter is wider than 16 bits, so a range that ends at $FFFF still terminates.
  for (std::uint32_t address = first; address <= last; ++address)
    if ((address & mask) == match) cpu->Map(address).Set(poke);
}

}  // namespace Vud::Core::Boards
