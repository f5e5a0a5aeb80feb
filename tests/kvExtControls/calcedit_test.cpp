// The calculator edit: the key engine (arithmetic, percent, memory, precision, errors and the
// keys they leave, exponents, pastes), the panel's buttons and key map, and the edit with its
// pop-up (dropping down, OK into Value, keys typed into the edit reaching the calculator,
// closing on Esc, on a click outside and on focus loss, never taking activation); sheets of
// the pop-up in the six looks.
#include "controls/support.h"
#include "kv/kvExtControls/kvCalcEdit.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "platform/windows/input.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// Runs keys through an engine and answers what it shows.
String Keys(TkvCalcEngine& E, const std::u32string& Keys) {
  for (char32_t k : Keys) E.ProcessKey(k);
  return E.Text();
}

String Keys(const std::u32string& K) {
  TkvCalcEngine e;
  e.Beep = nullptr;
  return Keys(e, K);
}

TEST(CalcEngine, Arithmetic) {
  struct TCase {
    const char32_t* Keys;
    const char* Shown;
  };
  const TCase cases[] = {
      {U"12+3=", "15"},        {U"12+3==", "15"},       {U"200+10%", "220"},     {U"50*10%", "5"},
      {U"1/0=", "Error"},      {U"9Q", "3"},            {U"12+9Q=", "15"},       {U"4R", "0.25"},
      {U"0R", "Error"},        {U"5_Q", "Error"},       {U"2*3+4=", "10"},       {U"1.5*2=", "3"},
      {U"7\b", "0"},           {U"5_\b", "0"},          {U"123\b", "12"},        {U"2++3=", "5"},
      {U"5-8=", "-3"},         {U"1.2.3", "1.23"},      {U"c", "0"},             {U"12\r", "12"},
      {U"3+\x1b", "0"},        {U"10/4=", "2.5"},       {U"0.1+0.2=", "0.3"},    {U"9_", "-9"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Keys(c.Keys), c.Shown) << String(utf8::FromUtf32(c.Keys));
}

TEST(CalcEngine, AnErrorTakesOnlyC) {
  TkvCalcEngine e;
  int beeps = 0, errors = 0;
  e.Beep = [&] { ++beeps; };
  e.OnError = [&] { ++errors; };
  EXPECT_EQ(Keys(e, U"1/0="), "Error");
  EXPECT_EQ(e.State(), csError);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Keys(e, U"5+Q\b_.\x1b"), "Error") << "Esc given straight to the engine is ignored";
  EXPECT_EQ(e.DisplayNumber(), 0);
  e.MemoryStore();
  e.MemoryRecall();
  EXPECT_FALSE(e.Ok());
  EXPECT_EQ(e.Text(), "Error");
  EXPECT_EQ(Keys(e, U"C"), "0");
  EXPECT_EQ(e.State(), csFirst);
  EXPECT_EQ(Keys(e, U"4+1="), "5");
  // Results that are no finite number are errors too.
  e.SetMemory(1e300);
  e.MemoryRecall();
  EXPECT_EQ(Keys(e, U"*"), "1E300");
  e.MemoryRecall();
  EXPECT_EQ(Keys(e, U"="), "Error") << "overflow";
}

// '=', '%' and Enter whose pending operation ends in an error still finish the operator step:
// the operator and operand are recorded and the result is reported after the error.
TEST(CalcEngine, AnErrorResultStillFinishesTheOperatorStep) {
  for (char32_t key : {U'=', U'%', char32_t(13)}) {
    TkvCalcEngine e;
    e.Beep = nullptr;
    std::vector<String> events;
    e.OnError = [&] { events.push_back("error"); };
    e.OnResult = [&] { events.push_back("result"); };
    Keys(e, U"7/0");
    e.ProcessKey(key);
    EXPECT_EQ(e.Text(), "Error");
    EXPECT_EQ(events, (std::vector<String>{"error", "result"})) << int(key);
    EXPECT_EQ(e.Operator(), key);
    EXPECT_EQ(e.Operand(), 0) << "the display's number in the error state";
  }
}

