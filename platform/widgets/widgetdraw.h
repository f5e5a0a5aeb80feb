#pragma once
// Drawing pieces the native controls share (internal to the widgets layer).
#include "platform/graphics/dc.h"
#include "platform/graphics/gditypes.h"
#include "platform/controls/controltypes.h"
#include "platform/themes/elements.h"

namespace kalvora::kvwgt {

// A copy of a font handle that the caller owns (the default GUI font for a null or stale
// handle): controls keep their own, since the sender may delete its handle at any time.
HFONT CopyFont(HFONT Font);
// The height of a line of a font's text (tmHeight), at least 1.
int FontHeight(HFONT Font);

// Which way an element designed for the top of a strip is turned.
enum TTurn { turnNone, turnFlip, turnLeft, turnRight };
// Draws an element made for a top tab into R turned: flipped for a bottom strip, turned a
// quarter for a strip at the left or right (drawn upright into a bitmap, turned, blended).
void DrawTurnedElement(HDC DC, const TThemedElementDetails& Details, const TRect& R, TTurn Turn);

// One line of text centred in R, turned like the element it sits on (turnLeft reads upwards,
// turnRight downwards).
void DrawTurnedText(HDC DC, std::string_view Text, const TRect& R, TTurn Turn);

// The drawing flags of an item's image: enabled or disabled, with the overlay numbered Overlay
// (0 .. 14, the image list's Overlay; anything else: none) drawn over it.
unsigned ItemImageFlags(bool Enabled, int Overlay);

// A check box glyph (13 x 13, centred in R) in a state: the style's check box element, or the
// classic framed box while style services are off. List views and check list boxes share it.
void DrawCheckGlyph(HDC DC, const TRect& R, TCheckBoxState State, bool Enabled, bool Hot = false);
constexpr int kCheckGlyphSize = 13;

}  // namespace kalvora::kvwgt
