// Overlay images: an image list's overlays drawn over an image (a link's arrow over a file's
// icon), kept on their images when the list changes, and drawn by the tree view, the list view
// (its own items and owner data) and the extended combo box (face and list), in the native look
// and under a custom style, and kept in form descriptions.
#include <functional>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/stylemanager.h"
#include "platform/widgets/comboboxex.h"
#include "platform/widgets/listview.h"
#include "platform/widgets/treeview.h"
#include "platform/widgets/widgetmsgs.h"
#include "platform/windows/window.h"
#include "support.h"

using namespace kalvora;
using namespace kvtest;

namespace {

constexpr uint32_t kBase = 0x1E7B34;  // the item's image: a dark green square
constexpr uint32_t kMark = 0xFF00FF;  // the overlay: a magenta corner, transparent elsewhere
constexpr int kMarkSize = 6;

struct OverlayTest : WidgetTest {
  void TearDown() override {
    TStyleManager::SetStyle(TStyleManager::SystemStyleName);
    WidgetTest::TearDown();
  }
  // Image 0: the green square; image 1: the mark in the bottom-left corner; image 1 is overlay 0.
  static TCustomImageList* Images(TComponent* Owner, int Size = 16) {
    TCustomImageList* images = SolidImages(Owner, Size, {kBase});
    TSurface mark(Size, Size);
    for (int y = Size - kMarkSize; y < Size; ++y)
      for (int x = 0; x < kMarkSize; ++x) mark.Row(y)[x] = 0xFF000000u | kMark;
    images->AddPixels(mark);
    EXPECT_TRUE(images->Overlay(1, 0));
    return images;
  }
  // Pixels of a colour in a part of a shot.
  static int Count(const TShot& Shot, const TRect& R, uint32_t Rgb) {
    int n = 0;
    for (int y = std::max(0, R.Top); y < std::min(Shot.Height, R.Bottom); ++y)
      for (int x = std::max(0, R.Left); x < std::min(Shot.Width, R.Right); ++x) n += Shot.At(x, y) == Rgb;
    return n;
  }
  static TShot ShotOfWindow(HWND Wnd) {
    TSurface s;
    Headless::CaptureWindow(Wnd, &s, true);
    TShot shot;
    shot.Width = s.Width();
    shot.Height = s.Height();
    for (int y = 0; y < s.Height(); ++y) shot.Pixels.insert(shot.Pixels.end(), s.Row(y), s.Row(y) + s.Width());
    return shot;
  }
};

// What a drawing with an overlay leaves at the image's corners: the mark bottom left, the image
// elsewhere.
struct TCorners {
  uint32_t BottomLeft, TopRight;
};
TCorners DrawnCorners(const std::function<void(TCanvas*)>& Draw) {
  TBitmap b;
  b.SetSize(16, 16);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect(0, 0, 16, 16));
  Draw(b.Canvas());
  return {b.Surface().Row(15)[0] & 0xFFFFFF, b.Surface().Row(0)[15] & 0xFFFFFF};
}

