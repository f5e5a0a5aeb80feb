// TkvButtonsBar: the section buttons' stacks around the open section, items scrolled one at a
// time with scroll buttons only when needed, the selection kept (or not) across a look change,
// the model changed from inside the clicks of its own buttons, the mended faults (an invalid
// section, the application's OnResize, one section click), the round trip, and the
// demonstration page's bar in every button, item and panel style in the six looks.
#include "controls/support.h"
#include "support/assets.h"
#include "kv/kvAdvancedControls/kvButtonsBar.h"
#include "platform/graphics/bitmap.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"

using namespace kalvora;
using namespace kvtest;

namespace {
using Log = std::vector<String>;

class ButtonsBarTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 640, 406);
    form->SetColor(clBtnFace);
    bar = New<TkvButtonsBar>(form);
    bar->SetAlign(alNone);
    bar->SetBounds(24, 24, 169, 353);
    bar->SetParent(form);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    TStyleManager::SetClassicLook(false);
    ControlsTest::TearDown();
  }
  // The demonstration page's sections: seven, five and three items.
  void PageSections() {
    bar->Sections()->BeginUpdate();
    const int counts[] = {7, 5, 3};
    int image = 0;
    for (int s = 0; s < 3; ++s) {
      TkvButtonBarSection* section = bar->Sections()->Add();
      section->SetCaption("Section #" + IntToStr(s + 1));
      for (int i = 0; i < counts[s]; ++i) {
        TkvButtonBarItem* item = section->Items()->Add();
        item->SetCaption("Item" + IntToStr(i + 1));
        item->SetImageIndex(image++);
        item->SetLayout(s == 1 ? blGlyphLeft : blGlyphTop);
      }
    }
    bar->Sections()->EndUpdate();
  }
  // Section buttons from the top edge: the top stack's sections; from the bottom: the others.
  std::pair<std::vector<int>, std::vector<int>> Stacks() {
    std::vector<int> top, bottom;
    for (TkvSectionButton* b : bar->SectionButtons()) {
      if (b->Top() < bar->ItemPanel()->Top()) top.push_back(b->SectionIndex());
      else bottom.push_back(b->SectionIndex());
    }
    auto byTop = [&](int a, int c) { return bar->SectionButtons()[a]->Top() < bar->SectionButtons()[c]->Top(); };
    std::sort(top.begin(), top.end(), byTop);
    std::sort(bottom.begin(), bottom.end(), byTop);
    return {top, bottom};
  }
  std::vector<int> VisibleItems() {
    std::vector<int> v;
    for (TkvSectionItem* b : bar->SectionItems())
      if (b->Visible()) v.push_back(b->ItemIndex());
    return v;
  }
  int DownItem() {
    for (TkvSectionItem* b : bar->SectionItems())
      if (b->Down()) return b->ItemIndex();
    return -1;
  }
  void ClickButton(TControl* b) { Click(b, b->Width() / 2, b->Height() / 2); }
  TForm* form = nullptr;
  TkvButtonsBar* bar = nullptr;
  Log log;
};
}  // namespace

TEST_F(ButtonsBarTest, OpeningEachSectionMovesTheRightButtonsToTheTopAndBottom) {
  PageSections();
  using V = std::vector<int>;
  struct TCase {
    int Open;
    V Top, Bottom;
  };
  const TCase cases[] = {{1, {0, 1}, {2}}, {2, {0, 1, 2}, {}}, {0, {0}, {1, 2}}, {-1, {0, 1, 2}, {}}};
  for (const TCase& c : cases) {
    bar->SetSectionIndex(c.Open);
    Application->ProcessMessages();
    const auto [top, bottom] = Stacks();
    EXPECT_EQ(top, c.Top) << c.Open;
    EXPECT_EQ(bottom, c.Bottom) << c.Open;
    // The stacks meet the edges and the panel lies between them.
    const int n = static_cast<int>(c.Top.size());
    EXPECT_EQ(bar->ItemPanel()->Top(), 2 + n * 25) << c.Open;
    EXPECT_EQ(bar->ItemPanel()->Top() + bar->ItemPanel()->Height(), 353 - 2 - static_cast<int>(c.Bottom.size()) * 25);
    if (!c.Bottom.empty()) {
      EXPECT_EQ(bar->SectionButtons()[2]->Top() + 25, 353 - 2) << "the last at the bottom edge";
    }
  }
  bar->SetSectionIndex(7);
  EXPECT_EQ(bar->SectionIndex(), -1) << "out of range: ignored";
}

