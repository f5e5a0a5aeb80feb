// The advanced control base: rectangles with and without the border, the background and the
// wallpaper, unchanged setters, the scroll bars with their grip on either side, and the
// scrolling contract (the largest offset, re-clamping when the content shrinks, the update
// bracket).
#include <functional>

#include "controls/support.h"
#include "kv/kvAdvancedControls/kvAdvancedControl.h"
#include "platform/graphics/png.h"
#include "platform/themes/stylemanager.h"

using namespace kalvora;

using namespace kvtest;

namespace {
// An item control of Count rows ItemHeight high, drawn in alternating colours; it counts its
// paints and the bar's changes it saw.
class TRowsProbe : public TkvAdvancedScrollingControl {
public:
  // The probe has no rows until SetCount, so a fresh probe reports no scroll range and draws only
  // its background.
  explicit TRowsProbe(TComponent* AOwner) : TkvAdvancedScrollingControl(AOwner) {}
  int Count = 0;
  int ItemHeight = 20;
  int Draws = 0;
  int RowsDrawn = 0;
  std::vector<bool> ChangingSeen;
  // Reports the content as Count rows of ItemHeight pixels from 0, with one content rectangle as
  // the page and the current offset as the position.
  void GetScrollInfo(int& AMin, int& AMax, int& APage, int& APosition) override {
    TRect c;
    GetContentRect(c);
    AMin = 0;
    AMax = Count * ItemHeight;
    APage = c.Height();
    APosition = FScrollOffset;
    // When every row fits, both values become 0; for example 5 rows of 20 make 100 pixels, which
    // is within a 146-pixel view. The test that sets the count to 0 expects no vertical bar in
    // that case.
    if (APage >= AMax) AMax = APage = 0;
  }
  // The scroll info is updated first so that the repaint uses the re-clamped offset. Inside
  // BeginUpdateItems the tests expect neither a bar nor a paint until EndUpdateItems.
  void SetCount(int N) {
    Count = N;
    UpdateScrollInfo();
    RePaintControl();
  }
  using TkvAdvancedScrollingControl::CreateHorzScrollBar;
  using TkvAdvancedScrollingControl::CreateVertScrollBar;
  using TkvAdvancedScrollingControl::SetVertScrollInfo;
  using TkvAdvancedScrollingControl::UpdateScrollInfo;

protected:
  // One step is one row, so the tests expect a SmallChange of 20 and a wheel notch of 20 pixels.
  int ScrollStep() const override { return ItemHeight; }
  bool CanDrawContent() override { return Count > 0; }
  // Each paint is counted, so the tests can prove that a setter or an update bracket painted once
  // or not at all.
  void Draw(TCanvas* ACanvas, TkvsCtrlState State) override {
    ++Draws;
    TkvAdvancedScrollingControl::Draw(ACanvas, State);
  }
  void DrawContent(TCanvas* ACanvas, const TRect& R) override {
    // Only the rows that show.
    const int first = FirstItemBeyond(Count, FScrollOffset, [&](int i) { return (i + 1) * ItemHeight; });
    // The loop stops at the first row whose top, i * ItemHeight - FScrollOffset, reaches the
    // view's height. At offset 10000 with a 146-pixel view, rows 500 to 507 are drawn and row 508
    // starts at 160, so the update-bracket test expects at most 9 rows.
    for (int i = first; i < Count && i * ItemHeight - FScrollOffset < R.Height(); ++i) {
      ++RowsDrawn;
      ACanvas->Brush()->SetColor(i % 2 ? clSilver : clWhite);
      ACanvas->FillRect(TRect(R.Left, R.Top + i * ItemHeight - FScrollOffset, R.Right,
                              R.Top + (i + 1) * ItemHeight - FScrollOffset));
    }
  }
  // Records whether the control was itself changing the bar when the change arrived, before the
  // base class turns the change into a scroll.
  void OnVertScrollBarChange(TObject* Sender) override {
    ChangingSeen.push_back(ChangingScrollInfo());
    TkvAdvancedScrollingControl::OnVertScrollBarChange(Sender);
  }
};

// Each test starts with a 200 x 150 probe at (20, 20) on a shown form, with its messages
// processed, so the probe has a window that can be captured.
class AdvancedTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 500, 400);
    probe = New<TRowsProbe>(form);
    probe->SetParent(form);
    probe->SetBounds(20, 20, 200, 150);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The sheet test switches the global style, so the system style is restored before the next
    // test.
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    ControlsTest::TearDown();
  }
  // Returns one pixel of the probe's own window, in window coordinates. A failed capture is
  // reported but the read still happens.
  uint32_t Shown(int x, int y) {
    TSurface s;
    EXPECT_TRUE(Headless::CaptureWindow(probe->Handle(), &s, true));
    return s.Row(y)[x];
  }
  TForm* form = nullptr;
  TRowsProbe* probe = nullptr;
};

