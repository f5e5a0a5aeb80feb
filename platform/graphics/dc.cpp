/*
 * Implements device contexts as TDeviceContext objects behind HDC pointers. Creation registers
 * each context in a process-wide set that DeleteDC consults, the state setters exchange fields of
 * the current TDCState, and SaveDC/RestoreDC keep a stack of whole states. Clipping combines three
 * layers into a cached list of banded surface rectangles: the surface bounds, an optional system
 * clip set by the window layer, and the user clip kept in device coordinates. Clip() rebuilds that
 * list only when the surface, its generation, the device origin, the system clip or the user clip
 * changes. Fills and pattern operations turn logical rectangles into surface coordinates and paint
 * through TSpanPainter.
 */
#include "platform/graphics/dc.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/graphics/raster.h"

namespace kalvora {

namespace {
// Live device contexts, so that DeleteDC refuses a stale or foreign pointer.
struct TLiveDCs {
  std::mutex Mutex;
  std::unordered_set<const TDeviceContext*> Set;
};
TLiveDCs& LiveDCs() {
  // The registry is allocated once and never freed, so it remains usable from destructors that run
  // during static teardown.
  static TLiveDCs* live = new TLiveDCs();
  return *live;
}

// "Everything" for clip operations that start from no user clip.
constexpr int kHuge = 1 << 29;
const TRect kEverything{-kHuge, -kHuge, kHuge, kHuge};

void InitState(TDCState& s) {
  // Each new context starts with stock objects selected, so the first SelectObject of each kind
  // has an old handle to return.
  s.Pen = GdiObjectAs<TGdiPen>(GetStockObject(BLACK_PEN));
  s.Brush = GdiObjectAs<TGdiBrush>(GetStockObject(WHITE_BRUSH));
  s.Font = GdiObjectAs<TGdiFont>(GetStockObject(SYSTEM_FONT));
}
}  // namespace

TDeviceContext::TDeviceContext(TSurface* surface) : FFixedSurface(surface) { InitState(FState); }

TDeviceContext::TDeviceContext() : FMemory(true) {
  InitState(FState);
  // A memory context's surface follows whatever bitmap is selected, starting with the default
  // bitmap object.
  FState.Bitmap = DefaultBitmapObject();
}

TDeviceContext::~TDeviceContext() = default;

TSurface* TDeviceContext::Surface() const {
  // A surface context keeps its fixed surface. A memory context uses the selected bitmap's
  // surface, or null when none is selected.
  if (!FMemory) return FFixedSurface;
  return FState.Bitmap ? FState.Bitmap->Surface.get() : nullptr;
}

TRect TDeviceContext::ToSurface(const TRect& r) const {
  TPoint o = LogicalToSurfaceOffset();
  static constexpr long long kLimit = 1 << 29;
  // Sums are formed in 64 bits and clamped to plus or minus 2^29 before narrowing, so no
  // coordinate overflows int. For example, Left = INT_MAX with an offset of 10 becomes 536870912.
  auto at = [](long long v) { return static_cast<int>(std::clamp(v, -kLimit, kLimit)); };
  return TRect(at(static_cast<long long>(r.Left) + o.X), at(static_cast<long long>(r.Top) + o.Y),
               at(static_cast<long long>(r.Right) + o.X), at(static_cast<long long>(r.Bottom) + o.Y));
}

bool PointsInRange(HDC dc, const TPoint* points, int count) {
  // A null context fails. Count 0 still checks the offset, and any point out of range rejects the
  // whole set.
  if (!dc) return false;
  TPoint o = dc->LogicalToSurfaceOffset();
  if (!CoordinateInRange(o.X) || !CoordinateInRange(o.Y)) return false;
  for (int i = 0; i < count; ++i) {
    if (!CoordinateInRange(points[i].X) || !CoordinateInRange(points[i].Y)) return false;
  }
  return true;
}

bool BlockInRange(HDC dc, int x, int y, int w, int h) {
  // The far corner is formed and range-checked in 64 bits, so a block whose end would wrap past
  // int is rejected instead.
  long long r = static_cast<long long>(x) + w, b = static_cast<long long>(y) + h;
  if (!CoordinateInRange(r) || !CoordinateInRange(b)) return false;
  TPoint corners[2] = {{x, y}, {static_cast<int>(r), static_cast<int>(b)}};
  return PointsInRange(dc, corners, 2);
}

void TDeviceContext::SetDeviceOrigin(TPoint p) {
  // The origin only shifts the user clip onto the surface, so the base (surface and system clip)
  // stays cached.
  if (p == FDeviceOrigin) return;
  FDeviceOrigin = p;
  FClipValid = false;
}

void TDeviceContext::SetSystemClip(std::optional<TRegion> rgn) {
  FSystemClip = std::move(rgn);
  FClipValid = false;
  // The system clip is part of the base, so both cached levels must be rebuilt.
  FBaseValid = false;
}

namespace {
// Clips the banded rectangles of a region to r into out (reusing its storage). A band stays a
// band and its spans stay apart; only bands that clipping made equal and touching are merged,
// so the result is the region's own form.
void ClipBanded(const std::vector<TRect>& in, const TRect& r, std::vector<TRect>& out) {
  out.clear();
  size_t prevStart = 0, prevEnd = 0;  // the last band written: out[prevStart, prevEnd)
  for (size_t i = 0; i < in.size();) {
    size_t j = i;
    const size_t bandStart = out.size();
    // A band is the run of consecutive input rectangles sharing one Top. The merge test compares
    // spans by position, so the input must already be in banded order.
    while (j < in.size() && in[j].Top == in[i].Top) {
      TRect c = in[j].Intersect(r);
      if (!c.IsEmpty()) out.push_back(c);
      ++j;
    }
    i = j;
    const size_t bandEnd = out.size();
    // A band clipped away entirely writes nothing and leaves prevStart/prevEnd on the last written
    // band.
    if (bandEnd == bandStart) continue;
    // Bands merge when the previous band's Bottom equals this Top and the spans match pairwise.
    // For example, {0,0,10,5} and {0,5,10,8} (left, top, right, bottom) become {0,0,10,8}.
    bool same = prevEnd > prevStart && bandEnd - bandStart == prevEnd - prevStart &&
                out[prevStart].Bottom == out[bandStart].Top;
    for (size_t k = 0; same && k < bandEnd - bandStart; ++k)
      same = out[prevStart + k].Left == out[bandStart + k].Left && out[prevStart + k].Right == out[bandStart + k].Right;
    if (same) {
      const int bottom = out[bandStart].Bottom;
      for (size_t k = prevStart; k < prevEnd; ++k) out[k].Bottom = bottom;
      // prevStart/prevEnd stay on the extended band, so a third matching band can merge into it as
      // well.
      out.resize(bandStart);
    } else {
      prevStart = bandStart;
      prevEnd = bandEnd;
    }
  }
}

// Empty input gives an empty rectangle. Top comes from the first rectangle and Bottom from the
// last, relying on banded order; Left and Right need the scan because any band may be widest.
TRect BoundsOf(const std::vector<TRect>& rects) {
  if (rects.empty()) return {};
  TRect b = rects.front();
  for (const TRect& r : rects) {
    b.Left = std::min(b.Left, r.Left);
    b.Right = std::max(b.Right, r.Right);
  }
  b.Bottom = rects.back().Bottom;
  return b;
}
}  // namespace

const TClipRects& TDeviceContext::Clip() {
  const TSurface* s = Surface();
  uint64_t gen = s ? s->Generation() : 0;
  // The cached result is reused only while it is valid and the surface pointer and its generation
  // are unchanged.
  if (FClipValid && s == FClipSurface && gen == FClipGeneration) return FClip;
  // The base depends on the surface bounds, so a different surface or generation also rebuilds it.
  if (s != FClipSurface || gen != FClipGeneration) FBaseValid = false;
  FClipSurface = s;
  FClipGeneration = gen;
  FClipValid = true;
  FClip.Rects.clear();
  FClip.Bounds = {};
  // Results are cleared first, so a null or empty surface leaves a valid, empty clip.
  if (!s || s->IsEmpty()) return FClip;
  if (!FBaseValid) {
    FBaseValid = true;
    if (!FSystemClip) FBase.assign(1, s->BoundsRect());
    else ClipBanded(FSystemClip->Rects(), s->BoundsRect(), FBase);
  }
  if (!FState.ClipRgn) {
    FClip.Rects = FBase;
  } else {
    const std::vector<TRect>& user = FState.ClipRgn->Rects();
    // The user clip is stored in device coordinates; adding the device origin moves it onto the
    // surface.
    const TPoint o = FDeviceOrigin;
    // An empty user clip hides everything, unlike having no user clip at all.
    if (user.empty() || FBase.empty()) {
      // nothing visible
    } else if (user.size() == 1) {
      // With a single user rectangle, the banded base is clipped directly, with no region
      // arithmetic.
      ClipBanded(FBase, user.front().Offsetted(o.X, o.Y), FClip.Rects);
    } else if (FBase.size() == 1) {
      // The user clip in surface coordinates, clipped to the one base rectangle.
      TRect b = FBase.front().Offsetted(-o.X, -o.Y);
      // Clipping is done in device coordinates, where the user region is already banded. A pure
      // offset keeps the band order.
      ClipBanded(user, b, FClip.Rects);
      for (TRect& r : FClip.Rects) r.Offset(o.X, o.Y);
    } else {
      // In the general case a full region intersection is used.
      TRegion r = TRegion::FromRects(FBase);
      TRegion u = *FState.ClipRgn;
      u.Offset(o.X, o.Y);
      r.Intersect(u);
      FClip.Rects = r.Rects();
    }
  }
  FClip.Bounds = BoundsOf(FClip.Rects);
  return FClip;
}

// The dirty area only grows; each TakeDirty returns what was accumulated since the previous call
// and resets it to empty.
void TDeviceContext::AddDirty(const TRect& surfaceRect) { UnionRect(FDirty, FDirty, surfaceRect); }

TRect TDeviceContext::TakeDirty() {
  TRect r = FDirty;
  FDirty = {};
  return r;
}

uint32_t TDeviceContext::BrushPixel(const TGdiBrush& brush, COLORREF dcBrushColor) {
  // A DC brush uses the context's DC brush colour. A system-colour brush resolves its index at
  // each call, so a change of system colours shows without recreating the brush. Any other brush
  // uses its logical colour.
  if (brush.IsDCBrush) return ColorToOpaquePixel(dcBrushColor);
  if (brush.SysColorIndex >= 0) return ColorToOpaquePixel(SystemColor(brush.SysColorIndex));
  return ColorToOpaquePixel(brush.Log.lbColor);
}

uint32_t TDeviceContext::PenPixel() const {
  if (!FState.Pen) return 0xFF000000u;
  return ColorToOpaquePixel(FState.Pen->IsDCPen ? FState.DCPenColor : FState.Pen->Log.lopnColor);
}

uint32_t TDeviceContext::BrushPixel() const {
  return FState.Brush ? BrushPixel(*FState.Brush, FState.DCBrushColor) : 0xFFFFFFFFu;
}

// ---- creation ----

namespace {
HDC Register(TDeviceContext* dc) {
  TLiveDCs& live = LiveDCs();
  std::lock_guard lock(live.Mutex);
  // The HDC handed out is the object pointer itself.
  live.Set.insert(dc);
  return dc;
}
}  // namespace

HDC CreateSurfaceDC(TSurface* surface) { return Register(new TDeviceContext(surface)); }

// The argument is ignored; each call makes a new, independent memory context.
HDC CreateCompatibleDC(HDC) { return Register(new TDeviceContext()); }

bool DeleteDC(HDC dc) {
  if (!dc) return false;
  {
    TLiveDCs& live = LiveDCs();
    std::lock_guard lock(live.Mutex);
    // Only registered pointers are deleted, so a second DeleteDC of one handle, or a pointer never
    // returned by creation, returns false. Erasing under the lock means only one caller can reach
    // the delete.
    if (live.Set.erase(dc) == 0) return false;
  }
  delete dc;
  return true;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  // Only negative sizes are refused; zero sizes are passed on.
  if (width < 0 || height < 0) return nullptr;
  return CreateBitmap32(width, height);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, unsigned usage, void** bits, void*, uint32_t) {
  // *bits is cleared first, so every rejected request leaves it null.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Only top-down 32-bit uncompressed RGB is accepted. biHeight must be zero or negative and is
  // negated, so -480 gives 480 rows.
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth < 0 || h.biHeight > 0) return nullptr;
  HBITMAP bmp = CreateBitmap32(h.biWidth, -h.biHeight);
  if (bits) *bits = GetBitmapSurface(bmp)->Pixels();
  return bmp;
}

