// The colour dialog: a grid of colours (arrows move, a click or Enter takes one), a hue and
// saturation spectrum with a lightness bar for any other colour, a preview, OK and Cancel.
#include <algorithm>
#include <cmath>

#include "platform/controls/application.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/text.h"

namespace kalvora {

namespace {
// Hue 0..360, saturation and lightness 0..1.
struct THsl {
  // Plain value type. HslToColor and ColorToHsl convert it to and from TColor, and the spectrum
  // keeps the picked colour in this form.
  double H = 0, S = 0, L = 0;
};

TColor HslToColor(const THsl& c) {
  double q = c.L < 0.5 ? c.L * (1 + c.S) : c.L + c.S - c.L * c.S;
  double p = 2 * c.L - q;
  auto channel = [&](double t) {
    // Keeps only the fractional part, so a shifted hue below 0 or above 1 wraps around the circle.
    t -= std::floor(t);
    double v = t < 1.0 / 6 ? p + (q - p) * 6 * t : t < 0.5 ? q : t < 2.0 / 3 ? p + (q - p) * (2.0 / 3 - t) * 6 : p;
    // Clamping before scaling keeps rounding error from leaving the 0..255 channel range.
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  double h = c.H / 360.0;
  return RGB(channel(h + 1.0 / 3), channel(h), channel(h - 1.0 / 3));
}

// Resolves the colour with ColorToRGB first, so whatever TColor that call maps is measured as
// plain red, green and blue. Greys, whose max and min differ by less than 1e-9, come back with hue
// and saturation 0. Example: pure green gives max 1, min 0, L 0.5, S 1 and h (0 - 0)/1 + 2 = 2, so
// H is 120.
THsl ColorToHsl(TColor color) {
  TColor rgb = ColorToRGB(color);
  double r = GetRValue(rgb) / 255.0, g = GetGValue(rgb) / 255.0, b = GetBValue(rgb) / 255.0;
  double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  THsl out;
  out.L = (mx + mn) / 2;
  double d = mx - mn;
  if (d < 1e-9) return out;
  out.S = out.L > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  // When red is the maximum, 6 is added if green is below blue, so h stays in 0..6 and never goes
  // negative. The green and blue cases start at 2 and 4, a third of the circle apart.
  double h = mx == r ? (g - b) / d + (g < b ? 6 : 0) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
  out.H = h * 60;
  return out;
}

// The grid has 48 cells of 22 pixels, and each cell i reads ColorDialogPalette()[i] directly, so
// the palette must hold at least kCols × kRows entries.
constexpr int kCols = 8, kRows = 6, kCell = 22;

// The grid of colours.
class TColorGrid : public TCustomControl {
public:
  // Adds one pixel of border on each side: 8 × 22 + 2 = 178 wide, 6 × 22 + 2 = 134 high.
  explicit TColorGrid(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, kCols * kCell + 2, kRows * kCell + 2);
    SetTabStop(true);
  }
  int Selected() const { return FSelected; }
  // Out-of-range values are clamped, with -1 meaning no cell. OnSelect fires only when the
  // selection changes to a real cell, not when it is cleared or set to the same cell again.
  void SetSelected(int Value) {
    Value = std::clamp(Value, -1, kCols * kRows - 1);
    if (FSelected == Value) return;
    FSelected = Value;
    Invalidate();
    if (Value >= 0) OnSelect(this);
  }
  TNotifyEvent OnSelect;
  TNotifyEvent OnChoose;

protected:
  void Dispatch(TMessage& m) override {
    // Asking for arrow keys stops the dialog from using them to move focus, so they reach KeyDown.
    if (m.Msg == WM_GETDLGCODE) {
      m.Result = DLGC_WANTARROWS;
      return;
    }
    TCustomControl::Dispatch(m);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    // Taking focus can run handlers that free the control, so the guard is tested after it and
    // again after each event that follows.
    TAliveGuard alive = AliveGuard();
    if (CanFocus() && !Focused()) SetFocus();
    if (!alive) return;
    // Integer division truncates toward zero, so X = 0 would still give column 0; the X >= 1 test
    // keeps the border out. Example: X 23 gives (23 - 1) / 22 = column 1.
    int col = (X - 1) / kCell, row = (Y - 1) / kCell;
    if (X >= 1 && Y >= 1 && col < kCols && row < kRows) {
      SetSelected(row * kCols + col);
      // A double click on a cell both selects it and chooses it.
      if (alive && Shift.Contains(ssDouble)) OnChoose(this);
    }
    if (alive) TCustomControl::MouseDown(Button, Shift, X, Y);
  }
  void KeyDown(WORD& Key, TShiftState Shift) override {
    // With nothing selected, moves start from cell 0. Moves wrap within the row or column: left
    // from column 0 gives (0 + 7) % 8 = column 7.
    int s = std::max(FSelected, 0);
    int col = s % kCols, row = s / kCols;
    switch (Key) {
      case VK_LEFT: col = (col + kCols - 1) % kCols; break;
      case VK_RIGHT: col = (col + 1) % kCols; break;
      case VK_UP: row = (row + kRows - 1) % kRows; break;
      case VK_DOWN: row = (row + 1) % kRows; break;
      // Other keys go to the base class untouched. Handled arrows are set to 0 below so nothing
      // else acts on them.
      default: TCustomControl::KeyDown(Key, Shift); return;
    }
    SetSelected(row * kCols + col);
    Key = 0;
  }
  void CMEnter(TMessage& m) override {
    // Repaints so the selection frame switches between its focused and unfocused colour.
    Invalidate();
    TCustomControl::CMEnter(m);
  }
  void CMExit(TMessage& m) override {
    Invalidate();
    TCustomControl::CMExit(m);
  }
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(ClientRect());
    const auto& pal = ColorDialogPalette();
    for (int i = 0; i < kCols * kRows; ++i) {
      // Cell i lies at column i % 8 and row i / 8. The swatch is inset 3 pixels, framed in shadow
      // and filled 1 pixel inside that frame.
      TRect cell = Bounds(1 + (i % kCols) * kCell, 1 + (i / kCols) * kCell, kCell, kCell);
      TRect swatch = cell.Inflated(-3, -3);
      c->Brush()->SetColor(clBtnShadow);
      c->FrameRect(swatch);
      c->Brush()->SetColor(pal[static_cast<size_t>(i)]);
      c->FillRect(swatch.Inflated(-1, -1));
      // The selected cell gets a two-pixel frame around its swatch, drawn in the highlight colour
      // only while the grid has focus.
      if (i == FSelected) {
        c->Brush()->SetColor(Focused() ? clHighlight : clBtnText);
        c->FrameRect(cell.Inflated(-1, -1));
        c->FrameRect(cell);
      }
    }
  }

private:
  int FSelected = -1;
};

constexpr int kSpecW = 180, kSpecH = 132, kBarW = 14, kBarGap = 8;

// Hue across, saturation down, and a lightness bar at the right.
class TColorSpectrum : public TCustomControl {
public:
  explicit TColorSpectrum(TComponent* AOwner) : TCustomControl(AOwner) {
    // The total of 210 × 134 holds the framed 180 × 132 plane, the 8-pixel gap, the 14-pixel bar
    // and the pointer to its right.
    SetBounds(0, 0, kSpecW + kBarGap + kBarW + 8, kSpecH + 2);
    // Marks the control as covering its whole area, so InvalidateControl asks for no background
    // erase.
    FControlStyle.Include(csOpaque);
  }
  const THsl& Value() const { return FValue; }
  // Sets the value without firing OnChange, so the dialog can load a colour without its own
  // handler overwriting FColor.
  void SetValue(const THsl& v) {
    FValue = v;
    Invalidate();
  }
  TNotifyEvent OnChange;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    // A press right of the plane's frame (x > 181) drags lightness until the next press. Any other
    // press drags hue and saturation.
    FDragBar = X > kSpecW + 1;
    Track(X, Y);
    TCustomControl::MouseDown(Button, Shift, X, Y);
  }
  void MouseMove(TShiftState Shift, int X, int Y) override {
    // Tracks only while this control holds capture, which TControl takes on a left press because
    // csCaptureMouse is in its default style.
    if (Shift.Contains(ssLeft) && MouseCapture()) Track(X, Y);
    TCustomControl::MouseMove(Shift, X, Y);
  }
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(ClientRect());
    // Column x gets hue 2x degrees. Row 0 gets full saturation and row 131 none, all at lightness
    // 0.5.
    if (FPlane.Empty()) {
      // The plane never changes: it is drawn once.
      FPlane.SetSize(kSpecW, kSpecH);
      for (int y = 0; y < kSpecH; ++y) {
        uint32_t* row = FPlane.ScanLine(y);
        for (int x = 0; x < kSpecW; ++x) {
          TColor col = HslToColor({360.0 * x / kSpecW, 1.0 - static_cast<double>(y) / (kSpecH - 1), 0.5});
          // Packs the channels as opaque 0xAARRGGBB for the scan line.
          row[x] = 0xFF000000u | (static_cast<uint32_t>(GetRValue(col)) << 16) |
                   (static_cast<uint32_t>(GetGValue(col)) << 8) | static_cast<uint32_t>(GetBValue(col));
        }
      }
    }
    c->Draw(1, 1, &FPlane);
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(TRect(0, 0, kSpecW + 2, kSpecH + 2));
    // Cross hair at the chosen hue and saturation.
    int cx = 1 + static_cast<int>(FValue.H / 360.0 * kSpecW);
    int cy = 1 + static_cast<int>((1.0 - FValue.S) * (kSpecH - 1));
    c->Brush()->SetColor(clBlack);
    // Four 4-pixel arms leave a gap around the centre, so the colour under the cross hair stays
    // visible.
    c->FillRect(TRect(cx - 6, cy, cx - 2, cy + 1));
    c->FillRect(TRect(cx + 3, cy, cx + 7, cy + 1));
    c->FillRect(TRect(cx, cy - 6, cx + 1, cy - 2));
    c->FillRect(TRect(cx, cy + 3, cx + 1, cy + 7));
    // Lightness bar for the chosen hue and saturation.
    int bx = kSpecW + 2 + kBarGap;
    for (int y = 0; y < kSpecH; ++y) {
      // Draws one-pixel rows from lightness 1 (white) at the top to lightness 0 (black) at row
      // 131.
      c->Brush()->SetColor(HslToColor({FValue.H, FValue.S, 1.0 - static_cast<double>(y) / (kSpecH - 1)}));
      c->FillRect(TRect(bx + 1, y + 1, bx + kBarW - 1, y + 2));
    }
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(TRect(bx, 0, bx + kBarW, kSpecH + 2));
    // Uses the same mapping as the bar, so L 0.5 puts the pointer at row 1 + int(65.5) = 66.
    int ly = 1 + static_cast<int>((1.0 - FValue.L) * (kSpecH - 1));
    c->Brush()->SetColor(clBtnText);
    c->Polygon({TPoint(bx + kBarW + 1, ly), TPoint(bx + kBarW + 6, ly - 4), TPoint(bx + kBarW + 6, ly + 4)});
  }

