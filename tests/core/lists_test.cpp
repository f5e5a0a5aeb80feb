/*
 * Tests the string list and pointer list containers: sorted insertion under each duplicates rule,
 * change notification and its batching with BeginUpdate and EndUpdate, comma text parsing and
 * quoting, freeing of owned objects, and stable sorting with index checks.
 */
#include <gtest/gtest.h>

#include "platform/core/classes.h"
#include "platform/core/lists.h"

using namespace kalvora;

TEST(StringList, SortedListsWithEachDuplicatesRule) {
  // One row per duplicates rule: whether adding a second "apple" throws, and how many lines the
  // list holds afterwards.
  struct Case {
    TDuplicates dup;
    bool throws;
    int count;
  } cases[] = {{dupIgnore, false, 3}, {dupAccept, false, 4}, {dupError, true, 3}};
  for (const Case& c : cases) {
    TStringList l;
    l.SetSorted(true);
    l.SetDuplicates(c.dup);
    for (const char* s : {"pear", "Apple", "fig"}) l.Add(s);
    // The comparison is case-insensitive by default, so "apple" matches "Apple". dupIgnore drops
    // it (3 lines), dupAccept keeps it (4 lines), and dupError throws and leaves 3 lines.
    if (c.throws) EXPECT_THROW(l.Add("apple"), EListError);
    else l.Add("apple");
    EXPECT_EQ(l.Count(), c.count);
    EXPECT_EQ(l.Strings(0), "Apple");
    // The sorted order is Apple, [apple], fig, pear, so "fig" sits at index 1 with three lines and
    // at index 2 with four.
    EXPECT_EQ(l.IndexOf("FIG"), c.count - 2);
    EXPECT_THROW(l.Insert(0, "x"), EListError);  // position is decided by the sort
  }

  TStringList cs;
  cs.SetCaseSensitive(true);
  cs.SetSorted(true);
  cs.SetDuplicates(dupAccept);
  for (const char* s : {"b", "B", "a", "A"}) cs.Add(s);
  // With case sensitivity on, upper-case letters sort before lower-case ones, and "b" is found
  // only at its own position, 3.
  EXPECT_EQ(cs.CommaText(), "A,B,a,b");
  EXPECT_EQ(cs.IndexOf("b"), 3);
}

TEST(StringList, ChangeEventsFireOncePerChange) {
  TStringList l;
  int changing = 0, changed = 0;
  l.OnChanging = [&](TObject*) { ++changing; };
  l.OnChange = [&](TObject*) { ++changed; };
  l.Add("a");
  l.Add("b");
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(changing, 2);
  // The updates nest. Changes made inside them fire nothing until the outermost EndUpdate, which
  // fires one OnChanging and one OnChange for all three edits.
  l.BeginUpdate();
  l.Add("c");
  l.Delete(0);
  l.BeginUpdate();
  l.Clear();
  l.EndUpdate();
  EXPECT_EQ(changed, 2);
  l.EndUpdate();
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(changing, 3);
  TStringList src;
  // Both CR LF and a bare LF end a line, and Text joins the lines back with LF and adds a trailing
  // one.
  src.SetText("x\r\ny\nz");
  l.Assign(&src);  // one change for the whole copy
  EXPECT_EQ(changed, 4);
  EXPECT_EQ(l.Text(), "x\ny\nz\n");
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
  TStringList l;
  // Spaces before a field are dropped, a doubled quote inside quotes becomes one quote, and ",,"
  // gives an empty line.
  l.SetCommaText(R"(one, "two words","say ""hi""",,last)");
  ASSERT_EQ(l.Count(), 5);
  EXPECT_EQ(l.Strings(1), "two words");
  EXPECT_EQ(l.Strings(2), "say \"hi\"");
  EXPECT_EQ(l.Strings(3), "");
  // On output, only the fields that hold spaces or quotes are quoted again.
  EXPECT_EQ(l.CommaText(), R"(one,"two words","say ""hi""",,last)");
  l.SetValues("key", "v");
  // Names in name=value lines are matched without regard to case.
  EXPECT_EQ(l.Values("KEY"), "v");
  EXPECT_THROW(l.Strings(99), EListError);
}

TEST(StringList, OwnedObjectsAreFreedWithTheirLines) {
  int alive = 0;
  struct TCounted : TObject {
    int& n;
    explicit TCounted(int& c) : n(c) { ++n; }
    ~TCounted() override { --n; }
  };
  {
    // The true argument makes the list own its objects, so Delete frees the object of the deleted
    // line and the destructor frees the rest.
    TStringList l(true);
    l.AddObject("a", new TCounted(alive));
    l.AddObject("b", new TCounted(alive));
    l.Delete(0);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

TEST(List, SortIsStableAndBoundsAreChecked) {
  int v[] = {3, 1, 3, 2};
  TList l;
  for (int& x : v) l.Add(&x);
  l.Sort([](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
  EXPECT_EQ(l.Items(0), &v[1]);
  EXPECT_EQ(l.Items(2), &v[0]);  // equal values keep their order
  EXPECT_EQ(l.Items(3), &v[2]);
  // An index equal to Count is already out of range.
  EXPECT_THROW(l.Items(4), EListError);
  // Remove returns the index the pointer had. After the sort, v[3] (value 2) is at index 1.
  EXPECT_EQ(l.Remove(&v[3]), 1);
  EXPECT_EQ(l.Count(), 3);
}
