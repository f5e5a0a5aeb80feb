/*
 * Implements a sectioned command bar whose section and item collections act as a model, with the
 * bar's child buttons rebuilt from it. A model change reaches the bar through the collections'
 * Update overrides: TkvButtonBarSections::Update frees the section buttons, refreshes one, or
 * calls UpdateSections. UpdateSections rebuilds the section buttons and then calls UpdateItems or
 * UpdateVisibleItems. UpdateItems rebuilds the open section's item buttons, UpdateVisibleItems
 * picks the window FTopIndex .. FTopIndex + FVisibleCount - 1, and LayoutItems places that window
 * and makes or frees the scroll buttons. Clicks of the bar's own buttons run inside a TClickScope
 * that raises FClickDepth, so DisposeButton defers freeing, and alive guards are tested after
 * every handler call because a handler may free the bar. Nothing is built until the window exists
 * and at least one section does.
 */
#include "kv/kvAdvancedControls/kvButtonsBar.h"

#include <algorithm>

#include "kv/kvUtils/kvColors.h"
#include "kv/kvUtils/kvEvents.h"
#include "kv/kvUtils/kvStyled.h"
#include "platform/controls/application.h"

namespace kalvora {

namespace {
// The handler may free the entry it is stored in (a click that deletes its item, or frees the
// bar), so it runs from a copy.
void RunClick(TkvButtonBarEntry* Entry) { CallDetached(Entry->OnClick, Entry); }
}  // namespace

// The trailing defaults match the field initializers in the header (ImageIndex 0, Enabled true,
// Tag 0, Margin -1, Spacing 1). SetEnabled, SetHint and SetTag assign without calling Changed, so
// only Caption, ImageIndex, Margin, Spacing and an item's Layout notify the collection and reach
// the bar.
KV_IMPLEMENT_CLASS(TkvButtonBarEntry) {
  r.Prop("Caption", &TkvButtonBarEntry::Caption, &TkvButtonBarEntry::SetCaption);
  r.Prop("ImageIndex", &TkvButtonBarEntry::ImageIndex, &TkvButtonBarEntry::SetImageIndex, 0);
  r.Prop("Enabled", &TkvButtonBarEntry::Enabled, &TkvButtonBarEntry::SetEnabled, true);
  r.Prop("Hint", &TkvButtonBarEntry::Hint, &TkvButtonBarEntry::SetHint);
  r.Prop("Tag", &TkvButtonBarEntry::Tag, &TkvButtonBarEntry::SetTag, 0);
  r.Prop("Margin", &TkvButtonBarEntry::Margin, &TkvButtonBarEntry::SetMargin, -1);
  r.Prop("Spacing", &TkvButtonBarEntry::Spacing, &TkvButtonBarEntry::SetSpacing, 1);
  r.Event("OnClick", &TkvButtonBarEntry::OnClick);
}

KV_IMPLEMENT_CLASS(TkvButtonBarItem) {
  r.Prop("Layout", &TkvButtonBarItem::Layout, &TkvButtonBarItem::SetLayout, blGlyphTop);
}

KV_IMPLEMENT_CLASS(TkvButtonBarItems) {}

KV_IMPLEMENT_CLASS(TkvButtonBarSection) {
  r.Prop("Items", &TkvButtonBarSection::Items, &TkvButtonBarSection::SetItems);
}

KV_IMPLEMENT_CLASS(TkvButtonBarSections) {}
KV_IMPLEMENT_CLASS(TkvSectionButton) {}
KV_IMPLEMENT_CLASS(TkvSectionItem) {}

// The defaults here match the header's field initializers, and the constructor sets Color and
// Align to these same values.
KV_IMPLEMENT_CLASS(TkvButtonsBar) {
  r.Prop("Sections", &TkvButtonsBar::Sections, &TkvButtonsBar::SetSections);
  r.Prop("SectionIndex", &TkvButtonsBar::SectionIndex, &TkvButtonsBar::SetSectionIndex, 0);
  r.Prop("SectionImages", &TkvButtonsBar::SectionImages, &TkvButtonsBar::SetSectionImages);
  r.Prop("ItemImages", &TkvButtonsBar::ItemImages, &TkvButtonsBar::SetItemImages);
  r.Prop("ButtonStyle", &TkvButtonsBar::ButtonStyle, &TkvButtonsBar::SetButtonStyle, kvbbPushButton);
  r.Prop("ButtonHeight", &TkvButtonsBar::ButtonHeight, &TkvButtonsBar::SetButtonHeight, 25);
  r.Prop("ShowButtons", &TkvButtonsBar::ShowButtons, &TkvButtonsBar::SetShowButtons, true);
  r.Prop("ItemStyle", &TkvButtonsBar::ItemStyle, &TkvButtonsBar::SetItemStyle, kvbiToolButton);
  r.Prop("ItemHeight", &TkvButtonsBar::ItemHeight, &TkvButtonsBar::SetItemHeight, 60);
  r.Prop("ItemFont", &TkvButtonsBar::ItemFont, &TkvButtonsBar::SetItemFont);
  r.Prop("ItemAnimation", &TkvButtonsBar::ItemAnimation, &TkvButtonsBar::SetItemAnimation, false);
  r.Prop("ItemGlowEffect", &TkvButtonsBar::ItemGlowEffect, &TkvButtonsBar::SetItemGlowEffect);
  r.Prop("ItemImageGlow", &TkvButtonsBar::ItemImageGlow, &TkvButtonsBar::SetItemImageGlow, true);
  r.Prop("ItemPanelStyle", &TkvButtonsBar::ItemPanelStyle, &TkvButtonsBar::SetItemPanelStyle, kvbpPanel);
  r.Color("ItemPanelColor", &TkvButtonsBar::ItemPanelColor, &TkvButtonsBar::SetItemPanelColor, clBtnFace);
  r.Prop("ItemPanelStyleColor", &TkvButtonsBar::ItemPanelStyleColor, &TkvButtonsBar::SetItemPanelStyleColor, true);
  r.Prop("ItemPanelWallpaperIndex", &TkvButtonsBar::ItemPanelWallpaperIndex,
         &TkvButtonsBar::SetItemPanelWallpaperIndex, -1);
  r.Prop("ShowSelectedItem", &TkvButtonsBar::ShowSelectedItem, &TkvButtonsBar::SetShowSelectedItem, false);
  r.Prop("SelectFirstItem", &TkvButtonsBar::SelectFirstItem, &TkvButtonsBar::SetSelectFirstItem, false);
  r.Prop("ShowItemHint", &TkvButtonsBar::ShowItemHint, &TkvButtonsBar::SetShowItemHint, true);
  r.Color("Color", &TkvButtonsBar::Color, &TkvButtonsBar::SetColor, clBtnFace);
  r.Prop("Align", &TkvButtonsBar::Align, &TkvButtonsBar::SetAlign, alLeft);
  // What the left alignment anchors.
  r.Prop("Anchors", &TkvButtonsBar::Anchors, &TkvButtonsBar::SetAnchors, TAnchors{akLeft, akTop, akBottom});
  r.Event("OnChanging", &TkvButtonsBar::OnChanging);
  r.Event("OnChange", &TkvButtonsBar::OnChange);
}

namespace {
// Counts a click of the bar's own buttons while it runs, so that buttons the click makes
// unnecessary are freed only after it.
class TClickScope {
public:
  // The guard is taken before the count is raised. The destructor lowers the count only while the
  // bar lives, because FDepth refers to a field of the bar and would dangle once a handler has
  // freed it.
  TClickScope(TkvButtonsBar* Bar, int& Depth) : FAlive(Bar->AliveGuard()), FDepth(Depth) { ++FDepth; }
  ~TClickScope() {
    if (FAlive) --FDepth;
  }
  TClickScope(const TClickScope&) = delete;
  TClickScope& operator=(const TClickScope&) = delete;

private:
  TAliveGuard FAlive;
  int& FDepth;
};
}  // namespace

// ---- the model --------------------------------------------------------------------------------

String TkvButtonBarEntry::DisplayName() const { return FCaption.empty() ? inherited::DisplayName() : FCaption; }
// Store calls Changed(false) only when the value differs, so setting the same caption again
// triggers no rebuild of the bar's buttons.
void TkvButtonBarEntry::SetCaption(const String& Value) { Store(FCaption, Value); }
void TkvButtonBarEntry::SetImageIndex(int Value) { Store(FImageIndex, Value); }
void TkvButtonBarEntry::SetMargin(int Value) { Store(FMargin, Value); }
void TkvButtonBarEntry::SetSpacing(int Value) { Store(FSpacing, Value); }

// Writes the fields directly, bypassing Store, so no notification is sent per field; each Assign
// that uses it calls Changed(false) once afterwards.
void TkvButtonBarEntry::AssignEntry(const TkvButtonBarEntry* Source) {
  FCaption = Source->FCaption;
  FImageIndex = Source->FImageIndex;
  OnClick = Source->OnClick;
  FTag = Source->FTag;
  FMargin = Source->FMargin;
  FSpacing = Source->FSpacing;
  FEnabled = Source->FEnabled;
}

// Only another item is copied field by field, Layout included; any other source type goes to the
// inherited Assign.
void TkvButtonBarItem::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TkvButtonBarItem*>(Source)) {
    AssignEntry(s);
    FLayout = s->FLayout;
    Changed(false);
    return;
  }
  inherited::Assign(Source);
}

