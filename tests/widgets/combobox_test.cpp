// Combo box: the drop-down list (its own never-activating pop-up) opened by a press, hot
// tracking, picking on release, closing on a press outside and on Esc, CBN_ notifications in
// order with the focus staying on the combo box; keys and the wheel; the edit styles with
// completion; owner-drawn face and items; the list and edit handles announced and cleared; bad
// indexes.
#include <vector>

#include "platform/controls/stdctrls.h"
#include "platform/core/exceptions.h"
#include "platform/themes/stylehooks.h"
#include "platform/widgets/combobox.h"
#include "platform/widgets/internal.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

// A combo box that notes its notifications and the draw requests it answers.
struct TNotedCombo : TComboBox {
  using TComboBox::TComboBox;
  std::vector<WORD> Codes;
  struct TRequest {
    int Index;
    TOwnerDrawState State;
  };
  std::vector<TRequest> Draws;
  std::vector<int> Measures;
  void Dispatch(TMessage& M) override {
    if (M.Msg == CN_COMMAND) Codes.push_back(HIWORD(M.WParam));
    if (M.Msg == CN_DRAWITEM) {
      auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
      Draws.push_back({static_cast<int>(d->itemID), OwnerDrawStateOf(d->itemState)});
    }
    if (M.Msg == CN_MEASUREITEM) Measures.push_back(static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(M.LParam)->itemID));
    TComboBox::Dispatch(M);
  }
  // The notifications that are not focus news.
  std::vector<WORD> Flow() const {
    std::vector<WORD> r;
    for (WORD c : Codes)
      if (c != CBN_SETFOCUS && c != CBN_KILLFOCUS) r.push_back(c);
    return r;
  }
};

// A style hook that notes the children its combo box announces (registered for TWatchedCombo).
struct TWatchedCombo : TNotedCombo {
  using TNotedCombo::TNotedCombo;
  KV_CLASS(TWatchedCombo, TNotedCombo)
 public:
};
KV_IMPLEMENT_CLASS(TWatchedCombo) {}
struct TAnnounceHook : TStyleHook {
  KV_CLASS(TAnnounceHook, TStyleHook)
 public:
  explicit TAnnounceHook(TObject* C) : TStyleHook(C) {}
  static std::vector<String>& Seen() {
    static std::vector<String> seen;
    return seen;
  }
  void WndProc(TStyleHookMessage& M) override {
    if (M.Msg == WM_PARENTNOTIFY && LOWORD(M.WParam) == WM_CREATE) Seen().push_back(GetClassName(reinterpret_cast<HWND>(M.LParam)));
  }
};
KV_IMPLEMENT_CLASS(TAnnounceHook) {}

