#pragma once
// The radio group and the check group: group boxes that turn a list of strings into a grid of
// self-drawn radio buttons or check boxes, laid out in columns (column-major).
//
// The buttons are made and owned by the group, mirror its Items and are never written to a
// form description; the group's images, glow, animation and focus-frame settings are copied to
// every button, button i showing image i. The radio group keeps one selected ItemIndex; the
// check group tells each item's check state (ItemChecked) and the last clicked item.
#include <vector>

#include "kv/kvControls/kvCheckBoxes.h"
#include "kv/kvControls/kvPanels.h"
#include "platform/core/lists.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

class TkvCustomButtonGroup;

// The buttons a group makes: they report their clicks to the group and hand it their keys.
class TkvGroupButton : public TkvRadioButton {
  KV_CLASS(TkvGroupButton, TkvRadioButton)
public:
  explicit TkvGroupButton(TkvCustomButtonGroup* AGroup);
  ~TkvGroupButton() override;

protected:
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void Dispatch(TMessage& Message) override;

private:
  TkvCustomButtonGroup* FGroup;
};

class TkvCheckGroupButton : public TkvCheckBox {
  KV_CLASS(TkvCheckGroupButton, TkvCheckBox)
public:
  explicit TkvCheckGroupButton(TkvCustomButtonGroup* AGroup);
  ~TkvCheckGroupButton() override;

protected:
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void Dispatch(TMessage& Message) override;

private:
  TkvCustomButtonGroup* FGroup;
};

// What both groups share: the buttons as the mirror of Items, the settings copied to them, the
// column layout and the click report.
class TkvCustomButtonGroup : public TkvGroupBox {
  KV_CLASS(TkvCustomButtonGroup, TkvGroupBox)
public:
  explicit TkvCustomButtonGroup(TComponent* AOwner);
  ~TkvCustomButtonGroup() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  // 1 to 16; other values are clamped.
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  TCustomImageList* ButtonsImages() const { return FButtonsImages; }
  void SetButtonsImages(TCustomImageList* Value);
  TkvButtonGlowEffect* ButtonsGlowEffect() const { return FButtonsGlowEffect.get(); }
  void SetButtonsGlowEffect(TkvButtonGlowEffect* Value) { FButtonsGlowEffect->Assign(Value); }
  bool ButtonsAnimation() const { return FButtonsAnimation; }
  void SetButtonsAnimation(bool Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  virtual void SetShowFocusRect(bool Value) { FShowFocusRect = Value; }

  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  TkvCustomButtonControl* Buttons(int Index) const;
  // Whether a key may change a button; true here.
  virtual bool AllowsChange() { return true; }
  // A button was clicked: the item clicked is remembered and OnButtonClick fires (not while
  // the buttons are being rebuilt).
  void GroupButtonClicked(TObject* Sender);
  // Lays the buttons out in Columns, column-major, inside the client area less 5 pixels.
  void ArrangeButtons();

  TNotifyEvent OnButtonClick;

  // Internal: the buttons tell the group of their life and their keys.
  void ButtonCreated(TkvCustomButtonControl* Button);
  void ButtonGone(TkvCustomButtonControl* Button);
  void ButtonKeyDown(WORD& Key, TShiftState Shift) { KeyDown(Key, Shift); }
  void ButtonKeyPress(char32_t& Key) { KeyPress(Key); }

protected:
  virtual TkvCustomButtonControl* CreateButton() = 0;
  // The items changed: the buttons follow.
  virtual void ItemsChanged(TObject* Sender);
  virtual void UpdateButtons();
  void AdjustButtonCount(int Count);
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) const override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void Resize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  std::vector<TkvCustomButtonControl*> FButtons;
  std::unique_ptr<TStringList> FItems;
  TCustomImageList* FButtonsImages = nullptr;
  std::unique_ptr<TkvButtonGlowEffect> FButtonsGlowEffect;
  bool FShowFocusRect = true;
  bool FButtonsAnimation = false;
  int FItemIndex = -1;
  int FColumns = 1;
  bool FUpdating = false;

private:
  void ButtonsGlowChanged(TObject* Sender);
};

class TkvCustomRadioGroup : public TkvCustomButtonGroup {
  KV_CLASS(TkvCustomRadioGroup, TkvCustomButtonGroup)
public:
  explicit TkvCustomRadioGroup(TComponent* AOwner) : TkvCustomButtonGroup(AOwner) {}

  // The selected item, -1 for none; clamped to the items. A change from code checks the new
  // button and releases the old one, and reports one click, for the new item.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);

protected:
  TkvCustomButtonControl* CreateButton() override;
  void ItemsChanged(TObject* Sender) override;
  void UpdateButtons() override;
  void Loaded() override;
};

class TkvRadioGroup : public TkvCustomRadioGroup {
  KV_CLASS(TkvRadioGroup, TkvCustomRadioGroup)
public:
  explicit TkvRadioGroup(TComponent* AOwner) : TkvCustomRadioGroup(AOwner) {}
};

class TkvCustomCheckGroup : public TkvCustomButtonGroup {
  KV_CLASS(TkvCustomCheckGroup, TkvCustomButtonGroup)
public:
  explicit TkvCustomCheckGroup(TComponent* AOwner) : TkvCustomButtonGroup(AOwner) {}

  // The last clicked item, -1 for none.
  int ItemIndex() const { return FItemIndex; }
  // The check state of an item; outside the items false, and writes are ignored.
  bool ItemChecked(int Index) const;
  // Checks or unchecks item Index as a click on it would (OnButtonClick follows); also while the
  // group is being loaded.
  void SetItemChecked(int Index, bool Value);
  // Applies to the buttons at once.
  void SetShowFocusRect(bool Value) override;

protected:
  TkvCustomButtonControl* CreateButton() override;
};

class TkvCheckGroup : public TkvCustomCheckGroup {
  KV_CLASS(TkvCheckGroup, TkvCustomCheckGroup)
public:
  explicit TkvCheckGroup(TComponent* AOwner) : TkvCustomCheckGroup(AOwner) {}
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
