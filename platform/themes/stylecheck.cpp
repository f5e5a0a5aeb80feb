/*
 * Checks that every caption colour in a style is readable against what it is drawn on.
 * TChecker::Run makes three passes: each captioned catalog slot against a ground worked out from
 * its look and the surface beneath, each named text colour against the named colour or look fill
 * it sits on, and a fixed list of system colour pairs. Check collects a TReadabilityIssue whenever
 * contrast falls below the enabled or disabled minimum; Message renders one as text.
 */
#include "platform/themes/stylecheck.h"

#include <cstdio>
#include <cstring>

#include "platform/themes/colormath.h"

namespace kalvora {

namespace {
// Formats a colour as #RRGGBB; eight bytes fit the seven characters and the terminator.
String Hex(TColor c) {
  char b[8];
  std::snprintf(b, sizeof b, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return b;
}

// What a look shows under a centred caption, over the surface it stands on.
TColor Surface(const TElementLook* look, TColor under) {
  // A null look, a picture or no fill leave the surface unchanged; otherwise the representative
  // fill is flattened over under, so a translucent fill is blended into the colour beneath.
  if (!look) return under;
  std::optional<TStyleRGBA> fill = look->Fill.Representative();
  if (look->Picture >= 0) return under;  // a picture's colours are not known here
  return fill ? Flatten(*fill, under) : under;
}

class TChecker {
public:
  explicit TChecker(const TStyleData& s) : S(s) {}

  std::vector<TReadabilityIssue> Run() {
    const TSystemColorTable& sys = S.SystemColors;
    TColor face = sys.Colors[COLOR_BTNFACE];
    // Toolbar items and calendar cells stand on their own backgrounds, computed once here over the
    // face and window colours.
    TColor toolbar = Surface(S.Look(GetElementDetails(ttbBackground)), face);
    TColor calendar = Surface(S.Look(GetElementDetails(tmcBackground)), sys.Colors[COLOR_WINDOW]);
    for (int slot = 0; slot < ElementCatalog::SlotCount(); ++slot) {
      const TElementPartInfo& part = ElementCatalog::PartOfSlot(slot);
      if (!part.HasText) continue;
      const TElementLook& look = S.Looks[static_cast<size_t>(slot)];
      String subject = ElementCatalog::PartName(part) + "." + ElementCatalog::StateName(slot);
      if (!look.Text) {
        // A captioned state without a text colour is reported with clNone colours and contrast 0,
        // which Message prints as the subject alone.
        Issues.push_back({subject + " has no text colour", clNone, clNone, 0, kMinTextContrast});
        continue;
      }
      TColor ground;
      // Parts of the button element other than part 1 draw their caption beside the glyph, on the
      // face; toolbar and calendar looks are flattened over their own background, everything else
      // over the face.
      if (part.Element == teButton && part.Part != 1) ground = face;  // captions beside the glyph
      else if (part.Element == teToolBar) ground = Surface(&look, toolbar);
      else if (part.Element == teMonthCal) ground = Surface(&look, calendar);
      else ground = Surface(&look, face);
      // States with "Disabled" in their name need only kMinDisabledContrast.
      Check(subject, *look.Text, ground, std::strstr(ElementCatalog::StateName(slot), "Disabled") != nullptr);
    }
    auto font = [&](TStyleFont f) { return S.Fonts[f]; };
    auto color = [&](TStyleColor c) { return S.Colors[c]; };
    auto fill = [&](auto value) { return Surface(S.Look(GetElementDetails(value)), face); };
    struct TPair { TStyleFont Font; TColor Ground; };
    const TColor highlight = sys.Colors[COLOR_HIGHLIGHT];
    // Each named text colour paired with its ground: named colours for windows and fields, look
    // fills for headers, tabs and grid cells, toolbar surfaces, and system colours for menus and
    // highlighted selections. Disabled header text is checked against the normal header fill.
    const TPair pairs[] = {
        {sfWindowTextNormal, color(scWindow)}, {sfWindowTextDisabled, color(scWindow)},
        {sfPanelTextNormal, color(scPanel)}, {sfPanelTextDisabled, color(scPanelDisabled)},
        {sfButtonTextNormal, color(scButtonNormal)}, {sfButtonTextHot, color(scButtonHot)},
        {sfButtonTextPressed, color(scButtonPressed)}, {sfButtonTextFocused, color(scButtonFocused)},
        {sfButtonTextDisabled, color(scButtonDisabled)},
        {sfCheckBoxTextNormal, color(scWindow)}, {sfCheckBoxTextHot, color(scWindow)},
        {sfCheckBoxTextPressed, color(scWindow)}, {sfCheckBoxTextDisabled, color(scWindow)},
        {sfRadioButtonTextNormal, color(scWindow)}, {sfRadioButtonTextHot, color(scWindow)},
        {sfRadioButtonTextPressed, color(scWindow)}, {sfRadioButtonTextDisabled, color(scWindow)},
        {sfGroupBoxTextNormal, color(scWindow)}, {sfGroupBoxTextDisabled, color(scWindow)},
        {sfEditBoxTextNormal, color(scEdit)}, {sfEditBoxTextHot, color(scEdit)},
        {sfEditBoxTextFocused, color(scEdit)}, {sfEditBoxTextDisabled, color(scEditDisabled)},
        {sfEditBoxTextSelected, highlight},
        {sfComboBoxItemNormal, color(scComboBox)}, {sfComboBoxItemHot, color(scComboBox)},
        {sfComboBoxItemFocused, color(scComboBox)}, {sfComboBoxItemDisabled, color(scComboBoxDisabled)},
        {sfComboBoxItemSelected, highlight},
        {sfListItemTextNormal, color(scListBox)}, {sfListItemTextHot, color(scListBox)},
        {sfListItemTextFocused, color(scListBox)}, {sfListItemTextDisabled, color(scListBoxDisabled)},
        {sfListItemTextSelected, highlight},
        {sfTreeItemTextNormal, color(scTreeView)}, {sfTreeItemTextHot, color(scTreeView)},
        {sfTreeItemTextFocused, color(scTreeView)}, {sfTreeItemTextDisabled, color(scTreeView)},
        {sfTreeItemTextSelected, highlight},
        {sfHeaderSectionTextNormal, fill(thHeaderItemNormal)}, {sfHeaderSectionTextHot, fill(thHeaderItemHot)},
        {sfHeaderSectionTextPressed, fill(thHeaderItemPressed)},
        {sfHeaderSectionTextDisabled, fill(thHeaderItemNormal)},
        {sfTabTextNormal, fill(ttTabItemNormal)}, {sfTabTextHot, fill(ttTabItemHot)},
        {sfTabTextSelected, fill(ttTabItemSelected)}, {sfTabTextDisabled, fill(ttTabItemDisabled)},
        {sfToolItemTextNormal, toolbar}, {sfToolItemTextHot, Surface(S.Look(GetElementDetails(ttbButtonHot)), toolbar)},
        {sfToolItemTextPressed, Surface(S.Look(GetElementDetails(ttbButtonPressed)), toolbar)},
        {sfToolItemTextDisabled, toolbar},
        {sfMenuItemTextNormal, sys.Colors[COLOR_MENU]}, {sfMenuItemTextHot, sys.Colors[COLOR_MENUHILIGHT]},
        {sfMenuItemTextDisabled, sys.Colors[COLOR_MENU]},
        {sfGridItemTextNormal, color(scGrid)}, {sfGridItemTextSelected, fill(tgCellSelected)},
        {sfGridItemTextFixed, fill(tgFixedCellNormal)},
    };
    for (const TPair& p : pairs) {
      const String& name = EnumInfo<TStyleFont>().Name(p.Font);
      // Disabled is detected from the font's enum name, as for slots.
      Check(name, font(p.Font), p.Ground, name.find("Disabled") != String::npos);
    }
    struct TSysPair { const char* Name; int Text, Ground; bool Dim; };
    const TSysPair system[] = {
        {"clBtnText", COLOR_BTNTEXT, COLOR_BTNFACE, false},
        {"clWindowText", COLOR_WINDOWTEXT, COLOR_WINDOW, false},
        {"clHighlightText", COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT, false},
        {"clMenuText", COLOR_MENUTEXT, COLOR_MENU, false},
        {"clInfoText", COLOR_INFOTEXT, COLOR_INFOBK, false},
        {"clCaptionText", COLOR_CAPTIONTEXT, COLOR_ACTIVECAPTION, false},
        {"clGrayText", COLOR_GRAYTEXT, COLOR_BTNFACE, true},
        {"clGrayText on clWindow", COLOR_GRAYTEXT, COLOR_WINDOW, true},
    };
    for (const TSysPair& p : system) Check(p.Name, sys.Colors[p.Text], sys.Colors[p.Ground], p.Dim);
    return std::move(Issues);
  }

private:
  void Check(const String& subject, TColor text, TColor ground, bool disabled) {
    double required = disabled ? kMinDisabledContrast : kMinTextContrast;
    double ratio = ContrastRatio(text, ground);
    // The 1e-9 slack lets a ratio equal to the minimum up to rounding pass.
    if (ratio + 1e-9 < required) Issues.push_back({subject, text, ground, ratio, required});
  }

  const TStyleData& S;
  std::vector<TReadabilityIssue> Issues;
};
}  // namespace

// Worked example: contrast 3.456 and required 4.4 print as "3.46" and "4.4".
String TReadabilityIssue::Message() const {
  if (Text == clNone) return Subject;
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.2f", Contrast);
  char need[32];
  std::snprintf(need, sizeof need, "%.1f", Required);
  return Subject + ": text " + Hex(Text) + " on " + Hex(Ground) + " has a contrast of " + ratio +
         " (at least " + need + " is needed)";
}

std::vector<TReadabilityIssue> CheckStyleReadability(const TStyleData& style) { return TChecker(style).Run(); }

}  // namespace kalvora