struct ComboTest : WidgetTest {
  TForm* form = nullptr;
  int changes = 0, selects = 0, drops = 0, closes = 0;
  void SetUp() override {
    WidgetTest::SetUp();
    form = MakeForm(50, 50, 500, 400);
    form->Font()->SetName("DejaVu Sans");
    form->Show();
  }
  template <class C = TNotedCombo>
  C* Make(TComboBoxStyle style, int n = 20) {
    auto* c = New<C>(form);
    c->SetParent(form);
    c->SetBounds(20, 20, 160, 21);
    c->SetStyle(style);
    for (int i = 0; i < n; ++i) c->Items()->Add("Choice " + IntToStr(i));
    c->OnChange = [this](TObject*) { ++changes; };
    c->OnSelect = [this](TObject*) { ++selects; };
    c->OnDropDown = [this](TObject*) { ++drops; };
    c->OnCloseUp = [this](TObject*) { ++closes; };
    Application->ProcessMessages();
    return c;
  }
  // Screen point in the middle of a list item.
  static TPoint ItemPoint(TCustomComboBox* c, int i) {
    TRect r;
    SendMessage(c->ListHandle(), LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    TPoint p(r.Left + 20, r.Top + r.Height() / 2);
    ClientToScreen(c->ListHandle(), &p);
    return p;
  }
  static bool ListShows(TCustomComboBox* c) { return c->ListHandle() && IsWindowVisible(c->ListHandle()); }
};

TEST_F(ComboTest, DropDownHotTrackAndPickOnRelease) {
  auto* c = Make(csDropDownList);
  c->SetItemIndex(1);
  HWND list = c->ListHandle();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(GetWindowLongPtr(list, GWL_STYLE) & WS_CHILD) << "a pop-up of its own";
  TPoint face = At(c, 40, 10);
  Headless::MouseMove(face.X, face.Y);
  Headless::MouseDown(VK_LBUTTON, face.X, face.Y);
  EXPECT_TRUE(c->DroppedDown());
  EXPECT_TRUE(ListShows(c));
  EXPECT_EQ(GetCapture(), list);
  EXPECT_EQ(GetFocus(), c->Handle()) << "the focus stays on the combo box";
  EXPECT_EQ(GetActiveWindow(), form->Handle()) << "the list never activates";
  TRect lr, cr;
  GetWindowRect(list, &lr);
  GetWindowRect(c->Handle(), &cr);
  EXPECT_EQ(lr.Top, cr.Bottom) << "below the combo box";
  EXPECT_EQ(lr.Width(), cr.Width());
  EXPECT_EQ(lr.Height(), 8 * static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0)) + 2) << "DropDownCount rows";
  // Held down and moved over the list: the item under the pointer is hot, nothing is selected yet.
  TPoint p4 = ItemPoint(c, 4);
  Headless::MouseMove(p4.X, p4.Y);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(SendMessage(list, kvwgt::kComboListHot, 0, 0), 4);
  TPoint p3 = ItemPoint(c, 3);
  Headless::MouseMove(p3.X, p3.Y);
  EXPECT_EQ(SendMessage(list, kvwgt::kComboListHot, 0, 0), 3);
  Headless::MouseUp(VK_LBUTTON, p3.X, p3.Y);
  EXPECT_EQ(c->ItemIndex(), 3);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_FALSE(ListShows(c));
  EXPECT_EQ(c->Flow(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP, CBN_SELENDOK}));
  EXPECT_EQ(GetFocus(), c->Handle());
  EXPECT_NE(GetCapture(), list);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(c->Text(), "Choice 3");
}

TEST_F(ComboTest, ClickOpensAndAPressOutsideCancels) {
  auto* c = Make(csDropDownList);
  auto* other = New<TButton>(form);
  other->SetParent(form);
  other->SetBounds(300, 300, 80, 25);
  int otherClicks = 0;
  other->OnClick = [&](TObject*) { ++otherClicks; };
  Application->ProcessMessages();
  Click(c, 40, 10);  // press opens, the release on the face keeps it open
  EXPECT_TRUE(c->DroppedDown());
  TPoint p5 = ItemPoint(c, 5);
  Headless::MouseMove(p5.X, p5.Y);  // hot, not chosen
  Click(other, 10, 10);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), -1) << "hot tracking chose nothing";
  EXPECT_EQ(c->Flow(), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDCANCEL}));
  EXPECT_EQ(otherClicks, 0) << "the press that closed the list went nowhere else";
  EXPECT_EQ(GetFocus(), c->Handle());
  // A click on an item of an open list picks it.
  c->Codes.clear();
  Click(c, 40, 10);
  TPoint p2 = ItemPoint(c, 2);
  Headless::Click(p2.X, p2.Y);
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(c->Flow(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP, CBN_SELENDOK}));
  // A second click on the face closes it again, as a cancel.
  c->Codes.clear();
  Click(c, 40, 10);
  Click(c, 40, 10);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->Flow(), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDCANCEL}));
}

