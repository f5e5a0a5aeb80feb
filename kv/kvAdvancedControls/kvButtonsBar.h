#pragma once
// TkvButtonsBar: a sectioned command bar. One full-width button per section, stacked at the top
// (the open section and those before it) and at the bottom (the sections after it), with an
// item panel between them that shows the open section's items as a column of large image
// buttons; small up and down buttons in the panel's right corners scroll the items one at a
// time when they do not fit.
//
// Sections and items are a model (collections); the buttons are real child buttons made and
// freed as the model changes. A button that the model's change would free while its own click
// is still running (a handler that changes the model, a scroll button that is no longer
// needed) is hidden at once and freed once the click is over. Items scrolled out of view are
// hidden but stay in the panel, so a latched item's group always sees its partners. Scrolling
// shows one button and hides one, and lays out only the buttons that show, so its cost follows
// what is visible, not the number of items.
#include <memory>
#include <vector>

#include "kv/kvAdvancedControls/kvAdvancedControl.h"
#include "kv/kvControls/kvButtons.h"
#include "kv/kvControls/kvPanels.h"
#include "platform/core/collection.h"
#include "platform/graphics/font.h"
#include "platform/graphics/imagelist.h"

namespace kalvora {

KV_ENUM(TkvbbButtonStyle, kvbbPushButton, kvbbHeaderSection)
KV_ENUM(TkvbbItemStyle, kvbiToolButton, kvbiLink, kvbiTransparent)
KV_ENUM(TkvbbItemPanelStyle, kvbpPanel, kvbpFormBackground)

class TkvButtonsBar;
class TkvButtonBarSection;

// What items and sections share: caption, image, enabled, hint, tag, margin, spacing.
class TkvButtonBarEntry : public TCollectionItem {
  KV_CLASS(TkvButtonBarEntry, TCollectionItem)
public:
  explicit TkvButtonBarEntry(TCollection* ACollection) : TCollectionItem(ACollection) {}
  String DisplayName() const override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);

  // Sender: the item or section itself.
  TNotifyEvent OnClick;

protected:
  // Caption, image index, OnClick, tag, margin, spacing and enabled.
  void AssignEntry(const TkvButtonBarEntry* Source);
  template <class T>
  void Store(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed(false);
  }

  String FCaption;
  int FImageIndex = 0;
  bool FEnabled = true;
  String FHint;
  int FTag = 0;
  int FMargin = -1;
  int FSpacing = 1;
};

class TkvButtonBarItem : public TkvButtonBarEntry {
  KV_CLASS(TkvButtonBarItem, TkvButtonBarEntry)
public:
  explicit TkvButtonBarItem(TCollection* ACollection) : TkvButtonBarEntry(ACollection) {}
  void Assign(const TPersistent* Source) override;
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value) { Store(FLayout, Value); }

private:
  TButtonLayout FLayout = blGlyphTop;
};