private:
  void Track(int X, int Y) {
    // Maps y 1..132 to 0..1, clamped, so dragging outside the control pins the value at an edge.
    double fy = std::clamp(static_cast<double>(Y - 1) / (kSpecH - 1), 0.0, 1.0);
    if (FDragBar) {
      FValue.L = 1.0 - fy;
    } else {
      // Scaling by 359.9 keeps hue below 360, so the cross hair column 1 + H/360 × 180 is at most
      // 180, inside the plane.
      FValue.H = std::clamp(static_cast<double>(X - 1) / kSpecW, 0.0, 1.0) * 359.9;
      FValue.S = 1.0 - fy;
      // At lightness 0 or 1 every hue and saturation is black or white. Picking on the plane
      // therefore resets lightness to 0.5 so the pick shows.
      if (FValue.L <= 0.0 || FValue.L >= 1.0) FValue.L = 0.5;
    }
    Invalidate();
    OnChange(this);
  }
  // Starts at mid lightness with no saturation.
  THsl FValue{0, 0, 0.5};
  bool FDragBar = false;
  TBitmap FPlane;
};

// The dialog form; owns its controls.
class TColorDialogForm : public TForm {
public:
  // With margin 12, the grid sits at (12, 30) and the spectrum at x 206. The preview row starts at
  // y 174, the buttons at x 258 and 341, and the client area is 428 × 220.
  explicit TColorDialogForm(TColor Initial) : TForm(Application) {
    SetBorderStyle(bsDialog);
    SetCaption("Color");
    SetPosition(poMainFormCenter);
    const int m = 12;
    auto* basic = new TLabel(this);
    basic->SetParent(this);
    basic->SetCaption("&Basic colors:");
    basic->SetBounds(m, m, 150, 15);
    FGrid = new TColorGrid(this);
    FGrid->SetName("Grid");
    FGrid->SetParent(this);
    FGrid->SetBounds(m, m + 18, FGrid->Width(), FGrid->Height());
    // Moves focus to the grid through the label's accelerator.
    basic->SetFocusControl(FGrid);
    int right = m + FGrid->Width() + 16;
    FSpectrum = new TColorSpectrum(this);
    FSpectrum->SetName("Spectrum");
    FSpectrum->SetParent(this);
    FSpectrum->SetBounds(right, m + 18, FSpectrum->Width(), FSpectrum->Height());
    auto* custom = new TLabel(this);
    custom->SetParent(this);
    custom->SetCaption("Any color:");
    custom->SetBounds(right, m, 150, 15);
    int below = m + 18 + std::max(FGrid->Height(), FSpectrum->Height()) + 10;
    FPreview = new TPanel(this);
    FPreview->SetName("Preview");
    FPreview->SetParent(this);
    FPreview->SetBevelOuter(bvLowered);
    FPreview->SetShowCaption(false);
    FPreview->SetBounds(m, below, 60, 34);
    FValueLabel = new TLabel(this);
    FValueLabel->SetName("ValueText");
    FValueLabel->SetParent(this);
    FValueLabel->SetBounds(m + 70, below + 10, 160, 15);
    int width = right + FSpectrum->Width() + m;
    auto* ok = new TButton(this);
    ok->SetName("OKButton");
    ok->SetParent(this);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    ok->SetBounds(width - m - 2 * 75 - 8, below + 6, 75, 25);
    auto* cancel = new TButton(this);
    cancel->SetName("CancelButton");
    cancel->SetParent(this);
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    cancel->SetBounds(width - m - 75, below + 6, 75, 25);
    SetClientSize(width, below + 34 + m);
    // Picking a cell also moves the spectrum to that colour. It does so through SetValue, which
    // fires no OnChange.
    FGrid->OnSelect = [this](TObject*) {
      FColor = ColorDialogPalette()[static_cast<size_t>(FGrid->Selected())];
      FSpectrum->SetValue(ColorToHsl(FColor));
      ShowColor();
    };
    // A modal result of mrOk ends ShowModal, as the OK button would.
    FGrid->OnChoose = [this](TObject*) { SetModalResult(mrOk); };
    FSpectrum->OnChange = [this](TObject*) {
      FColor = HslToColor(FSpectrum->Value());
      ShowColor();
    };
    FColor = Initial;
    const auto& pal = ColorDialogPalette();
    // The palette holds resolved RGB values, so the initial colour is resolved before the search.
    auto it = std::find(pal.begin(), pal.end(), ColorToRGB(Initial));
    if (it != pal.end()) FGrid->SetSelected(static_cast<int>(it - pal.begin()));
    FSpectrum->SetValue(ColorToHsl(Initial));
    // Selecting the cell above fired OnSelect, which replaced FColor with the palette entry. This
    // restores the colour exactly as it was passed in.
    FColor = Initial;
    ShowColor();
    // Starts with the grid focused, so arrows and Enter work at once.
    SetActiveControl(FGrid);
  }
  TColor Chosen() const { return FColor; }

private:
  void ShowColor() {
    // Both the preview and the label show the resolved red, green and blue values.
    TColor rgb = ColorToRGB(FColor);
    FPreview->SetColor(rgb);
    FValueLabel->SetCaption("Red " + IntToStr(GetRValue(rgb)) + "  Green " + IntToStr(GetGValue(rgb)) + "  Blue " +
                           IntToStr(GetBValue(rgb)));
  }
  TColorGrid* FGrid;
  TColorSpectrum* FSpectrum;
  TPanel* FPreview;
  TLabel* FValueLabel;
  TColor FColor = clBlack;
};
}  // namespace