// Builds a W x H PNG filled with one pixel value and returns a new picture that the caller owns;
// the test wraps it in a unique_ptr. Owner is not used.
TPicture* Picture(TComponent* Owner, int W, int H, uint32_t Pixel) {
  (void)Owner;
  auto* p = new TPicture();
  TPngImage png;
  png.SetSize(W, H);
  png.Pixels().Fill(Pixel);
  p->SetGraphic(&png);
  return p;
}
}  // namespace

// With the single border, both rectangles are inset by 2 on every side, so 200 x 150 becomes (2,
// 2, 198, 148). With no border they cover the whole control.
TEST_F(AdvancedTest, RectanglesWithAndWithoutTheBorder) {
  TRect content, client;
  probe->GetContentRect(content);
  probe->AdjustClientRect(client);
  EXPECT_EQ(content, TRect(2, 2, 198, 148));
  EXPECT_EQ(client, TRect(2, 2, 198, 148));
  probe->SetBorderStyle(kvbsNone);
  probe->GetContentRect(content);
  probe->AdjustClientRect(client);
  EXPECT_EQ(content, TRect(0, 0, 200, 150));
  EXPECT_EQ(client, TRect(0, 0, 200, 150));
  Application->ProcessMessages();
  EXPECT_EQ(Shown(0, 0), Shown(100, 75)) << "no frame is drawn";
}

TEST_F(AdvancedTest, WallpapersReplaceOrOverlayTheBackground) {
  auto* collection = New<TkvImageCollection>(form);
  struct TCase {
    TkvImageDrawStyle Style;
    uint32_t Pixel;
    bool Replaces;
  };
  // An opaque tile replaces the colour; a centred picture and a translucent tile go over it.
  const TCase cases[] = {{idsTile, 0xFF102030u, true}, {idsStretch, 0xFF102030u, true},
                         {idsCenter, 0xFF102030u, false}, {idsTile, 0x80402010u, false}};
  probe->SetColor(clYellow);
  probe->SetWallpapers(collection);
  // One image at a time: the collection is emptied, so index 0 is always the case under test.
  for (const TCase& c : cases) {
    collection->Images()->Clear();
    auto* item = collection->Images()->Add();
    std::unique_ptr<TPicture> pic(Picture(form, 16, 16, c.Pixel));
    item->SetPicture(pic.get());
    item->SetDrawStyle(c.Style);
    // The index goes to -1 and then back to 0 because an unchanged index would not repaint; the
    // next test checks that rule.
    probe->SetWallpaperIndex(-1);
    probe->SetWallpaperIndex(0);
    Application->ProcessMessages();
    const uint32_t corner = Shown(3, 3);  // a centred 16 x 16 picture does not reach it
    if (c.Replaces) EXPECT_EQ(corner, c.Pixel);
    else if (c.Style == idsCenter) EXPECT_EQ(corner, 0xFFFFFF00u);
    else EXPECT_NE(corner, 0xFFFFFF00u) << "a translucent tile over the yellow";
  }
  // An index equal to the count draws no wallpaper.
  probe->SetWallpaperIndex(1);
  Application->ProcessMessages();
  // With one image, index 1 is out of range, so the centre shows only the yellow colour.
  EXPECT_EQ(Shown(100, 75), 0xFFFFFF00u);
}

