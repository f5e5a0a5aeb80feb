/*
 * Runs cross-fade animations of window areas on the user-interface thread, in one process-wide
 * state. BeginBufferedAnimation records an animation in set-up and hands out off-screen contexts.
 * EndBufferedAnimation starts its clock and shows the first frame, after which FrameTick keeps
 * invalidating the area. The window's paint is expected to call BufferedPaintRenderAnimation,
 * which blends the images by Weight and drops the animation once its final frame is drawn.
 * ArmTimer re-arms or stops the one timer after each change, and surfaces return to a small pool.
 */
#include "platform/themes/bufferedpaint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/surface.h"
#include "platform/windows/messageloop.h"
#include "platform/windows/paint.h"
#include "platform/windows/window.h"

namespace kalvora {

namespace {
// Frames are asked for at this pace (a little over 60 a second) and once more at the end.
constexpr uint64_t kFrameMs = 15;
// An animation whose window never painted its final frame is dropped this long after its end.
constexpr uint64_t kUnpaintedGraceMs = 500;
// Kept buffers for reuse (each animation needs up to three).
constexpr size_t kPoolSize = 6;

// An off-screen 32-bit image with a device context of its own.
struct TImage {
  // Surface owns the pixels and DC draws into them; Recycle may move Surface into the pool before
  // the destructor deletes DC.
  std::unique_ptr<TSurface> Surface;
  HDC DC = nullptr;
  ~TImage() {
    if (DC) DeleteDC(DC);
  }
};

// Stays in set-up until EndBufferedAnimation stamps Start; only then do the timer and painting see
// it. From exists only for a non-zero Duration, and Frame only once an in-between frame is needed.
struct TAnimation {
  uint64_t Id = 0;
  HWND Wnd = nullptr;
  HDC SetupDC = nullptr;  // the target during the set-up only
  TRect Target;           // logical coordinates of the set-up target
  // Kept in device terms so Present can map it back through whatever mapping a later paint context
  // has.
  TRect ClientTarget;     // the same area in client (device) coordinates
  bool HasExclude = false;
  TRect ClientExclude;
  bool CustomBlend = false;
  BLENDFUNCTION Blend;
  BP_ANIMATIONSTYLE Style = BPAS_LINEAR;
  uint64_t Duration = 0;
  uint64_t Start = 0;
  bool SettingUp = true;
  std::unique_ptr<TImage> From, To, Frame;
};

struct TServiceState {
  std::vector<std::unique_ptr<TAnimation>> Animations;
  std::vector<std::unique_ptr<TSurface>> Pool;
  // Starts at 1, so a handle made from an Id is never null.
  uint64_t NextId = 1;
  // Id of the single frame timer shared by all animations, 0 while none runs.
  UINT_PTR Timer = 0;
};

TServiceState& State() {
  static TServiceState s;
  return s;
}

void RequireUIThread(const char* Function) {
  if (!IsUIThread()) throw EInvalidOperation(String(Function) + " must be called on the user-interface thread");
}

uint64_t Now() { return GetTickCount64(); }

std::unique_ptr<TImage> MakeImage(int W, int H) {
  TServiceState& s = State();
  auto image = std::make_unique<TImage>();
  // Reuses the last pooled surface: one of the right size is cleared with Fill(0), another is
  // resized.
  if (!s.Pool.empty()) {
    image->Surface = std::move(s.Pool.back());
    s.Pool.pop_back();
    if (image->Surface->Width() == W && image->Surface->Height() == H) image->Surface->Fill(0);
    else image->Surface->SetSize(W, H);
  } else {
    image->Surface = std::make_unique<TSurface>(W, H);
  }
  image->DC = CreateSurfaceDC(image->Surface.get());
  return image;
}

void Recycle(std::unique_ptr<TImage>& Image) {
  if (!Image) return;
  TServiceState& s = State();
  // Once kPoolSize surfaces are kept, further surfaces are freed with their image.
  if (s.Pool.size() < kPoolSize) s.Pool.push_back(std::move(Image->Surface));
  Image.reset();
}

// Erases the element, so callers walking by index keep the index instead of advancing it.
void Drop(std::vector<std::unique_ptr<TAnimation>>::iterator It) {
  TAnimation& a = **It;
  Recycle(a.From);
  Recycle(a.To);
  Recycle(a.Frame);
  State().Animations.erase(It);
}

std::vector<std::unique_ptr<TAnimation>>::iterator Find(uint64_t Id) {
  auto& list = State().Animations;
  return std::find_if(list.begin(), list.end(), [&](const auto& a) { return a->Id == Id; });
}

// Logical rectangle of DC <-> its device (client) coordinates.
TRect ToDevice(HDC DC, const TRect& R) {
  TPoint p[2] = {R.TopLeft(), R.BottomRight()};
  LPtoDP(DC, p, 2);
  return TRect(p[0], p[1]);
}
TRect ToLogical(HDC DC, const TRect& R) {
  TPoint p[2] = {R.TopLeft(), R.BottomRight()};
  DPtoLP(DC, p, 2);
  return TRect(p[0], p[1]);
}

// The share of the to-image at time T, in 256ths.
unsigned Weight(const TAnimation& A, uint64_t T) {
  // A zero duration or a time at or past the end gives the whole to-image, and a time before Start
  // counts as nothing elapsed.
  if (A.Duration == 0 || T >= A.Start + A.Duration) return 256;
  const uint64_t elapsed = T > A.Start ? T - A.Start : 0;
  // Rounded to nearest: with Duration 200 and 50 ms elapsed, (50 * 256 + 100) / 200 = 64.
  if (A.Style == BPAS_LINEAR) return static_cast<unsigned>((elapsed * 256 + A.Duration / 2) / A.Duration);
  const double p = static_cast<double>(elapsed) / static_cast<double>(A.Duration);
  double eased = p;
  // At half time cubic gives 0.875 (224 of 256) and sine about 0.707 (181), against 128 for
  // linear.
  if (A.Style == BPAS_CUBIC) eased = 1.0 - std::pow(1.0 - p, 3.0);           // fast start, soft end
  else if (A.Style == BPAS_SINE) eased = std::sin(p * std::numbers::pi / 2);  // a gentler ease out
  return static_cast<unsigned>(std::lround(std::clamp(eased, 0.0, 1.0) * 256));
}

// Frame := From * (256 - W) / 256 + To * W / 256 for every byte (premultiplied pixels stay
// premultiplied: the weights add up to one). A plain byte loop, which compilers turn into
// 16-bit vector multiplies.
void BlendRow(const uint8_t* __restrict From, const uint8_t* __restrict To, uint8_t* __restrict Out, int Bytes,
              unsigned W) {
  const unsigned iw = 256 - W;
  // With From 200, To 100 and W 64: (200 * 192 + 100 * 64) >> 8 = 44800 >> 8 = 175; W 256
  // reproduces To exactly.
  for (int i = 0; i < Bytes; ++i) Out[i] = static_cast<uint8_t>((From[i] * iw + To[i] * W) >> 8);
}

void BlendImages(const TSurface& From, const TSurface& To, TSurface& Frame, unsigned W) {
  const int bytes = Frame.Width() * 4;
  for (int y = 0; y < Frame.Height(); ++y)
    BlendRow(reinterpret_cast<const uint8_t*>(From.Row(y)), reinterpret_cast<const uint8_t*>(To.Row(y)),
             reinterpret_cast<uint8_t*>(Frame.Row(y)), bytes, W);
  Frame.MarkDirtyForCairo();
}

// Composes Image onto the animation's area of DC.
void Present(const TAnimation& A, HDC DC, const TImage& Image, bool Opaque) {
  // The area is reconverted through this DC, which may be a paint context mapped differently from
  // the set-up one.
  const TRect r = ToLogical(DC, A.ClientTarget);
  const int sw = Image.Surface->Width(), sh = Image.Surface->Height();
  // SaveDC and RestoreDC undo the exclusion clip, leaving the caller's clip as it was.
  const int saved = SaveDC(DC);
  if (A.HasExclude) {
    const TRect x = ToLogical(DC, A.ClientExclude);
    ExcludeClipRect(DC, x.Left, x.Top, x.Right, x.Bottom);
  }
  // Only the zero-duration copy at the end of set-up asks for Opaque; every frame goes through
  // AlphaBlend with Blend, which carries AC_SRC_ALPHA unless the caller gave its own.
  if (Opaque && !A.CustomBlend) {
    BitBlt(DC, r.Left, r.Top, sw, sh, Image.DC, 0, 0, SRCCOPY);
  } else {
    AlphaBlend(DC, r.Left, r.Top, sw, sh, Image.DC, 0, 0, sw, sh, A.Blend);
  }
  RestoreDC(DC, saved);
}

void RenderFrame(TAnimation& A, HDC DC, uint64_t T) {
  const unsigned w = Weight(A, T);
  // Both ends present a stored image directly, so no Frame buffer is needed there and the final
  // frame is exactly the to-image.
  if (w >= 256) {
    Present(A, DC, *A.To, false);
    return;
  }
  if (w == 0) {
    Present(A, DC, *A.From, false);
    return;
  }
  // Allocated on the first in-between frame, at the to-image's size.
  if (!A.Frame) A.Frame = MakeImage(A.To->Surface->Width(), A.To->Surface->Height());
  BlendImages(*A.From->Surface, *A.To->Surface, *A.Frame->Surface, w);
  Present(A, DC, *A.Frame, false);
}

void ArmTimer();

// The pace of the frames: every running animation's area is invalidated, so its window paints
// the next frame; dead windows and animations never painted long after their end are dropped.
void FrameTick(HWND, UINT, UINT_PTR, DWORD) {
  TServiceState& s = State();
  const uint64_t now = Now();
  // Walked by index because Drop erases from this vector.
  for (size_t i = 0; i < s.Animations.size();) {
    TAnimation& a = *s.Animations[i];
    if (a.SettingUp) {
      ++i;
      continue;
    }
    // An animation no paint has finished lingers until kUnpaintedGraceMs after its end: a 200 ms
    // fade started at 1000 is dropped here from 1700 on.
    if (!IsWindow(a.Wnd) || now >= a.Start + a.Duration + kUnpaintedGraceMs) {
      Drop(s.Animations.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    // Invalidated without erasing, so the next paint of the window can draw the frame of that
    // moment.
    InvalidateRect(a.Wnd, &a.ClientTarget, false);
    ++i;
  }
  // Re-arming on every tick keeps the pace going; it stops once no running animation is left.
  ArmTimer();
}

// Runs the frame timer while an animation runs: next at the coming frame, or at the end of
// the animation that ends first if that is sooner, so the final frame is painted on time.
void ArmTimer() {
  TServiceState& s = State();
  const uint64_t now = Now();
  bool any = false;
  uint64_t due = now + kFrameMs;
  for (const auto& a : s.Animations) {
    if (a->SettingUp) continue;
    any = true;
    const uint64_t end = a->Start + a->Duration;
    // With now 1000 and one animation ending at 1007 the delay is 7; an end already passed is
    // ignored, leaving the 15 ms pace.
    if (end > now && end < due) due = end;
  }
  // Animations still in set-up do not keep the timer alive.
  if (!any) {
    if (s.Timer) KillTimer(nullptr, s.Timer);
    s.Timer = 0;
    return;
  }
  const UINT delay = static_cast<UINT>(std::max<uint64_t>(due - now, 1));
  // The returned id is stored so the next call re-arms or kills the same timer.
  s.Timer = SetTimer(nullptr, s.Timer, delay, &FrameTick);
}

bool ValidParams(const BP_PAINTPARAMS* Paint, const BP_ANIMATIONPARAMS* Anim, BP_BUFFERFORMAT Format) {
  // Only formats 0 to 2 pass, since every buffer here is 32-bit.
  if (Format < BPBF_COMPATIBLEBITMAP || Format > BPBF_TOPDOWNDIB) return false;
  // Size fields must match these structures exactly; the animation block is required while the
  // paint block is optional.
  if (!Anim || Anim->cbSize != sizeof(BP_ANIMATIONPARAMS) || Anim->dwFlags != 0) return false;
  if (Anim->style < BPAS_NONE || Anim->style > BPAS_SINE) return false;
  if (Paint) {
    if (Paint->cbSize != sizeof(BP_PAINTPARAMS)) return false;
    if (Paint->dwFlags & ~(BPPF_ERASE | BPPF_NOCLIP | BPPF_NONCLIENT)) return false;
  }
  return true;
}
}  // namespace

HANIMATIONBUFFER BeginBufferedAnimation(HWND hwnd, HDC hdcTarget, const TRect* rcTarget, BP_BUFFERFORMAT dwFormat,
                                        const BP_PAINTPARAMS* pPaintParams, const BP_ANIMATIONPARAMS* pAnimationParams,
                                        HDC* phdcFrom, HDC* phdcTo) {
  RequireUIThread("BeginBufferedAnimation");
  // Both outputs are nulled first, so every failure leaves them null.
  if (phdcFrom) *phdcFrom = nullptr;
  if (phdcTo) *phdcTo = nullptr;
  TPoint org;
  // org itself is unused: GetViewportOrgEx serves as a check that hdcTarget is a usable context.
  const bool ok = IsWindow(hwnd) && hdcTarget && GetViewportOrgEx(hdcTarget, &org) && rcTarget && phdcFrom &&
                  phdcTo && ValidParams(pPaintParams, pAnimationParams, dwFormat);
  const long long area = rcTarget ? static_cast<long long>(rcTarget->Width()) * rcTarget->Height() : 0;
  // ok is tested first, so rcTarget is non-null here. The cap of 2^28 (268,435,456) pixels refuses
  // a 20000 by 20000 target (400,000,000), and the product is taken in 64 bits.
  if (!ok || rcTarget->Width() <= 0 || rcTarget->Height() <= 0 || area > (1LL << 28)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  TServiceState& s = State();
  auto a = std::make_unique<TAnimation>();
  a->Id = s.NextId++;
  a->Wnd = hwnd;
  a->SetupDC = hdcTarget;
  a->Target = *rcTarget;
  a->ClientTarget = ToDevice(hdcTarget, *rcTarget);
  a->Style = pAnimationParams->style;
  // BPAS_NONE forces a zero duration, taking the same no-fade path as dwDuration 0.
  a->Duration = a->Style == BPAS_NONE ? 0 : pAnimationParams->dwDuration;
  a->Blend.AlphaFormat = AC_SRC_ALPHA;
  if (pPaintParams && pPaintParams->prcExclude) {
    a->HasExclude = true;
    a->ClientExclude = ToDevice(hdcTarget, *pPaintParams->prcExclude);
  }
  if (pPaintParams && pPaintParams->pBlendFunction) {
    a->CustomBlend = true;
    a->Blend = *pPaintParams->pBlendFunction;
  }
  // A new animation of an area that is animating replaces the running one.
  for (size_t i = 0; i < s.Animations.size();) {
    const TAnimation& o = *s.Animations[i];
    // Only a running animation of the same window and client area is replaced; one still in set-up
    // is kept.
    if (o.Wnd == hwnd && !o.SettingUp && o.ClientTarget == a->ClientTarget)
      Drop(s.Animations.begin() + static_cast<ptrdiff_t>(i));
    else
      ++i;
  }
  const int w = rcTarget->Width(), h = rcTarget->Height();
  a->To = MakeImage(w, h);
  // Without a fade there is no from-image, and *phdcFrom stays null.
  if (a->Duration > 0) a->From = MakeImage(w, h);
  *phdcTo = a->To->DC;
  if (a->From) *phdcFrom = a->From->DC;
  // The handle carries the Id, not an address, so a handle of a dropped animation is simply not
  // found later.
  auto handle = reinterpret_cast<HANIMATIONBUFFER>(static_cast<uintptr_t>(a->Id));
  s.Animations.push_back(std::move(a));
  return handle;
}

HRESULT EndBufferedAnimation(HANIMATIONBUFFER hbpAnimation, bool fUpdateTarget) {
  RequireUIThread("EndBufferedAnimation");
  auto it = Find(reinterpret_cast<uintptr_t>(hbpAnimation));
  // Only an animation still in set-up can be ended, so a second call with the same handle gets
  // E_INVALIDARG.
  if (!hbpAnimation || it == State().Animations.end() || !(*it)->SettingUp) return E_INVALIDARG;
  TAnimation& a = **it;
  if (!fUpdateTarget || !IsWindow(a.Wnd)) {
    Drop(it);
    return S_OK;
  }
  HDC dc = a.SetupDC;
  // The set-up context is used once here and not kept for later frames.
  a.SetupDC = nullptr;
  a.SettingUp = false;
  a.Start = Now();
  if (a.Duration == 0) {
    Present(a, dc, *a.To, true);
    Drop(it);
    return S_OK;
  }
  // At Start the weight is 0, so this first frame shows the from-image.
  RenderFrame(a, dc, a.Start);
  ArmTimer();
  return S_OK;
}

bool BufferedPaintRenderAnimation(HWND hwnd, HDC hdcTarget) {
  RequireUIThread("BufferedPaintRenderAnimation");
  if (!hwnd || !hdcTarget) return false;
  TServiceState& s = State();
  const uint64_t now = Now();
  bool rendered = false;
  for (size_t i = 0; i < s.Animations.size();) {
    TAnimation& a = *s.Animations[i];
    if (a.Wnd != hwnd || a.SettingUp) {
      ++i;
      continue;
    }
    RenderFrame(a, hdcTarget, now);
    rendered = true;
    // A frame drawn at or past the end is the to-image, so the animation is then over.
    if (now >= a.Start + a.Duration) Drop(s.Animations.begin() + static_cast<ptrdiff_t>(i));
    else ++i;
  }
  return rendered;
}

HRESULT BufferedPaintStopAllAnimations(HWND hwnd) {
  RequireUIThread("BufferedPaintStopAllAnimations");
  TServiceState& s = State();
  // Animations still in set-up survive, so their handles stay valid for EndBufferedAnimation.
  for (size_t i = 0; i < s.Animations.size();) {
    if (s.Animations[i]->Wnd == hwnd && !s.Animations[i]->SettingUp) Drop(s.Animations.begin() + static_cast<ptrdiff_t>(i));
    else ++i;
  }
  ArmTimer();
  return S_OK;
}

int BufferedAnimationCount(HWND hwnd) {
  const auto& list = State().Animations;
  // Unlike the timer and paint paths, this also counts animations in set-up.
  return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const auto& a) { return a->Wnd == hwnd; }));
}

void* GetThemeProcAddress(const char* Name) {
  if (!Name) return nullptr;
  struct TEntry {
    const char* Name;
    void* Address;
  };
  static const TEntry entries[] = {
      {"BeginBufferedAnimation", reinterpret_cast<void*>(&BeginBufferedAnimation)},
      {"EndBufferedAnimation", reinterpret_cast<void*>(&EndBufferedAnimation)},
      {"BufferedPaintRenderAnimation", reinterpret_cast<void*>(&BufferedPaintRenderAnimation)},
      {"BufferedPaintStopAllAnimations", reinterpret_cast<void*>(&BufferedPaintStopAllAnimations)},
  };
  // Exact, case-sensitive match against the four names.
  for (const TEntry& e : entries)
    if (std::strcmp(e.Name, Name) == 0) return e.Address;
  return nullptr;
}

}  // namespace kalvora
