/*
 * Checks the memory block that chips are built on: its size, the power-of-two capacity and mask
 * around it, who owns the bytes, and how mirroring fills the space above the size. Most tests
 * write an offset-dependent pattern, resize, copy or mirror the block, and then compare bytes, so
 * a byte that moved or was cleared shows up. Ownership is followed through Internal() and Mem(): a
 * block either allocated its bytes or borrows them from another block or a plain vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/ZvrRam.hpp"

using Vud::Core::Ram;

namespace {

// Each byte tells where it was written: offset 0x1234 holds 0x12 ^ 0x34 ^ 0x5A.
std::uint8_t Pattern(std::uint32_t offset) { return std::uint8_t(offset >> 8 ^ offset ^ 0x5A); }

// Writes through the index operator, so the range may run past Size() as long as it stays inside
// Capacity().
void WritePattern(Ram& ram, std::uint32_t from, std::uint32_t to) {
  for (std::uint32_t i = from; i < to; ++i) ram[i] = Pattern(i);
}

// True when ram[offset + i] == ram[from + i] for i in [0, count).
::testing::AssertionResult Repeats(const Ram& ram, std::uint32_t offset, std::uint32_t from, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i)
    if (ram[offset + i] != ram[from + i])
      return ::testing::AssertionFailure() << "byte " << offset + i << " differs from byte " << from + i;
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Ram, EmptyByDefault) {
  const Ram ram;
  EXPECT_EQ(ram.Mem(), nullptr);
  EXPECT_EQ(ram.Size(), 0U);
  EXPECT_EQ(ram.Masking(), 0U);
  EXPECT_EQ(ram.Capacity(), 0U);
  EXPECT_TRUE(ram.Empty());
  EXPECT_EQ(ram.GetType(), Ram::RAM);
  EXPECT_FALSE(ram.Readable());
  EXPECT_FALSE(ram.Writable());
  EXPECT_FALSE(ram.Internal());
  EXPECT_TRUE(!ram.GetPins());
}

TEST(Ram, CapacityIsThePowerOfTwoNotBelowTheSize) {
  struct Case {
    std::uint32_t size;
    // Capacity minus one: 0x4001 needs 0x8000 bytes and so gives 0x7FFF, while a single byte gives
    // mask 0.
    std::uint32_t mask;
  };
  const Case cases[] = {{1, 0x0},       {2, 0x1},       {3, 0x3},       {0x800, 0x7FF},
                        {0x4000, 0x3FFF}, {0x4001, 0x7FFF}, {0x6000, 0x7FFF}, {40960, 0xFFFF}};
  for (const Case& c : cases) {
    Ram ram(Ram::ROM, true, false, c.size);
    EXPECT_EQ(ram.Size(), c.size);
    EXPECT_EQ(ram.Masking(), c.mask) << c.size;
    EXPECT_EQ(ram.Capacity(), std::size_t{c.mask} + 1);
    EXPECT_TRUE(ram.Internal());
    EXPECT_EQ(ram.GetType(), Ram::ROM);
    EXPECT_TRUE(ram.Readable());
    EXPECT_FALSE(ram.Writable());
    // The loop runs to the mask, not the size, so the padding between the two must be zero as
    // well.
    for (std::uint32_t i = 0; i <= c.mask; ++i) ASSERT_EQ(ram[i], 0) << "fresh memory is zeroed";
  }
}

TEST(Ram, ResizingKeepsOwnedBytesAndZeroesOnlyNewOnes) {
  Ram ram;
  ram.Set(40960);
  EXPECT_EQ(ram.Size(), 40960U);
  EXPECT_EQ(ram.Masking(), 0xFFFFU);
  // The pattern deliberately covers the whole 64 KB capacity, beyond the 40960 bytes of the size.
  // Growing to 65536 keeps the same mask, so the bytes from 40960 on must survive the next Set
  // too.
  WritePattern(ram, 0, 0x10000);

  ram.Set(65536);
  EXPECT_EQ(ram.Size(), 65536U);
  EXPECT_EQ(ram.Masking(), 0xFFFFU);
  for (std::uint32_t i = 0; i < 0x10000; ++i) ASSERT_EQ(ram[i], Pattern(i)) << "nothing zeroed at " << i;

  ram.Set(0x20000);
  for (std::uint32_t i = 0; i < 0x10000; ++i) ASSERT_EQ(ram[i], Pattern(i));
  for (std::uint32_t i = 0x10000; i < 0x20000; ++i) ASSERT_EQ(ram[i], 0) << "grown bytes are zero at " << i;

  ram.Set(0x1000);
  EXPECT_EQ(ram.Masking(), 0xFFFU);
  for (std::uint32_t i = 0; i < 0x1000; ++i) ASSERT_EQ(ram[i], Pattern(i)) << "shrinking keeps the start";
}

TEST(Ram, SizeZeroEmptiesTheBlock) {
  Ram ram(Ram::NVRAM, true, true, 0x2000);
  // A pin name is set so that the last check can show that emptying the block drops the pins along
  // with the memory.
  ram.GetPins()[1] = L"PRG A0";
  ram.Set(0);
  EXPECT_EQ(ram.Mem(), nullptr);
  EXPECT_EQ(ram.Size(), 0U);
  EXPECT_EQ(ram.Masking(), 0U);
  EXPECT_FALSE(ram.Internal());
  EXPECT_TRUE(!ram.GetPins());
}

TEST(Ram, BorrowsGivenMemoryAndNeverFreesIt) {
  std::vector<std::uint8_t> outside(0x2000, 0x77);
  {
    Ram ram(Ram::RAM, true, true, 0x400);  // owned first: borrowing must free it
    ram.Set(0x2000, outside.data());
    EXPECT_EQ(ram.Mem(), outside.data());
    EXPECT_FALSE(ram.Internal());
    EXPECT_EQ(ram.Masking(), 0x1FFFU);
    EXPECT_EQ(ram[0x1FFF], 0x77) << "borrowing leaves the bytes alone";

    // Asking for owned memory replaces the view with fresh zeroed memory.
    ram.Set(0x1000);
    EXPECT_NE(ram.Mem(), outside.data());
    EXPECT_TRUE(ram.Internal());
    EXPECT_EQ(ram[0], 0);
  }
  // The vector is still readable after the block is gone, which a release of borrowed memory would
  // have broken.
  EXPECT_EQ(outside[0], 0x77);
}

TEST(Ram, CopiesBorrowAndShareTheBytes) {
  Ram owner(Ram::ROM, true, false, 0x6000);
  WritePattern(owner, 0, 0x6000);
  owner.GetPins()[26] = L"CE";

  // A copy is a view: it takes over size, mask, type, access flags and pins but not ownership, so
  // the owner must outlive it.
  Ram copy(owner);
  EXPECT_EQ(copy.Mem(), owner.Mem());
  EXPECT_FALSE(copy.Internal());
  EXPECT_EQ(copy.Size(), owner.Size());
  EXPECT_EQ(copy.Masking(), owner.Masking());
  EXPECT_EQ(copy.GetType(), Ram::ROM);
  EXPECT_TRUE(copy.Readable());
  EXPECT_FALSE(copy.Writable());
  EXPECT_TRUE(copy.GetPins()[26] == L"CE");

  Ram assigned(Ram::RAM, true, true, 0x800);  // its own memory is released
  assigned = owner;
  EXPECT_EQ(assigned.Mem(), owner.Mem());
  EXPECT_FALSE(assigned.Internal());

  // Destroying the views first shows that they release nothing: the owner's bytes and pins are
  // checked afterwards.
  copy.Destroy();
  assigned.Destroy();
  EXPECT_TRUE(owner.Internal());
  EXPECT_TRUE(owner.GetPins()[26] == L"CE");
  for (std::uint32_t i = 0; i < 0x6000; ++i) ASSERT_EQ(owner[i], Pattern(i));
}

TEST(Ram, AssigningAViewOfItselfKeepsTheMemory) {
  Ram owner(Ram::RAM, true, true, 0x1000);
  WritePattern(owner, 0, 0x1000);
  const Ram view(owner);
  // The source points into the target's own memory. An assignment that freed the old bytes first
  // would leave both blocks dangling, so the same pointer has to be recognised and ownership kept.
  owner = view;
  EXPECT_TRUE(owner.Internal()) << "the block still frees what it allocated";
  EXPECT_EQ(owner.Mem(), view.Mem());
  EXPECT_EQ(owner[0xFFF], Pattern(0xFFF));

  Ram& self = owner;
  owner = self;
  EXPECT_TRUE(owner.Internal());
  EXPECT_EQ(owner[0x123], Pattern(0x123));
}

TEST(Ram, FillCoversTheMeaningfulBytesOnly) {
  Ram ram(Ram::RAM, true, true, 0x6000);
  ram.Fill(0xFF);
  EXPECT_EQ(ram[0], 0xFF);
  EXPECT_EQ(ram[0x5FFF], 0xFF);
  // 0x6000 bytes sit in a capacity of 0x8000; Fill stops at the size and leaves the padding zero.
  EXPECT_EQ(ram[0x6000], 0x00);
  EXPECT_EQ(ram[0x7FFF], 0x00);
  Ram().Fill(0xFF);  // nothing to fill
}

TEST(Ram, MirrorRepeatsTheLargestPowerOfTwoThatDividesTheSize) {
  struct Case {
    std::uint32_t size;
    std::uint32_t minimum;
    std::uint32_t capacity;
    // The lowest set bit of the size: 0x6000 is 0x4000 + 0x2000, which gives 0x2000, and 0xA000 is
    // 0x8000 + 0x2000, which gives 0x2000 too.
    std::uint32_t period;  // the run below size that repeats up to the old capacity
  };
  const Case cases[] = {
      {0x6000, 0x8000, 0x8000, 0x2000},   // 24 KB: 24576-32767 repeat 16384-24575
      {0x6000, 0x10000, 0x10000, 0x2000}, // and the 32 KB result repeats once more
      {0xA000, 0x4000, 0x10000, 0x2000},  // 40 KB never shrinks to the minimum
      {0x4000, 0x8000, 0x8000, 0x4000},   // a power of two just repeats whole
      {0x3, 0x8, 0x8, 0x1},
      {0x6, 0x1, 0x8, 0x2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Ram ram(Ram::ROM, true, false, c.size);
    WritePattern(ram, 0, c.size);
    // Taken before Mirror, because the two loops below check different rules on either side of the
    // old capacity.
    const std::uint32_t oldCapacity = std::uint32_t(ram.Capacity());
    ram.Mirror(c.minimum);
    EXPECT_EQ(ram.Size(), c.size) << "the size field stays";
    EXPECT_EQ(ram.Capacity(), c.capacity);
    EXPECT_TRUE(ram.Internal());
    for (std::uint32_t i = 0; i < c.size; ++i) ASSERT_EQ(ram[i], Pattern(i));
    // Each run is compared with the one just below it, so equality chains upwards: for 0xA000 the
    // run at 0xC000 equals the one at 0xA000, which equals the one at 0x8000.
    for (std::uint32_t at = c.size; at < oldCapacity; at += c.period)
      EXPECT_TRUE(Repeats(ram, at, at - c.period, std::min(c.period, oldCapacity - at)));
    // Above the old capacity the whole block repeats: with 0x6000 and a minimum of 0x10000, the
    // bytes from 0x8000 on equal those from 0.
    for (std::uint32_t at = oldCapacity; at < c.capacity; at += oldCapacity)
      EXPECT_TRUE(Repeats(ram, at, 0, oldCapacity));
  }
}

TEST(Ram, MirrorOfTheExampleChip) {
  Ram ram(Ram::ROM, true, false, 24576);
  WritePattern(ram, 0, 24576);
  ram.Mirror(32768);
  EXPECT_EQ(ram.Masking(), 0x7FFFU);
  EXPECT_TRUE(Repeats(ram, 24576, 16384, 8192));
}

TEST(Ram, MirrorOfNothingChangesNothing) {
  Ram ram(Ram::ROM, true, false, 0x6000);
  WritePattern(ram, 0, 0x6000);
  ram.Mirror(0);
  EXPECT_EQ(ram.Capacity(), 0x8000U);
  // A mirror would have put Pattern(0x4000), which is 0x1A, here, so the zero proves that no fill
  // took place.
  EXPECT_EQ(ram[0x6000], 0) << "no fill without a minimum";
}

TEST(Ram, MirrorOfAnEmptyBlockGivesZeros) {
  Ram ram;
  ram.Mirror(0x4000);
  ASSERT_NE(ram.Mem(), nullptr);
  EXPECT_EQ(ram.Size(), 0U);
  EXPECT_EQ(ram.Capacity(), 0x4000U);
  EXPECT_TRUE(ram.Internal());
  for (std::uint32_t i = 0; i < 0x4000; ++i) ASSERT_EQ(ram[i], 0);

  ram.Mirror(0x8000);  // grows again, still zeros
  EXPECT_EQ(ram.Capacity(), 0x8000U);
  for (std::uint32_t i = 0; i < 0x8000; ++i) ASSERT_EQ(ram[i], 0);
}

TEST(Ram, MirrorNeverGrowsABorrowedBlock) {
  std::vector<std::uint8_t> outside(0x10000, 0xEE);
  Ram ram;
  // Borrowing 0x6000 bytes gives a capacity of 0x8000, and Mirror writes up to that capacity. The
  // lender must therefore provide the rounded-up length, not just the size; the vector here is
  // larger still.
  ram.Set(0x6000, outside.data());
  for (std::uint32_t i = 0; i < 0x6000; ++i) ram[i] = Pattern(i);
  ram.Mirror(0x10000);
  EXPECT_EQ(ram.Mem(), outside.data());
  EXPECT_EQ(ram.Capacity(), 0x8000U);
  EXPECT_TRUE(Repeats(ram, 0x6000, 0x4000, 0x2000)) << "the fill inside its capacity still happens";
  EXPECT_EQ(outside[0x8000], 0xEE) << "nothing written past the capacity";
}
