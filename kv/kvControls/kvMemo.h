#pragma once
// The styled memo: the framework's memo (typing, caret, selection, scrolling stay its own) over a
// background the control paints itself, in the same paint as the text: its colour (the style's
// window colour with seClient under a custom style), or what lies behind it when Transparent, and
// over either a wallpaper from an image collection (Wallpapers, WallpaperIndex). The native memo
// answers its colour query with the null brush and draws only its text, so the window's back
// buffer reaches the screen with background and text together: no flicker, also while scrolling.
//
// The wallpaper stays put while the text scrolls: every scroll repaints the text area, and the
// background is always drawn for the client area as a whole. The mouse wheel scrolls one line a
// notch. A disabled memo draws its text itself in the disabled colour.
#include <memory>

#include "kv/kvImageCollection/kvImageCollection.h"
#include "platform/graphics/bitmap.h"
#include "platform/widgets/memo.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

class TkvMemo : public TMemo {
  KV_CLASS(TkvMemo, TMemo)
public:
  explicit TkvMemo(TComponent* AOwner);
  ~TkvMemo() override;

  TkvImageCollection* Wallpapers() const { return FWallpapers; }
  void SetWallpapers(TkvImageCollection* Value);
  // -1: no wallpaper; an index outside the collection draws none either.
  int WallpaperIndex() const { return FWallpaperIndex; }
  void SetWallpaperIndex(int Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  // The lines a disabled memo draws itself: its display lines from the first visible one, as many
  // as the client height holds less one, and never past the last.
  int DisabledLineCount();

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void CNCtlColor(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The background (colour or what lies behind, then the wallpaper) into DC.
  void PaintBackground(HDC DC);
  // Background and text into the paint's context (or one of its own).
  void PaintComposed(TMessage& Message);
  void PaintDisabledText(HDC DC);
  bool HasWallpaper() const;

  TkvImageCollection* FWallpapers = nullptr;
  int FWallpaperIndex = -1;
  bool FTransparent = false;
  std::unique_ptr<TBitmap> ParentBGBuffer;
  bool FStopDraw = false;  // a composed paint is in progress
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
