/*
 * Turns the lexer's tokens into a TStyleSyntax: header and version, text fields, keyed tables,
 * picture declarations, and element properties, each tagged with the catalogue slots it applies
 * to. TSyntaxReader pulls tokens on demand through a small look-ahead buffer. It reports each
 * fault through the lexer's Fail, which does not return, so reading stops at the first fault.
 * Element blocks match Element.Part selectors and state names against the catalogue with
 * case-insensitive wildcards. Properties written directly in an element block share one slot list
 * covering every state of its parts, and each state block gets a list of its own.
 */
#include "platform/themes/stylesyntax.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/color.h"
#include "platform/themes/elements.h"
#include "platform/themes/styledata.h"
#include "platform/themes/styleparser.h"

namespace kalvora {

namespace {
constexpr const char* kProperties[] = {"fill", "border", "border-width", "inner", "shadow",
                                       "radius", "corners", "sides", "margin", "content",
                                       "glyph", "glyph-color", "glyph-size", "text", "picture",
                                       "size"};
// The statement names Read accepts, listed in its error messages.
constexpr const char* kStatements = "name, author, description, version, palette, system, colors, fonts, picture, element";

String JoinList(std::span<const char* const> items) {
  String s;
  // The first item gets no leading separator, so the result reads "a, b, c".
  for (const char* i : items) s += (s.empty() ? "" : ", ") + String(i);
  return s;
}

// Lowers ASCII letters only; every other byte, UTF-8 bytes included, is left as it is.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }


// The slots of a block, each once, in the order first met.
class TSlotSet {
public:
  // One flag per catalogue slot, so Add needs a slot from 0 to SlotCount-1.
  TSlotSet() : FSeen(static_cast<size_t>(ElementCatalog::SlotCount()), false) {}
  void Add(int slot) {
    if (FSeen[static_cast<size_t>(slot)]) return;
    FSeen[static_cast<size_t>(slot)] = true;
    FSlots.push_back(slot);
  }
  // Moves the list out, so a set is used once; all properties of one block then share the same
  // vector.
  std::shared_ptr<const std::vector<int>> Share() { return std::make_shared<const std::vector<int>>(std::move(FSlots)); }

private:
  std::vector<bool> FSeen;
  std::vector<int> FSlots;
};

class TSyntaxReader {
public:
  explicit TSyntaxReader(TStyleLexer& lexer) : L(lexer) {}

  TStyleSyntax Read() {
    SkipBreaks();
    const TStyleToken& first = Peek();
    if (first.Kind != stIdent || first.Text != "kvstyle")
      Fail(first, "a style text starts with the line 'kvstyle " + IntToStr(1) + "'");
    S.Line = first.Line;
    S.Column = first.Column;
    Take();
    TStyleToken v = Take();
    if (v.Kind != stNumber) Fail(v, "expected the format version after 'kvstyle'");
    // Only version 1 is read: "kvstyle 2" fails at the 2.
    if (v.Number != 1)
      Fail(v, "style format version " + IntToStr(v.Number) + " is not supported (this program reads version 1)");
    S.Version = 1;
    EndStatement();
    for (;;) {
      SkipBreaks();
      TStyleToken t = Take();
      if (t.Kind == stEnd) break;
      if (t.Kind != stIdent) Fail(t, "expected a statement (" + String(kStatements) + ")");
      if (t.Text == "name") Text(t, S.Name);
      else if (t.Text == "author") Text(t, S.Author);
      else if (t.Text == "description") Text(t, S.Description);
      else if (t.Text == "version") Text(t, S.StyleVersion);
      else if (t.Text == "palette") Table(S.Palette, t.Text);
      else if (t.Text == "system") Table(S.System, t.Text);
      else if (t.Text == "colors") Table(S.Colors, t.Text);
      else if (t.Text == "fonts") Table(S.Fonts, t.Text);
      else if (t.Text == "picture") Picture();
      else if (t.Text == "element") Element();
      else Fail(t, "unknown statement '" + t.Text + "' (expected " + kStatements + ")");
    }
    return std::move(S);
  }

private:
  [[noreturn]] void Fail(const TStyleToken& t, const String& what) { L.Fail(t.Line, t.Column, what); }
  [[noreturn]] void Fail(int line, int column, const String& what) { L.Fail(line, column, what); }

