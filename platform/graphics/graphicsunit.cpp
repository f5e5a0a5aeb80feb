// The classes of kv_graphics, listed so that the registry has them whatever the linker keeps.
#include "platform/graphics/graphicsunit.h"

#include "platform/core/coreunit.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gobject.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/imagelist.h"
#include "platform/graphics/penbrush.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/png.h"

namespace kalvora {

const TUnit& GraphicsUnit() {
  static const TUnit unit("kv_graphics", {&CoreUnit()},
                          UnitClasses<TGraphicsObject, TPen, TBrush, TFont, TCanvas, TBitmapCanvas, TGraphic, TBitmap, TPngImage, TPicture, TCustomImageList, TImageList>());
  return unit;
}

}  // namespace kalvora