TkvButtonBarItems::TkvButtonBarItems(TkvButtonBarSection* ASection)
    : TCollectionOf<TkvButtonBarItem>(ASection), FSection(ASection) {}

// FItems is still null while the section's constructor builds this collection, and it is null
// again in the section's destructor, so no section change is reported during either. Otherwise the
// section's Changed reaches TkvButtonBarSections::Update, which calls UpdateSectionButton for that
// section.
void TkvButtonBarItems::Update(TCollectionItem* Item) {
  inherited::Update(Item);
  // Any change of the items is a change of their section.
  if (FSection->FItems) FSection->Changed(false);
}

// FItems is assigned only after the items collection is constructed, which is what
// TkvButtonBarItems::Update tests.
TkvButtonBarSection::TkvButtonBarSection(TCollection* ACollection)
    : TkvButtonBarEntry(ACollection), FItems(std::make_unique<TkvButtonBarItems>(this)) {}

TkvButtonBarSection::~TkvButtonBarSection() {
  // The items go quietly: the section is going too.
  std::unique_ptr<TkvButtonBarItems> items = std::move(FItems);
}

// Copies only the entry fields, not the section's items; SetItems copies those separately.
void TkvButtonBarSection::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TkvButtonBarSection*>(Source)) {
    AssignEntry(s);
    Changed(false);
    return;
  }
  inherited::Assign(Source);
}

// Null when the section is in no collection, or in one that is not a TkvButtonBarSections.
TkvButtonsBar* TkvButtonBarSection::ButtonsBar() const {
  auto* sections = dynamic_cast<TkvButtonBarSections*>(Collection());
  return sections ? sections->ButtonsBar() : nullptr;
}

TkvButtonBarSections::TkvButtonBarSections(TkvButtonsBar* ABar)
    : TCollectionOf<TkvButtonBarSection>(ABar), FButtonsBar(ABar) {}

