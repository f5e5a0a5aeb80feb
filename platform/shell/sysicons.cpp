// The system image lists: icons of 16 and 32 pixels, one index per icon name in both lists,
// from the icon theme or, where the theme has none, from glyphs drawn here.
#include <cairo.h>

#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/shell/icontheme.h"
#include "platform/shell/internal.h"
#include "platform/shell/mimedb.h"

namespace kalvora {

namespace {
// gGlyphCount is not drawn; it sets the size of TSystemIcons::Glyph.
enum TGlyph { gDocument, gFolder, gFolderOpen, gHome, gComputer, gDrive, gRemovable, gTrash, gNetwork, gPrinter,
              gDesktop, gLink, gGlyphCount };

struct TRGB {
  double R, G, B;
};
// The fill keeps the path, so an Outline that follows strokes the same shape.
void Fill(cairo_t* cr, TRGB c) {
  cairo_set_source_rgb(cr, c.R, c.G, c.B);
  cairo_fill_preserve(cr);
}
// Stroking clears the path, so the next shape starts fresh.
void Outline(cairo_t* cr, TRGB c, double width) {
  cairo_set_source_rgb(cr, c.R, c.G, c.B);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// The glyphs, designed on a 16-unit grid and scaled to the icon size.
std::shared_ptr<TSurface> DrawGlyph(TGlyph g, int size) {
  auto s = std::make_shared<TSurface>(size, size);
  cairo_surface_t* cs = s->CairoSurface();
  cairo_t* cr = cairo_create(cs);
  // Example: at 32 pixels k is 2, so the 16-unit design fills the surface.
  const double k = size / 16.0;
  cairo_scale(cr, k, k);
  // The width is in design units: at 16 pixels k is 1 and the line is 1 unit, or 1 pixel; at 32
  // pixels it is 0.5 × 1.5 = 0.75 units, which is 1.5 pixels.
  const double line = 1.0 / k * (size >= 32 ? 1.5 : 1.0);
  const TRGB paper{0.98, 0.98, 0.97}, ink{0.35, 0.37, 0.40}, amber{0.93, 0.71, 0.29}, amberDark{0.72, 0.50, 0.13},
      steel{0.70, 0.73, 0.77}, blue{0.33, 0.55, 0.85}, green{0.36, 0.66, 0.36};
  switch (g) {
    case gDocument:
      cairo_move_to(cr, 3.5, 1.5);
      cairo_line_to(cr, 10, 1.5);
      cairo_line_to(cr, 12.5, 4);
      cairo_line_to(cr, 12.5, 14.5);
      cairo_line_to(cr, 3.5, 14.5);
      cairo_close_path(cr);
      Fill(cr, paper);
      Outline(cr, ink, line);
      // This builds four rule lines at y = 6, 8, 10 and 12 and strokes them together in one steel
      // Outline.
      for (double y = 6; y <= 12; y += 2) {
        cairo_move_to(cr, 5.5, y);
        cairo_line_to(cr, 10.5, y);
      }
      Outline(cr, steel, line);
      break;
    case gFolder:
    case gFolderOpen:
      cairo_move_to(cr, 1.5, 3.5);
      cairo_line_to(cr, 6, 3.5);
      cairo_line_to(cr, 7.5, 5);
      cairo_line_to(cr, 14.5, 5);
      cairo_line_to(cr, 14.5, 13.5);
      cairo_line_to(cr, 1.5, 13.5);
      cairo_close_path(cr);
      // The back of the folder is drawn dark, including its tab; the lighter front at 568 covers
      // its lower part.
      Fill(cr, amberDark);
      Outline(cr, amberDark, line);
      if (g == gFolder)
        cairo_rectangle(cr, 1.5, 6.5, 13, 7);
      else {
        cairo_move_to(cr, 3.5, 7.5);
        cairo_line_to(cr, 15.5, 7.5);
        cairo_line_to(cr, 13.5, 13.5);
        cairo_line_to(cr, 1.5, 13.5);
        cairo_close_path(cr);
      }
      Fill(cr, amber);
      Outline(cr, amberDark, line);
      break;
    case gHome:
      cairo_move_to(cr, 8, 1.5);
      cairo_line_to(cr, 14.5, 8);
      cairo_line_to(cr, 12.5, 8);
      cairo_line_to(cr, 12.5, 14.5);
      cairo_line_to(cr, 3.5, 14.5);
      cairo_line_to(cr, 3.5, 8);
      cairo_line_to(cr, 1.5, 8);
      cairo_close_path(cr);
      Fill(cr, paper);
      Outline(cr, ink, line);
      cairo_rectangle(cr, 6.5, 9.5, 3, 5);
      Fill(cr, amber);
      Outline(cr, ink, line);
      break;
    case gComputer:
    case gDesktop:
      cairo_rectangle(cr, 1.5, 2.5, 13, 9);
      Fill(cr, ink);
      Outline(cr, ink, line);
      cairo_rectangle(cr, 2.5, 3.5, 11, 7);
      Fill(cr, g == gDesktop ? green : blue);
      // The screen rectangle is still the current path after Fill; dropping it keeps it out of the
      // stand's fill and outline.
      cairo_new_path(cr);
      cairo_rectangle(cr, 5.5, 12.5, 5, 2);
      Fill(cr, steel);
      Outline(cr, ink, line);
      break;
    case gDrive:
    case gRemovable:
      cairo_rectangle(cr, 1.5, g == gDrive ? 5.5 : 6.5, 13, g == gDrive ? 6 : 5);
      Fill(cr, steel);
      Outline(cr, ink, line);
      cairo_arc(cr, 12, 9, 1, 0, 2 * M_PI);
      Fill(cr, green);
      // This drops the lamp's arc so that the removable label is not combined with it.
      cairo_new_path(cr);
      if (g == gRemovable) {
        cairo_rectangle(cr, 4.5, 3.5, 5, 3);
        Fill(cr, paper);
        Outline(cr, ink, line);
      }
      break;
    case gTrash:
      cairo_move_to(cr, 3.5, 4.5);
      cairo_line_to(cr, 12.5, 4.5);
      cairo_line_to(cr, 11.5, 14.5);
      cairo_line_to(cr, 4.5, 14.5);
      cairo_close_path(cr);
      Fill(cr, steel);
      Outline(cr, ink, line);
      cairo_rectangle(cr, 2.5, 2.5, 11, 2);
      Fill(cr, steel);
      Outline(cr, ink, line);
      break;
    case gNetwork:
      cairo_arc(cr, 8, 8, 6.5, 0, 2 * M_PI);
      Fill(cr, blue);
      Outline(cr, ink, line);
      cairo_move_to(cr, 1.5, 8);
      cairo_line_to(cr, 14.5, 8);
      cairo_move_to(cr, 8, 1.5);
      cairo_line_to(cr, 8, 14.5);
      Outline(cr, paper, line);
      break;
    case gPrinter:
      cairo_rectangle(cr, 4.5, 1.5, 7, 5);
      Fill(cr, paper);
      Outline(cr, ink, line);
      cairo_rectangle(cr, 1.5, 6.5, 13, 6);
      Fill(cr, steel);
      Outline(cr, ink, line);
      cairo_rectangle(cr, 4.5, 10.5, 7, 4);
      Fill(cr, paper);
      Outline(cr, ink, line);
      break;
    case gLink:
      // A badge for the lower left corner: a white box with an arrow bending up to the right.
      cairo_rectangle(cr, 0.5, 8.5, 7, 7);
      Fill(cr, paper);
      Outline(cr, ink, line);
      cairo_move_to(cr, 2.5, 14);
      cairo_curve_to(cr, 2.5, 11.5, 3.5, 11, 5.5, 11);
      Outline(cr, blue, line * 1.5);
      cairo_move_to(cr, 4.5, 9.5);
      cairo_line_to(cr, 6.8, 11);
      cairo_line_to(cr, 4.5, 12.5);
      cairo_close_path(cr);
      Fill(cr, blue);
      Outline(cr, blue, line * 0.5);
      break;
    // The count value draws nothing and yields a blank surface.
    case gGlyphCount: break;
  }
  cairo_destroy(cr);
  // Flushing makes the drawn pixels visible to code that reads the surface directly.
  cairo_surface_flush(cs);
  return s;
}

// All fields are guarded by Lock. Every index is valid in both lists at once, because images are
// only ever appended, in pairs.
struct TSystemIcons {
  std::mutex Lock;
  TCustomImageList* Small = nullptr;
  TCustomImageList* Large = nullptr;
  std::shared_ptr<TIconLookup> Lookup;        // the theme the caches below belong to
  std::unordered_map<String, int> ByName;     // icon name -> index
  // Keys such as "place:home" or "type:" plus a content type; this map also caches answers that
  // fell back to a glyph.
  std::unordered_map<String, int> ByKey;      // a question asked before (type, place) -> index
  // -1 means the glyph has not been added yet.
  int Glyph[gGlyphCount];

  TSystemIcons() {
    for (int& g : Glyph) g = -1;
  }
  void EnsureLists() {
    // Callers hold Lock, and only the first call creates the lists.
    if (Small) return;
    // The lists live as long as the process: native controls hold their handles.
    Small = new TCustomImageList(nullptr);
    Small->SetColorDepth(cd32Bit);
    Small->SetSize(16, 16);
    Large = new TCustomImageList(nullptr);
    Large->SetColorDepth(cd32Bit);
    Large->SetSize(32, 32);
    // The document glyph is added first, so index 0 is the generic document.
    GlyphIndex(gDocument);  // index 0
    // Overlay kShellLinkOverlay of both lists: the badge of links.
    const int link = GlyphIndex(gLink);
    // The badge is registered as an overlay and not as an icon of its own; both lists use the same
    // image index for it.
    Small->Overlay(link, static_cast<TOverlay>(kShellLinkOverlay));
    Large->Overlay(link, static_cast<TOverlay>(kShellLinkOverlay));
  }
  int Add(const TSurface& s16, const TSurface& s32) {
    // Both lists get an image on each call, so the small list's index also names the large image.
    const int index = Small->AddPixels(s16);
    Large->AddPixels(s32);
    return index;
  }
  int GlyphIndex(TGlyph g) {
    // Each glyph is drawn at both sizes only once; later calls return the stored index.
    if (Glyph[g] < 0) Glyph[g] = Add(*DrawGlyph(g, 16), *DrawGlyph(g, 32));
    return Glyph[g];
  }
  // The first of Names the theme has, else the glyph.
  int Index(const String& Key, const std::vector<String>& Names, TGlyph Fallback) {
    std::lock_guard<std::mutex> guard(Lock);
    EnsureLists();
    // When the shared theme object changes, both caches are emptied so that names are looked up
    // again. Images already added stay in the lists, and indices handed out earlier still show
    // them.
    std::shared_ptr<TIconLookup> lookup = SharedIconLookup();
    if (lookup != Lookup) {
      Lookup = lookup;
      ByName.clear();
      ByKey.clear();
    }
    auto known = ByKey.find(Key);
    if (known != ByKey.end()) return known->second;
    int index = -1;
    for (const String& name : Names) {
      auto n = ByName.find(name);
      if (n != ByName.end()) {
        index = n->second;
        break;
      }
      // If the theme has the icon at only one size, that file is used for both lists.
      const String p16 = lookup->Find(name, 16), p32 = lookup->Find(name, 32);
      if (p16.empty() && p32.empty()) continue;
      auto s16 = LoadIconFile(p16.empty() ? p32 : p16, 16);
      auto s32 = LoadIconFile(p32.empty() ? p16 : p32, 32);
      // If either image fails to load, the next name is tried.
      if (!s16 || !s32) continue;
      index = Add(*s16, *s32);
      ByName[name] = index;
      break;
    }
    if (index < 0) index = GlyphIndex(Fallback);
    // The fallback is cached too, so the theme is not asked again for this key until it changes.
    ByKey[Key] = index;
    return index;
  }
};
TSystemIcons& Icons() {
  static TSystemIcons icons;
  return icons;
}
}  // namespace

TCustomImageList* SystemImages(bool Large) {
  TSystemIcons& i = Icons();
  // The lists are created on first use even when no icon has been asked for yet.
  std::lock_guard<std::mutex> guard(i.Lock);
  i.EnsureLists();
  return Large ? i.Large : i.Small;
}

HIMAGELIST SystemImageList(bool Large) { return SystemImages(Large)->Handle(); }

namespace shellns {

int IconIndexOf(TFolder*, const TItem* Item, bool Open) {
  TSystemIcons& icons = Icons();
  // A null item stands for the desktop, the root of the namespace.
  if (!Item) return icons.Index("place:desktop", {"user-desktop"}, gDesktop);
  switch (Item->Kind) {
    case ikHome: return icons.Index("place:home", {"user-home"}, gHome);
    case ikComputer: return icons.Index("place:computer", {"computer"}, gComputer);
    case ikTrash: return icons.Index("place:trash", {"user-trash"}, gTrash);
    case ikVolume:
      return (Item->Flags & ifRemovable) ? icons.Index("place:removable", {"drive-removable-media"}, gRemovable)
                                         : icons.Index("place:drive", {"drive-harddisk"}, gDrive);
    case ikVirtual:
      // A virtual item named "Printers" gets the printer icon; every other virtual item gets the
      // network icon.
      return Item->Name == "Printers" ? icons.Index("place:printers", {"printer"}, gPrinter)
                                      : icons.Index("place:network", {"network-workgroup", "folder-remote"}, gNetwork);
    case ikFile:
    case ikTrashed:
      if (Item->IsFolder())
        return Open ? icons.Index("folder:open", {"folder-open", "folder"}, gFolderOpen)
                    : icons.Index("folder:closed", {"folder"}, gFolder);
      // Files that are not folders fall through to the lookup by content type below.
      break;
  }
  const String type = TypeOfItem(*Item);
  std::shared_ptr<TMimeDatabase> db = SharedMimeDatabase();
  // The question is the type: a second file of a type costs a hash look-up, no file read.
  TSystemIcons& i = icons;
  {
    std::lock_guard<std::mutex> guard(i.Lock);
    auto known = i.ByKey.find("type:" + type);
    // The cached answer is used only while the theme is unchanged; otherwise Index clears the
    // caches and looks the icon up again. The lock is released before the type database is asked
    // for names.
    if (known != i.ByKey.end() && i.Lookup == SharedIconLookup()) return known->second;
  }
  std::vector<String> names = db->IconNames(type);
  // The generic name comes after the type's own names, so it is tried last before the document
  // glyph.
  names.push_back("application-x-generic");
  return icons.Index("type:" + type, names, gDocument);
}

}  // namespace shellns
}  // namespace kalvora
