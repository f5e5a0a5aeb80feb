// The styled memo: a disabled memo drawing its lines itself (one less than show, never past the
// last), the wallpaper staying put while the text scrolls, one line per wheel notch, a
// transparent memo showing its parent, the native memo painting only text, and the defaults.
#include <memory>

#include "controls/support.h"
#include "support/ink.h"
#include "kv/kvControls/kvControls.h"
#include "kv/kvControls/kvMemo.h"
#include "kvControls/panels_support.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/surface.h"
#include "platform/themes/stylemanager.h"
#include "platform/widgets/widgetmsgs.h"

using namespace kalvora;
using namespace kvtest;

namespace {
uint32_t Pixel(TColor c) {
  const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(c));
  return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

class MemoTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    TStyleManager::SetClassicLook(false);
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    form = MakeForm(100, 100, 500, 400);
    form->Show();
  }
  // A memo whose client area holds Visible lines of its font and a few pixels more.
  TkvMemo* AddMemo(int Lines, int Visible) {
    auto* memo = New<TkvMemo>(form);
    memo->SetParent(form);
    memo->SetBounds(10, 10, 184, 100);
    for (int i = 1; i <= Lines; ++i) memo->Lines()->Add("Line" + IntToStr(i));
    TBitmap measure(1, 1);
    measure.Canvas()->SetFont(memo->Font());
    lineHeight = measure.Canvas()->TextHeight("Wq");
    memo->SetHeight(memo->Height() - memo->ClientHeight() + Visible * lineHeight + 3);
    Application->ProcessMessages();
    // Adding lines left the caret, and the view, at the end.
    SendMessage(memo->Handle(), WM_VSCROLL, SB_TOP, 0);
    Application->ProcessMessages();
    return memo;
  }
  static std::unique_ptr<TSurface> Shot(TWinControl* c) {
    Application->ProcessMessages();
    auto s = std::make_unique<TSurface>();
    EXPECT_TRUE(Headless::CaptureWindow(c->Handle(), s.get(), true));
    return s;
  }
  // Pixels of a band of rows that are not the ground.
  static int Ink(const TSurface& s, int Top, int Bottom, uint32_t Ground) {
    int n = 0;
    for (int y = std::max(0, Top); y < std::min(Bottom, s.Height()); ++y)
      for (int x = 0; x < s.Width(); ++x) n += (s.Row(y)[x] | 0xFF000000u) != Ground;
    return n;
  }

  TForm* form = nullptr;
  int lineHeight = 0;
};

TEST_F(MemoTest, ADisabledMemoWithThreeVisibleLinesDrawsTwoOfThem) {
  TkvMemo* memo = AddMemo(10, 3);
  memo->SetEnabled(false);
  EXPECT_EQ(memo->DisabledLineCount(), 2);
  auto s = Shot(memo);
  const uint32_t ground = Pixel(clWindow);
  const int top = 1;  // the client area inflated by 1
  EXPECT_GT(Ink(*s, top, top + lineHeight, ground), 0);
  EXPECT_GT(Ink(*s, top + lineHeight, top + 2 * lineHeight, ground), 0);
  EXPECT_EQ(Ink(*s, top + 2 * lineHeight, s->Height(), ground), 0);
  // In the disabled colour: the ink is the ground blended towards clGrayText, some of it well
  // covered (the client area less its one-pixel frame).
  int strongest = 0, other = 0;
  for (int y = 1; y < s->Height() - 1; ++y)
    for (int x = 1; x < s->Width() - 1; ++x) {
      const int a = InkCoverage(s->Row(y)[x], ground, Pixel(clGrayText));
      if (a < 0) ++other;
      else strongest = std::max(strongest, a);
    }
  EXPECT_EQ(other, 0) << "ink of another colour";
  EXPECT_GE(strongest, 192);
}

