#pragma once
// The shared MIME database (the freedesktop shared-mime-info files under each data folder's
// mime/): types of files matched by their names' globs, the types' descriptions and icon names.
//
// The files are ones a user can write ($XDG_DATA_HOME/mime), so each reader is bounded (see
// docs/limits.md): a refused file is reported and skipped, never half taken.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/strings.h"

namespace kalvora {

constexpr size_t kMaxMimeFileSize = 16 * 1024 * 1024;  // globs2, aliases, icons, generic-icons
constexpr size_t kMaxMimeTypeFileSize = 1024 * 1024;   // one type's XML description
constexpr size_t kMaxMimeLineSize = 4096;              // one line of globs2 and the others
constexpr size_t kMaxMimeGlobs = 262144;               // globs of all folders together
constexpr size_t kMaxMimeGeneralGlobs = 4096;          // of those, globs other than a name or "*.ext"
constexpr size_t kMaxMimeComments = 4096;              // comment elements in one type's XML

class TMimeDatabase {
public:
  // Adds one mime/ folder's globs2, aliases, icons and generic-icons. Folders are added in the
  // order of the search path: what an earlier folder says of a pattern or a type wins. Returns ""
  // or the reasons files were refused (each refused file adds nothing).
  String AddFolder(const String& MimeDir);
  // The readers of the files, for text in hand (Where names it in errors). Each takes all of the
  // text or, with an error, none of it.
  String AddGlobs2(std::string_view Text, const String& Where);
  String AddAliases(std::string_view Text, const String& Where);
  String AddIcons(std::string_view Text, const String& Where, bool Generic);

  // The type of a file by its name: a literal name beats a "*.ext" pattern beats other globs;
  // among matches of one kind the highest weight wins, then the longest pattern.
  // "application/octet-stream" when nothing matches.
  String TypeForName(std::string_view Name) const;
  // The canonical name of a type (aliases resolved).
  String Unalias(const String& Type) const;
  // The type's description in the user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), read
  // once from <folder>/<type>.xml; the type itself when no folder describes it.
  String Description(const String& Type);
  // The icon names to try, in order: the icons entry, the type with "/" replaced by "-", the
  // generic-icons entry, "<media>-x-generic".
  std::vector<String> IconNames(const String& Type) const;

  // The <comment> of a type's XML description in the best of Languages ("de_DE", "de"), else
  // the one without a language; "" when there is none. Error gets the reason for refused text.
  static String ParseComment(std::string_view Xml, const std::vector<String>& Languages, String* Error);
  // The user's languages from the environment, most wanted first.
  static std::vector<String> UserLanguages();

  size_t GlobCount() const { return FGlobCount; }

private:
  struct TGlob {
    int Weight = 50;
    uint32_t Length = 0;  // pattern length
    String Type;
    String Pattern;  // for the general globs
    bool CaseSensitive = false;
  };
  static bool Better(const TGlob& a, const TGlob* b);
  std::vector<String> FFolders;
  std::unordered_map<String, TGlob> FLiteral, FLiteralCase, FSuffix, FSuffixCase;
  std::vector<TGlob> FOther;
  std::unordered_set<String> FSeenPatterns, FNoGlobs;
  std::unordered_map<String, String> FAliases, FIcons, FGenericIcons;
  std::unordered_map<String, String> FDescriptions;
  std::mutex FDescriptionLock;
  size_t FGlobCount = 0;
};

// The database of the data folders of the moment (XDG_DATA_HOME, then XDG_DATA_DIRS); made
// again when those change.
std::shared_ptr<TMimeDatabase> SharedMimeDatabase();
// The type of a directory entry: "inode/directory" for folders, else by name.
String MimeTypeOfFile(std::string_view Name, bool IsFolder);

// Files the readers of the MIME database and the icon themes opened so far (caches are meant to
// keep these counts still once warm).
struct TShellFileReads {
  uint64_t MimeDatabase = 0;
  uint64_t IconTheme = 0;
};
TShellFileReads ShellFileReads();
void CountMimeFileRead();
void CountIconThemeFileRead();

}  // namespace kalvora
