/*
 * Style hooks that repaint native controls with the active style. A mouse-tracking base records
 * whether the pointer is in the control and whether it has focus, and picks brush and font
 * colours. A scrolling hook paints window scroll bars with a hot part. A scroll bar hook has the
 * bar paint itself. A combo box ex hook paints the frame, the button, the list items and the
 * current image. A list view hook replaces the header's window procedure to paint its sections. A
 * static initializer ties each control class to the hook class it gets. Each derived WndProc runs
 * its base first and stops when the message is already handled or the style is inactive.
 */
#include "platform/widgets/widgethooks.h"

#include "platform/graphics/objects.h"
#include "platform/themes/stylemanager.h"
#include "platform/themes/styleservices.h"
#include "platform/widgets/internal.h"
#include "platform/graphics/text.h"
#include "platform/widgets/comboboxex.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/listview.h"
#include "platform/widgets/treeview.h"
#include "platform/widgets/widgetdraw.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/widgets/memo.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora {

KV_IMPLEMENT_CLASS(TMouseTrackControlStyleHook) {}
KV_IMPLEMENT_CLASS(TScrollingStyleHook) {}
KV_IMPLEMENT_CLASS(TScrollBarStyleHook) {}
KV_IMPLEMENT_CLASS(TComboBoxExStyleHook) {}
KV_IMPLEMENT_CLASS(TListViewStyleHook) {}

namespace {
// The framework's own registrations: memos paint their bars, and scroll bars their face,
// through the style.
[[maybe_unused]] const bool kRegistered = [] {
  TCustomStyleEngine::RegisterStyleHook<TCustomMemo, TScrollingStyleHook>();
  TCustomStyleEngine::RegisterStyleHook<TCustomListBox, TScrollingStyleHook>();
  TCustomStyleEngine::RegisterStyleHook<TCustomComboBoxEx, TComboBoxExStyleHook>();
  TCustomStyleEngine::RegisterStyleHook<TCustomTreeView, TScrollingStyleHook>();
  TCustomStyleEngine::RegisterStyleHook<TCustomListView, TListViewStyleHook>();
  TCustomStyleEngine::RegisterStyleHook<TScrollBar, TScrollBarStyleHook>();
  return true;
}();

// A hook that paints a window wholly itself: WM_ERASEBKGND leaves the ground alone, WM_PAINT
// paints into the message's context (or between BeginPaint and EndPaint). True for those two.
template <class F>
bool PaintsWholly(HWND Wnd, TStyleHookMessage& Message, F&& Paint) {
  // Answering 1 reports the background as erased without touching it, so the ground is not cleared
  // before WM_PAINT paints everything.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return true;
  }
  if (Message.Msg != WM_PAINT) return false;
  kvwgt::PaintMessage(Wnd, Message.WParam, Paint);
  return true;
}
}  // namespace

// ---- TMouseTrackControlStyleHook ----------------------------------------------------------------

TMouseTrackControlStyleHook::TMouseTrackControlStyleHook(TObject* AControl)
    : TStyleHook(AControl), FControl(dynamic_cast<TWinControl*>(AControl)), FBrush(std::make_unique<TBrush>()) {
  // Colours are taken once at construction. Later changes arrive through the CM_*CHANGED messages
  // that WndProc passes to UpdateColors.
  UpdateColors();
}

TMouseTrackControlStyleHook::~TMouseTrackControlStyleHook() = default;

bool TMouseTrackControlStyleHook::StyleActive() const {
  // Active only while a custom style is on and the control includes seBorder in its style
  // elements.
  return FControl && TStyleManager::IsCustomStyleActive() && FControl->StyleElements().Contains(seBorder);
}

void TMouseTrackControlStyleHook::TakeStyleColors(TStyleColor Back, TStyleColor BackDisabled, TStyleFont Text,
                                                  TStyleFont TextDisabled) {
  if (!FControl) return;
  TCustomStyleServices& s = StyleServices();
  bool custom = TStyleManager::IsCustomStyleActive();
  bool enabled = FControl->Enabled();
  TColor brush = FControl->Color(), font = FControl->Font()->Color();
  // Brush and font colour each keep the control's own value unless a custom style is active and
  // the control takes that element (seClient or seFont). When the style colour is used, a disabled
  // control gets the disabled variant.
  if (custom && FControl->StyleElements().Contains(seClient)) brush = s.GetStyleColor(enabled ? Back : BackDisabled);
  if (custom && FControl->StyleElements().Contains(seFont)) font = s.GetStyleFontColor(enabled ? Text : TextDisabled);
  FBrush->SetColor(brush);
  FFontColor = font;
}