TSurface* GetDCSurface(HDC dc) { return dc ? dc->Surface() : nullptr; }

// ---- window layer ----

void SetDCDeviceOrigin(HDC dc, TPoint origin) {
  if (dc) dc->SetDeviceOrigin(origin);
}
TPoint GetDCDeviceOrigin(HDC dc) { return dc ? dc->DeviceOrigin() : TPoint(); }
void SetDCSystemClip(HDC dc, const TRegion& region) {
  if (dc) dc->SetSystemClip(region);
}
void ClearDCSystemClip(HDC dc) {
  if (dc) dc->SetSystemClip(std::nullopt);
}
TRect TakeDCDirtyRect(HDC dc) { return dc ? dc->TakeDirty() : TRect(); }

// ---- state ----

int SaveDC(HDC dc) {
  // The whole state is copied onto the stack. The return value is the new depth (1 for the first
  // save), or 0 without a context.
  if (!dc) return 0;
  dc->SavedStates().push_back(dc->State());
  return static_cast<int>(dc->SavedStates().size());
}

bool RestoreDC(HDC dc, int level) {
  if (!dc) return false;
  auto& saved = dc->SavedStates();
  int count = static_cast<int>(saved.size());
  // Negative levels count from the top. With 3 saved states, level -2 becomes 3 - 2 + 1 = 2,
  // restoring the second state and discarding states 2 and 3.
  if (level < 0) level = count + level + 1;
  if (level < 1 || level > count) return false;
  // The effective clip stays cached when the restored state has the clip in force (the
  // surface, should the restore select another bitmap, is checked by the cache itself).
  const bool clipChanged = saved[static_cast<size_t>(level - 1)].ClipSerial != dc->State().ClipSerial;
  dc->State() = std::move(saved[static_cast<size_t>(level - 1)]);
  saved.resize(static_cast<size_t>(level - 1));
  if (clipChanged) dc->InvalidateClip();
  // TCanvas compares this counter against its own copy to learn that its selected objects may have
  // been replaced.
  dc->CountRestore();
  return true;
}