TEST_F(OverlayTest, ImageListsDrawAnOverlayOverTheImage) {
  TForm* f = MakeForm();
  TCustomImageList* images = Images(f);
  EXPECT_EQ(images->OverlayImage(0), 1);
  EXPECT_EQ(images->OverlayImage(1), -1);
  // Through the list and through its handle.
  TCorners a = DrawnCorners([&](TCanvas* c) { images->DrawOverlay(c, 0, 0, 0, 0); });
  EXPECT_EQ(a.BottomLeft, kMark);
  EXPECT_EQ(a.TopRight, kBase);
  TCorners b = DrawnCorners([&](TCanvas* c) { ImageList_Draw(images->Handle(), 0, c->Handle(), 0, 0, INDEXTOOVERLAYMASK(1)); });
  EXPECT_EQ(b.BottomLeft, kMark);
  TCorners plain = DrawnCorners([&](TCanvas* c) { images->Draw(c, 0, 0, 0); });
  EXPECT_EQ(plain.BottomLeft, kBase) << "no overlay asked for";
  TCorners none = DrawnCorners([&](TCanvas* c) { images->DrawOverlay(c, 0, 0, 0, 5); });
  EXPECT_EQ(none.BottomLeft, kBase) << "an overlay that names no image draws nothing more";
  // Disabled: the mark is drawn grey like the image.
  TCorners grey = DrawnCorners([&](TCanvas* c) { images->DrawOverlay(c, 0, 0, 0, 0, false); });
  EXPECT_NE(grey.BottomLeft, kMark);
  EXPECT_NE(grey.BottomLeft, grey.TopRight);
  // Bad numbers and images are refused and change nothing.
  EXPECT_FALSE(images->Overlay(2, 0));
  EXPECT_FALSE(images->Overlay(0, kOverlayCount));
  EXPECT_FALSE(ImageList_SetOverlayImage(images->Handle(), 0, 0));
  EXPECT_FALSE(ImageList_SetOverlayImage(images->Handle(), 9, 1));
  EXPECT_EQ(images->OverlayImage(0), 1);
  EXPECT_TRUE(ImageList_SetOverlayImage(images->Handle(), 1, 2));
  EXPECT_EQ(images->OverlayImage(1), 1);
  // The overlays stay on their images as images move or go.
  images->Move(1, 0);
  EXPECT_EQ(images->OverlayImage(0), 0);
  images->Move(0, 1);
  EXPECT_EQ(images->OverlayImage(0), 1);
  images->Delete(0);
  EXPECT_EQ(images->OverlayImage(0), 0);
  images->Delete(0);
  EXPECT_EQ(images->OverlayImage(0), -1);
  EXPECT_EQ(images->OverlayImage(1), -1);
  // A copy takes them along.
  TCustomImageList* source = Images(f);
  auto* copy = New<TImageList>(f);
  copy->Assign(source);
  EXPECT_EQ(copy->OverlayImage(0), 1);
}

// The tree view, the list view (own items and owner data) and the extended combo box draw an
// item's overlay over its image, and an item without one plainly: in the native look and under a
// custom style (whose hook draws the extended combo box).
TEST_F(OverlayTest, ItemWidgetsDrawOverlaysInTheNativeAndACustomLook) {
  const int mark = kMarkSize * kMarkSize;
  for (const char* style : {static_cast<const char*>(nullptr), "Glossy"}) {
    SCOPED_TRACE(style ? style : "native");
    TStyleManager::SetStyle(style ? style : TStyleManager::SystemStyleName);
    TForm* f = MakeForm(30, 30, 620, 320);
    f->Font()->SetName("DejaVu Sans");
    TCustomImageList* images = Images(f);

    auto* tree = New<TTreeView>(f);
    tree->SetParent(f);
    tree->SetBounds(10, 10, 180, 120);
    tree->SetImages(images);
    TTreeNode* link = tree->Items()->Add(nullptr, "Link");
    TTreeNode* plain = tree->Items()->Add(nullptr, "Plain");
    link->SetImageIndex(0);
    link->SetSelectedIndex(0);
    link->SetOverlayIndex(0);
    plain->SetImageIndex(0);
    plain->SetSelectedIndex(0);

    auto* list = New<TListView>(f);
    list->SetParent(f);
    list->SetBounds(200, 10, 180, 120);
    list->SetViewStyle(vsReport);
    list->Columns()->Add()->SetWidth(150);
    list->SetSmallImages(images);
    TListItem* li = list->Items()->Add();
    li->SetCaption("Link");
    li->SetImageIndex(0);
    li->SetOverlayIndex(0);
    TListItem* lp = list->Items()->Add();
    lp->SetCaption("Plain");
    lp->SetImageIndex(0);

    auto* data = New<TListView>(f);
    data->SetParent(f);
    data->SetBounds(390, 10, 180, 120);
    data->SetViewStyle(vsReport);
    data->Columns()->Add()->SetWidth(150);
    data->SetSmallImages(images);
    data->SetOwnerData(true);
    data->OnData = [](TObject*, TListItem* it) {
      it->SetCaption(it->Index() == 0 ? "Link" : "Plain");
      it->SetImageIndex(0);
      it->SetOverlayIndex(it->Index() == 0 ? 0 : -1);
    };
    data->Items()->SetCount(2);

    auto* combo = New<TComboBoxEx>(f);
    combo->SetParent(f);
    combo->SetBounds(10, 150, 200, 24);
    combo->SetStyle(csExDropDownList);
    combo->SetImages(images);
    combo->ItemsEx()->AddItem("Link", 0, 0, 0);
    combo->ItemsEx()->AddItem("Plain", 0, 0);
    combo->SetItemIndex(0);
    f->Show();
    Application->ProcessMessages();

    {
      // For looking at: build/sheets/overlays-<look>.png.
      TSurface screen, shot;
      ASSERT_TRUE(Headless::CaptureScreen(&screen));
      TPoint origin = f->ClientToScreen(TPoint(0, 0));
      shot.SetSize(f->ClientWidth(), 190);
      for (int y = 0; y < shot.Height(); ++y) std::copy_n(screen.Row(origin.Y + y) + origin.X, shot.Width(), shot.Row(y));
      EXPECT_TRUE(Headless::SavePNG(shot, String(KV_SHEETS_DIR) + "/overlays-" + (style ? "glossy" : "native") + ".png"));
    }
    TShot t = Shot(tree);
    EXPECT_EQ(Count(t, link->DisplayRect(false), kMark), mark) << "the tree's linked node";
    EXPECT_EQ(Count(t, plain->DisplayRect(false), kMark), 0) << "the tree's plain node";
    EXPECT_GT(Count(t, plain->DisplayRect(false), kBase), 0);
    TShot l = Shot(list);
    EXPECT_EQ(Count(l, li->DisplayRect(drBounds), kMark), mark) << "the list view's linked item";
    EXPECT_EQ(Count(l, lp->DisplayRect(drBounds), kMark), 0);
    TShot d = Shot(data);
    EXPECT_EQ(Count(d, TRect(0, 0, d.Width, d.Height), kMark), mark) << "owner data: one linked item";
    TShot face = Shot(combo);
    EXPECT_EQ(Count(face, TRect(0, 0, face.Width, face.Height), kMark), mark) << "the combo's face shows the link";
    combo->SetItemIndex(1);
    Application->ProcessMessages();
    TShot face2 = Shot(combo);
    EXPECT_EQ(Count(face2, TRect(0, 0, face2.Width, face2.Height), kMark), 0);
    combo->SetDroppedDown(true);
    Application->ProcessMessages();
    TShot dropped = ShotOfWindow(combo->ListHandle());
    EXPECT_EQ(Count(dropped, TRect(0, 0, dropped.Width, dropped.Height), kMark), mark) << "the list shows one link";
    combo->SetDroppedDown(false);
    // An overlay taken away goes from the screen.
    link->SetOverlayIndex(-1);
    li->SetOverlayIndex(-1);
    Application->ProcessMessages();
    TShot after = Shot(tree);
    EXPECT_EQ(Count(after, TRect(0, 0, after.Width, after.Height), kMark), 0);
    EXPECT_EQ(Count(Shot(list), li->DisplayRect(drBounds), kMark), 0);
    Free(f);
    Forget(f);
  }
}