// A null Item means the whole collection changed (for example an add, a delete or an Assign), so
// everything is rebuilt. A non-null Item is one section's own change, handled by
// UpdateSectionButton. While the bar's destructor resets FSections, Sections() already returns
// null, because unique_ptr::reset stores the new pointer before deleting the old one.
void TkvButtonBarSections::Update(TCollectionItem* Item) {
  inherited::Update(Item);
  if (!FButtonsBar->Sections()) return;  // the bar is going
  if (Count() == 0) FButtonsBar->FreeSectionButtons();
  else if (Item) FButtonsBar->UpdateSectionButton(Item->Index());
  else FButtonsBar->UpdateSections();
}

// ---- the buttons ------------------------------------------------------------------------------

TkvSectionButton::TkvSectionButton(TComponent* AOwner, int ASectionIndex, TkvButtonsBar* ABar)
    : TkvButton(AOwner), FItemIndex(ASectionIndex), FButtonsBar(ABar) {
  FTransparentBackground = false;
  SetCanFocused(false);
  // The one-argument constructor passes no bar, and the button keeps TkvButton's own look;
  // ApplySectionLook later repeats the height and style for buttons the bar makes.
  if (ABar) {
    SetHeight(ABar->ButtonHeight());
    SetStyleKind(ABar->ButtonStyle() == kvbbHeaderSection ? kvbsHeaderSection : kvbsPushButton);
    SetAnimation(ABar->ItemAnimation());
  }
}

// FButtonsBar is copied first because DisposeButton clears it if the click's handlers free this
// button. A button with no bar, or one used while designing or loading, behaves as a plain button.
void TkvSectionButton::ButtonClick() {
  TkvButtonsBar* bar = FButtonsBar;
  if (!bar || ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) {
    inherited::ButtonClick();
    return;
  }
  TAliveGuard alive = AliveGuard();
  {
    TClickScope scope(bar, bar->FClickDepth);
    // The section's OnClick fires once: opening a closed section fires it.
    if (FItemIndex == bar->SectionIndex()) {
      // The bound check matters because a handler may have deleted sections since this button was
      // made.
      if (FItemIndex >= 0 && FItemIndex < bar->Sections()->Count()) RunClick(bar->Sections()->Items(FItemIndex));
    } else {
      bar->OpenSection(FItemIndex);
    }
  }
  // The inherited click runs after the scope has closed, and only if this button survived the
  // handlers.
  if (alive) inherited::ButtonClick();
}

TkvSectionItem::TkvSectionItem(TComponent* AOwner, int AItemIndex, int ASectionIndex, TkvButtonsBar* ABar)
    : TkvButton(AOwner), FItemIndex(AItemIndex), FSectionIndex(ASectionIndex), FButtonsBar(ABar) {
  // ParentFont is turned off so the font copied from ItemFont at the end is not replaced by the
  // panel's.
  SetParentFont(false);
  SetCanFocused(false);
  SetSpacing(5);
  if (!ABar) return;
  // The switch has no default, so a style value outside these three keeps TkvButton's style kind.
  switch (ABar->ItemStyle()) {
    case kvbiToolButton: SetStyleKind(kvbsToolButtonTransparent); break;
    case kvbiLink:
      SetStyleKind(kvbsLink);
      SetCursor(crHandPoint);
      break;
    case kvbiTransparent: SetStyleKind(kvbsTransparent); break;
  }
  SetStyleElements(ABar->StyleElements());
  SetAnimation(ABar->ItemAnimation());
  GlowEffect()->Assign(ABar->ItemGlowEffect());
  SetImageGlow(ABar->ItemImageGlow());
  Font()->Assign(ABar->ItemFont());
}

// Unlike the section button, this click records the item even when FStopClick suppresses OnClick.
// FItemIndex is set before the handler so GetItemIndex reports this item inside it.
void TkvSectionItem::ButtonClick() {
  TkvButtonsBar* bar = FButtonsBar;
  TAliveGuard alive = AliveGuard();
  if (bar && !ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading)) {
    TClickScope scope(bar, bar->FClickDepth);
    bar->FItemIndex = FItemIndex;
    TkvButtonBarSections* sections = bar->Sections();
    // The item uses the section index it was made for, not the bar's current one. FStopClick is
    // set by RestoreSelectedItem while it re-latches the button.
    if (!FStopClick && FSectionIndex >= 0 && FSectionIndex < sections->Count()) {
      TkvButtonBarItems* items = sections->Items(FSectionIndex)->Items();
      if (FItemIndex >= 0 && FItemIndex < items->Count()) RunClick(items->Items(FItemIndex));
    }
  }
  if (alive) inherited::ButtonClick();
}

// ---- the bar ----------------------------------------------------------------------------------

TkvButtonsBar::TkvButtonsBar(TComponent* AOwner)
    : TkvAdvancedCustomControl(AOwner),
      FSections(std::make_unique<TkvButtonBarSections>(this)),
      FItemFont(std::make_unique<TFont>()),
      FItemGlowEffect(std::make_unique<TkvButtonGlowEffect>()) {
  // FItemPanelColor starts as the bar's colour, clBtnFace.
  SetColor(clBtnFace);
  FItemPanelColor = Color();
  // Sets only the width to 150 and keeps the current position and height.
  SetBounds(Left(), Top(), 150, Height());
  SetAlign(alLeft);
  // A change to the item font or glow effect rebuilds every item button, because TkvSectionItem
  // copies both when it is constructed.
  FItemFont->OnChange = TNotifyEvent(this, &TkvButtonsBar::OptionsChanged);
  FItemGlowEffect->OnChange = TNotifyEvent(this, &TkvButtonsBar::OptionsChanged);
  // The bar owns the panel, so Notification learns of the panel being freed and nulls FItemPanel,
  // which every item method tests.
  FItemPanel = new TkvPanel(this);
  FItemPanel->SetAlign(alClient);
  FItemPanel->SetParent(this);
  // The items follow the panel's height; the bar's own OnResize stays the application's.
  FItemPanel->OnResize = TNotifyEvent(this, &TkvButtonsBar::ItemPanelResized);
}