  // Fills the buffer from the lexer until `ahead` tokens past the current one are held, so looking
  // ahead consumes nothing.
  const TStyleToken& Peek(size_t ahead = 0) {
    while (Buffer.size() <= ahead) Buffer.push_back(L.Next());
    return Buffer[ahead];
  }
  TStyleToken Take() {
    Peek();
    TStyleToken t = std::move(Buffer.front());
    Buffer.pop_front();
    return t;
  }
  bool AtBreak() {
    const TStyleToken& t = Peek();
    // A statement ends at a new line, a ';', the '}' of the enclosing block or the end of the
    // text. EndStatement leaves the last two for the caller.
    return t.Kind == stNewLine || t.Kind == stEnd || t.Is(';') || t.Is('}');
  }
  void SkipBreaks() {
    while (Peek().Kind == stNewLine || Peek().Is(';')) Take();
  }
  void SkipNewLines() {
    while (Peek().Kind == stNewLine) Take();
  }
  void EndStatement() {
    if (!AtBreak()) Fail(Peek(), "expected the end of the line, found " + Describe(Peek()));
    if (Peek().Kind == stNewLine || Peek().Is(';')) Take();
  }
  void Expect(char punct) {
    TStyleToken t = Take();
    if (!t.Is(punct)) Fail(t, "expected '" + String(1, punct) + "', found " + Describe(t));
  }
  static String Describe(const TStyleToken& t) {
    switch (t.Kind) {
      case stIdent: return "'" + t.Text + "'";
      case stString: return "a string";
      case stNumber: return "the number " + t.Text;
      case stColor: return "the colour #" + t.Text;
      case stPunct: return "'" + t.Text + "'";
      case stNewLine: return "the end of the line";
      case stEnd: return "the end of the text";
    }
    return "?";
  }
  void OptionalEquals() {
    // The '=' or ':' is optional, so `name = "x"`, `name: "x"` and `name "x"` all read the same.
    if (Peek().Is('=') || Peek().Is(':')) Take();
  }

  void Text(const TStyleToken& keyword, std::optional<String>& field) {
    // A filled optional means the statement was already given, which makes each text statement
    // single.
    if (field) Fail(keyword, "'" + keyword.Text + "' is given twice");
    OptionalEquals();
    TStyleToken v = Take();
    if (v.Kind != stString) Fail(v, "expected a string in double quotes after '" + keyword.Text + "'");
    if (keyword.Text == "name" && Trim(v.Text).empty()) Fail(v, "the style name is empty");
    // The limit counts the String's length, not characters as displayed.
    if (v.Text.size() > 400) Fail(v, "the text after '" + keyword.Text + "' is too long");
    field = v.Text;
    EndStatement();
  }

  // A value; `depth` counts the function calls it is an argument of.
  TStyleValue Value(int depth = 0) {
    TStyleToken t = Take();
    TStyleValue v;
    v.Kind = t.Kind;
    v.Text = t.Text;
    v.Number = t.Number;
    v.Line = t.Line;
    v.Column = t.Column;
    // An identifier directly followed by '(' is a function call. Its arguments are separated by
    // commas, and new lines inside the parentheses are skipped.
    if (t.Kind == stIdent && Peek().Is('(')) {
      // Depth counts enclosing calls, so a call with 64 calls around it fails.
      if (depth >= kMaxStyleColorDepth)
        Fail(t, "colour functions nest more than " + IntToStr(kMaxStyleColorDepth) + " deep (the limit)");
      Take();
      v.IsCall = true;
      for (;;) {
        SkipNewLines();
        TStyleValues arg;
        // An argument may hold several values: `f(a b, c)` gives two arguments, the first holding
        // a and b.
        while (!Peek().Is(',') && !Peek().Is(')')) {
          SkipNewLines();
          if (Peek().Kind == stEnd) Fail(Peek(), "missing ')' after the arguments of '" + v.Text + "'");
          arg.push_back(Value(depth + 1));
          SkipNewLines();
        }
        // Empty arguments such as `f()` or `f(a,,b)` are refused.
        if (arg.empty()) Fail(Peek(), "an argument of '" + v.Text + "' is missing");
        v.Args.push_back(std::move(arg));
        // Consumes the ',' or ')' that ended the inner loop, the only two tokens that can stop it.
        if (Take().Is(')')) break;
      }
      return v;
    }
    // Punctuation such as ')' or '{' is not a value.
    if (t.Kind != stIdent && t.Kind != stString && t.Kind != stNumber && t.Kind != stColor)
      Fail(t, "expected a value, found " + Describe(t));
    return v;
  }
  TStyleValues Values(const TStyleToken& key) {
    TStyleValues values;
    while (!AtBreak()) values.push_back(Value());
    if (values.empty()) Fail(Peek(), "'" + key.Text + "' needs a value");
    return values;
  }

