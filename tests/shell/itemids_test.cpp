// Item identifier lists: the byte format, the helpers' edge cases and the task allocator.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/shell/shellapi.h"

using namespace kalvora;

namespace {
// A list of raw items, each given as its payload bytes.
PItemIDList MakeRaw(const std::vector<std::string>& payloads) {
  // Each item is a two-byte little-endian count that includes the count itself, followed by the
  // payload; for "a" the count is 1 + 2 = 3, stored 03 00.
  std::string bytes;
  for (const std::string& p : payloads) {
    const size_t cb = p.size() + 2;
    bytes += static_cast<char>(cb & 0xFF);
    bytes += static_cast<char>(cb >> 8);
    bytes += p;
  }
  // A zero count ends the list, so a list of n items takes the sum of their counts plus 2 bytes.
  bytes += std::string(2, '\0');
  // The bytes are copied into a block from the same task allocator whose blocks the allocator test
  // counts.
  auto* l = static_cast<PItemIDList>(CoTaskMemAlloc(bytes.size()));
  memcpy(l, bytes.data(), bytes.size());
  return l;
}
}  // namespace

TEST(ItemIdLists, SizesCountsAndTheLittleEndianFormat) {
  EXPECT_EQ(ILGetSize(nullptr), 0u);
  TItemIdList empty(ILCreateEmpty());
  EXPECT_EQ(ILGetSize(empty.Get()), 2u) << "the desktop's list is the terminator alone";
  EXPECT_TRUE(ILIsEmpty(empty.Get()));
  EXPECT_EQ(ILCount(empty.Get()), 0u);
  // A 300-byte payload needs the high byte of the count: 302 = 0x012E, stored 2E 01.
  TItemIdList three(MakeRaw({"a", std::string(300, 'x'), "bc"}));
  const auto* b = reinterpret_cast<const uint8_t*>(three.Get());
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(b[3], 0x2E);
  EXPECT_EQ(b[4], 0x01);
  EXPECT_EQ(ILCount(three.Get()), 3u);
  // The counts 3, 302 and 4 (for "a", the 300 x's and "bc") plus the 2-byte terminator give 311
  // bytes.
  EXPECT_EQ(ILGetSize(three.Get()), 3u + 302u + 4u + 2u);
  EXPECT_TRUE(ILIsValid(three.Get(), ILGetSize(three.Get())));
  // One byte short, the terminator's second byte lies outside the given size, so the list is
  // refused.
  EXPECT_FALSE(ILIsValid(three.Get(), ILGetSize(three.Get()) - 1)) << "a missing terminator";
  // The terminator alone has no next item, so the walk ends in null instead of pointing past the
  // list.
  EXPECT_EQ(ILNext(empty.Get()), nullptr);
}

TEST(ItemIdLists, CombineCloneAndCutKeepTheFormat) {
  TItemIdList a(MakeRaw({"one", "two"})), b(MakeRaw({"three"}));
  TItemIdList joined(ILCombine(a.Get(), b.Get()));
  EXPECT_EQ(ILCount(joined.Get()), 3u);
  // Joining keeps a single terminator: the two sizes minus the 2 bytes of the first list's
  // terminator.
  EXPECT_EQ(ILGetSize(joined.Get()), ILGetSize(a.Get()) + ILGetSize(b.Get()) - 2);
  TItemIdList withNil(ILCombine(nullptr, b.Get()));
  ASSERT_EQ(ILGetSize(withNil.Get()), ILGetSize(b.Get())) << "joining nil with L clones L";
  EXPECT_EQ(memcmp(withNil.Get(), b.Get(), ILGetSize(b.Get())), 0);
  TItemIdList first(ILCloneFirst(joined.Get()));
  EXPECT_EQ(ILCount(first.Get()), 1u);
  TItemIdList cut(ILClone(joined.Get()));
  EXPECT_TRUE(ILRemoveLastID(cut.Get()));
  EXPECT_EQ(ILCount(cut.Get()), 2u);
  EXPECT_EQ(memcmp(cut.Get(), a.Get(), ILGetSize(a.Get())), 0);
  EXPECT_FALSE(ILRemoveLastID(nullptr));
  TItemIdList empty(ILCreateEmpty());
  EXPECT_FALSE(ILRemoveLastID(empty.Get()));
  // The last of three items is reached by stepping past the first two.
  EXPECT_EQ(ILFindLastID(joined.Get()), ILNext(ILNext(joined.Get())));
}

TEST(ItemIdLists, TheTaskAllocatorCountsItsBlocksAndRefusesForeignOnes) {
  TComPtr<IMalloc> m;
  ASSERT_EQ(SHGetMalloc(m.Put()), S_OK);
  const size_t before = ShellAllocatedBlocks();
  void* p = m->Alloc(10);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(m->GetSize(p), 10u);
  EXPECT_EQ(m->DidAlloc(p), 1);
  EXPECT_EQ(ShellAllocatedBlocks(), before + 1);
  char local[32] = {};
  EXPECT_EQ(m->DidAlloc(local + 16), 0);
  m->Free(local + 16);  // not ours: ignored, nothing breaks
  m->Free(p);
  EXPECT_EQ(ShellAllocatedBlocks(), before);
  // 2^50 bytes cannot be had, and the allocator reports that with null.
  EXPECT_EQ(m->Alloc(size_t{1} << 50), nullptr) << "an impossible size fails instead of throwing";
}
