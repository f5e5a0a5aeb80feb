/*
 * Turns the syntax tree of a style text into TStyleData: ParseStyle caps the text size, lexes and
 * reads the syntax, then TEvaluator::Run evaluates it in a fixed order. System colours come first
 * so the standard look is built on them, then palette entries, named colours and fonts, pictures,
 * and last the property statements, each compiled once into a closure and applied to every slot it
 * names. Colours nest through palette and system definitions and the functions mix, lighten,
 * darken and alpha; each definition is evaluated at most once, with cycle detection and a
 * nesting-depth limit. Pictures are PNG files fetched through the supplied reader and decoded with
 * cairo under per-side and total pixel limits. Evaluation reports each problem as EStyleError
 * carrying the source and the line and column of the offending value.
 */
#include "platform/themes/styleparser.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/graphics/png.h"
#include "platform/themes/colormath.h"
#include "platform/themes/standardlook.h"
#include "platform/themes/stylesyntax.h"

namespace kalvora {

namespace {
struct TGlyphName {
  const char* Name;
  TStyleGlyph Glyph;
};
// Matched by exact, case-sensitive text in Compile's glyph branch, which also lists these names
// when a glyph is unknown.
constexpr TGlyphName kGlyphs[] = {
    {"none", sgNone}, {"check", sgCheck}, {"mixed", sgMixed}, {"dot", sgDot},
    {"arrow-up", sgArrowUp}, {"arrow-down", sgArrowDown}, {"arrow-left", sgArrowLeft},
    {"arrow-right", sgArrowRight}, {"chevron-up", sgChevronUp}, {"chevron-down", sgChevronDown},
    {"chevron-left", sgChevronLeft}, {"chevron-right", sgChevronRight},
    {"grip-horz", sgGripHorz}, {"grip-vert", sgGripVert}, {"plus", sgPlus}, {"minus", sgMinus},
    {"line-horz", sgLineHorz}, {"line-vert", sgLineVert}};

struct TMaskWord {
  const char* Name;
  uint8_t Mask;
};
// Mask ORs the words of a statement, so "top left" gives both top corners plus bottom-left; "none"
// adds nothing and only clears the mask when it stands alone.
constexpr TMaskWord kCornerWords[] = {
    {"all", kCornersAll}, {"none", 0}, {"top", kCornerTopLeft | kCornerTopRight},
    {"bottom", kCornerBottomLeft | kCornerBottomRight}, {"left", kCornerTopLeft | kCornerBottomLeft},
    {"right", kCornerTopRight | kCornerBottomRight}, {"top-left", kCornerTopLeft},
    {"top-right", kCornerTopRight}, {"bottom-left", kCornerBottomLeft},
    {"bottom-right", kCornerBottomRight}};
constexpr TMaskWord kSideWords[] = {{"all", kSidesAll}, {"none", 0}, {"top", kSideTop},
                                    {"right", kSideRight}, {"bottom", kSideBottom},
                                    {"left", kSideLeft}};

using TApply = std::function<void(TElementLook&)>;

// Holds references to the syntax, source name and file reader, so it must not outlive them;
// ParseStyle uses a temporary gone right after Run.
class TEvaluator {
public:
  TEvaluator(const TStyleSyntax& s, const String& source, const TStyleFileReader& files)
      : S(s), Source(source), Files(files) {}

