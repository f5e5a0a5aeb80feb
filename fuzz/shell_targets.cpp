// The shell layer's readers of files a user can write: the MIME database (globs2, aliases,
// icons and a type's XML description), an icon theme's index.theme, and trash info files. Each
// takes any bytes; what it takes must then be usable: every type it matches is a valid type,
// every directory of a theme fits the theme, every trash path decodes to a path without NUL,
// "." or "..".
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets.h"
#include "platform/shell/icontheme.h"
#include "platform/shell/mimedb.h"
#include "platform/shell/trash.h"

namespace kalvora::fuzz {

namespace {
[[noreturn]] void Fault(const char* What, const String& Detail) {
  std::fprintf(stderr, "shell reader: %s (%s)\n", What, Detail.substr(0, 200).c_str());
  std::abort();
}
std::string_view Text(std::span<const uint8_t> input) {
  return {reinterpret_cast<const char*>(input.data()), input.size()};
}
}  // namespace

String RunMimeDatabase(std::span<const uint8_t> input) {
  const std::string_view text = Text(input);
  TMimeDatabase db;
  String said;
  auto note = [&said](const String& s) {
    if (!s.empty()) said += (said.empty() ? "" : "; ") + s;
  };
  note(db.AddGlobs2(text, "globs2"));
  note(db.AddAliases(text, "aliases"));
  note(db.AddIcons(text, "icons", false));
  note(db.AddIcons(text, "generic-icons", true));
  // Names made of the input's own pieces, and some ordinary ones.
  std::vector<String> names = {"a.txt", "README", "x.tar.gz", "Makefile", ".hidden", ""};
  for (const String& line : SplitString(text.substr(0, 4096), '\n'))
    if (names.size() < 64) names.push_back(line.size() > 64 ? line.substr(line.size() - 64) : line);
  for (const String& n : names) {
    const String type = db.TypeForName(n);
    if (type.find('/') == String::npos) Fault("a type without a slash", type);
    for (const String& icon : db.IconNames(type))
      if (icon.empty() || icon.find('/') != String::npos) Fault("an icon name that is no name", icon);
  }
  String err;
  const String comment = TMimeDatabase::ParseComment(text, {"de_DE", "de"}, &err);
  if (!utf8::IsValid(comment)) Fault("a description that is not UTF-8", comment);
  note(err);
  return said;
}

String RunIconThemeIndex(std::span<const uint8_t> input) {
  TIconThemeIndex index;
  const String said = ParseIconThemeIndex(Text(input), &index);
  if (!said.empty()) return said;
  if (index.Directories.size() > kMaxIconThemeDirectories || index.Inherits.size() > kMaxIconThemeInherits)
    Fault("more than the limits", IntToStr(static_cast<int64_t>(index.Directories.size())));
  for (const TIconDirectory& d : index.Directories) {
    if (d.Name.empty() || d.Name[0] == '/' || ("/" + d.Name + "/").find("/../") != String::npos)
      Fault("a directory outside the theme", d.Name);
    if (d.Size <= 0 || d.Size > kMaxIconThemeSize) Fault("a size out of range", d.Name);
    for (int size : {16, 32}) (void)d.SizeDistance(size), (void)d.MatchesSize(size);
  }
  for (const String& t : index.Inherits)
    if (t.empty() || t.find('/') != String::npos) Fault("an inherited theme that is no name", t);
  return String();
}

String RunTrashInfo(std::span<const uint8_t> input) {
  TTrashInfo info;
  const String said = ParseTrashInfo(Text(input), &info);
  if (!said.empty()) return said;
  if (info.Path.empty() || info.Path.find('\0') != String::npos) Fault("an empty path or one with NUL", info.Path);
  for (const String& part : SplitString(info.Path, '/'))
    if (part == "." || part == "..") Fault("a path with . or ..", info.Path);
  return String();
}

}  // namespace kalvora::fuzz
