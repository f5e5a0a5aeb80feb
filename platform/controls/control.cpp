/*
 * Implements the behaviour every control shares: its published properties, message routing, bounds
 * and anchoring, inherited appearance, actions, invalidation and mouse handling. A message enters
 * through Perform, goes to a replaced window procedure if one is set or else to WndProc, and
 * Dispatch picks a handler. Anything unhandled ends in DefaultHandler, which also stores the
 * caption text. A bounds change passes clamping, constraints and CanResize before BoundsChanged
 * re-records anchor rules, asks the parent to realign and fires OnResize. Mouse capture for a
 * control without a window is held through its parent's window and recorded in GCaptureControl,
 * and code that goes on after user callbacks first tests a guard from AliveGuard.
 */
#include "platform/controls/control.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/actions.h"
#include "platform/controls/forms.h"
#include "platform/controls/internal.h"
#include "platform/controls/menus.h"
#include "platform/controls/wincontrol.h"
#include "platform/graphics/text.h"
#include "platform/windows/input.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"

namespace kalvora {

using namespace kvctl;

// Each Prop names a published property with its getter, setter and, where given, its default.
// Range bounds the values accepted. Stored gives the predicate that decides whether a value is
// written. For Color, Font, ShowHint and BiDiMode those predicates below return false while the
// value comes from the parent.
KV_IMPLEMENT_CLASS(TControl) {
  r.Prop("Left", &TControl::Left, &TControl::SetLeft, 0);
  r.Prop("Top", &TControl::Top, &TControl::SetTop, 0);
  r.Prop("Width", &TControl::Width, &TControl::SetWidth);
  r.Prop("Height", &TControl::Height, &TControl::SetHeight);
  r.Range("Left", -kMaxCoord, kMaxCoord);
  r.Range("Top", -kMaxCoord, kMaxCoord);
  r.Range("Width", 0, kMaxCoord);
  r.Range("Height", 0, kMaxCoord);
  r.Prop("Align", &TControl::Align, &TControl::SetAlign, alNone);
  r.Prop("Anchors", &TControl::Anchors, &TControl::SetAnchors, TAnchors{akLeft, akTop});
  r.Prop("AlignWithMargins", &TControl::AlignWithMargins, &TControl::SetAlignWithMargins, false);
  r.Prop("Margins", &TControl::Margins, &TControl::SetMargins);
  r.Prop("Constraints", &TControl::Constraints, &TControl::SetConstraints);
  r.Prop("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize, false);
  r.Prop("Caption", &TControl::Caption, &TControl::SetCaption);
  r.Color("Color", &TControl::Color, &TControl::SetColor, clWindow);
  r.Stored("Color", &TControl::IsColorStored);
  r.Prop("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true);
  r.Prop("Font", &TControl::Font, &TControl::SetFont);
  r.Stored("Font", &TControl::IsFontStored);
  r.Prop("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true);
  r.Prop("Enabled", &TControl::Enabled, &TControl::SetEnabled, true);
  r.Prop("Visible", &TControl::Visible, &TControl::SetVisible, true);
  r.Prop("Hint", &TControl::Hint, &TControl::SetHint);
  r.Prop("ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false);
  r.Stored("ShowHint", &TControl::IsShowHintStored);
  r.Prop("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true);
  r.Prop("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  r.IdentProp("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault, CursorIdents());
  r.Prop("BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode, bdLeftToRight);
  r.Stored("BiDiMode", &TControl::IsBiDiModeStored);
  r.Prop("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode, true);
  r.Prop("StyleElements", &TControl::StyleElements, &TControl::SetStyleElements, AllStyleElements);
  r.Prop("Action", &TControl::Action, &TControl::SetAction);
  r.Event("OnClick", &TControl::OnClick);
  r.Event("OnDblClick", &TControl::OnDblClick);
  r.Event("OnMouseDown", &TControl::OnMouseDown);
  r.Event("OnMouseMove", &TControl::OnMouseMove);
  r.Event("OnMouseUp", &TControl::OnMouseUp);
  r.Event("OnMouseEnter", &TControl::OnMouseEnter);
  r.Event("OnMouseLeave", &TControl::OnMouseLeave);
  r.Event("OnMouseWheel", &TControl::OnMouseWheel);
  r.Event("OnResize", &TControl::OnResize);
  r.Event("OnContextPopup", &TControl::OnContextPopup);
  r.Event("OnCanResize", &TControl::OnCanResize);
}

namespace {
// Holds the control without its own window that receives mouse input while its parent's window has
// capture. It is null when a windowed control or nothing holds capture.
TControl* GCaptureControl = nullptr;
}  // namespace

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FAlive(std::make_shared<bool>(true)),
      FFont(std::make_unique<TFont>()),
      FMargins(std::make_unique<TMargins>()),
      FConstraints(std::make_unique<TSizeConstraints>()) {
  // By default a control takes capture on a left press, turns press and release into clicks, lets
  // its name set its caption and receives double clicks.
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // Edits to the font, margins or constraints come back through these handlers, so a change to any
  // of them is acted on at once.
  FFont->OnChange = TNotifyEvent(this, &TControl::FontChanged);
  FMargins->OnChange = TNotifyEvent(this, &TControl::MarginsChanged);
  FConstraints->OnChange = TNotifyEvent(this, &TControl::ConstraintsChanged);
  kvctl::ControlCreated(this);
}

void TControl::BeforeDestruction() {
  inherited::BeforeDestruction();
  // Runs ControlDestroying after the inherited step, while the object is still whole.
  ControlDestroying(this);
}

TControl::~TControl() {
  *FAlive = false;
  AccessibilityChanged(this, TAccChange::Destroyed);
  kvctl::ControlGone(this);
  ControlDestroying(this);
  // Drops the capture record so GetCaptureControl never returns this freed control.
  if (GCaptureControl == this) GCaptureControl = nullptr;
  FActionLink.reset();
  // Leaves the parent's lists last, after the other links are gone.
  if (FParent) FParent->RemoveControl(this);
}

// ---- messages -------------------------------------------------------------------------------

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The result starts at 0 and is whatever the handlers leave in it.
  TMessage m{Msg, WParam, LParam, 0};
  if (FWindowProc) {
    // A copy: the procedure may replace itself or free the control.
    TMessageMethod proc = FWindowProc;
    proc(m);
  } else {
    WndProc(m);
  }
  return m.Result;
}

// Returns the replacement procedure or a call into WndProc. A caller can store this, install its
// own procedure and chain to the stored one. The lambda holds a raw pointer, so it must not
// outlive the control.
TMessageMethod TControl::WindowProc() const {
  if (FWindowProc) return FWindowProc;
  TControl* self = const_cast<TControl*>(this);
  return [self](TMessage& m) { self->WndProc(m); };
}

void TControl::SetWindowProc(TMessageMethod Value) { FWindowProc = std::move(Value); }

void TControl::WndProc(TMessage& Message) {
  UINT msg = Message.Msg;
  // Without csDoubleClicks a double-click message is turned into a plain press. Each button's
  // DBLCLK code is two above its DOWN code (0x203 and 0x201 for the left button), so subtracting
  // that offset gives WM_LBUTTONDOWN, WM_RBUTTONDOWN or WM_MBUTTONDOWN.
  if (!FControlStyle.Contains(csDoubleClicks) &&
      (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK))
    Message.Msg = msg - (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
  Dispatch(Message);
}

// Derived classes override Dispatch to take messages first and call this for the rest; unknown
// messages end in DefaultHandler.
void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMMouseButton(Message, mbLeft, true, false); return;
    case WM_LBUTTONUP: WMMouseButton(Message, mbLeft, false, false); return;
    case WM_LBUTTONDBLCLK: WMMouseButton(Message, mbLeft, true, true); return;
    case WM_RBUTTONDOWN: WMMouseButton(Message, mbRight, true, false); return;
    case WM_RBUTTONUP: WMMouseButton(Message, mbRight, false, false); return;
    case WM_RBUTTONDBLCLK: WMMouseButton(Message, mbRight, true, true); return;
    case WM_MBUTTONDOWN: WMMouseButton(Message, mbMiddle, true, false); return;
    case WM_MBUTTONUP: WMMouseButton(Message, mbMiddle, false, false); return;
    case WM_MBUTTONDBLCLK: WMMouseButton(Message, mbMiddle, true, true); return;
    case WM_MOUSEMOVE: WMMouseMove(Message); return;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); return;
    case WM_CONTEXTMENU: WMContextMenu(Message); return;
    case WM_CANCELMODE: WMCancelMode(Message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); return;
    case CM_FONTCHANGED: CMFontChanged(Message); return;
    case CM_COLORCHANGED: CMColorChanged(Message); return;
    case CM_TEXTCHANGED: CMTextChanged(Message); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); return;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(Message); return;
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(Message); return;
    case CM_MOUSEENTER: CMMouseEnter(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    case CM_HITTEST: CMHitTest(Message); return;
    case CM_HINTSHOW: CMHintShow(Message); return;
    case CM_STYLECHANGED: CMStyleChanged(Message); return;
    default: DefaultHandler(Message); return;
  }
}

void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(Message.LParam);
      // A null text pointer clears the caption. A result of 1 reports success.
      FText = t ? t : "";
      Message.Result = 1;
      break;
    }
    case WM_GETTEXTLENGTH: Message.Result = static_cast<LRESULT>(FText.size()); break;
    case WM_GETTEXT: {
      // WParam is the buffer size including the terminator. With no buffer or size 0 nothing is
      // written and the result stays 0.
      if (!Message.LParam || Message.WParam == 0) break;
      char* out = reinterpret_cast<char*>(Message.LParam);
      size_t n = std::min<size_t>(FText.size(), Message.WParam - 1);
      while (n > 0 && n < FText.size() && (static_cast<unsigned char>(FText[n]) & 0xC0) == 0x80) --n;
      std::memcpy(out, FText.data(), n);
      out[n] = '\0';
      // Reports the count of bytes copied, not counting the terminator.
      Message.Result = static_cast<LRESULT>(n);
      break;
    }
    default: break;
  }
}

// ---- parent ---------------------------------------------------------------------------------

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // Walks up from the new parent; meeting this control there would make the tree a cycle.
  for (TControl* p = AParent; p; p = p->FParent)
    if (p == this) throw EInvalidOperation("Control '" + Name() + "' cannot be put inside its own child");
  // Moves the control in this order: out of the old parent's lists, then into the new one.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // Only windowed controls can hold children; a null value detaches the control.
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
  else if (!Value) SetParent(nullptr);
  else throw EInvalidOperation("Control '" + Name() + "' cannot be put inside a " + Value->ClassName());
}

// ---- bounds ---------------------------------------------------------------------------------

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  bool ok = true;
  // OnCanResize may change the proposed sizes or refuse them by clearing ok.
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, ok);
  return ok;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  ALeft = ClampCoord(ALeft);
  ATop = ClampCoord(ATop);
  AWidth = ClampExtent(AWidth);
  AHeight = ClampExtent(AHeight);
  // Constraints apply first, so CanResize sees an already constrained size.
  FConstraints->Constrain(AWidth, AHeight);
  if ((AWidth != FWidth || AHeight != FHeight) && !CanResize(AWidth, AHeight)) {
    // A refused resize keeps the old size, but the new position still applies.
    AWidth = FWidth;
    AHeight = FHeight;
  }
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Invalidates the old rectangle before the fields change; BoundsChanged invalidates the new one.
  InvalidateControl(FVisible, false);
  TRect old = BoundsRect();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  BoundsChanged(old);
}