uint32_t GetDCRestoreCount(HDC dc) { return dc ? dc->RestoreCount() : 0; }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  if (!dc) return nullptr;
  auto o = GdiObjectFromHandle(obj);
  if (!o) return nullptr;
  TDCState& s = dc->State();
  // Each branch returns the previous object of the same kind, so the caller can put it back later.
  switch (o->Type()) {
    case OBJ_PEN: {
      HGDIOBJ old = s.Pen->Handle();
      s.Pen = std::static_pointer_cast<TGdiPen>(o);
      return old;
    }
    case OBJ_BRUSH: {
      HGDIOBJ old = s.Brush->Handle();
      s.Brush = std::static_pointer_cast<TGdiBrush>(o);
      return old;
    }
    case OBJ_FONT: {
      HGDIOBJ old = s.Font->Handle();
      s.Font = std::static_pointer_cast<TGdiFont>(o);
      return old;
    }
    case OBJ_BITMAP: {
      // Bitmaps are accepted only by memory contexts. The surface changes with them, so the clip
      // is invalidated.
      if (!dc->IsMemoryDC()) return nullptr;
      HGDIOBJ old = s.Bitmap->Handle();
      s.Bitmap = std::static_pointer_cast<TGdiBitmap>(o);
      dc->InvalidateClip();
      return old;
    }
    case OBJ_REGION: {
      // A region is not kept as an object; its complexity code from SelectClipRgn is returned in
      // the handle.
      int type = SelectClipRgn(dc, static_cast<HRGN>(obj));
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(type));
    }
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC dc, int type) {
  if (!dc) return nullptr;
  const TDCState& s = dc->State();
  switch (type) {
    case OBJ_PEN: return s.Pen->Handle();
    case OBJ_BRUSH: return s.Brush->Handle();
    case OBJ_FONT: return s.Font->Handle();
    case OBJ_BITMAP: return s.Bitmap ? s.Bitmap->Handle() : nullptr;
    default: return nullptr;
  }
}

