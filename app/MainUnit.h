#pragma once
// The main window of the demonstration: a header panel with its tool buttons and edit, a link
// bar on the left edge that picks the page, and the page itself in the rest of the client
// area. The window is built from its form description (the resource MAINUNIT of type FORM);
// the glyphs of its image lists and the wallpapers of its image collection are the generated
// pictures, compiled in. The pages take their pictures from these components by name
// ("MainForm.ImageList1"), so the window exists, registered as a global root, before any page.
#include <vector>

#include "kv/kvAdvancedControls/kvLinkBar.h"
#include "kv/kvControls/kvButtons.h"
#include "kv/kvControls/kvEdits.h"
#include "kv/kvControls/kvPanels.h"
#include "kv/kvImageCollection/kvImageCollection.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"

namespace kalvora {

// A page of the demonstration: the link-bar entry that shows it and its frame class. A page
// whose class is not part of the program shows an empty client area.
struct TDemoPage {
  int ItemIndex;
  const char* ClassName;
};
const std::vector<TDemoPage>& DemoPages();
// The page class of a link-bar entry (null for headers and entries without a page).
const char* DemoPageClass(int ItemIndex);

// A choice of the "Style" menu: the style it activates and the header panel's kind after it.
struct TDemoStyle {
  const char* Caption;
  const char* StyleName;
  TkvPanelStyleKind HeaderKind;
};
const std::vector<TDemoStyle>& DemoStyles();

class TMainForm : public TForm {
  KV_CLASS(TMainForm, TForm)
public:
  explicit TMainForm(TComponent* AOwner);

  // Published fields, set by the form reader, in the order of the description.
  TkvPanel* kvPanel1 = nullptr;
  TImageList* ImageList1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* WindowsStyle = nullptr;
  TMenuItem* Style1 = nullptr;
  TMenuItem* Style2 = nullptr;
  TkvButton* kvButton1 = nullptr;
  TkvButton* kvButton2 = nullptr;
  TkvButton* kvButton3 = nullptr;
  TkvButton* kvButton4 = nullptr;
  TkvEdit* kvEdit1 = nullptr;
  TMenuItem* Style3 = nullptr;
  TkvImageCollection* kvImageCollection1 = nullptr;
  TMenuItem* Style4 = nullptr;
  TkvLinkBar* kvLinkBar1 = nullptr;
  TImageList* ImageList2 = nullptr;
  TImageList* ImageList3 = nullptr;

  // The page now shown (owned by the window), or null.
  TFrame* CurrentFrame = nullptr;

  // Published methods, named by the description.
  void FormCreate(TObject* Sender);
  // Shows the page of the link bar's ItemIndex; the page already shown stays as it is.
  void kvLinkBar1ItemClick(TObject* Sender);
  void WindowsStyleClick(TObject* Sender);
  void Style1Click(TObject* Sender);
  void Style2Click(TObject* Sender);
  void Style3Click(TObject* Sender);
  void Style4Click(TObject* Sender);
  // Opens the project's home page with the desktop's opener.
  void kvButton4Click(TObject* Sender);

  // The menu items of DemoStyles(), in that order.
  std::vector<TMenuItem*> StyleItems() const;
  // Activates the style of DemoStyles()[Index] as its menu item would.
  void ChooseStyle(size_t Index);

private:
  void LoadPictures();
  bool FrameChanging = false;
};

// The main window once made (Application->CreateForm sets it before OnCreate runs).
extern TMainForm* MainForm;

}  // namespace kalvora
