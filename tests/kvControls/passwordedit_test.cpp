// The password edit: cell geometry and scrolling, alignment, the caret, selection by keys and
// the mouse, word moves, editing limits, the clipboard, the text kept out of the window text,
// the glyph painting, form descriptions, and sheets of the page's password edits.
#include "controls/support.h"
#include "kvControls/wallpapers_support.h"
#include "support/assets.h"
#include "kv/kvControls/kvPanels.h"
#include "kv/kvControls/kvPasswordEdit.h"
#include "kv/kvImageCollection/kvImageCollection.h"
#include "platform/graphics/bitmap.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "platform/windows/input.h"

using namespace kalvora;
using namespace kvtest;

namespace {

class PasswordEditTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 500, 300);
    form->SetColor(RGB(0, 128, 0));
    form->Show();
    Application->ProcessMessages();
  }
  TkvPasswordEdit* Add(int X = 20, int Y = 20, int W = 121, int H = 21, TWinControl* Parent = nullptr) {
    auto* e = New<TkvPasswordEdit>(form);
    e->SetParent(Parent ? Parent : form);
    e->SetBounds(X, Y, W, H);
    Application->ProcessMessages();
    return e;
  }
  // Focused, with the text and the caret at the end, nothing selected.
  TkvPasswordEdit* Focused(const String& Text, int W = 121) {
    auto* e = Add(20, 20, W);
    e->SetText(Text);
    e->SetFocus();
    Press(VK_END);
    return e;
  }
  static void Press(WORD Vk, std::initializer_list<WORD> Modifiers = {}) {
    for (WORD m : Modifiers) Headless::KeyDown(m);
    Headless::KeyPress(Vk);
    for (WORD m : Modifiers) Headless::KeyUp(m);
    Application->ProcessMessages();
  }
  static void ExpectSelection(TkvPasswordEdit* E, int Caret, int Start, int Length) {
    EXPECT_EQ(E->CaretPosition(), Caret);
    EXPECT_EQ(E->SelStart(), Start);
    EXPECT_EQ(E->SelLength(), Length);
  }
  // The control's pixels as shown.
  static std::vector<uint32_t> Pixels(TkvPasswordEdit* E) {
    TSurface s;
    EXPECT_TRUE(Headless::CaptureWindow(E->Handle(), &s, true));
    std::vector<uint32_t> p;
    for (int y = 0; y < s.Height(); ++y) p.insert(p.end(), s.Row(y), s.Row(y) + s.Width());
    return p;
  }
  TForm* form = nullptr;
};

TEST_F(PasswordEditTest, StartsAsAFramedIBeamFieldAndKeepsItsDefaults) {
  auto* e = Add();
  EXPECT_EQ(e->Width(), 121);
  EXPECT_EQ(e->Height(), 21);
  EXPECT_TRUE(e->TabStop());
  EXPECT_EQ(e->Cursor(), crIBeam);
  e->SetCursor(crDefault);
  EXPECT_EQ(e->Cursor(), crIBeam) << "the default shape is the I-beam";
  EXPECT_EQ(e->Color(), clWindow);
  EXPECT_FALSE(e->TransparentBackground());
  for (const char* name : {"AutoSelect", "CharCase", "BottomLineColor", "Transparent", "HideSelection", "BorderKind",
                           "PasswordCharImages", "PasswordCharImageIndex", "PasswordCharSelectedImageIndex",
                           "MaxLength", "PasswordKind", "ReadOnly", "Text", "TextAlignment", "OnChange", "Cursor"})
    EXPECT_NE(TkvPasswordEdit::StaticClass().FindProperty(name), nullptr) << name;
}

