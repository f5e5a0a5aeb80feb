// Hot paths of the widgets, each beside what it cannot avoid:
//  - typing one character into an edit of 200 characters, through the input queue, paint and
//    present included, against repainting the same edit unchanged;
//  - scrolling a memo of 100,000 lines by a page, paint included, against the same in a memo
//    of 100 lines (the cost must follow what shows, not the length of the text).
#include "bench.h"
#include "bench/widgets/benchform.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/memo.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"

using namespace kalvora;

namespace {
using widgetsbench::MakeForm;

// An edit holding 200 characters of words, focused, the caret in the middle.
TEdit* TypingEdit(TForm* f) {
  auto* e = New<TEdit>(f);
  e->SetParent(f);
  e->SetBounds(10, 10, 400, 21);
  String text;
  while (text.size() < 200) text += "words ";
  text.resize(200);
  e->SetText(text);
  f->Show();
  e->SetFocus();
  e->SetSelStart(100);
  Application->ProcessMessages();
  return e;
}

TMemo* PagingMemo(TForm* f, int lines) {
  auto* m = New<TMemo>(f);
  m->SetParent(f);
  m->SetBounds(10, 10, 400, 300);
  m->SetScrollBars(ssVertical);
  String text;
  for (int i = 0; i < lines; ++i) text += "Line " + IntToStr(i) + " of the memo, with a few words on it\n";
  m->SetText(text);
  f->Show();
  Application->ProcessMessages();
  return m;
}
}  // namespace

static void BM_EditRepaint(benchmark::State& state) {
  TForm* f = MakeForm();
  TEdit* e = TypingEdit(f);
  for (auto _ : state) {
    InvalidateRect(e->Handle(), nullptr, false);
    Application->ProcessMessages();
  }
  Free(f);
}
BENCHMARK(BM_EditRepaint);

// Every iteration types one character: a letter, then a backspace, so the text stays at 200
// and 201 characters.
static void BM_EditTypeChar(benchmark::State& state) {
  TForm* f = MakeForm();
  TEdit* e = TypingEdit(f);
  bool type = true;
  for (auto _ : state) {
    Headless::Char(type ? "x" : "\b");
    type = !type;
  }
  if (e->Text().size() < 200) state.SkipWithError("the typing did not reach the edit");
  Free(f);
}
BENCHMARK(BM_EditTypeChar);
KV_BASELINE(BM_EditTypeChar, BM_EditRepaint);

// A page down and a page up in turn, each painted, in the middle of the text.
static void PageScroll(benchmark::State& state, int lines) {
  TForm* f = MakeForm();
  TMemo* m = PagingMemo(f, lines);
  HWND h = m->Handle();
  SendMessage(h, WM_VSCROLL, SB_TOP, 0);
  for (int i = 0; i < lines / 2 / 20; ++i) SendMessage(h, WM_VSCROLL, SB_PAGEDOWN, 0);
  Application->ProcessMessages();
  bool down = true;
  for (auto _ : state) {
    SendMessage(h, WM_VSCROLL, down ? SB_PAGEDOWN : SB_PAGEUP, 0);
    Application->ProcessMessages();
    down = !down;
  }
  Free(f);
}
static void BM_MemoPage_100Lines(benchmark::State& state) { PageScroll(state, 100); }
static void BM_MemoPage_100000Lines(benchmark::State& state) { PageScroll(state, 100000); }
BENCHMARK(BM_MemoPage_100Lines);
BENCHMARK(BM_MemoPage_100000Lines);
KV_BASELINE(BM_MemoPage_100000Lines, BM_MemoPage_100Lines);