void TMouseTrackControlStyleHook::UpdateColors() {
  TakeStyleColors(scEdit, scEditDisabled, sfEditBoxTextNormal, sfEditBoxTextDisabled);
}

void TMouseTrackControlStyleHook::InvalidateNC() {
  if (Handle()) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

void TMouseTrackControlStyleHook::WndProc(TStyleHookMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      // MouseEnter fires once, on the first of these messages after a leave. A CM_MOUSEENTER only
      // counts when its LParam is 0.
      if (!FMouseInControl && (Message.Msg != CM_MOUSEENTER || Message.LParam == 0)) {
        FMouseInControl = true;
        if (StyleActive()) MouseEnter();
      }
      break;
    case CM_MOUSELEAVE:
      // A CM_MOUSELEAVE with a non-zero LParam is ignored, as for entering, so in-control state
      // only ends on a leave with LParam 0.
      if (FMouseInControl && Message.LParam == 0) {
        FMouseInControl = false;
        if (StyleActive()) MouseLeave();
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Focus is recorded even while the style is inactive; only the frame repaint depends on the
      // style.
      FFocused = Message.Msg == WM_SETFOCUS;
      if (StyleActive()) InvalidateNC();
      break;
    case CM_ENABLEDCHANGED:
    case CM_STYLECHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED: UpdateColors(); break;
    case WM_NCPAINT:
      // Only hooks that set OverridePaintNC paint the frame themselves. They draw through the
      // window DC and mark the message handled, so the native frame is not drawn.
      if (OverridePaintNC && StyleActive() && Handle()) {
        HDC dc = GetWindowDC(Handle());
        PaintNC(dc);
        ReleaseDC(Handle(), dc);
        SetHandled(true);
      }
      break;
    default: break;
  }
}

// ---- TScrollingStyleHook -------------------------------------------------------------------------

bool TScrollingStyleHook::StyleActive() const {
  // Unlike the base, this checks whether style services are enabled at all rather than whether a
  // custom style is active.
  return Control() && StyleServices().Enabled() && Control()->StyleElements().Contains(seBorder);
}

void TScrollingStyleHook::SetHot(TScrollBarPart Vert, TScrollBarPart Horz) {
  // The frame is invalidated only when a hot part actually changes, so mouse moves within one part
  // cause no repaint.
  if (Vert == FHotVert && Horz == FHotHorz) return;
  FHotVert = Vert;
  FHotHorz = Horz;
  InvalidateNC();
}

void TScrollingStyleHook::MouseLeave() { SetHot(sbpNone, sbpNone); }

void TScrollingStyleHook::PaintScrollBars() {
  if (HWND h = Handle()) PaintWindowScrollBars(h, FHotVert, FHotHorz);
}

void TScrollingStyleHook::WndProc(TStyleHookMessage& Message) {
  inherited::WndProc(Message);
  if (Handled() || !StyleActive()) return;
  switch (Message.Msg) {
    case WM_NCPAINT:
      // The control's own frame first, then the bars over the window layer's.
      CallDefaultProc(Message);
      PaintScrollBars();
      SetHandled(true);
      return;
    case WM_NCMOUSEMOVE: {
      HWND h = Handle();
      TPoint p = LParamToPoint(Message.LParam);
      TRect wr;
      GetWindowRect(h, &wr);
      // Converted to window-relative coordinates, since bar parts are measured from the window
      // rectangle.
      p = p - wr.TopLeft();
      TScrollBarParts v, hz;
      // A disabled bar, or one whose parts cannot be read, never has a hot part.
      TScrollBarPart hv = GetScrollBarParts(h, SB_VERT, &v) && v.Enabled ? ScrollBarPartAt(v, p) : sbpNone;
      TScrollBarPart hh = GetScrollBarParts(h, SB_HORZ, &hz) && hz.Enabled ? ScrollBarPartAt(hz, p) : sbpNone;
      if (hv != sbpNone || hh != sbpNone) {
        // A leave notice is requested only while some bar part is hot, so WM_NCMOUSELEAVE can
        // later clear it.
        kvwgt::TrackMouseLeave(h, true);
      }
      SetHot(hv, hh);
      return;
    }
    case WM_NCMOUSELEAVE:
    // Moving into the client area or leaving the frame clears the hot part on both bars.
    case WM_MOUSEMOVE: SetHot(sbpNone, sbpNone); return;
    default: return;
  }
}

// ---- TScrollBarStyleHook --------------------------------------------------------------------------

bool TScrollBarStyleHook::HasBorder() const {
  return Control() && Control()->ControlStyle().Contains(csFramed);
}

void TScrollBarStyleHook::WndProc(TStyleHookMessage& Message) {
  inherited::WndProc(Message);
  auto* bar = dynamic_cast<TScrollBar*>(Control());
  if (Handled() || !bar || !StyleActive()) return;
  // The bar paints itself into the paint DC, with a border only when its control style has
  // csFramed.
  if (PaintsWholly(Handle(), Message, [&](HDC dc) { bar->PaintBar(dc, HasBorder()); })) SetHandled(true);
}

// ---- TComboBoxExStyleHook ------------------------------------------------------------------------

TComboBoxExStyleHook::TComboBoxExStyleHook(TObject* AControl) : TMouseTrackControlStyleHook(AControl) { UpdateColors(); }

void TComboBoxExStyleHook::UpdateColors() {
  TakeStyleColors(scComboBox, scComboBoxDisabled, sfComboBoxItemNormal, sfComboBoxItemDisabled);
}

HWND TComboBoxExStyleHook::ListHandle() const {
  auto* combo = dynamic_cast<TCustomComboBox*>(Control());
  return combo ? combo->ListHandle() : nullptr;
}

HWND TComboBoxExStyleHook::EditHandle() const {
  auto* combo = dynamic_cast<TCustomComboBox*>(Control());
  return combo ? combo->EditHandle() : nullptr;
}

// A non-zero CB_GETDROPPEDSTATE reply means the drop-down list is open.
bool TComboBoxExStyleHook::DroppedDown() const { return Handle() && SendMessage(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0; }

TRect TComboBoxExStyleHook::ButtonRect() const {
  COMBOBOXINFO info;
  // Without a handle, or when the combo box gives no info, this returns an empty rectangle, which
  // Paint checks with IsEmpty.
  if (!Handle() || !SendMessage(Handle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) return {};
  return info.rcButton;
}

TRect TComboBoxExStyleHook::ItemRect() const {
  COMBOBOXINFO info;
  if (!Handle() || !SendMessage(Handle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) return {};
  return info.rcItem;
}

void TComboBoxExStyleHook::MouseEnter() {
  if (Handle()) InvalidateRect(Handle(), nullptr, false);
}

void TComboBoxExStyleHook::MouseLeave() {
  FMouseOnButton = false;
  if (Handle()) InvalidateRect(Handle(), nullptr, false);
}

void TComboBoxExStyleHook::DrawItemContent(HDC DC, int Index, const TRect& R, bool Selected, bool Indent) {
  auto* combo = dynamic_cast<TCustomComboBoxEx*>(Control());
  if (!combo || Index < 0 || Index >= combo->ItemsEx()->Count()) return;
  TComboExItem* item = combo->ItemsEx()->Items(Index);
  // Each indent level is 10 pixels and a negative indent counts as 0: indent 2 puts the content at
  // R.Left + 22.
  int x = R.Left + 2 + (Indent ? std::max(0, item->Indent()) * 10 : 0);
  if (TCustomImageList* images = combo->Images()) {
    // The selected image replaces the normal one only when the item is drawn selected and has a
    // selected image set (non-negative).
    int image = Selected && item->SelectedImageIndex() >= 0 ? item->SelectedImageIndex() : item->ImageIndex();
    if (image >= 0 && image < images->Count())
      ImageList_Draw(images->Handle(), image, DC, x, R.Top + std::max(0, (R.Height() - images->Height()) / 2),
                     kvwgt::ItemImageFlags(combo->Enabled(), item->OverlayImageIndex()));
    // Room for an image is kept even when the index is out of range, so captions line up under one
    // another.
    x += images->Width() + 4;
  }
  TRect t(x + 2, R.Top, R.Right, R.Bottom);
  SetBkMode(DC, TRANSPARENT);
  SelectObject(DC, combo->Font()->Handle());
  DrawText(DC, item->Caption(), t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void TComboBoxExStyleHook::DrawListItem(const DRAWITEMSTRUCT& Dis) {
  TCustomStyleServices& s = StyleServices();
  bool selected = Dis.itemState & ODS_SELECTED;
  // A temporary brush for this one fill; it is deleted straight after.
  HBRUSH ground = CreateSolidBrush(ColorToRGB(selected ? s.GetSystemColor(clHighlight) : Brush()->Color()));
  FillRect(Dis.hDC, Dis.rcItem, ground);
  DeleteObject(ground);
  SetTextColor(Dis.hDC, ColorToRGB(selected ? s.GetSystemColor(clHighlightText) : FontColor()));
  DrawItemContent(Dis.hDC, static_cast<int>(Dis.itemID), Dis.rcItem, selected, true);
}

void TComboBoxExStyleHook::Paint(HDC DC) {
  TWinControl* c = Control();
  TCustomStyleServices& s = StyleServices();
  TRect client;
  GetClientRect(Handle(), &client);
  if (client.IsEmpty()) return;
  // Border states are checked in order: disabled, focused, hot, normal.
  TThemedComboBox border = !c->Enabled() ? tcBorderDisabled : Focused() ? tcBorderFocused : MouseInControl() ? tcBorderHot : tcBorderNormal;
  // The ground brush fills the client area and, when there is no edit, the face of the current
  // item; it is deleted at the end.
  HBRUSH ground = CreateSolidBrush(ColorToRGB(Brush()->Color()));
  FillRect(DC, client, ground);
  s.DrawElement(DC, s.GetElementDetails(border), client);
  TRect button = ButtonRect();
  if (!button.IsEmpty()) {
    TThemedComboBox state = !c->Enabled() ? tcDropDownButtonDisabled
                            : DroppedDown() ? tcDropDownButtonPressed
                            : FMouseOnButton ? tcDropDownButtonHot
                                             : tcDropDownButtonNormal;
    s.DrawElement(DC, s.GetElementDetails(state), button);
  }
  auto* ex = dynamic_cast<TCustomComboBoxEx*>(c);
  // When the combo box has an edit, the edit draws its own text, and only the current item's image
  // is drawn left of it. csExNoEditImage turns this off.
  if (HWND edit = EditHandle()) {
    // The current item's image left of the edit.
    int index = static_cast<int>(SendMessage(Handle(), CB_GETCURSEL, 0, 0));
    TCustomImageList* images = ex ? ex->Images() : nullptr;
    if (images && index >= 0 && index < ex->ItemsEx()->Count() && !ex->StyleEx().Contains(csExNoEditImage)) {
      TComboExItem* item = ex->ItemsEx()->Items(index);
      TRect face = ItemRect();
      if (item->ImageIndex() >= 0 && item->ImageIndex() < images->Count())
        ImageList_Draw(images->Handle(), item->ImageIndex(), DC, face.Left + 1, face.Top + (face.Height() - images->Height()) / 2,
                       kvwgt::ItemImageFlags(c->Enabled(), item->OverlayImageIndex()));
    }
    (void)edit;
  } else {
    TRect face = ItemRect();
    int index = static_cast<int>(SendMessage(Handle(), CB_GETCURSEL, 0, 0));
    // The highlight look is shown only while the control is focused and its list is closed.
    bool focusLook = Focused() && !DroppedDown();
    if (focusLook) {
      HBRUSH b = CreateSolidBrush(ColorToRGB(s.GetSystemColor(clHighlight)));
      FillRect(DC, face, b);
      DeleteObject(b);
    } else {
      FillRect(DC, face, ground);
    }
    SetTextColor(DC, ColorToRGB(focusLook ? s.GetSystemColor(clHighlightText) : FontColor()));
    DrawItemContent(DC, index, face, false, false);
  }
  DeleteObject(ground);
}

void TComboBoxExStyleHook::WndProc(TStyleHookMessage& Message) {
  inherited::WndProc(Message);
  if (Handled() || !StyleActive()) return;
  // WM_ERASEBKGND and WM_PAINT are taken over completely, so the native painting never runs while
  // the style is active.
  if (PaintsWholly(Handle(), Message, [this](HDC dc) { Paint(dc); })) {
    SetHandled(true);
    return;
  }
  switch (Message.Msg) {
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      // Only items of this combo box's own drop-down list are drawn here; any other owner-drawn
      // item passes through untouched.
      if (!dis || dis->hwndItem != ListHandle()) return;
      DrawListItem(*dis);
      // A result of 1 tells the sender the item has been drawn.
      Message.Result = 1;
      SetHandled(true);
      return;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      SetTextColor(dc, ColorToRGB(FontColor()));
      SetBkColor(dc, ColorToRGB(Brush()->Color()));
      // Returning the hook's brush makes the edit and the list paint their ground in the style
      // colour.
      Message.Result = reinterpret_cast<LRESULT>(Brush()->Handle());
      SetHandled(true);
      return;
    }
    case WM_MOUSEMOVE: {
      // Only the button rectangle is invalidated, and only when the pointer crosses its edge.
      bool on = ButtonRect().Contains(LParamToPoint(Message.LParam));
      if (on != FMouseOnButton) {
        FMouseOnButton = on;
        TRect b = ButtonRect();
        InvalidateRect(Handle(), &b, false);
      }
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CN_COMMAND:
      // The whole control is repainted on focus changes and reflected commands, so the border and
      // the current item follow them.
      if (Handle()) InvalidateRect(Handle(), nullptr, false);
      return;
    default: return;
  }
}

// ---- TListViewStyleHook -------------------------------------------------------------------------

TListViewStyleHook::TListViewStyleHook(TObject* AControl) : TScrollingStyleHook(AControl) {}

// The header gets its own procedure back before the instance is freed; otherwise it would keep
// calling into freed code.
TListViewStyleHook::~TListViewStyleHook() {
  UnhookHeader();
  if (FHeaderInstance) FreeObjectInstance(FHeaderInstance);
}

bool TListViewStyleHook::StyleActive() const { return inherited::StyleActive(); }

HWND TListViewStyleHook::HeaderHandle() const {
  return Handle() ? reinterpret_cast<HWND>(SendMessage(Handle(), LVM_GETHEADER, 0, 0)) : nullptr;
}

bool TListViewStyleHook::HorzThumbPressed() const {
  TScrollBarParts parts;
  return Handle() && GetScrollBarParts(Handle(), SB_HORZ, &parts) && parts.Pressed == 5;
}

void TListViewStyleHook::HookHeader() {
  HWND h = HeaderHandle();
  // A header that has been destroyed, or that the list view has replaced, is released first so the
  // new one can be hooked.
  if (FHeader && (!IsWindow(FHeader) || FHeader != h)) UnhookHeader();
  if (!h || FHeader == h) return;
  if (!FHeaderInstance)
    FHeaderInstance = MakeObjectInstance([this](HWND w, UINT m, WPARAM wp, LPARAM lp) { return HeaderProc(w, m, wp, lp); });
  FHeader = h;
  // The header's own procedure is saved so HeaderProc can pass messages on and UnhookHeader can
  // restore it.
  FHeaderProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWL_WNDPROC));
  SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FHeaderInstance));
}

void TListViewStyleHook::UnhookHeader() {
  // Only a header that still has our procedure gets its own back.
  if (FHeader && IsWindow(FHeader) && GetWindowLongPtr(FHeader, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(FHeaderInstance))
    SetWindowLongPtr(FHeader, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FHeaderProc));
  FHeader = nullptr;
  FHeaderProc = nullptr;
}

void TListViewStyleHook::DrawHeaderSection(HDC DC, const TRect& R, int Index, bool Pressed, bool RightPart) {
  TCustomStyleServices& s = StyleServices();
  TThemedHeader part = Pressed ? thHeaderItemPressed : thHeaderItemNormal;
  s.DrawElement(DC, s.GetElementDetails(part), R);
  // The filler to the right of the last section, and any negative index, get only the section
  // background.
  if (RightPart || Index < 0) return;
  char buffer[256] = {};
  HDITEM item;
  item.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
  item.pszText = buffer;
  item.cchTextMax = sizeof(buffer);
  if (!SendMessage(FHeader, HDM_GETITEM, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&item))) return;
  TRect t = R.Inflated(-2, -2);
  auto images = reinterpret_cast<HIMAGELIST>(SendMessage(FHeader, HDM_GETIMAGELIST, 0, 0));
  int iw = 0, ih = 0;
  // An image is drawn only when the header has an image list, the item asks for one and its size
  // can be read; the text then starts 5 pixels past the image, and 4 pixels in otherwise.
  if (images && (item.fmt & HDF_IMAGE) && item.iImage >= 0 && ImageList_GetIconSize(images, &iw, &ih)) {
    ImageList_Draw(images, item.iImage, DC, t.Left, t.Top + (t.Height() - ih) / 2, ILD_TRANSPARENT);
    t.Left += iw + 5;
  } else {
    t.Left += 4;
  }
  TColor text = s.GetStyleFontColor(Pressed ? sfHeaderSectionTextPressed : sfHeaderSectionTextNormal);
  SetTextColor(DC, ColorToRGB(text));
  SetBkMode(DC, TRANSPARENT);
  SelectObject(DC, reinterpret_cast<HFONT>(SendMessage(FHeader, WM_GETFONT, 0, 0)));
  // The header's justification bits are mapped to DrawText alignment, with left alignment as the
  // default.
  unsigned align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER : DT_LEFT;
  DrawText(DC, buffer, t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | align);
}

void TListViewStyleHook::PaintHeader(HDC DC) {
  TRect c;
  GetClientRect(FHeader, &c);
  int n = static_cast<int>(SendMessage(FHeader, HDM_GETITEMCOUNT, 0, 0));
  int right = 0;
  for (int i = 0; i < n; ++i) {
    TRect r;
    if (!SendMessage(FHeader, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r))) continue;
    // right tracks the furthest section edge, and anything past it up to the client edge is
    // painted as one empty filler section.
    right = std::max(right, r.Right);
    // Sections of zero width are skipped; they still count towards right.
    if (r.Width() > 0) DrawHeaderSection(DC, r, i, i == FPressed, false);
  }
  if (right < c.Right) DrawHeaderSection(DC, TRect(right, 0, c.Right, c.Bottom), -1, false, true);
}