  TStyleData Run() {
    // A style without a name is refused before any colour is evaluated.
    if (!S.Name) Fail(S.Line, S.Column, "the style has no name: add a line such as name \"My style\"");
    PaletteDefs.assign(S.Palette.size(), {});
    // emplace keeps the first index when two palette entries share a key, so lookups resolve to
    // the earlier entry.
    for (size_t i = 0; i < S.Palette.size(); ++i) PaletteIndex.emplace(StyleNameKey(S.Palette[i].Key), i);
    System = DefaultSystemColors();
    // Evaluated before MakeStandardStyle so the standard look and the colours derived later rest
    // on the style's system colours.
    for (const TStyleEntry& e : S.System) {
      int reach = 0;
      SystemColor(e.Index, nullptr, 0, reach);
    }

    TStyleData d = MakeStandardStyle(System);
    d.Name = Trim(*S.Name);
    d.Author = S.Author.value_or("");
    d.Description = S.Description.value_or("");
    d.Version = S.StyleVersion.value_or("");
    for (size_t i = 0; i < S.Palette.size(); ++i) {  // every entry is checked, used or not
      int reach = 0;
      PaletteColor(i, nullptr, 0, reach);
    }

    // Which named colours and fonts the style set itself, so DeriveNamedColors fills in only the
    // others.
    TStyleColorsGiven colorGiven{};
    TStyleFontsGiven fontGiven{};
    for (const TStyleEntry& e : S.Colors) {
      d.Colors[static_cast<size_t>(e.Index)] = OpaqueOne(e);
      colorGiven[static_cast<size_t>(e.Index)] = true;
    }
    for (const TStyleEntry& e : S.Fonts) {
      d.Fonts[static_cast<size_t>(e.Index)] = OpaqueOne(e);
      fontGiven[static_cast<size_t>(e.Index)] = true;
    }
    for (const TStylePictureStmt& p : S.Pictures) d.Pictures.push_back(LoadPicture(p));
    // Set only now: picture statements compiled below look names up among the pictures just
    // loaded.
    Pictures = &d.Pictures;
    for (const TStyleEntry& e : S.Properties) {
      // Compiled once, so its values are checked once; statements apply in order, so a later one
      // for the same slot overwrites an earlier one.
      TApply apply = Compile(e);
      for (int slot : *e.Slots) apply(d.Looks[static_cast<size_t>(slot)]);
    }
    DeriveNamedColors(d, colorGiven, fontGiven);
    return d;
  }

private:
  [[noreturn]] void Fail(int line, int column, const String& what) const {
    throw EStyleError(Source, line, column, what);
  }
  [[noreturn]] void Fail(const TStyleValue& v, const String& what) const { Fail(v.Line, v.Column, what); }

  // ---- colours ----
  // Colours nest: functions take colours, palette and system colours are defined by other
  // colours. Evaluation carries the level of the value at hand (`depth`, 0 for a property's
  // value) and raises `reach` to the deepest level its definition goes to. A definition is
  // evaluated once; it remembers how many levels lie below it, so a colour used again is
  // checked against the limit without being evaluated again, and the limit holds whatever order
  // the definitions come in.
  struct TDefinition {
    int State = 0;  // 0: not evaluated, 1: being evaluated, 2: done
    TStyleRGBA Value{};
    int Below = 0;  // levels its definition goes below it
  };

  [[noreturn]] void TooDeep(const TStyleValue& at) const {
    Fail(at, "colours nest more than " + IntToStr(kMaxStyleColorDepth) +
                 " deep here, through functions and palette or system colours (the limit)");
  }

