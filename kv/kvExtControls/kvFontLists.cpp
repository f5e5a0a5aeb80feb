/*
 * Fills the font pickers and draws their rows. TkvFontItemControl, built over the styled list box
 * and combo box, keeps Device and Options; changing either calls Reset, which refills through
 * PopulateList from the screen and/or printer family lists filtered by FontFamilyPasses, and
 * clicks only when the selected name changed. Each item carries its FontItemValue in its object
 * slot, which DrawItemContent reads back to decide on the TrueType mark. While loading, FontName
 * is parked in FPendingName, and Loaded fills the list and then selects it; FUpdate stays set
 * across refills so Click drops the clicks they cause.
 */
#include "kv/kvExtControls/kvFontLists.h"

#include <algorithm>
#include <unordered_set>

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvText.h"
#include "platform/windows/messages.h"

namespace kalvora {

namespace {

// Registers the properties both pickers stream, with defaults matching the field initializers and
// the constructor (screen, no options, sorted).
template <class C>
void RegisterFontLook(TClassRegistrar<C>& r) {
  r.Prop("Device", &C::Device, &C::SetDevice, fdScreen);
  r.Prop("FontName", &C::FontName, &C::SetFontName, String());
  r.Prop("Options", &C::Options, &C::SetOptions, TkvFontListOptions{});
  r.Prop("TrueTypeOnly", &C::TrueTypeOnly, &C::SetTrueTypeOnly, false);
  r.Prop("Sorted", &C::Sorted, &C::SetSorted, true);
}

// True while the component is loaded or read from a stream; setters then only record values and
// the list is not filled.
bool Reading(const TComponent* C) {
  const TComponentState s = C->ComponentState();
  return s.Contains(csLoading) || s.Contains(csReading);
}

// One serif T with its top-left corner at (A, B), in single-pixel lines (end points excluded).
void DrawSerifT(TCanvas* Canvas, int A, int B) {
  const auto line = [Canvas](int X1, int Y1, int X2, int Y2) {
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
  };
  // The crossbar spans columns 0 to 6 with drops at columns 0 and 7; the stem is columns 3 and 4,
  // eight rows tall, on a foot from column 2 to 5.
  line(A, B, A + 7, B);
  line(A + 7, B, A + 7, B + 3);
  line(A, B, A, B + 3);
  line(A + 1, B, A + 1, B + 1);
  line(A + 6, B, A + 6, B + 1);
  line(A + 3, B, A + 3, B + 8);
  line(A + 4, B, A + 4, B + 8);
  line(A + 2, B + 8, A + 6, B + 8);
}

}  // namespace

KV_IMPLEMENT_CLASS(TkvFontListBox) {
  RegisterListLook(r);
  RegisterFontLook(r);
}

KV_IMPLEMENT_CLASS(TkvFontComboBox) {
  // The combo box streams its style with owner-draw fixed as default, the value its constructor
  // sets, so rows are drawn through DrawItemContent.
  r.Prop("Style", &TkvFontComboBox::Style, &TkvFontComboBox::SetStyle, csOwnerDrawFixed);
  RegisterComboLook(r);
  RegisterFontLook(r);
}

// Each option is a further filter, so foOEMFontsOnly together with foNoOEMFonts passes no family;
// the empty set passes every family.
bool FontFamilyPasses(const TFontFamilyInfo& Family, TkvFontListOptions Options) {
  if (Options.Contains(foAnsiOnly) && Family.CharSet != ANSI_CHARSET) return false;
  if (Options.Contains(foTrueTypeOnly) && !(Family.FontType & TRUETYPE_FONTTYPE)) return false;
  if (Options.Contains(foFixedPitchOnly) && !Family.FixedPitch) return false;
  if (Options.Contains(foOEMFontsOnly) && Family.CharSet != OEM_CHARSET) return false;
  if (Options.Contains(foNoOEMFonts) && Family.CharSet == OEM_CHARSET) return false;
  if (Options.Contains(foNoSymbolFonts) && Family.CharSet == SYMBOL_CHARSET) return false;
  if (Options.Contains(foScalableOnly) && (Family.FontType & RASTER_FONTTYPE)) return false;
  return true;
}

uint32_t FontItemValue(const TFontFamilyInfo& Family) {
  // Example: a TrueType, non-symbol family keeps its type bits plus 256; DrawItemContent tests
  // only the TrueType bit of this value.
  return Family.FontType + (Family.CharSet != SYMBOL_CHARSET ? 256u : 0u);
}

// The back T, in a colour mixed from the window and text colours, is overlapped by the front T, 4
// pixels right and down, in the text colour.
void DrawTrueTypeMark(TCanvas* Canvas, int X, int Y) {
  const TColor c1 = GetStyleSystemColor(clWindowText);
  const TColor c2 = MixColors(GetStyleSystemColor(clWindow), c1);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetColor(c2);
  DrawSerifT(Canvas, X, Y);
  Canvas->Pen()->SetColor(c1);
  DrawSerifT(Canvas, X + 4, Y + 4);
}

// ---- the shared behaviour -------------------------------------------------------------------

template <class Base>
TkvFontItemControl<Base>::TkvFontItemControl(TComponent* AOwner) : Base(AOwner) {
  // Matches the streamed default of Sorted, so the list sorts unless a form says otherwise.
  this->SetSorted(true);
}

template <class Base>
void TkvFontItemControl<Base>::SetDevice(TkvFontDevice Value) {
  // An unchanged value returns without a refill.
  if (FDevice == Value) return;
  FDevice = Value;
  Reset();
}

template <class Base>
void TkvFontItemControl<Base>::SetOptions(TkvFontListOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  Reset();
}

template <class Base>
void TkvFontItemControl<Base>::SetTrueTypeOnly(bool Value) {
  // TrueTypeOnly is one bit of Options; going through SetOptions means a refill happens only when
  // that bit really changes.
  TkvFontListOptions options = FOptions;
  if (Value) options.Include(foTrueTypeOnly);
  else options.Exclude(foTrueTypeOnly);
  SetOptions(options);
}

template <class Base>
int TkvFontItemControl<Base>::IndexOfFamily(const String& Name) const {
  TStrings* items = this->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (SameText(items->Strings(i), Name)) return i;
  return -1;
}

template <class Base>
String TkvFontItemControl<Base>::FontName() const {
  // While loading, the pending name stands in for the selection, so reading FontName back gives
  // the loaded value before the list exists.
  if (Reading(this) && !FPendingName.empty()) return FPendingName;
  const int i = this->ItemIndex();
  return i >= 0 && i < this->Items()->Count() ? this->Items()->Strings(i) : String();
}

template <class Base>
void TkvFontItemControl<Base>::SetFontName(const String& Value) {
  if (Reading(this)) {
    // Selected once the list is filled after loading.
    FPendingName = Value;
    return;
  }
  // An unchanged name returns without a click; a name no family has leaves the old selection but
  // still clicks.
  if (Value == FontName()) return;
  // An empty list (window not made yet) is filled first so the name can be found.
  if (this->Items()->Count() == 0) PopulateList();
  const int i = IndexOfFamily(Value);
  if (i >= 0) this->SetItemIndex(i);
  Click();
}

template <class Base>
void TkvFontItemControl<Base>::PopulateList() {
  // The name, not the index, is kept, since the refill may reorder or drop families.
  const String selected = this->ItemIndex() >= 0 ? FontName() : String();
  TStrings* items = this->Items();
  // Saved and restored so a refill nested inside Reset does not clear its FUpdate early.
  const bool wasUpdate = FUpdate;
  FUpdate = true;
  items->BeginUpdate();
  try {
    items->Clear();
    // The families that pass, each once (names that differ only in letter case are one
    // family, whose first spelling stays); added in the list's order when it sorts, so that
    // every item goes to the end (a sorted list would otherwise move its tail for each).
    std::unordered_set<std::string> seen;
    // Pointers into the screen and printer lists, which stay alive until the items are added
    // below.
    std::vector<const TFontFamilyInfo*> chosen;
    auto choose = [&](const std::vector<TFontFamilyInfo>& Families) {
      for (const TFontFamilyInfo& f : Families)
        if (FontFamilyPasses(f, FOptions) && seen.insert(LowerCase(f.Name)).second) chosen.push_back(&f);
    };
    const auto screen = ScreenFontFamilies();
    std::vector<TFontFamilyInfo> printer;
    // With fdBoth the screen families come first, so a family both devices have keeps its screen
    // entry.
    if (FDevice == fdScreen || FDevice == fdBoth) choose(*screen);
    if (FDevice == fdPrinter || FDevice == fdBoth) {
      // A printer that cannot answer leaves the screen's families.
      try {
        printer = PrinterFontFamilies();
      } catch (const std::exception&) {
        printer.clear();
      }
      choose(printer);
    }
    // A stable sort keeps device order among names CompareText calls equal.
    if (this->Sorted())
      std::stable_sort(chosen.begin(), chosen.end(), [](const TFontFamilyInfo* A, const TFontFamilyInfo* B) {
        return CompareText(A->Name, B->Name) < 0;
      });
    // The value is packed as an integer into the object slot; DrawItemContent casts it back.
    for (const TFontFamilyInfo* f : chosen)
      items->AddObject(f->Name, reinterpret_cast<TObject*>(static_cast<uintptr_t>(FontItemValue(*f))));
  } catch (...) {
    // The list's update lock and FUpdate are put back before the exception leaves.
    items->EndUpdate();
    FUpdate = wasUpdate;
    throw;
  }
  items->EndUpdate();
  // The family selected before, by name (the positions moved).
  this->SetItemIndex(selected.empty() ? -1 : IndexOfFamily(selected));
  FUpdate = wasUpdate;
}

template <class Base>
void TkvFontItemControl<Base>::Reset() {
  // During loading, Loaded does the filling instead.
  if (Reading(this)) return;
  const String before = FontName();
  FUpdate = true;
  try {
    PopulateList();
  } catch (...) {
    FUpdate = false;
    throw;
  }
  FUpdate = false;
  // Only a changed name clicks; a refill that keeps the family stays silent.
  if (FontName() != before) Click();
}

template <class Base>
void TkvFontItemControl<Base>::CreateWnd() {
  Base::CreateWnd();
  // Skipped while loading because Loaded fills the list; a list already filled keeps its items.
  if (this->Items()->Count() == 0 && !Reading(this)) {
    FUpdate = true;
    PopulateList();
    FUpdate = false;
  }
}

template <class Base>
void TkvFontItemControl<Base>::Loaded() {
  Base::Loaded();
  FUpdate = true;
  PopulateList();
  // The pending name is applied once the list exists; a name matching no family is dropped.
  if (!FPendingName.empty()) {
    const int i = IndexOfFamily(FPendingName);
    if (i >= 0) this->SetItemIndex(i);
    FPendingName.clear();
  }
  FUpdate = false;
}

template <class Base>
void TkvFontItemControl<Base>::Click() {
  // Clicks raised by refills and loading reach no handler.
  if (FUpdate || Reading(this)) return;
  Base::Click();
}

template <class Base>
void TkvFontItemControl<Base>::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_FONTCHANGE) {
    // The click of a changed family may free the control.
    TAliveGuard alive = this->AliveGuard();
    FontFamiliesChanged();
    Reset();
    // A freed control must not reach the base dispatch.
    if (!alive) return;
  }
  Base::Dispatch(Message);
}