void TControl::BoundsChanged(const TRect& Old) {
  // While FAnchorMove is set, a move neither re-records anchor rules nor asks the parent to
  // realign or adjust its size.
  if (!FAnchorMove) UpdateAnchorRules();
  InvalidateControl(FVisible, false);
  bool sized = Old.Width() != FWidth || Old.Height() != FHeight;
  if (FParent && !FAnchorMove) {
    if (FAlign != alNone) RequestAlign();
    else if (FParent->AutoSize()) FParent->AdjustSize();
  }
  // OnResize fires only for a size change and never while the control is loading.
  if (sized && !ComponentState().Contains(csLoading)) Resize();
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

TRect TControl::ClientRect() const { return TRect(0, 0, FWidth, FHeight); }

void TControl::SetClientSize(int W, int H) {
  TRect c = ClientRect();
  // Keeps the difference between the bounds and the client area, so any frame outside the client
  // rectangle is added to W and H. The sums are 64-bit so ClampExtent sees their true value.
  SetBounds(FLeft, FTop, ClampExtent(int64_t{FWidth} - c.Width() + W), ClampExtent(int64_t{FHeight} - c.Height() + H));
}
void TControl::SetClientWidth(int Value) { SetClientSize(Value, ClientHeight()); }
void TControl::SetClientHeight(int Value) { SetClientSize(ClientWidth(), Value); }

TPoint TControl::ClientOrigin() const {
  // A control without a parent counts its own position as its client origin; each parent adds its
  // offset.
  if (!FParent) return {FLeft, FTop};
  TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint P) const { return P + ClientOrigin(); }
TPoint TControl::ScreenToClient(TPoint P) const { return P - ClientOrigin(); }
TRect TControl::ClientToScreen(const TRect& R) const { return TRect(ClientToScreen(R.TopLeft()), ClientToScreen(R.BottomRight())); }

// Adds each control's offset up to AParent, which defaults to the direct parent. Example: a
// control at (5, 7) in a panel at (10, 20) on the form gives (15, 27) for (0, 0). Throws when
// AParent is not an ancestor.
TPoint TControl::ClientToParent(TPoint P, TWinControl* AParent) const {
  if (!AParent) AParent = FParent;
  if (!AParent) throw EInvalidOperation("Control '" + Name() + "' has no parent");
  const TControl* c = this;
  while (c && c != AParent) {
    P = P + TPoint(c->FLeft, c->FTop);
    c = c->FParent;
  }
  if (!c) throw EInvalidOperation("Control '" + Name() + "' does not lie in '" + AParent->Name() + "'");
  return P;
}

TPoint TControl::ParentToClient(TPoint P, TWinControl* AParent) const {
  TPoint origin = ClientToParent(TPoint(0, 0), AParent);
  return P - origin;
}

// ---- layout ---------------------------------------------------------------------------------

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  // Alignment replaces the anchors with those in AnchorAlign for the new value. Going back to
  // alNone records fresh anchor rules from where the control now is.
  FAnchors = AnchorAlign[Value];
  if (!ComponentState().Contains(csLoading) && FAutoSize) AdjustSize();
  RequestAlign();
  if (Value == alNone) UpdateAnchorRules();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool Value) {
  if (FAlignWithMargins == Value) return;
  FAlignWithMargins = Value;
  RequestAlign();
}