namespace {
template <class T, class V>
V Exchange(HDC dc, T TDCState::*field, V value, V failure) {
  if (!dc) return failure;
  V old = dc->State().*field;
  dc->State().*field = value;
  return old;
}
template <class T>
T Read(HDC dc, T TDCState::*field, T failure) {
  return dc ? dc->State().*field : failure;
}
}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF c) { return Exchange(dc, &TDCState::TextColor, c, CLR_INVALID); }
COLORREF GetTextColor(HDC dc) { return Read(dc, &TDCState::TextColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF c) { return Exchange(dc, &TDCState::BkColor, c, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return Read(dc, &TDCState::BkColor, CLR_INVALID); }
int SetBkMode(HDC dc, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Exchange(dc, &TDCState::BkMode, mode, 0);
}
int GetBkMode(HDC dc) { return Read(dc, &TDCState::BkMode, 0); }
COLORREF SetDCBrushColor(HDC dc, COLORREF c) { return Exchange(dc, &TDCState::DCBrushColor, c, CLR_INVALID); }
COLORREF GetDCBrushColor(HDC dc) { return Read(dc, &TDCState::DCBrushColor, CLR_INVALID); }
COLORREF SetDCPenColor(HDC dc, COLORREF c) { return Exchange(dc, &TDCState::DCPenColor, c, CLR_INVALID); }
COLORREF GetDCPenColor(HDC dc) { return Read(dc, &TDCState::DCPenColor, CLR_INVALID); }
int SetROP2(HDC dc, int rop) {
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;
  return Exchange(dc, &TDCState::Rop2, rop, 0);
}
int GetROP2(HDC dc) { return Read(dc, &TDCState::Rop2, 0); }
int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return Exchange(dc, &TDCState::PolyFillMode, mode, 0);
}
int GetPolyFillMode(HDC dc) { return Read(dc, &TDCState::PolyFillMode, 0); }
int SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Exchange(dc, &TDCState::StretchMode, mode, 0);
}
int GetStretchBltMode(HDC dc) { return Read(dc, &TDCState::StretchMode, 0); }
unsigned SetTextAlign(HDC dc, unsigned align) { return Exchange(dc, &TDCState::TextAlign, align, ~0u); }
unsigned GetTextAlign(HDC dc) { return Read(dc, &TDCState::TextAlign, ~0u); }