TEST(CalcEngine, PrecisionCountsDigitsAndTheSeparator) {
  TkvCalcEngine e;
  int beeps = 0;
  e.Beep = [&] { ++beeps; };
  EXPECT_EQ(Keys(e, U"123456789012345"), "123456789012345");
  EXPECT_EQ(Keys(e, U"6"), "123456789012345") << "a sixteenth character is refused";
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Keys(e, U"C1234567.8901234"), "1234567.8901234");
  EXPECT_EQ(Keys(e, U"5"), "1234567.8901234");
  EXPECT_EQ(Keys(e, U"C1_"), "-1");
  EXPECT_EQ(Keys(e, U"23456789012345"), "-123456789012345") << "a leading '-' allows one more";
  e.SetPrecision(1);
  EXPECT_EQ(Keys(e, U"C123"), "12") << "below 2 acts as 2";
}

TEST(CalcEngine, ExponentTextsStayNumbers) {
  TkvCalcEngine e;
  e.Beep = nullptr;
  Keys(e, U"5");
  e.Paste("0.00001");  // while a number is being typed
  EXPECT_EQ(e.Text(), "1E-5");
  EXPECT_EQ(e.State(), csValid);
  EXPECT_EQ(Keys(e, U"7."), "1E-5") << "no digit or separator goes into an exponent";
  EXPECT_EQ(Keys(e, U"\b"), "0") << "Backspace starts over";
  e.Paste("0.00001");
  EXPECT_EQ(Keys(e, U"*2="), "2E-5");
  e.SetDisplayNumber(1e-310);
  EXPECT_EQ(e.Text(), "0") << "a result below the smallest normal number underflows to 0";
  double v;
  for (const char* bad : {"inf", "nan", "0x10", "1e", "--1", "", ".", "1,5"})
    EXPECT_FALSE(TkvCalcEngine::ParseNumber(bad, v)) << bad;
  for (const char* good : {"1", "-1.5", "2E-5", " 3 ", "7."}) EXPECT_TRUE(TkvCalcEngine::ParseNumber(good, v)) << good;
}

TEST(CalcEngine, MemoryAndPaste) {
  TkvCalcEngine e;
  e.Beep = nullptr;
  int memoryChanges = 0;
  e.OnMemoryChange = [&] { ++memoryChanges; };
  Keys(e, U"42");
  e.MemoryStore();
  EXPECT_EQ(e.Memory(), 42);
  EXPECT_EQ(Keys(e, U"+"), "42");
  e.MemoryRecall();
  EXPECT_EQ(Keys(e, U"5"), "5") << "the next digit starts a new number";
  e.MemoryAdd();
  EXPECT_EQ(e.Memory(), 47);
  e.MemoryClear();
  EXPECT_EQ(e.Memory(), 0);
  EXPECT_EQ(memoryChanges, 3);
  // Pastes: the currency string goes, a text that is no number shows "0".
  e.Paste(" $12.5 ");
  EXPECT_EQ(e.Text(), "12.5");
  e.Paste("twelve");
  EXPECT_EQ(e.Text(), "0");
  e.Paste("1e999");
  EXPECT_EQ(e.Text(), "0") << "an infinity is no number";
  Keys(e, U"C3+");
  e.Paste("4");
  EXPECT_EQ(Keys(e, U"="), "7") << "a pasted number takes part in the pending operation";
  // With a comma as the decimal separator.
  FormatSettings().DecimalSeparator = U',';
  EXPECT_EQ(Keys(e, U"C1.5*3="), "4,5");
  FormatSettings() = TFormatSettings();
}

class CalcEditTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 500, 400);
    form->Show();
    edit = New<TkvCalcEdit>(form);
    edit->SetParent(form);
    edit->SetBounds(20, 20, 120, 21);
    other = New<TkvEdit>(form);
    other->SetParent(form);
    other->SetBounds(300, 20, 120, 21);
    Application->ProcessMessages();
    edit->SetFocus();
  }
  TCalculatorPanel* Panel() const { return edit->Calculator()->CalcPanel(); }
  void ClickButton(TkvCalcBtnKind Kind) {
    TCalcButton* b = Panel()->Button(Kind);
    ASSERT_NE(b, nullptr);
    Click(b, b->Width() / 2, b->Height() / 2);
    Application->ProcessMessages();
  }
  void Open() {
    edit->ButtonClick(edit);
    Application->ProcessMessages();
    ASSERT_TRUE(edit->CalculatorOpen());
  }
  TForm* form = nullptr;
  TkvCalcEdit* edit = nullptr;
  TkvEdit* other = nullptr;
};

