/*
 * Drives the style parser through whole style texts and checks the data it builds: header names,
 * system colour tables, the per-slot looks that element blocks cascade into, colour expressions
 * and gradients, font text colours, and the wildcard matcher that selectors use. Each refused text
 * is checked by the exact line and column of its error and by part of the message. This includes
 * refusals at size and nesting limits, which must fire at the same place however long the text
 * grows. The helpers in the anonymous namespaces build style texts and reach a slot's look through
 * the element details of an enumeration value.
 */
#include <gtest/gtest.h>

#include "platform/themes/colormath.h"
#include "platform/themes/styleparser.h"
#include "platform/themes/stylesyntax.h"

using namespace kalvora;

namespace {
TStyleData Parse(const String& body) { return ParseStyle("kvstyle 1\nname \"Test\"\n" + body, "test.kvstyle"); }

// Requires details that name a catalogued slot, since the pointer returned by Look is dereferenced
// directly.
const TElementLook& LookOf(const TStyleData& d, TThemedElementDetails details) { return *d.Look(details); }
// Lets tests pass an enumeration value such as tbPushButtonHot, converted through
// GetElementDetails.
template <class E>
const TElementLook& LookOf(const TStyleData& d, E value) { return LookOf(d, GetElementDetails(value)); }

// Alpha defaults to 255, so three-argument calls build opaque colours, matching six-digit hex
// colours in the text.
TStyleRGBA Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return {r, g, b, a}; }
}  // namespace