  int TableIndex(const String& table, const TStyleToken& key) {
    if (table == "palette") {
      // Palette keys carry no index, so -1 makes Table's repeat check use their lower-cased name.
      if (key.Text.find_first_of(".*") != String::npos) Fail(key, "a palette name is an identifier: '" + key.Text + "'");
      // A palette name beginning with "cl" that is also a colour name would be ambiguous.
      if (StartsText("cl", key.Text) && IdentToColor(key.Text))
        Fail(key, "'" + key.Text + "' is a colour name already; choose another palette name");
      return -1;
    }
    if (table == "system") {
      std::optional<TColor> c = IdentToColor(key.Text);
      if (!c || !IsSystemColor(*c) || c == clNone)
        Fail(key, "'" + key.Text + "' is not a system colour (clBtnFace, clWindow, ...)");
      return static_cast<int>(static_cast<uint32_t>(*c) & 0xFF);
    }
    // Any table other than palette and system is read as colors when so named, otherwise as fonts.
    const TEnumInfo& info = table == "colors" ? EnumInfo<TStyleColor>() : EnumInfo<TStyleFont>();
    int index = info.IndexOf(key.Text);
    if (index < 0)
      Fail(key, "'" + key.Text + "' is not a style " + (table == "colors" ? "colour (scEdit, scWindow, ...)" : "font colour (sfEditBoxTextNormal, ...)"));
    return index;
  }

  void Table(std::vector<TStyleEntry>& entries, const String& table) {
    SkipNewLines();
    Expect('{');
    // Where each key was given first, by index or by name, so repeats are found in linear time
    // (a table may be given in several blocks).
    std::unordered_map<String, int> first;
    // Indexed keys compare by index, so two spellings of one system colour count as a repeat.
    // Palette keys compare case-insensitively.
    for (const TStyleEntry& e : entries) first.emplace(e.Index >= 0 ? IntToStr(e.Index) : StyleNameKey(e.Key), e.Line);
    for (;;) {
      SkipBreaks();
      TStyleToken key = Take();
      if (key.Is('}')) break;
      if (key.Kind == stEnd) Fail(key, "missing '}' at the end of '" + table + "'");
      if (key.Kind != stIdent) Fail(key, "expected a name in '" + table + "', found " + Describe(key));
      TStyleEntry e;
      e.Key = key.Text;
      e.Index = TableIndex(table, key);
      e.Line = key.Line;
      e.Column = key.Column;
      auto [at, isNew] = first.emplace(e.Index >= 0 ? IntToStr(e.Index) : StyleNameKey(e.Key), e.Line);
      if (!isNew) Fail(key, "'" + key.Text + "' is given twice in '" + table + "' (first on line " + IntToStr(at->second) + ")");
      OptionalEquals();
      e.Values = Values(key);
      entries.push_back(std::move(e));
      EndStatement();
    }
    // After the closing '}', the statement itself must end.
    EndStatement();
  }