namespace {
// The old value is written only when a pointer is given.
bool SetPoint(HDC dc, TPoint TDCState::*field, TPoint value, TPoint* old) {
  if (!dc) return false;
  if (old) *old = dc->State().*field;
  dc->State().*field = value;
  return true;
}
bool GetPoint(HDC dc, TPoint TDCState::*field, TPoint* out) {
  if (!dc || !out) return false;
  *out = dc->State().*field;
  return true;
}
}  // namespace

bool SetBrushOrgEx(HDC dc, int x, int y, TPoint* old) { return SetPoint(dc, &TDCState::BrushOrg, {x, y}, old); }
bool GetBrushOrgEx(HDC dc, TPoint* org) { return GetPoint(dc, &TDCState::BrushOrg, org); }

// ---- coordinates ----

bool SetViewportOrgEx(HDC dc, int x, int y, TPoint* old) { return SetPoint(dc, &TDCState::ViewportOrg, {x, y}, old); }
bool GetViewportOrgEx(HDC dc, TPoint* org) { return GetPoint(dc, &TDCState::ViewportOrg, org); }
bool OffsetViewportOrgEx(HDC dc, int dx, int dy, TPoint* old) {
  if (!dc) return false;
  // The offset is added to the current origin read from the state.
  TPoint p = dc->State().ViewportOrg;
  return SetPoint(dc, &TDCState::ViewportOrg, {p.X + dx, p.Y + dy}, old);
}
bool SetWindowOrgEx(HDC dc, int x, int y, TPoint* old) { return SetPoint(dc, &TDCState::WindowOrg, {x, y}, old); }
bool GetWindowOrgEx(HDC dc, TPoint* org) { return GetPoint(dc, &TDCState::WindowOrg, org); }
bool OffsetWindowOrgEx(HDC dc, int dx, int dy, TPoint* old) {
  if (!dc) return false;
  TPoint p = dc->State().WindowOrg;
  return SetPoint(dc, &TDCState::WindowOrg, {p.X + dx, p.Y + dy}, old);
}

