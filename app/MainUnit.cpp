/*
 * Builds the main window from its MAINUNIT form description, loads compiled-in pictures into its
 * image collection and image lists, and swaps page frames into the client area as link-bar entries
 * are clicked. DemoPages maps link-bar indexes to class names; FindClass turns a name into a
 * factory. The current frame is freed unless it already has the wanted class. DemoStyles and
 * StyleItems are parallel lists indexed by ChooseStyle, so their orders must stay in step.
 */
#include "app/MainUnit.h"

#include "app/DemoUnits.h"

#include "platform/graphics/bitmap.h"
#include "platform/streaming/resources.h"
#include "platform/themes/stylemanager.h"

namespace kalvora {

// Pages read this for the shared image collection, so it must be set before any page is built.
TMainForm* MainForm = nullptr;

KV_IMPLEMENT_CLASS(TMainForm) {
  r.Field("kvPanel1", &TMainForm::kvPanel1);
  r.Field("ImageList1", &TMainForm::ImageList1);
  r.Field("PopupMenu1", &TMainForm::PopupMenu1);
  r.Field("WindowsStyle", &TMainForm::WindowsStyle);
  r.Field("Style1", &TMainForm::Style1);
  r.Field("Style2", &TMainForm::Style2);
  r.Field("kvButton1", &TMainForm::kvButton1);
  r.Field("kvButton2", &TMainForm::kvButton2);
  r.Field("kvButton3", &TMainForm::kvButton3);
  r.Field("kvButton4", &TMainForm::kvButton4);
  r.Field("kvEdit1", &TMainForm::kvEdit1);
  r.Field("Style3", &TMainForm::Style3);
  r.Field("kvImageCollection1", &TMainForm::kvImageCollection1);
  r.Field("Style4", &TMainForm::Style4);
  r.Field("kvLinkBar1", &TMainForm::kvLinkBar1);
  r.Field("ImageList2", &TMainForm::ImageList2);
  r.Field("ImageList3", &TMainForm::ImageList3);
  r.Method("FormCreate", &TMainForm::FormCreate);
  r.Method("kvLinkBar1ItemClick", &TMainForm::kvLinkBar1ItemClick);
  r.Method("WindowsStyleClick", &TMainForm::WindowsStyleClick);
  r.Method("Style1Click", &TMainForm::Style1Click);
  r.Method("Style2Click", &TMainForm::Style2Click);
  r.Method("Style3Click", &TMainForm::Style3Click);
  r.Method("Style4Click", &TMainForm::Style4Click);
  r.Method("kvButton4Click", &TMainForm::kvButton4Click);
}

// Indexes 0, 7, 11 and 13, and any past 14, have no entry. Clicking one of them gets null from
// DemoPageClass and leaves the shown page in place.
const std::vector<TDemoPage>& DemoPages() {
  static const std::vector<TDemoPage> pages = {
      {1, "TStandardFrame1"},  {2, "TStandardFrame2"},  {3, "TStandardFrame3"}, {4, "TStandardFrame4"},
      {5, "TStandardFrame5"},  {6, "TStandardFrame6"},  {8, "TAdvancedFrame1"}, {9, "TAdvancedFrame2"},
      {10, "TAdvancedFrame3"}, {12, "TShellFrame"},     {14, "TAboutFrame"},
  };
  return pages;
}

// A linear search that returns the first match, so a duplicate index would resolve to its earlier
// entry.
const char* DemoPageClass(int ItemIndex) {
  for (const TDemoPage& p : DemoPages())
    if (p.ItemIndex == ItemIndex) return p.ClassName;
  return nullptr;
}

const std::vector<TDemoStyle>& DemoStyles() {
  // "Tablet Dark" is registered as "TabletDark".
  static const std::vector<TDemoStyle> styles = {
      {"Windows", TStyleManager::SystemStyleName, kvpsPanel},
      {"Glossy", "Glossy", kvpsToolBar},
      {"Sapphire Kamri", "Sapphire Kamri", kvpsPanel},
      {"Aqua Light Slate", "Aqua Light Slate", kvpsPanel},
      {"Tablet Dark", "TabletDark", kvpsToolBar},
  };
  return styles;
}

namespace {
// Reads one RCDATA resource as a bitmap and adds it to the list with no mask.
void LoadStrip(TImageList* List, const char* Resource) {
  std::span<const uint8_t> bytes = ResourceBytes(Resource, RT_RCDATA);
  TBitmap strip;
  strip.LoadFromMemory(bytes.data(), bytes.size());
  List->Add(&strip, nullptr);
}
}  // namespace

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) {
  InitComponent(DemoFormText("MAINUNIT"));
  // Pictures load after InitComponent because the reader is what makes the collection and the
  // lists.
  LoadPictures();
}

