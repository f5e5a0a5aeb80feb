// The header control: sections side by side, clicks, resizing by the divider within the
// section's limits with the track events, hit testing.
#include <vector>

#include "platform/widgets/header.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// Each test starts with a 500-wide form topped by a header of three 100-pixel sections, "Name",
// "Size" and "Date", where only "Size" has limits (60 to 150); the handlers write clicks, resizes
// and the begin and end of a track into log as text, and leave out track moves so a drag logs a
// short, fixed sequence.
struct HeaderTest : WidgetTest {
  TForm* form = nullptr;
  THeaderControl* header = nullptr;
  std::vector<String> log;
  void SetUp() override {
    WidgetTest::SetUp();
    form = MakeForm(50, 50, 500, 300);
    header = New<THeaderControl>(form);
    header->SetParent(form);
    for (const char* t : {"Name", "Size", "Date"}) {
      THeaderSection* s = header->Sections()->Add();
      s->SetText(t);
      s->SetWidth(100);
    }
    header->Sections()->Items(1)->SetMinWidth(60);
    header->Sections()->Items(1)->SetMaxWidth(150);
    header->OnSectionClick = TSectionNotifyEvent([this](THeaderControl*, THeaderSection* s) { log.push_back("click " + s->Text()); });
    header->OnSectionResize = TSectionNotifyEvent([this](THeaderControl*, THeaderSection* s) { log.push_back("resize " + s->Text() + " " + IntToStr(s->Width())); });
    header->OnSectionTrack = TSectionTrackEvent([this](THeaderControl*, THeaderSection*, int&, TSectionTrackState st) {
      if (st != tsTrackMove) log.push_back(st == tsTrackBegin ? "begin" : "end");
    });
    form->Show();
    Application->ProcessMessages();
  }
};

TEST_F(HeaderTest, SectionsLieSideBySide) {
  EXPECT_EQ(header->Align(), alTop);
  EXPECT_EQ(header->Width(), 500);
  // A section's Left is the sum of the widths before it: 100 + 100 = 200.
  EXPECT_EQ(header->Sections()->Items(2)->Left(), 200);
  TRect r;
  SendMessage(header->Handle(), HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.Left, 100);
  EXPECT_EQ(r.Right, 200);
  struct {
    int x;
    int item;
    UINT flags;
  } const hits[] = {{50, 0, HHT_ONHEADER}, {99, 0, HHT_ONDIVIDER}, {103, 0, HHT_ONDIVIDER},
                    {150, 1, HHT_ONHEADER}, {320, -1, HHT_NOWHERE}, {299, 2, HHT_ONDIVIDER}};
  for (auto h : hits) {
    HDHITTESTINFO info;
    info.pt = TPoint(h.x, 5);
    EXPECT_EQ(SendMessage(header->Handle(), HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), h.item) << h.x;
    EXPECT_EQ(info.flags, h.flags) << h.x;
  }
}

TEST_F(HeaderTest, ClickAndDragResize) {
  Click(header, 150, 8);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "click Size");
  header->Sections()->Items(0)->SetAllowClick(false);
  // Each press comes a second after the one before, so it stands apart from it.
  Headless::AdvanceTime(1000);
  Click(header, 50, 8);
  EXPECT_EQ(log.size(), 1u) << "a section that does not click";
  // Drag the divider after "Size" (at 200) far to the right: it stops at MaxWidth.
  log.clear();
  Headless::AdvanceTime(1000);
  // Asking Size for 100 + 200 = 300 pixels clamps to its 150, so Date starts at 100 + 150 = 250;
  // between "begin" and "end" there may be more resizes, hence only the first ones and the last
  // are checked.
  Drag(header, {200, 8}, {400, 8});
  EXPECT_EQ(header->Sections()->Items(1)->Width(), 150);
  EXPECT_EQ(header->Sections()->Items(2)->Left(), 250);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "begin");
  EXPECT_EQ(log[1], "resize Size 150");
  EXPECT_EQ(log.back(), "end");
  // And to the left: it stops at MinWidth.
  Headless::AdvanceTime(1000);
  // Dropping at 110 asks for 110 - 100 = 10 pixels, which clamps up to the 60 of MinWidth.
  Drag(header, {250, 8}, {110, 8});
  EXPECT_EQ(header->Sections()->Items(1)->Width(), 60);
  EXPECT_FALSE(Headless::MouseCaptured());
  // Code clamps too.
  header->Sections()->Items(1)->SetWidth(1000);
  EXPECT_EQ(header->Sections()->Items(1)->Width(), 150);
}

}  // namespace