TEST_F(PasswordEditTest, GlyphsFitByCellsAndTheTwelfthScrollsTheView) {
  auto* e = Add();
  struct TCase {
    TkvPasswordKind Kind;
    int CellWidth;
  };
  for (const TCase c : {TCase{pkRoundRect, 10}, TCase{pkTriangle, 10}, TCase{pkRect, 11}}) {
    e->SetPasswordKind(c.Kind);
    EXPECT_EQ(e->CharWidth(), c.CellWidth) << int(c.Kind);
  }
  e->SetPasswordKind(pkRoundRect);
  e->SetFocus();
  Headless::TypeText("abcdefghijk");  // eleven glyphs of 10 pixels fill 110 of the 117
  Application->ProcessMessages();
  EXPECT_EQ(e->Text(), "abcdefghijk");
  EXPECT_EQ(e->FirstVisibleChar(), 1);
  EXPECT_EQ(e->CharToX(11), 2 + 110);
  Headless::TypeText("l");
  Application->ProcessMessages();
  EXPECT_EQ(e->FirstVisibleChar(), 2) << "the view moves by one character";
  EXPECT_EQ(e->CharToX(12), 2 + 110);
  Press(VK_HOME);
  EXPECT_EQ(e->FirstVisibleChar(), 1) << "and back when the caret goes home";
  // The caret follows the cells, Height - 4 high at the top of the edit area.
  Press(VK_RIGHT);
  const TCaretState caret = GetCaretState();
  EXPECT_EQ(caret.Window, e->Handle());
  EXPECT_EQ(caret.Rect.Left, 12);
  EXPECT_EQ(caret.Rect.Top, 2);
  EXPECT_EQ(caret.Rect.Height(), 17);
  // Images set the cell to their width plus two.
  auto* images = New<TImageList>(form);
  images->SetSize(14, 14);
  e->SetPasswordCharImages(images);
  EXPECT_EQ(e->CharWidth(), 16);
  Free(images);
  EXPECT_EQ(e->PasswordCharImages(), nullptr) << "a freed image list is forgotten";
}

TEST_F(PasswordEditTest, AlignmentPlacesShortTextsAndClicksFindTheCells) {
  auto* e = Add();
  e->SetText("abc");
  struct TCase {
    TAlignment Alignment;
    int First;  // x of the first cell
  };
  for (const TCase c : {TCase{taLeftJustify, 2}, TCase{taRightJustify, 2 + 117 - 30}, TCase{taCenter, 2 + 87 / 2}}) {
    e->SetTextAlignment(c.Alignment);
    EXPECT_EQ(e->CharToX(0), c.First);
    EXPECT_EQ(e->CharToX(3), c.First + 30);
  }
  e->SetTextAlignment(taRightJustify);
  Click(e, 10, 10);
  Application->ProcessMessages();
  EXPECT_TRUE(e->Focused());
  ExpectSelection(e, 0, 0, 0);
  Click(e, 2 + 87 + 15, 10);
  EXPECT_EQ(e->CaretPosition(), 1) << "in the middle glyph's left half";
  Click(e, 120, 10);
  EXPECT_EQ(e->CaretPosition(), 3);
  e->SetText("");
  EXPECT_EQ(e->XToChar(60), 0);
}

TEST_F(PasswordEditTest, SelectionByKeysKeepsASignedModel) {
  auto* e = Focused("abcd");
  for (int i = 0; i < 3; ++i) Press(VK_LEFT, {VK_SHIFT});
  ExpectSelection(e, 1, 1, 3);
  EXPECT_EQ(e->SelText(), "bcd");
  Press(VK_RIGHT, {VK_SHIFT});
  ExpectSelection(e, 2, 2, 2);
  Press(VK_RIGHT);
  ExpectSelection(e, 3, 3, 0);

  // From a select-all the anchor stays at 0: Shift+Left shrinks the selection from the end.
  e->SelectAll();
  ExpectSelection(e, 4, 0, 4);
  Press(VK_LEFT, {VK_SHIFT});
  ExpectSelection(e, 3, 0, 3);
  Press(VK_HOME, {VK_SHIFT});
  ExpectSelection(e, 0, 0, 0);
  Press(VK_END, {VK_SHIFT});
  ExpectSelection(e, 4, 0, 4);

  // Focus selects everything with AutoSelect, and does not without.
  e->SetText("abcdefgh");
  auto* other = Add(20, 60);
  other->SetFocus();
  e->SetFocus();
  ExpectSelection(e, 8, 0, 8);
  e->SetAutoSelect(false);
  other->SetFocus();
  e->SetFocus();
  ExpectSelection(e, 0, 0, 0);
}