void TMainForm::LoadPictures() {
  static const char* const wallpapers[] = {"DEMO_WALLPAPER0", "DEMO_WALLPAPER1", "DEMO_WALLPAPER2", "DEMO_WALLPAPER3"};
  // Only four wallpaper names exist, so a collection with fewer items loads fewer, and any items
  // past four are not touched.
  const int count = std::min(kvImageCollection1->Count(), 4);
  for (int i = 0; i < count; ++i) {
    std::span<const uint8_t> bytes = ResourceBytes(wallpapers[i], RT_RCDATA);
    kvImageCollection1->Images()->Items(i)->Picture()->LoadFromMemory(bytes.data(), bytes.size());
  }
  LoadStrip(ImageList1, "DEMO_GLYPHS48");
  LoadStrip(ImageList2, "DEMO_GLYPHS16");
  LoadStrip(ImageList3, "DEMO_GLYPHS32");
}

void TMainForm::FormCreate(TObject*) {
  // With no page recorded, the first item click builds a page instead of comparing against an old
  // one.
  CurrentFrame = nullptr;
  // Marks the first page's entry, which builds the page before the window is first shown.
  kvLinkBar1->SetItemIndex(1);
}

void TMainForm::kvLinkBar1ItemClick(TObject*) {
  // A click that arrives while a switch is under way is dropped rather than nested.
  if (FrameChanging) return;
  FrameChanging = true;
  // Cleared however the switch ends, also when building a page fails.
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FrameChanging};

  const char* className = DemoPageClass(kvLinkBar1->ItemIndex());
  // Reaching this return still clears FrameChanging through the guard's destructor.
  if (!className) return;  // a header, or no entry: the page shown stays
  const TClassInfo* cls = FindClass(className);
  // The old frame is kept if its class is the wanted one or derives from it, as when the shown
  // entry is clicked again. Otherwise, including when the class is unknown, it is unlinked from
  // CurrentFrame first, then hidden and freed.
  if (CurrentFrame && !(cls && CurrentFrame->ClassType().InheritsFrom(*cls))) {
    TFrame* old = CurrentFrame;
    CurrentFrame = nullptr;
    old->Hide();
    Free(old);
  }
  // A page whose class is not part of the program: the client area stays empty.
  if (CurrentFrame || !cls || !cls->Factory()) return;
  // The factory receives the window as owner, which matches CurrentFrame being owned by the
  // window.
  TComponent* made = cls->Factory()(this);
  // A factory result that is not a frame is freed before the throw, and the guard still clears
  // FrameChanging.
  auto* frame = dynamic_cast<TFrame*>(made);
  if (!frame) {
    Free(made);
    throw EInvalidOperation(String(className) + " is not a page");
  }
  CurrentFrame = frame;
  // The frame starts below the header and right of the link bar. For example, a 900×600 window
  // with a 200-wide bar and a 60-high header gives a 700×540 frame at (200,60). alClient is set
  // last to keep the frame filling that area.
  frame->SetBounds(kvLinkBar1->Width(), kvPanel1->Height(), Width() - kvLinkBar1->Width(), Height() - kvPanel1->Height());
  frame->SetParent(this);
  frame->Show();
  frame->SetAlign(alClient);
}

std::vector<TMenuItem*> TMainForm::StyleItems() const { return {WindowsStyle, Style1, Style2, Style3, Style4}; }

void TMainForm::ChooseStyle(size_t Index) {
  // at() throws std::out_of_range for an index past the five styles, before anything changes.
  const TDemoStyle& style = DemoStyles().at(Index);
  TStyleManager::SetStyle(style.StyleName);
  // Only panel over panel is skipped, since that set would leave the kind unchanged. Glossy to
  // Sapphire Kamri sets kvpsPanel; Sapphire Kamri to Aqua Light Slate leaves it.
  if (style.HeaderKind == kvpsToolBar || kvPanel1->StyleKind() != kvpsPanel) kvPanel1->SetStyleKind(style.HeaderKind);
  // StyleItems lists the same five entries in the same order, so Index checks the matching menu
  // item.
  StyleItems()[Index]->SetChecked(true);
}

void TMainForm::WindowsStyleClick(TObject*) { ChooseStyle(0); }
void TMainForm::Style1Click(TObject*) { ChooseStyle(1); }
void TMainForm::Style2Click(TObject*) { ChooseStyle(2); }
void TMainForm::Style3Click(TObject*) { ChooseStyle(3); }
void TMainForm::Style4Click(TObject*) { ChooseStyle(4); }

void TMainForm::kvButton4Click(TObject*) { OpenHomePage(); }

}  // namespace kalvora