void TControl::MarginsChanged(TObject*) {
  if (FAlignWithMargins) RequestAlign();
}

// Re-applies the current bounds, so new constraints take effect at once.
void TControl::ConstraintsChanged(TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); }

void TControl::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  if (Value) AdjustSize();
}

bool TControl::CanAutoSize(int& NewWidth, int& NewHeight) {
  (void)NewWidth;
  (void)NewHeight;
  // Returning false by default makes AdjustSize do nothing unless a derived class reports a size.
  return false;
}

void TControl::AdjustSize() {
  if (!FAutoSize || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  int w = FWidth, h = FHeight;
  if (!CanAutoSize(w, h)) return;
  // Aligned controls keep the extent their alignment gives them.
  if (FAlign == alTop || FAlign == alBottom || FAlign == alClient) w = FWidth;
  // Aligned to the left or right, the height comes from alignment; alClient fixes both extents.
  if (FAlign == alLeft || FAlign == alRight || FAlign == alClient) h = FHeight;
  SetBounds(FLeft, FTop, w, h);
}

void TControl::RequestAlign() {
  // Only the parent can place an aligned control, so without a parent nothing happens.
  if (FParent) FParent->AlignControl(this);
}

void TControl::UpdateAnchorRules() {
  // While a description is read the parent may not have its final size yet: the rules are
  // recorded once the control is loaded, against the parent as it then is.
  if (!FParent || ComponentState().Contains(csLoading)) {
    FAnchorValid = false;
    return;
  }
  // Records the bounds and the parent's adjusted client size that ApplyAnchors measures later
  // changes against.
  FAnchorBounds = BoundsRect();
  TRect c = FParent->ClientRect();
  FParent->AdjustClientRect(c);
  FAnchorParentSize = c.Size();
  FAnchorValid = true;
}

// The bounds anchoring gives the control in a parent whose adjusted client area is now
// ParentClient: an anchored side keeps its distance to that side of the parent; a control
// anchored to both opposite sides stretches; one anchored to neither keeps its centre at the
// same fraction of the parent's extent.
void TControl::ApplyAnchors(const TSize& ParentClient, int& L, int& T, int& W, int& H) const {
  // Always starts from the recorded bounds rather than the current ones, so repeated resizes don't
  // pile up rounding.
  const TRect& b = FAnchorBounds;
  L = b.Left;
  T = b.Top;
  W = b.Width();
  H = b.Height();
  int dx = ParentClient.cx - FAnchorParentSize.cx;
  int dy = ParentClient.cy - FAnchorParentSize.cy;
  bool left = FAnchors.Contains(akLeft), right = FAnchors.Contains(akRight);
  bool top = FAnchors.Contains(akTop), bottom = FAnchors.Contains(akBottom);
  if (right) {
    // Anchored both ways, the width grows or shrinks with the parent but never goes below 0.
    if (left) W = std::max(0, b.Width() + dx);
    else L = b.Left + dx;
  } else if (!left && FAnchorParentSize.cx > 0) {
    int centre2 = b.Left * 2 + b.Width();  // twice the centre, to stay exact for odd widths
    // Example: left 40, width 21, parent 100 now 200. centre2 is 101, and 101 × 200 / 100 = 202,
    // so L = (202 - 21) / 2 = 90. The centre moves from 50.5 to 100.5. The product is 64-bit so
    // large sizes cannot overflow.
    L = static_cast<int>(static_cast<int64_t>(centre2) * ParentClient.cx / FAnchorParentSize.cx - b.Width()) / 2;
  }
  if (bottom) {
    if (top) H = std::max(0, b.Height() + dy);
    else T = b.Top + dy;
  } else if (!top && FAnchorParentSize.cy > 0) {
    int centre2 = b.Top * 2 + b.Height();
    T = static_cast<int>(static_cast<int64_t>(centre2) * ParentClient.cy / FAnchorParentSize.cy - b.Height()) / 2;
  }
}

// ---- state ----------------------------------------------------------------------------------

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // VisibleChanging runs while FVisible still holds the old value.
  VisibleChanging();
  FVisible = Value;
  TAliveGuard alive = AliveGuard();
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  // CM_VISIBLECHANGED handlers may free the control, so the parent is only touched if it still
  // exists.
  if (!alive) return;
  if (FAlign != alNone) RequestAlign();
  else if (FParent && FParent->AutoSize()) FParent->AdjustSize();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

bool TControl::IsVisibleInTree() const {
  // Visible only if it and every ancestor are visible.
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

void TControl::SetStyleElements(TStyleElements Value) {
  if (FStyleElements == Value) return;
  FStyleElements = Value;
  Perform(CM_STYLECHANGED);
}

// ---- text, font, colour ---------------------------------------------------------------------

void TControl::SetText(const String& Value) {
  if (GetText() == Value) return;
  TAliveGuard alive = AliveGuard();
  // Stores the text through WM_SETTEXT, so a replaced window procedure sees the change.
  // CM_TEXTCHANGED is sent only if the control survived that.
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  if (alive) Perform(CM_TEXTCHANGED);
}

void TControl::SetName(const String& NewName) {
  String old = Name();
  // The caption follows the name only while it equals the old name and nothing is being read.
  // Example: a caption "Button1" becomes "OK" when the control is renamed OK, but a caption edited
  // to anything else stays.
  bool changeText = FControlStyle.Contains(csSetCaption) && !ComponentState().Contains(csLoading) &&
                    !ComponentState().Contains(csReading) && GetText() == old;
  inherited::SetName(NewName);
  if (changeText) SetText(NewName);
}

void TControl::FontChanged(TObject*) {
  // Any change to the control's own font detaches it from the parent's font.
  FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (Value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED);
}

void TControl::ParentFontChangedFrom(TWinControl* AParent) {
  if (!FParentFont || !AParent) return;
  FFont->Assign(AParent->Font());
  // Assign fires FontChanged, which cleared the flag, so it is set back.
  FParentFont = true;
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // Setting a colour directly stops the control following the parent's colour.
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (Value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED);
}

// ---- cursor, hint, menu, bidi ---------------------------------------------------------------

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
  // The shape changes at once when the pointer is over the control.
  TPoint p;
  // The new shape shows at once only when nothing holds capture and the pointer is over this
  // control. WM_SETCURSOR then goes to its own window or, for a control without one, its parent's.
  if (GetCapture() == nullptr && GetCursorPos(&p) && FindControlAtPoint(p, true) == this) {
    TWinControl* w = dynamic_cast<TWinControl*>(this);
    if (!w) w = FParent;
    if (w && w->HandleAllocated())
      SendMessage(w->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(w->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  }
}

void TControl::SetShowHint(bool Value) {
  // Clears the parent link even when the value is unchanged, so an explicit call always detaches.
  FParentShowHint = false;
  if (FShowHint == Value) return;
  FShowHint = Value;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (Value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  // A free notification makes Notification clear the pointer when the menu is destroyed.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  FParentBiDiMode = false;
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (Value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED);
}

unsigned TControl::DrawTextBiDiModeFlags(unsigned Flags) const {
  unsigned r = Flags;
  // In right-to-left layout, DT_RIGHT is cleared so right alignment becomes left, and left
  // alignment, with neither DT_RIGHT nor DT_CENTER set, gains DT_RIGHT. Centred text is left
  // alone.
  if (UseRightToLeftAlignment()) {
    if ((r & DT_RIGHT) == DT_RIGHT) r &= ~static_cast<unsigned>(DT_RIGHT);
    else if ((r & DT_CENTER) != DT_CENTER) r |= DT_RIGHT;
  }
  return r | DrawTextBiDiModeFlagsReadingOnly();
}

unsigned TControl::DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? static_cast<unsigned>(DT_RTLREADING) : 0u; }

// ---- actions --------------------------------------------------------------------------------

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() { return std::make_unique<TControlActionLink>(this); }

void TControl::SetAction(TBasicAction* Value) {
  if (Action() == Value) return;
  // A null action drops the link and its free notification.
  if (!Value) {
    if (TBasicAction* old = Action()) old->RemoveFreeNotification(this);
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = CreateActionLink();
  if (TBasicAction* old = Action()) old->RemoveFreeNotification(this);
  FActionLink->SetAction(Value);
  // The link reports changes; only those from the current action are applied, with defaults
  // overridden.
  FActionLink->OnChange = [this](TObject* Sender) {
    if (Sender == Action()) ActionChange(Sender, false);
  };
  // While loading, CheckDefaults lets values already read from the description win over the
  // action's.
  ActionChange(Value, ComponentState().Contains(csLoading));
  Value->FreeNotification(this);
}

void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  // With CheckDefaults a property is taken from the action only while it is still at its default.
  // That means an empty caption or one equal to the name, enabled, an empty hint, visible, or no
  // OnClick.
  if (!CheckDefaults || Caption().empty() || Caption() == Name()) SetCaption(a->Caption());
  if (!CheckDefaults || Enabled()) SetEnabled(a->Enabled());
  if (!CheckDefaults || Hint().empty()) SetHint(a->Hint());
  if (!CheckDefaults || Visible()) SetVisible(a->Visible());
  if (!CheckDefaults || !OnClick) OnClick = a->OnExecute;
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

void TControl::Click() {
  TBasicAction* a = Action();
  // An OnClick handler that differs from the action's OnExecute runs instead of the action.
  // Otherwise the link executes the action, except while designing.
  if (OnClick && a && !(OnClick == a->OnExecute)) {
    OnClick(this);
  } else if (FActionLink && !ComponentState().Contains(csDesigning)) {
    FActionLink->Execute(this);
  } else if (OnClick) {
    OnClick(this);
  }
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Only removals matter: a freed popup menu or action is forgotten.
  if (Operation != opRemove) return;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (FActionLink && AComponent == FActionLink->Action()) FActionLink.reset();
}

void TControl::Loaded() {
  inherited::Loaded();
  // Applies the action again now that stored values are known. Anchor rules, skipped while
  // loading, are recorded here.
  if (TBasicAction* a = Action()) ActionChange(a, true);
  UpdateAnchorRules();
}

// ---- painting -------------------------------------------------------------------------------

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  // Not once the control is going: the bridge has forgotten it.
  if (*FAlive) AccessibilityChanged(this);
  // Asks the parent's window to repaint the control's rectangle. The background is erased unless
  // the control or the caller marks it opaque.
  if (!FParent || !FParent->HandleAllocated() || !IsVisible) return;
  TRect r = BoundsRect();
  InvalidateRect(FParent->Handle(), &r, !(IsOpaque || FControlStyle.Contains(csOpaque)));
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
  // Invalidates and then updates the parent, so the repaint happens before the call returns.
  Invalidate();
  FParent->Update();
}

void TControl::BringToFront() {
  if (!FParent) return;
  FParent->ListRemove(this);
  FParent->ListInsert(this);
  // A windowed control is also raised above its sibling windows without moving, sizing or
  // activating it.
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->HandleAllocated())
    SetWindowPos(w->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  // Windowed controls are kept in FWinControls and the rest in FControls; each goes to the front
  // of its own list.
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    auto& wl = FParent->FWinControls;
    wl.erase(std::remove(wl.begin(), wl.end(), w), wl.end());
    wl.insert(wl.begin(), w);
    if (w->HandleAllocated()) SetWindowPos(w->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  } else {
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
  }
  Invalidate();
}

// ---- mouse ----------------------------------------------------------------------------------

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

void TControl::SendCancelMode() {
  // The form this control lies on tells its focused control that a press happened elsewhere.
  for (TControl* c = this; c; c = c->FParent) {
    auto* form = dynamic_cast<TCustomForm*>(c);
    if (!form) continue;
    TWinControl* focused = form->ActiveControl();
    if (focused && focused != this) focused->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(this));
  }
}

void TControl::WMMouseButton(TMessage& Message, TMouseButton Button, bool Down, bool Double) {
  TAliveGuard alive = AliveGuard();
  TPoint p = MessagePoint(Message);
  TShiftState shift = KeysToShiftState(MessageKeys(Message));
  if (Down) {
    // In order: the focused control is told to cancel, the default handler runs, the left button
    // takes capture and arms the click, a double click fires DblClick, and then MouseDown. The
    // guard is tested after each step that can run outside code.
    SendCancelMode();
    if (!alive) return;
    DefaultHandler(Message);
    if (!alive) return;
    if (Button == mbLeft) {
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      // The release of a double click's second press clicks no more.
      if (FControlStyle.Contains(csClickEvents) && !Double) FControlState.Include(csClicked);
    }
    if (Double) {
      shift.Include(ssDouble);
      if (Button == mbLeft && FControlStyle.Contains(csClickEvents)) {
        DblClick();
        if (!alive) return;
      }
    }
    if (!FControlStyle.Contains(csNoStdEvents)) MouseDown(Button, shift, p.X, p.Y);
    return;
  }
  DefaultHandler(Message);
  if (!alive) return;
  if (Button == mbLeft) {
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    // A click needs a press armed on this control and a release inside its client area. Pressing,
    // dragging out and releasing outside gives no click.
    if (FControlState.Contains(csClicked)) {
      FControlState.Exclude(csClicked);
      if (ClientRect().Contains(p)) {
        Click();
        if (!alive) return;
      }
    }
  }
  // csNoStdEvents suppresses the MouseDown, MouseMove and MouseUp calls, but clicks and double
  // clicks still fire.
  if (!FControlStyle.Contains(csNoStdEvents)) MouseUp(Button, shift, p.X, p.Y);
}

void TControl::WMMouseMove(TMessage& Message) {
  TAliveGuard alive = AliveGuard();
  DefaultHandler(Message);
  if (!alive) return;
  TPoint p = MessagePoint(Message);
  if (!FControlStyle.Contains(csNoStdEvents)) MouseMove(KeysToShiftState(MessageKeys(Message)), p.X, p.Y);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  // Reports the wheel turn as handled only if OnMouseWheel sets the flag.
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}

void TControl::WMMouseWheel(TMessage& Message) {
  TShiftState shift = KeysToShiftState(GET_KEYSTATE_WPARAM(Message.WParam));
  if (DoMouseWheel(shift, GET_WHEEL_DELTA_WPARAM(Message.WParam), MessagePoint(Message))) {
    // A result of 1 marks the wheel message as taken; otherwise the default handler runs.
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}

void TControl::WMContextMenu(TMessage& Message) {
  // A non-zero result means the request was already handled.
  if (Message.Result != 0) return;
  TPoint screen = MessagePoint(Message);
  // An LParam of -1 comes from the keyboard. The menu then opens at the control's top-left corner,
  // and the handler receives (-1, -1) instead of a position.
  bool keyboard = Message.LParam == -1;
  if (keyboard) screen = ClientToScreen(TPoint(0, 0));
  TPoint local = keyboard ? TPoint(-1, -1) : ScreenToClient(screen);
  bool handled = false;
  TAliveGuard alive = AliveGuard();
  if (OnContextPopup) OnContextPopup(this, local, handled);
  if (!alive) return;
  if (handled) {
    Message.Result = 1;
    return;
  }
  // The control's own menu, else the nearest parent's.
  TPopupMenu* menu = nullptr;
  // Stops at the first control in the chain that has a menu. A menu with AutoPopup off is not
  // shown, and the search does not go past it.
  for (TControl* c = this; c && !menu; c = c->FParent) menu = c->FPopupMenu;
  if (menu && menu->AutoPopup()) {
    menu->SetPopupComponent(this);
    menu->Popup(screen.X, screen.Y);
    Message.Result = 1;
    return;
  }
  DefaultHandler(Message);
}

void TControl::WMCancelMode(TMessage& Message) {
  // Releases capture and disarms any pending click, so the release that follows clicks nothing.
  if (MouseCapture()) SetMouseCapture(false);
  FControlState.Exclude(csClicked);
  DefaultHandler(Message);
}

// ---- component messages ---------------------------------------------------------------------

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }
// Invalidates even when the control turns hidden, so the parent repaints the area it leaves.
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque)); }
void TControl::CMFontChanged(TMessage&) {
  Invalidate();
  if (FAutoSize) AdjustSize();
}
void TControl::CMColorChanged(TMessage&) { Invalidate(); }
void TControl::CMTextChanged(TMessage&) {
  Invalidate();
  if (FAutoSize) AdjustSize();
}
void TControl::CMParentFontChanged(TMessage&) { ParentFontChangedFrom(FParent); }
void TControl::CMParentColorChanged(TMessage&) {
  // SetColor cleared FParentColor, so it is set back to keep following the parent. The ShowHint
  // and BiDiMode handlers below do the same.
  if (!FParentColor || !FParent) return;
  SetColor(FParent->Color());
  FParentColor = true;
}
void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->ShowHint());
  FParentShowHint = true;
}
void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!FParentBiDiMode || !FParent) return;
  SetBiDiMode(FParent->BiDiMode());
  FParentBiDiMode = true;
}
void TControl::CMBiDiModeChanged(TMessage&) { Invalidate(); }
void TControl::CMMouseEnter(TMessage& Message) {
  // Fires only for messages whose LParam is 0.
  if (Message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
}
void TControl::CMMouseLeave(TMessage& Message) {
  if (Message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
}
// Reports the whole rectangle as client area.
void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }
void TControl::CMHintShow(TMessage& Message) { (void)Message; }
void TControl::CMStyleChanged(TMessage&) { Invalidate(); }

// ---- accelerators ---------------------------------------------------------------------------

namespace {
// The character after the first single "&" of a caption; 0 when there is none.
char32_t AccelChar(const String& s) {
  for (size_t i = 0; i < s.size();) {
    // "&&" stands for a literal ampersand and is skipped. A trailing "&" gives 0. Example: "Save
    // && &Quit" gives 'Q'. The index steps by whole UTF-8 characters, so a multi-byte accelerator
    // is decoded whole.
    if (s[i] == '&') {
      if (i + 1 >= s.size()) return 0;
      if (s[i + 1] == '&') {
        i += 2;
        continue;
      }
      return utf8::Decode(s, i + 1);
    }
    i += utf8::CharBytes(s, i);
  }
  return 0;
}
}  // namespace

bool IsAccel(char32_t VK, const String& Str) {
  char32_t c = AccelChar(Str);
  if (!c || !VK) return false;
  // Compares the two characters as encoded text through SameText, so case does not matter.
  return SameText(utf8::Encode(c), utf8::Encode(VK));
}

String GetHotKey(const String& Caption) {
  char32_t c = AccelChar(Caption);
  return c ? utf8::Encode(c) : String();
}

bool TControl::IsAccelOf(char32_t Key) const { return IsAccel(Key, Caption()); }

// ---- stored-value predicates ----------------------------------------------------------------

bool TControl::IsColorStored() const { return !FParentColor; }
bool TControl::IsFontStored() const { return !FParentFont; }
bool TControl::IsShowHintStored() const { return !FParentShowHint; }
bool TControl::IsBiDiModeStored() const { return !FParentBiDiMode; }

// ---- free functions -------------------------------------------------------------------------

TCustomForm* GetParentForm(const TControl* Control, bool TopForm) {
  TCustomForm* found = nullptr;
  for (const TControl* c = Control; c; c = c->Parent()) {
    // With TopForm the walk goes on to the outermost form; otherwise it stops at the nearest one.
    if (auto* f = dynamic_cast<TCustomForm*>(const_cast<TControl*>(c))) {
      found = f;
      if (!TopForm) break;
    }
  }
  return found;
}

void kvctl::CaptureLost(TControl* Parent) {
  // Forgets the recorded capture control when the given control is its parent.
  if (GCaptureControl && static_cast<TControl*>(GCaptureControl->Parent()) == Parent) GCaptureControl = nullptr;
}

TControl* GetCaptureControl() {
  HWND h = GetCapture();
  // With no window capturing, any stale record is cleared.
  if (!h) {
    GCaptureControl = nullptr;
    return nullptr;
  }
  TWinControl* w = FindControl(h);
  if (!w) return nullptr;
  // The recorded control wins only while its parent's window holds capture; otherwise the windowed
  // control owning that window is returned.
  if (GCaptureControl && GCaptureControl->Parent() == w) return GCaptureControl;
  return w;
}

void SetCaptureControl(TControl* Control) {
  // Always releases current capture first, so passing null just ends capture.
  ReleaseCapture();
  GCaptureControl = nullptr;
  if (!Control) return;
  if (auto* w = dynamic_cast<TWinControl*>(Control)) {
    // A windowed control captures with its own window, when it has a window or a parent or parent
    // window to give it one.
    if (w->HandleAllocated() || w->Parent() || w->ParentWindow()) SetCapture(w->Handle());
    return;
  }
  TWinControl* p = Control->Parent();
  // A control without a window captures through its parent's window, and only if that window
  // exists. It is then recorded so GetCaptureControl can report it.
  if (!p || !p->HandleAllocated()) return;
  SetCapture(p->Handle());
  GCaptureControl = Control;
}

}  // namespace kalvora
