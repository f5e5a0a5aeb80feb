// The mask edit: an empty mask is a plain edit; a mask shapes typing, Backspace, pastes, Text
// from code and what Text gives back, and tells when required places are empty.
#include "platform/widgets/maskedit.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// Each test gets a shown, focused mask edit on a new form; changes counts OnChange calls so tests
// can check how many edits reached the text.
struct MaskEditTest : WidgetTest {
  TForm* form = nullptr;
  TMaskEdit* edit = nullptr;
  int changes = 0;
  void SetUp() override {
    WidgetTest::SetUp();
    form = MakeForm();
    edit = New<TMaskEdit>(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 200, 21);
    edit->OnChange = TNotifyEvent([this](TObject*) { ++changes; });
    form->Show();
    edit->SetFocus();
    Application->ProcessMessages();
  }
};

TEST_F(MaskEditTest, AnEmptyMaskIsAPlainEdit) {
  EXPECT_FALSE(edit->IsMasked());
  Headless::TypeText("free text 123");
  EXPECT_EQ(edit->Text(), "free text 123");
  // One change per typed character: "free text 123" has 13.
  EXPECT_EQ(changes, 13);
}

TEST_F(MaskEditTest, TypingFillsThePlaces) {
  // The second field, 1, keeps the literals in Text (see Text below); '_' is the blank shown in
  // empty places.
  edit->SetEditMask("(999) 000-0000;1;_");
  EXPECT_EQ(edit->EditText(), "(___) ___-____");
  edit->SetSelStart(0);
  changes = 0;
  int beeps = Headless::BeepCount();
  // Eleven keys: the 'x' is refused with one beep, and the ten digits fill the ten places, one
  // change each.
  Headless::TypeText("555x1234567");
  EXPECT_EQ(edit->EditText(), "(555) 123-4567") << "the letter is refused, the digits go on";
  EXPECT_EQ(edit->Text(), "(555) 123-4567");
  EXPECT_EQ(Headless::BeepCount(), beeps + 1);
  EXPECT_EQ(changes, 10);
  Press(VK_BACK);
  EXPECT_EQ(edit->EditText(), "(555) 123-456_");
  Press(VK_HOME);
  Press(VK_DELETE);
  EXPECT_EQ(edit->EditText(), "(_55) 123-456_");
  EXPECT_THROW(edit->ValidateEdit(), EMaskError) << "required places are empty";
}

TEST_F(MaskEditTest, CaseLiteralsAndText) {
  // The '>' upper-cases typed letters, the 0 field leaves the '-' out of Text, and '*' marks empty
  // places.
  edit->SetEditMask(">LL-00;0;*");
  EXPECT_EQ(edit->EditText(), "**-**");
  edit->SetSelStart(0);
  Headless::TypeText("ab12");
  EXPECT_EQ(edit->EditText(), "AB-12");
  EXPECT_EQ(edit->Text(), "AB12") << "literals left out of Text";
  EXPECT_NO_THROW(edit->ValidateEdit());
  // Text from code has no literals; its characters fill the places in order.
  edit->SetText("XY99");
  EXPECT_EQ(edit->EditText(), "XY-99");
  SetClipboardText("cd34");
  edit->SelectAll();
  Press('V', {VK_CONTROL});
  EXPECT_EQ(edit->EditText(), "CD-34");
  edit->SelectAll();
  Press(VK_BACK);
  EXPECT_EQ(edit->EditText(), "**-**");
  edit->SetEditMask("");
  EXPECT_FALSE(edit->IsMasked());
}

}  // namespace