TkvButtonsBar::~TkvButtonsBar() {
  // Setting FDestroying first makes CanUpdate false, so no collection notification raised while
  // children go can rebuild anything. The buttons are disposed, which clears their back pointers,
  // before the model is reset.
  FDestroying = true;
  FreeSectionItems();
  FreeSectionButtons();
  if (FUpButton) DisposeButton(std::exchange(FUpButton, nullptr));
  if (FDownButton) DisposeButton(std::exchange(FDownButton, nullptr));
  FSections.reset();
}

bool TkvButtonsBar::CanUpdate() const {
  // Returns false before the window exists, so CreateWnd does the first build, and also with zero
  // sections, in which case no rebuild runs at all.
  return !FDestroying && HandleAllocated() && FSections && FSections->Count() > 0;
}

void TkvButtonsBar::DisposeButton(TkvButton* Button) {
  // The back pointer is cleared first, so a deferred button whose click is still unwinding takes
  // the plain-button path and never touches the bar again.
  if (auto* s = dynamic_cast<TkvSectionButton*>(Button)) s->FButtonsBar = nullptr;
  if (auto* i = dynamic_cast<TkvSectionItem*>(Button)) i->FButtonsBar = nullptr;
  if (FClickDepth > 0) {
    // A click of ours is running and may be this button's own: out of sight now, freed later.
    Button->SetVisible(false);
    Application->ReleaseComponent(Button);
  } else {
    Free(Button);
  }
}

void TkvButtonsBar::FreeSectionButtons() {
  // Swapping first leaves FSectionButtons empty before any button goes, so Notification's erase
  // and any re-entrant update see the final state.
  std::vector<TkvSectionButton*> buttons;
  buttons.swap(FSectionButtons);
  for (TkvSectionButton* b : buttons) DisposeButton(b);
}

void TkvButtonsBar::FreeSectionItems() {
  // The list, FVisibleCount and FTopIndex are cleared together, so the window never refers to
  // buttons being freed. The panel's alignment is held off so it realigns once, not once per
  // removed button.
  std::vector<TkvSectionItem*> items;
  items.swap(FSectionItems);
  FVisibleCount = 0;
  FTopIndex = 0;
  if (FItemPanel) FItemPanel->DisableAlign();
  // Last first: each leaves the end of the panel's list of children.
  for (auto it = items.rbegin(); it != items.rend(); ++it) DisposeButton(*it);
  if (FItemPanel) FItemPanel->EnableAlign();
}

void TkvButtonsBar::CreateWnd() {
  TAliveGuard alive = AliveGuard();
  // Creating the window may run application code, so the bar is checked before building.
  inherited::CreateWnd();
  if (!alive) return;
  UpdateSections();
  // UpdateItems also runs when UpdateSections only refreshed the visible window, so the panel's
  // colour, style and wallpaper are applied at window creation.
  if (alive) UpdateItems();
}

void TkvButtonsBar::SetSections(TkvButtonBarSections* Value) { FSections->Assign(Value); }

void TkvButtonsBar::SetSectionIndex(int Value) {
  if (ComponentState().Contains(csLoading)) {
    // The sections may come after; a value past them is pulled back when the buttons are made.
    FSectionIndex = Value;
    return;
  }
  // -1 closes every section; a value outside -1 .. count - 1 is dropped silently. OpenSection
  // checks again because it is also reached from clicks.
  if (Value < -1 || Value >= FSections->Count() || Value == FSectionIndex) return;
  OpenSection(Value);
}

void TkvButtonsBar::SetSectionImages(TCustomImageList* Value) {
  // Unregisters from the old list and registers with the new one, so Notification can clear the
  // pointer when the list is freed.
  if (FSectionImages == Value) return;
  if (FSectionImages) FSectionImages->RemoveFreeNotification(this);
  FSectionImages = Value;
  if (Value) Value->FreeNotification(this);
  UpDateSectionButtons();
}

void TkvButtonsBar::SetItemImages(TCustomImageList* Value) {
  if (FItemImages == Value) return;
  if (FItemImages) FItemImages->RemoveFreeNotification(this);
  FItemImages = Value;
  if (Value) Value->FreeNotification(this);
  UpdateItems();
}

void TkvButtonsBar::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Only removals matter here. Clearing an image list through its setter rebuilds the buttons
  // without the images.
  if (Operation != opRemove) return;
  if (AComponent == FItemImages) SetItemImages(nullptr);
  if (AComponent == FSectionImages) SetSectionImages(nullptr);
  if (AComponent == FItemPanel) FItemPanel = nullptr;
  if (AComponent == FUpButton) FUpButton = nullptr;
  if (AComponent == FDownButton) FDownButton = nullptr;
  if (FItemPanel && AComponent == FItemPanel->Wallpapers()) FItemPanel->SetWallpapers(nullptr);
  // Section buttons are owned by the bar, so one freed from elsewhere is dropped from the list and
  // never used again.
  std::erase_if(FSectionButtons, [&](TkvSectionButton* b) { return b == AComponent; });
}

void TkvButtonsBar::SetButtonStyle(TkvbbButtonStyle Value) {
  if (FButtonStyle == Value) return;
  FButtonStyle = Value;
  // The style kind is set on each button, so a new style rebuilds every section button.
  UpdateSections();
}

void TkvButtonsBar::SetShowButtons(bool Value) {
  if (FShowButtons == Value) return;
  FShowButtons = Value;
  // The buttons are freed first, and UpdateSections then skips making new ones; UpdateItems needs
  // section buttons only while they are shown.
  if (!Value) FreeSectionButtons();
  UpdateSections();
}

