#pragma once
// The framework's combo box: TCustomComboBox holds the behaviour over the native combo box
// window (platform/widgets/widgetmsgs.h, class "ComboBox"), TComboBox publishes it.
//
// Styles: csDropDown (an edit and a drop-down list), csSimple (an edit over a list that always
// shows), csDropDownList (the face shows the selected item), csOwnerDrawFixed and
// csOwnerDrawVariable (a drop-down list whose items and face the control draws: CN_MEASUREITEM
// for the face (index -1) and the items, CN_DRAWITEM for each item that shows and for the face,
// with odComboBoxEdit, and odSelected and odFocused while the control has the focus).
//
// The drop-down list is a pop-up window of its own that never activates: the focus stays on the
// combo box, which hands keys and the wheel on to it. The window tells its parent what happens
// with CBN_ notifications, which this class turns into events: CBN_DROPDOWN OnDropDown,
// CBN_SELCHANGE Click and Select (OnSelect, else OnChange), CBN_CLOSEUP OnCloseUp, CBN_EDITCHANGE
// OnChange. Code (ItemIndex, Text) raises no events.
//
// ListHandle and EditHandle are the windows of the list and the edit (null while there are
// none): taken from the window's announcements (WM_PARENTNOTIFY), and cleared when those
// windows go, so a style hook never works on a window that has gone.
#include <memory>

#include "platform/widgets/edit.h"
#include "platform/widgets/itemcontrol.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

KV_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)

class TCustomComboBox : public TCustomListControl {
  KV_CLASS(TCustomComboBox, TCustomListControl)
public:
  // Accessibility (platform/controls/accessible.h): a control with items.
  KV_ACCESSIBLE_ITEMS
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  // The selected item; -1 for none. Setting it shows the item's text (edit styles) and tells
  // nobody. An index outside -1 .. Count - 1 raises EListError.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  // The most items the drop-down list shows at once.
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value);
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);
  // Height of the items of the owner-drawn styles (and of their face).
  int ItemHeight() const;
  void SetItemHeight(int Value);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  // Typing into the edit completes the text with the first item it begins.
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  // Typing drops the list down.
  bool AutoDropDown() const { return FAutoDropDown; }
  void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }

  // The edit's selection (code points); nothing without an edit.
  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  void SelectAll();

  // The windows of the drop-down (or simple) list and of the edit; null when there are none.
  HWND ListHandle() const;
  HWND EditHandle() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  void KeyPress(char32_t& Key) override;
  void Loaded() override;
  // A list style's text is its selected item's, with a window or without.
  String GetText() const override;
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  bool MeasuresItem(int Index) const override {
    (void)Index;
    return FStyle == csOwnerDrawVariable;
  }
  virtual void CNCommand(TMessage& Message);
  // The colours of the face, the edit and the list: the font's and Color, or the style's.
  void CNCtlColor(TMessage& Message) override;
  // The face, the list and the edit show the new colours.
  void UpdateColors() override;
  // Window styles from the settings.
  virtual DWORD ComboStyle() const;
  // Moves the items into a new window and out of one that goes (the extended combo box keeps
  // them in its collection instead).
  virtual void ItemsToWindow();
  virtual void ItemsFromWindow();
  // The index the control had before its window existed (or will have once loaded).
  int FSavedItemIndex = -1;

private:
  HWND ItemsWindow() const override { return ListHandle(); }
  bool ItemsSorted() const override { return FSorted; }
  int ItemsIndex() const override { return ItemIndex(); }
  void SetItemsIndex(int Index) override { SetItemIndex(Index); }
  void ItemsChanged(bool Cleared) override;
  bool EditStyle() const { return FStyle == csDropDown || FStyle == csSimple; }

  mutable HWND FListHandle = nullptr, FEditHandle = nullptr;
  TComboBoxStyle FStyle = csDropDown;
  bool FSorted = false;
  int FDropDownCount = 8;
  int FMaxLength = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FAutoComplete = true;
  bool FAutoDropDown = false;
};

class TComboBox : public TCustomComboBox {
  KV_CLASS(TComboBox, TCustomComboBox)
public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
