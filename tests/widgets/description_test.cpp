// Form descriptions hold the widgets: every registered default is what a new control has, and
// a description with settings of every widget reads, writes and reads back to the same text.
#include "platform/streaming/formreader.h"
#include "platform/widgets/header.h"
#include "platform/widgets/maskedit.h"
#include "platform/widgets/memo.h"
#include "platform/widgets/scrollbar.h"
#include "platform/widgets/tabcontrol.h"
#include "platform/widgets/updown.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// Registered with KV_CLASS and KV_IMPLEMENT_CLASS so the reader can match the root object's class
// name TWidgetsForm in the text.
class TWidgetsForm : public TForm {
  KV_CLASS(TWidgetsForm, TForm)
public:
  explicit TWidgetsForm(TComponent* AOwner) : TForm(AOwner) {}
};
KV_IMPLEMENT_CLASS(TWidgetsForm) {}

struct DescriptionTest : WidgetTest {};

// Compares each published property of C that declares a default with the ordinal value a freshly
// constructed C reports; SCOPED_TRACE puts the class and property name on any failure, and the
// instance is freed afterwards.
template <class C>
void ExpectDefaults(TComponent* Owner) {
  C* fresh = New<C>(Owner);
  for (const TPropInfo* p : C::StaticClass().Properties()) {
    // Properties with no declared default are skipped, and so are method properties.
    if (!p->Default || p->Kind == tkMethod) continue;
    SCOPED_TRACE(C::StaticClass().Name() + "." + p->Name);
    EXPECT_EQ(GetPropValue(fresh, p->Name).Ordinal, *p->Default);
  }
  Free(fresh);
}

TEST_F(DescriptionTest, RegisteredDefaultsAreTheConstructorsOwn) {
  TForm* f = MakeForm();
  ExpectDefaults<TEdit>(f);
  ExpectDefaults<TMaskEdit>(f);
  ExpectDefaults<TMemo>(f);
  ExpectDefaults<TScrollBar>(f);
  ExpectDefaults<TUpDown>(f);
  ExpectDefaults<TTabControl>(f);
  ExpectDefaults<TPageControl>(f);
  ExpectDefaults<TTabSheet>(f);
  ExpectDefaults<THeaderControl>(f);
}

// The text sets values away from the defaults on each widget, and several of them only come out
// right if the reader applies properties in a workable order.
TEST_F(DescriptionTest, EverySettingReadsWritesAndReadsBack) {
  const char* text = R"(object WidgetsForm: TWidgetsForm
  Left = 0
  Top = 0
  ClientWidth = 500
  ClientHeight = 400
  object Name: TEdit
    Left = 8
    Top = 8
    Width = 150
    Text = 'Typed'
    MaxLength = 20
    CharCase = ecUpperCase
    PasswordChar = 42
    TextHint = 'hint'
    ReadOnly = True
    Alignment = taCenter
  end
  object Phone: TMaskEdit
    Left = 8
    Top = 40
    EditMask = '000-000;0;_'
    Text = '123456'
  end
  object Notes: TMemo
    Left = 8
    Top = 70
    Lines.Strings = (
      'first'
      'second')
    ScrollBars = ssHorizontal
    WordWrap = False
    WantTabs = True
  end
  object Bar: TScrollBar
    Left = 200
    Top = 8
    Kind = sbVertical
    Max = -10
    Min = -50
    PageSize = 5
    Position = -20
    LargeChange = 10
  end
  object Spin: TUpDown
    Left = 230
    Top = 8
    Max = 9
    Min = -9
    Position = 3
    Wrap = True
    Orientation = udHorizontal
  end
  object Tabs: TTabControl
    Left = 260
    Top = 8
    Tabs.Strings = (
      'One'
      'Two')
    TabIndex = 1
    TabPosition = tpBottom
    Style = tsButtons
    TabWidth = 60
  end
  object Pages: TPageControl
    Left = 8
    Top = 200
    ActivePage = Second
    MultiLine = True
    object First: TTabSheet
      Caption = 'First'
    end
    object Second: TTabSheet
      Caption = 'Second'
      ImageIndex = 2
    end
    object Hidden: TTabSheet
      Caption = 'Hidden'
      TabVisible = False
    end
  end
  object Columns: THeaderControl
    Sections = <
      item
        Text = 'Name'
        Width = 120
      end
      item
        Text = 'Size'
        MinWidth = 40
        Alignment = taRightJustify
        AllowClick = False
      end>
    HotTrack = True
  end
end
)";
  // Both forms have no owner, so the test frees them itself at the end.
  auto* f = New<TWidgetsForm>(nullptr);
  ReadComponentFromText(f, text);
  auto* edit = static_cast<TEdit*>(f->FindComponent("Name"));
  // CharCase ecUpperCase comes after Text in the text, yet the read text is upper case, so the
  // case setting also converts text that is already set.
  EXPECT_EQ(edit->Text(), "TYPED");
  // The character is stored as its ordinal 42 and comes back as U'*'.
  EXPECT_EQ(edit->PasswordChar(), U'*');
  auto* phone = static_cast<TMaskEdit*>(f->FindComponent("Phone"));
  // The mask's middle field 0 keeps the literal dash out of Text, so EditText shows "123-456"
  // while Text stays "123456".
  EXPECT_EQ(phone->EditText(), "123-456");
  EXPECT_EQ(phone->Text(), "123456");
  auto* memo = static_cast<TMemo*>(f->FindComponent("Notes"));
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->ScrollBars(), ssHorizontalBar);
  auto* bar = static_cast<TScrollBar*>(f->FindComponent("Bar"));
  EXPECT_EQ(bar->Min(), -50);
  EXPECT_EQ(bar->Max(), -10);
  // Max -10 arrives before Min -50, so checking each value against the range as it then stands
  // could clip Max or Position.
  EXPECT_EQ(bar->Position(), -20) << "Min and Max wait for each other while reading";
  auto* spin = static_cast<TUpDown*>(f->FindComponent("Spin"));
  EXPECT_EQ(spin->Position(), 3);
  auto* tabs = static_cast<TTabControl*>(f->FindComponent("Tabs"));
  EXPECT_EQ(tabs->TabIndex(), 1);
  auto* pages = static_cast<TPageControl*>(f->FindComponent("Pages"));
  // Three sheets were read, but Hidden has TabVisible False, so the tab list holds only two.
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->ActivePage(), f->FindComponent("Second"));
  EXPECT_EQ(pages->Tabs()->Count(), 2);
  auto* columns = static_cast<THeaderControl*>(f->FindComponent("Columns"));
  EXPECT_EQ(columns->Sections()->Count(), 2);
  EXPECT_EQ(columns->Sections()->Items(1)->MinWidth(), 40);
  // The second write is compared with the first write rather than with the hand-written text, so
  // the check does not depend on how that text is laid out.
  const String written = WriteComponentToText(f);
  auto* again = New<TWidgetsForm>(nullptr);
  ReadComponentFromText(again, written);
  EXPECT_EQ(WriteComponentToText(again), written);
  // Shown, the pages keep their places.
  again->Show();
  // Showing the form creates the windows; the active page and its tab index must survive that
  // step.
  auto* shownPages = static_cast<TPageControl*>(again->FindComponent("Pages"));
  EXPECT_EQ(shownPages->ActivePage(), again->FindComponent("Second"));
  EXPECT_EQ(shownPages->TabIndex(), 1);
  Free(again);
  Free(f);
}

}  // namespace
