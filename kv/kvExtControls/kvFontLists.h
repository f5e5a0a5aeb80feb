#pragma once
// Font pickers: TkvFontListBox and TkvFontComboBox list the installed font families (of the
// screen, the printer or both) that pass their options, sorted, each item drawn in its own
// typeface after a TrueType mark for outline families. FontName reads and selects the family.
//
// The item frame (colours, selection, focus frame) is the styled lists' (kvListBoxes.h); only
// the content differs. A family's typeface is made when its row is first painted (rows off
// screen are never drawn), and the font objects are shared by family.
//
// The list is filled when the window is made, after loading and on every change of Options or
// Device (and, for the combo box, when the installed fonts change); a refill keeps the selected
// family, by name. A FontName read from a form description selects its family once the list is
// filled.
#include "kv/kvControls/kvComboBoxes.h"
#include "kv/kvControls/kvListBoxes.h"
#include "platform/graphics/fontenum.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

KV_ENUM(TkvFontDevice, fdScreen, fdPrinter, fdBoth)
KV_ENUM(TkvFontListOption, foAnsiOnly, foTrueTypeOnly, foFixedPitchOnly, foNoOEMFonts, foOEMFontsOnly,
        foScalableOnly, foNoSymbolFonts)
using TkvFontListOptions = TSet<TkvFontListOption>;

// Whether a family passes every option of the set.
bool FontFamilyPasses(const TFontFamilyInfo& Family, TkvFontListOptions Options);
// The value a font list keeps with a family: its font type bits, plus 256 unless it is a symbol
// font.
uint32_t FontItemValue(const TFontFamilyInfo& Family);
// The TrueType mark: two overlapping serif T's with their top-left corner at (X, Y).
void DrawTrueTypeMark(TCanvas* Canvas, int X, int Y);

// The settings and behaviour both font pickers share, over a styled list or combo box.
template <class Base>
class TkvFontItemControl : public Base {
public:
  explicit TkvFontItemControl(TComponent* AOwner);

  TkvFontDevice Device() const { return FDevice; }
  void SetDevice(TkvFontDevice Value);
  TkvFontListOptions Options() const { return FOptions; }
  void SetOptions(TkvFontListOptions Value);
  bool TrueTypeOnly() const { return FOptions.Contains(foTrueTypeOnly); }
  void SetTrueTypeOnly(bool Value);
  // The selected family ("" for none). Writing another name selects the family of that name in
  // any case and clicks (also when no family has it); the same name does nothing.
  String FontName() const;
  void SetFontName(const String& Value);

  // Fills the list anew, keeping the selected family.
  void PopulateList();
  // PopulateList, then a click when the selected family changed.
  void Reset();

  void DrawItemContent(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState AState, int AIndex) override;

protected:
  void CreateWnd() override;
  void Loaded() override;
  void Click() override;
  // WM_FONTCHANGE: the installed fonts changed; the list is filled anew (Reset).
  void Dispatch(TMessage& Message) override;
  // The index of the family Name (any case), or -1.
  int IndexOfFamily(const String& Name) const;

  bool FUpdate = false;

private:
  TkvFontDevice FDevice = fdScreen;
  TkvFontListOptions FOptions;
  // A FontName given before the list was filled (while loading).
  String FPendingName;
};

extern template class TkvFontItemControl<TkvCustomListBox>;
extern template class TkvFontItemControl<TkvCustomComboBox>;

class TkvFontListBox : public TkvFontItemControl<TkvCustomListBox> {
  KV_CLASS(TkvFontListBox, TkvFontItemControl<TkvCustomListBox>)
public:
  explicit TkvFontListBox(TComponent* AOwner) : TkvFontItemControl<TkvCustomListBox>(AOwner) {}
};

class TkvFontComboBox : public TkvFontItemControl<TkvCustomComboBox> {
  KV_CLASS(TkvFontComboBox, TkvFontItemControl<TkvCustomComboBox>)
public:
  explicit TkvFontComboBox(TComponent* AOwner);
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
