/*
 * Loads the shared MIME database folders (globs2, aliases, icons, generic-icons) into lookup
 * tables and answers type-by-name, alias, icon-name and description queries. AddFolder runs once
 * per data folder in search order: for a repeated pattern, alias or icon the earlier folder wins,
 * and a __NOGLOBS__ line in one folder drops that type's globs from later folders. TypeForName
 * tries literal names, then "*.ext" suffix maps, then the remaining globs through fnmatch.
 * Descriptions are read on first request from per-type XML files and cached under
 * FDescriptionLock. SharedMimeDatabase builds a new database whenever the XDG environment key
 * changes.
 */
#include "platform/shell/mimedb.h"

#include <fnmatch.h>

#include <atomic>
#include <cstdlib>

#include "platform/shell/xdg.h"

namespace kalvora {

namespace {
// Counts of MIME and icon-theme files read, raised by CountMimeFileRead and CountIconThemeFileRead
// and reported together by ShellFileReads.
std::atomic<uint64_t> gMimeReads{0}, gIconReads{0};

// Lines of a text that are not empty or comments, each at most kMaxMimeLineSize bytes; false
// (and the line number) past that or when Fn refuses a line.
template <class F>
bool ForEachEntry(std::string_view Text, size_t* BadLine, F&& Fn) {
  // Comment lines are not passed to Fn but still count against the length limit; empty lines are
  // skipped without calling Fn.
  return ForEachLine(Text, [&](std::string_view line, size_t number) {
    if (line.size() > kMaxMimeLineSize || (!line.empty() && line.front() != '#' && !Fn(line, number))) {
      *BadLine = number;
      return false;
    }
    return true;
  });
}

// Needs exactly one slash with text on both sides, at most 255 bytes, and no control character,
// space or colon; "text/plain" passes, while "text/" and "a/b/c" fail.
bool ValidType(std::string_view t) {
  const size_t slash = t.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == t.size() || t.size() > 255) return false;
  for (char c : t)
    if (static_cast<unsigned char>(c) <= ' ' || c == ':') return false;
  return t.find('/', slash + 1) == std::string_view::npos;
}

bool HasWildcards(std::string_view p) { return p.find_first_of("*?[") != std::string_view::npos; }

// Only ASCII letters change and the length stays the same, so offsets found in the original name
// also work in the lowered copy; the case-insensitive maps are keyed with this.
String AsciiLower(std::string_view s) {
  String out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}
}  // namespace

void CountMimeFileRead() { ++gMimeReads; }
void CountIconThemeFileRead() { ++gIconReads; }
TShellFileReads ShellFileReads() { return {gMimeReads.load(), gIconReads.load()}; }

// Higher weight wins, then the longer pattern; a null b always loses. At equal weight, "*.tar.gz"
// (8 bytes) beats "*.gz" (4 bytes).
bool TMimeDatabase::Better(const TGlob& a, const TGlob* b) {
  if (!b) return true;
  if (a.Weight != b->Weight) return a.Weight > b->Weight;
  return a.Length > b->Length;
}

