// The bootleg and small makers' boards on the synthetic bench: every type id builds, one case
// table of register writes against what the CPU and the picture unit see, resets, battery RAM,
// and states (round trips, hostile and truncated chunks).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ZvrBoardCaseTable.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "ZvrSaveStateHarness.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrDipSwitches.hpp"

namespace ZvrTest {
namespace {

// The cases tell these two apart by their CHR. On CONY with 512K of CHR a register picks a 2K
// pair, so 3 at $8316 gives pages 6 and 7. CONY_WRAM banks single 1K pages and joins the outer
// bits of $8000 when the CHR register is written: $10 there and then $34 at $8312 give page 0x134,
// and a later $20 at $8000 leaves that page alone until the next CHR write.
constexpr BoardType::Id CONY = 0x53570020, CONY_WRAM = 0x53788020;
// In the SMB3 case the two halves of a CHR pair treat the low bit differently: 7 gives page 6 in
// slot 0 and page 7 in slot 1. For SMB2A, $A000 is written again after 0x800 cycles, and the IRQ
// is still expected after 0x1000 in total, so a repeated start must not reload the count; a write
// at $9FFF drops the line.
constexpr BoardType::Id SMB3 = 0x6A558010, SMB2A = 0x28310000, SMB2B = 0x32400280, SMB2C = 0x2B410000;
// MarioBaby's IRQ line follows the count itself: still low after 0x5FF0 cycles, up at 0x6010, down
// again at 0x8010 with no write that acknowledges it. PIPE builds a CHR page from two nibble
// writes, so 3 at $B000 and 5 at $B004 give 0x53, and a write of one nibble keeps the other: 0x25
// at $E00C turns page 7 into 0x57.
constexpr BoardType::Id MARIO_BABY = 0x2A400280, MARIO_BABY_CHR = 0x2A450000, PIPE = 0xB7550000,
                        DRAGON_NINJA = 0xDE460000;
// B6035052 answers with changed bits: 1 reads back as 2, 0xFF as 3 and 4 as 0. On PIKACHU a stored
// 0x12 reads as 0x92 until a write to the bank select; data at $8001 does not end that, and a soft
// reset brings it back. SUPER_BROS_11 tells select from data by address bit 2, so $8003 selects
// and $8007 delivers the value.
constexpr BoardType::Id B6035052 = 0xEE660000, PIKACHU = 0xFE668000, SUPER_BROS_11 = 0xC4650020,
                        G37017 = 0xD0460000;
// One byte sets PRG and CHR together, split in a different place on each board. On FFE_F3, 0x2D >>
// 3 = 5 picks the 16K bank that starts at 8K bank 10, and the low three bits, 5, pick CHR page 40.
// On FFE_F4 without CHR-ROM, 0x2D >> 2 = 11 gives bank 0x16 and the low two bits, 1, give page 8.
constexpr BoardType::Id FFE_F4 = 0x06568380, FFE_F3 = 0x08568000, FFE_F8 = 0x11568000;
// FUTURE_MEDIA has ports with hard ends: $8003 sets the bank at $E000 and $A007 the last CHR page,
// while $8004 and $A008 must change nothing. HOSENKAN takes an index at $A000 and data at $C000;
// index 8 reaches the pair at CHR pages 0 and 1, where the low bit is dropped, so 7 maps pages 6
// and 7.
constexpr BoardType::Id FUTURE_MEDIA = 0x75560000, HOSENKAN = 0xB6660000;
// BF9096 joins a block to a bank. With bank 1 held, 0x18 at $8000 picks block 3 of four 16K banks:
// 3 * 4 + 1 = 13, which is 8K bank 26, while $C000 shows the block's last bank, 30. GOLDEN_FIVE
// has blocks of sixteen and takes a new block only with bit 3 set: 0x09 moves to block 1, but 0x01
// leaves $C000 at 62.
constexpr BoardType::Id BF9093 = 0x47500280, BF9093_ALGN = 0x47500282, BF9097 = 0x474002B0,
                        BF9097_SMALL = 0x47500281, BF9096 = 0xE8500280, BF9096_ALGQ = 0xE8500281,
                        GOLDEN_FIVE = 0x68800280;
// FUJIYA returns bit 6 of the latch as bit 7 of the read, over the high byte of the address: with
// 0x40 latched, $7001 reads 0xF0 and $7777 reads 0xF7, but $7000 stays 0x70. SBX takes its $6000
// bank from the top two bits, so 0xC0 at $4210 shows bank 3 and 0x40 at $4202 shows bank 1.
constexpr BoardType::Id FUJIYA = 0xAA210000, SBX = 0xBA506280;
// B2708 shows W-RAM at $B800 or ROM at $6000 depending on bit 4 of $F000, and the RAM bytes
// outlive the change. MERIO has 2K of W-RAM that repeats, so $7000 and $7800 are one byte.
// TOBIDASE decodes address bits 6 to 8 together: $41FF and $5DC0 have the three set and are taken,
// $41BF and $4200 are not.
constexpr BoardType::Id B2708 = 0x674016A0, MERIO = 0x37314000, TOBIDASE = 0x78410000;
// MC6IN1 and DECATHLON take banks from the address, so the data byte written there is mostly 0.
// For MC6IN1, address bit 2 is part of the PRG bank and also opens the CHR latch: after $6011 a
// write of 3 at $8000 changes nothing, after $601C a 2 gives page 0x70. On INLNSF the banks are
// 4K, so bank 2 at $A000 reads as 8K bank 1, and 0x1C at $F000 as 14.
constexpr BoardType::Id MC6IN1 = 0x29550020, DECATHLON = 0xF4440000, PSB = 0xF6678000, SHLZ = 0xF0658000,
                        D01 = 0x64500280, HENGEDIANZI = 0xB1718020, XJZB = 0xB3618020, HES = 0x71550010,
                        INLNSF = 0x1F710000;

// The state test walks its own table, ownChunks, whose rows stand in this same order; an id added
// here needs a row there too.
const BoardType::Id allIds[] = {CONY,        CONY_WRAM,    SMB3,         SMB2A,     SMB2B,     SMB2C,
                                MARIO_BABY,  MARIO_BABY_CHR, PIPE,       DRAGON_NINJA, B6035052, PIKACHU,
                                SUPER_BROS_11, G37017,     FFE_F4,       FFE_F3,    FFE_F8,    FUTURE_MEDIA,
                                HOSENKAN,    BF9093,       BF9093_ALGN,  BF9097,    BF9097_SMALL, BF9096,
                                BF9096_ALGQ, GOLDEN_FIVE,  FUJIYA,       SBX,       B2708,     MERIO,
                                TOBIDASE,    MC6IN1,       DECATHLON,    PSB,       SHLZ,      D01,
                                HENGEDIANZI, XJZB,         HES,          INLNSF};

using S = Step;

TEST(BoardSmallMakersTest, EveryTypeIdOfTheseBoardsBuilds) {
  for (const BoardType::Id id : allIds) {
    SCOPED_TRACE(testing::Message() << std::hex << id);
    // Made only to ask for the size limits of the id; the board under test is built by the bench
    // from its own setup.
    const BoardType type(id, true, BoardType::NMT_VERTICAL, false, false);
    // The bench takes sizes in KB, and the limits come in bytes. A board that allows more than
    // 512K of PRG or 256K of CHR is tested at those caps, one that allows less at its own limit,
    // and a limit of 0 stays 0, which means no ROM of that kind.
    FpBoardBench bench({id, std::min(type.GetMaxPrg(), 0x80000U) / 1024, std::min(type.GetMaxChr(), 0x40000U) / 1024});
    EXPECT_TRUE(bench.board);
  }
}

// A row is a title, the board with its PRG and CHR sizes in KB, and steps run in order, each
// building on the ones before. PRG steps name an address and the 8K bank expected there, CHR steps
// a 1K slot and its page, WAIT steps a number of cycles. In the first row 0x13 at $8000 picks 16K
// bank 0x13, which wraps to 3 in 256K and so starts at 8K bank 6; $C000 stays at 30, the start of
// the last 16K. Unmapped or ignored writes are checked by repeating the old value.
const Case cases[] = {
    // Cony: 16K mode with the outer block, 8K mode keeping $E000, the window without W-RAM.
    {"cony 16K mode",
     {CONY, 256, 256},
     {{S::PRG, 0x8000, 0}, {S::PRG, 0xC000, 30}, {S::READ, 0x6000, 0x60}, {S::W, 0x8000, 0x13}, {S::PRG, 0x8000, 6},
      {S::PRG, 0xC000, 30}, {S::W, 0x8C00, 0x03}, {S::PRG, 0x8000, 6}, {S::W, 0xB0FF, 0x02}, {S::PRG, 0x8000, 4},
      {S::W, 0x8303, 5}, {S::READ, 0x6000, 0x60}, {S::W, 0x8100, 0x20}, {S::READ, 0x6000, 5}}},
    {"cony 8K mode",
     {CONY, 256, 256},
     {{S::W, 0x8300, 2}, {S::W, 0x8301, 3}, {S::W, 0x8702, 0x24}, {S::W, 0x8100, 0x30}, {S::PRG, 0x8000, 2},
      {S::PRG, 0xA000, 3}, {S::PRG, 0xC000, 4}, {S::PRG, 0xE000, 31}, {S::READ, 0x6000, 31},
      {S::W, 0x8000, 0x10}, {S::PRG, 0xE000, 31}, {S::PRG, 0x8000, 2}, {S::W, 0x8100, 0x00},
      {S::PRG, 0x8000, 0}, {S::PRG, 0xC000, 30}}},
    {"cony mirroring",
     {CONY, 128, 128},
     {{S::NMT, 0, 0}, {S::W, 0x8100, 0x01}, {S::NMT, 0, 1}, {S::W, 0x8100, 0x11}, {S::NMT, 0, 1},
      {S::W, 0x8100, 0x00}, {S::NMT, 0, 0}, {S::W, 0x8500, 0x03}, {S::NMT, 0, 3}, {S::W, 0x8100, 0x02},
      {S::NMT, 0, 2}}},
    {"cony 1K CHR with the outer bits at the write",
     {CONY_WRAM, 1024, 1024},
     {{S::W, 0x8000, 0x10}, {S::PRG, 0x8000, 0x20}, {S::PRG, 0xC000, 0x3E}, {S::W, 0x8312, 0x34}, {S::CHR, 2, 0x134}, {S::W, 0x8000, 0x20}, {S::CHR, 2, 0x134},
      {S::W, 0x8317, 0x01}, {S::CHR, 7, 0x201}, {S::W, 0x8318, 0x05}, {S::CHR, 0, 0}}},
    {"cony 2K CHR on 512K",
     {CONY, 128, 512},
     {{S::W, 0x8316, 3}, {S::CHR, 4, 6}, {S::CHR, 5, 7}, {S::W, 0x8312, 9}, {S::CHR, 2, 2}, {S::W, 0x8311, 2},
      {S::CHR, 2, 4}}},
    {"cony scratch, absent switch and resets",
     {CONY, 128, 128},
     {{S::READ, 0x5000, 0xFF}, {S::W, 0x51AB, 0x5A}, {S::READ, 0x5100, 0x5A}, {S::W, 0x8000, 0x02},
      {S::W, 0x8100, 0x01}, {S::SOFT, 0, 0}, {S::READ, 0x5100, 0x5A}, {S::PRG, 0x8000, 4}, {S::HARD, 0, 0},
      {S::READ, 0x5100, 0x00}, {S::PRG, 0x8000, 0}}},
    // Flipping the control register's bit 7 catches the counter up without touching it.
    {"cony counts up to the wrap and down to 0",
     {CONY, 128, 128},
     {{S::W, 0x8100, 0x80}, {S::W, 0x8200, 0x10}, {S::W, 0x8201, 0x00}, {S::WAIT, 0, 0xFFD0}, {S::W, 0x8100, 0x00},
      {S::IRQ, 0, 0}, {S::WAIT, 0, 0x20}, {S::W, 0x8100, 0x80}, {S::IRQ, 0, 1}, {S::W, 0x8200, 0x10},
      {S::IRQ, 0, 0}, {S::W, 0x8100, 0xC0}, {S::W, 0x8201, 0x00}, {S::W, 0x8100, 0x40}, {S::IRQ, 0, 0},
      {S::WAIT, 0, 8}, {S::W, 0x8100, 0xC0}, {S::IRQ, 0, 1}, {S::W, 0x8201, 0x00}, {S::IRQ, 0, 0}}},
    {"cony enable sampled at the high byte only",
     {CONY, 128, 128},
     {{S::W, 0x8200, 0x08}, {S::W, 0x8201, 0xFF}, {S::W, 0x8100, 0x80}, {S::WAIT, 0, 0x40}, {S::W, 0x8100, 0x00},
      {S::IRQ, 0, 0}, {S::W, 0x8100, 0x80}, {S::W, 0x8201, 0xFF}, {S::W, 0x8100, 0x00}, {S::WAIT, 0, 0x100},
      {S::W, 0x8100, 0x80}, {S::IRQ, 0, 1}}},

    // The SMB bootlegs.
    {"smb3 banks",
     {SMB3, 256, 256},
     {{S::W, 0x8008, 0x05}, {S::PRG, 0x8000, 0x15}, {S::W, 0x8009, 0x05}, {S::PRG, 0xA000, 0x05},
      {S::W, 0x801B, 0x02}, {S::PRG, 0xE000, 0x12}, {S::W, 0x8000, 0x07}, {S::CHR, 0, 6}, {S::W, 0x8011, 0x07},
      {S::CHR, 1, 7}, {S::W, 0x9006, 0x2B}, {S::CHR, 6, 0x2B}, {S::W, 0x800C, 1}, {S::NMT, 0, 1},
      {S::W, 0x800C, 0}, {S::NMT, 0, 0}}},
    {"smb3 counter fires on the wrap and $800D cancels",
     {SMB3, 128, 128},
     {{S::W, 0x800E, 0xF0}, {S::W, 0x800F, 0xFF}, {S::W, 0x800D, 0}, {S::WAIT, 0, 0x40}, {S::W, 0x800C, 0},
      {S::IRQ, 0, 0}, {S::W, 0x800E, 0xF0}, {S::W, 0x800F, 0xFF}, {S::WAIT, 0, 0x20}, {S::W, 0x800E, 0},
      {S::IRQ, 0, 1}, {S::W, 0x800D, 0}, {S::IRQ, 0, 0}}},
    {"smb2a fixed banks, and $A000 does not restart the count",
     {SMB2A, 64, 0},
     {{S::PRG, 0x8000, 4}, {S::PRG, 0xA000, 5}, {S::PRG, 0xC000, 0}, {S::PRG, 0xE000, 7}, {S::READ, 0x6000, 6},
      {S::W, 0xE000, 3}, {S::PRG, 0xC000, 3}, {S::W, 0xC000, 2}, {S::PRG, 0xC000, 3}, {S::W, 0x8000, 0},
      {S::W, 0xA000, 0}, {S::WAIT, 0, 0x800}, {S::W, 0xA000, 0}, {S::WAIT, 0, 0x800}, {S::W, 0xA000, 0},
      {S::IRQ, 0, 1}, {S::W, 0x9FFF, 0}, {S::IRQ, 0, 0}}},
    {"smb2b windows of 33 addresses",
     {SMB2B, 128, 0},
     {{S::PRG, 0x8000, 8}, {S::PRG, 0xA000, 9}, {S::PRG, 0xC000, 0}, {S::PRG, 0xE000, 11},
      {S::READ, 0x6000, 15}, {S::W, 0x4040, 0x01}, {S::PRG, 0xC000, 4}, {S::W, 0x4060, 0x02},
      {S::PRG, 0xC000, 4}, {S::W, 0x42A0, 0x0E}, {S::PRG, 0xC000, 0x0B}, {S::W, 0x4140, 1}, {S::WAIT, 0, 0x1000},
      {S::W, 0x4140, 1}, {S::IRQ, 0, 0}, {S::W, 0x4000, 0}, {S::WAIT, 0, 0x10}, {S::W, 0x41C0, 1}, {S::IRQ, 0, 0}}},
    {"smb2c on 64K",
     {SMB2C, 64, 8},
     {{S::PRG, 0x8000, 0}, {S::PRG, 0xE000, 3}, {S::W, 0x4022, 1}, {S::PRG, 0x8000, 0}, {S::READ, 0x5000, 0xFF},
      {S::READ, 0x6000, 7}, {S::W, 0x4122, 2}, {S::WAIT, 0, 0xFF8}, {S::W, 0x4022, 0}, {S::IRQ, 0, 0},
      {S::WAIT, 0, 0x10}, {S::W, 0x4022, 0}, {S::IRQ, 0, 0}, {S::W, 0x4122, 0}}},
    {"smb2c on 128K",
     {SMB2C, 128, 8},
     {{S::PRG, 0x8000, 4}, {S::READ, 0x6000, 15}, {S::W, 0x4022, 0}, {S::PRG, 0x8000, 0}, {S::SOFT, 0, 0},
      {S::PRG, 0x8000, 0}, {S::HARD, 0, 0}, {S::PRG, 0x8000, 4}}},

    // MarioBaby, ShuiGuanPipe, DragonNinja.
    {"mariobaby banks",
     {MARIO_BABY_CHR, 128, 64},
     {{S::PRG, 0x8000, 12}, {S::PRG, 0xE000, 15}, {S::W, 0xE000, 0x13}, {S::READ, 0x6000, 3}, {S::W, 0xE003, 5},
      {S::READ, 0x6000, 3}, {S::W, 0x8004, 2}, {S::CHR, 0, 16}, {S::W, 0x8001, 3}, {S::CHR, 0, 16},
      {S::W, 0xE001, 0x08}, {S::NMT, 0, 1}, {S::W, 0xE005, 0x07}, {S::NMT, 0, 0}}},
    {"mariobaby line up at 0x6000 and down at 0x8000",
     {MARIO_BABY, 128, 0},
     {{S::W, 0xE002, 2}, {S::WAIT, 0, 0x5FF0}, {S::W, 0xE002, 2}, {S::IRQ, 0, 0}, {S::WAIT, 0, 0x20},
      {S::W, 0xE002, 2}, {S::IRQ, 0, 1}, {S::WAIT, 0, 0x2000}, {S::W, 0xE002, 2}, {S::IRQ, 0, 0},
      {S::W, 0xE002, 0}, {S::W, 0xE002, 2}, {S::WAIT, 0, 0x6000}, {S::W, 0xE006, 2}, {S::IRQ, 0, 1},
      {S::W, 0xE002, 0}, {S::IRQ, 0, 0}, {S::SOFT, 0, 0}, {S::WAIT, 0, 0x7000}, {S::W, 0xE002, 0}, {S::IRQ, 0, 0}}},
    {"shuiguanpipe banks and nibbles",
     {PIPE, 128, 256},
     {{S::W, 0x8800, 3}, {S::PRG, 0x8000, 3}, {S::W, 0x8801, 4}, {S::PRG, 0x8000, 4}, {S::W, 0x8804, 5},
      {S::PRG, 0x8000, 4}, {S::W, 0xA000, 6}, {S::PRG, 0xC000, 6}, {S::W, 0xA800, 7}, {S::PRG, 0xA000, 7},
      {S::READ, 0x6000, 0}, {S::W, 0xB000, 0x03}, {S::W, 0xB004, 0x05}, {S::CHR, 0, 0x53}, {S::W, 0xC008, 0x1F},
      {S::CHR, 3, 0x0F}, {S::W, 0xE00C, 0x25}, {S::CHR, 7, 0x57}, {S::W, 0x9800, 3}, {S::NMT, 0, 3}}},
    {"shuiguanpipe counter on prescaler wraps",
     {PIPE, 128, 256},
     {{S::W, 0xF000, 0x0E}, {S::W, 0xF004, 0x0F}, {S::W, 0xF008, 1}, {S::WAIT, 0, 2 * 114 + 8},
      {S::W, 0xF001, 0x0E}, {S::IRQ, 0, 1}, {S::W, 0xF00B, 0}, {S::IRQ, 0, 0}}},
    {"dragonninja registers on every other address",
     {DRAGON_NINJA, 128, 256},
     {{S::W, 0x8000, 3}, {S::PRG, 0x8000, 3}, {S::W, 0x8001, 5}, {S::PRG, 0x8000, 3}, {S::W, 0xA004, 6},
      {S::PRG, 0xA000, 6}, {S::W, 0xB002, 9}, {S::CHR, 1, 9}, {S::W, 0xB001, 4}, {S::CHR, 0, 0},
      {S::W, 0xE002, 0x77}, {S::CHR, 7, 0x77}, {S::W, 0x9000, 1}, {S::NMT, 0, 1}}},

    // The MMC3 protection boards.
    {"603-5052 read-back latch",
     {B6035052, 128, 128},
     {{S::W, 0x5000, 0x01}, {S::READ, 0x4020, 0x02}, {S::READ, 0x7FFF, 0x02}, {S::W, 0x4100, 0xFF},
      {S::READ, 0x6000, 0x03}, {S::W, 0x6000, 0x04}, {S::READ, 0x6000, 0x00}, {S::W, 0x5000, 0x03},
      {S::SOFT, 0, 0}, {S::READ, 0x5000, 0x00}}},
    {"pikachu scrambled W-RAM until the first bank select",
     {PIKACHU, 128, 128},
     {{S::W, 0xA001, 0x80}, {S::W, 0x6000, 0x12}, {S::READ, 0x6000, 0x92}, {S::W, 0x8001, 0}, {S::READ, 0x6000, 0x92},
      {S::W, 0x8002, 6}, {S::READ, 0x6000, 0x12}, {S::SOFT, 0, 0}, {S::READ, 0x6000, 0x92}}},
    {"super bros 11 decodes address bit 2",
     {SUPER_BROS_11, 128, 128},
     {{S::W, 0x8003, 6}, {S::W, 0x8007, 2}, {S::PRG, 0x8000, 2}, {S::W, 0x8001, 7}, {S::W, 0x8004, 9},
      {S::PRG, 0xA000, 9}, {S::W, 0xA000, 1}, {S::NMT, 0, 1}, {S::W, 0xA003, 0}, {S::NMT, 0, 0}}},
    {"gouder 37017 XOR table and the 32K register",
     {G37017, 128, 128},
     {{S::W, 0x5000, 0x09}, {S::W, 0x5801, 0x00}, {S::READ, 0x5801, 0x49}, {S::READ, 0x5805, 0x49},
      {S::W, 0x57FF, 0x85}, {S::W, 0x5802, 0xFF}, {S::READ, 0x5FFE, 0xA6}, {S::W, 0x8000, 6}, {S::W, 0x8001, 3},
      {S::PRG, 0x8000, 0}, {S::W, 0x4800, 0x11}, {S::PRG, 0x8000, 12}, {S::PRG, 0xE000, 15}, {S::W, 0x4FFF, 0x02},
      {S::PRG, 0x8000, 0}, {S::SOFT, 0, 0}, {S::READ, 0x5801, 0x49}, {S::HARD, 0, 0}, {S::READ, 0x5801, 0x00}}},

    // FFE.
    {"ffe f3 one register", {FFE_F3, 128, 64}, {{S::W, 0x8000, 0x2D}, {S::PRG, 0x8000, 10}, {S::PRG, 0xC000, 2}, {S::CHR, 0, 40}}},
    {"ffe f4 with CHR-ROM by mode",
     {FFE_F4, 256, 256},
     {{S::PRG, 0xC000, 14}, {S::W, 0x8000, 0x2D}, {S::CHR, 0, (0x2D & 0x0F) * 8}, {S::SRC, 0, 0}, {S::PRG, 0x8000, 0},
      {S::W, 0x42FE, 0x00}, {S::NMT, 0, 2}, {S::W, 0x8000, 0x2D}, {S::PRG, 0x8000, 0x16}, {S::SRC, 0, 1},
      {S::CHR, 0, 8}, {S::W, 0x42FE, 0x90}, {S::NMT, 0, 3}, {S::W, 0x8000, 0x03}, {S::SRC, 0, 0}, {S::CHR, 0, 24},
      {S::PRG, 0x8000, 0x16}, {S::W, 0x42FF, 0x10}, {S::NMT, 0, 1}}},
    {"ffe f4 without CHR-ROM", {FFE_F4, 256, 0}, {{S::W, 0x8000, 0x2D}, {S::PRG, 0x8000, 0x16}, {S::CHR, 0, 8}}},
    {"ffe f8 ports and counter",
     {FFE_F8, 128, 128},
     {{S::W, 0x4507, 3}, {S::PRG, 0xE000, 3}, {S::W, 0x4515, 0x33}, {S::CHR, 5, 0x33}, {S::W, 0x4502, 0xFE},
      {S::W, 0x4503, 0xFF}, {S::WAIT, 0, 4}, {S::W, 0x4502, 0}, {S::IRQ, 0, 1}, {S::W, 0x4501, 0}, {S::IRQ, 0, 0},
      {S::W, 0x4502, 0xF0}, {S::W, 0x4503, 0xFF}, {S::W, 0x4501, 0}, {S::WAIT, 0, 0x20}, {S::W, 0x4502, 0},
      {S::IRQ, 0, 0}}},
    {"ffe f3 has no counter",
     {FFE_F3, 128, 64},
     {{S::W, 0x4502, 0xFE}, {S::W, 0x4503, 0xFF}, {S::WAIT, 0, 0x20}, {S::W, 0x42FF, 0}, {S::IRQ, 0, 0}}},

    // FutureMedia and Hosenkan.
    {"futuremedia ports",
     {FUTURE_MEDIA, 128, 128},
     {{S::W, 0x8003, 5}, {S::PRG, 0xE000, 5}, {S::W, 0x8004, 6}, {S::PRG, 0x8000, 0}, {S::W, 0xA007, 0x44},
      {S::CHR, 7, 0x44}, {S::W, 0xA008, 0x45}, {S::CHR, 0, 0}, {S::W, 0xD000, 1}, {S::NMT, 0, 1}}},
    {"hosenkan index and data",
     {HOSENKAN, 128, 256},
     {{S::W, 0xA000, 0x04}, {S::W, 0xC000, 0x05}, {S::PRG, 0x8000, 5}, {S::W, 0xA004, 0x08}, {S::W, 0xC000, 0x07},
      {S::CHR, 0, 6}, {S::CHR, 1, 7}, {S::W, 0xA002, 0x05}, {S::W, 0xC003, 0x05}, {S::CHR, 0, 6}, {S::W, 0xC004, 0x03}, {S::CHR, 0, 2},
      {S::W, 0xA000, 0x05}, {S::W, 0xC000, 0x06}, {S::PRG, 0xA000, 6}, {S::W, 0xA000, 0x03}, {S::W, 0xC000, 0x99},
      {S::CHR, 7, 0x99}, {S::W, 0x8001, 1}, {S::NMT, 0, 1}, {S::W, 0x8000, 0}, {S::NMT, 0, 1}}},

    // Camerica.
    {"bf9093", {BF9093, 256, 0}, {{S::W, 0xC000, 7}, {S::PRG, 0x8000, 14}, {S::PRG, 0xC000, 30}, {S::W, 0x8000, 3}, {S::PRG, 0x8000, 14}}},
    {"bf9097 one-screen",
     {BF9097, 128, 0},
     {{S::W, 0x8000, 0x10}, {S::NMT, 0, 3}, {S::W, 0x9FFF, 0x00}, {S::NMT, 0, 2}, {S::W, 0xA000, 0x10},
      {S::NMT, 0, 2}, {S::W, 0xFFFF, 3}, {S::PRG, 0x8000, 6}}},
    {"bf9096 block and bank",
     {BF9096, 256, 0},
     {{S::PRG, 0xC000, 30}, {S::W, 0xC000, 1}, {S::PRG, 0x8000, 2}, {S::W, 0x8000, 0x18}, {S::PRG, 0xC000, 30},
      {S::PRG, 0x8000, 26}, {S::W, 0xC000, 2}, {S::PRG, 0x8000, 28}, {S::W, 0xA000, 0x08}, {S::PRG, 0xC000, 14},
      {S::PRG, 0x8000, 12}}},
    {"golden five block and bank",
     {GOLDEN_FIVE, 512, 0},
     {{S::PRG, 0xC000, 30}, {S::PRG, 0x8000, 0}, {S::W, 0xC000, 5}, {S::W, 0x8000, 0x09}, {S::PRG, 0xC000, 62},
      {S::PRG, 0x8000, 42}, {S::W, 0x8000, 0x01}, {S::PRG, 0xC000, 62}, {S::W, 0xC000, 0x0A}, {S::PRG, 0x8000, 52},
      {S::W, 0xA000, 0x0F}, {S::PRG, 0xC000, 62}, {S::SOFT, 0, 0}, {S::PRG, 0xC000, 62}}},

    // Fujiya and Fukutake.
    {"fujiya latch",
     {FUJIYA, 32, 8},
     {{S::W, 0x6502, 0x40}, {S::READ, 0x7001, 0xF0}, {S::READ, 0x7777, 0xF7}, {S::READ, 0x7000, 0x70},
      {S::W, 0x7001, 0x00}, {S::READ, 0x7001, 0xF0}, {S::W, 0x7000, 0xBF}, {S::READ, 0x7001, 0x70},
      {S::W, 0x7000, 0x40}, {S::SOFT, 0, 0}, {S::READ, 0x7001, 0x70}}},
    {"sbx status bytes, window and W-RAM",
     {SBX, 128, 0},
     {{S::PRG, 0x8000, 0}, {S::PRG, 0xC000, 0}, {S::READ, 0x6000, 0}, {S::READ, 0x4202, 0x40}, {S::READ, 0x4203, 0x00},
      {S::READ, 0x4300, 0xFF}, {S::W, 0x4210, 0xC0}, {S::READ, 0x6000, 3}, {S::W, 0x4211, 0x05}, {S::PRG, 0x8000, 10},
      {S::PRG, 0xC000, 0}, {S::W, 0x4202, 0x40}, {S::READ, 0x6000, 1}, {S::READ, 0x4202, 0x40}, {S::W, 0x4400, 0x77},
      {S::READ, 0x4400, 0x77}, {S::W, 0x4EFF, 0x88}, {S::READ, 0x4EFF, 0x88}, {S::READ, 0x4F00, 0x4F}}},

    // The RAM-window bootlegs.
    {"b2708 shared windows",
     {B2708, 128, 0},
     {{S::PRG, 0x8000, 12}, {S::W, 0xB800, 0x5A}, {S::READ, 0xB800, 0x5A}, {S::W, 0x6000, 0x11}, {S::READ, 0x6000, 0x11},
      {S::W, 0x8000, 0x1F}, {S::READ, 0x6000, 0x11}, {S::W, 0xF000, 0x10}, {S::READ, 0x6000, 15}, {S::READ, 0xC000, 14},
      {S::READ, 0xB800, 0xFF}, {S::W, 0xB800, 0x66}, {S::W, 0xF000, 0x00}, {S::READ, 0xB800, 0x66},
      {S::W, 0xD7FF, 0x23}, {S::READ, 0xD7FF, 0x23}, {S::READ, 0xD800, 0xFF}, {S::W, 0xE000, 0x08}, {S::NMT, 0, 1},
      {S::W, 0xE000, 0x07}, {S::NMT, 0, 0}, {S::SOFT, 0, 0}, {S::READ, 0xB800, 0x66}}},
    {"genius merio bros halves",
     {MERIO, 64, 8},
     {{S::READ, 0x6000, 4}, {S::READ, 0x6800, 4}, {S::W, 0x6000, 9}, {S::READ, 0x6000, 4}, {S::W, 0x7000, 0x3C},
      {S::READ, 0x7800, 0x3C}, {S::PRG, 0xC000, 2}}},
    {"tobidase window",
     {TOBIDASE, 128, 8},
     {{S::PRG, 0x8000, 8}, {S::PRG, 0xE000, 11}, {S::W, 0x41FF, 0x0B}, {S::READ, 0x6000, 3}, {S::W, 0x5DC0, 0x05},
      {S::READ, 0x6000, 5}, {S::W, 0x41BF, 0x01}, {S::W, 0x4200, 0x01}, {S::READ, 0x6000, 5}}},

    // The small latch boards.
    {"caltron 6-in-1",
     {MC6IN1, 256, 128},
     {{S::W, 0x6011, 0x00}, {S::PRG, 0x8000, 4}, {S::NMT, 0, 1}, {S::W, 0x8000, 0x03}, {S::CHR, 0, 0},
      {S::W, 0x601C, 0x00}, {S::PRG, 0x8000, 16}, {S::W, 0x8000, 0x02}, {S::CHR, 0, 0x70}, {S::NMT, 0, 1},
      {S::W, 0x6004, 0x00}, {S::NMT, 0, 0}, {S::W, 0xC000, 0x01}, {S::CHR, 0, 8}}},
    {"decathlon from the address",
     {DECATHLON, 128, 64},
     {{S::W, 0x8066, 0}, {S::PRG, 0x8000, 4}, {S::W, 0x80A5, 0}, {S::CHR, 0, 0}, {S::W, 0x80AC, 0}, {S::CHR, 0, 56},
      {S::W, 0x80AD, 0}, {S::CHR, 0, 0}, {S::W, 0x8064, 3}, {S::PRG, 0x8000, 4}}},
    {"psb registers beside W-RAM",
     {PSB, 128, 128},
     {{S::W, 0x6000, 3}, {S::W, 0x6003, 5}, {S::W, 0x6006, 9}, {S::W, 0x67FF, 10}, {S::PRG, 0x8000, 3},
      {S::PRG, 0xE000, 5}, {S::CHR, 4, 18}, {S::CHR, 6, 20}, {S::READ, 0x6000, 0}, {S::W, 0x6800, 0x44},
      {S::READ, 0x6800, 0x44}}},
    {"shlz", {SHLZ, 128, 256}, {{S::PRG, 0xC000, 14}, {S::W, 0x5FFF, 0x25}, {S::PRG, 0x8000, 8}, {S::PRG, 0xE000, 11}, {S::CHR, 0, 40}}},
    {"dreamtech 01",
     {D01, 128, 0},
     {{S::W, 0x5020, 3}, {S::PRG, 0x8000, 6}, {S::PRG, 0xC000, 14}, {S::W, 0x5021, 5}, {S::PRG, 0x8000, 6}}},
    {"hengedianzi",
     {HENGEDIANZI, 512, 0},
     {{S::W, 0x8000, 0x22}, {S::PRG, 0x8000, 8}, {S::NMT, 0, 1}, {S::W, 0xFFFF, 0x01}, {S::PRG, 0xE000, 7},
      {S::NMT, 0, 0}, {S::W, 0x6000, 0x99}, {S::READ, 0x6000, 0x99}}},
    {"hengedianzi xjzb",
     {XJZB, 256, 0},
     {{S::PRG, 0x8000, 0}, {S::W, 0x5000, 0x04}, {S::PRG, 0x8000, 8}, {S::NMT, 0, 0}, {S::W, 0x8000, 0x01},
      {S::NMT, 0, 1}, {S::PRG, 0x8000, 8}}},
    {"hes",
     {HES, 256, 128},
     {{S::W, 0x4100, 0xC9}, {S::NMT, 0, 0}, {S::PRG, 0x8000, 4}, {S::CHR, 0, 72}, {S::W, 0x4200, 0x00}, {S::PRG, 0x8000, 4},
      {S::W, 0x5F00, 0x10}, {S::NMT, 0, 1}, {S::PRG, 0x8000, 8}, {S::CHR, 0, 0}}},
    {"inl nsf 4K banks",
     {INLNSF, 128, 8},
     {{S::READ, 0x8000, 0}, {S::READ, 0xE000, 0}, {S::W, 0x5002, 0x02}, {S::READ, 0xA000, 1}, {S::READ, 0xB000, 0},
      {S::W, 0x5007, 0x1C}, {S::READ, 0xF000, 14}, {S::W, 0x5005, 0x09}, {S::READ, 0xD000, 0xFF}, {S::READ, 0xC000, 0}}},
};

// In the counter rows a register write stands between each WAIT and the IRQ step that follows,
// because the line is looked at once the board has caught up with the clock. The smb3 row starts
// at 0xFFF0, waits 0x20 cycles, passes the wrap after 0x10 of them and then expects the line
// raised; the write to $800D must lower it.
TEST(BoardSmallMakersTest, RegisterWritesAgainstWhatTheCpuAndThePictureUnitSee) {
  for (const Case& c : cases) RunCase(c);
}

// Writes that reach the registers of every board here.
void Scribble(FpBoardBench& bench, std::uint32_t seed) {
  // Ports of different boards are mixed on purpose of reach: a board meets its own registers among
  // many addresses that it ignores or decodes as mirrors.
  static const std::uint32_t ports[] = {
      0x4020, 0x4040, 0x4100, 0x4120, 0x4122, 0x4022, 0x41FF, 0x4202, 0x4210, 0x4211, 0x42FE, 0x42FF, 0x4501,
      0x4502, 0x4503, 0x4504, 0x4512, 0x4800, 0x5000, 0x5002, 0x5020, 0x5100, 0x5801, 0x6000, 0x6005, 0x6015,
      0x6502, 0x7000, 0x8000, 0x8001, 0x8002, 0x8004, 0x8009, 0x800E, 0x800F, 0x8066, 0x80AA, 0x8100, 0x8200,
      0x8201, 0x8301, 0x8313, 0x8800, 0x9800, 0xA000, 0xA001, 0xA004, 0xA800, 0xB000, 0xB004, 0xB800, 0xC000,
      0xC001, 0xC003, 0xD000, 0xE000, 0xE001, 0xE002, 0xE003, 0xF000, 0xF004, 0xF008};
  for (std::uint32_t round = 0; round < 3; ++round) {
    // The value depends on seed, port and round, so a port gets a new byte each round and another
    // seed gives another state. Seed 1 at port 0x4020 gives 73 + 160 = 0xE9 in round 0 and 0xF0 in
    // round 1, counted modulo 256. Only the low byte of the port matters, so $8000 and $A000 get
    // the same byte within a round.
    for (const std::uint32_t port : ports) bench.Poke(port, (seed * 73 + port * 13 + round * 7) & 0xFF);
    // Lets 3000 CPU cycles pass after each round, the last one included, so that a counter left
    // running has moved away from the value just written to it.
    bench.cpu.StealCycles(bench.cpu.GetClock() * 3000);
  }
}

// The chunk each board writes of its own ("PRG" for those whose banks are their whole state).
struct OwnChunk {
  BoardType::Id id;
  // Three letters and the terminating null fill the array exactly; a longer name would not
  // compile.
  char chunk[4];
};

// The name picks the chunk that the state checks work on, so it has to be the one the board really
// writes. Boards that share a chunk, such as the three FFE ids, still get a row each, since their
// sizes and registers differ.
const OwnChunk ownChunks[] = {
    {CONY, "CNY"},     {CONY_WRAM, "CNY"}, {SMB3, "BS3"},     {SMB2A, "B2A"},     {SMB2B, "S2B"},
    {SMB2C, "B2C"},    {MARIO_BABY, "BMB"}, {MARIO_BABY_CHR, "BMB"}, {PIPE, "BSP"}, {DRAGON_NINJA, "BDN"},
    {B6035052, "B60"}, {PIKACHU, "BP2"},   {SUPER_BROS_11, "MM3"}, {G37017, "GDR"}, {FFE_F4, "FFE"},
    {FFE_F3, "FFE"},   {FFE_F8, "FFE"},    {FUTURE_MEDIA, "FDA"}, {HOSENKAN, "HSN"}, {BF9093, "PRG"},
    {BF9093_ALGN, "PRG"}, {BF9097, "PRG"}, {BF9097_SMALL, "PRG"}, {BF9096, "PRG"}, {BF9096_ALGQ, "PRG"},
    {GOLDEN_FIVE, "PRG"}, {FUJIYA, "FUA"}, {SBX, "PRG"},       {B2708, "278"},     {MERIO, "PRG"},
    {TOBIDASE, "PRG"}, {MC6IN1, "C61"},    {DECATHLON, "PRG"},  {PSB, "PRG"},       {SHLZ, "PRG"},
    {D01, "PRG"},      {HENGEDIANZI, "PRG"}, {XJZB, "PRG"},     {HES, "PRG"},       {INLNSF, "INL"}};

TEST(BoardSmallMakersTest, StatesRoundTripAndHostileOrTruncatedChunksAreSafe) {
  // Only the lengths are compared, 40 against 40, so an id that is added or replaced must be
  // matched by hand in both tables.
  ASSERT_EQ(sizeof(ownChunks) / sizeof(ownChunks[0]), sizeof(allIds) / sizeof(allIds[0]));
  // Scribble is handed over as the way to bring a board into a state worth saving, with the seed
  // choosing which one.
  for (const OwnChunk& own : ownChunks) ExpectStatesSafe(own.id, own.chunk, &Scribble);
}

TEST(BoardSmallMakersTest, BatteryRamComesBackAfterAPowerCycle) {
  const struct {
    BoardType::Id id;
    // The write and read addresses are the same except on MERIO, whose 2K repeats: $7123 and $7923
    // lie 0x800 apart and reach one byte. The others are picked to fall inside the W-RAM of their
    // board: $4523 on SBX, $6A23 above the registers of PSB, and the last and first byte of an 8K
    // window for HENGEDIANZI and XJZB.
    std::uint32_t write, read, size;
  } cases[] = {{CONY_WRAM, 0x6123, 0x6123, 0x2000}, {MERIO, 0x7123, 0x7923, 0x800}, {SBX, 0x4523, 0x4523, 0x1000},
               {PSB, 0x6A23, 0x6A23, 0x2000},       {SHLZ, 0x6123, 0x6123, 0x2000}, {HENGEDIANZI, 0x7FFF, 0x7FFF, 0x2000},
               {XJZB, 0x6000, 0x6000, 0x2000}};
  for (const auto& c : cases) ExpectBatteryKept(c.id, c.write, c.read, c.size);
}

// A PRG-ROM whose CRC-32 is forced to target by its last four bytes.
void ForceCrc(Vud::Core::Ram& rom, std::uint32_t target) {
  // The usual table of the reflected CRC-32. It is rebuilt here because the patch needs to search
  // the entries themselves, not just a finished checksum.
  std::uint32_t table[256];
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  // The ROM must hold at least four bytes; the last four are overwritten and what stood there does
  // not count.
  const std::uint32_t size = rom.Size();
  // Compute returns the register inverted, so inverting again gives the raw register as it stands
  // just before the last four bytes.
  std::uint32_t state = ~Vud::Core::Crc32::Compute(rom.Mem(), size - 4);
  // Backwards from the wanted register: each step's table index is fixed by its top byte.
  std::uint32_t wanted = ~target;
  // Filled from the last step to the first, then used from the first to the last.
  std::uint8_t index[4];
  for (int step = 3; step >= 0; --step) {
    // The search ends because the 256 entries have 256 different top bytes. A step shifts the
    // register right by eight, so its new top byte comes from the table entry alone and names that
    // entry.
    std::uint32_t k = 0;
    while ((table[k] >> 24) != (wanted >> 24)) ++k;
    index[step] = static_cast<std::uint8_t>(k);
    // Undoes one step; the lowest byte is not known and becomes 0, which does no harm because each
    // earlier step needs one byte less. For target 0x12345678 the wanted register is 0xEDCBA987;
    // its top byte 0xED is that of entry 0x80, 0xEDB88320, and the XOR and shift leave 0x732AA700
    // for the step before.
    wanted = (wanted ^ table[k]) << 8;
  }
  for (std::uint32_t step = 0; step < 4; ++step) {
    // The CRC step looks up the low byte of state ^ data, so this data byte forces the lookup to
    // hit index[step]. After four steps the old register has been shifted out completely and the
    // result depends on the four chosen entries alone.
    rom[size - 4 + step] = static_cast<std::uint8_t>((state ^ index[step]) & 0xFF);
    state = (state >> 8) ^ table[index[step]];
  }
}

// The factory passed to the bench takes just the context, so the wanted CRC reaches it through
// this variable, which must be set before the bench is constructed.
std::uint32_t forcedCrc = 0;

Board* MakeWithForcedCrc(const Board::Context& context) {
  // The patch has to come before Create, since the board decides from the checksum of its PRG-ROM
  // whether it has the switch.
  ForceCrc(context.prg, forcedCrc);
  return Board::Create(context);
}

TEST(BoardSmallMakersTest, ConyRegionSwitchOnlyOnTheThreeGames) {
  // The first three belong to games with the switch; the fourth stands for any other ROM and must
  // give a board without one.
  for (const std::uint32_t crc : {0x1030C4EBU, 0x1461D1F8U, 0xD0350E25U, 0x12345678U}) {
    SCOPED_TRACE(testing::Message() << std::hex << crc);
    const bool known = crc != 0x12345678U;
    forcedCrc = crc;
    FpBoardBench bench({CONY, 128, 128}, &MakeWithForcedCrc);
    // An ASSERT that fails leaves the whole test, so the CRCs after this one are then not tried.
    ASSERT_TRUE(bench.board);
    // Checks the forced checksum itself first, so that a missing switch below can't be the fault
    // of ForceCrc.
    ASSERT_EQ(Vud::Core::Crc32::Compute(bench.prg.Mem(), bench.prg.Size()), crc);
    auto* dips = static_cast<Vud::Core::DipSwitches*>(bench.board->QueryDevice(Board::DEVICE_DIP_SWITCHES));
    // The device is expected exactly when the CRC is known; a null result is the right answer for
    // the fourth one, and the pointer is not used on that path.
    ASSERT_EQ(dips != nullptr, known);
    if (!known) {
      // Without a switch $5000 reads 0xFF, the same byte as the Asia position, so this read alone
      // could not tell the two apart.
      EXPECT_EQ(bench.Peek(0x5000), 0xFFu);
      continue;
    }
    EXPECT_EQ(dips->NumDips(), 1u);
    EXPECT_EQ(dips->NumValues(0), 2u);
    EXPECT_STREQ(dips->GetDipName(0), "Region");
    EXPECT_STREQ(dips->GetValueName(0, 0), "US");
    EXPECT_STREQ(dips->GetValueName(0, 1), "Asia");
    // The switch starts at value 0, and its position is seen by the program as 0x00 or 0xFF at
    // $5000.
    EXPECT_EQ(bench.Peek(0x5000), 0x00u);
    dips->SetValue(0, 1);
    EXPECT_EQ(bench.Peek(0x5000), 0xFFu);

    // The switch is in the state, and no reset moves it.
    const std::string saved = bench.SaveState();
    // The state was saved with value 1. Moving the switch to 0 first makes both checks count:
    // still 0 after the power cycle shows that the reset left it alone, and 1 after the load shows
    // that the value came from the state.
    dips->SetValue(0, 0);
    bench.PowerOn();
    EXPECT_EQ(dips->GetValue(0), 0u);
    bench.LoadState(saved);
    EXPECT_EQ(dips->GetValue(0), 1u);
  }
}

TEST(BoardSmallMakersTest, FfeTrainerAtSevenThousandAfterEveryReset) {
  // The limit is 512 bytes: 511 or none leaves the W-RAM at zero, and 600 counts as a trainer but
  // fills no more than the first 512 bytes, $7000 to $71FF.
  const struct {
    BoardType::Id id;
    std::uint32_t trainer;
    bool shown;
  } cases[] = {{FFE_F4, 512, true}, {FFE_F8, 600, true}, {FFE_F3, 512, true}, {FFE_F4, 511, false}, {FFE_F4, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << " " << std::dec << c.trainer);
    BoardSetup setup{c.id, 128, 64};
    setup.trainerBytes = c.trainer;
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    // With 8K of W-RAM at $6000 the range from $7000 lies inside it, which the reads below depend
    // on.
    ASSERT_EQ(bench.board->GetType().GetWram(), 0x2000u);
    EXPECT_EQ(bench.Peek(0x7000), c.shown ? 0x5Au : 0x00u);
    // The bench's trainer has 0x5A as its first byte and 0xA5 as byte 511, so these two reads show
    // both ends of the copy and the next one shows that it stops there.
    EXPECT_EQ(bench.Peek(0x71FF), c.shown ? 0xA5u : 0x00u);
    EXPECT_EQ(bench.Peek(0x7200), 0x00u);
    // Both bytes are overwritten before the reset. A copy made again restores 0x5A at $7000, while
    // 0x11 at $7200, past the trainer, must stay; without a trainer 0x33 stays as well.
    bench.Poke(0x7000, 0x33);
    bench.Poke(0x7200, 0x11);
    bench.SoftReset();
    EXPECT_EQ(bench.Peek(0x7000), c.shown ? 0x5Au : 0x33u);
    EXPECT_EQ(bench.Peek(0x7200), 0x11u);
  }
}

}  // namespace
}  // namespace ZvrTest