TEST_F(MemoTest, ADisabledMemoNeverReadsPastItsLastLine) {
  struct Case {
    int Lines, Visible, Expected;
  };
  for (const Case& c : {Case{1, 3, 1}, Case{0, 3, 1} /* an empty memo has one empty display line */, Case{2, 6, 2}, Case{20, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.Lines << " lines, " << c.Visible << " visible");
    TkvMemo* memo = AddMemo(c.Lines, c.Visible);
    memo->SetEnabled(false);
    EXPECT_EQ(memo->DisabledLineCount(), c.Expected);
    Shot(memo);
    Free(memo);
  }
  // Scrolled to the end: only the lines left below the first visible one.
  TkvMemo* memo = AddMemo(8, 5);
  SendMessage(memo->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  memo->SetEnabled(false);
  const int first = static_cast<int>(SendMessage(memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0));
  EXPECT_EQ(memo->DisabledLineCount(), std::min(4, 8 - first));
}

TEST_F(MemoTest, TheWallpaperStaysPutWhileTheTextScrolls) {
  auto* wallpapers = New<TkvImageCollection>(form);
  MakePattern(wallpapers->Images()->Add()->Picture(), 7, 5);
  TkvMemo* memo = AddMemo(30, 4);
  memo->SetWallpapers(wallpapers);
  memo->SetWallpaperIndex(0);
  const TPicture* picture = wallpapers->Images()->Items(0)->Picture();
  auto check = [&](const char* When) {
    auto s = Shot(memo);
    // Right of the short lines: the wallpaper as tiled from the client's corner.
    for (int y = 0; y < s->Height(); y += 3) {
      const int x = s->Width() - 10;
      ASSERT_EQ((s->Row(y)[x] | 0xFF000000u), PatternPixel(picture, x, y)) << When << " y " << y;
    }
  };
  check("before");
  SendMessage(memo->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessage(memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  check("after a line");
  SendMessage(memo->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  check("after a page");
  // An index outside the collection draws no wallpaper.
  memo->SetWallpaperIndex(1);
  auto s = Shot(memo);
  EXPECT_EQ((s->Row(2)[s->Width() - 10] | 0xFF000000u), Pixel(clWindow));
}

TEST_F(MemoTest, EachWheelNotchScrollsOneLine) {
  TkvMemo* memo = AddMemo(30, 4);
  memo->SetFocus();
  TPoint p = At(memo, 20, 10);
  Headless::MouseMove(p.X, p.Y);
  Headless::Wheel(-WHEEL_DELTA);
  Application->ProcessMessages();
  EXPECT_EQ(SendMessage(memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  Headless::Wheel(-WHEEL_DELTA);
  Headless::Wheel(-WHEEL_DELTA);
  Application->ProcessMessages();
  EXPECT_EQ(SendMessage(memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  Headless::Wheel(WHEEL_DELTA);
  Application->ProcessMessages();
  EXPECT_EQ(SendMessage(memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 2);
}

TEST_F(MemoTest, ATransparentMemoShowsItsParentAndTypingKeepsTheBackground) {
  form->SetColor(RGB(0, 150, 0));
  TkvMemo* memo = AddMemo(3, 4);
  memo->SetTransparent(true);
  auto s = Shot(memo);
  EXPECT_EQ((s->Row(s->Height() - 3)[s->Width() - 10] | 0xFF000000u), Pixel(RGB(0, 150, 0)));
  // Typed text repaints only its line, still over the parent.
  memo->SetFocus();
  Headless::Char("x");
  Application->ProcessMessages();
  s = Shot(memo);
  EXPECT_EQ((s->Row(2)[s->Width() - 10] | 0xFF000000u), Pixel(RGB(0, 150, 0)));
  memo->SetTransparent(false);
  s = Shot(memo);
  EXPECT_EQ((s->Row(s->Height() - 3)[s->Width() - 10] | 0xFF000000u), Pixel(clWindow));
}

TEST_F(MemoTest, PublishedPropertiesHaveTheirDefaults) {
  ExpectDefaultsMatchRegistry<TkvMemo>();
  auto* memo = New<TkvMemo>(form);
  auto* wallpapers = New<TkvImageCollection>(form);
  memo->SetWallpapers(wallpapers);
  Free(wallpapers);
  EXPECT_EQ(memo->Wallpapers(), nullptr);
  SetPropText(memo, "WallpaperIndex", "2");
  EXPECT_EQ(memo->WallpaperIndex(), 2);
  SetPropText(memo, "Transparent", "True");
  EXPECT_TRUE(memo->Transparent());
}

}  // namespace