// Every line is parsed before anything is merged, so a file that breaks a limit or has an overlong
// line adds nothing at all; malformed lines (bad weight, bad type, empty pattern) are skipped
// without error.
String TMimeDatabase::AddGlobs2(std::string_view Text, const String& Where) {
  struct TParsed {
    TGlob Glob;
    bool NoGlobs = false;
  };
  std::vector<TParsed> parsed;
  size_t bad = 0, generalCount = 0;
  String why;
  const bool ok = ForEachEntry(Text, &bad, [&](std::string_view line, size_t) {
    // weight:type:pattern[:flags]
    const size_t a = line.find(':');
    if (a == std::string_view::npos) return true;
    const size_t b = line.find(':', a + 1);
    if (b == std::string_view::npos) return true;
    int weight = 0;
    if (!TryStrToInt(line.substr(0, a), weight) || weight < 0 || weight > 100) return true;
    const std::string_view type = line.substr(a + 1, b - a - 1);
    std::string_view rest = line.substr(b + 1), flags;
    // The pattern may hold ':' itself only when no flags follow; flags are the last field.
    const size_t c = rest.rfind(':');
    if (c != std::string_view::npos) {
      flags = rest.substr(c + 1);
      rest = rest.substr(0, c);
    }
    if (!ValidType(type) || rest.empty()) return true;
    // The limit counts globs already merged from earlier folders (FGlobCount) plus every entry
    // parsed from this file, __NOGLOBS__ entries included.
    if (parsed.size() + FGlobCount >= kMaxMimeGlobs) {
      why = "more than " + IntToStr(kMaxMimeGlobs) + " globs";
      return false;
    }
    // Globs other than a literal name or "*.ext" are tried one by one for every name: few.
    const std::string_view pattern = rest;
    // "General" means a wildcard pattern other than plain "*.ext": "README*" and "*.tar.*" are
    // general, "*.png" is not. The count adds the general globs already held in FOther.
    const bool general = HasWildcards(pattern) &&
                         !(pattern.size() > 2 && pattern.substr(0, 2) == "*." && !HasWildcards(pattern.substr(2)));
    if (general && ++generalCount + FOther.size() > kMaxMimeGeneralGlobs) {
      why = "more than " + IntToStr(kMaxMimeGeneralGlobs) + " globs other than names and \"*.ext\"";
      return false;
    }
    TParsed p;
    // A __NOGLOBS__ entry records only its type; its weight and flags are ignored.
    if (rest == "__NOGLOBS__") {
      p.NoGlobs = true;
      p.Glob.Type = String(type);
      parsed.push_back(std::move(p));
      return true;
    }
    p.Glob.Weight = weight;
    p.Glob.Type = String(type);
    p.Glob.Pattern = String(rest);
    p.Glob.Length = static_cast<uint32_t>(rest.size());
    for (const String& f : SplitString(flags, ','))
      if (f == "cs") p.Glob.CaseSensitive = true;
    parsed.push_back(std::move(p));
    return true;
  });
  if (!ok) return Where + ":" + IntToStr(static_cast<int64_t>(bad)) + ": " + (why.empty() ? "line too long" : why);
  // A folder that says __NOGLOBS__ for a type drops that type's globs of later folders.
  std::unordered_set<String> noGlobsHere;
  for (const TParsed& p : parsed)
    if (p.NoGlobs) noGlobsHere.insert(p.Glob.Type);
  std::unordered_set<String> seenHere;
  for (TParsed& p : parsed) {
    if (p.NoGlobs || FNoGlobs.count(p.Glob.Type)) continue;
    TGlob& g = p.Glob;
    // The case flag is part of the key, so a case-sensitive "*.C" and a case-insensitive "*.c" are
    // different patterns. seenHere is merged after the loop, so repeats inside one folder all
    // reach the maps, where Better picks between them.
    const String key = (g.CaseSensitive ? "1" : "0") + g.Pattern;
    if (FSeenPatterns.count(key)) continue;  // an earlier folder said it
    seenHere.insert(key);
    ++FGlobCount;
    std::unordered_map<String, TGlob>* map = nullptr;
    String mapKey;
    // Literal names are keyed by the whole pattern and "*.ext" by ".ext" (lowered when
    // case-insensitive), which matches the substrings TypeForName looks up from each dot.
    if (!HasWildcards(g.Pattern)) {
      map = g.CaseSensitive ? &FLiteralCase : &FLiteral;
      mapKey = g.CaseSensitive ? g.Pattern : AsciiLower(g.Pattern);
    } else if (g.Pattern.size() > 2 && g.Pattern[0] == '*' && g.Pattern[1] == '.' &&
               !HasWildcards(std::string_view(g.Pattern).substr(2))) {
      map = g.CaseSensitive ? &FSuffixCase : &FSuffix;
      mapKey = g.CaseSensitive ? g.Pattern.substr(1) : AsciiLower(g.Pattern.substr(1));
    }
    if (map) {
      auto it = map->find(mapKey);
      // Patterns that differ only in case, such as "*.PNG" and "*.png", share the key ".png";
      // Better keeps the stronger of them.
      if (it == map->end() || Better(g, &it->second)) (*map)[mapKey] = g;
    } else {
      FOther.push_back(g);
    }
  }
  FSeenPatterns.insert(seenHere.begin(), seenHere.end());
  FNoGlobs.insert(noGlobsHere.begin(), noGlobsHere.end());
  return String();
}

// Each line is "alias type", split at the first space; pairs with an invalid side are skipped, and
// the file is refused once it yields more than kMaxMimeGlobs pairs. emplace keeps an alias an
// earlier folder already mapped.
String TMimeDatabase::AddAliases(std::string_view Text, const String& Where) {
  std::vector<std::pair<String, String>> pairs;
  size_t bad = 0;
  const bool ok = ForEachEntry(Text, &bad, [&](std::string_view line, size_t) {
    const size_t sp = line.find(' ');
    if (sp == std::string_view::npos) return true;
    const std::string_view alias = line.substr(0, sp), type = line.substr(sp + 1);
    if (ValidType(alias) && ValidType(type)) pairs.emplace_back(String(alias), String(type));
    return pairs.size() <= kMaxMimeGlobs;
  });
  if (!ok) return Where + ":" + IntToStr(static_cast<int64_t>(bad)) + ": line too long or too many entries";
  for (auto& [alias, type] : pairs) FAliases.emplace(std::move(alias), std::move(type));
  return String();
}