LRESULT TListViewStyleHook::HeaderProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Copied first, because handling the message may call UnhookHeader, which clears FHeaderProc.
  WNDPROC own = FHeaderProc;
  // While the style is inactive, every header message goes straight to the header's own procedure.
  if (!StyleActive()) return CallWindowProc(own, Wnd, Msg, WParam, LParam);
  switch (Msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: kvwgt::PaintMessage(Wnd, WParam, [this](HDC dc) { PaintHeader(dc); }); return 0;
    case WM_LBUTTONDOWN: {
      HDHITTESTINFO info;
      info.pt = LParamToPoint(LParam);
      SendMessage(Wnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
      // The pressed section is only recorded for painting; the message still reaches the header,
      // so clicks and resizing work as usual.
      FPressed = (info.flags & HHT_ONHEADER) ? info.iItem : -1;
      InvalidateRect(Wnd, nullptr, false);
      break;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      // Releasing the button or losing capture clears the pressed look, repainting only if a
      // section was pressed.
      if (FPressed >= 0) {
        FPressed = -1;
        InvalidateRect(Wnd, nullptr, false);
      }
      break;
    default: break;
  }
  return CallWindowProc(own, Wnd, Msg, WParam, LParam);
}

void TListViewStyleHook::WndProc(TStyleHookMessage& Message) {
  // The header is taken over as soon as it is there, whatever the style; it paints through the
  // style only while the style is active.
  if (Message.Msg == WM_PARENTNOTIFY || (!FHeader && Handle() && Message.Msg == WM_PAINT)) HookHeader();
  // A destroyed header is released at once, so the hook never refers to a dead window.
  if (Message.Msg == WM_PARENTNOTIFY && LOWORD(Message.WParam) == WM_DESTROY && reinterpret_cast<HWND>(Message.LParam) == FHeader) {
    UnhookHeader();
  }
  // A style change or a resize leaves the header's old painting stale, so the header is
  // invalidated.
  if ((Message.Msg == CM_STYLECHANGED || Message.Msg == WM_SIZE) && FHeader && IsWindow(FHeader)) InvalidateRect(FHeader, nullptr, false);
  inherited::WndProc(Message);
}

}  // namespace kalvora