void TkvButtonsBar::SetButtonHeight(int Value) {
  // Negative heights are refused and 0 is accepted; UpDateSectionButtons applies the height and
  // restacks.
  if (FButtonHeight == Value || Value < 0) return;
  FButtonHeight = Value;
  UpDateSectionButtons();
}

void TkvButtonsBar::SetItemStyle(TkvbbItemStyle Value) {
  if (FItemStyle == Value) return;
  FItemStyle = Value;
  UpdateItems();
}

void TkvButtonsBar::SetItemHeight(int Value) {
  // A value below 1 is refused because UpdateVisibleItems divides the panel height by FItemHeight.
  if (FItemHeight == Value || Value < 1) return;
  FItemHeight = Value;
  UpdateItems();
}

void TkvButtonsBar::SetItemAnimation(bool Value) {
  if (FItemAnimation == Value) return;
  FItemAnimation = Value;
  // The animation setting is applied to existing buttons in place, without a rebuild; new buttons
  // read ItemAnimation in their constructors.
  for (TkvSectionButton* b : FSectionButtons) b->SetAnimation(Value);
  for (TkvSectionItem* b : FSectionItems) b->SetAnimation(Value);
}

void TkvButtonsBar::SetItemImageGlow(bool Value) {
  if (FItemImageGlow == Value) return;
  FItemImageGlow = Value;
  UpdateItems();
}

void TkvButtonsBar::SetItemPanelStyle(TkvbbItemPanelStyle Value) {
  if (FItemPanelStyle == Value) return;
  FItemPanelStyle = Value;
  UpdateItems();
}

void TkvButtonsBar::SetItemPanelColor(TColor Value) {
  if (FItemPanelColor == Value) return;
  FItemPanelColor = Value;
  UpdateItems();
}

void TkvButtonsBar::SetItemPanelStyleColor(bool Value) {
  if (FItemPanelStyleColor == Value) return;
  FItemPanelStyleColor = Value;
  UpdateItems();
}

void TkvButtonsBar::SetItemPanelWallpaperIndex(int Value) {
  if (FItemPanelWallpaperIndex == Value) return;
  FItemPanelWallpaperIndex = Value;
  UpdateItems();
}

void TkvButtonsBar::SetShowItemHint(bool Value) {
  if (FShowItemHint == Value) return;
  FShowItemHint = Value;
  // Applied in place, like the animation; UpdateItems and ApplySectionLook use the flag for
  // buttons made later.
  for (TkvSectionButton* b : FSectionButtons) b->SetShowHint(Value);
  for (TkvSectionItem* b : FSectionItems) b->SetShowHint(Value);
}

void TkvButtonsBar::OptionsChanged(TObject*) { UpdateItems(); }

// Panel resizes only recompute the visible window; no buttons are rebuilt.
void TkvButtonsBar::ItemPanelResized(TObject*) { UpdateVisibleItems(); }

// ---- sections ---------------------------------------------------------------------------------

void TkvButtonsBar::ApplySectionLook(TkvSectionButton* Button, TkvButtonBarSection* Section) {
  Button->SetHeight(FButtonHeight);
  Button->SetStyleKind(FButtonStyle == kvbbHeaderSection ? kvbsHeaderSection : kvbsPushButton);
  Button->SetHint(Section->Hint());
  Button->SetMargin(Section->Margin());
  Button->SetSpacing(Section->Spacing());
  Button->SetShowHint(FShowItemHint);
  Button->SetEnabled(Section->Enabled());
  if (Button->Caption() != Section->Caption()) Button->SetCaption(Section->Caption());
  const int image = Section->ImageIndex();
  // An index counts only when it lies in 0 .. Count - 1 of SectionImages. For example, index 5
  // with a list of 3 images leaves the button with no list and index -1.
  const bool has = FSectionImages && image != -1 && image >= 0 && image < FSectionImages->Count();
  Button->SetImages(has ? FSectionImages : nullptr);
  Button->SetImageIndex(has ? image : -1);
}

// Sections up to and including the open one stack at the top, and the later ones stack upward from
// the bottom. For example, 4 buttons, open 1, height 25, a client area 0..200: buttons 0 and 1 go
// at 0 and 25 with alTop, button 3 at 175 and button 2 at 150 with alBottom. With open -1, every
// button goes at the top.
void TkvButtonsBar::StackSectionButtons() {
  if (FSectionButtons.empty()) return;
  TRect R;
  AdjustClientRect(R);
  const int n = static_cast<int>(FSectionButtons.size());
  const int open = FSectionIndex;
  DisableAlign();
  int top = R.Top;
  for (int i = 0; i < n; ++i) {
    if (open != -1 && i > open) continue;
    TkvSectionButton* b = FSectionButtons[static_cast<size_t>(i)];
    b->SetAlign(alTop);
    b->SetBounds(R.Left, top, R.Width(), FButtonHeight);
    top += FButtonHeight;
  }
  int bottom = R.Bottom;
  for (int i = n - 1; open != -1 && i > open; --i) {
    TkvSectionButton* b = FSectionButtons[static_cast<size_t>(i)];
    b->SetAlign(alBottom);
    b->SetBounds(R.Left, bottom - FButtonHeight, R.Width(), FButtonHeight);
    bottom -= FButtonHeight;
  }
  EnableAlign();
}