class TkvButtonBarItems : public TCollectionOf<TkvButtonBarItem> {
  KV_CLASS(TkvButtonBarItems, TCollection)
public:
  explicit TkvButtonBarItems(TkvButtonBarSection* ASection);
  TkvButtonBarSection* Section() const { return FSection; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TkvButtonBarSection* FSection;
};

class TkvButtonBarSection : public TkvButtonBarEntry {
  KV_CLASS(TkvButtonBarSection, TkvButtonBarEntry)
public:
  explicit TkvButtonBarSection(TCollection* ACollection);
  ~TkvButtonBarSection() override;
  void Assign(const TPersistent* Source) override;
  TkvButtonBarItems* Items() const { return FItems.get(); }
  void SetItems(TkvButtonBarItems* Value) { FItems->Assign(Value); }
  TkvButtonsBar* ButtonsBar() const;

private:
  friend class TkvButtonBarItems;
  std::unique_ptr<TkvButtonBarItems> FItems;
};

class TkvButtonBarSections : public TCollectionOf<TkvButtonBarSection> {
  KV_CLASS(TkvButtonBarSections, TCollection)
public:
  explicit TkvButtonBarSections(TkvButtonsBar* ABar);
  TkvButtonsBar* ButtonsBar() const { return FButtonsBar; }
  TkvButtonsBar* GetButtonsBar() const { return FButtonsBar; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TkvButtonsBar* FButtonsBar;
};

class TkvSectionButton : public TkvButton {
  KV_CLASS(TkvSectionButton, TkvButton)
public:
  TkvSectionButton(TComponent* AOwner, int ASectionIndex, TkvButtonsBar* ABar);
  explicit TkvSectionButton(TComponent* AOwner) : TkvSectionButton(AOwner, -1, nullptr) {}
  int SectionIndex() const { return FItemIndex; }
  void ButtonClick() override;

private:
  friend class TkvButtonsBar;
  int FItemIndex;
  TkvButtonsBar* FButtonsBar;
};

class TkvSectionItem : public TkvButton {
  KV_CLASS(TkvSectionItem, TkvButton)
public:
  TkvSectionItem(TComponent* AOwner, int AItemIndex, int ASectionIndex, TkvButtonsBar* ABar);
  explicit TkvSectionItem(TComponent* AOwner) : TkvSectionItem(AOwner, -1, -1, nullptr) {}
  int ItemIndex() const { return FItemIndex; }
  int SectionIndex() const { return FSectionIndex; }
  void ButtonClick() override;

private:
  friend class TkvButtonsBar;
  int FItemIndex;
  int FSectionIndex;
  TkvButtonsBar* FButtonsBar;
  bool FStopClick = false;
};

class TkvButtonsBar : public TkvAdvancedCustomControl {
  KV_CLASS(TkvButtonsBar, TkvAdvancedCustomControl)
public:
  explicit TkvButtonsBar(TComponent* AOwner);
  ~TkvButtonsBar() override;

  TkvButtonBarSections* Sections() const { return FSections.get(); }
  void SetSections(TkvButtonBarSections* Value);
  // The open section (-1: none); values outside -1 .. count - 1 are ignored.
  int SectionIndex() const { return FSectionIndex; }
  void SetSectionIndex(int Value);
  TCustomImageList* SectionImages() const { return FSectionImages; }
  void SetSectionImages(TCustomImageList* Value);
  TCustomImageList* ItemImages() const { return FItemImages; }
  void SetItemImages(TCustomImageList* Value);
  TkvbbButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TkvbbButtonStyle Value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  TkvbbItemStyle ItemStyle() const { return FItemStyle; }
  void SetItemStyle(TkvbbItemStyle Value);
  // Values below 1 are refused.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  TFont* ItemFont() const { return FItemFont.get(); }
  void SetItemFont(TFont* Value) { FItemFont->Assign(Value); }
  bool ItemAnimation() const { return FItemAnimation; }
  void SetItemAnimation(bool Value);
  TkvButtonGlowEffect* ItemGlowEffect() const { return FItemGlowEffect.get(); }
  void SetItemGlowEffect(TkvButtonGlowEffect* Value) { FItemGlowEffect->Assign(Value); }
  bool ItemImageGlow() const { return FItemImageGlow; }
  void SetItemImageGlow(bool Value);
  TkvbbItemPanelStyle ItemPanelStyle() const { return FItemPanelStyle; }
  void SetItemPanelStyle(TkvbbItemPanelStyle Value);
  TColor ItemPanelColor() const { return FItemPanelColor; }
  void SetItemPanelColor(TColor Value);
  bool ItemPanelStyleColor() const { return FItemPanelStyleColor; }
  void SetItemPanelStyleColor(bool Value);
  int ItemPanelWallpaperIndex() const { return FItemPanelWallpaperIndex; }
  void SetItemPanelWallpaperIndex(int Value);
  bool ShowSelectedItem() const { return FShowSelectedItem; }
  void SetShowSelectedItem(bool Value) { FShowSelectedItem = Value; }
  bool SelectFirstItem() const { return FSelectFirstItem; }
  void SetSelectFirstItem(bool Value) { FSelectFirstItem = Value; }
  bool ShowItemHint() const { return FShowItemHint; }
  void SetShowItemHint(bool Value);