// Lines are "type:icon"; icon names must be 1 to 255 bytes with no '/'. Generic selects
// FGenericIcons. As with aliases, a type an earlier folder already mapped keeps its icon.
String TMimeDatabase::AddIcons(std::string_view Text, const String& Where, bool Generic) {
  std::vector<std::pair<String, String>> pairs;
  size_t bad = 0;
  const bool ok = ForEachEntry(Text, &bad, [&](std::string_view line, size_t) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return true;
    const std::string_view type = line.substr(0, colon), icon = line.substr(colon + 1);
    if (ValidType(type) && !icon.empty() && icon.size() <= 255 && icon.find('/') == std::string_view::npos)
      pairs.emplace_back(String(type), String(icon));
    return pairs.size() <= kMaxMimeGlobs;
  });
  if (!ok) return Where + ":" + IntToStr(static_cast<int64_t>(bad)) + ": line too long or too many entries";
  auto& map = Generic ? FGenericIcons : FIcons;
  for (auto& [type, icon] : pairs) map.emplace(std::move(type), std::move(icon));
  return String();
}

// The folder is recorded before any file is read, so Description searches its XML files even when
// it has none of the four index files. The files load in this fixed order, and errors are joined
// one per line.
String TMimeDatabase::AddFolder(const String& MimeDir) {
  FFolders.push_back(MimeDir);
  String errors;
  auto load = [&](const char* file, auto&& add) {
    String text;
    const String path = MimeDir + "/" + file;
    const String err = ReadSmallFile(path, kMaxMimeFileSize, &text);
    if (!err.empty()) {
      // A missing file is normal; a refused one is reported.
      if (err.find(" is larger than ") != String::npos) errors += err + "\n";
      return;
    }
    CountMimeFileRead();
    const String e = add(text, path);
    if (!e.empty()) errors += e + "\n";
  };
  load("globs2", [&](const String& t, const String& p) { return AddGlobs2(t, p); });
  load("aliases", [&](const String& t, const String& p) { return AddAliases(t, p); });
  load("icons", [&](const String& t, const String& p) { return AddIcons(t, p, false); });
  load("generic-icons", [&](const String& t, const String& p) { return AddIcons(t, p, true); });
  return errors;
}

// An exact name match ends the search. Otherwise every suffix starting at a dot is tried, so
// "a.tar.gz" looks up ".tar.gz" and ".gz", with Better picking the winner. General globs run only
// when no suffix matched, and an empty name or no match gives application/octet-stream.
String TMimeDatabase::TypeForName(std::string_view Name) const {
  if (Name.empty()) return "application/octet-stream";
  const String lower = AsciiLower(Name);
  // Literal names.
  {
    auto cs = FLiteralCase.find(String(Name));
    auto ci = FLiteral.find(lower);
    const TGlob* best = nullptr;
    if (cs != FLiteralCase.end()) best = &cs->second;
    if (ci != FLiteral.end() && Better(ci->second, best)) best = &ci->second;
    if (best) return best->Type;
  }
  // "*.ext" patterns, every suffix that starts at a dot, and the other globs.
  const TGlob* best = nullptr;
  for (size_t dot = Name.find('.'); dot != std::string_view::npos; dot = Name.find('.', dot + 1)) {
    auto cs = FSuffixCase.find(String(Name.substr(dot)));
    if (cs != FSuffixCase.end() && Better(cs->second, best)) best = &cs->second;
    auto ci = FSuffix.find(lower.substr(dot));
    if (ci != FSuffix.end() && Better(ci->second, best)) best = &ci->second;
  }
  if (best) return best->Type;
  const String name(Name);
  for (const TGlob& g : FOther) {
    // Here best starts null, so the first matching glob is taken; after that, fnmatch runs only
    // for globs that Better says could replace it.
    if (best && !Better(g, best)) continue;
    if (fnmatch(g.Pattern.c_str(), name.c_str(), g.CaseSensitive ? 0 : FNM_CASEFOLD) == 0) best = &g;
  }
  return best ? best->Type : String("application/octet-stream");
}