TEST_F(PasswordEditTest, WordMoves) {
  struct TCase {
    const char* Text;
    int From;
    bool Right;
    int To;
  };
  const TCase cases[] = {
      {"one two", 1, true, 4},       // to the start of the next word
      {"one two", 5, true, 7},       // from inside the last word to the end
      {"one two  ", 5, true, 8},     // before trailing spaces: one before the end
      {"one two ", 5, true, 8},      // one trailing space: the end
      {"one  two", 0, true, 5},      // over several spaces
      {"one two", 4, false, 0},      // from a word's start to the previous word's start
      {"one two", 6, false, 4},      // from inside a word to its start
      {"one  two", 5, false, 0},
      {"  one", 2, false, 0},
      {"", 0, true, 0},
      {"", 0, false, 0},
  };
  auto* e = Add();
  for (const TCase& c : cases) {
    e->SetText(c.Text);
    EXPECT_EQ(c.Right ? e->WordRight(c.From) : e->WordLeft(c.From), c.To) << '"' << c.Text << "\" " << c.From;
  }
  // Through the keys, with Shift selecting the word.
  e->SetText("one two");
  e->SetFocus();
  Press(VK_HOME);
  Press(VK_RIGHT, {VK_CONTROL});
  EXPECT_EQ(e->CaretPosition(), 4);
  Press(VK_RIGHT, {VK_CONTROL, VK_SHIFT});
  ExpectSelection(e, 7, 4, 3);
  // A double click selects the word with the spaces after it, the caret at its end.
  Press(VK_HOME);
  const TPoint p = At(e, 2 + 15, 10);
  Headless::DoubleClick(p.X, p.Y);
  Application->ProcessMessages();
  ExpectSelection(e, 4, 0, 4);
}

// Ctrl+Right from the end of a word (or from spaces) stops at the start of the next word; a
// double click selects the word under the pointer, also on its first letter, with the spaces
// after it.
TEST_F(PasswordEditTest, WordMovesFromAWordsEndAndDoubleClicksOnAFirstLetter) {
  struct TCase {
    const char* Text;
    int From, To;
  };
  const TCase cases[] = {{"one two", 3, 4}, {"one two three", 3, 4}, {"one  two", 3, 5},
                         {"  one", 0, 2},   {"one two three", 7, 8}, {"a b", 1, 2}};
  auto* e = Add();
  for (const TCase& c : cases) {
    e->SetText(c.Text);
    EXPECT_EQ(e->WordRight(c.From), c.To) << '"' << c.Text << "\" " << c.From;
  }
  e->SetText("one two three");
  e->SetFocus();
  // 't' of "two" is the fifth cell (cells are 10 pixels wide from x = 2).
  const TPoint two = At(e, 2 + 4 * 10 + 3, 10);
  Headless::DoubleClick(two.X, two.Y);
  Application->ProcessMessages();
  ExpectSelection(e, 8, 4, 4);
  const TPoint three = At(e, 2 + 8 * 10 + 3, 10);
  Headless::DoubleClick(three.X, three.Y);
  Application->ProcessMessages();
  ExpectSelection(e, 13, 8, 5);
}

// A character message carrying a surrogate or a value past U+10FFFF types nothing.
TEST_F(PasswordEditTest, CharactersThatAreNoCodePointsAreRefused) {
  auto* e = Focused("ab");
  for (WPARAM bad : {WPARAM(0xD800), WPARAM(0xDFFF), WPARAM(0x110000), WPARAM(0xFFFFFFFF)}) {
    SendMessage(e->Handle(), WM_CHAR, bad, 0);
    EXPECT_EQ(e->TextLength(), 2) << bad;
  }
  SendMessage(e->Handle(), WM_CHAR, 0x1F600, 0);
  EXPECT_EQ(e->TextLength(), 3) << "a code point beyond the basic plane is one character";
}