  // The colour of a palette or system definition, used by `at` (null at the top) at `depth`.
  TStyleRGBA Define(TDefinition& d, const TStyleEntry& e, bool opaque, const TStyleValue* at, int depth, int& reach) {
    // Example: a palette colour defined as mix(#000, #FFF) and used by a property (depth 0) sits
    // at level 1; its arguments sit at level 2, so inner becomes 2 and Below 1. Used again at
    // depth 3, it counts as level 4 plus 1 below and is checked without being evaluated again.
    int level = depth + 1;
    // State 1 means the definition is on the current evaluation path, as with a = mix(b, #FFF) and
    // b = a.
    if (d.State == 1)
      Fail(e.Line, e.Column, (opaque ? "'" : "palette colour '") + e.Key + "' is defined in terms of itself");
    if (d.State == 0) {
      if (level > kMaxStyleColorDepth) TooDeep(*at);
      d.State = 1;
      const TStyleValue& v = One(e);
      int inner = level;
      d.Value = Color(v, level, inner);
      // Only system definitions pass opaque; palette colours may be translucent.
      if (opaque && d.Value.A != 255) Fail(v, "'" + e.Key + "' must be an opaque colour");
      d.Below = inner - level;
      d.State = 2;
    }
    if (level + d.Below > kMaxStyleColorDepth) TooDeep(*at);
    reach = std::max(reach, level + d.Below);
    return d.Value;
  }
  TColor SystemColor(int index, const TStyleValue* at, int depth, int& reach) {
    auto i = static_cast<size_t>(index);
    const TStyleEntry* entry = nullptr;
    // The loop does not stop at a match, so when several statements set the same index the last
    // one is used.
    for (const TStyleEntry& e : S.System)
      if (e.Index == index) entry = &e;
    if (!entry) return System.Colors[i];
    // Written back so later reads that take the early return, and MakeStandardStyle, see the
    // style's value.
    System.Colors[i] = Define(SystemDefs[i], *entry, true, at, depth, reach).ToColor();
    return System.Colors[i];
  }
  TStyleRGBA PaletteColor(size_t i, const TStyleValue* at, int depth, int& reach) {
    return Define(PaletteDefs[i], S.Palette[i], false, at, depth, reach);
  }
  const TStyleValue& One(const TStyleEntry& e) const {
    if (e.Values.size() != 1) Fail(e.Values[1], "'" + e.Key + "' takes one value");
    return e.Values[0];
  }
  TColor OpaqueOne(const TStyleEntry& e) {
    const TStyleValue& v = One(e);
    TStyleRGBA c = Color(v);
    if (c.A != 255) Fail(v, "'" + e.Key + "' must be an opaque colour");
    return c.ToColor();
  }
  static uint8_t Hex(const String& s, size_t at, size_t len) {
    unsigned v = 0;
    for (size_t i = at; i < at + len; ++i) {
      char c = s[i];
      // c | 0x20 lowercases A-F, so both cases map to 10-15.
      v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    // A shorthand digit is doubled: 'A' gives 10 × 17 = 170, i.e. 0xAA, so #F80 reads as #FF8800.
    return static_cast<uint8_t>(len == 1 ? v * 17 : v);
  }
  int Number(const TStyleValue& v, int lo, int hi, const char* what) const {
    if (v.Kind != stNumber) Fail(v, String("expected ") + what);
    if (v.Number < lo || v.Number > hi)
      Fail(v, String(what) + " must be from " + IntToStr(lo) + " to " + IntToStr(hi) + ", not " + IntToStr(v.Number));
    return static_cast<int>(v.Number);
  }
  const TStyleValue& Arg(const TStyleValue& call, size_t i) const {
    if (call.Args[i].size() != 1) Fail(call.Args[i][1], "unexpected value in the arguments of '" + call.Text + "'");
    return call.Args[i][0];
  }
  void Arity(const TStyleValue& call, size_t lo, size_t hi, const char* usage) const {
    if (call.Args.size() < lo || call.Args.size() > hi) Fail(call, String("usage: ") + usage);
  }

  TStyleRGBA Color(const TStyleValue& v) {
    int reach = 0;
    return Color(v, 0, reach);
  }
  TStyleRGBA Color(const TStyleValue& v, int depth, int& reach) {
    reach = std::max(reach, depth);
    if (v.Kind == stColor) {
      const String& h = v.Text;
      if (h.size() == 3) return {Hex(h, 0, 1), Hex(h, 1, 1), Hex(h, 2, 1), 255};
      // Any length other than 3 is read as six digits, plus alpha when there are eight.
      return {Hex(h, 0, 2), Hex(h, 2, 2), Hex(h, 4, 2), h.size() == 8 ? Hex(h, 6, 2) : uint8_t{255}};
    }
    if (v.Kind != stIdent) Fail(v, "expected a colour (#RRGGBB, a palette name, a colour name or a function)");
    if (v.IsCall) return Function(v, depth, reach);
    // Lookup order is none/transparent, palette names, then colour names, so a palette entry
    // shadows a colour name with the same key.
    if (v.Text == "none" || v.Text == "transparent") return kTransparent;
    if (auto it = PaletteIndex.find(StyleNameKey(v.Text)); it != PaletteIndex.end())
      return PaletteColor(it->second, &v, depth, reach);
    if (std::optional<TColor> c = IdentToColor(v.Text)) {
      if (*c == clNone || *c == clDefault) Fail(v, "'" + v.Text + "' is not a colour here");
      // The low byte indexes the system table; going through SystemColor lets the style's own
      // definition of that colour apply and count towards the depth limit.
      if (IsSystemColor(*c))
        return TStyleRGBA::Opaque(SystemColor(static_cast<int>(static_cast<uint32_t>(*c) & 0xFF), &v, depth, reach));
      return TStyleRGBA::Opaque(*c);
    }
    Fail(v, "unknown colour '" + v.Text + "'");
  }

  // The colour of a function's argument, one level below the call.
  TStyleRGBA ArgColor(const TStyleValue& call, size_t i, int depth, int& reach) {
    const TStyleValue& a = Arg(call, i);
    // An argument sits one level below its call, so deeply nested calls fail here before being
    // evaluated.
    if (depth + 1 > kMaxStyleColorDepth) TooDeep(a);
    return Color(a, depth + 1, reach);
  }
  TStyleRGBA Function(const TStyleValue& v, int depth, int& reach) {
    if (v.Text == "mix") {
      Arity(v, 2, 3, "mix(colour, colour[, percent of the second])");
      // Without a third argument the colours mix half and half; the percentage is the second
      // colour's share.
      int p = v.Args.size() == 3 ? Number(Arg(v, 2), 0, 100, "a percentage") : 50;
      TStyleRGBA a = ArgColor(v, 0, depth, reach);
      return MixRGBA(a, ArgColor(v, 1, depth, reach), p);
    }
    if (v.Text == "lighten" || v.Text == "darken") {
      Arity(v, 2, 2, "lighten(colour, percent) or darken(colour, percent)");
      TStyleRGBA c = ArgColor(v, 0, depth, reach);
      int p = Number(Arg(v, 1), 0, 100, "a percentage");
      // The target keeps the input's alpha, so lighten and darken change colour, not opacity.
      TStyleRGBA to = v.Text == "lighten" ? TStyleRGBA{255, 255, 255, c.A} : TStyleRGBA{0, 0, 0, c.A};
      return MixRGBA(c, to, p);
    }
    if (v.Text == "alpha") {
      Arity(v, 2, 2, "alpha(colour, opacity 0 to 255)");
      TStyleRGBA c = ArgColor(v, 0, depth, reach);
      // Replaces the opacity outright, so alpha(#FF0000, 128) is half-transparent red whatever the
      // argument's own alpha was.
      c.A = static_cast<uint8_t>(Number(Arg(v, 1), 0, 255, "an opacity"));
      return c;
    }
    if (v.Text == "vertical" || v.Text == "horizontal") Fail(v, "a gradient is a fill, not a colour");
    Fail(v, "unknown function '" + v.Text + "' (functions: mix, lighten, darken, alpha)");
  }

  TPaint Paint(const TStyleValue& v) {
    // "none" gives a default TPaint, which paints nothing; any other non-gradient value must be a
    // colour.
    if (v.Kind == stIdent && !v.IsCall && v.Text == "none") return {};
    if (!v.IsCall || (v.Text != "vertical" && v.Text != "horizontal")) return TPaint::Solid(Color(v));
    if (v.Args.size() < 2) Fail(v, "a gradient needs at least two colours: " + v.Text + "(#FFFFFF, #E0E0E0)");
    if (v.Args.size() > static_cast<size_t>(kMaxGradientStops))
      Fail(v.Args[kMaxGradientStops][0], "a gradient has at most " + IntToStr(kMaxGradientStops) + " stops (the limit)");
    TPaint p;
    p.Kind = v.Text == "vertical" ? pkVertical : pkHorizontal;
    size_t positioned = 0;
    for (const TStyleValues& arg : v.Args) {
      if (arg.size() > 2) Fail(arg[2], "a gradient stop is a colour and an optional position");
      TGradientStop stop;
      int reach = 0;
      // Stop colours start at depth 1, the level of a function's argument.
      stop.Color = Color(arg[0], 1, reach);
      if (arg.size() == 2) {
        stop.Position = static_cast<float>(Number(arg[1], 0, 100, "a stop position")) / 100.f;
        ++positioned;
        // Each positioned stop is compared with the previous one; a mix of positioned and
        // unpositioned stops is refused after the loop.
        if (!p.Stops.empty() && positioned > 1 && stop.Position < p.Stops.back().Position)
          Fail(arg[1], "gradient stops must be in ascending order");
      }
      p.Stops.push_back(stop);
    }
    if (positioned != 0 && positioned != p.Stops.size())
      Fail(v, "give a position to every stop of the gradient or to none");
    if (positioned == 0)
      for (size_t i = 0; i < p.Stops.size(); ++i)
        p.Stops[i].Position = static_cast<float>(i) / static_cast<float>(p.Stops.size() - 1);
    return p;
  }

  // ---- properties ----
  void Count(const TStyleEntry& e, size_t lo, size_t hi, const char* usage) const {
    if (e.Values.size() < lo || e.Values.size() > hi) {
      // Points at the first surplus value, or at the last value when too few were given.
      const TStyleValue& at = e.Values.size() > hi ? e.Values[hi] : e.Values.back();
      Fail(at, "usage: " + e.Key + " " + usage);
    }
  }
  uint8_t Mask(const TStyleEntry& e, std::span<const TMaskWord> words) const {
    uint8_t mask = 0;
    for (const TStyleValue& v : e.Values) {
      const TMaskWord* found = nullptr;
      for (const TMaskWord& w : words)
        if (v.Kind == stIdent && !v.IsCall && v.Text == w.Name) found = &w;
      if (!found) {
        String list;
        for (const TMaskWord& w : words) list += (list.empty() ? "" : ", ") + String(w.Name);
        Fail(v, "expected one of " + list);
      }
      mask |= found->Mask;
    }
    return mask;
  }
  TInsets Insets(const TStyleEntry& e) const {
    Count(e, 1, 4, "<all> | <horizontal> <vertical> | <left> <top> <right> <bottom>");
    // Three numbers have no meaning here, so they are refused rather than guessed.
    if (e.Values.size() == 3) Fail(e.Values[2], "usage: " + e.Key + " takes 1, 2 or 4 numbers");
    int n[4];
    for (size_t i = 0; i < e.Values.size(); ++i) n[i] = Number(e.Values[i], 0, 255, "an inset");
    if (e.Values.size() == 1) return {n[0], n[0], n[0], n[0]};
    // Two numbers are horizontal then vertical: "margin 4 2" gives left 4, top 2, right 4, bottom
    // 2.
    if (e.Values.size() == 2) return {n[0], n[1], n[0], n[1]};
    return {n[0], n[1], n[2], n[3]};
  }
  TStyleRGBA ColorProperty(const TStyleEntry& e) {
    Count(e, 1, 1, "<colour> | none");
    return Color(e.Values[0]);
  }

  // Validates the statement now and returns a closure holding only checked values, so applying it
  // to many slots repeats no checks; an unknown key fails at the statement.
  TApply Compile(const TStyleEntry& e) {
    const String& k = e.Key;
    if (k == "fill") {
      Count(e, 1, 1, "<colour> | vertical(<stops>) | horizontal(<stops>) | none");
      TPaint p = Paint(e.Values[0]);
      return [p](TElementLook& l) { l.Fill = p; };
    }
    if (k == "border") { TStyleRGBA c = ColorProperty(e); return [c](TElementLook& l) { l.Border = c; }; }
    if (k == "inner") { TStyleRGBA c = ColorProperty(e); return [c](TElementLook& l) { l.Inner = c; }; }
    if (k == "shadow") { TStyleRGBA c = ColorProperty(e); return [c](TElementLook& l) { l.Shadow = c; }; }
    if (k == "glyph-color") { TStyleRGBA c = ColorProperty(e); return [c](TElementLook& l) { l.GlyphColor = c; }; }
    if (k == "border-width") {
      Count(e, 1, 1, "<pixels>");
      int n = Number(e.Values[0], 0, 8, "a border width");
      return [n](TElementLook& l) { l.BorderWidth = n; };
    }
    if (k == "radius") {
      Count(e, 1, 1, "<pixels>");
      int n = Number(e.Values[0], 0, 100, "a radius");
      return [n](TElementLook& l) { l.Radius = n; };
    }
    if (k == "glyph-size") {
      Count(e, 1, 1, "<pixels>");
      int n = Number(e.Values[0], 0, 64, "a glyph size");
      return [n](TElementLook& l) { l.GlyphSize = n; };
    }
    if (k == "corners") { uint8_t m = Mask(e, kCornerWords); return [m](TElementLook& l) { l.Corners = m; }; }
    if (k == "sides") { uint8_t m = Mask(e, kSideWords); return [m](TElementLook& l) { l.Sides = m; }; }
    if (k == "margin") { TInsets i = Insets(e); return [i](TElementLook& l) { l.Margin = i; }; }
    if (k == "content") { TInsets i = Insets(e); return [i](TElementLook& l) { l.Content = i; }; }
    if (k == "glyph") {
      Count(e, 1, 1, "<glyph>");
      const TStyleValue& v = e.Values[0];
      for (const TGlyphName& g : kGlyphs)
        if (v.Kind == stIdent && !v.IsCall && v.Text == g.Name) {
          TStyleGlyph glyph = g.Glyph;
          return [glyph](TElementLook& l) { l.Glyph = glyph; };
        }
      String list;
      for (const TGlyphName& g : kGlyphs) list += (list.empty() ? "" : ", ") + String(g.Name);
      Fail(v, "unknown glyph '" + v.Text + "' (glyphs: " + list + ")");
    }
    if (k == "text") {
      Count(e, 1, 1, "<colour>");
      TStyleRGBA c = Color(e.Values[0]);
      // Text colours are stored as an opaque TColor, so any translucency is refused here.
      if (c.A != 255) Fail(e.Values[0], "a text colour must be opaque");
      TColor rgb = c.ToColor();
      return [rgb](TElementLook& l) { l.Text = rgb; };
    }
    if (k == "size") {
      Count(e, 2, 2, "<width> <height>");
      TSize s{Number(e.Values[0], 0, 512, "a width"), Number(e.Values[1], 0, 512, "a height")};
      return [s](TElementLook& l) { l.Size = s; };
    }
    if (k == "picture") {
      const TStyleValue& name = e.Values[0];
      // "none" alone clears the picture with index -1; any other form needs a name and four
      // margins.
      if (e.Values.size() == 1 && name.Kind == stIdent && name.Text == "none")
        return [](TElementLook& l) { l.Picture = -1; };
      Count(e, 5, 5, "<name> <left> <top> <right> <bottom> | none");
      int index = -1;
      // Case-insensitive; when several pictures share a name, the last one wins.
      for (size_t i = 0; i < Pictures->size(); ++i)
        if (SameText((*Pictures)[i].Name, name.Text)) index = static_cast<int>(i);
      if (index < 0) Fail(name, "unknown picture '" + name.Text + "' (declare it with: picture " + name.Text + " \"file.png\")");
      const TStylePicture& pic = (*Pictures)[static_cast<size_t>(index)];
      TInsets m{Number(e.Values[1], 0, 1024, "a margin"), Number(e.Values[2], 0, 1024, "a margin"),
                Number(e.Values[3], 0, 1024, "a margin"), Number(e.Values[4], 0, 1024, "a margin")};
      // Margins must not overlap: left 10 and right 10 on a 16-pixel-wide picture fail.
      if (m.Left + m.Right > pic.Width || m.Top + m.Bottom > pic.Height)
        Fail(e.Values[1], "the margins " + IntToStr(m.Left) + " " + IntToStr(m.Top) + " " + IntToStr(m.Right) + " " +
                              IntToStr(m.Bottom) + " do not fit picture '" + pic.Name + "' of " +
                              IntToStr(pic.Width) + " x " + IntToStr(pic.Height));
      return [index, m](TElementLook& l) { l.Picture = index; l.PictureMargins = m; };
    }
    Fail(e.Line, e.Column, "unknown property '" + k + "'");
  }

  TStylePicture LoadPicture(const TStylePictureStmt& p) {
    // An empty reader means no files can be reached, so any picture statement fails.
    if (!Files) Fail(p.Line, p.Column, "picture '" + p.Name + "' cannot be read: this style is read without its files");
    // The name is vetted before the reader sees it.
    String problem = StyleFileNameProblem(p.File);
    if (!problem.empty()) Fail(p.Line, p.Column, "picture file '" + PrintableName(p.File) + "' " + problem);
    std::vector<uint8_t> bytes;
    try {
      bytes = Files(p.File);
    } catch (const Exception& e) {
      Fail(p.Line, p.Column, "picture '" + p.Name + "': " + e.Message());
    }
    // The pictures of a style together stay within the limit, judged by their headers before
    // anything is decoded.
    TPngInfo info;
    // Only a readable header within the side limit is counted; anything else is left to
    // DecodeStylePicture, which reports the actual problem.
    if (InspectPng(bytes.data(), bytes.size(), info).empty() && info.Width <= static_cast<uint32_t>(kMaxStylePictureSide) &&
        info.Height <= static_cast<uint32_t>(kMaxStylePictureSide)) {
      // int64 so the running sum cannot overflow.
      PicturePixels += int64_t{info.Width} * info.Height;
      if (PicturePixels > kMaxStylePicturePixels)
        Fail(p.Line, p.Column, "the style's pictures hold more than " + IntToStr(kMaxStylePicturePixels) +
                                   " pixels together (the limit)");
    }
    try {
      return DecodeStylePicture(p.Name, bytes);
    } catch (const EReadError& e) {
      Fail(p.Line, p.Column, "picture '" + p.Name + "' (" + p.File + "): " + e.Message());
    }
  }

  const TStyleSyntax& S;
  const String& Source;
  const TStyleFileReader& Files;
  TSystemColorTable System{};
  std::array<TDefinition, COLOR_COUNT> SystemDefs{};
  std::vector<TDefinition> PaletteDefs;
  std::unordered_map<String, size_t> PaletteIndex;  // StyleNameKey of each entry
  int64_t PicturePixels = 0;                         // of the pictures loaded so far
  const std::vector<TStylePicture>* Pictures = nullptr;
};

struct TPngReader {
  const std::vector<uint8_t>* Bytes;
  size_t Pos = 0;
};
// cairo's read callback must supply exactly length bytes, so a request past the end fails instead
// of returning fewer.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<TPngReader*>(closure);
  if (r->Pos + length > r->Bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->Bytes->data() + r->Pos, length);
  r->Pos += length;
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

TStylePicture DecodeStylePicture(const String& name, const std::vector<uint8_t>& png) {
  // The header first: its size decides whether anything is decoded at all.
  TPngInfo info;
  // Inspected before the signature test, but a non-PNG is reported first so its message is the
  // plainer one.
  String why = InspectPng(png.data(), png.size(), info);
  if (!IsPngData(png.data(), png.size())) throw EReadError("not a PNG picture");
  if (!why.empty()) throw EReadError("the PNG picture is damaged or truncated (" + why + ")");
  if (info.Width > static_cast<uint32_t>(kMaxStylePictureSide) || info.Height > static_cast<uint32_t>(kMaxStylePictureSide))
    throw EReadError("the picture is " + IntToStr(info.Width) + " x " + IntToStr(info.Height) + " pixels; a style picture is at most " +
                     IntToStr(kMaxStylePictureSide) + " x " + IntToStr(kMaxStylePictureSide) + " (the limit)");
  // The reader lives on the stack; the decode below is synchronous, so it outlives every callback.
  TPngReader reader{&png};
  cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  // On failure cairo yields an error surface rather than null, which still has to be destroyed.
  if (cairo_surface_status(decoded) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(decoded);
    throw EReadError("the PNG picture is damaged or truncated");
  }
  int w = cairo_image_surface_get_width(decoded), h = cairo_image_surface_get_height(decoded);
  cairo_format_t format = cairo_image_surface_get_format(decoded);
  cairo_surface_t* argb = decoded;
  // Other formats are copied into a new surface; the SOURCE operator replaces its pixels instead
  // of blending over them.
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
    // Any other format is painted into premultiplied ARGB32.
    argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, decoded, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb);
    format = CAIRO_FORMAT_ARGB32;
  }
  TStylePicture pic;
  pic.Name = name;
  pic.Width = w;
  pic.Height = h;
  pic.Pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  cairo_surface_flush(argb);
  const unsigned char* data = cairo_image_surface_get_data(argb);
  // Rows are copied one at a time because a cairo row may be padded beyond w × 4 bytes.
  int stride = cairo_image_surface_get_stride(argb);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = &pic.Pixels[static_cast<size_t>(y) * static_cast<size_t>(w)];
    std::memcpy(row, data + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(w) * 4);
    if (format == CAIRO_FORMAT_RGB24)  // the same layout with an unused top byte: opaque
      for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
  }
  // Both surfaces are released, and decoded only once even when it was used directly.
  if (argb != decoded) cairo_surface_destroy(argb);
  cairo_surface_destroy(decoded);
  return pic;
}