TEST_F(CalcEditTest, TheLayoutAndItsKeyMap) {
  TCalculatorPanel* p = Panel();
  EXPECT_EQ(p->Height(), 150);
  EXPECT_EQ(p->Align(), alTop) << "as wide as the pop-up";
  int buttons = 0;
  for (int i = 0; i < p->ControlCount(); ++i) buttons += dynamic_cast<TCalcButton*>(p->Controls(i)) != nullptr;
  EXPECT_EQ(buttons, 28);
  struct TCase {
    TkvCalcBtnKind Kind;
    TRect Bounds;
    const char* Caption;
    int Tag;
  };
  const TCase cases[] = {{cbNum0, {43, 120, 73, 143}, "0", 0},     {cbNum9, {109, 36, 139, 59}, "9", 9},
                         {cbDcm, {109, 120, 139, 143}, ",", 11},   {cbBck, {109, 6, 155, 29}, "<<", 20},
                         {cbClr, {159, 6, 205, 29}, "C", 21},      {cbSqr, {175, 36, 205, 59}, "sqrt", 16},
                         {cbMS, {10, 92, 40, 115}, "MS", -1},      {cbOk, {43, 6, 73, 29}, "OK", -1}};
  for (const TCase& c : cases) {
    TCalcButton* b = p->Button(c.Kind);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->BoundsRect(), c.Bounds) << c.Caption;
    EXPECT_EQ(b->Caption(), c.Caption);
    EXPECT_EQ(b->Tag(), c.Tag) << c.Caption;
    EXPECT_FALSE(b->CanFocused());
  }
  // A key clicks its button: one path for keys and clicks.
  int clicks = 0;
  p->Button(cbAdd)->OnClick = [&, old = p->Button(cbAdd)->OnClick](TObject* s) {
    ++clicks;
    old(s);
  };
  for (char32_t k : std::u32string(U"12+3\r")) {
    char32_t key = k;
    p->CalcKeyPress(p, key);
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(p->Text(), "15");
  EXPECT_EQ(edit->Calculator()->DisplayLabel()->Caption(), "15") << "the display mirrors the text";
}

TEST_F(CalcEditTest, DropDownTypeAndOkIntoTheValue) {
  edit->SetValue(12);
  Open();
  TkvPopupCalculatorForm* calc = edit->Calculator();
  EXPECT_EQ(calc->Width(), 220);
  EXPECT_EQ(calc->Height(), 150 + 25 + 2);
  // Under the edit's outer corner (its frame included), not its client origin.
  const TPoint outer = form->ClientToScreen(edit->BoundsRect().TopLeft());
  EXPECT_NE(outer, edit->ClientToScreen(TPoint(0, 0))) << "the edit has a frame";
  EXPECT_EQ(calc->BoundsRect().TopLeft(), outer + TPoint(0, edit->Height()));
  EXPECT_EQ(Panel()->Text(), "12");
  // Keys typed into the edit reach the calculator; the edit's text stays.
  Headless::TypeText("+3");
  Application->ProcessMessages();
  EXPECT_EQ(Panel()->Text(), "3");
  EXPECT_EQ(edit->Text(), "12.00");
  EXPECT_TRUE(edit->Focused()) << "the edit keeps the focus";
  ClickButton(cbOk);
  EXPECT_FALSE(edit->CalculatorOpen());
  EXPECT_EQ(edit->Value(), 15);
  EXPECT_EQ(edit->Text(), "15.00");
  EXPECT_TRUE(edit->Focused()) << "a click on the pop-up takes no activation or focus";
  EXPECT_EQ(Screen->ActiveForm(), form);
  // Enter typed into the edit is the calculator's OK.
  Open();
  Headless::TypeText("*2");
  Headless::KeyPress(VK_RETURN);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->CalculatorOpen());
  EXPECT_EQ(edit->Value(), 30);
}

