#include "core/boards/sachen/ZvrBoardSachen74x374.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Sachen {

namespace {

// CIRAM pages of the four name-table slots.
constexpr std::uint8_t NMT_ROWS[4][4] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {0, 1, 1, 1}, {0, 0, 0, 0}};

// The one game whose board carries the copyright switch.
constexpr std::uint32_t SWITCHED_PRG_CRC = 0x858130BF;

}  // namespace

// 74LS374N (a).

S74x374a::S74x374a(const Context& context) : Board(context) {}

void S74x374a::SubReset(bool hard) {
  if (hard) {
    index = 0;
    prg.SwapBank<SIZE_32K, 0x0000>(0);
  }

  for (std::uint32_t block = 0x4100; block < 0x6000; block += 0x200) {
    for (std::uint32_t address = block; address < block + 0x100; address += 2) {
      cpu->Map(address + 0).Set(&Io::Poker<S74x374a, &S74x374a::Poke_4100>);
      cpu->Map(address + 1).Set(&Io::Poker<S74x374a, &S74x374a::Poke_4101>);
    }
  }
}

void S74x374a::SwapChr(std::uint32_t bank) const {
  ppu->Update();
  chr.SwapBank<SIZE_8K, 0x0000>(bank);
}

void S74x374a::UpdateNmt(std::uint32_t row) const { ppu->SetMirroring(NMT_ROWS[row & 0x3]); }

void S74x374a::Poke_4100(std::uint32_t, std::uint32_t data) { index = data; }

void S74x374a::Poke_4101(std::uint32_t, std::uint32_t data) {
  switch (index & 0x7) {
    case 0:
      prg.SwapBank<SIZE_32K, 0x0000>(0);
      SwapChr(3);
      break;
    case 2: SwapChr((ChrBank() & ~0x8U) | (data & 0x1) << 3); break;
    case 4: SwapChr((ChrBank() & ~0x1U) | (data & 0x1)); break;
    case 5: prg.SwapBank<SIZE_32K, 0x0000>(data & 0x1); break;
    case 6: SwapChr((ChrBank() & ~0x6U) | (data & 0x3) << 1); break;
    case 7: UpdateNmt(data & 0x1); break;
    default: break;
  }
}

void S74x374a::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_S7A, {index}); }

void S74x374a::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_S7A) LoadRegs(loader, {{index, 0xFF}});
}

// 74LS374N (b).

S74x374b::S74x374b(const Context& context) : S74x374a(context) {
  if (Crc32::Compute(context.prg.Mem(), context.prg.Size()) == SWITCHED_PRG_CRC) cartSwitches.reset(new CartSwitches);
}

Board::Device S74x374b::QueryDevice(DeviceType type) {
  return type == DEVICE_DIP_SWITCHES && cartSwitches ? static_cast<DipSwitches*>(cartSwitches.get()) : nullptr;
}

void S74x374b::SubReset(bool hard) {
  S74x374a::SubReset(hard);

  for (std::uint32_t block = 0x4100; block < 0x6000; block += 0x200) {
    for (std::uint32_t address = block; address < block + 0x100; ++address) {
      cpu->Map(address).Set(&Io::Peeker<S74x374b, &S74x374b::Peek_4100>);
      if (address & 0x1) cpu->Map(address).Set(&Io::Poker<S74x374b, &S74x374b::Poke_4101>);
    }
  }
}

std::uint32_t S74x374b::Peek_4100(std::uint32_t) {
  return ((~index & 0x7) | 0x38) ^ (cartSwitches ? cartSwitches->value : 1);
}

void S74x374b::Poke_4101(std::uint32_t, std::uint32_t data) {
  switch (index & 0x7) {
    case 2:
      prg.SwapBank<SIZE_32K, 0x0000>(data & 0x1);
      SwapChr((ChrBank() & ~0x8U) | (data & 0x1) << 3);
      break;
    case 4: SwapChr((ChrBank() & ~0x4U) | (data & 0x1) << 2); break;
    case 5: prg.SwapBank<SIZE_32K, 0x0000>(data & 0x7); break;
    case 6: SwapChr((ChrBank() & ~0x3U) | (data & 0x3)); break;
    case 7: UpdateNmt(data >> 1); break;
    default: break;
  }
}