TEST_F(ButtonsBarTest, ItemsScrollOneAtATimeAndTheScrollButtonsShowOnlyWhenNeeded) {
  PageSections();
  bar->SetSectionIndex(1);  // five items
  // A panel 190 pixels high: three items of 60.
  bar->SetBounds(24, 24, 169, 190 + 3 * 25 + 4);
  Application->ProcessMessages();
  ASSERT_EQ(bar->ItemPanel()->ClientHeight(), 190);
  EXPECT_EQ(bar->VisibleCount(), 3);
  EXPECT_EQ(VisibleItems(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(bar->UpButton(), nullptr);
  ASSERT_NE(bar->DownButton(), nullptr);
  EXPECT_EQ(bar->DownButton()->BoundsRect(), TRect(165 - 17, 190 - 17, 165, 190)) << "bottom-right corner";
  EXPECT_EQ(bar->SectionItems()[0]->BoundsRect(), TRect(20, 0, 165 - 20, 60));

  ClickButton(bar->DownButton());
  EXPECT_EQ(VisibleItems(), (std::vector<int>{1, 2, 3}));
  ASSERT_NE(bar->UpButton(), nullptr);
  EXPECT_NE(bar->DownButton(), nullptr);
  EXPECT_EQ(bar->SectionItems()[1]->Top(), 0);
  // The down button is not needed after this click: freed once its click is over.
  ClickButton(bar->DownButton());
  EXPECT_EQ(VisibleItems(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(bar->DownButton(), nullptr);
  Application->ProcessMessages();
  EXPECT_EQ(Application->PendingReleaseCount(), 0);
  bar->ScrollDown();
  EXPECT_EQ(bar->TopIndex(), 2) << "nothing past the end";
  bar->ScrollUp();
  bar->ScrollUp();
  bar->ScrollUp();
  EXPECT_EQ(VisibleItems(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(bar->UpButton(), nullptr);

  // A taller panel at the end pulls earlier items in; room for all hides both buttons.
  bar->ScrollDown();
  bar->ScrollDown();
  bar->SetBounds(24, 24, 169, 250 + 3 * 25 + 4);
  EXPECT_EQ(VisibleItems(), (std::vector<int>{1, 2, 3, 4}));
  bar->SetBounds(24, 24, 169, 400);
  EXPECT_EQ(VisibleItems(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(bar->UpButton(), nullptr);
  EXPECT_EQ(bar->DownButton(), nullptr);
}

TEST_F(ButtonsBarTest, SettingTheItemIndexScrollsTheItemIntoView) {
  bar->SetShowSelectedItem(true);
  PageSections();
  bar->SetSectionIndex(1);  // five items, three of them shown
  bar->SetBounds(24, 24, 169, 190 + 3 * 25 + 4);
  Application->ProcessMessages();
  ASSERT_EQ(bar->VisibleCount(), 3);
  struct TStep {
    int section, item;
    std::vector<int> shown;
    int down;
  };
  const TStep steps[] = {
      {1, 4, {2, 3, 4}, 4},  // below the view: the fewest items scroll
      {1, 0, {0, 1, 2}, 0},  // above it
      {1, 2, {0, 1, 2}, 2},  // in view: nothing scrolls
      {1, 3, {1, 2, 3}, 3},
      {1, 9, {1, 2, 3}, 3},  // names no item: nothing changes
      {0, 6, {4, 5, 6}, 6},  // another section opens at its top, then scrolls
  };
  for (const TStep& st : steps) {
    SCOPED_TRACE(testing::Message() << "section " << st.section << " item " << st.item);
    bar->SetItemIndex(st.section, st.item);
    EXPECT_EQ(bar->SectionIndex(), st.section);
    EXPECT_EQ(VisibleItems(), st.shown);
    EXPECT_EQ(DownItem(), st.down);
    EXPECT_EQ(bar->GetItemIndex(), st.down);
    EXPECT_EQ(bar->UpButton() != nullptr, st.shown.front() > 0);
    const int count = static_cast<int>(bar->SectionItems().size());
    EXPECT_EQ(bar->DownButton() != nullptr, st.shown.back() < count - 1);
  }
  // Without ShowSelectedItem nothing is chosen, so nothing scrolls.
  bar->SetShowSelectedItem(false);
  bar->UpdateItems();
  bar->SetItemIndex(0, 0);
  EXPECT_EQ(VisibleItems(), (std::vector<int>{0, 1, 2}));
  bar->SetItemIndex(0, 6);
  EXPECT_EQ(VisibleItems(), (std::vector<int>{0, 1, 2}));
}

TEST_F(ButtonsBarTest, ReselectingAfterAStyleChangeKeepsTheSelectionOnlyWithShowSelectedItem) {
  PageSections();
  bar->SetShowSelectedItem(true);
  bar->SetSelectFirstItem(true);
  bar->SetItemIndex(1, 0);  // as the page's re-select would after opening
  bar->Sections()->Items(0)->Items()->Items(2)->OnClick = [this](TObject* s) {
    EXPECT_EQ(s, bar->Sections()->Items(0)->Items()->Items(2)) << "the sender is the item";
    log.push_back("item2");
  };
  bar->SetSectionIndex(0);
  EXPECT_EQ(DownItem(), 0) << "SelectFirstItem";
  ClickButton(bar->SectionItems()[2]);
  EXPECT_EQ(DownItem(), 2);
  EXPECT_EQ(bar->GetItemIndex(), 2);
  EXPECT_EQ(log, (Log{"item2"}));
  for (TkvbbItemStyle style : {kvbiLink, kvbiTransparent, kvbiToolButton}) {
    bar->SetItemStyle(style);
    EXPECT_EQ(DownItem(), -1) << "new buttons";
    bar->SetItemIndex(bar->SectionIndex(), bar->GetItemIndex());
    EXPECT_EQ(DownItem(), 2) << "re-selected";
  }
  EXPECT_EQ(log.size(), 4u) << "each re-select clicks the item again";
  // A switch of the look shows the selection again without a click.
  TStyleManager::SetStyle("Glossy");
  Application->ProcessMessages();
  EXPECT_EQ(DownItem(), 2);
  EXPECT_EQ(log.size(), 4u);

  // Without ShowSelectedItem a style change leaves nothing selected, re-select or not.
  bar->SetShowSelectedItem(false);
  bar->SetSelectFirstItem(false);
  bar->UpdateItems();
  bar->SetItemStyle(kvbiLink);
  bar->SetItemIndex(bar->SectionIndex(), bar->GetItemIndex());
  EXPECT_EQ(DownItem(), -1);
  bar->SetSectionIndex(2);
  bar->SetSelectFirstItem(true);
  bar->SetSectionIndex(1);
  EXPECT_EQ(DownItem(), -1) << "SelectFirstItem without ShowSelectedItem selects nothing";
}

TEST_F(ButtonsBarTest, ChangingTheModelFromInsideAClickOfItsOwnButtons) {
  PageSections();
  bar->SetSectionIndex(0);
  // An item's click deletes that item: its button is freed once its click is over.
  bar->Sections()->Items(0)->Items()->Items(1)->OnClick = [this](TObject*) { bar->DeleteItem(1, 0); };
  ClickButton(bar->SectionItems()[1]);
  EXPECT_EQ(bar->Sections()->Items(0)->Items()->Count(), 6);
  EXPECT_EQ(bar->SectionItems().size(), 6u);
  EXPECT_EQ(bar->SectionItems()[1]->Caption(), "Item3");
  Application->ProcessMessages();
  EXPECT_EQ(Application->PendingReleaseCount(), 0);

  // An item's click adds to its section: the bar takes the item given over.
  auto* given = new TkvButtonBarItem(nullptr);
  given->SetCaption("Added");
  bar->Sections()->Items(0)->Items()->Items(0)->OnClick = [this, given](TObject*) { bar->AddItem(0, given); };
  ClickButton(bar->SectionItems()[0]);
  EXPECT_EQ(bar->Sections()->Items(0)->Items()->Count(), 7);
  EXPECT_EQ(bar->Sections()->Items(0)->Items()->Items(6)->Caption(), "Added");

  // A section's click deletes the sections; a later one frees the bar.
  int clicks = 0;
  bar->Sections()->Items(2)->OnClick = [&](TObject*) { ++clicks; };
  ClickButton(bar->SectionButtons()[2]);
  EXPECT_EQ(clicks, 1) << "a section's OnClick fires once";
  EXPECT_EQ(bar->SectionIndex(), 2);
  bar->Sections()->Items(1)->OnClick = [this](TObject*) { bar->Sections()->Clear(); };
  ClickButton(bar->SectionButtons()[1]);
  EXPECT_TRUE(bar->SectionButtons().empty());
  Application->ProcessMessages();
  PageSections();
  bar->SetSectionIndex(0);
  bar->Sections()->Items(0)->Items()->Items(0)->OnClick = [this](TObject*) {
    Free(bar);
    bar = nullptr;
  };
  ClickButton(bar->SectionItems()[0]);
  EXPECT_EQ(bar, nullptr);
  Application->ProcessMessages();
}

TEST_F(ButtonsBarTest, InvalidSectionsOnResizeAndOpeningEvents) {
  PageSections();
  bar->SetSectionIndex(1);
  log.clear();
  bar->OnChanging = [this](TObject*) { log.push_back("changing" + IntToStr(bar->SectionIndex())); };
  bar->OnChange = [this](TObject*) { log.push_back("change" + IntToStr(bar->SectionIndex())); };
  bar->SetItemIndex(5, 0);
  bar->SetItemIndex(-1, 0);
  EXPECT_EQ(bar->SectionIndex(), 1) << "an invalid section does nothing";
  EXPECT_TRUE(log.empty());
  bar->SetSelectFirstItem(true);
  bar->SetShowSelectedItem(true);
  bar->SetSectionIndex(-1);
  EXPECT_EQ(log, (Log{"changing1", "change-1"})) << "closing all sections still ends with OnChange";
  EXPECT_TRUE(bar->SectionItems().empty());

  // The application's OnResize does not stop the items following the size.
  int resizes = 0;
  bar->OnResize = [&](TObject*) { ++resizes; };
  bar->SetSectionIndex(0);
  bar->SetBounds(24, 24, 169, 190 + 3 * 25 + 4);
  EXPECT_GT(resizes, 0);
  EXPECT_EQ(bar->VisibleCount(), 3);
  bar->SetBounds(24, 24, 169, 353);
  EXPECT_EQ(bar->VisibleCount(), 4);

  // Changing the item font or the glow rebuilds the item buttons.
  bar->ItemFont()->SetSize(12);
  ASSERT_EQ(bar->SectionItems().size(), 7u);
  EXPECT_EQ(bar->SectionItems()[0]->Font()->Size(), 12);
  bar->ItemGlowEffect()->SetEnabled(true);
  EXPECT_TRUE(bar->SectionItems()[0]->GlowEffect()->Enabled());
  bar->SetItemHeight(0);
  EXPECT_EQ(bar->ItemHeight(), 60) << "refused";
}

TEST_F(ButtonsBarTest, RegisteredDefaultsAndTheDescriptionRoundTrip) {
  ExpectDefaultsMatchRegistry<TkvButtonsBar>();
  auto* b = New<TkvButtonsBar>(nullptr);
  EXPECT_EQ(b->Width(), 150);
  EXPECT_EQ(b->Align(), alLeft);
  EXPECT_EQ(b->Color(), clBtnFace);
  EXPECT_EQ(b->ItemPanelColor(), clBtnFace);
  Free(b);

  const String text = R"(object BarForm: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 400
  object kvButtonsBar1: TkvButtonsBar
    Left = 24
    Top = 24
    Width = 169
    Height = 353
    Align = alNone
    SectionIndex = 1
    ItemStyle = kvbiLink
    ButtonStyle = kvbbHeaderSection
    ItemPanelColor = clWindow
    ShowSelectedItem = True
    Sections = <
      item
        Caption = 'Section #1'
        Items = <
          item
            Caption = 'Item1'
          end
          item
            Caption = 'Item2'
            ImageIndex = 1
          end>
      end
      item
        Caption = 'Section #2'
        Items = <
          item
            Caption = 'Item1'
            ImageIndex = 7
            Layout = blGlyphLeft
          end>
      end>
  end
end
)";
  auto* f = New<TForm>(nullptr);
  ReadComponentFromText(f, text);
  auto* copy = static_cast<TkvButtonsBar*>(f->FindComponent("kvButtonsBar1"));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Sections()->Count(), 2);
  EXPECT_EQ(copy->Sections()->Items(0)->Items()->Count(), 2);
  EXPECT_EQ(copy->Sections()->Items(0)->Items()->Items(1)->ImageIndex(), 1);
  EXPECT_EQ(copy->Sections()->Items(1)->Items()->Items(0)->Layout(), blGlyphLeft);
  EXPECT_EQ(copy->SectionIndex(), 1);
  EXPECT_EQ(copy->ItemStyle(), kvbiLink);
  EXPECT_EQ(copy->ButtonStyle(), kvbbHeaderSection);
  EXPECT_EQ(copy->ItemPanelColor(), clWindow);
  const String written = WriteComponentToText(f);
  auto* again = New<TForm>(nullptr);
  ReadComponentFromText(again, written);
  EXPECT_EQ(WriteComponentToText(again), written);
  Free(again);
  Free(f);
}

// The "ButtonsBar" page's bar (three sections, item images, glow on hot and pressed items,
// the selected item shown) with each button style, item style and panel style, in the six
// looks: build/sheets/buttonsbar.png.
TEST_F(ButtonsBarTest, ThePagesBarInEveryStyleAndTheSixLooks) {
  auto* images = New<TImageList>(form);
  LoadGeneratedStrip(images, "imagelist3_32.png", 32);
  PageSections();
  bar->SetItemImages(images);
  bar->SetItemAnimation(true);
  bar->ItemGlowEffect()->SetStates(TkvsCtrlStates{kvsHot, kvsPressed});
  bar->SetItemPanelColor(clWindow);
  bar->SetShowSelectedItem(true);
  bar->SetSelectFirstItem(true);
  struct TVariant {
    TkvbbButtonStyle Button;
    TkvbbItemStyle Item;
    TkvbbItemPanelStyle Panel;
    int Section;
  };
  const TVariant variants[] = {{kvbbPushButton, kvbiToolButton, kvbpPanel, 0},
                               {kvbbHeaderSection, kvbiLink, kvbpPanel, 1},
                               {kvbbPushButton, kvbiTransparent, kvbpFormBackground, 2}};
  const std::vector<TLook>& looks = Looks();
  const int cw = 169 + 10, ch = 353 + 10;
  // Three looks to a row, each with the three variants.
  TBitmap sheet(static_cast<int>(std::size(variants)) * 3 * cw + 10, 2 * ch + 10);
  sheet.Canvas()->Brush()->SetColor(clWhite);
  sheet.Canvas()->FillRect(TRect(0, 0, sheet.Width(), sheet.Height()));
  int column = 0;
  for (const TLook& look : looks) {
    ApplyLook(look);
    for (const TVariant& v : variants) {
      bar->SetButtonStyle(v.Button);
      bar->SetItemStyle(v.Item);
      bar->SetItemPanelStyle(v.Panel);
      bar->SetSectionIndex(v.Section);
      bar->SetItemIndex(bar->SectionIndex(), 1);
      Move(bar->SectionItems()[0], 10, 10);  // a hot item
      Application->ProcessMessages();
      TSurface shot;
      ASSERT_TRUE(Headless::CaptureWindow(bar->Handle(), &shot, true));
      for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
          sheet.ScanLine(10 + (column / 9) * ch + y)[10 + (column % 9) * cw + x] = shot.Row(y)[x] | 0xFF000000u;
      ++column;
      Move(form, 600, 5);
    }
  }
  sheet.SaveToFile(String(KV_SHEETS_DIR) + "/buttonsbar.png");
}