// Resolves one step only; an alias whose target is itself an alias is not followed further.
String TMimeDatabase::Unalias(const String& Type) const {
  auto it = FAliases.find(Type);
  return it == FAliases.end() ? Type : it->second;
}

// LANGUAGE entries come first, in order, then the first non-empty of LC_ALL, LC_MESSAGES and LANG.
// Encoding and modifier are cut, C and POSIX are dropped, and each "ll_CC" also adds "ll":
// "de_DE.UTF-8" gives "de_DE", "de". Duplicates are kept.
std::vector<String> TMimeDatabase::UserLanguages() {
  std::vector<String> out;
  auto add = [&](String v) {
    const size_t cut = v.find_first_of(".@");
    if (cut != String::npos) v.resize(cut);
    if (v.empty() || v == "C" || v == "POSIX") return;
    out.push_back(v);
    const size_t us = v.find('_');
    if (us != String::npos) out.push_back(v.substr(0, us));
  };
  const char* language = getenv("LANGUAGE");
  if (language && *language)
    for (const String& l : SplitString(language, ':')) add(l);
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = getenv(var);
    if (v && *v) {
      add(v);
      break;
    }
  }
  return out;
}

namespace {
// Text of an XML element's content with the predefined and numeric entities; false for a
// malformed entity.
bool DecodeXmlText(std::string_view s, String* out) {
  out->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      *out += s[i];
      continue;
    }
    const size_t semi = s.find(';', i);
    // The ';' must lie within 12 bytes of the '&', so a stray '&' cannot make the scan jump far
    // ahead.
    if (semi == std::string_view::npos || semi - i > 12) return false;
    const std::string_view ent = s.substr(i + 1, semi - i - 1);
    if (ent == "amp") *out += '&';
    else if (ent == "lt") *out += '<';
    else if (ent == "gt") *out += '>';
    else if (ent == "quot") *out += '"';
    else if (ent == "apos") *out += '\'';
    else if (ent.size() > 1 && ent[0] == '#') {
      uint32_t cp = 0;
      const bool hex = ent[1] == 'x' || ent[1] == 'X';
      std::string_view digits = ent.substr(hex ? 2 : 1);
      if (digits.empty()) return false;
      for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
        // Checking after each digit keeps long digit strings from overflowing cp.
        if (cp > 0x10FFFF) return false;
      }
      // NUL and UTF-16 surrogate code points are refused; they cannot be written as valid UTF-8
      // text.
      if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
      utf8::Append(*out, cp);
    } else {
      return false;
    }
    i = semi;
  }
  return true;
}
}  // namespace

// Rank is a comment's index in Languages; an untranslated comment ranks Languages.size(), and an
// unlisted language ranks one higher and is never returned. With Languages {"de_DE", "de"}, de_DE
// ranks 0, de 1 and untranslated 2. The strict '<' keeps the first element at equal rank, and text
// that fails decoding does not replace the current best. Truncated markup ends the scan but keeps
// what was found; Error is set only for the size and count limits.
String TMimeDatabase::ParseComment(std::string_view Xml, const std::vector<String>& Languages, String* Error) {
  if (Error) Error->clear();
  if (Xml.size() > kMaxMimeTypeFileSize) {
    if (Error) *Error = "description larger than " + IntToStr(kMaxMimeTypeFileSize) + " bytes";
    return String();
  }
  String plain;
  size_t bestRank = Languages.size() + 1;  // lower is better; Languages.size() = no language
  String best;
  size_t count = 0;
  size_t pos = 0;
  while ((pos = Xml.find('<', pos)) != std::string_view::npos) {
    if (Xml.substr(pos, 4) == "<!--") {
      const size_t end = Xml.find("-->", pos + 4);
      if (end == std::string_view::npos) break;
      pos = end + 3;
      continue;
    }
    // The name must be followed by '>', whitespace or '/', so an element such as "<commentary" is
    // stepped over.
    if (Xml.substr(pos, 8) != "<comment" || pos + 8 >= Xml.size() ||
        (Xml[pos + 8] != '>' && Xml[pos + 8] != ' ' && Xml[pos + 8] != '\t' && Xml[pos + 8] != '\n' &&
         Xml[pos + 8] != '/')) {
      ++pos;
      continue;
    }
    if (++count > kMaxMimeComments) {
      if (Error) *Error = "more than " + IntToStr(kMaxMimeComments) + " comments";
      return String();
    }
    const size_t tagEnd = Xml.find('>', pos);
    if (tagEnd == std::string_view::npos) break;
    const std::string_view tag = Xml.substr(pos + 8, tagEnd - pos - 8);
    if (!tag.empty() && tag.back() == '/') {  // <comment/>
      pos = tagEnd + 1;
      continue;
    }
    const size_t close = Xml.find("</comment>", tagEnd + 1);
    if (close == std::string_view::npos) break;
    String lang;
    const size_t at = tag.find("xml:lang=");
    // Only a value quoted with ' or " counts; any other form leaves lang empty, and the comment
    // then ranks as untranslated.
    if (at != std::string_view::npos && at + 9 < tag.size()) {
      const char q = tag[at + 9];
      const size_t endq = tag.find(q, at + 10);
      if ((q == '"' || q == '\'') && endq != std::string_view::npos) lang = String(tag.substr(at + 10, endq - at - 10));
    }
    size_t rank = Languages.size() + 1;
    if (lang.empty()) {
      rank = Languages.size();
    } else {
      for (size_t i = 0; i < Languages.size(); ++i)
        if (Languages[i] == lang) {
          rank = i;
          break;
        }
    }
    if (rank < bestRank) {
      String text;
      if (DecodeXmlText(Xml.substr(tagEnd + 1, close - tagEnd - 1), &text) && utf8::IsValid(text) &&
          text.size() <= kMaxMimeLineSize) {
        best = Trim(text);
        bestRank = rank;
      }
    }
    pos = close + 10;
  }
  return bestRank <= Languages.size() ? best : String();
}

