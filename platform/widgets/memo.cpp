#include "platform/widgets/memo.h"

#include "platform/widgets/edittext.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/window.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TCustomMemo) {
  r.Prop("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines);
  r.Prop("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars, ssNone);
  r.Prop("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap, true);
  r.Prop("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns, true);
  r.Prop("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs, false);
  r.Prop("AutoSize", &TCustomMemo::AutoSize, &TCustomMemo::SetAutoSize, false);
  r.Prop("Text", &TCustomMemo::Text, &TCustomMemo::SetText);
  r.Stored("Text", &TCustomMemo::IsCaptionStored);  // the lines hold it
}

KV_IMPLEMENT_CLASS(TMemo) {}

namespace {

// The lines of a memo's text, read and changed through its window (or its text while it has
// none). A last line that is empty (the text ends with a line break) is not counted.
class TMemoStrings : public TStrings {
public:
  explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}

  int Count() const override {
    int n = RawCount();
    if (n == 1 && Length() == 0) return 0;
    return RawLine(n - 1).empty() ? n - 1 : n;
  }
  String Get(int Index) const override {
    Check(Index, Count());
    return RawLine(Index);
  }
  void Put(int Index, const String& S) override {
    Check(Index, Count());
    int start = Start(Index);
    Replace(start, start + static_cast<int>(utf8::Length(RawLine(Index))), S);
  }
  void Insert(int Index, const String& S) override {
    int count = Count();
    Check(Index, count + 1);
    if (Index < count) {
      int at = Start(Index);
      Replace(at, at, S + "\n");
    } else if (count == 0) {
      Replace(0, Length(), S);  // the text is empty
    } else if (count < RawCount()) {
      int end = Length();  // the text ends with a break: the new line goes before the last, empty one
      Replace(end, end, S + "\n");
    } else {
      int end = Length();
      Replace(end, end, "\n" + S);
    }
  }
  void Delete(int Index) override {
    Check(Index, Count());
    int start = Start(Index);
    if (Index + 1 < RawCount()) Replace(start, Start(Index + 1), {});
    else if (Index > 0) Replace(start - 1, Length(), {});
    else Replace(0, Length(), {});
  }
  void Clear() override { FMemo->SetText({}); }
  String Text() const override {
    String t = FMemo->Text();
    if (!t.empty() && t.back() != '\n') t += '\n';
    return t;
  }
  void SetText(const String& Value) override { FMemo->SetText(Value); }

protected:
  void SetUpdateState(bool Updating) override {
    if (!FMemo->HandleAllocated()) return;
    SendMessage(FMemo->Handle(), WM_SETREDRAW, Updating ? 0 : 1, 0);
    if (!Updating) FMemo->Invalidate();
  }

private:
  void Check(int Index, int Limit) const {
    if (Index < 0 || Index >= Limit) Error("List index out of bounds", Index);
  }
  bool Window() const { return FMemo->HandleAllocated(); }
  HWND Wnd() const { return const_cast<TCustomMemo*>(FMemo)->Handle(); }
  // Without a window the text itself is the source.
  kvwgt::TEditText Model() const {
    kvwgt::TEditText t(true);
    t.SetText(kvwgt::CleanEditText(FMemo->Text(), true));
    return t;
  }
  int RawCount() const {
    return Window() ? static_cast<int>(SendMessage(Wnd(), EM_GETTEXTLINECOUNT)) : Model().LineCount();
  }
  String RawLine(int Index) const {
    if (!Window()) return Model().Line(Index);
    String s;
    SendMessage(Wnd(), EM_GETTEXTLINE, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&s));
    return s;
  }
  int Start(int Index) const {
    return Window() ? static_cast<int>(SendMessage(Wnd(), EM_TEXTLINEINDEX, static_cast<WPARAM>(Index)))
                    : Model().LineStart(Index);
  }
  int Length() const {
    int last = RawCount() - 1;
    return Start(last) + static_cast<int>(utf8::Length(RawLine(last)));
  }
  void Replace(int From, int To, const String& S) {
    if (!Window()) {
      kvwgt::TEditText t = Model();
      t.Replace(From, To, kvwgt::CleanEditText(S, true));
      FMemo->SetText(t.Text());
      return;
    }
    SendMessage(Wnd(), EM_SETSEL, static_cast<WPARAM>(From), To);
    SendMessage(Wnd(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(S.c_str()));
  }

  TCustomMemo* FMemo;
};

}  // namespace

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  SetAutoSize(false);
  SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::SetLines(TStrings* Value) { FLines->Assign(Value); }

DWORD TCustomMemo::EditStyle() const {
  DWORD s = inherited::EditStyle() | ES_MULTILINE | ES_AUTOVSCROLL;
  if (FWordWrap) s &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
  return s;
}

void TCustomMemo::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontalBar || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
}

bool TCustomMemo::CanAutoSize(int&, int&) { return false; }

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  UpdateEditStyle();
}

TPoint TCustomMemo::CaretPos() const {
  if (!HandleAllocated()) return {};
  int s = 0, e = 0;
  HWND h = const_cast<TCustomMemo*>(this)->Handle();
  SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  int caret = e;
  // The line of the text holding the caret: the last whose start is not past it.
  int lo = 0, hi = static_cast<int>(SendMessage(h, EM_GETTEXTLINECOUNT)) - 1;
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (SendMessage(h, EM_TEXTLINEINDEX, static_cast<WPARAM>(mid)) <= caret) lo = mid;
    else hi = mid - 1;
  }
  return {caret - static_cast<int>(SendMessage(h, EM_TEXTLINEINDEX, static_cast<WPARAM>(lo))), lo};
}

void TCustomMemo::SetCaretPos(TPoint Value) {
  HWND h = Handle();
  int lines = static_cast<int>(SendMessage(h, EM_GETTEXTLINECOUNT));
  int line = std::clamp(Value.Y, 0, lines - 1);
  String text;
  SendMessage(h, EM_GETTEXTLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&text));
  int pos = static_cast<int>(SendMessage(h, EM_TEXTLINEINDEX, static_cast<WPARAM>(line))) +
            std::clamp(Value.X, 0, static_cast<int>(utf8::Length(text)));
  SendMessage(h, EM_SETSEL, static_cast<WPARAM>(pos), pos);
}

void TCustomMemo::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    inherited::Dispatch(Message);
    if (FWantTabs) Message.Result |= DLGC_WANTTAB;
    else Message.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
    if (!FWantReturns) Message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
    return;
  }
  inherited::Dispatch(Message);
}

void TCustomMemo::KeyPress(char32_t& Key) {
  inherited::KeyPress(Key);
  if ((Key == U'\r' && !FWantReturns) || (Key == U'\t' && !FWantTabs)) Key = 0;
}

}  // namespace kalvora
