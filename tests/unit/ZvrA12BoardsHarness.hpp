#pragma once
// The programs that drive the boards whose IRQ counters count A12 rises: each such board's own
// fixture, then a program of mid-line register writes run on each of those boards by changing
// the mapper number of its header. The tests of the picture unit's shortcuts for A12 counters
// run them all with a shortcut on and off.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "ZvrSaveStateHarness.hpp"

namespace ZvrTest {
namespace A12Boards {

using Vud::Core::Testing::Console;

constexpr std::uint32_t OWN_HEADER = ~0U;

struct Row {
  const char* name;
  const char* fixture;
  std::uint32_t mapper;  // OWN_HEADER: the fixture's own; else a VUD 2.0 header for this board
  std::uint32_t submapper;
  std::uint32_t frames;
};

inline std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.name; }

// The programs of the A12 boards' fixtures, then the mid-line writes on each of those boards.
inline const Row rows[] = {
    {"mmc3", "board_mmc3", OWN_HEADER, 0, 60},
    {"mmc3_sprites16", "ppu_a12_sprites16", OWN_HEADER, 0, 60},
    {"mmc6", "board_mmc6", OWN_HEADER, 0, 60},
    {"acclaim_mcacc", "acclaim_mcacc", OWN_HEADER, 0, 60},
    {"taito_tc0190_pal16r4", "taito_tc0190", OWN_HEADER, 0, 60},
    {"hosenkan", "hosenkan", OWN_HEADER, 0, 60},
    {"futuremedia", "futuremedia", OWN_HEADER, 0, 60},
    {"btl_dragonninja", "btl_dragonninja", OWN_HEADER, 0, 60},
    {"unl_mk2", "unl_mk2", OWN_HEADER, 0, 60},
    {"unl_tf1201", "unl_tf1201", OWN_HEADER, 0, 60},
    {"jycompany", "jycompany", OWN_HEADER, 0, 60},
    {"tengen_rambo1", "tengen_rambo1", OWN_HEADER, 0, 60},
    {"someriteam_sl12", "someriteam_sl12", OWN_HEADER, 0, 60},
    {"bmc_fk23c", "bmc_fk23c", OWN_HEADER, 0, 60},
    {"bmc_goldencard", "bmc_goldencard", OWN_HEADER, 0, 60},
    {"bmc_marioparty", "bmc_marioparty_battery", OWN_HEADER, 0, 60},
    {"bmc_superbig", "bmc_superbig", OWN_HEADER, 0, 60},
    {"btl_superbros11", "btl_superbros11", OWN_HEADER, 0, 60},
    {"gouder_37017", "gouder_37017", OWN_HEADER, 0, 60},
    {"kasing", "kasing", OWN_HEADER, 0, 60},
    {"kay_h2288", "kay_h2288", OWN_HEADER, 0, 60},
    {"nitra", "nitra", OWN_HEADER, 0, 60},
    {"rexsoft_sl1632", "rexsoft_sl1632", OWN_HEADER, 0, 60},
    {"supergame_boogerman", "supergame_boogerman", OWN_HEADER, 0, 60},
    {"supergame_lionking", "supergame_lionking", OWN_HEADER, 0, 60},
    {"supergame_pocahontas2", "supergame_pocahontas2", OWN_HEADER, 0, 60},
    {"txc_tw", "txc_tw", OWN_HEADER, 0, 60},
    {"unl_a9746", "unl_a9746", OWN_HEADER, 0, 60},
    {"unl_kof96", "unl_kof96", OWN_HEADER, 0, 60},
    {"unl_kof97", "unl_kof97", OWN_HEADER, 0, 60},
    {"unl_sf3", "unl_sf3", OWN_HEADER, 0, 60},
    {"waixing_a", "waixing_a", OWN_HEADER, 0, 60},
    {"waixing_c", "waixing_c", OWN_HEADER, 0, 60},
    {"waixing_security", "waixing_security", OWN_HEADER, 0, 60},
    {"waixing_sh2", "waixing_sh2", OWN_HEADER, 0, 60},
    {"powerjoy_midline", "bmc_powerjoy_midline", OWN_HEADER, 0, 60},

    {"writes_mmc3", "ppu_sync_writes", OWN_HEADER, 0, 60},
    {"writes_mmc6", "ppu_sync_writes", 4, 1, 60},
    {"writes_acclaim_mcacc", "ppu_sync_writes", 4, 3, 60},
    {"writes_taito_tc0190_pal16r4", "ppu_sync_writes", 48, 0, 60},
    {"writes_hosenkan", "ppu_sync_writes", 182, 0, 60},
    {"writes_futuremedia", "ppu_sync_writes", 117, 0, 60},
    {"writes_btl_dragonninja", "ppu_sync_writes", 222, 0, 60},
    {"writes_unl_mk2", "ppu_sync_writes", 91, 0, 60},
    {"writes_unl_tf1201", "ppu_sync_writes_tf1201", OWN_HEADER, 0, 60},
    {"writes_jycompany_a", "ppu_sync_writes", 90, 0, 60},
    {"writes_jycompany_b", "ppu_sync_writes", 209, 0, 60},
    {"writes_jycompany_c", "ppu_sync_writes", 211, 0, 60},
    {"writes_tengen_rambo1", "ppu_sync_writes", 64, 0, 60},
    {"writes_tengen_800037", "ppu_sync_writes", 158, 0, 60},
    {"writes_someriteam_sl12", "ppu_sync_writes", 116, 0, 60},
    {"writes_bmc_powerjoy", "ppu_sync_writes", 126, 0, 60},
    {"writes_bmc_goldencard", "ppu_sync_writes", 217, 0, 60},
    {"writes_bmc_marioparty", "ppu_sync_writes", 52, 0, 60},
    {"writes_bmc_superbig", "ppu_sync_writes", 44, 0, 60},
    {"writes_btl_superbros11", "ppu_sync_writes", 196, 0, 60},
    {"writes_gouder_37017", "ppu_sync_writes", 208, 0, 60},
    {"writes_kasing", "ppu_sync_writes", 115, 0, 60},
    {"writes_kay_h2288", "ppu_sync_writes", 123, 0, 60},
    {"writes_nitra", "ppu_sync_writes", 250, 0, 60},
    {"writes_rexsoft_sl1632", "ppu_sync_writes", 14, 0, 60},
    {"writes_supergame_boogerman", "ppu_sync_writes", 215, 0, 60},
    {"writes_supergame_lionking", "ppu_sync_writes", 114, 0, 60},
    {"writes_txc_tw", "ppu_sync_writes", 189, 0, 60},
    {"writes_unl_a9746", "ppu_sync_writes", 219, 0, 60},
    {"writes_unl_kof96", "ppu_sync_writes", 187, 0, 60},
    {"writes_unl_sf3", "ppu_sync_writes", 197, 0, 60},
    {"writes_waixing_a", "ppu_sync_writes", 74, 0, 60},
    {"writes_waixing_c", "ppu_sync_writes", 192, 0, 60},
    {"writes_waixing_security", "ppu_sync_writes", 249, 0, 60},
    {"writes_waixing_sh2", "ppu_sync_writes", 165, 0, 60},
};

constexpr std::size_t HEADER = 16, PRG_SIZE = 0x20000, BANK_8K = 0x2000;

// A fixture with another board's header has the program, in its last 8K of PRG, in every 8K,
// so that it starts whatever PRG bank the board powers on with.
inline std::vector<std::uint8_t> Image(const Row& row) {
  std::vector<std::uint8_t> image = Console::FixtureImage(row.fixture);
  if (row.mapper != OWN_HEADER) {
    image[6] = static_cast<std::uint8_t>((image[6] & 0x0F) | (row.mapper & 0x0F) << 4);
    image[7] = static_cast<std::uint8_t>((row.mapper & 0xF0) | 0x08);
    image[8] = static_cast<std::uint8_t>(row.submapper << 4 | row.mapper >> 8);
    const auto last = image.begin() + HEADER + PRG_SIZE - BANK_8K;
    for (std::size_t bank = 0; bank < PRG_SIZE - BANK_8K; bank += BANK_8K)
      std::copy(last, last + BANK_8K, image.begin() + HEADER + bank);
  }
  return image;
}

}  // namespace A12Boards
}  // namespace ZvrTest