void TkvButtonsBar::UpdateSections() {
  if (!CanUpdate()) return;
  TAliveGuard alive = AliveGuard();
  const int last = FSections->Count() - 1;
  // A SectionIndex loaded past the sections is pulled back here. For example, 5 with 3 sections
  // becomes 2, and the items are then rebuilt.
  const bool corrected = FSectionIndex > last;
  if (corrected) FSectionIndex = last;
  // Section buttons are always rebuilt from scratch, one per section, even when only their number
  // changed.
  FreeSectionButtons();
  if (FShowButtons) {
    FSectionButtons.reserve(static_cast<size_t>(last) + 1);
    for (int i = 0; i <= last; ++i) {
      auto* b = new TkvSectionButton(this, i, this);
      ApplySectionLook(b, FSections->Items(i));
      FSectionButtons.push_back(b);
    }
    // All buttons are parented inside one DisableAlign/EnableAlign pair, so the bar realigns once.
    DisableAlign();
    for (TkvSectionButton* b : FSectionButtons) b->SetParent(this);
    EnableAlign();
    StackSectionButtons();
  }
  if (!alive) return;
  // Items made for another section (or none made yet, or a different number) are made again.
  const int want = FSectionIndex >= 0 ? FSections->Items(FSectionIndex)->Items()->Count() : 0;
  // FItemsSection starts at -2, which matches no section and not -1, so the first call after
  // window creation always builds the items.
  const bool stale = FItemsSection != FSectionIndex || static_cast<int>(FSectionItems.size()) != want;
  if (corrected || stale) UpdateItems();
  else UpdateVisibleItems();
}

void TkvButtonsBar::UpdateSectionButton(int Index) {
  if (!CanUpdate()) return;
  // With the section buttons hidden, a section's change may still be a change of its items, so the
  // items are rebuilt.
  if (!FShowButtons) {
    UpdateItems();
    return;
  }
  // A section without a button (one just added, for example) means the button list is out of step,
  // so everything is rebuilt.
  if (Index < 0 || Index >= static_cast<int>(FSectionButtons.size()) || Index >= FSections->Count()) {
    UpdateSections();
    return;
  }
  TkvSectionButton* b = FSectionButtons[static_cast<size_t>(Index)];
  TkvButtonBarSection* section = FSections->Items(Index);
  // Read before ApplySectionLook overwrites the caption. A section whose caption changed is taken
  // as a change of the section itself, and its items are left alone.
  const bool captionChanged = b->Caption() != section->Caption();
  const int oldHeight = b->Height();
  ApplySectionLook(b, section);
  // Only a height change moves the stacks; other look changes just repaint.
  if (b->Height() != oldHeight) StackSectionButtons();
  b->RePaintControl();
  // An item of the open section may have changed.
  if (Index == FSectionIndex && !captionChanged) UpdateItems();
}

void TkvButtonsBar::UpDateSectionButtons() {
  if (!CanUpdate()) return;
  for (int i = 0; i < FSections->Count(); ++i) {
    // Stops at the first section without a button, since the button list can be shorter than the
    // model until UpdateSections runs.
    if (!FShowButtons || i >= static_cast<int>(FSectionButtons.size())) break;
    TkvSectionButton* b = FSectionButtons[static_cast<size_t>(i)];
    ApplySectionLook(b, FSections->Items(i));
    b->RePaintControl();
  }
  StackSectionButtons();
}

// The order is: clear the item, OnChanging (still reporting the old section), switch, restack,
// rebuild items, the section's OnClick, select the first item, then OnChange. Each handler may
// free the bar, so the guard is tested after each one. While designing or loading, OnChanging and
// OnChange are skipped but the section's OnClick still runs.
void TkvButtonsBar::OpenSection(int Index) {
  if (Index == FSectionIndex || Index < -1 || Index >= FSections->Count()) return;
  TAliveGuard alive = AliveGuard();
  const bool quiet = ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading);
  FItemIndex = -1;
  if (!quiet) OnChanging(this);
  if (!alive) return;
  FSectionIndex = Index;
  // The buttons move between the stacks around the open section.
  if (FShowButtons) StackSectionButtons();
  UpdateItems();
  if (!alive) return;
  if (Index != -1) RunClick(FSections->Items(Index));
  if (!alive) return;
  if (FSelectFirstItem) SetItemIndex(FSectionIndex, 0);
  if (!alive) return;
  if (!quiet) OnChange(this);
}

// OpenSection does nothing when the section is already open. The section index is checked again
// afterwards because handlers may have opened another section.
void TkvButtonsBar::SetItemIndex(int ASectionIndex, int AItemIndex) {
  // An invalid section selects nothing and opens nothing.
  if (ASectionIndex < 0 || ASectionIndex >= FSections->Count()) return;
  TAliveGuard alive = AliveGuard();
  OpenSection(ASectionIndex);
  if (!alive || FSectionIndex != ASectionIndex || !FShowSelectedItem) return;
  if (AItemIndex < 0 || AItemIndex >= FSections->Items(ASectionIndex)->Items()->Count()) return;
  // The model and the built buttons can differ, for example before the window exists, when no item
  // buttons have been made yet.
  if (AItemIndex >= static_cast<int>(FSectionItems.size())) return;
  ScrollIntoView(AItemIndex);
  // Putting the button down clicks it, so the item's OnClick runs.
  FSectionItems[static_cast<size_t>(AItemIndex)]->SetDown(true);
}

void TkvButtonsBar::ScrollIntoView(int AItemIndex) {
  if (FVisibleCount == 0) return;
  // The window's top is clamped so the item is the last or the first visible one. For example,
  // with top 0, 3 visible and item 7: clamp(0, 5, 7) = 5, showing 5..7; with top 5 and item 2:
  // clamp(5, 0, 2) = 2. The early return on 0 keeps the clamp's lower bound at or below its upper
  // bound.
  const int top = std::clamp(FTopIndex, AItemIndex - FVisibleCount + 1, AItemIndex);
  if (top == FTopIndex) return;
  FTopIndex = top;
  UpdateVisibleItems();
}