// A pop-up that ends exactly at the screen's bottom edge fits below the edit; one pixel more
// and it opens above.
TEST_F(CalcEditTest, ThePopUpFlipsAboveOnlyWhenItDoesNotFit) {
  const int h = 150 + 25 + 2;
  for (int over : {0, 1}) {
    const int editTop = form->ClientToScreen(TPoint(0, 0)).Y + edit->Top();
    form->SetTop(form->Top() + (Screen->Height() - h - edit->Height() + over) - editTop);
    Application->ProcessMessages();
    const TPoint outer = form->ClientToScreen(edit->BoundsRect().TopLeft());
    ASSERT_EQ(outer.Y + edit->Height() + h, Screen->Height() + over);
    Open();
    EXPECT_EQ(edit->Calculator()->Top(), over ? outer.Y - h : outer.Y + edit->Height()) << over;
    edit->CloseCalculator();
  }
}

TEST_F(CalcEditTest, MemoryAndTheLastDisplayAcrossDropDowns) {
  Open();
  Headless::TypeText("42");
  ClickButton(cbMS);
  EXPECT_EQ(Panel()->MemoryLabel()->Caption(), "M");
  ClickButton(cbCancel);
  EXPECT_FALSE(edit->CalculatorOpen());
  EXPECT_EQ(edit->Value(), 0) << "Cancel leaves the value";
  Open();
  EXPECT_EQ(Panel()->Text(), "42") << "with Value 0 the calculator shows what it showed last";
  EXPECT_EQ(Panel()->MemoryLabel()->Caption(), "") << "the memory is gone at the next drop-down";
  EXPECT_EQ(Panel()->Engine().Memory(), 0);
  ClickButton(cbMR);
  EXPECT_EQ(Panel()->Text(), "0");
}

TEST_F(CalcEditTest, ClosingOnEscAClickOutsideAndFocusLoss) {
  Open();
  Headless::KeyPress(VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->CalculatorOpen());
  Open();
  edit->ButtonClick(edit);
  EXPECT_FALSE(edit->CalculatorOpen()) << "the button toggles";
  Open();
  Click(form, 250, 300);  // the form's empty area
  Application->ProcessMessages();
  EXPECT_FALSE(edit->CalculatorOpen());
  Open();
  Click(other, 10, 10);
  Application->ProcessMessages();
  EXPECT_FALSE(edit->CalculatorOpen());
  EXPECT_TRUE(other->Focused());
}

TEST_F(CalcEditTest, TheEditKeepsTheNumericRules) {
  edit->SetMinValue(10);
  edit->SetMaxValue(20);
  edit->SetText("");
  Headless::TypeText("15");
  Application->ProcessMessages();
  EXPECT_EQ(edit->Text(), "15") << "a minimum above 1 leaves typing possible";
  EXPECT_EQ(edit->Value(), 15);
  edit->SetText("");
  Headless::TypeText("1-5");
  Application->ProcessMessages();
  EXPECT_EQ(edit->Text(), "15") << "'-' only at the start";
  // Losing the focus leaves the text as typed.
  edit->SetText("12.5");
  other->SetFocus();
  EXPECT_EQ(edit->Text(), "12.5");
  // An integer value type rounds the increment.
  edit->SetIncrement(0.4);
  edit->SetValueType(kvvtInteger);
  EXPECT_EQ(edit->Increment(), 1);
  ExpectDefaultsMatchRegistry<TkvCalcEdit>();
}

// The pop-up with push buttons on a panel and with tool buttons on the window background.
TEST_F(CalcEditTest, SheetsInTheSixLooks) {
  form->SetBounds(100, 100, 500, 260);
  auto* tools = New<TkvCalcEdit>(form);
  tools->SetParent(form);
  tools->SetBounds(260, 20, 120, 21);
  tools->SetCalcButtonStyle(kvcbsToolButton);
  tools->SetCalcBackgroundStyle(kvcbsFormBackground);
  tools->SetValue(3.25);
  edit->SetValue(1234.5);
  for (const TLook& look : Looks()) {
    ApplyLook(look);
    Application->ProcessMessages();
    edit->DropDownCalculator();
    tools->DropDownCalculator();
    Application->ProcessMessages();
    TSurface shot;
    ASSERT_TRUE(Headless::CaptureScreen(&shot));
    TSurface part(500, 260);
    for (int y = 0; y < 260; ++y)
      for (int x = 0; x < 500; ++x) part.Row(y)[x] = shot.Row(100 + y)[100 + x];
    ASSERT_TRUE(Headless::SavePNG(part, String(KV_SHEETS_DIR) + "/calcedit-" + look.Key + ".png"));
    edit->CloseCalculator();
    tools->CloseCalculator();
  }
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
}

}  // namespace