TEST_F(ComboTest, KeysEscAndEnterWithTheFocusKept) {
  auto* c = Make(csDropDownList);
  auto* cancel = New<TButton>(form);
  cancel->SetParent(form);
  cancel->SetBounds(300, 300, 80, 25);
  cancel->SetCancel(true);
  int cancels = 0;
  cancel->OnClick = [&](TObject*) { ++cancels; };
  c->SetFocus();
  Application->ProcessMessages();
  c->Codes.clear();
  // Closed: arrows move the selection, each telling of it.
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->Flow(), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE}));
  // F4 opens; Down moves (and tells); Esc closes as a cancel, without the form's cancel button.
  c->Codes.clear();
  Press(VK_F4);
  EXPECT_TRUE(c->DroppedDown());
  Press(VK_DOWN);
  EXPECT_EQ(c->ItemIndex(), 2);
  Press(VK_ESCAPE);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->Flow(), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP, CBN_SELENDCANCEL}));
  EXPECT_EQ(cancels, 0);
  EXPECT_EQ(GetFocus(), c->Handle());
  // Alt+Down opens, Enter closes as a pick; type-ahead selects by prefix.
  c->Codes.clear();
  Press(VK_DOWN, {VK_MENU});
  EXPECT_TRUE(c->DroppedDown());
  Press(VK_RETURN);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->Flow(), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDOK}));
  Headless::TypeText("choice 7");
  EXPECT_EQ(c->ItemIndex(), 7);
  // The wheel: on the closed box it steps the selection, on the open list it scrolls.
  c->SetItemIndex(5);
  Move(c, 20, 5);
  Headless::Wheel(-WHEEL_DELTA);
  EXPECT_EQ(c->ItemIndex(), 6);
  c->SetDroppedDown(true);
  int top = static_cast<int>(SendMessage(c->ListHandle(), LB_GETTOPINDEX, 0, 0));
  Headless::Wheel(-WHEEL_DELTA);
  EXPECT_EQ(SendMessage(c->ListHandle(), LB_GETTOPINDEX, 0, 0), std::min(top + 3, 20 - 8));
  EXPECT_EQ(c->ItemIndex(), 6);
  // Losing the focus closes the list.
  cancel->SetFocus();
  EXPECT_FALSE(c->DroppedDown());
}

TEST_F(ComboTest, EditStyleCompletesAndTellsEditChanges) {
  auto* c = Make(csDropDown, 0);
  for (const char* s : {"Apple", "Banana", "Blueberry", "Cherry"}) c->Items()->Add(s);
  HWND edit = c->EditHandle();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(IsChild(c->Handle(), edit));
  c->SetFocus();
  EXPECT_EQ(GetFocus(), edit) << "the edit takes the keys";
  EXPECT_EQ(form->ActiveControl(), c);
  c->Codes.clear();
  Headless::TypeText("b");
  EXPECT_EQ(c->Text(), "banana") << "the typed part as typed, the rest completed";
  EXPECT_EQ(c->SelStart(), 1);
  EXPECT_EQ(c->SelLength(), 5);
  EXPECT_EQ(c->ItemIndex(), 1);
  Headless::TypeText("l");
  EXPECT_EQ(c->Text(), "blueberry");
  EXPECT_EQ(c->ItemIndex(), 2);
  Headless::TypeText("x");
  EXPECT_EQ(c->Text(), "blx");
  EXPECT_EQ(c->ItemIndex(), -1) << "no item of that name";
  EXPECT_GT(changes, 0);
  std::vector<WORD> flow = c->Flow();
  EXPECT_NE(std::find(flow.begin(), flow.end(), CBN_EDITCHANGE), flow.end());
  // Without completion the text is what was typed.
  c->SetAutoComplete(false);
  c->SetText("");
  Headless::TypeText("ch");
  EXPECT_EQ(c->Text(), "ch");
  // Choosing from the list puts the item's text into the edit.
  c->SetDroppedDown(true);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_EQ(c->Text(), c->Items()->Strings(c->ItemIndex()));
  EXPECT_EQ(GetFocus(), edit);
  // A click into the edit of another combo box moves the form's focus there.
  auto* second = Make(csDropDown, 2);
  second->SetTop(100);
  Application->ProcessMessages();
  TPoint inEdit(5, 5);
  ClientToScreen(second->EditHandle(), &inEdit);
  Headless::Click(inEdit.X, inEdit.Y);
  EXPECT_EQ(GetFocus(), second->EditHandle());
  EXPECT_EQ(form->ActiveControl(), second);
}

