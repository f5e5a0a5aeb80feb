#pragma once
// The trash, as the freedesktop Trash standard keeps it: the home trash
// ($XDG_DATA_HOME/Trash) and each volume's own ($topdir/.Trash/$uid or $topdir/.Trash-$uid),
// each with files/ and info/. Nothing here ever unlinks a user's file: deleting moves it into
// the trash of its own volume (its info file reserved first), restoring moves it back only where
// nothing is in the way.
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/shell/shlobj.h"

namespace kalvora {

// The largest info file read: 64 KiB (a path of 4096 bytes encodes in 12 KiB).
constexpr size_t kMaxTrashInfoSize = 64 * 1024;
// Trashed items listed from one trash folder at most.
constexpr size_t kMaxTrashEntries = 1000000;

struct TTrashInfo {
  String Path;          // decoded; absolute, or relative to the volume's top folder
  time_t DeletionDate = 0;
};
// Reads an info file: "[Trash Info]", then Path= (percent-encoded) and DeletionDate=
// (YYYY-MM-DDThh:mm:ss, local time). "" and Info filled, or the reason the text is refused.
String ParseTrashInfo(std::string_view Text, TTrashInfo* Info);
String FormatTrashInfo(const String& EncodedPath, time_t When);

// The home trash folder ($XDG_DATA_HOME/Trash); "" without a data folder.
String HomeTrashDir();
// Every trash folder that exists now: the home trash and those of the mounted volumes.
std::vector<String> TrashDirs();
// The trash folder a path goes to: the home trash when the path is on its volume, else the
// volume's own (created as the trash standard says). SHELL_E_NO_TRASH when there is none usable.
HRESULT TrashDirFor(const String& Path, String* TrashDir, String* TopDir);

// Moves Path (a file, link or folder; a link itself, not what it points to) into the trash of
// its volume. The info file's name is reserved first (O_EXCL; "name.2.ext" and so on when
// taken); a failed move removes that info file again and leaves Path where it was. Name gets
// the name under files/.
HRESULT MoveToTrash(const String& Path, String* TrashDir, String* Name);
// Moves TrashDir/files/Name back to its original path (missing parent folders are made), never
// over an existing file (HRESULT_FROM_ERRNO(EEXIST) then), and removes its info file.
HRESULT RestoreFromTrash(const String& TrashDir, const String& Name, String* Restored);
// The info of a trashed item ("" when it is missing or refused).
String ReadTrashInfo(const String& TrashDir, const String& Name, TTrashInfo* Info);

}  // namespace kalvora
