#pragma once
// The generated tile wallpaper the control sheets put transparent controls over.
#include "kv/kvControls/kvPanels.h"
#include "kv/kvImageCollection/kvImageCollection.h"

namespace kalvora::kvtest {

// A collection (owned by Owner) holding the generated tile wallpaper as its item 0.
inline TkvImageCollection* TileWallpapers(TComponent* Owner) {
  auto* wallpapers = New<TkvImageCollection>(Owner);
  wallpapers->Images()->Add()->Picture()->LoadFromFile(String(KV_ASSETS_DIR) + "/wallpaper2.png");
  return wallpapers;
}

// A panel on Parent showing the tile wallpaper.
inline TkvPanel* WallpaperPanel(TWinControl* Parent, const TRect& Bounds) {
  auto* panel = New<TkvPanel>(Parent);
  panel->SetParent(Parent);
  panel->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  panel->SetWallpapers(TileWallpapers(Parent));
  panel->SetWallpaperIndex(0);
  return panel;
}

}  // namespace kalvora::kvtest
