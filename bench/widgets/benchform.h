#pragma once
// What every widgets benchmark starts from: the headless back end chosen once for the whole
// program (it cannot change while windows exist) and a borderless form to put controls on.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/controls/application.h"
#include "platform/controls/forms.h"
#include "platform/windows/backend.h"
#include "platform/widgets/listbox.h"
#include "platform/windows/headless.h"

namespace kalvora::widgetsbench {

inline void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  SelectWindowBackend("headless");
  Headless::SetScreenSize(1920, 1080);
  Application->Initialize();
}

// A 640x480 borderless form at (50, 50), not yet shown.
inline TForm* MakeForm() {
  Setup();
  TForm* f = New<TForm>(nullptr);
  f->SetBorderStyle(bsNone);
  f->SetBounds(50, 50, 640, 480);
  f->Font()->SetName("DejaVu Sans");
  return f;
}

// Each run fills a list box on a shown form with Texts between BeginUpdate and EndUpdate (after
// Clear), and lets it settle; Done looks at the filled list box at the end.
template <class D>
void FillListBox(benchmark::State& state, bool Sorted, const std::vector<String>& Texts, D&& Done) {
  TForm* f = MakeForm();
  f->Show();
  auto* l = New<TListBox>(f);
  l->SetParent(f);
  l->SetBounds(10, 10, 400, 400);
  l->SetSorted(Sorted);
  Application->ProcessMessages();
  for (auto _ : state) {
    l->Items()->BeginUpdate();
    l->Items()->Clear();
    for (const String& s : Texts) l->Items()->Add(s);
    l->Items()->EndUpdate();
    Application->ProcessMessages();
  }
  Done(l);
  Free(f);
}

}  // namespace kalvora::widgetsbench