bool LPtoDP(HDC dc, TPoint* points, int count) {
  // The conversion is done in place by adding the logical-to-device offset; DPtoLP subtracts the
  // same offset. Count 0 with null points succeeds.
  if (!dc || (!points && count > 0) || count < 0) return false;
  TPoint o = dc->LogicalToDeviceOffset();
  for (int i = 0; i < count; ++i) points[i] = points[i] + o;
  return true;
}

bool DPtoLP(HDC dc, TPoint* points, int count) {
  if (!dc || (!points && count > 0) || count < 0) return false;
  TPoint o = dc->LogicalToDeviceOffset();
  for (int i = 0; i < count; ++i) points[i] = points[i] - o;
  return true;
}

// ---- clipping ----

namespace {
TRect NormalizedDeviceRect(HDC dc, int l, int t, int r, int b) {
  TPoint o = dc->LogicalToDeviceOffset();
  // Corners are sorted before the offset is added, so (10, 20, 0, 5) becomes (0, 5, 10, 20) plus
  // the offset.
  return TRect(std::min(l, r) + o.X, std::min(t, b) + o.Y, std::max(l, r) + o.X, std::max(t, b) + o.Y);
}
// The clip that "no user clip" stands for, in device coordinates: the whole surface.
TRegion DeviceBounds(HDC dc) {
  TSurface* s = dc->Surface();
  // Without a surface, a very large rectangle stands for everything.
  if (!s) return TRegion(kEverything);
  TPoint o = dc->DeviceOrigin();
  // Subtracting the device origin moves the surface bounds into the device coordinates that the
  // user clip uses.
  return TRegion(s->BoundsRect().Offsetted(-o.X, -o.Y));
}

int UserClipResult(HDC dc) {
  // Marks the cached clip for rebuilding, then reports the complexity. Having no user clip counts
  // as simple.
  dc->UserClipChanged();
  const auto& c = dc->State().ClipRgn;
  return c ? RegionComplexity(*c) : SIMPLEREGION;
}
}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return RGN_ERROR;
  TRect r = NormalizedDeviceRect(dc, left, top, right, bottom);
  auto& clip = dc->State().ClipRgn;
  if (clip) clip->Intersect(r);
  else clip = TRegion(r);
  return UserClipResult(dc);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return RGN_ERROR;
  TRect r = NormalizedDeviceRect(dc, left, top, right, bottom);
  auto& clip = dc->State().ClipRgn;
  // Excluding from "no clip" needs a concrete region, so the whole surface in device coordinates
  // is used.
  if (!clip) clip = DeviceBounds(dc);
  clip->Subtract(r);
  return UserClipResult(dc);
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  if (!dc) return RGN_ERROR;
  auto& clip = dc->State().ClipRgn;
  // With no user clip the offset has nothing to move, but the result is still reported.
  if (clip) clip->Offset(dx, dy);
  return UserClipResult(dc);
}

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
  if (!dc) return RGN_ERROR;
  auto& clip = dc->State().ClipRgn;
  if (!rgn) {
    // A null region is allowed only with RGN_COPY, where it removes the user clip.
    if (mode != RGN_COPY) return RGN_ERROR;
    clip.reset();
    return UserClipResult(dc);
  }
  const TRegion* r = RegionOfHandle(rgn);
  if (!r) return RGN_ERROR;
  // Starting from the surface bounds when there is no clip makes RGN_AND, RGN_OR, RGN_DIFF and
  // RGN_XOR act on the unclipped area.
  TRegion current = clip ? *clip : DeviceBounds(dc);
  switch (mode) {
    case RGN_COPY: current = *r; break;
    case RGN_AND: current.Intersect(*r); break;
    case RGN_OR: current.Union(*r); break;
    case RGN_DIFF: current.Subtract(*r); break;
    case RGN_XOR: {
      // XOR is built as the union minus the intersection.
      TRegion both = current;
      both.Intersect(*r);
      current.Union(*r);
      current.Subtract(both);
      break;
    }
    default: return RGN_ERROR;
  }
  clip = std::move(current);
  return UserClipResult(dc);
}

