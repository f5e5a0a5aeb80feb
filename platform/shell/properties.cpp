// The properties dialog of the "properties" verb.
#include <pwd.h>
#include <sys/stat.h>

#include <memory>

#include "platform/controls/application.h"
#include "platform/controls/stdctrls.h"
#include "platform/shell/fileops.h"
#include "platform/shell/shellverbs.h"

namespace kalvora {

// Gives nine letters from the low mode bits, testing 0400 shifted right by one per letter; for
// example, mode 0754 gives "rwxr-xr--". The owner is the user name the password database has for
// Uid, else the number.
String FormatPermissions(uint32_t Mode, uint32_t Uid) {
  String s;
  const char letters[] = "rwxrwxrwx";
  for (int i = 0; i < 9; ++i) s += (Mode & (0400u >> i)) ? letters[i] : '-';
  String owner = IntToStr(Uid);
  struct passwd pw, *found = nullptr;
  char buf[4096];
  if (getpwuid_r(Uid, &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name) owner = found->pw_name;
  return s + " (owner: " + owner + ")";
}

// Builds the dialog without showing it, and the caller owns the result. If any step throws, the
// half-built form is freed and the exception passes on.
TForm* CreateShellPropertiesDialog(const std::vector<TShellItemProperties>& Items) {
  auto* form = New<TForm>(Application);
  try {
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poMainFormCenter);
    const bool one = Items.size() == 1;
    form->SetCaption(one ? Items[0].Name + " Properties" : String("Properties"));
    String name, type, location, size, modified, permissions;
    if (one) {
      const TShellItemProperties& p = Items[0];
      name = p.Name;
      type = p.Type;
      const size_t slash = p.Path.find_last_of('/');
      // Location is the parent folder: "/" for a path directly below the root, and empty for a
      // path without a slash.
      location = slash == String::npos ? String() : DisplayFileName(slash == 0 ? String("/") : p.Path.substr(0, slash));
      // Without status, size, modified time and permissions stay empty; folders never show a size.
      if (p.HasStatus) {
        size = p.IsFolder ? String() : FormatFileSize(p.Size) + " (" + IntToStr(static_cast<int64_t>(p.Size)) + " bytes)";
        modified = FormatFileTime(p.Modified);
        permissions = FormatPermissions(p.Mode, p.Uid);
      }
    } else {
      // For several items, folders add nothing to the total, and the type is the shared one or
      // "Various types". An empty Items gives "0 items" and an empty type.
      name = IntToStr(static_cast<int64_t>(Items.size())) + " items";
      uint64_t total = 0;
      bool sameType = true;
      for (const TShellItemProperties& p : Items) {
        if (!p.IsFolder) total += p.Size;
        sameType = sameType && p.Type == Items[0].Type;
      }
      type = Items.empty() ? String() : (sameType ? Items[0].Type : String("Various types"));
      size = FormatFileSize(total);
    }
    const struct {
      const char* Caption;
      const char* Name;
      const String& Value;
    } rows[] = {{"Name:", "NameValue", name},         {"Type:", "TypeValue", type},
                {"Location:", "LocationValue", location}, {"Size:", "SizeValue", size},
                {"Modified:", "ModifiedValue", modified}, {"Permissions:", "PermissionsValue", permissions}};
    // Six 22 px rows from y = 12 end at y = 144, so the button sits at y = 156 and x = 327. The
    // client area is 414 by 193.
    const int margin = 12, rowH = 22, labelW = 90, valueW = 300;
    int y = margin;
    for (const auto& r : rows) {
      auto* caption = new TLabel(form);
      caption->SetParent(form);
      caption->SetCaption(r.Caption);
      caption->SetBounds(margin, y, labelW, rowH);
      auto* value = new TLabel(form);
      value->SetName(r.Name);
      value->SetParent(form);
      value->SetShowAccelChar(false);
      value->SetAutoSize(false);
      value->SetCaption(r.Value);
      value->SetBounds(margin + labelW, y, valueW, rowH);
      y += rowH;
    }
    auto* ok = new TButton(form);
    ok->SetName("OKButton");
    ok->SetParent(form);
    ok->SetCaption("OK");
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    // Being both default and cancel, the button closes the dialog with mrOk on Enter and on
    // Escape.
    ok->SetCancel(true);
    const int width = margin * 2 + labelW + valueW;
    ok->SetBounds(width - margin - 75, y + margin, 75, 25);
    form->SetClientSize(width, y + margin + 25 + margin);
    form->SetActiveControl(ok);
  } catch (...) {
    Free(form);
    throw;
  }
  return form;
}

void ShowShellPropertiesDialog(const std::vector<TShellItemProperties>& Items) {
  std::unique_ptr<TForm> form(CreateShellPropertiesDialog(Items));
  form->ShowModal();
}

}  // namespace kalvora