  void Picture() {
    TStyleToken name = Take();
    if (name.Kind != stIdent || name.Text.find_first_of(".*") != String::npos)
      Fail(name, "expected the picture's name after 'picture'");
    // Names compare case-insensitively, so Logo and LOGO clash.
    if (!PictureNames.insert(StyleNameKey(name.Text)).second) Fail(name, "picture '" + name.Text + "' is declared twice");
    // Runs after the repeat check, so the 65th distinct name fails here.
    if (S.Pictures.size() >= static_cast<size_t>(kMaxStylePictures))
      Fail(name, "a style declares at most " + IntToStr(kMaxStylePictures) + " pictures (the limit)");
    OptionalEquals();
    TStyleToken file = Take();
    // Only emptiness is checked here.
    if (file.Kind != stString || file.Text.empty()) Fail(file, "expected the picture's file name in double quotes");
    S.Pictures.push_back({name.Text, file.Text, name.Line, name.Column});
    EndStatement();
  }

  // `Element.Part` with wildcards in either name: every slot of every matching part.
  // Adds each part once: `seen` holds those already in `parts`.
  void Select(const TStyleToken& t, std::vector<const TElementPartInfo*>& parts,
              std::unordered_set<const TElementPartInfo*>& seen) {
    size_t dot = t.Text.find('.');
    // Exactly one dot: both "Button" and "A.B.C" are refused.
    if (dot == String::npos || t.Text.find('.', dot + 1) != String::npos)
      Fail(t, "an element is written Element.Part, such as Button.PushButton: '" + t.Text + "'");
    String element = t.Text.substr(0, dot), part = t.Text.substr(dot + 1);
    bool elementFound = false, partFound = false;
    for (const TElementInfo& e : ElementCatalog::Elements()) {
      if (!WildcardMatch(element, e.Name)) continue;
      elementFound = true;
      for (const TElementPartInfo& p : e.Parts)
        if (WildcardMatch(part, p.Name)) {
          partFound = true;
          if (seen.insert(&p).second) parts.push_back(&p);
        }
    }
    // One matching part is enough; elements the pattern matched without a matching part raise no
    // error.
    if (partFound) return;
    if (!elementFound) {
      std::vector<const char*> names;
      for (const TElementInfo& e : ElementCatalog::Elements()) names.push_back(e.Name);
      Fail(t, "unknown element '" + t.Text + "' (elements: " + JoinList(names) + ")");
    }
    // When FindElement finds no element for the text as written, the message names no parts.
    const TElementInfo* e = ElementCatalog::FindElement(element);
    String known;
    if (e) {
      std::vector<const char*> names;
      for (const TElementPartInfo& p : e->Parts) names.push_back(p.Name);
      known = " (parts of " + String(e->Name) + ": " + JoinList(names) + ")";
    }
    Fail(t, "unknown element '" + t.Text + "'" + known);
  }

  void Element() {
    std::vector<const TElementPartInfo*> parts;
    std::unordered_set<const TElementPartInfo*> seen;
    // Compared case-insensitively, so Button.PushButton and button.pushbutton count once.
    std::unordered_set<String> selectors;  // a selector given again adds nothing
    for (;;) {
      TStyleToken t = Take();
      if (t.Kind != stIdent) Fail(t, "expected an element such as Button.PushButton, found " + Describe(t));
      if (selectors.insert(StyleNameKey(t.Text)).second) Select(t, parts, seen);
      if (!Peek().Is(',')) break;
      Take();
      SkipNewLines();
    }
    TSlotSet allSlots;
    for (const TElementPartInfo* p : parts)
      for (size_t i = 0; i < p->States.size(); ++i) allSlots.Add(p->FirstSlot + static_cast<int>(i));
    std::shared_ptr<const std::vector<int>> all = allSlots.Share();
    SkipNewLines();
    Expect('{');
    for (;;) {
      SkipBreaks();
      TStyleToken t = Take();
      if (t.Is('}')) break;
      if (t.Kind == stEnd) Fail(t, "missing '}' at the end of the element");
      if (t.Kind != stIdent) Fail(t, "expected a property or a state, found " + Describe(t));
      // An identifier followed by ',' or '{', or by new lines and then '{', opens a state block;
      // anything else is a property.
      if (Peek().Is(',') || Peek().Is('{') || (Peek().Kind == stNewLine && NextIsBlock())) {
        StateBlock(t, parts);
      } else {
        Property(t, all);
      }
    }
    EndStatement();
  }
  bool NextIsBlock() {
    // Looks past any number of new lines without consuming them.
    size_t i = 0;
    while (Peek(i).Kind == stNewLine) ++i;
    return Peek(i).Is('{');
  }

