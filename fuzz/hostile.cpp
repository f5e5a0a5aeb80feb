/*
 * Builds the list of hostile files that the measuring program runs, each in a child process of its
 * own. Small helpers write style texts, nested forms and packed styles. Each entry names its
 * reader and the part of the reader's answer that must appear, or "" when the file must be taken.
 * Each entry's bytes come from a lambda that runs only when Make is called, so listing the entries
 * stays cheap even where a file runs to megabytes.
 */
#include "fuzz/hostile.h"

#include "platform/themes/stylefile.h"

namespace kalvora::fuzz {

namespace {
std::vector<uint8_t> Bytes(const String& s) { return {s.begin(), s.end()}; }

// Every call in this file passes a non-negative n. The reserve makes one allocation for all n
// copies.
String Repeat(const String& s, int n) {
  String out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// With depth 2 the palette line reads "a lighten(lighten(#fff, 1), 1)": the opening calls come
// first, then the innermost colour, then one closing ", 1)" per call.
String NestedLighten(int depth) {
  return "kvstyle 1\nname \"Deep\"\npalette {\n  a " + Repeat("lighten(", depth) + "#fff" + Repeat(", 1)", depth) + "\n}\n";
}

// A palette whose every entry is defined by the one before it (or after it), or by nothing.
String PaletteChain(int entries, bool backwards, bool chained = true) {
  String s = "kvstyle 1\nname \"Chain\"\npalette {\n";
  // With 3 entries forwards this writes c0 #123456, c1 c0, c2 c1. Backwards it writes c0 c1, c1
  // c2, c2 #123456. Unchained, every entry is #123456.
  for (int i = 0; i < entries; ++i) {
    int other = backwards ? i + 1 : i - 1;
    bool end = backwards ? i == entries - 1 : i == 0;
    s += "  c" + IntToStr(i) + " " + (end || !chained ? String("#123456") : "c" + IntToStr(other)) + "\n";
  }
  return s + "}\n";
}

String DeepForm(int depth) {
  String s = "object F: TForm\n  ClientWidth = 300\n  ClientHeight = 200\n";
  // Each panel opens inside the one before it, and its end is written only after all of them. With
  // depth 2 this gives F, P0 and P1 opened, then three ends, so the text stays balanced however
  // deep it goes.
  for (int i = 0; i < depth; ++i) s += "object P" + IntToStr(i) + ": TPanel\nAlign = alClient\n";
  return s + Repeat("end\n", depth) + "end\n";
}

// The style text asks for picture p from "p.png", but the packed file gets whatever name the
// caller passes. That lets an entry put in a name the style file format should refuse.
std::vector<uint8_t> PackedWithPicture(const String& fileName, std::vector<uint8_t> png) {
  TStyleSource s;
  s.Text = "kvstyle 1\nname \"Packed\"\npicture p \"p.png\"\n";
  s.Files.emplace_back(fileName, std::move(png));
  return PackStyle(s);
}
}  // namespace

std::vector<THostileInput> HostileInputs() {
  std::vector<THostileInput> in;
  // This expected answer is shared by the two failing 60000-entry chains and the 20000-entry one.
  const String tooDeep = "colours nest more than 64 deep here, through functions and palette or system colours (the limit)";
  // 1. Colour functions inside each other.
  for (int depth : {10000, 30000})
    in.push_back({"lighten() nested " + IntToStr(depth) + " deep", "style",
                  "input:4:517: colour functions nest more than 64 deep (the limit)",
                  [depth] { return Bytes(NestedLighten(depth)); }});
  // 2. Palette entries defined by each other, and many that are not.
  in.push_back({"60000 palette entries, each defined by the one before", "style", "input:68:7: " + tooDeep,
                [] { return Bytes(PaletteChain(60000, false)); }});
  in.push_back({"60000 palette entries, each defined by the one after", "style", "input:67:7: " + tooDeep,
                [] { return Bytes(PaletteChain(60000, true)); }});
  in.push_back({"20000 palette entries, each defined by the one before", "style", "input:68:7: " + tooDeep,
                [] { return Bytes(PaletteChain(20000, false)); }});
  // The same 60000 entries with no references between them must be taken.
  in.push_back({"60000 palette entries, none defined by another", "style", "",
                [] { return Bytes(PaletteChain(60000, false, false)); }});
  // 3. Forms nested deeply.
  for (int depth : {1000, 3000, 10000, 100000})
    in.push_back({"a form nested " + IntToStr(depth) + " deep", "form",
                  "input: line 514, column 1: components and collections nest more than 256 deep (the limit)",
                  [depth] { return Bytes(DeepForm(depth)); }});
  // 255 panels inside the form make 256 nested objects, the depth named in the deeper forms'
  // message, and this form must be taken.
  in.push_back({"a form nested 255 deep", "form", "", [] { return Bytes(DeepForm(255)); }});
  // 4. The smallest 64-bit integer.
  in.push_back({"Left = -$8000000000000000", "form",
                "input: line 2, column 3: Value -9223372036854775808 is out of range for property 'Left' (-1048576..1048576)",
                [] { return Bytes("object F: TForm\n  Left = -$8000000000000000\nend\n"); }});
  // 5. Sizes the window layer cannot add up.
  in.push_back({"ClientWidth = 2147483647", "form",
                "input: line 2, column 3: Value 2147483647 is out of range for property 'ClientWidth' (0..1048576)",
                [] { return Bytes("object F: TForm\n  ClientWidth = 2147483647\nend\n"); }});
  in.push_back({"a panel's Width = 2147483647", "form",
                "input: line 3, column 5: Value 2147483647 is out of range for property 'Width' (0..1048576)",
                [] { return Bytes("object F: TForm\n  object P: TPanel\n    Width = 2147483647\n  end\nend\n"); }});
  // 6. A packed style holding a picture of 20000 x 20000.
  in.push_back({"a packed style with a 20000 x 20000 picture", "style",
                "input:3:9: picture 'p' (p.png): the picture is 20000 x 20000 pixels; a style picture is at most "
                "2048 x 2048 (the limit)",
                [] { return PackedWithPicture("p.png", PngFromParts(20000, 20000, ZeroRows(20000, 20000))); }});
  // 7. A PNG whose header claims far more than its data holds, and one too large that is whole.
  in.push_back({"a 75-byte PNG claiming 16384 x 16384", "png",
                "the image data (" + IntToStr(static_cast<int64_t>(ZeroRows(10, 1).size())) +
                    " bytes) is too short for 16384 x 16384 pixels",
                [] { return PngFromParts(16384, 16384, ZeroRows(10, 1)); }});
  // Its data is complete, so only the size limit can refuse it. ZeroRows repeats one compressed
  // row, so the file stays small.
  in.push_back({"a PNG of 40000 x 40000, its data complete", "png",
                "40000 x 40000 pixels is larger than the limit of 32768 x 32768",
                [] { return PngFromParts(40000, 40000, ZeroRows(40000, 40000)); }});
  // 8. A control character in the name of a file inside a packed style.
  in.push_back({"a NUL byte in a packed style's file name", "style",
                "input: the style file is damaged (the name of file 1 holds a control character: 'p\\x00.png')",
                [] { return PackedWithPicture(String("p\0.png", 6), PngFromParts(1, 1, ZeroRows(1, 1))); }});
  // The desktop's files the shell layer reads: more than their limits, and the most they take.
  auto text = [](String t) { return std::vector<uint8_t>(t.begin(), t.end()); };
  // The loop runs from 0 to 262144 inclusive, 262145 lines, which is one more than the limit in
  // the answer.
  in.push_back({"a globs2 of 262145 globs", "mimedb", "more than 262144 globs", [text] {
                  String t;
                  for (int i = 0; i <= 262144; ++i) t += "50:text/x-" + IntToStr(i % 100) + ":*.e" + IntToStr(i) + "\n";
                  return text(t);
                }});
  in.push_back({"a globs2 of 4097 general globs", "mimedb", "more than 4096 globs other than", [text] {
                  String t;
                  for (int i = 0; i <= 4096; ++i) t += "50:text/x-a:[Rr]eadme" + IntToStr(i) + "*\n";
                  return text(t);
                }});
  // 4096 globs, one under the 4097 above, must be taken. Each pattern starts with '*'.
  in.push_back({"a globs2 of 4096 general globs, each name tried against all", "mimedb", "", [text] {
                  String t;
                  for (int i = 0; i < 4096; ++i) t += "50:text/x-a:*[Rr]eadme" + IntToStr(i) + "*\n";
                  return text(t);
                }});
  // The list ends with a trailing comma after d4999.
  in.push_back({"an index.theme listing 5000 directories", "icontheme", "more than 4096", [text] {
                  String t = "[Icon Theme]\nDirectories=";
                  for (int i = 0; i < 5000; ++i) t += "d" + IntToStr(i) + ",";
                  return text(t + "\n");
                }});
  // Each listed directory gets its own group with a Size from 1 to 512 and a fixed type, and this
  // file must be taken.
  in.push_back({"an index.theme of 4096 directories and their groups", "icontheme", "", [text] {
                  String t = "[Icon Theme]\nDirectories=", groups;
                  for (int i = 0; i < 4096; ++i) {
                    t += "d" + IntToStr(i) + ",";
                    groups += "[d" + IntToStr(i) + "]\nSize=" + IntToStr(1 + i % 512) + "\nType=Fixed\n";
                  }
                  return text(t + "\n" + groups);
                }});
  // The header "[Trash Info]\nPath=/" is 19 bytes, and 19 + 65536 - 18 gives 65537 bytes, one over
  // the limit.
  in.push_back({"a trash info file of 64 KiB and one byte", "trashinfo", "larger than 65536 bytes",
                [text] { return text("[Trash Info]\nPath=/" + String(65536 - 18, 'a')); }});
  return in;
}

}  // namespace kalvora::fuzz