  void OpenSection(int Index);
  void UpdateSections();
  void UpdateSectionButton(int Index);
  void UpDateSectionButtons();
  void UpdateItems();
  void ScrollUp();
  void ScrollDown();
  // The last clicked item of the open section (-1).
  int GetItemIndex() const { return FItemIndex; }
  // Opens a valid section (an invalid one: nothing at all) and, with ShowSelectedItem, scrolls
  // the item's button into view and puts it down, which clicks it.
  void SetItemIndex(int ASectionIndex, int AItemIndex);
  // The bar takes AItem over (it is copied, then freed).
  void AddItem(int ASectionIndex, TkvButtonBarItem* AItem = nullptr);
  void InsertItem(int AItemIndex, int ASectionIndex, TkvButtonBarItem* AItem = nullptr);
  void DeleteItem(int AItemIndex, int ASectionIndex);

  TkvPanel* ItemPanel() const { return FItemPanel; }
  const std::vector<TkvSectionButton*>& SectionButtons() const { return FSectionButtons; }
  const std::vector<TkvSectionItem*>& SectionItems() const { return FSectionItems; }
  TkvButton* UpButton() const { return FUpButton; }
  TkvButton* DownButton() const { return FDownButton; }
  int TopIndex() const { return FTopIndex; }
  int VisibleCount() const { return FVisibleCount; }

  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;

protected:
  void Draw(TCanvas* ACanvas, TkvsCtrlState ACtrlState) override;
  void CreateWnd() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

private:
  friend class TkvSectionButton;
  friend class TkvSectionItem;
  friend class TkvButtonBarSections;
  void FreeSectionButtons();
  void FreeSectionItems();
  // Frees a child button now, or, while a click of the bar's buttons runs, hides it and frees
  // it once the click is over.
  void DisposeButton(TkvButton* Button);
  void ApplySectionLook(TkvSectionButton* Button, TkvButtonBarSection* Section);
  // Puts the section buttons into their stacks around the open section.
  void StackSectionButtons();
  void UpdateVisibleItems();
  // Scrolls the fewest items that bring the item's button into view.
  void ScrollIntoView(int AItemIndex);
  void LayoutItems();
  void SetItemShown(int Index, bool Shown);
  void RestoreSelectedItem(int ASectionIndex, int AItemIndex);
  bool CanUpdate() const;
  void OptionsChanged(TObject* Sender);
  void ItemPanelResized(TObject* Sender);
  void UpClick(TObject* Sender);
  void DownClick(TObject* Sender);
  TkvButton* MakeSpinButton(TkvButtonStyleKind Kind, TNotifyEvent Click);

  std::unique_ptr<TkvButtonBarSections> FSections;
  int FSectionIndex = 0;
  TCustomImageList* FSectionImages = nullptr;
  TCustomImageList* FItemImages = nullptr;
  TkvbbButtonStyle FButtonStyle = kvbbPushButton;
  int FButtonHeight = 25;
  bool FShowButtons = true;
  TkvbbItemStyle FItemStyle = kvbiToolButton;
  int FItemHeight = 60;
  std::unique_ptr<TFont> FItemFont;
  bool FItemAnimation = false;
  std::unique_ptr<TkvButtonGlowEffect> FItemGlowEffect;
  bool FItemImageGlow = true;
  TkvbbItemPanelStyle FItemPanelStyle = kvbpPanel;
  TColor FItemPanelColor = clBtnFace;
  bool FItemPanelStyleColor = true;
  int FItemPanelWallpaperIndex = -1;
  bool FShowSelectedItem = false;
  bool FSelectFirstItem = false;
  bool FShowItemHint = true;

  TkvPanel* FItemPanel = nullptr;
  std::vector<TkvSectionButton*> FSectionButtons;
  std::vector<TkvSectionItem*> FSectionItems;
  TkvButton* FUpButton = nullptr;
  TkvButton* FDownButton = nullptr;
  int FTopIndex = 0;
  int FVisibleCount = 0;
  int FItemIndex = -1;
  int FItemsSection = -2;  // the section the item buttons were made for
  int FClickDepth = 0;  // clicks of the bar's own buttons running now
  bool FDestroying = false;
};

}  // namespace kalvora
