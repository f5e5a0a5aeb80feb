// The edit's text model: positions over lines, replacements across lines, word stops and the
// cleaning of incoming text.
#include <gtest/gtest.h>

#include <random>

#include "platform/widgets/edittext.h"

using namespace kalvora;
using namespace kalvora::kvwgt;

TEST(PrefixSums, AgreeWithPlainSumsThroughChanges) {
  std::mt19937 rng(7);
  std::vector<int> v(1000);
  for (int& x : v) x = static_cast<int>(rng() % 9) + 1;
  TPrefixSums p;
  p.Assign(v);
  for (int round = 0; round < 200; ++round) {
    int i = static_cast<int>(rng() % v.size());
    v[static_cast<size_t>(i)] = static_cast<int>(rng() % 9) + 1;
    p.Set(i, v[static_cast<size_t>(i)]);
    int count = static_cast<int>(rng() % (v.size() + 1));
    int sum = 0;
    for (int k = 0; k < count; ++k) sum += v[static_cast<size_t>(k)];
    ASSERT_EQ(p.Sum(count), sum);
    // Find inverts Sum: the index whose range holds the position.
    int pos = static_cast<int>(rng() % static_cast<unsigned>(p.Total()));
    int at = p.Find(pos);
    ASSERT_LE(p.Sum(at), pos);
    ASSERT_GT(p.Sum(at + 1), pos);
  }
}

TEST(EditText, PositionsCountCodePointsAndBreaks) {
  TEditText t(true);
  t.SetText("ab\n€\n\nxyz");
  EXPECT_EQ(t.LineCount(), 4);
  EXPECT_EQ(t.Length(), 2 + 1 + 1 + 1 + 0 + 1 + 3);
  struct {
    int pos, line;
  } const where[] = {{0, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 3}, {9, 3}};
  for (auto w : where) EXPECT_EQ(t.LineOf(w.pos), w.line) << w.pos;
  EXPECT_EQ(t.LineStart(3), 6);
  EXPECT_EQ(t.At(2), U'\n');
  EXPECT_EQ(t.At(3), U'€');
  EXPECT_EQ(t.Range(1, 7), "b\n€\n\nx");
}

TEST(EditText, ReplacementsAcrossLines) {
  TEditText t(true);
  t.SetText("one\ntwo\nthree");
  TLineChange c = t.Replace(2, 9, "X\nY");  // "on" + "X\nY" + "hree"
  EXPECT_EQ(t.Text(), "onX\nYhree");
  EXPECT_EQ(c.First, 0);
  EXPECT_EQ(c.Removed, 3);
  EXPECT_EQ(c.Inserted, 2);
  c = t.Replace(1, 1, "");
  EXPECT_EQ(c.Removed, 1);
  EXPECT_EQ(c.Inserted, 1);
  TEditText single(false);
  single.SetText("a\nb");  // a single-line text keeps a line feed as a character of its line
  EXPECT_EQ(single.LineCount(), 1);
}

TEST(EditText, WordStops) {
  TEditText t(true);
  t.SetText("Hello, wörld  x\nnext");
  EXPECT_EQ(t.WordRight(0), 5);    // "Hello"
  EXPECT_EQ(t.WordRight(5), 7);    // ", " to the word
  EXPECT_EQ(t.WordRight(7), 14);   // "wörld  " (letters outside ASCII are word characters)
  EXPECT_EQ(t.WordRight(15), 16);  // the line end is a stop
  EXPECT_EQ(t.WordLeft(16), 15);
  EXPECT_EQ(t.WordLeft(14), 7);
  EXPECT_EQ(t.WordAt(9), std::make_pair(7, 14));
  EXPECT_EQ(t.WordAt(5), std::make_pair(5, 6));  // the comma alone
}

TEST(EditText, CleaningIncomingText) {
  struct {
    const char* in;
    bool multi;
    const char* out;
  } const cases[] = {
      {"a\r\nb\rc\nd", true, "a\nb\nc\nd"},
      {"a\r\nb\rc\nd", false, "a b c d"},
      {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"\xF0\x9F\x98\x80", false, "\xF0\x9F\x98\x80"},
      {"x\x7F\x01y", false, "xy"},
  };
  for (auto& c : cases) EXPECT_EQ(CleanEditText(c.in, c.multi), c.out) << c.in;
}

// The quick check that text needs no cleaning, wherever in a long or short text the character
// that needs it lies (the check looks at eight bytes at a time), and cleaning agreeing with it.
TEST(CleanText, TheQuickCheckFindsWhatNeedsCleaning) {
  struct TSpecial {
    std::string Text;
    bool Clean, CleanInMemo;
  };
  const TSpecial specials[] = {{"", true, true},          {"\t", true, true},          {"\n", false, true},
                               {"\r", false, false},      {std::string(1, '\0'), false, false}, {"\x01", false, false},
                               {"\x1F", false, false},    {"\x7F", false, false},      {"\xC3\xA9", true, true},
                               {"\xE2\x82\xAC", true, true}, {"\xF0\x9F\x98\x80", true, true}, {"\xFF", false, false},
                               {"\xC3", false, false},    {"\xED\xA0\x80", false, false}, {"~ ", true, true}};
  for (size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 40u})
    for (size_t at = 0; at <= length; at += 3)
      for (const TSpecial& special : specials)
        for (bool multi : {false, true}) {
          std::string text(length, 'a');
          text.insert(at, special.Text);
          bool clean = multi ? special.CleanInMemo : special.Clean;
          EXPECT_EQ(IsCleanEditText(text, multi), clean) << "length " << length << " at " << at << " multi " << multi;
          EXPECT_EQ(CleanEditText(text, multi) == text, clean);
        }
}
