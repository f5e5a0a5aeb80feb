// The counted sequence under the list windows: indexes, inserts, erases, ordered walks and
// sorted places agree with a plain vector through many random changes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/widgets/itemsequence.h"

using namespace kalvora::kvwgt;

namespace {
// Checks size and every index first, then walks with ForEach from a third of the way in; the
// callback returns true to keep going, and every call must carry the index it is at, in order.
// ASSERT_EQ stops only this helper, not the calling test.
void ExpectSame(TItemSequence<int>& s, const std::vector<int>& v) {
  ASSERT_EQ(s.size(), v.size());
  for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(s[i], v[i]) << "at " << i;
  // Walking from anywhere gives the same items.
  size_t from = v.size() / 3, seen = from;
  s.ForEach(from, [&](size_t i, int x) {
    EXPECT_EQ(i, seen);
    EXPECT_EQ(x, v[i]);
    ++seen;
    return true;
  });
  // The walk must reach the end. With 7 items, from is 2, the walk visits 2 to 6 and seen ends at
  // 7. With none, from and seen stay 0.
  EXPECT_EQ(seen, std::max(from, v.size()));
}
}  // namespace

TEST(ItemSequence, AgreesWithAVectorThroughRandomChanges) {
  // The fixed seed makes every run make the same changes.
  std::mt19937 rng(11);
  TItemSequence<int> s;
  std::vector<int> v;
  for (int round = 0; round < 20000; ++round) {
    // Values 0 to 5 insert (about 60%), 6 to 8 erase (30%), 9 negates (10%). An empty vector
    // always inserts, because erase and negate need an index below size.
    unsigned op = rng() % 10;
    if (op < 6 || v.empty()) {
      // The modulus is size + 1, so at may equal size and the item goes on the end.
      size_t at = rng() % (v.size() + 1);
      int x = static_cast<int>(rng() % 1000);
      s.insert(at, x);
      v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), x);
    } else if (op < 9) {
      size_t at = rng() % v.size();
      s.erase(at);
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      size_t at = rng() % v.size();
      // Writes through operator[] must change the stored item, not a copy of it.
      s[at] = -s[at];
      v[at] = -v[at];
    }
    // A full comparison every 2000 rounds keeps the test quick and still finds a drift close to
    // where it began.
    if (round % 2000 == 0) ExpectSame(s, v);
  }
  ExpectSame(s, v);
  // Emptied one by one from the front, then filled again.
  while (!v.empty()) {
    // Erasing index 0 over and over takes the sequence down to nothing from the front.
    s.erase(0);
    v.erase(v.begin());
  }
  ExpectSame(s, v);
  // Refilling after the sequence is empty checks that push_back still works once everything is
  // gone.
  for (int i = 0; i < 500; ++i) {
    s.push_back(i);
    v.push_back(i);
  }
  ExpectSame(s, v);
}

TEST(ItemSequence, SortedPlacesKeepEqualItemsInTheOrderTheyCame) {
  std::mt19937 rng(3);
  TItemSequence<std::pair<int, int>> s;
  // The key comes first and the item second: the comparison asks whether key < item.first.
  auto less = [](int key, const std::pair<int, int>& item) { return key < item.first; };
  for (int i = 0; i < 30000; ++i) {
    int key = static_cast<int>(rng() % 500);
    // Inserting at UpperBound puts the new pair after every pair with an equal key, so among equal
    // keys the arrival numbers in second rise.
    s.insert(s.UpperBound(key, less), {key, i});
  }
  ASSERT_EQ(s.size(), 30000u);
  for (size_t i = 1; i < s.size(); ++i) {
    ASSERT_LE(s[i - 1].first, s[i].first);
    if (s[i - 1].first == s[i].first) {
      ASSERT_LT(s[i - 1].second, s[i].second) << "equal keys stay in order";
    }
  }
  // Keys run from 0 to 499, so -1 is below all of them and gives 0, and 1000 is above all of them
  // and gives size.
  EXPECT_EQ(s.UpperBound(-1, less), 0u);
  EXPECT_EQ(s.UpperBound(1000, less), s.size());
}

TEST(ItemSequence, AssignAndTakeAllMoveEverythingInOrder) {
  TItemSequence<std::string> s;
  std::vector<std::string> v;
  for (int i = 0; i < 5000; ++i) v.push_back("item " + std::to_string(i));
  // Assign fills the sequence from the vector in the vector's order.
  s.Assign(v);
  ASSERT_EQ(s.size(), v.size());
  EXPECT_EQ(s[0], "item 0");
  EXPECT_EQ(s[4999], "item 4999");
  s.insert(2500, "middle");
  EXPECT_EQ(s[2500], "middle");
  EXPECT_EQ(s[2501], "item 2500");
  // TakeAll hands back all 5001 items in order and leaves s with none.
  std::vector<std::string> all = s.TakeAll();
  EXPECT_TRUE(s.empty());
  ASSERT_EQ(all.size(), 5001u);
  EXPECT_EQ(all[2500], "middle");
  EXPECT_EQ(all.back(), "item 4999");
  // A moved sequence takes the items along.
  s.Assign(all);
  // The test requires the moved-from sequence to be empty afterwards.
  TItemSequence<std::string> moved = std::move(s);
  EXPECT_EQ(moved.size(), 5001u);
  EXPECT_TRUE(s.empty());
}
