/*
 * Exercises the storage rules of Vector through its public calls: when it grows and by how much,
 * what happens when its own elements are the source, what a copy or move leaves behind, and how
 * requests too large to count in bytes fail.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <utility>

#include "core/ZvrVector.hpp"

using Vud::Core::Vector;

TEST(Vector, FullArrayGrowsToTwiceSizePlusOne) {
  Vector<std::uint32_t> v;
  EXPECT_EQ(v.Capacity(), 0u);
  v.PushBack(1);
  EXPECT_EQ(v.Capacity(), 2u);
  v.PushBack(2);
  v.PushBack(3);
  EXPECT_EQ(v.Capacity(), 6u);
  // With room for 8, the ninth element is the one that finds the array full, which gives (8 + 1) *
  // 2 = 18.
  v.Reserve(8);
  for (std::uint32_t i = 3; i < 9; ++i) v.PushBack(i + 1);
  EXPECT_EQ(v.Capacity(), 18u);
  ASSERT_EQ(v.Size(), 9u);
  for (std::uint32_t i = 0; i < 9; ++i) EXPECT_EQ(v[i], i + 1);
}

TEST(Vector, OwnElementsSurviveGrowth) {
  Vector<int> v;
  v.PushBack(7);
  v.PushBack(8);
  ASSERT_EQ(v.Size(), v.Capacity());
  // The argument refers into the full buffer that this call has to replace, so its value must be
  // taken before the old storage goes.
  v.PushBack(v[0]);
  EXPECT_EQ(v.Back(), 7);

  v.Append(v.Begin(), v.Size());
  ASSERT_EQ(v.Size(), 6u);
  const int expected[] = {7, 8, 7, 7, 8, 7};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(v[i], expected[i]);

  v.Assign(v.Begin() + 4, 2);
  ASSERT_EQ(v.Size(), 2u);
  EXPECT_EQ(v[0], 8);
  EXPECT_EQ(v[1], 7);
}

TEST(Vector, CopyMoveAndRelease) {
  const char text[] = "abc";
  Vector<char> a(text, 3);
  Vector<char> b(a);
  a[0] = 'x';
  EXPECT_EQ(b[0], 'a');
  Vector<char> c(std::move(b));
  EXPECT_EQ(b.Size(), 0u);
  EXPECT_EQ(b.Begin(), nullptr);
  ASSERT_EQ(c.Size(), 3u);
  EXPECT_EQ(c[2], 'c');
  c = a;
  EXPECT_EQ(c[0], 'x');
  c.PopBack();
  EXPECT_EQ(c.Size(), 2u);
  c.Clear();
  EXPECT_TRUE(c.Empty());
  EXPECT_GE(c.Capacity(), 2u);
  c.Destroy();
  EXPECT_EQ(c.Capacity(), 0u);
}

TEST(Vector, OversizedRequestsThrowOutOfMemory) {
  Vector<std::uint32_t> v;
  // This count times four bytes does not fit in size_t, so the request must throw instead of
  // wrapping round.
  EXPECT_THROW(v.Reserve(std::numeric_limits<std::size_t>::max()), std::bad_alloc);
  EXPECT_THROW(v.Resize(std::numeric_limits<std::size_t>::max() / 2), std::bad_alloc);
  EXPECT_EQ(v.Size(), 0u);
  EXPECT_THROW(Vector<void>::Product(std::numeric_limits<std::size_t>::max(), 2), std::bad_alloc);
  EXPECT_THROW(Vector<void>::Sum(std::numeric_limits<std::size_t>::max(), 1), std::bad_alloc);
  EXPECT_EQ(Vector<void>::Malloc(0), nullptr);
}