// Used after a style change to latch the last clicked item again. The flag is reset only if the
// button survived SetDown.
void TkvButtonsBar::RestoreSelectedItem(int ASectionIndex, int AItemIndex) {
  if (ASectionIndex != FSectionIndex || AItemIndex < 0 || AItemIndex >= static_cast<int>(FSectionItems.size())) return;
  TkvSectionItem* b = FSectionItems[static_cast<size_t>(AItemIndex)];
  TAliveGuard alive = b->AliveGuard();
  // Shown down again without the item's OnClick.
  b->FStopClick = true;
  b->SetDown(true);
  if (alive) b->FStopClick = false;
}

void TkvButtonsBar::AddItem(int ASectionIndex, TkvButtonBarItem* AItem) {
  InsertItem(-1, ASectionIndex, AItem);
}

void TkvButtonsBar::InsertItem(int AItemIndex, int ASectionIndex, TkvButtonBarItem* AItem) {
  // The bar takes the given item over, whatever happens.
  std::unique_ptr<TkvButtonBarItem> given(AItem);
  if (ASectionIndex < 0 || ASectionIndex >= FSections->Count()) return;
  TkvButtonBarItems* items = FSections->Items(ASectionIndex)->Items();
  // Index -1 or past the end appends. Add or Insert notifies the items collection, and Assign then
  // notifies once more through Changed.
  TkvButtonBarItem* item = AItemIndex < 0 || AItemIndex >= items->Count() ? items->Add() : items->Insert(AItemIndex);
  // The temporary item is freed when the function returns, also when the section index is invalid.
  if (given) item->Assign(given.get());
}

void TkvButtonsBar::DeleteItem(int AItemIndex, int ASectionIndex) {
  if (ASectionIndex < 0 || ASectionIndex >= FSections->Count()) return;
  TkvButtonBarItems* items = FSections->Items(ASectionIndex)->Items();
  if (AItemIndex < 0 || AItemIndex >= items->Count()) return;
  // Deleting reaches the bar through the section's Changed; an item deleting itself from its own
  // OnClick has its button hidden and freed after the click.
  items->Delete(AItemIndex);
}

// ---- items ------------------------------------------------------------------------------------

void TkvButtonsBar::UpdateItems() {
  // Returns while section buttons are shown but not built yet, in which case UpdateSections builds
  // them and calls back here.
  if (!CanUpdate() || (FShowButtons && FSectionButtons.empty()) || !FItemPanel) return;
  FreeSectionItems();
  // With ItemPanelStyleColor on, the colour is looked up through the style; Dispatch repeats this
  // on a style change.
  const TColor panelColor = FItemPanelStyleColor ? GetStyleSystemColor(FItemPanelColor) : FItemPanelColor;
  FItemPanel->SetColor(panelColor);
  FItemPanel->SetStyleKind(FItemPanelStyle == kvbpFormBackground ? kvpsFormBackground : kvpsPanel);
  FItemPanel->SetWallpapers(FWallpapers);
  FItemPanel->SetWallpaperIndex(FItemPanelWallpaperIndex);
  // The scroll buttons are dropped before the items are rebuilt; LayoutItems makes them again if
  // they are needed.
  if (FUpButton) DisposeButton(std::exchange(FUpButton, nullptr));
  if (FDownButton) DisposeButton(std::exchange(FDownButton, nullptr));
  // Recorded even for a closed or empty section, so UpdateSections' staleness test compares
  // against the section actually built.
  FItemsSection = FSectionIndex;
  if (FSectionIndex < 0 || FSectionIndex >= FSections->Count()) return;
  TkvButtonBarItems* items = FSections->Items(FSectionIndex)->Items();
  if (items->Count() == 0) return;
  FTopIndex = 0;
  FSectionItems.reserve(static_cast<size_t>(items->Count()));
  FItemPanel->DisableAlign();
  for (int i = 0; i < items->Count(); ++i) {
    TkvButtonBarItem* item = items->Items(i);
    // Made without an owner, freed by the bar: freeing an owned component tells every other
    // component of its owner, which would make a section of many items quadratic to close.
    auto* b = new TkvSectionItem(nullptr, i, FSectionIndex, this);
    // Every button starts hidden, and UpdateVisibleItems shows only the window that fits the
    // panel.
    b->SetVisible(false);
    b->SetCaption(item->Caption());
    b->SetHint(item->Hint());
    b->SetEnabled(item->Enabled());
    b->SetShowHint(FShowItemHint);
    // Group index 1 makes the items latch as one group, so putting one down raises the others;
    // hidden items stay in the panel and keep the group whole.
    if (FShowSelectedItem) b->SetGroupIndex(1);
    const int image = item->ImageIndex();
    const bool has = FItemImages && image != -1 && image >= 0 && image < FItemImages->Count();
    b->SetImages(has ? FItemImages : nullptr);
    b->SetImageIndex(has ? image : -1);
    b->SetLayout(item->Layout());
    b->SetMargin(item->Margin());
    b->SetSpacing(item->Spacing());
    b->SetParent(FItemPanel);
    FSectionItems.push_back(b);
  }
  FItemPanel->EnableAlign();
  UpdateVisibleItems();
}

void TkvButtonsBar::SetItemShown(int Index, bool Shown) {
  TkvSectionItem* b = FSectionItems[static_cast<size_t>(Index)];
  if (b->Visible() != Shown) b->SetVisible(Shown);
}