TEST_F(OverlayTest, OverlaysOfNodesAndItemsSurviveNewWindowsAndDescriptions) {
  TForm* f = MakeForm();
  auto* tree = New<TTreeView>(f);
  tree->SetName("Tree");
  tree->SetParent(f);
  TTreeNode* n = tree->Items()->Add(nullptr, "Link");
  n->SetOverlayIndex(3);
  EXPECT_EQ(n->OverlayIndex(), 3);
  n->SetOverlayIndex(kOverlayCount);
  EXPECT_EQ(n->OverlayIndex(), -1) << "a number past the overlays is none";
  n->SetOverlayIndex(2);
  tree->SetBorderStyle(bsNone);  // a new window
  EXPECT_EQ(n->OverlayIndex(), 2);
  auto* list = New<TListView>(f);
  list->SetName("List");
  TListItem* it = list->Items()->Add();
  it->SetOverlayIndex(4);  // no window yet
  list->SetParent(f);
  EXPECT_EQ(it->OverlayIndex(), 4);
  EXPECT_EQ(SendMessage(list->Handle(), LVM_GETITEMSTATE, 0, LVIS_OVERLAYMASK), static_cast<LRESULT>(INDEXTOOVERLAYMASK(5)));
  // Written after what a node or item always has (descriptions without it read as before).
  const String written = WriteComponentToText(f);
  auto* again = New<TForm>(nullptr);
  ReadComponentFromText(again, written);
  auto* tree2 = static_cast<TTreeView*>(again->FindComponent("Tree"));
  auto* list2 = static_cast<TListView*>(again->FindComponent("List"));
  ASSERT_TRUE(tree2 && list2);
  EXPECT_EQ(tree2->Items()->Item(0)->OverlayIndex(), 2);
  EXPECT_EQ(list2->Items()->Item(0)->OverlayIndex(), 4);
  Free(again);
}

}  // namespace