template <class Base>
void TkvFontItemControl<Base>::DrawItemContent(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState, int AIndex) {
  TStrings* items = this->Items();
  if (AIndex < 0 || AIndex >= items->Count()) return;
  const bool rtl = this->BiDiMode() == bdRightToLeft;
  const uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(items->Objects(AIndex)));
  if (value & TRUETYPE_FONTTYPE) {
    // The mark sits 2 pixels from the leading edge and the text is inset 17 pixels on that side,
    // in either reading direction.
    const int x = rtl ? ARect.Right - 15 : ARect.Left + 2;
    DrawTrueTypeMark(ACanvas, x, ARect.Top + ARect.Height() / 2 - 6);
  }
  TRect text = ARect;
  if (rtl) text.Right -= 17;
  else text.Left += 17;
  const String name = items->Strings(AIndex);
  // Each row shows its name in its own family, regular style; the clear brush keeps the frame's
  // background drawn by the styled list.
  ACanvas->Font()->SetName(name);
  ACanvas->Font()->SetStyle(TFontStyles{});
  ACanvas->Brush()->SetStyle(bsClear);
  DrawSingleLineText(ACanvas, name, text, rtl);
}

// Explicit instantiations behind the header's extern declarations.
template class TkvFontItemControl<TkvCustomListBox>;
template class TkvFontItemControl<TkvCustomComboBox>;

// ---- the combo box --------------------------------------------------------------------------

TkvFontComboBox::TkvFontComboBox(TComponent* AOwner) : TkvFontItemControl<TkvCustomComboBox>(AOwner) {
  SetStyle(csOwnerDrawFixed);
}

}  // namespace kalvora