// Built once, on the first call. It holds five rows of the eight hues, at lightness 0.85 down to
// 0.2 with the lightest row less saturated, then one row of eight greys: 48 entries, one per grid
// cell.
const std::vector<TColor>& ColorDialogPalette() {
  static const std::vector<TColor> pal = [] {
    std::vector<TColor> p;
    const double hues[kCols] = {0, 30, 55, 120, 175, 210, 250, 305};
    const double light[kRows - 1] = {0.85, 0.7, 0.5, 0.35, 0.2};
    for (double l : light)
      for (double h : hues) p.push_back(HslToColor({h, l > 0.8 ? 0.8 : 0.9, l}));
    for (int i = 0; i < kCols; ++i) {
      // Runs the greys from white to black. i 1 gives 255 - 255/7 = 255 - 36 = 219, and i 7 gives
      // 0.
      int v = 255 - i * 255 / (kCols - 1);
      p.push_back(RGB(v, v, v));
    }
    return p;
  }();
  return pal;
}

// Returns true only when the form closed with mrOk and still existed afterwards; only then is
// FColor replaced by the chosen colour.
bool TColorDialog::Execute() {
  auto* form = new TColorDialogForm(FColor);
  form->AfterConstruction();
  // FForm points at the form only while ShowModal runs. Both exit paths clear it before the form
  // is freed.
  FForm = form;
  // Handlers run during OnShow or ShowModal may free the form, so every later use of it tests this
  // guard.
  TAliveGuard alive = form->AliveGuard();
  TModalResult r = mrCancel;
  try {
    OnShow(this);
    r = form->ShowModal();
  } catch (...) {
    // Clears FForm, frees the form if it still exists and passes the exception on; OnClose is not
    // called on this path.
    FForm = nullptr;
    if (alive) Free(form);
    throw;
  }
  FForm = nullptr;
  bool ok = r == mrOk && alive;
  // Chosen is read before the form is freed.
  if (ok) FColor = form->Chosen();
  if (alive) Free(form);
  OnClose(this);
  return ok;
}

}  // namespace kalvora
