#pragma once
// The framework's header control over the native header window (class "SysHeader32"):
// THeaderControl with its Sections (THeaderSection: text, width between MinWidth and MaxWidth,
// alignment, image, whether it clicks, owner-drawn or not).
//
// A click on a section (hsButtons style, AllowClick) raises OnSectionClick. Dragging a divider
// resizes the section to its left, kept within its MinWidth and MaxWidth: OnSectionTrack tells
// the beginning, each move (its handler may change the width) and the end, OnSectionResize
// each change of width. Owner-drawn sections are drawn by DrawSection (OnDrawSection).
#include <memory>

#include "platform/controls/wincontrol.h"
#include "platform/core/alignment.h"
#include "platform/core/collection.h"
#include "platform/graphics/imagelist.h"

namespace kalvora {

KV_ENUM(THeaderSectionStyle, hsText, hsOwnerDraw)
KV_ENUM(THeaderStyle, hsButtons, hsFlat)
KV_ENUM(TSectionTrackState, tsTrackBegin, tsTrackMove, tsTrackEnd)

class THeaderControl;
class THeaderSections;

class THeaderSection : public TCollectionItem {
  KV_CLASS(THeaderSection, TCollectionItem)
public:
  explicit THeaderSection(TCollection* ACollection);
  void Assign(const TPersistent* Source) override;

  const String& Text() const { return FText; }
  void SetText(const String& Value);
  // Kept between MinWidth and MaxWidth.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool AllowClick() const { return FAllowClick; }
  void SetAllowClick(bool Value) { FAllowClick = Value; }
  THeaderSectionStyle Style() const { return FStyle; }
  void SetStyle(THeaderSectionStyle Value);
  // Left and right edges in the control (client coordinates).
  int Left() const;
  int Right() const { return Left() + FWidth; }
  String DisplayName() const override { return FText.empty() ? inherited::DisplayName() : FText; }

private:
  friend class THeaderControl;
  String FText;
  int FWidth = 50, FMinWidth = 0, FMaxWidth = 10000;
  TAlignment FAlignment = taLeftJustify;
  int FImageIndex = -1;
  bool FAllowClick = true;
  THeaderSectionStyle FStyle = hsText;
};

class THeaderSections : public TCollectionOf<THeaderSection> {
  KV_CLASS(THeaderSections, TCollection)
public:
  explicit THeaderSections(THeaderControl* Header);

protected:
  void Update(TCollectionItem* Item) override;

private:
  THeaderControl* FHeader;
};

using TSectionNotifyEvent = TEvent<THeaderControl*, THeaderSection*>;
using TSectionTrackEvent = TEvent<THeaderControl*, THeaderSection*, int&, TSectionTrackState>;
using TDrawSectionEvent = TEvent<THeaderControl*, THeaderSection*, const TRect&, bool>;

class THeaderControl : public TWinControl {
  KV_CLASS(THeaderControl, TWinControl)
public:
  explicit THeaderControl(TComponent* AOwner);
  ~THeaderControl() override;

  THeaderSections* Sections() const { return FSections.get(); }
  void SetSections(THeaderSections* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  THeaderStyle Style() const { return FStyle; }
  void SetStyle(THeaderStyle Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  bool FullDrag() const { return FFullDrag; }
  void SetFullDrag(bool Value);
  bool NoSizing() const { return FNoSizing; }
  void SetNoSizing(bool Value);

  TSectionNotifyEvent OnSectionClick;
  TSectionNotifyEvent OnSectionResize;
  TSectionTrackEvent OnSectionTrack;
  TDrawSectionEvent OnDrawSection;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void SectionClick(THeaderSection* Section);
  virtual void SectionResize(THeaderSection* Section);
  virtual void SectionTrack(THeaderSection* Section, int& Width, TSectionTrackState State);
  virtual void DrawSection(THeaderSection* Section, const TRect& Rect, bool Pressed);

private:
  friend class THeaderSections;
  friend class THeaderSection;
  // The window's sections again from the collection.
  void UpdateSections();
  void UpdateStyle();
  THeaderSection* SectionOf(int Index) const;

  std::unique_ptr<THeaderSections> FSections;
  TCustomImageList* FImages = nullptr;
  THeaderStyle FStyle = hsButtons;
  bool FHotTrack = false, FFullDrag = true, FNoSizing = false;
};

}  // namespace kalvora