  void StateBlock(TStyleToken first, const std::vector<const TElementPartInfo*>& parts) {
    TSlotSet slotSet;
    for (;;) {
      bool matched = false;
      // One state pattern may match states of several selected parts, and each match adds that
      // part's slot.
      for (const TElementPartInfo* p : parts)
        for (size_t i = 0; i < p->States.size(); ++i)
          if (WildcardMatch(first.Text, p->States[i])) {
            slotSet.Add(p->FirstSlot + static_cast<int>(i));
            matched = true;
          }
      if (!matched) {
        String known;
        for (const TElementPartInfo* p : parts) {
          for (const char* s : p->States) {
            // Builds " a, b, c" from the states of the selected parts, each name once; searching
            // for " name," keeps one name from matching inside a longer one.
            if (known.find(String(" ") + s + ",") != String::npos) continue;
            known += String(" ") + s + ",";
          }
        }
        if (!known.empty()) known.pop_back();
        Fail(first, "unknown state '" + first.Text + "' (states:" + known + ")");
      }
      // New lines may come before the comma that adds another state.
      SkipNewLines();
      if (!Peek().Is(',')) break;
      Take();
      SkipNewLines();
      first = Take();
      if (first.Kind != stIdent) Fail(first, "expected a state name, found " + Describe(first));
    }
    std::shared_ptr<const std::vector<int>> slots = slotSet.Share();
    Expect('{');
    for (;;) {
      SkipBreaks();
      TStyleToken t = Take();
      if (t.Is('}')) break;
      if (t.Kind == stEnd) Fail(t, "missing '}' at the end of the state");
      if (t.Kind != stIdent) Fail(t, "expected a property, found " + Describe(t));
      // A property followed by '{' or ',' would open a state inside a state.
      if (Peek().Is('{') || Peek().Is(','))
        Fail(t, "states cannot be nested: '" + t.Text + "'");
      Property(t, slots);
    }
    EndStatement();
  }

  void Property(const TStyleToken& name, const std::shared_ptr<const std::vector<int>>& slots) {
    // Property names compare exactly and case-sensitively, unlike element and state names.
    if (!IsStyleProperty(name.Text))
      Fail(name, "unknown property '" + name.Text + "' (properties: " + JoinList(kProperties) + ")");
    OptionalEquals();
    TStyleEntry e;
    e.Key = name.Text;
    e.Line = name.Line;
    e.Column = name.Column;
    e.Values = Values(name);
    e.Slots = slots;
    S.Properties.push_back(std::move(e));
    EndStatement();
  }

  TStyleLexer& L;
  std::deque<TStyleToken> Buffer;
  TStyleSyntax S;
  std::unordered_set<String> PictureNames;  // NameKey of each declared picture
};
}  // namespace

String StyleNameKey(std::string_view name) {
  String k(name);
  // An ASCII lower-case copy, used as the case-insensitive key for names.
  for (char& c : k) c = Lower(c);
  return k;
}

bool IsStyleProperty(const String& name) {
  for (const char* p : kProperties)
    if (name == p) return true;
  return false;
}

bool WildcardMatch(std::string_view pattern, std::string_view text) {
  // Iterative glob with one back-tracking point, the classic linear-time form.
  size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && Lower(pattern[p]) == Lower(text[t])) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// A fresh reader per call, so neither the token buffer nor the picture names carry over between
// texts.
TStyleSyntax ReadStyleSyntax(TStyleLexer& lexer) { return TSyntaxReader(lexer).Read(); }

}  // namespace kalvora