// Accepts only relative paths with forward slashes: an empty part catches a leading slash or
// doubled slashes, and "." or ".." parts are refused, so "a/../b" fails. Returns an empty string
// when the name passes.
String StyleFileNameProblem(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name.size() > kMaxStyleFileName) return "is longer than " + IntToStr(static_cast<int64_t>(kMaxStyleFileName)) + " bytes";
  if (!utf8::IsValid(name)) return "is not UTF-8";
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "holds a control character";
  if (name.find('\\') != std::string_view::npos) return kOutsideStyleFolder;
  for (const String& part : SplitString(name, '/'))
    if (part.empty() || part == "." || part == "..") return kOutsideStyleFolder;
  return String();
}

String PrintableName(std::string_view name) {
  // High bytes are escaped only when the whole name is not valid UTF-8, so readable names keep
  // their letters; control bytes are always escaped, e.g. 0x1B becomes \x1B.
  bool utf8 = utf8::IsValid(name);
  String out;
  for (char c : name) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || (b >= 0x80 && !utf8)) {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

TStyleData ParseStyle(std::string_view text, const String& source, const TStyleFileReader& files) {
  // Checked before lexing; the limit is shown in MiB, rounded down by the shift.
  if (text.size() > kMaxStyleTextSize)
    throw EStyleError(source, 0, 0, "the style text is larger than " + IntToStr(static_cast<int64_t>(kMaxStyleTextSize >> 20)) +
                                        " MiB (the limit)");
  TStyleLexer lexer(text, source);
  TStyleSyntax syntax = ReadStyleSyntax(lexer);
  return TEvaluator(syntax, source, files).Run();
}

}  // namespace kalvora