// Results are cached by unaliased type, including the fallback to the type name itself, so each
// type's XML is read at most once per database unless two threads miss the cache together, since
// the lock is released during file reads. Folders are searched in AddFolder order and the first
// non-empty description wins; a type containing ".." is never used as a file name.
String TMimeDatabase::Description(const String& Type) {
  const String type = Unalias(Type);
  {
    std::lock_guard<std::mutex> lock(FDescriptionLock);
    auto it = FDescriptions.find(type);
    if (it != FDescriptions.end()) return it->second;
  }
  String found;
  if (ValidType(type) && type.find("..") == String::npos) {
    const std::vector<String> langs = UserLanguages();
    for (const String& dir : FFolders) {
      String xml;
      if (!ReadSmallFile(dir + "/" + type + ".xml", kMaxMimeTypeFileSize, &xml).empty()) continue;
      CountMimeFileRead();
      String err;
      found = ParseComment(xml, langs, &err);
      if (!found.empty()) break;
    }
  }
  if (found.empty()) found = type;
  std::lock_guard<std::mutex> lock(FDescriptionLock);
  FDescriptions[type] = found;
  return found;
}

// Names are ordered from most to least specific: the icons file's entry, the type with '/'
// replaced by '-', the generic-icons entry, then "major-x-generic". For "image/png" with no
// entries this gives "image-png", "image-x-generic".
std::vector<String> TMimeDatabase::IconNames(const String& Type) const {
  const String type = Unalias(Type);
  std::vector<String> out;
  auto it = FIcons.find(type);
  if (it != FIcons.end()) out.push_back(it->second);
  String dashed = type;
  for (char& c : dashed)
    if (c == '/') c = '-';
  out.push_back(dashed);
  auto g = FGenericIcons.find(type);
  if (g != FGenericIcons.end()) out.push_back(g->second);
  const size_t slash = type.find('/');
  if (slash != String::npos) out.push_back(type.substr(0, slash) + "-x-generic");
  return out;
}

// The key is read before taking the lock; building happens under it, so concurrent callers wait
// for one build. Callers holding the old shared_ptr keep using it. Errors returned by AddFolder
// are discarded here.
std::shared_ptr<TMimeDatabase> SharedMimeDatabase() {
  static std::mutex lock;
  static std::shared_ptr<TMimeDatabase> db;
  static String key;
  String k = XdgEnvironmentKey();
  std::lock_guard<std::mutex> guard(lock);
  if (db && key == k) return db;
  auto fresh = std::make_shared<TMimeDatabase>();
  for (const String& dir : XdgDataSearchPath()) fresh->AddFolder(dir + "/mime");
  db = fresh;
  key = std::move(k);
  return db;
}

// Folders get inode/directory without any glob lookup.
String MimeTypeOfFile(std::string_view Name, bool IsFolder) {
  if (IsFolder) return "inode/directory";
  return SharedMimeDatabase()->TypeForName(Name);
}

}  // namespace kalvora