TEST_F(PasswordEditTest, EditingKeysLimitsAndReadOnly) {
  auto* e = Focused("abcd");
  int changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  Press(VK_HOME);
  Press(VK_BACK);
  EXPECT_EQ(e->Text(), "abcd") << "Backspace at 0";
  Press(VK_DELETE);
  EXPECT_EQ(e->Text(), "bcd");
  Press(VK_END);
  Press(VK_BACK);
  EXPECT_EQ(e->Text(), "bc");
  EXPECT_EQ(e->CaretPosition(), 2);
  EXPECT_EQ(changes, 2);

  e->SetText("abcd");
  e->SetMaxLength(4);
  Press(VK_END);
  Headless::TypeText("x");
  Application->ProcessMessages();
  EXPECT_EQ(e->Text(), "abcd") << "typing past MaxLength is refused";
  Press(VK_LEFT, {VK_SHIFT});
  Headless::TypeText("x");
  Application->ProcessMessages();
  EXPECT_EQ(e->Text(), "abcx") << "replacing a selected character works";
  EXPECT_EQ(e->CaretPosition(), 4);
  // A limit below an existing text keeps the text; inserting after it finds no room.
  e->SetMaxLength(2);
  EXPECT_EQ(e->Text(), "abcx");
  e->InsertAfter(1, "zz", true);
  EXPECT_EQ(e->Text(), "abcx");
  e->SetMaxLength(6);
  e->InsertAfter(1, "zzz", true);
  EXPECT_EQ(e->Text(), "azzbcx") << "cut to the room left";
  ExpectSelection(e, 3, 1, 2);
  e->SetMaxLength(0);

  e->SetReadOnly(true);
  const String before = e->Text();
  ASSERT_TRUE(SetClipboardText("pasted"));
  Press('V', {VK_CONTROL});
  Press(VK_INSERT, {VK_SHIFT});
  Headless::TypeText("q");
  Press(VK_BACK);
  Press(VK_DELETE);
  e->ClearSelection();
  e->InsertText("r");
  Application->ProcessMessages();
  EXPECT_EQ(e->Text(), before) << "nothing edits a read-only field";
  e->SetReadOnly(false);
  e->SelectAll();
  Press('V', {VK_CONTROL});
  EXPECT_EQ(e->Text(), "pasted");
  // Character case applies to what is typed and to the existing text.
  e->SetCharCase(ecUpperCase);
  EXPECT_EQ(e->Text(), "PASTED");
  Headless::TypeText("x");
  Application->ProcessMessages();
  EXPECT_EQ(e->Text(), "PASTEDX");
}

TEST_F(PasswordEditTest, ANewShorterTextKeepsCaretAndSelectionInside) {
  auto* e = Focused("abcdefghijklmnop");
  Press(VK_LEFT, {VK_SHIFT});
  Press(VK_LEFT, {VK_SHIFT});
  e->SetText("ab");
  ExpectSelection(e, 2, 2, 0);
  EXPECT_EQ(e->FirstVisibleChar(), 1) << "a text that fits is shown whole";
  Headless::TypeText("c");
  Application->ProcessMessages();
  EXPECT_EQ(e->Text(), "abc");
  e->DeleteFrom(2, 10, true);
  EXPECT_EQ(e->Text(), "a");
  ExpectSelection(e, 1, 1, 0);
}

