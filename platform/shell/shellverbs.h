#pragma once
// What the verbs of the shell's context menus use beyond files: the clipboard's file lists and
// the properties dialog.
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/controls/forms.h"

namespace kalvora {

// Paths from text/uri-list text (file:// URIs, one a line, "#" comments) or the desktop's
// copied-files form ("copy" or "cut", then the URIs); false when any line is something else.
bool ParseUriList(std::string_view Text, std::vector<String>* Paths);
// The files on the clipboard: a file list put there by this program, or URI-list text from
// another; false when it holds none.
bool GetClipboardFileList(std::vector<String>* Paths);

// What the properties dialog shows of an item.
struct TShellItemProperties {
  String Name;       // as shown
  String Type;       // the type's description
  String Path;       // "" for items without one
  bool IsFolder = false;
  bool HasStatus = false;  // the fields below are known
  uint64_t Size = 0;
  time_t Modified = 0;
  uint32_t Mode = 0;
  uint32_t Uid = 0;
};
// "rw-r--r--" and the owner's name, as the dialog shows them.
String FormatPermissions(uint32_t Mode, uint32_t Uid);
// Builds (does not show) the dialog for one item or several: labels "Name:", "Type:",
// "Location:", "Size:", "Modified:", "Permissions:" with their values (named NameValue,
// TypeValue, LocationValue, SizeValue, ModifiedValue, PermissionsValue) and an OK button.
TForm* CreateShellPropertiesDialog(const std::vector<TShellItemProperties>& Items);
// Shows it modally.
void ShowShellPropertiesDialog(const std::vector<TShellItemProperties>& Items);

}  // namespace kalvora
