// The context menu of items: its commands and their verbs ("open", "copy", "paste", "delete",
// "restore", "rename", "properties"), and what each verb does.
#include <pwd.h>

#include <cstring>
#include <mutex>

#include "platform/controls/dialogs.h"
#include "platform/controls/menus.h"
#include "platform/shell/fileops.h"
#include "platform/shell/internal.h"
#include "platform/shell/shellexec.h"
#include "platform/shell/shellverbs.h"
#include "platform/shell/trash.h"
#include "platform/windows/input.h"

namespace kalvora {

bool ParseUriList(std::string_view Text, std::vector<String>* Paths) {
  std::vector<String> out;
  bool first = true;
  for (String line : SplitString(Text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool wasFirst = first;
    first = false;
    if (line.empty() || line[0] == '#') continue;
    // Accepted only on the very first line; a blank line before it has already cleared first.
    if (wasFirst && (line == "copy" || line == "cut")) continue;  // the desktop's copied-files form
    if (line.compare(0, 7, "file://") != 0) return false;
    String rest = line.substr(7);
    if (rest.compare(0, 9, "localhost") == 0) rest = rest.substr(9);
    String path;
    if (rest.empty() || rest[0] != '/' || !PercentDecode(rest, &path)) return false;
    out.push_back(path);
  }
  if (out.empty()) return false;
  *Paths = std::move(out);
  return true;
}

// The platform's file list is preferred; an empty one falls through to parsing the clipboard text.
bool GetClipboardFileList(std::vector<String>* Paths) {
  if (!Paths) return false;
  if (GetClipboardFiles(Paths) && !Paths->empty()) return true;
  String text;
  return GetClipboardText(&text) && ParseUriList(text, Paths);
}

namespace shellns {
namespace {

// One verb's canonical name, its menu caption with an & accelerator, and its help text.
struct TVerb {
  const char* Verb;
  const char* Caption;
  const char* Help;
};
// Rows must stay in the enum's order below. The enum value indexes this table, is the command
// offset from First, and is the integer verb of InvokeCommand.
constexpr TVerb kVerbs[] = {
    {"open", "&Open", "Opens the item with the desktop's application for it."},
    {"restore", "&Restore", "Moves the item back to where it was deleted from."},
    {"copy", "&Copy", "Puts the items on the clipboard."},
    {"paste", "&Paste", "Copies the clipboard's files into this folder."},
    {"delete", "Move to &Trash", "Moves the items to the trash."},
    {"rename", "Re&name", "Renames the item."},
    {"properties", "P&roperties", "Shows the item's name, type, location, size, date and permissions."},
};
enum { vOpen, vRestore, vCopy, vPaste, vDelete, vRename, vProperties, vCount };

// Holds a reference on the folder for its whole life and a clone of the first element of each item
// id.
class TContextMenu final : public TRefCounted<IContextMenu2, IID_IContextMenu> {
public:
  // Owner: the window the menu is for; the verbs take their window from the invocation.
  TContextMenu(TFolder* Folder, UINT Count, const PCItemIDList* Items, HWND) : FFolder(Folder) {
    FFolder->AddRef();
    for (UINT i = 0; i < Count; ++i) FItems.emplace_back(ILCloneFirst(Items[i]));
  }

  // Command ids are First plus the verb value, so they leave gaps where a verb is not offered. The
  // return value spans up to the last id used. For example, with open and copy offered and First
  // 100, the ids are 100 and 102 with a separator between them, and the call returns 3.
  HRESULT QueryContextMenu(HMENU Menu, UINT Index, UINT First, UINT Last, UINT Flags) override {
    if (!IsMenu(Menu)) return E_INVALIDARG;
    bool offered[vCount];
    Offered(Flags, offered);
    UINT pos = Index, used = 0;
    int group = -1;
    // Groups: open/restore | copy/paste | delete/rename | properties.
    static const int groupOf[vCount] = {0, 0, 1, 1, 2, 2, 3};
    for (int v = 0; v < vCount; ++v) {
      if (!offered[v]) continue;
      // CMF_DEFAULTONLY keeps only the verbs that can be the default.
      if ((Flags & CMF_DEFAULTONLY) && v != vOpen && v != vRestore) continue;
      // Verbs ascend, so once one exceeds Last every later one would too.
      if (First + static_cast<UINT>(v) > Last) break;
      if (group >= 0 && groupOf[v] != group) InsertMenu(Menu, pos++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
      group = groupOf[v];
      UINT flags = MF_BYPOSITION | MF_STRING;
      // Paste stays visible but greyed; the clipboard is read each time the menu is built.
      if (v == vPaste && !ClipboardHasFiles()) flags |= MF_GRAYED;
      InsertMenu(Menu, pos++, flags, First + static_cast<UINT>(v), kVerbs[v].Caption);
      // Open is the default; restore takes that place when open is not offered, as for a trashed
      // folder.
      if (v == vOpen || (v == vRestore && !offered[vOpen])) SetMenuDefaultItem(Menu, First + static_cast<UINT>(v), false);
      used = static_cast<UINT>(v) + 1;
    }
    return MAKE_HRESULT(0, 0, used);
  }

  // Cmd is the verb's offset, not First plus the offset. The text is cut to Max - 1 bytes and
  // terminated, so Max 4 for "properties" gives "pro".
  HRESULT GetCommandString(UINT_PTR Cmd, UINT Type, UINT*, char* Name, UINT Max) override {
    if (Cmd >= vCount) return E_INVALIDARG;
    if (Type == GCS_VALIDATEA) return S_OK;
    if (!Name || Max == 0) return E_POINTER;
    const char* text = Type == GCS_HELPTEXTA ? kVerbs[Cmd].Help : kVerbs[Cmd].Verb;
    const size_t n = std::min<size_t>(strlen(text), Max - 1);
    memcpy(Name, text, n);
    Name[n] = 0;
    return S_OK;
  }

  HRESULT InvokeCommand(CMINVOKECOMMANDINFO* Info) override {
    if (!Info) return E_POINTER;
    int verb = -1;
    if (IS_INTRESOURCE(Info->lpVerb)) {
      verb = static_cast<int>(reinterpret_cast<uintptr_t>(Info->lpVerb));
      if (verb >= vCount) return E_INVALIDARG;
    } else {
      for (int v = 0; v < vCount; ++v)
        if (Info->lpVerb && SameText(Info->lpVerb, kVerbs[v].Verb)) verb = v;
      if (verb < 0) return E_INVALIDARG;
    }
    bool offered[vCount];
    // Checked again at invocation, so a verb invoked by name or number still needs the items to
    // offer it. Rename passes whenever the attributes allow it.
    Offered(CMF_CANRENAME, offered);
    if (!offered[verb]) return E_ACCESSDENIED;
    String failedItem;
    const HRESULT hr = Run(verb, Info, &failedItem);
    // The message is shown only when a window is given and UI is not suppressed, and never for
    // E_ABORT; the title is the caption without its &.
    if (FAILED(hr) && hr != E_ABORT && Info->hwnd && !(Info->fMask & CMIC_MASK_FLAG_NO_UI)) {
      String text = ShellResultText(hr);
      if (!failedItem.empty()) text = "\"" + failedItem + "\": " + text;
      MessageBox(text, StripAccel(kVerbs[verb].Caption), MB_OK | MB_ICONERROR);
    }
    return hr;
  }

  HRESULT HandleMenuMsg(UINT, WPARAM, LPARAM) override { return S_OK; }

private:
  ~TContextMenu() override { FFolder->Release(); }

  static String StripAccel(const char* caption) {
    String s;
    for (const char* p = caption; *p; ++p)
      if (*p != '&') s += *p;
    return s;
  }
  static bool ClipboardHasFiles() {
    std::vector<String> files;
    return GetClipboardFileList(&files);
  }

  // Which verbs the items offer.
  void Offered(UINT Flags, bool* On) {
    // Starts with every verb on when there are items, then lets each item switch verbs off. An
    // item that cannot be decoded switches off all of them.
    for (int v = 0; v < vCount; ++v) On[v] = !FItems.empty();
    for (const TItemIdList& l : FItems) {
      TItem it;
      if (!DecodeItem(l.Get(), &it)) {
        for (int v = 0; v < vCount; ++v) On[v] = false;
        return;
      }
      const SFGAOF a = FFolder->AttributesOf(it, 0);
      const bool trashed = it.Kind == ikTrashed;
      // A trashed item can be opened only when it is not a folder.
      if (trashed) On[vOpen] = On[vOpen] && !it.IsFolder();
      On[vRestore] = On[vRestore] && trashed;
      On[vCopy] = On[vCopy] && (a & SFGAO_CANCOPY) && !FFolder->ChildPath(it).empty();
      On[vDelete] = On[vDelete] && (a & SFGAO_CANDELETE);
      On[vRename] = On[vRename] && (a & SFGAO_CANRENAME) && (Flags & CMF_CANRENAME);
      On[vProperties] = On[vProperties] && (a & SFGAO_HASPROPSHEET);
      On[vPaste] = On[vPaste] && (a & SFGAO_DROPTARGET) && !trashed && !FFolder->ChildPath(it).empty();
    }
    // Rename and paste need exactly one item, and paste uses that item as the target folder.
    if (FItems.size() != 1) On[vRename] = On[vPaste] = false;
  }

  String PathOf(const TItem& it) const { return FFolder->ChildPath(it); }
  // Empty when the folder gives no display name; used only to name the item that failed.
  String NameOf(const TItemIdList& l) const {
    STRRET s;
    return SUCCEEDED(FFolder->GetDisplayNameOf(l.Get(), SHGDN_INFOLDER, &s)) ? StrRetToString(&s, l.Get()) : String();
  }

  // Runs Fn on every item until one fails; Failed names that one.
  template <class F>
  HRESULT EachItem(String* Failed, F&& Fn) {
    // Stops at the first failure without undoing earlier items. If three items are deleted and the
    // second fails, the first stays in the trash and the third is untouched.
    for (const TItemIdList& l : FItems) {
      TItem it;
      DecodeItem(l.Get(), &it);
      const HRESULT hr = Fn(it);
      if (FAILED(hr)) {
        *Failed = NameOf(l);
        return hr;
      }
    }
    return S_OK;
  }

  HRESULT Run(int Verb, CMINVOKECOMMANDINFO* Info, String* Failed) {
    switch (Verb) {
      case vOpen:
        // Each item is opened in turn through ShellExecute, with the invocation's window,
        // directory and show mode.
        return EachItem(Failed, [&](const TItem& it) {
          String target = PathOf(it);
          if (target.empty()) {
            // Folders without a path open by their address (trash:///, computer:///).
            TItemIdList one(MakeItemList(it));
            STRRET s;
            if (FAILED(FFolder->GetDisplayNameOf(one.Get(), SHGDN_FORPARSING, &s))) return E_FAIL;
            target = StrRetToString(&s, one.Get());
          }
          const intptr_t r = ShellExecute(Info->hwnd, "open", target, String(),
                                          Info->lpDirectory ? Info->lpDirectory : "", Info->nShow);
          // ShellExecute reports success with a value above 32; only "file not found" gets its own
          // errno.
          if (r > 32) return S_OK;
          return r == SE_ERR_FNF ? HRESULT_FROM_ERRNO(ENOENT) : E_FAIL;
        });
      // Offered has already required every item to have a path, so all paths go to the clipboard
      // in one call.
      case vCopy: {
        std::vector<String> paths;
        for (const TItemIdList& l : FItems) {
          TItem it;
          DecodeItem(l.Get(), &it);
          paths.push_back(PathOf(it));
        }
        return SetClipboardFiles(paths) ? S_OK : E_FAIL;
      }
      case vPaste: {
        TItem it;
        // Offered allows paste for a single droppable item only, so FItems[0] is the target
        // folder.
        DecodeItem(FItems[0].Get(), &it);
        const String folder = PathOf(it);
        std::vector<String> files;
        if (!GetClipboardFileList(&files)) return SHELL_E_CLIPBOARD_EMPTY;
        for (const String& f : files) {
          // CopyIntoFolder picks a free copy name on collision. The loop stops at the first
          // failure, and the failure names the file.
          const HRESULT hr = CopyIntoFolder(f, folder, nullptr);
          if (FAILED(hr)) {
            *Failed = DisplayFileName(f);
            return hr;
          }
        }
        return S_OK;
      }
      case vDelete:
        return EachItem(Failed, [&](const TItem& it) { return MoveToTrash(PathOf(it), nullptr, nullptr); });
      case vRestore:
        return EachItem(Failed, [&](const TItem& it) {
          // The item's Extra and Name fields are handed to RestoreFromTrash unchanged.
          return RestoreFromTrash(String(it.Extra), String(it.Name), nullptr);
        });
      case vRename: return E_NOTIMPL;  // the view edits the name in place and calls SetNameOf
      case vProperties: {
        std::vector<TShellItemProperties> props;
        for (const TItemIdList& l : FItems) {
          TItem listed;
          DecodeItem(l.Get(), &listed);
          // Status comes from WithStatus rather than the listed item, so size, time, mode and
          // owner are filled in before the dialog reads them.
          const TItem it = FFolder->WithStatus(listed);
          TShellItemProperties p;
          p.Name = NameOf(l);
          p.Type = FFolder->ColumnText(it, 2);
          p.Path = PathOf(it);
          p.IsFolder = it.IsFolder();
          p.HasStatus = it.Kind == ikFile || it.Kind == ikTrashed || it.Kind == ikHome || it.Kind == ikVolume;
          p.Size = it.Size;
          p.Modified = static_cast<time_t>(it.MTime);
          p.Mode = it.Mode;
          p.Uid = it.Uid;
          props.push_back(std::move(p));
        }
        ShowShellPropertiesDialog(props);
        return S_OK;
      }
      default: return E_INVALIDARG;
    }
  }

  TFolder* FFolder;
  std::vector<TItemIdList> FItems;
};
}  // namespace

// Count item ids are read from Items; each one is cloned by the constructor.
HRESULT CreateContextMenu(TFolder* Folder, UINT Count, const PCItemIDList* Items, HWND Owner, void** ppv) {
  if (!Folder || !ppv) return E_POINTER;
  auto* m = new TContextMenu(Folder, Count, Items, Owner);
  *ppv = static_cast<IContextMenu2*>(m);
  return S_OK;
}

}  // namespace shellns
}  // namespace kalvora
