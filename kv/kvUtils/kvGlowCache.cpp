/*
 * Keeps finished glow bitmaps in one process-wide cache. A list ordered by use owns each entry and
 * its key bytes, and a hash map of string views into those keys finds the entries. Find moves a
 * hit to the front of the list. Add replaces any entry with the same key, puts the new one in
 * front and then calls Trim, which drops entries from the back until the pixel total fits the
 * capacity. Every public method takes the one mutex, and Trim relies on its caller already holding
 * it.
 */
#include "kv/kvUtils/kvGlowCache.h"

namespace kalvora {

namespace {
constexpr uint64_t kMul1 = 0x9E3779B97F4A7C15ull, kMul2 = 0xC2B2AE3D27D4EB4Full;

inline uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}
}  // namespace

// Eight bytes a step: keys hold whole images, so hashing must be cheap per byte.
size_t TkvGlowCache::THash::operator()(std::string_view s) const {
  uint64_t h = s.size() * kMul1;
  size_t i = 0;
  // Whole eight-byte words are mixed here; a 13-byte key takes one step and leaves 5 bytes for the
  // tail.
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    h = (h ^ (w * kMul2)) * kMul1;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  // Only the remaining 0 to 7 bytes are copied into the zeroed word, so no byte past the string is
  // read.
  std::memcpy(&tail, s.data() + i, s.size() - i);
  return static_cast<size_t>(Mix(h ^ tail));
}

// Never destroyed: its bitmaps would otherwise be freed after the graphics layer's own
// tables at program exit.
TkvGlowCache& TkvGlowCache::Instance() {
  static TkvGlowCache* cache = new TkvGlowCache;
  return *cache;
}

TkvGlowCache::TBitmapPtr TkvGlowCache::Find(const TkvGlowKey& Key) {
  std::lock_guard lock(FLock);
  auto it = FIndex.find(Key.Bytes());
  if (it == FIndex.end()) {
    ++FMisses;
    return nullptr;
  }
  ++FHits;
  // Splicing within the same list keeps the stored iterator, and the map's view of the key, valid.
  FEntries.splice(FEntries.begin(), FEntries, it->second);
  return it->second->Bitmap;
}

void TkvGlowCache::Add(const TkvGlowKey& Key, TBitmapPtr Bitmap) {
  size_t pixels = static_cast<size_t>(Bitmap->Bitmap.Width()) * static_cast<size_t>(Bitmap->Bitmap.Height());
  std::lock_guard lock(FLock);
  // With the default budget of 4 << 20 pixels, a 1024 x 1024 bitmap is kept and a 1025 x 1024 one
  // is not.
  if (pixels > FCapacity / 4) return;
  if (auto it = FIndex.find(Key.Bytes()); it != FIndex.end()) {
    FPixels -= it->second->Pixels;
    FEntries.erase(it->second);
    FIndex.erase(it);
  }
  FEntries.push_front({Key.Bytes(), std::move(Bitmap), pixels});
  // The view points at the key string inside the list node, which stays in place until that node
  // is erased.
  FIndex.emplace(FEntries.front().Key, FEntries.begin());
  FPixels += pixels;
  Trim();
}

void TkvGlowCache::Trim() {
  while (FPixels > FCapacity && !FEntries.empty()) {
    FIndex.erase(FEntries.back().Key);
    FPixels -= FEntries.back().Pixels;
    FEntries.pop_back();
  }
}

void TkvGlowCache::Clear() {
  std::lock_guard lock(FLock);
  FIndex.clear();
  FEntries.clear();
  FPixels = 0;
  FHits = FMisses = 0;
}

void TkvGlowCache::SetCapacity(size_t Pixels) {
  std::lock_guard lock(FLock);
  FCapacity = Pixels;
  Trim();
}

TkvGlowCacheStats TkvGlowCache::Stats() const {
  std::lock_guard lock(FLock);
  return {FHits, FMisses, FEntries.size(), FPixels, FCapacity};
}

TkvGlowCacheStats GlowCacheStats() { return TkvGlowCache::Instance().Stats(); }
void ClearGlowCache() { TkvGlowCache::Instance().Clear(); }
void SetGlowCacheCapacity(size_t Pixels) { TkvGlowCache::Instance().SetCapacity(Pixels); }

}  // namespace kalvora
