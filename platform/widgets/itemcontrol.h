#pragma once
// What the framework's item controls share: TCustomItemControl is the base of the list box,
// the combo box, the tree view and the list view.
//
// It holds a canvas for their drawing events, sends the window's messages only while there is a
// window, checks indexes (EListError), keeps references to image lists with free notifications,
// hands the font to the window and brings the window's colours up to date when the font, the
// colour, the enabling or the style changes (UpdateColors), puts the questions a handler may
// answer with a refusal (Allowed), keeps the update brackets of the items, and (for the tree and
// list view, whose nodes and items may go inside their own events) counts the messages at work.
// Its published properties (TabStop, ParentColor, Color) are those of every item control.
// TCustomListControl adds what the list box and the combo box share.
#include <memory>

#include "platform/controls/customcontrol.h"
#include "platform/controls/forms.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/penbrush.h"
#include "platform/themes/styledata.h"
#include "platform/widgets/liststrings.h"
#include "platform/widgets/ownerdraw.h"

namespace kalvora {

// An item control's frame: bsSingle (a sunken edge, drawn by the style) or bsNone.
using TBorderStyle = TFormBorderStyle;

class TCustomItemControl : public TWinControl {
  KV_CLASS(TCustomItemControl, TWinControl)
public:
  ~TCustomItemControl() override;

  TCanvas* Canvas() const { return FCanvas.get(); }

protected:
  explicit TCustomItemControl(TComponent* AOwner);
  // A native window class under the control (registered on first use), with the client edge
  // unless Border is bsNone.
  void CreateNativeParams(TCreateParams& Params, const char* ClassName, TBorderStyle Border);
  LRESULT SendToWindow(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) const;
  // Raises EListError unless 0 <= Index < Count.
  static void CheckItemIndex(int Index, int Count);
  // Keeps a reference to an image list in Slot, the free notification moving with it; false
  // (nothing done) when it is the same list.
  bool ChangeImages(TCustomImageList*& Slot, TCustomImageList* Value);
  static HIMAGELIST HandleOf(const TCustomImageList* Images) { return Images ? Images->Handle() : nullptr; }
  // The ground and text colours of the items: Color and the font's (grey text when Disabled),
  // or the custom style's named colours where StyleElements ask for them.
  void ItemColors(bool Disabled, TStyleColor Back, TStyleColor BackDisabled, TStyleFont Text, TStyleFont TextDisabled,
                  TColor& Ground, TColor& Ink) const;
  // The window's colours again (the font, colour, enabling or style changed); the default
  // repaints.
  virtual void UpdateColors();
  // Allow as the handler of Event leaves it (called with this, Args and the flag to change).
  template <class E, class... A>
  bool Allowed(const E& Event, bool Allow, A... Args) {
    if (Event) Event(this, Args..., Allow);
    return Allow;
  }
  // Nested update brackets of the items: the window does not redraw while one is open.
  void BeginItemsUpdate();
  void EndItemsUpdate();
  // A control whose items may go inside its own events counts the messages it handles: then
  // InMessage tells whether one is at work, and MessagesDone comes when the outermost is done
  // (Msg was it).
  void CountMessages() { FCountsMessages = true; }
  bool InMessage() const { return FMessageDepth > 0; }
  virtual void MessagesDone(UINT Msg) { (void)Msg; }
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;

  std::unique_ptr<TControlCanvas> FCanvas;

private:
  int FMessageDepth = 0;
  int FItemsUpdate = 0;
  bool FCountsMessages = false;
};

// BeginUpdate for a scope, EndUpdate on every way out of it (Items: tree nodes, list items).
template <class T>
class TItemsUpdateScope {
public:
  explicit TItemsUpdateScope(T* Items) : FItems(Items) { FItems->BeginUpdate(); }
  ~TItemsUpdateScope() { FItems->EndUpdate(); }
  TItemsUpdateScope(const TItemsUpdateScope&) = delete;
  TItemsUpdateScope& operator=(const TItemsUpdateScope&) = delete;

private:
  T* FItems;
};

// The base of the list box and the combo box: their items as strings (in the window while there
// is one, kept by the control while there is none: liststrings.h), owner drawing of the items
// (CN_MEASUREITEM, CN_DRAWITEM: the canvas set up on the request's context with the font and the
// colours, then DrawItem and the focus frame) and the answer to the window's colour questions.
class TCustomListControl : public TCustomItemControl, protected kvwgt::TListItemsOwner {
  KV_CLASS(TCustomListControl, TCustomItemControl)
public:
  ~TCustomListControl() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  int Count() const { return FItems->Count(); }
  void Clear() { FItems->Clear(); }
  void AddItem(const String& Item, TObject* AObject) { FItems->AddObject(Item, AObject); }

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

protected:
  explicit TCustomListControl(TComponent* AOwner);
  // The default content of an item: OnDrawItem, else its text on the canvas's brush.
  virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);
  virtual void CNDrawItem(TMessage& Message);
  // The height of the items (FItemHeight), each item's own from MeasureItem where MeasuresItem.
  virtual void CNMeasureItem(TMessage& Message);
  virtual bool MeasuresItem(int Index) const {
    (void)Index;
    return false;
  }
  // The answer to the window's colour question (CN_CTLCOLOR...): the context's colours and a brush.
  void AnswerColors(TMessage& Message, TStyleColor Back, TStyleColor BackDisabled, TStyleFont Text, TStyleFont TextDisabled);
  void CheckIndex(int Index) const { CheckItemIndex(Index, Count()); }
  // Replaces the strings Items gives (the extended combo box's go through its collection).
  void SetItemsObject(std::unique_ptr<TStrings> Value) { FItems = std::move(Value); }
  // The colours of the window (CN_CTLCOLOR...), asked for before each item is drawn too.
  virtual void CNCtlColor(TMessage& Message) = 0;

  int FItemHeight = 16;

private:
  std::unique_ptr<TStrings> FItems;
  std::unique_ptr<TBrush> FBrush;
};

}  // namespace kalvora