TEST(StyleParser, ReadsNamesAndFillsEveryStateFromTheBuiltInLook) {
  // A comment line may come before the kvstyle header, and system colours the text does not give,
  // such as COLOR_WINDOW, keep their default values.
  TStyleData d = ParseStyle("// a comment\nkvstyle 1\nname \"Plain\"\nauthor \"Me\"\ndescription \"Just colours\"\n"
                            "system { clBtnFace #102030; clBtnText #F0F0F0 }\n",
                            "plain.kvstyle");
  EXPECT_EQ(d.Name, "Plain");
  EXPECT_EQ(d.Author, "Me");
  EXPECT_EQ(d.Description, "Just colours");
  EXPECT_EQ(d.SystemColors.Colors[COLOR_BTNFACE], RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(d.SystemColors.Colors[COLOR_WINDOW], DefaultSystemColors().Colors[COLOR_WINDOW]);
  // Every catalogue slot gets a look, and every slot whose part carries text gets a text colour,
  // even though this style defines no elements.
  ASSERT_EQ(d.Looks.size(), static_cast<size_t>(ElementCatalog::SlotCount()));
  for (int slot = 0; slot < ElementCatalog::SlotCount(); ++slot) {
    if (ElementCatalog::PartOfSlot(slot).HasText) {
      EXPECT_TRUE(d.Looks[static_cast<size_t>(slot)].Text.has_value()) << ElementCatalog::ValueName(slot);
    }
  }
  // The built-in look follows the style's own system colours.
  EXPECT_EQ(LookOf(d, tbPushButtonNormal).Text, RGB(0xF0, 0xF0, 0xF0));
}

// A later block for the same selector overwrites an earlier one, so Pressed ends with #444444.
// Element-level properties such as radius reach every state that does not override them. A state
// list or pattern sets only the states it names, which is why Hot keeps its default border.
TEST(StyleParser, ElementPropertiesCascadeFromElementToStateInFileOrder) {
  TStyleData d = Parse(
      "element Button.PushButton {\n"
      "  fill #111111\n  radius 5\n"
      "  Hot, Pressed { fill #222222 }\n"
      "  *ed { border #333333 }\n"  // Pressed, Disabled, Defaulted
      "}\n"
      "element Button.PushButton { Pressed { fill #444444 } }\n");
  EXPECT_EQ(LookOf(d, tbPushButtonNormal).Fill, TPaint::Solid(Rgba(0x11, 0x11, 0x11)));
  EXPECT_EQ(LookOf(d, tbPushButtonHot).Fill, TPaint::Solid(Rgba(0x22, 0x22, 0x22)));
  EXPECT_EQ(LookOf(d, tbPushButtonPressed).Fill, TPaint::Solid(Rgba(0x44, 0x44, 0x44)));
  EXPECT_EQ(LookOf(d, tbPushButtonDisabled).Radius, 5);
  EXPECT_EQ(LookOf(d, tbPushButtonDefaulted).Border, Rgba(0x33, 0x33, 0x33));
  EXPECT_EQ(LookOf(d, tbPushButtonDisabled).Border, Rgba(0x33, 0x33, 0x33));
  EXPECT_NE(LookOf(d, tbPushButtonHot).Border, Rgba(0x33, 0x33, 0x33));
}

TEST(StyleParser, SelectorsTakeListsAndWildcards) {
  // A selector list applies one block to each listed part: Spin.Up takes the fill while Spin's
  // Down part does not, and the state pattern Up* inside ArrowBtn reaches only the up-arrow
  // states.
  TStyleData d = Parse("element ScrollBar.*Track*, Spin.Up { fill #ABCDEF }\n"
                       "element ScrollBar.ArrowBtn { Up* { glyph arrow-up } }\n");
  // The pattern *Track* matches horizontal and vertical, lower and upper tracks in any state.
  for (TThemedScrollBar v : {tsLowerTrackHorzNormal, tsUpperTrackVertDisabled})
    EXPECT_EQ(LookOf(d, v).Fill, TPaint::Solid(Rgba(0xAB, 0xCD, 0xEF)));
  EXPECT_EQ(LookOf(d, tsUpHot).Fill, TPaint::Solid(Rgba(0xAB, 0xCD, 0xEF)));
  EXPECT_NE(LookOf(d, tsDownHot).Fill, TPaint::Solid(Rgba(0xAB, 0xCD, 0xEF)));
  EXPECT_EQ(LookOf(d, tsArrowBtnUpPressed).Glyph, sgArrowUp);
  EXPECT_NE(LookOf(d, tsArrowBtnDownPressed).Glyph, sgArrowUp);
}

TEST(StyleParser, EvaluatesColourExpressionsAndForwardReferences) {
  // Palette entries may be used before their definition (light and dark come before base), and the
  // '=' between a colour name and its value is optional. Worked: lighten(#804020, 50) moves each
  // channel halfway toward 0xFF with rounding, 0x80 to 0xC0, 0x40 to 0xA0 and 0x20 to 0x90. darken
  // by 50 halves them to 0x40, 0x20 and 0x10, and mix at 25 lands at 0x40 on every channel.
  TStyleData d = Parse(
      "colors { scEdit = light; scGrid dark; scPanel mixed; scWindow clBtnFace; scListBox clRed }\n"
      "palette {\n  light lighten(base, 50)\n  dark darken(base, 50)\n  base #804020\n"
      "  mixed mix(#000000, #FFFFFF, 25)\n}\n"
      "system { clBtnFace #0A0B0C }\n"
      "element Button.PushButton { border alpha(#FFF, 128); fill #12345678 }\n");
  EXPECT_EQ(d.Colors[scEdit], RGB(0xC0, 0xA0, 0x90));
  EXPECT_EQ(d.Colors[scGrid], RGB(0x40, 0x20, 0x10));
  EXPECT_EQ(d.Colors[scPanel], RGB(0x40, 0x40, 0x40));
  EXPECT_EQ(d.Colors[scWindow], RGB(0x0A, 0x0B, 0x0C));  // system names read the style's own table
  EXPECT_EQ(d.Colors[scListBox], clRed);
  // #FFF expands to opaque white before alpha replaces its alpha with 128, and an eight-digit
  // colour carries its alpha last, here 0x78.
  EXPECT_EQ(LookOf(d, tbPushButtonHot).Border, Rgba(255, 255, 255, 128));
  EXPECT_EQ(LookOf(d, tbPushButtonHot).Fill, TPaint::Solid(Rgba(0x12, 0x34, 0x56, 0x78)));
}

TEST(StyleParser, GradientStopsAreSpreadEvenlyUnlessPlaced) {
  // Without positions, three stops are spread to 0, 0.5 and 1. Given positions are percentages
  // divided by 100, equal neighbours (50, 50) are accepted, and the argument list may continue on
  // the next line.
  TStyleData d = Parse("element Progress.Bar { fill vertical(#000, #888, #FFF) }\n"
                       "element Progress.Chunk { fill horizontal(#000 0, #111 50, #222 50,\n"
                       "                                         #333 100) }\n");
  const TPaint& even = LookOf(d, tpBar).Fill;
  ASSERT_EQ(even.Kind, pkVertical);
  ASSERT_EQ(even.Stops.size(), 3u);
  EXPECT_FLOAT_EQ(even.Stops[1].Position, 0.5f);
  EXPECT_FLOAT_EQ(even.Stops[2].Position, 1.0f);
  const TPaint& placed = LookOf(d, tpChunk).Fill;
  ASSERT_EQ(placed.Kind, pkHorizontal);
  ASSERT_EQ(placed.Stops.size(), 4u);
  EXPECT_FLOAT_EQ(placed.Stops[2].Position, 0.5f);
  EXPECT_EQ(placed.Stops[2].Color, Rgba(0x22, 0x22, 0x22));
}

TEST(StyleParser, NamedTextColoursFollowTheElementsUnlessGiven) {
  // Font colour slots the fonts block leaves out take the text colour of the matching element
  // state. sfEditBoxTextDisabled is set by neither the fonts block nor an element in this text, so
  // it falls back to the style's own COLOR_GRAYTEXT.
  TStyleData d = Parse("element Button.PushButton { text #123456; Disabled { text #654321 } }\n"
                       "fonts { sfEditBoxTextNormal #0000FF }\n");
  EXPECT_EQ(d.Fonts[sfButtonTextNormal], RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(d.Fonts[sfButtonTextDisabled], RGB(0x65, 0x43, 0x21));
  EXPECT_EQ(d.Fonts[sfEditBoxTextNormal], RGB(0, 0, 0xFF));
  EXPECT_EQ(d.Fonts[sfEditBoxTextDisabled], d.SystemColors.Colors[COLOR_GRAYTEXT]);
}

TEST(StyleParser, ReadsEveryKindOfProperty) {
  TStyleData d = Parse(
      "element Tab.TabItem {\n"
      "  margin 1 2 3 4; content 5 6; radius 4; corners top bottom-left; sides left top\n"
      "  border-width 2; inner #010101; shadow #020202; glyph chevron-down; glyph-color #030303\n"
      "  glyph-size 9; size 40 20; text #040404\n"
      "}\n");
  // content with two values repeats them as {5, 6, 5, 6}, and corners top expands to both top
  // corners, which are then joined with bottom-left.
  const TElementLook& l = LookOf(d, ttTabItemHot);
  EXPECT_EQ(l.Margin, (TInsets{1, 2, 3, 4}));
  EXPECT_EQ(l.Content, (TInsets{5, 6, 5, 6}));
  EXPECT_EQ(l.Radius, 4);
  EXPECT_EQ(l.Corners, kCornerTopLeft | kCornerTopRight | kCornerBottomLeft);
  EXPECT_EQ(l.Sides, kSideLeft | kSideTop);
  EXPECT_EQ(l.BorderWidth, 2);
  EXPECT_EQ(l.Inner, Rgba(1, 1, 1));
  EXPECT_EQ(l.Shadow, Rgba(2, 2, 2));
  EXPECT_EQ(l.Glyph, sgChevronDown);
  EXPECT_EQ(l.GlyphColor, Rgba(3, 3, 3));
  EXPECT_EQ(l.GlyphSize, 9);
  EXPECT_EQ(l.Size, (TSize{40, 20}));
  EXPECT_EQ(l.Text, RGB(4, 4, 4));
}

// Each faulty text is refused at the place of its first fault.
TEST(StyleParser, RefusesFaultsWithTheirPlace) {
  struct TCase {
    const char* Text;
    int Line, Column;
    const char* Says;
  };
  // Columns point at the offending token. In 'element Edit.* { fill #ffff }' the 22 characters
  // before the colour put it at column 23. In the descending gradient, column 46 is the position
  // 10 that breaks the order. The mutual palette definitions a b / b a are refused at the first
  // entry.
  const TCase cases[] = {
      {"name \"X\"\n", 1, 1, "starts with the line 'kvstyle 1'"},
      {"kvstyle 2\n", 1, 9, "version 2 is not supported"},
      {"kvstyle 1\nauthor \"A\"\n", 1, 1, "has no name"},
      {"kvstyle 1\nname \"X\"\nelement Button.PushButon { fill #fff }\n", 3, 9, "unknown element 'Button.PushButon'"},
      {"kvstyle 1\nname \"X\"\nelement Knob.Face { fill #fff }\n", 3, 9, "unknown element 'Knob.Face'"},
      {"kvstyle 1\nname \"X\"\nelement Button.CheckBox {\n  Hott { fill #fff }\n}\n", 4, 3, "unknown state 'Hott'"},
      {"kvstyle 1\nname \"X\"\nelement Edit.* {\n  colour #fff\n}\n", 4, 3, "unknown property 'colour'"},
      {"kvstyle 1\nname \"X\"\nelement Edit.* { fill #ffff }\n", 3, 23, "malformed colour"},
      {"kvstyle 1\nname \"X\"\nelement Edit.* { fill paper }\n", 3, 23, "unknown colour 'paper'"},
      {"kvstyle 1\nname \"X\"\npalette {\n  a b\n  b a\n}\n", 4, 3, "defined in terms of itself"},
      {"kvstyle 1\nname \"X\"\npalette { a #fff; a #000 }\n", 3, 19, "given twice"},
      {"kvstyle 1\nname \"X\"\nsystem { clPaper #fff }\n", 3, 10, "not a system colour"},
      {"kvstyle 1\nname \"X\"\nfonts { sfNothing #fff }\n", 3, 9, "not a style font colour"},
      {"kvstyle 1\nname \"X\"\nelement Edit.* { text alpha(#fff, 10) }\n", 3, 23, "must be opaque"},
      {"kvstyle 1\nname \"X\"\nelement Edit.* { radius 500 }\n", 3, 25, "from 0 to 100"},
      {"kvstyle 1\nname \"X\"\nelement Edit.* { fill blend(#fff, #000) }\n", 3, 23, "unknown function 'blend'"},
      {"kvstyle 1\nname \"X\"\nelement Edit.* { fill mix(#fff) }\n", 3, 23, "usage: mix"},
      {"kvstyle 1\nname \"X\"\nelement Edit.* { fill vertical(#fff 50, #000 10) }\n", 3, 46, "ascending"},
      {"kvstyle 1\nname \"X \n", 2, 6, "unterminated string"},
      {"kvstyle 1\nname \"X\"\nelement Edit.* { fill #fff\n", 4, 1, "missing '}'"},
      {"kvstyle 1\nname \"X\"\ncolour #fff\n", 3, 1, "unknown statement 'colour'"},
      {"kvstyle 1\nname \"X\"\nelement Edit.* { picture knob 1 1 1 1 }\n", 3, 26, "unknown picture 'knob'"},
      {"kvstyle 1\nname \"X\"\npicture knob \"knob.png\"\n", 3, 9, "read without its files"},
      {"kvstyle 1\nname \"X\"\nelement Edit.* { glyph star }\n", 3, 24, "unknown glyph 'star'"},
      {"kvstyle 1\nname \"X\"\nelement Edit.* { margin 1 2 3 }\n", 3, 29, "1, 2 or 4"},
      {"kvstyle 1\nname \"X\"\nname \"Y\"\n", 3, 1, "given twice"},
  };
  // Each text must throw EStyleError; a text that parses is recorded as a failure and the loop
  // goes on.
  for (const TCase& c : cases) {
    try {
      ParseStyle(c.Text, "bad.kvstyle");
      ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const EStyleError& e) {
      EXPECT_EQ(e.Line(), c.Line) << c.Text << "\n" << e.Message();
      EXPECT_EQ(e.Column(), c.Column) << c.Text << "\n" << e.Message();
      EXPECT_NE(e.Message().find(c.Says), String::npos) << e.Message();
      // rfind at position 0 checks that the message starts with file:line:column followed by a
      // colon and a space.
      EXPECT_EQ(e.Message().rfind("bad.kvstyle:" + IntToStr(c.Line) + ":" + IntToStr(c.Column) + ": ", 0), 0u)
          << e.Message();
    }
  }
}

TEST(StyleParser, ColumnsCountCharactersNotBytes) {
  try {
    // In 'name "Größe" $' the stray $ is the 14th character; counting UTF-8 bytes, where ö and ß
    // take two each, would give 16.
    ParseStyle("kvstyle 1\nname \"Größe\" $\n", "u.kvstyle");
    FAIL();
  } catch (const EStyleError& e) {
    EXPECT_EQ(e.Line(), 2);
    EXPECT_EQ(e.Column(), 14);
  }
}

TEST(StyleParser, WildcardsMatchRunsOfCharacters) {
  struct TCase { const char* Pattern; const char* Text; bool Match; };
  // Matching ignores case and must cover the whole text: *Hot refuses HotTrack because that text
  // does not end in Hot, and * matches the empty string.
  const TCase cases[] = {{"*", "", true}, {"*Hot", "CheckedHot", true}, {"*Hot", "HotTrack", false},
                         {"Up*", "UpNormal", true}, {"*track*", "LowerTrackVert", true},
                         {"a*b*c", "aXbYc", true}, {"a*b*c", "aXbY", false}, {"Normal", "normal", true}};
  for (const TCase& c : cases) EXPECT_EQ(WildcardMatch(c.Pattern, c.Text), c.Match) << c.Pattern << " " << c.Text;
}

namespace {
String Repeat(const String& s, int n) {
  String out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// A palette of `n` entries, each defined by the next (or the previous) one.
String Chain(int n, bool backwards) {
  String s = "kvstyle 1\nname \"X\"\npalette {\n";
  for (int i = 0; i < n; ++i) {
    // Forwards, c0 refers to c1 and so on, up to c(n-1) holding #123. Backwards, c0 holds #123 and
    // each later entry refers to the one before it. The property always uses c0, so in the
    // backwards case only the palette itself goes deep.
    bool last = backwards ? i == 0 : i == n - 1;
    s += "  c" + IntToStr(i) + " " + (last ? String("#123") : "c" + IntToStr(backwards ? i - 1 : i + 1)) + "\n";
  }
  return s + "}\nelement Edit.* { fill c0 }\n";
}
}  // namespace

// What a style may hold: more is refused at its place with the limit, whatever the order of
// the definitions, and without first going deeper than the limit.
TEST(StyleParser, LimitsAreRefusedAtTheirPlace) {
  // Depth counts palette and system references as well as functions. In the palette case, a's 40
  // functions, the reference to b and 24 of b's functions make 65, and 4 + 23 × 6 characters put
  // that 24th alpha at column 143.
  const String deep = "colours nest more than 64 deep here, through functions and palette or system colours (the limit)";
  struct TCase {
    const char* What;
    String Text;
    int Line, Column;
    String Says;
  };
  const TCase cases[] = {
      {"65 functions in each other", "kvstyle 1\nname \"X\"\nelement Edit.* { fill " + Repeat("darken(", 65) + "#fff" + Repeat(", 1)", 65) + " }\n",
       3, 471, "colour functions nest more than 64 deep (the limit)"},
      {"10000 functions in each other", "kvstyle 1\nname \"X\"\npalette { a " + Repeat("mix(#000, ", 10000) + "#fff" + Repeat(")", 10000) + " }\n",
       3, 653, "colour functions nest more than 64 deep (the limit)"},
      {"64 palette entries in a chain, used by a property", Chain(64, false), 3, 1, ""},
      {"a chain of 65 entries, each defined by the next", Chain(65, false), 67, 7, deep},
      {"a chain of 65 entries, each defined by the one before", Chain(65, true), 68, 7, deep},
      {"a chain of 20000 entries", Chain(20000, false), 67, 7, deep},
      {"functions in palette entries", "kvstyle 1\nname \"X\"\npalette {\n  a " + Repeat("alpha(", 40) + "b" + Repeat(", 9)", 40) +
       "\n  b " + Repeat("alpha(", 30) + "#fff" + Repeat(", 9)", 30) + "\n}\n", 5, 143, deep},
      {"a system colour through palette entries", "kvstyle 1\nname \"X\"\nsystem { clBtnFace a }\npalette {\n  a " +
       Repeat("lighten(", 63) + "clWindow" + Repeat(", 1)", 63) + "\n}\nsystem { clWindow #fff }\n", 5, 509, deep},
      {"33 gradient stops", "kvstyle 1\nname \"X\"\nelement Edit.* { fill vertical(" + Repeat("#fff, ", 32) + "#000) }\n",
       3, 224, "a gradient has at most 32 stops (the limit)"},
      {"65 pictures", "kvstyle 1\nname \"X\"\n" + [] {
         String s;
         for (int i = 0; i < 65; ++i) s += "picture p" + IntToStr(i) + " \"p.png\"\n";
         return s;
       }(), 67, 9, "a style declares at most 64 pictures (the limit)"},
      {"a picture file naming a control character", "kvstyle 1\nname \"X\"\npicture p \"a\tb.png\"\n", 3, 9,
       "picture file 'a\\x09b.png' holds a control character"},
      {"a picture file outside the folder", "kvstyle 1\nname \"X\"\npicture p \"art/./p.png\"\n", 3, 9,
       "picture file 'art/./p.png' must be a relative path inside the style's folder"},
  };
  for (const TCase& c : cases) {
    try {
      // Passing a reader for picture files lets picture statements through, where without one they
      // are refused as read without their files. The reader returns no bytes, so only the checks
      // on names and counts run.
      TStyleData d = ParseStyle(c.Text, "limits.kvstyle", [](const String&) { return std::vector<uint8_t>(); });
      EXPECT_EQ(c.Says, "") << c.What << ": accepted";
    } catch (const EStyleError& e) {
      EXPECT_NE(e.Message().find(c.Says), String::npos) << c.What << ": " << e.Message();
      EXPECT_FALSE(c.Says.empty()) << c.What << ": " << e.Message();
      EXPECT_EQ(e.Line(), c.Line) << c.What << ": " << e.Message();
      EXPECT_EQ(e.Column(), c.Column) << c.What << ": " << e.Message();
    }
  }
  // The size limit is checked before parsing, so its message carries the file name but no line or
  // column.
  String big = "kvstyle 1\nname \"X\"\n//" + String(1 << 20, 'x') + "\n";
  try {
    ParseStyle(big, "big.kvstyle");
    ADD_FAILURE() << "a style text over 1 MiB accepted";
  } catch (const EStyleError& e) {
    EXPECT_EQ(e.Message(), "big.kvstyle: the style text is larger than 1 MiB (the limit)");
  }
}

// Tables, repeated selectors and states cost linear time: 20000 entries and 5000 selectors of
// the same parts read at once, and each state is set once.
TEST(StyleParser, LargeStylesReadInLinearTime) {
  String s = "kvstyle 1\nname \"X\"\npalette {\n";
  for (int i = 0; i < 20000; ++i) s += "  p" + IntToStr(i) + " #" + (i % 2 ? "fff" : "000") + "\n";
  s += "  P19999 #123\n}\n";
  try {
    ParseStyle(s, "big.kvstyle");
    ADD_FAILURE() << "a repeated palette name accepted";
  } catch (const EStyleError& e) {
    EXPECT_EQ(e.Message(), "big.kvstyle:20004:3: 'P19999' is given twice in 'palette' (first on line 20003)");
  }
  // 5000 repeated selectors and 2000 repeated state names for the same slots must still parse
  // promptly and give the same fill.
  String many = "kvstyle 1\nname \"X\"\nelement " + Repeat("*.*, Button.*, ", 5000) + "Edit.* {\n  " +
                Repeat("Normal, Hot, ", 2000) + "Disabled { fill #abc }\n}\n";
  TStyleData d = ParseStyle(many, "many.kvstyle");
  EXPECT_EQ(LookOf(d, tbPushButtonHot).Fill, TPaint::Solid(Rgba(0xAA, 0xBB, 0xCC)));
}
