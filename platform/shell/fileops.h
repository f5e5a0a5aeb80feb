#pragma once
// Operations on files that can never lose one: renames that never replace, copies that never
// overwrite, and the names, order and texts a file manager shows.
#include <ctime>
#include <string_view>

#include "platform/shell/shlobj.h"

namespace kalvora {

// Results of a refused name, with ShellResultText's wording.
constexpr HRESULT SHELL_E_NAME_EMPTY = static_cast<HRESULT>(0x80040201u);     // ""
constexpr HRESULT SHELL_E_NAME_DOTS = static_cast<HRESULT>(0x80040202u);      // "." or ".."
constexpr HRESULT SHELL_E_NAME_SLASH = static_cast<HRESULT>(0x80040203u);     // holds "/"
constexpr HRESULT SHELL_E_NAME_NUL = static_cast<HRESULT>(0x80040204u);       // holds a NUL byte
constexpr HRESULT SHELL_E_NAME_TOO_LONG = static_cast<HRESULT>(0x80040205u);  // over 255 bytes
constexpr HRESULT SHELL_E_NOT_SAME_VOLUME = static_cast<HRESULT>(0x80040206u);
constexpr HRESULT SHELL_E_NO_TRASH = static_cast<HRESULT>(0x80040207u);       // no trash on the volume
constexpr HRESULT SHELL_E_INTO_ITSELF = static_cast<HRESULT>(0x80040208u);    // a folder into itself
constexpr HRESULT SHELL_E_SPECIAL_FILE = static_cast<HRESULT>(0x80040209u);   // a device, pipe or socket
constexpr HRESULT SHELL_E_CLIPBOARD_EMPTY = static_cast<HRESULT>(0x8004020Au);
constexpr HRESULT SHELL_E_IN_TRASH = static_cast<HRESULT>(0x8004020Bu);       // already in a trash

// S_OK for a name a file can have in a folder: not empty, not "." or "..", no "/" or NUL, at
// most 255 bytes. Any other bytes are allowed (they need not be UTF-8).
HRESULT ValidateFileName(std::string_view Name);

// Renames Dir/OldName to Dir/NewName without ever replacing an existing file or folder
// (renameat2 with RENAME_NOREPLACE; where the file system lacks it, a hard link and unlink for
// files, a checked rename for folders). The unchanged name succeeds and does nothing; a change
// of letter case only, on a file system that ignores case, renames. HRESULT_FROM_ERRNO(EEXIST)
// when the name is taken.
HRESULT RenameNoReplace(const String& Dir, const String& OldName, const String& NewName);
// Moves a path to another path on the same volume, never replacing: EEXIST when Target exists.
HRESULT MoveNoReplace(const String& Source, const String& Target);

// A fence for programs that must not change files elsewhere (a random-input driver, a
// demonstration on a temporary home): while one is set, every change the shell makes to files
// (a rename, a move, a paste, a move to or from the trash) is refused with E_ACCESSDENIED unless
// the folders it writes, and a pasted item's folder, lie inside Folder, links resolved. An empty
// Folder removes the fence (the default).
void SetFileChangeFence(const String& Folder);
// True when the shell may change what lies in Folder (always without a fence; a folder that
// does not resolve is outside).
bool FileChangeAllowed(const String& Folder);

// "name (copy).ext" for N = 1, "name (copy N).ext" for N > 1 (no extension for folders, names
// that start with their only dot, and extensions longer than 16 bytes).
String CopyName(std::string_view Name, int N, bool IsFolder);
// Copies a file, symbolic link or folder (recursively) into Folder under its own name or, when
// that is taken, the first free CopyName; never overwrites: each name is reserved atomically
// (O_EXCL, mkdir, symlinkat). A partly copied file is removed again (only what was created
// here). *NewPath (may be null) gets the path made.
HRESULT CopyIntoFolder(const String& Source, const String& Folder, String* NewPath);

// The order of names a file manager shows: letters without regard to case, runs of digits by
// their value ("file2" before "file10"), and exact ties broken by the bytes, so only equal
// names compare equal.
int CompareFileNames(std::string_view A, std::string_view B);

// A name to show: bytes that are not UTF-8 and control characters become U+FFFD.
String DisplayFileName(std::string_view Name);

// A size as a file manager shows it: "1 byte", "940 bytes", "1.2 kB", "3.4 MB" (powers of 1000).
String FormatFileSize(uint64_t Bytes);
// A local time as the user's locale writes date and time (LC_TIME; ISO 8601 "2024-03-05 14:07"
// under the C locale).
String FormatFileTime(time_t Time);

// Percent-encoding of a path for URIs and trash info files: every byte outside the unreserved
// set and "/" becomes %XX. Decoding refuses malformed escapes and NUL bytes (false).
String PercentEncodePath(std::string_view Path);
bool PercentDecode(std::string_view Text, String* Out);

}  // namespace kalvora