void S74x374b::SubSave(State::Saver& saver) const {
  S74x374a::SubSave(saver);
  if (cartSwitches) {
    saver.Begin(CHUNK_S7B).Begin(CHUNK_DIP).Write8(cartSwitches->value ? 1 : 0).End().End();
  }
}

void S74x374b::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_S7B) {
    S74x374a::SubLoad(loader, id);
    return;
  }
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_DIP && cartSwitches) cartSwitches->value = loader.Read8() & 0x1;
    loader.End();
  }
}

// 8259.

namespace {

std::uint32_t VariantOf(BoardType::Id id) {
  switch (id >> 24) {
    case 0x8D: return 0;
    case 0x8A: return 1;
    case 0x8B: return 2;
    default: return 3;
  }
}

}  // namespace

S8259::S8259(const Context& context) : Board(context), variant(static_cast<Variant>(VariantOf(context.type.id))) {}

void S8259::SubReset(bool hard) {
  if (hard) {
    index = 0;
    for (std::uint8_t& reg : regs) reg = 0;
    prg.SwapBank<SIZE_32K, 0x0000>(0);
  }

  // The D board keeps its upper pattern table on the last 4K of CHR-ROM.
  if (variant == VARIANT_D && !chr.GetSource(0).Writable()) chr.SwapBanks<SIZE_1K, 0x1000>(~3U, ~2U, ~1U, ~0U);

  for (std::uint32_t block = 0x4100; block < 0x8000; block += 0x200) {
    for (std::uint32_t address = block; address < block + 0x100; address += 2) {
      cpu->Map(address + 0).Set(&Io::Poker<S8259, &S8259::Poke_4100>);
      cpu->Map(address + 1).Set(&Io::Poker<S8259, &S8259::Poke_4101>);
    }
  }
}

void S8259::Poke_4100(std::uint32_t, std::uint32_t data) { index = data; }

void S8259::Poke_4101(std::uint32_t, std::uint32_t data) {
  const std::uint32_t reg = index & 0x7;
  regs[reg] = static_cast<std::uint8_t>(data);

  if (reg == 5) {
    prg.SwapBank<SIZE_32K, 0x0000>(data);
    return;
  }
  if (reg == 7) ppu->SetMirroring(NMT_ROWS[(data & 0x1) ? 0 : data >> 1 & 0x3]);

  if (chr.GetSource(0).Writable()) return;
  ppu->Update();
  UpdateChr();
}

void S8259::UpdateChr() const {
  const std::uint8_t* r = regs;

  if (variant == VARIANT_D) {
    chr.SwapBanks<SIZE_1K, 0x0000>(r[0] & 0x7, (r[4] & 0x1) << 4 | (r[1] & 0x7), (r[4] & 0x2) << 3 | (r[2] & 0x7),
                                   (r[4] & 0x4) << 2 | (r[6] & 0x1) << 3 | (r[3] & 0x7));
    return;
  }

  static const struct {
    std::uint8_t shift, low1, low2, low3;
  } layouts[3] = {{1, 1, 0, 1}, {0, 0, 0, 0}, {2, 1, 2, 3}};
  const auto& layout = layouts[variant];
  const std::uint32_t high = (r[4] & 0x7) << 3;
  const auto base = [&](std::uint32_t x) { return ((x & 0x7) | high) << layout.shift; };
  // Register 7 bit 0: every slot from register 0.
  const bool single = r[7] & 0x1;
  chr.SwapBanks<SIZE_2K, 0x0000>(base(r[0]), base(single ? r[0] : r[1]) | layout.low1,
                                 base(single ? r[0] : r[2]) | layout.low2, base(single ? r[0] : r[3]) | layout.low3);
}

void S8259::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_S82).Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(index)).Write(regs, sizeof regs).End().End();
}

void S8259::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_S82) return;
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_REG) {
      index = loader.Read8();
      loader.Read(regs, sizeof regs);
    }
    loader.End();
  }
}

}  // namespace Sachen

namespace {

const BoardFactory::Maker makers[] = {{"Sachen::S74x374a", &BoardFactory::Make<Sachen::S74x374a>},
                                      {"Sachen::S74x374b", &BoardFactory::Make<Sachen::S74x374b>},
                                      {"Sachen::S8259", &BoardFactory::Make<Sachen::S8259>}};

}  // namespace

extern const BoardFactory::Family sachen74x374Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