TEST_F(ComboTest, SimpleStyleShowsItsListAlways) {
  auto* c = Make(csSimple, 10);
  c->SetBounds(20, 20, 160, 150);
  Application->ProcessMessages();
  EXPECT_EQ(c->Height(), 150) << "a simple combo box keeps its height";
  HWND list = c->ListHandle();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsChild(c->Handle(), list));
  EXPECT_TRUE(IsWindowVisible(list));
  TRect r;
  SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  TPoint p(r.Left + 10, r.Top + 2);
  ClientToScreen(list, &p);
  Headless::Click(p.X, p.Y);
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(c->Text(), "Choice 2");
  EXPECT_EQ(c->Flow(), std::vector<WORD>{CBN_SELCHANGE});
}

TEST_F(ComboTest, OwnerDrawnFaceAndItems) {
  auto* c = Make(csOwnerDrawFixed, 12);
  c->SetItemIndex(4);
  EXPECT_EQ(c->Measures.size() >= 2, true);
  EXPECT_EQ(c->Measures[0], -1) << "the face is measured first";
  EXPECT_EQ(SendMessage(c->Handle(), CB_GETITEMHEIGHT, 0, 0), 16);
  EXPECT_EQ(c->Height(), static_cast<int>(SendMessage(c->Handle(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) + 6);
  c->Draws.clear();
  InvalidateRect(c->Handle(), nullptr, false);
  UpdateWindow(c->Handle());
  ASSERT_EQ(c->Draws.size(), 1u);
  EXPECT_EQ(c->Draws[0].Index, 4);
  EXPECT_TRUE(c->Draws[0].State.Contains(odComboBoxEdit));
  EXPECT_FALSE(c->Draws[0].State.Contains(odFocused));
  c->SetFocus();
  Application->ProcessMessages();
  c->Draws.clear();
  InvalidateRect(c->Handle(), nullptr, false);
  UpdateWindow(c->Handle());
  ASSERT_EQ(c->Draws.size(), 1u);
  EXPECT_TRUE(c->Draws[0].State.Contains(odFocused));
  EXPECT_TRUE(c->Draws[0].State.Contains(odSelected));
  // Dropped down: one request per row that shows, the selected one selected.
  c->Draws.clear();
  c->SetDroppedDown(true);
  UpdateWindow(c->ListHandle());
  std::vector<int> rows;
  for (auto& d : c->Draws)
    if (!d.State.Contains(odComboBoxEdit)) rows.push_back(d.Index);
  std::vector<int> want;
  int top = static_cast<int>(SendMessage(c->ListHandle(), LB_GETTOPINDEX, 0, 0));
  for (int i = top; i < top + 8; ++i) want.push_back(i);
  EXPECT_EQ(rows, want);
  for (auto& d : c->Draws) {
    if (!d.State.Contains(odComboBoxEdit)) {
      EXPECT_EQ(d.State.Contains(odSelected), d.Index == 4);
    }
  }
  c->SetDroppedDown(false);
  // An empty focused box asks for its face with -1.
  c->Items()->Clear();
  c->Draws.clear();
  InvalidateRect(c->Handle(), nullptr, false);
  UpdateWindow(c->Handle());
  ASSERT_EQ(c->Draws.size(), 1u);
  EXPECT_EQ(c->Draws[0].Index, -1);
  EXPECT_TRUE(c->Draws[0].State.Contains(odFocused));
}

TEST_F(ComboTest, HandlesAnnouncedAndClearedWithTheirWindows) {
  TCustomStyleEngine::RegisterStyleHook<TWatchedCombo, TAnnounceHook>();
  TAnnounceHook::Seen().clear();
  auto* c = Make<TWatchedCombo>(csDropDown, 3);
  EXPECT_EQ(TAnnounceHook::Seen(), (std::vector<String>{WC_COMBOLBOX, WC_EDIT})) << "the list first, then the edit; the hook sees both";
  HWND oldList = c->ListHandle(), oldEdit = c->EditHandle();
  ASSERT_TRUE(oldList && oldEdit);
  c->SetItemIndex(2);
  // A new window: new children, the old ones gone; the items and the selection kept.
  c->SetStyle(csDropDownList);
  EXPECT_FALSE(IsWindow(oldList));
  EXPECT_FALSE(IsWindow(oldEdit));
  EXPECT_EQ(c->EditHandle(), nullptr);
  EXPECT_NE(c->ListHandle(), nullptr);
  EXPECT_NE(c->ListHandle(), oldList);
  EXPECT_EQ(c->Count(), 3);
  EXPECT_EQ(c->ItemIndex(), 2);
  // Gone with the window.
  HWND list = c->ListHandle();
  c->DestroyHandle();
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(c->ListHandle(), nullptr);
  EXPECT_EQ(c->EditHandle(), nullptr);
  c->HandleNeeded();
  list = c->ListHandle();
  EXPECT_NE(list, nullptr);
  EXPECT_EQ(c->ItemIndex(), 2);
  Free(c);
  EXPECT_FALSE(IsWindow(list)) << "the pop-up goes with its combo box";
  TCustomStyleEngine::UnRegisterStyleHook<TWatchedCombo, TAnnounceHook>();
}

TEST_F(ComboTest, ItemsBeforeTheWindowAndBadIndexes) {
  auto* c = New<TComboBox>(form);
  c->SetSorted(true);
  for (const char* s : {"pear", "Apple", "fig"}) c->Items()->Add(s);
  c->SetItemIndex(1);
  EXPECT_EQ(c->Items()->CommaText(), "Apple,fig,pear");
  c->SetParent(form);
  Application->ProcessMessages();
  EXPECT_EQ(c->Items()->CommaText(), "Apple,fig,pear");
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->Text(), "fig");
  EXPECT_THROW(c->SetItemIndex(3), EListError);
  EXPECT_THROW(c->SetItemIndex(-2), EListError);
  EXPECT_THROW(c->Items()->Strings(-1), EListError);
  EXPECT_THROW(c->Items()->Delete(3), EListError);
  EXPECT_EQ(c->ItemIndex(), 1);
  c->SetDropDownCount(2);
  c->SetDroppedDown(true);
  TRect lr;
  GetWindowRect(c->ListHandle(), &lr);
  EXPECT_EQ(lr.Height(), 2 * static_cast<int>(SendMessage(c->ListHandle(), LB_GETITEMHEIGHT, 0, 0)) + 2);
  EXPECT_EQ(SendMessage(c->Handle(), CB_GETDROPPEDSTATE, 0, 0), 1);
  SendMessage(c->Handle(), CB_SHOWDROPDOWN, 0, 0);
  EXPECT_FALSE(c->DroppedDown());
  // Cleared items leave the edit empty.
  c->Items()->Clear();
  EXPECT_EQ(c->Text(), "");
  EXPECT_EQ(c->ItemIndex(), -1);
}

TEST_F(ComboTest, ANotificationHandlerMayFreeTheComboBox) {
  auto* c = Make(csDropDownList);
  c->OnSelect = [&](TObject*) { Free(c); };
  Click(c, 40, 10);
  TPoint p = ItemPoint(c, 2);
  HWND combo = c->Handle();
  Headless::Click(p.X, p.Y);
  EXPECT_FALSE(IsWindow(combo));
  Application->ProcessMessages();
}

}  // namespace