// Each setter receives the value it already holds, so Draws must not move. A real change of
// selection style then paints at once, with no message processing.
TEST_F(AdvancedTest, UnchangedSettersDoNotRepaint) {
  auto* collection = New<TkvImageCollection>(form);
  probe->SetWallpapers(collection);
  Application->ProcessMessages();
  const int before = probe->Draws;
  probe->SetBorderStyle(kvbsSingle);
  probe->SetBackgroundStyle(kvbgsColor);
  probe->SetWallpaperIndex(-1);
  probe->SetWallpapers(collection);
  probe->SetSelectionStyle(kvastStyled);
  Application->ProcessMessages();
  EXPECT_EQ(probe->Draws, before);
  probe->SetSelectionStyle(kvastGlow);
  EXPECT_EQ(probe->Draws, before + 1);
}

TEST_F(AdvancedTest, BarsAndGripSitOnTheReadingSide) {
  probe->CreateVertScrollBar();
  probe->CreateHorzScrollBar();
  // Both bars and the grip use the system thickness t, and they sit inside the 2-pixel border.
  const int t = GetSystemMetrics(SM_CYHSCROLL);
  ASSERT_NE(probe->ScrollGrip(), nullptr);
  EXPECT_EQ(probe->VertScrollBar()->BoundsRect(), TRect(198 - t, 2, 198, 148 - t));
  EXPECT_EQ(probe->HorzScrollBar()->BoundsRect(), TRect(2, 148 - t, 198 - t, 148));
  EXPECT_EQ(probe->ScrollGrip()->BoundsRect(), TRect(198 - t, 148 - t, 198, 148));
  TRect content;
  probe->GetContentRect(content);
  EXPECT_EQ(content, TRect(2, 2, 198 - t, 148 - t));
  probe->SetBiDiMode(bdRightToLeft);
  probe->SetBounds(20, 20, 200, 151);  // a size change lays the bars out again
  probe->SetBounds(20, 20, 200, 150);
  // Right to left mirrors the layout: the vertical bar and the grip move to the left edge, and the
  // content starts after t.
  EXPECT_EQ(probe->VertScrollBar()->BoundsRect(), TRect(2, 2, 2 + t, 148 - t));
  EXPECT_EQ(probe->HorzScrollBar()->BoundsRect(), TRect(2 + t, 148 - t, 198, 148));
  EXPECT_EQ(probe->ScrollGrip()->BoundsRect(), TRect(2, 148 - t, 2 + t, 148));
  probe->GetContentRect(content);
  EXPECT_EQ(content, TRect(2 + t, 2, 198, 148 - t));
}

TEST_F(AdvancedTest, ScrollInfoWithoutABarAndTheFlagOfItsOwnChanges) {
  probe->SetVertScrollInfo(0, 1000, 50, 100);  // no bar: nothing happens
  EXPECT_EQ(probe->VertScrollBar(), nullptr);
  probe->CreateVertScrollBar();
  probe->ChangingSeen.clear();
  // Position 100 is applied to the bar, but the offset stays 0 because every change raised here
  // arrives with ChangingScrollInfo true.
  probe->SetVertScrollInfo(0, 1000, 50, 100);
  ASSERT_FALSE(probe->ChangingSeen.empty());
  for (bool seen : probe->ChangingSeen) EXPECT_TRUE(seen);
  EXPECT_EQ(probe->ScrollOffset(), 0) << "the control's own update is no scroll request";
}

TEST_F(AdvancedTest, TheOffsetStopsAtTheEndAndFollowsShrinkingContent) {
  probe->SetCount(50);  // 1000 pixels in a 146-pixel view
  ASSERT_NE(probe->VertScrollBar(), nullptr);
  // The largest offset is the content height minus the view height: 1000 - 146 = 854.
  EXPECT_EQ(probe->MaxScrollOffset(), 1000 - 146);
  // The bar lets the user reach one pixel more; the offset stops at the end.
  TScrollBar* bar = probe->VertScrollBar();
  bar->SetPosition(bar->Max());
  EXPECT_EQ(probe->ScrollOffset(), 1000 - 146);
  // The small change is one ScrollStep (20) and the large change is one page (146).
  EXPECT_EQ(bar->SmallChange(), 20);
  EXPECT_EQ(bar->LargeChange(), 146);
  // Fewer items: the offset comes back with the content.
  probe->SetCount(10);
  // With 10 rows the content is 200 pixels, so the offset of 854 is clamped to 200 - 146 = 54.
  EXPECT_EQ(probe->ScrollOffset(), 200 - 146);
  // Clearing: no bar, offset 0.
  probe->SetCount(0);
  EXPECT_EQ(probe->ScrollOffset(), 0);
  EXPECT_EQ(probe->VertScrollBar(), nullptr);
  // The wheel: one step a notch, whatever the delta.
  probe->SetCount(50);
  probe->SetFocus();
  Move(probe, 50, 50);
  // A single wheel message of -360 moves by only one step of 20, and +120 moves one step back to
  // 0.
  Headless::Wheel(-360);
  EXPECT_EQ(probe->ScrollOffset(), 20);
  Headless::Wheel(120);
  EXPECT_EQ(probe->ScrollOffset(), 0);
}

