#pragma once
// The framework's tab control and page control over the native tab window (class
// "SysTabControl32"): TCustomTabControl / TTabControl with a list of tab captions, TPageControl
// whose tabs are its pages (TTabSheet), one tab per page whose TabVisible is set.
//
// The native window lays the tabs out (TabWidth / TabHeight, captions, room for Images, the
// four TabPosition sides, Style tabs / buttons / flat buttons, MultiLine rows with the
// selected row next to the pane, a single row that scrolls with an up-down of its own, created
// as its child and so announced to the parents with WM_PARENTNOTIFY), answers TCM_GETITEMRECT,
// TCM_ADJUSTRECT, TCM_HITTEST, TCM_GETCURFOCUS and TCM_SETCURSEL, and asks before and tells
// after a user's change of tab (TCN_SELCHANGING, TCN_SELCHANGE through CN_NOTIFY): OnChanging
// may veto, OnChange follows. Changes from code (TabIndex, ActivePage) raise no events;
// Ctrl+Tab and Ctrl+Shift+Tab (anywhere inside the control) and the arrow keys (on the strip)
// are the user's. The children are laid out in the display rectangle.
#include <memory>
#include <vector>

#include "platform/controls/wincontrol.h"
#include "platform/core/lists.h"
#include "platform/graphics/imagelist.h"

namespace kalvora {

KV_ENUM(TTabPosition, tpTop, tpBottom, tpLeft, tpRight)
KV_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons)

class TCustomTabControl;
using TTabChangingEvent = TEvent<TObject*, bool&>;
using TDrawTabEvent = TEvent<TCustomTabControl*, int, const TRect&, bool>;
using TTabGetImageEvent = TEvent<TObject*, int, int&>;

class TCustomTabControl : public TWinControl {
  KV_CLASS(TCustomTabControl, TWinControl)
public:
  // Accessibility (platform/controls/accessible.h): a control with items.
  KV_ACCESSIBLE_ITEMS
  explicit TCustomTabControl(TComponent* AOwner);
  ~TCustomTabControl() override;

  // The captions of the tabs (objects ride along).
  TStrings* Tabs() const { return FTabs.get(); }
  void SetTabs(TStrings* Value);
  // The selected tab, -1 for none; setting it raises no event.
  int TabIndex() const;
  void SetTabIndex(int Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  bool RaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool Value);
  bool ScrollOpposite() const { return FScrollOpposite; }
  void SetScrollOpposite(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  TTabStyle Style() const { return FStyle; }
  void SetStyle(TTabStyle Value);
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  // 0: from the caption.
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value);
  int TabHeight() const { return FTabHeight; }
  void SetTabHeight(int Value);

  // Where the pages go (client coordinates).
  TRect DisplayRect();
  TRect TabRect(int Index);
  int IndexOfTabAt(int X, int Y);
  int RowCount();
  // Scrolls a single row of tabs by Delta tabs.
  void ScrollTabs(int Delta);

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;
  TDrawTabEvent OnDrawTab;
  TTabGetImageEvent OnGetImageIndex;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void AdjustClientRect(TRect& Rect) const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMDialogKey(TMessage& Message) override;
  // May the selection change? (OnChanging)
  virtual bool CanChange();
  // The selection changed by the user (OnChange).
  virtual void Change();
  virtual void DrawTab(int TabIndex, const TRect& Rect, bool Active);
  virtual int GetImageIndex(int TabIndex);
  // Ctrl+Tab: the next (or previous) tab, asking first.
  virtual bool SelectNextTab(bool GoForward);
  // Puts the tab list into the window again (captions, images, the selection).
  void UpdateTabs();
  void UpdateTabImages();
  // The window's style bits from the settings.
  DWORD TabStyle() const;
  void UpdateTabStyle();
  int FSavedIndex = -1;  // the selection while there is no window

private:
  void TabsChanged(TObject* Sender);

  std::unique_ptr<TStringList> FTabs;
  TCustomImageList* FImages = nullptr;
  bool FMultiLine = false, FRaggedRight = false, FScrollOpposite = false, FHotTrack = false, FOwnerDraw = false;
  TTabStyle FStyle = tsTabs;
  TTabPosition FTabPosition = tpTop;
  int FTabWidth = 0, FTabHeight = 0;
};

class TTabControl : public TCustomTabControl {
  KV_CLASS(TTabControl, TCustomTabControl)
public:
  explicit TTabControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}
};

class TPageControl;

class TTabSheet : public TWinControl {
  KV_CLASS(TTabSheet, TWinControl)
public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  // Order among the pages.
  int PageIndex() const;
  void SetPageIndex(int Value);
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  // Index of the page's tab among the shown tabs; -1 when its tab is hidden.
  int TabIndex() const;
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);

  void SetParent(TWinControl* AParent) override;
  // The page control shows and hides its pages: descriptions do not keep it.
  bool IsVisibleStored() const { return false; }

protected:
  void CMTextChanged(TMessage& Message) override;

private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  int FImageIndex = -1;
};

class TPageControl : public TCustomTabControl {
  KV_CLASS(TPageControl, TCustomTabControl)
public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* Value);
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Pages(int Index) const;
  // The page after (before) CurPage, going round; with CheckTabVisible only pages with a tab.
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  // The user's way: asks OnChanging, then shows the page and raises OnChange.
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) const override;

protected:
  void Change() override;
  int GetImageIndex(int TabIndex) override;
  bool SelectNextTab(bool GoForward) override;
  void Loaded() override;
  void CreateWnd() override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void MovePage(TTabSheet* Page, int Index);
  // The tabs again from the pages, the active page's tab selected.
  void PagesChanged();
  void ShowPage(TTabSheet* Page);

  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};

}  // namespace kalvora
