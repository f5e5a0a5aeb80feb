#include "platform/widgets/memo.h"

#include <algorithm>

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

namespace kvwgt {

// The lines of a memo's text, read and changed through its window, or, while it has none, in
// its text through the places where its lines start (kept up to date by the changes made here,
// built again after any other change). A last line that is empty (the text ends with a line
// break) is not counted.
class TMemoLines : public TStrings {
public:
  explicit TMemoLines(TCustomMemo* Memo) : FMemo(Memo) {}

  int Count() const override {
    int n = RawCount();
    if (n == 1 && Length() == 0) return 0;
    return RawLineLength(n - 1) == 0 ? n - 1 : n;
  }
  String Get(int Index) const override {
    Check(Index, Count());
    return RawLine(Index);
  }
  void Put(int Index, const String& S) override {
    Check(Index, Count());
    int start = Start(Index);
    Replace(start, start + RawLineLength(Index), S);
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
  int Add(const String& S) override {
    int at = Window() ? -1 : AppendLine(S);
    return at >= 0 ? at : TStrings::Add(S);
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
  // The memo's text changed other than through the lines: the places are found again.
  void Forget() { FStarts.clear(); }

protected:
  void SetUpdateState(bool Updating) override {
    // Without a window the changes inside the bracket are told once, at its end.
    FMemo->DeferLinesNotice(Updating);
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

  // Without a window positions are bytes of the text, which is clean (line feeds only, valid
  // UTF-8): where each line starts.
  const std::vector<size_t>& Starts() const {
    if (FStarts.empty()) {
      const String& t = FMemo->FText;
      FStarts.push_back(0);
      for (size_t i = t.find('\n'); i != String::npos; i = t.find('\n', i + 1)) FStarts.push_back(i + 1);
    }
    return FStarts;
  }
  size_t LineEnd(size_t Index) const {
    const auto& s = Starts();
    return Index + 1 < s.size() ? s[Index + 1] - 1 : FMemo->FText.size();
  }

  int RawCount() const {
    return Window() ? static_cast<int>(SendMessage(Wnd(), EM_GETTEXTLINECOUNT)) : static_cast<int>(Starts().size());
  }
  String RawLine(int Index) const {
    if (!Window()) {
      size_t start = Starts()[static_cast<size_t>(Index)];
      return FMemo->FText.substr(start, LineEnd(static_cast<size_t>(Index)) - start);
    }
    String s;
    SendMessage(Wnd(), EM_GETTEXTLINE, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&s));
    return s;
  }
  // A line's length in positions: code points with a window, bytes without.
  int RawLineLength(int Index) const {
    if (!Window()) return static_cast<int>(LineEnd(static_cast<size_t>(Index)) - Starts()[static_cast<size_t>(Index)]);
    return static_cast<int>(utf8::Length(RawLine(Index)));
  }
  int Start(int Index) const {
    return Window() ? static_cast<int>(SendMessage(Wnd(), EM_TEXTLINEINDEX, static_cast<WPARAM>(Index)))
                    : static_cast<int>(Starts()[static_cast<size_t>(Index)]);
  }
  int Length() const {
    int last = RawCount() - 1;
    return Start(last) + RawLineLength(last);
  }
  void Replace(int From, int To, const String& S) {
    if (Window()) {
      SendMessage(Wnd(), EM_SETSEL, static_cast<WPARAM>(From), To);
      SendMessage(Wnd(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(S.c_str()));
      return;
    }
    // As the text would take it (cleaned, in the memo's case), then the starts after it move.
    String clean = kvwgt::CleanEditText(S, true);
    if (FMemo->CharCase() == ecUpperCase) clean = UpperCase(clean);
    else if (FMemo->CharCase() == ecLowerCase) clean = LowerCase(clean);
    String& t = FMemo->FText;
    auto from = static_cast<size_t>(From), to = static_cast<size_t>(To);
    if (t.compare(from, to - from, clean) == 0) return;  // nothing changes, nobody is told
    Starts();
    t.replace(from, to - from, clean);
    auto first = std::upper_bound(FStarts.begin(), FStarts.end(), from);  // lines that began inside go
    auto last = std::upper_bound(first, FStarts.end(), to);
    ptrdiff_t delta = static_cast<ptrdiff_t>(clean.size()) - static_cast<ptrdiff_t>(to - from);
    for (auto it = last; it != FStarts.end(); ++it) *it = static_cast<size_t>(static_cast<ptrdiff_t>(*it) + delta);
    size_t at = static_cast<size_t>(first - FStarts.begin());
    FStarts.erase(first, last);
    for (size_t i = clean.find('\n'); i != String::npos; i = clean.find('\n', i + 1))
      FStarts.insert(FStarts.begin() + static_cast<ptrdiff_t>(at++), from + i + 1);
    FMemo->LinesChanged();
  }

  // Without a window: a clean line (no breaks, nothing to change in it) added at the end in
  // place, at the cost of the line; returns its index. -1 for a line that needs the general way.
  int AppendLine(const String& S) {
    if (FMemo->CharCase() != ecNormal || !IsCleanEditText(S, false)) return -1;
    String& t = FMemo->FText;
    Starts();
    int at;
    if (t.empty()) {
      if (S.empty()) return 0;  // nothing changes, nobody is told
      t = S;
      at = 0;
    } else if (FStarts.back() == t.size()) {
      t += S;  // the text ends with a break: the line goes before the last, empty one
      t += '\n';
      FStarts.push_back(t.size());
      at = static_cast<int>(FStarts.size()) - 2;
    } else {
      t += '\n';
      FStarts.push_back(t.size());
      t += S;
      at = static_cast<int>(FStarts.size()) - 1;
    }
    FMemo->LinesChanged();
    return at;
  }

  TCustomMemo* FMemo;
  mutable std::vector<size_t> FStarts;  // empty until needed
};

}  // namespace kvwgt

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<kvwgt::TMemoLines>(this)) {
  SetAutoSize(false);
  SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

TStrings* TCustomMemo::Lines() const { return FLines.get(); }

void TCustomMemo::DeferLinesNotice(bool Defer) {
  FLinesDeferred = Defer;
  if (Defer || !FLinesPending) return;
  FLinesPending = false;
  LinesChanged();
}

void TCustomMemo::LinesChanged() {
  if (FLinesDeferred) {
    FLinesPending = true;
    return;
  }
  // The lines changed the text themselves: their places stay good.
  FLinesChanging = true;
  try {
    Perform(CM_TEXTCHANGED);
  } catch (...) {
    FLinesChanging = false;
    throw;
  }
  FLinesChanging = false;
}

void TCustomMemo::CMTextChanged(TMessage& Message) {
  if (!FLinesChanging) FLines->Forget();
  inherited::CMTextChanged(Message);
}

void TCustomMemo::DestroyWnd() {
  inherited::DestroyWnd();
  FLines->Forget();  // the text is the window's last one
}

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