TEST_F(AdvancedTest, TheUpdateBracketPaintsAndUpdatesOnceAndOnlyVisibleRowsPaint) {
  Application->ProcessMessages();
  const int before = probe->Draws;
  probe->BeginUpdateItems();
  // A thousand count changes inside the bracket must neither paint nor create the bar.
  for (int i = 1; i <= 1000; ++i) probe->SetCount(i);
  EXPECT_EQ(probe->Draws, before);
  EXPECT_EQ(probe->VertScrollBar(), nullptr) << "the bar waits for the end";
  probe->EndUpdateItems();
  EXPECT_EQ(probe->Draws, before + 1);
  ASSERT_NE(probe->VertScrollBar(), nullptr);
  // After the bracket, one paint applies the final count: 1000 rows x 20 = 20000.
  EXPECT_EQ(probe->VertScrollBar()->Max(), 20000);
  probe->RowsDrawn = 0;
  // At offset 10000 rows 500 to 507 show, so at most 9 rows may be counted.
  probe->Scroll(10000);
  EXPECT_LE(probe->RowsDrawn, 9) << "only the rows that show are drawn";
}

// A bare advanced control with each border, background and selection style, with both bars and
// the grip, in the six looks: build/sheets/advancedbase.png.
TEST_F(AdvancedTest, SheetInTheSixLooks) {
  struct TLook {
    const char* Style;
    bool Classic;
  };
  // Each look pairs a style name with the classic flag; the system style appears twice, once plain
  // and once classic.
  const TLook looks[] = {{TStyleManager::SystemStyleName, false}, {TStyleManager::SystemStyleName, true},
                         {"Glossy", false}, {"Sapphire Kamri", false}, {"Aqua Light Slate", false},
                         {"TabletDark", false}};
  form->SetColor(clTeal);
  probe->SetCount(40);
  probe->CreateHorzScrollBar();
  probe->SetBounds(10, 10, 150, 110);
  auto* second = New<TRowsProbe>(form);
  second->SetParent(form);
  second->SetBounds(170, 10, 150, 110);
  second->SetBorderStyle(kvbsNone);
  second->SetBackgroundStyle(kvbgsFormBackground);
  auto* third = New<TRowsProbe>(form);
  third->SetParent(form);
  third->SetBounds(330, 10, 150, 110);
  third->SetBackgroundStyle(kvbgsTransparent);
  third->SetBiDiMode(bdRightToLeft);
  third->SetCount(40);
  third->CreateHorzScrollBar();
  // The sheet is a grid of 2 columns by 3 rows, each cell 480 x 130, one cell per look.
  TBitmap sheet(2 * 480, 3 * 130);
  for (size_t l = 0; l < std::size(looks); ++l) {
    TStyleManager::SetStyle(looks[l].Style);
    TStyleManager::SetClassicLook(looks[l].Classic);
    Application->ProcessMessages();
    TSurface shot;
    ASSERT_TRUE(Headless::CaptureWindow(form->Handle(), &shot, true));
    for (int y = 0; y < 130; ++y)
      for (int x = 0; x < 480; ++x)
        sheet.ScanLine(static_cast<int>(l / 2) * 130 + y)[static_cast<int>(l % 2) * 480 + x] = shot.Row(y)[x] | 0xFF000000u;
  }
  // TearDown restores only the style, so the classic flag is reset here.
  TStyleManager::SetClassicLook(false);
  sheet.SaveToFile(String(KV_SHEETS_DIR) + "/advancedbase.png");
}