int GetClipBox(HDC dc, TRect* rect) {
  if (!dc || !rect) return RGN_ERROR;
  // This is the effective clip, including the system clip and the surface bounds, not just the
  // user clip.
  const TClipRects& c = dc->Clip();
  if (c.Empty()) {
    *rect = {};
    return NULLREGION;
  }
  TPoint o = dc->LogicalToSurfaceOffset();
  *rect = c.Bounds.Offsetted(-o.X, -o.Y);
  return c.Rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int GetClipRgn(HDC dc, HRGN rgn) {
  if (!dc) return -1;
  auto obj = GdiObjectAs<TGdiRegion>(rgn);
  if (!obj) return -1;
  const auto& clip = dc->State().ClipRgn;
  // Only the user clip is copied, in device coordinates. The result is 0 when there is none and -1
  // for a bad context or region.
  if (!clip) return 0;
  obj->Region = *clip;
  return 1;
}

bool PtVisible(HDC dc, int x, int y) {
  if (!dc) return false;
  TPoint p = dc->ToSurface(TPoint(x, y));
  // Points are tested against the effective clip in surface coordinates.
  for (const TRect& r : dc->Clip().Rects)
    if (r.Contains(p)) return true;
  return false;
}

bool RectVisible(HDC dc, const TRect& r) {
  if (!dc) return false;
  TRect s = dc->ToSurface(r);
  for (const TRect& c : dc->Clip().Rects)
    if (c.IntersectsWith(s)) return true;
  return false;
}

// ---- filling and copying ----

int FillRect(HDC dc, const TRect& r, HBRUSH brush) {
  // The fill always uses R2_COPYPEN whatever the context's ROP2 is. Coordinates reach the surface
  // through ToSurface's clamping.
  if (!dc) return 0;
  auto b = BrushFromHandle(brush);
  if (!b) return 0;
  TSpanPainter painter(*dc, *b, R2_COPYPEN);
  painter.Rect(dc->ToSurface(r));
  return 1;
}

namespace {
// The binary raster operation of a pattern-and-destination ternary operation, if it is one.
int PatRop2(uint32_t rop) {
  // Any other ternary code maps to 0, which PatBlt treats as failure.
  switch (rop) {
    case PATCOPY: return R2_COPYPEN;
    case PATINVERT: return R2_XORPEN;
    case DSTINVERT: return R2_NOT;
    case BLACKNESS: return R2_BLACK;
    case WHITENESS: return R2_WHITE;
    default: return 0;
  }
}
}  // namespace

bool PatBlt(HDC dc, int x, int y, int w, int h, uint32_t rop) {
  if (!dc || !BlockInRange(dc, x, y, w, h)) return false;
  int rop2 = PatRop2(rop);
  if (!rop2) return false;
  // Negative sizes extend left or up from (x, y), as the platform does.
  TRect r(std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h));
  TRect sr = dc->ToSurface(r);
  if (rop2 == R2_BLACK || rop2 == R2_WHITE || rop2 == R2_NOT) {
    TSpanPainter painter(*dc, 0u, rop2);  // these ignore the brush
    painter.Rect(sr);
  } else {
    // PATCOPY and PATINVERT use the selected brush with copy or XOR.
    TSpanPainter painter(*dc, *dc->State().Brush, rop2);
    painter.Rect(sr);
  }
  return true;
}

}  // namespace kalvora
