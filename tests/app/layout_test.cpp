// Text that fits: on every page of the demonstration, in every look, no label's text crosses
// the bounds of another control, and every caption of the link bar fits its row. The pages are
// those the link bar names (DemoPages) whose class the program has, so a page added later is
// walked as soon as it exists.
#include "app/MainUnit.h"
#include "app/mainwindow_support.h"
#include "kv/kvControls/kvPanels.h"
#include "platform/themes/looks.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// Shown: the control and every parent visible.
bool Shown(const TControl* C) {
  for (; C; C = C->Parent())
    if (!C->Visible()) return false;
  return true;
}

bool Contains(const TRect& Outer, const TRect& Inner) {
  return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
         Inner.Bottom <= Outer.Bottom;
}

bool Crosses(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

bool IsAncestor(const TControl* Ancestor, const TControl* C) {
  for (C = C ? C->Parent() : nullptr; C; C = C->Parent())
    if (C == Ancestor) return true;
  return false;
}

// Every control below Parent.
void Collect(TWinControl* Parent, std::vector<TControl*>& Out) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    Out.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) Collect(w, Out);
  }
}

// A control's outer bounds in screen coordinates.
TRect ScreenBounds(const TControl* C) {
  const TPoint p = C->Parent() ? C->Parent()->ClientToScreen(C->BoundsRect().TopLeft()) : C->BoundsRect().TopLeft();
  return Bounds(p.X, p.Y, C->Width(), C->Height());
}

class DemoLayoutTest : public MainWindowTest {
protected:
  static void ChooseLook(const TLook& Look) {
    const std::vector<TDemoStyle>& styles = DemoStyles();
    for (size_t i = 0; i < styles.size(); ++i)
      if (SameText(styles[i].StyleName, Look.StyleName)) MainForm->ChooseStyle(i);
    ApplyLook(Look);
    Application->ProcessMessages();
  }
  // No label of the page shown has its text cross another shown control; answers the number
  // of labels checked.
  static int ExpectLabelsClear(const String& Where) {
    std::vector<TControl*> all;
    Collect(MainForm->CurrentFrame, all);
    int labels = 0;
    for (TControl* c : all) {
      auto* label = dynamic_cast<TkvLabel*>(c);
      if (!label || !Shown(label)) continue;
      ++labels;
      const TRect t = label->TextRect();
      const TPoint o = label->ClientToScreen(TPoint(0, 0));
      const TRect text(t.Left + o.X, t.Top + o.Y, t.Right + o.X, t.Bottom + o.Y);
      EXPECT_TRUE(Contains(ScreenBounds(MainForm->CurrentFrame), text))
          << Where << ": the text of " << label->Name() << " leaves the page";
      for (TControl* other : all) {
        if (other == label || !Shown(other) || IsAncestor(other, label) || IsAncestor(label, other)) continue;
        EXPECT_FALSE(Crosses(text, ScreenBounds(other)))
            << Where << ": the text of " << label->Name() << " (\"" << label->Caption() << "\") runs into "
            << other->Name();
      }
    }
    return labels;
  }
  static void ExpectLinkBarCaptionsFit(const String& Where) {
    TkvLinkBar* bar = MainForm->kvLinkBar1;
    for (int i = 0; i < bar->Items()->Count(); ++i) {
      bar->ScrollToItem(i);
      EXPECT_TRUE(Contains(bar->ItemRect(i), bar->CaptionRect(i)))
          << Where << ": \"" << bar->Items()->Items(i)->Caption() << "\" does not fit its row";
    }
    bar->ScrollToItem(0);
  }
};

}  // namespace

TEST_F(DemoLayoutTest, NoTextRunsIntoItsNeighboursOnAnyPageInAnyLook) {
  page1.reset();  // the real pages instead of the stand-ins
  page3.reset();
  int pages = 0, labels = 0;
  for (const TLook& look : Looks()) {
    ChooseLook(look);
    ExpectLinkBarCaptionsFit(look.Key);
    for (const TDemoPage& page : DemoPages()) {
      if (!FindClass(page.ClassName)) continue;  // not in the program yet
      Pick(page.ItemIndex);
      ASSERT_NE(MainForm->CurrentFrame, nullptr) << page.ClassName;
      ASSERT_EQ(MainForm->CurrentFrame->ClassName(), page.ClassName);
      Application->ProcessMessages();
      labels += ExpectLabelsClear(String(look.Key) + ", " + page.ClassName);
      ++pages;
    }
  }
  EXPECT_GE(pages, 6 * 7) << "the six looks of the standard pages and the about page at least";
  EXPECT_GE(labels, 6 * 20) << "the pages' labels were checked";
}