void TkvButtonsBar::UpdateVisibleItems() {
  if (!FItemPanel) return;
  const int n = static_cast<int>(FSectionItems.size());
  // For example, a client height of 200 with ItemHeight 60 and 10 items gives 3 visible; a top
  // index of 9 would run past the end (9 + 3 > 10), so it moves to 7. A negative height counts as
  // 0, so no item shows.
  FVisibleCount = std::min(std::max(FItemPanel->ClientHeight(), 0) / FItemHeight, n);
  if (FVisibleCount >= n) FTopIndex = 0;
  else if (FTopIndex + FVisibleCount > n) FTopIndex = std::max(n - FVisibleCount, 0);
  FItemPanel->DisableAlign();
  // Only the buttons whose visibility actually changes are touched, through SetItemShown.
  for (int i = 0; i < n; ++i) SetItemShown(i, i >= FTopIndex && i < FTopIndex + FVisibleCount);
  FItemPanel->EnableAlign();
  LayoutItems();
}

TkvButton* TkvButtonsBar::MakeSpinButton(TkvButtonStyleKind Kind, TNotifyEvent Click) {
  // Owned by the panel and placed by LayoutItems. Repeat click at 150 keeps scrolling while the
  // button is held.
  auto* b = new TkvButton(FItemPanel);
  b->SetCanFocused(false);
  b->SetCaption("");
  b->SetSpacing(0);
  b->SetStyleKind(Kind);
  b->SetRepeatClick(true);
  b->SetRepeatClickInterval(150);
  b->SetBounds(0, 0, 17, 17);
  b->OnClick = Click;
  b->SetParent(FItemPanel);
  return b;
}

void TkvButtonsBar::LayoutItems() {
  if (!FItemPanel) return;
  const int n = static_cast<int>(FSectionItems.size());
  const int W = FItemPanel->ClientWidth(), H = FItemPanel->ClientHeight();
  // An up button is needed when items are hidden above, and a down button when they are hidden
  // below. A scroll that reaches an end disposes its own button during its click; FClickDepth
  // defers freeing it.
  const bool up = FTopIndex > 0, down = FTopIndex + FVisibleCount < n;
  if (up && !FUpButton) FUpButton = MakeSpinButton(kvbsUpSpinButton, TNotifyEvent(this, &TkvButtonsBar::UpClick));
  if (!up && FUpButton) DisposeButton(std::exchange(FUpButton, nullptr));
  if (down && !FDownButton)
    FDownButton = MakeSpinButton(kvbsDownSpinButton, TNotifyEvent(this, &TkvButtonsBar::DownClick));
  if (!down && FDownButton) DisposeButton(std::exchange(FDownButton, nullptr));
  // Fixed 17-pixel buttons in the panel's top-right and bottom-right corners. For example, W 150
  // puts the up button at x 133.
  if (FUpButton) FUpButton->SetBounds(W - 17, 0, 17, 17);
  if (FDownButton) FDownButton->SetBounds(W - 17, H - 17, 17, 17);
  int y = 0;
  for (int i = FTopIndex; i < FTopIndex + FVisibleCount && i < n; ++i) {
    TkvSectionItem* b = FSectionItems[static_cast<size_t>(i)];
    // Items are inset 20 pixels on both sides and stacked from the top. For example, W 150 gives x
    // 20..130, and the width never goes below 0.
    const TRect want(20, y, 20 + std::max(W - 40, 0), y + FItemHeight);
    if (b->BoundsRect() != want) b->SetBoundsRect(want);
    y += FItemHeight;
  }
}

void TkvButtonsBar::ScrollUp() {
  // Hides the bottom item and shows the one above the window: two visibility changes whatever the
  // item count. For example, top 3 with 3 visible hides item 5 and shows item 2.
  if (FTopIndex == 0 || FVisibleCount == 0) return;
  SetItemShown(FTopIndex + FVisibleCount - 1, false);
  --FTopIndex;
  SetItemShown(FTopIndex, true);
  LayoutItems();
}

void TkvButtonsBar::ScrollDown() {
  const int n = static_cast<int>(FSectionItems.size());
  // For example, with 6 items, top 2 and 3 visible: 2 + 3 < 6, so item 2 is hidden, the top
  // becomes 3 and item 5 is shown.
  if (FVisibleCount == 0 || FTopIndex + FVisibleCount >= n) return;
  SetItemShown(FTopIndex, false);
  ++FTopIndex;
  SetItemShown(FTopIndex + FVisibleCount - 1, true);
  LayoutItems();
}

void TkvButtonsBar::UpClick(TObject*) {
  // The scope raises FClickDepth, so a spin button that LayoutItems disposes during its own click
  // is hidden and freed only after the click.
  TClickScope scope(this, FClickDepth);
  ScrollUp();
}

void TkvButtonsBar::DownClick(TObject*) {
  TClickScope scope(this, FClickDepth);
  ScrollDown();
}

// ---- painting and messages ----------------------------------------------------------------------

void TkvButtonsBar::Draw(TCanvas* ACanvas, TkvsCtrlState) {
  // Fills the whole control with the style's colour for clBtnFace, not the Color property, then
  // draws the border over it.
  const TRect bounds(0, 0, Width(), Height());
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(GetStyleSystemColor(clBtnFace));
  ACanvas->FillRect(bounds);
  DrawBorder(ACanvas, bounds);
}

void TkvButtonsBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_STYLECHANGED) {
    // The inherited handling may run application code, so the bar is checked afterwards.
    TAliveGuard alive = AliveGuard();
    inherited::Dispatch(Message);
    if (!alive) return;
    // The panel's colour comes from the style.
    if (FItemPanel && FItemPanelStyleColor) FItemPanel->SetColor(GetStyleSystemColor(FItemPanelColor));
    // Latches the last clicked item again, without running its OnClick.
    if (FShowSelectedItem) RestoreSelectedItem(FSectionIndex, FItemIndex);
    return;
  }
  inherited::Dispatch(Message);
}

}  // namespace kalvora