TEST_F(PasswordEditTest, TheSecretStaysOutOfTheWindowTextAndTheClipboard) {
  auto* e = Focused("secret");
  EXPECT_EQ(e->Caption(), "") << "the window text is empty";
  char buffer[32] = "unchanged";
  EXPECT_EQ(SendMessage(e->Handle(), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(SendMessage(e->Handle(), WM_GETTEXTLENGTH, 0, 0), 0);
  // A text set through the window is taken over.
  SendMessage(e->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("other"));
  EXPECT_EQ(e->Text(), "other");
  EXPECT_EQ(e->Caption(), "");
  // Copy and cut do nothing.
  ASSERT_TRUE(SetClipboardText("before"));
  e->SelectAll();
  Press('C', {VK_CONTROL});
  Press('X', {VK_CONTROL});
  Press(VK_INSERT, {VK_CONTROL});
  Press(VK_DELETE, {VK_SHIFT});
  String clip;
  ASSERT_TRUE(GetClipboardText(&clip));
  EXPECT_EQ(clip, "before");
  // A pasted line break ends the pasted text.
  ASSERT_TRUE(SetClipboardText("one\ntwo"));
  e->Clear();
  Press('V', {VK_CONTROL});
  EXPECT_EQ(e->Text(), "one");
}

TEST_F(PasswordEditTest, PaintsGlyphsSelectionAndBorders) {
  auto* e = Add(20, 20, 121, 21);
  e->SetHideSelection(true);
  const std::vector<uint32_t> empty = Pixels(e);
  e->SetText("ab");
  const std::vector<uint32_t> two = Pixels(e);
  EXPECT_NE(two, empty);
  // The kinds draw differently; each glyph stays inside its cell.
  std::vector<std::vector<uint32_t>> kinds;
  for (TkvPasswordKind k : {pkRoundRect, pkRect, pkTriangle}) {
    e->SetPasswordKind(k);
    kinds.push_back(Pixels(e));
  }
  EXPECT_NE(kinds[0], kinds[1]);
  EXPECT_NE(kinds[1], kinds[2]);
  e->SetPasswordKind(pkRect);
  TSurface s;
  ASSERT_TRUE(Headless::CaptureWindow(e->Handle(), &s, true));
  const uint32_t field = s.Row(10)[60];
  int glyphPixels = 0;
  for (int y = 2; y < 19; ++y)
    for (int x = 2; x < 119; ++x) glyphPixels += s.Row(y)[x] != field ? 1 : 0;
  EXPECT_GT(glyphPixels, 2 * 30);
  for (int y = 2; y < 19; ++y)
    for (int x = 2 + 22; x < 119; ++x) EXPECT_EQ(s.Row(y)[x], field) << x << "," << y;

  // A selection shows while focused, and while unfocused only without HideSelection.
  e->SelectAll();
  const std::vector<uint32_t> unfocused = Pixels(e);
  int differ = 0;
  for (size_t i = 0; i < unfocused.size(); ++i) differ += unfocused[i] != kinds[1][i];
  EXPECT_EQ(differ, 0) << "the selection is hidden";
  e->SetHideSelection(false);
  EXPECT_NE(Pixels(e), kinds[1]);

  // The bottom line replaces the frame; transparency shows the parent.
  e->SetBorderKind(kvcebBottomLine);
  e->SetBottomLineColor(RGB(255, 0, 0));
  ASSERT_TRUE(Headless::CaptureWindow(e->Handle(), &s, true));
  EXPECT_EQ(s.Row(20)[50] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(s.Row(0)[50] & 0xFFFFFF, ColorToRGB(clWindow) & 0xFFFFFF);
  e->SetTransparent(true);
  ASSERT_TRUE(Headless::CaptureWindow(e->Handle(), &s, true));
  EXPECT_EQ(s.Row(0)[50] & 0xFFFFFF, 0x008000u) << "the form's green";
}

TEST_F(PasswordEditTest, ImageGlyphsWithAFallbackForBadIndices) {
  auto* images = New<TImageList>(form);
  images->SetSize(8, 8);
  TSurface red(8, 8), blue(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      red.Row(y)[x] = 0xFFFF0000u;
      blue.Row(y)[x] = 0xFF0000FFu;
    }
  images->AddPixels(red);
  images->AddPixels(blue);
  auto* e = Add(20, 20, 121, 21);
  e->SetText("a");
  e->SetPasswordCharImages(images);
  e->SetPasswordCharImageIndex(0);
  e->SetPasswordCharSelectedImageIndex(1);
  TSurface s;
  ASSERT_TRUE(Headless::CaptureWindow(e->Handle(), &s, true));
  // A 10-pixel cell at x 2, the 8-pixel image centred in it: x 3..10, y 6..13.
  EXPECT_EQ(s.Row(8)[5] & 0xFFFFFF, 0xFF0000u);
  e->SetHideSelection(false);
  e->SelectAll();
  ASSERT_TRUE(Headless::CaptureWindow(e->Handle(), &s, true));
  EXPECT_EQ(s.Row(8)[5] & 0xFFFFFF, 0x0000FFu) << "the selected image";
  e->SetPasswordCharImageIndex(7);
  ASSERT_TRUE(Headless::CaptureWindow(e->Handle(), &s, true));
  EXPECT_NE(s.Row(8)[5] & 0xFFFFFF, 0xFF0000u) << "an index outside the list draws the shape";
  EXPECT_NE(s.Row(8)[5] & 0xFFFFFF, 0x0000FFu);
}

class TPasswordForm : public TForm {
  KV_CLASS(TPasswordForm, TForm)
public:
  explicit TPasswordForm(TComponent* AOwner) : TForm(AOwner) {}
};
KV_IMPLEMENT_CLASS(TPasswordForm) {}

TEST_F(PasswordEditTest, FromADescription) {
  auto* root = New<TPasswordForm>(nullptr);
  ReadComponentFromText(root, R"(object Holder: TPasswordForm
  object Secret: TkvPasswordEdit
    Left = 24
    Top = 160
    Width = 177
    Height = 25
    Text = 'abcdefgh'
    PasswordKind = pkTriangle
    BorderKind = kvcebBottomLine
    TextAlignment = taCenter
    MaxLength = 12
    Transparent = True
  end
end
)");
  auto* e = static_cast<TkvPasswordEdit*>(root->FindComponent("Secret"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Text(), "abcdefgh");
  EXPECT_EQ(e->PasswordKind(), pkTriangle);
  EXPECT_EQ(e->BorderKind(), kvcebBottomLine);
  EXPECT_EQ(e->TextAlignment(), taCenter);
  EXPECT_EQ(e->MaxLength(), 12);
  EXPECT_TRUE(e->Transparent());
  EXPECT_TRUE(e->TransparentBackground());
  EXPECT_EQ(e->CaretPosition(), 0);
  Free(root);
  ExpectDefaultsMatchRegistry<TkvPasswordEdit>();
}

// The page's two password edits (a framed one and a transparent one with image glyphs) and one
// of each kind, focused with a selection, in the six looks.
TEST_F(PasswordEditTest, SheetsInTheSixLooks) {
  form->SetBounds(100, 100, 440, 220);
  form->SetParentColor(false);
  form->SetColor(clBtnFace);
  auto* images = New<TImageList>(form);
  LoadGeneratedStrip(images, "imagelist2_16.png", 16);
  auto* framed = Add(24, 20, 177, 25);
  framed->SetText("abcdefgh");
  std::vector<TkvPasswordEdit*> kinds;
  for (TkvPasswordKind k : {pkRoundRect, pkRect, pkTriangle}) {
    auto* e = Add(24, 60 + 40 * int(kinds.size()), 177, 25);
    e->SetPasswordKind(k);
    e->SetText("abcdefgh");
    e->SetHideSelection(false);
    e->InsertAfter(2, "xyz", true);
    kinds.push_back(e);
  }
  auto* panel = WallpaperPanel(form, TRect(220, 10, 430, 210));
  auto* glyphs = Add(10, 40, 184, 25, panel);
  glyphs->SetText("abcdefgh");
  glyphs->SetTransparent(true);
  glyphs->SetBorderKind(kvcebBottomLine);
  glyphs->SetPasswordCharImages(images);
  glyphs->SetPasswordCharImageIndex(std::min(10, images->Count() - 1));
  auto* focused = Add(10, 100, 184, 25, panel);
  focused->SetText("abcdefgh");
  focused->SetTransparent(true);
  focused->SetFocus();
  Press(VK_LEFT, {VK_SHIFT});
  Press(VK_LEFT, {VK_SHIFT});
  auto* disabled = Add(10, 150, 184, 25, panel);
  disabled->SetText("abcd");
  disabled->SetEnabled(false);
  for (const TLook& look : Looks()) {
    ApplyLook(look);
    Application->ProcessMessages();
    SaveClientSheet(form->Handle(), String("passwordedit-") + look.Key);
  }
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
}

}  // namespace
