#include "platform/core/region.h"

#include <algorithm>

namespace kalvora {

TRegion::TRegion(const TRect& r) {
  if (!r.IsEmpty()) rects_.push_back(r);
}

TRect TRegion::Bounds() const {
  if (rects_.empty()) return {};
  TRect b = rects_.front();
  for (const TRect& r : rects_) {
    b.Left = std::min(b.Left, r.Left);
    b.Right = std::max(b.Right, r.Right);
    b.Bottom = std::max(b.Bottom, r.Bottom);
  }
  return b;
}

bool TRegion::Contains(TPoint p) const {
  for (const TRect& r : rects_)
    if (r.Contains(p)) return true;
  return false;
}

bool TRegion::Intersects(const TRect& r) const {
  for (const TRect& x : rects_)
    if (x.IntersectsWith(r)) return true;
  return false;
}

bool TRegion::ContainsRect(const TRect& r) const {
  if (r.IsEmpty()) return true;
  TRegion rest(r);
  rest.Subtract(*this);
  return rest.IsEmpty();
}

void TRegion::Offset(int dx, int dy) {
  for (TRect& r : rects_) r.Offset(dx, dy);
}

void TRegion::Union(const TRegion& other) {
  if (other.IsEmpty()) return;
  if (IsEmpty()) {
    rects_ = other.rects_;
    return;
  }
  Combine(other, Op::Union);
}

void TRegion::Intersect(const TRegion& other) {
  if (IsEmpty()) return;
  if (other.IsEmpty()) {
    rects_.clear();
    return;
  }
  Combine(other, Op::Intersect);
}

void TRegion::Intersect(const TRect& r) {
  // Fast path: clipping a banded region by a rectangle keeps it banded.
  std::vector<TRect> out;
  out.reserve(rects_.size());
  for (const TRect& x : rects_) {
    TRect i = x.Intersect(r);
    if (!i.IsEmpty()) out.push_back(i);
  }
  rects_ = std::move(out);
  // Clipping may make formerly different bands identical; re-normalise through a no-op union.
  if (rects_.size() > 1) Combine(TRegion(), Op::Union);
}

void TRegion::Subtract(const TRegion& other) {
  if (IsEmpty() || other.IsEmpty()) return;
  Combine(other, Op::Subtract);
}

namespace {
struct Span {
  int a, b;
};

// Walks the bands of a banded region from the top: the spans of the band that covers the
// band [y0, y1) of a combination, for y0 increasing. Each rectangle is looked at once.
class TBandCursor {
public:
  explicit TBandCursor(const std::vector<TRect>& Rects) : FRects(Rects) {}
  void SpansAt(int y0, std::vector<Span>& out) {
    out.clear();
    while (FNext < FRects.size() && FRects[FNext].Bottom <= y0) ++FNext;
    for (size_t i = FNext; i < FRects.size() && FRects[i].Top <= y0; ++i) out.push_back({FRects[i].Left, FRects[i].Right});
  }

private:
  const std::vector<TRect>& FRects;
  size_t FNext = 0;
};

// Appends the band [y0, y1) with the spans res to out, merged with the band above when it
// touches and has the same spans.
struct TBandWriter {
  std::vector<TRect> Out;
  std::vector<Span> Prev;
  int PrevBottom = 0;
  size_t PrevStart = 0;
  void Add(int y0, int y1, const std::vector<Span>& res) {
    if (res.empty()) {
      Prev.clear();
      return;
    }
    bool same = !Prev.empty() && PrevBottom == y0 && Prev.size() == res.size();
    for (size_t i = 0; same && i < res.size(); ++i) same = Prev[i].a == res[i].a && Prev[i].b == res[i].b;
    if (same) {
      for (size_t i = PrevStart; i < Out.size(); ++i) Out[i].Bottom = y1;
    } else {
      PrevStart = Out.size();
      for (const Span& sp : res) Out.push_back({sp.a, y0, sp.b, y1});
      Prev = res;
    }
    PrevBottom = y1;
  }
};
}  // namespace

void TRegion::Combine(const TRegion& other, Op op) {
  std::vector<int> ys;
  ys.reserve((rects_.size() + other.rects_.size()) * 2);
  for (const TRect& r : rects_) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
  for (const TRect& r : other.rects_) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  // Both regions are banded: the spans of each band come from one band of each, in order.
  TBandCursor ca(rects_), cb(other.rects_);
  TBandWriter w;
  std::vector<Span> sa, sb, res;
  std::vector<int> xs;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    int y0 = ys[k], y1 = ys[k + 1];
    ca.SpansAt(y0, sa);
    cb.SpansAt(y0, sb);
    res.clear();
    // Sweep the x edges of both span lists.
    xs.clear();
    for (const Span& sp : sa) { xs.push_back(sp.a); xs.push_back(sp.b); }
    for (const Span& sp : sb) { xs.push_back(sp.a); xs.push_back(sp.b); }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    size_t ia = 0, ib = 0;
    for (size_t m = 0; m + 1 < xs.size(); ++m) {
      int x0 = xs[m], x1 = xs[m + 1];
      while (ia < sa.size() && sa[ia].b <= x0) ++ia;
      while (ib < sb.size() && sb[ib].b <= x0) ++ib;
      bool inA = ia < sa.size() && sa[ia].a <= x0;
      bool inB = ib < sb.size() && sb[ib].a <= x0;
      bool in = op == Op::Union ? (inA || inB) : op == Op::Intersect ? (inA && inB) : (inA && !inB);
      if (!in) continue;
      if (!res.empty() && res.back().b == x0) res.back().b = x1;
      else res.push_back({x0, x1});
    }
    w.Add(y0, y1, res);
  }
  rects_ = std::move(w.Out);
}

TRegion TRegion::FromRects(const std::vector<TRect>& Rects) {
  // One sweep over the rectangles' y edges; in each band the spans of the rectangles that
  // cover it, sorted and merged. The rectangles stay active between their top and bottom.
  std::vector<TRect> rects;
  rects.reserve(Rects.size());
  for (const TRect& r : Rects)
    if (!r.IsEmpty()) rects.push_back(r);
  TRegion out;
  if (rects.empty()) return out;
  if (rects.size() == 1) return TRegion(rects[0]);
  std::sort(rects.begin(), rects.end(), [](const TRect& a, const TRect& b) { return a.Top < b.Top; });
  std::vector<int> ys;
  ys.reserve(rects.size() * 2);
  for (const TRect& r : rects) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  TBandWriter w;
  std::vector<const TRect*> active;
  std::vector<Span> res;
  size_t next = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y0 = ys[k], y1 = ys[k + 1];
    while (next < rects.size() && rects[next].Top <= y0) active.push_back(&rects[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [&](const TRect* r) { return r->Bottom <= y0; }),
                 active.end());
    res.clear();
    for (const TRect* r : active) res.push_back({r->Left, r->Right});
    std::sort(res.begin(), res.end(), [](const Span& l, const Span& r) { return l.a < r.a; });
    size_t n = 0;
    for (const Span& sp : res) {
      if (n > 0 && sp.a <= res[n - 1].b) res[n - 1].b = std::max(res[n - 1].b, sp.b);
      else res[n++] = sp;
    }
    res.resize(n);
    w.Add(y0, y1, res);
  }
  out.rects_ = std::move(w.Out);
  return out;
}

}  // namespace kalvora
