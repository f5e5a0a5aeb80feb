// The task allocator, item identifier lists and the items of this namespace.
#include <fcntl.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/shell/fileops.h"
#include "platform/shell/internal.h"

namespace kalvora {

// ---- the task allocator ----
namespace {
constexpr uint64_t kBlockMagic = 0x006B767368656C6CULL;  // "kvshell"
// Sits in front of every block this allocator hands out; alignas(16) keeps the caller's pointer (h
// + 1) 16-byte aligned, and Magic marks the block as one of ours.
struct alignas(16) TBlockHeader {
  uint64_t Magic;
  uint64_t Size;
};
// Raised by Alloc and lowered by Free; Realloc moves a block without changing it.
// ShellAllocatedBlocks reports it.
std::atomic<size_t> gLiveBlocks{0};

// Steps back one header from the caller's pointer and accepts it only when Magic matches; null for
// a null pointer or a mismatched mark.
TBlockHeader* HeaderOf(void* pv) {
  if (!pv) return nullptr;
  auto* h = static_cast<TBlockHeader*>(pv) - 1;
  return h->Magic == kBlockMagic ? h : nullptr;
}

class TTaskAllocator final : public IMalloc {
public:
  // Answers IUnknown and IMalloc with the same object without counting, since AddRef and Release
  // below do nothing.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMalloc) {
      *ppv = static_cast<IMalloc*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The allocator lives as long as the process.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  void* Alloc(size_t cb) override {
    // Sizes above 2^40 are refused before the header is added, so the malloc size cannot wrap. A
    // zero-byte request still gets a one-byte block, so the caller receives a non-null pointer
    // that Free and GetSize recognize; Size records 0.
    if (cb > (size_t{1} << 40)) return nullptr;
    auto* h = static_cast<TBlockHeader*>(malloc(sizeof(TBlockHeader) + (cb ? cb : 1)));
    if (!h) return nullptr;
    h->Magic = kBlockMagic;
    h->Size = cb;
    ++gLiveBlocks;
    return h + 1;
  }
  // Null acts as Alloc and zero as Free (returning null); a pointer without our header gets null
  // and is left alone. If realloc fails, the old block stays valid. Magic moves with the block's
  // bytes, so only Size is rewritten.
  void* Realloc(void* pv, size_t cb) override {
    if (!pv) return Alloc(cb);
    TBlockHeader* h = HeaderOf(pv);
    if (!h) return nullptr;
    if (cb == 0) {
      Free(pv);
      return nullptr;
    }
    auto* n = static_cast<TBlockHeader*>(realloc(h, sizeof(TBlockHeader) + cb));
    if (!n) return nullptr;
    n->Size = cb;
    return n + 1;
  }
  void Free(void* pv) override {
    TBlockHeader* h = HeaderOf(pv);
    if (!h) return;  // null, or not one of ours: never freed through the wrong heap
    h->Magic = 0;
    free(h);
    --gLiveBlocks;
  }
  size_t GetSize(void* pv) override {
    TBlockHeader* h = HeaderOf(pv);
    // The size originally asked for (0 after a zero-byte Alloc), or (size_t)-1 for a pointer that
    // is not ours.
    return h ? h->Size : static_cast<size_t>(-1);
  }
  int DidAlloc(void* pv) override { return HeaderOf(pv) ? 1 : 0; }
  void HeapMinimize() override {}
};
// One instance backs SHGetMalloc, CoTaskMemAlloc and CoTaskMemFree, so every list and string made
// here is freed through the same header check.
TTaskAllocator gAllocator;

// Item counts are 16-bit little-endian: bytes 0x2E 0x01 read as 302. WriteCount is the inverse.
uint16_t ReadCount(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void WriteCount(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}
const uint8_t* Bytes(PCItemIDList p) { return reinterpret_cast<const uint8_t*>(p); }
}  // namespace

// Hands out the static allocator without AddRef; a caller's later Release does nothing.
HRESULT SHGetMalloc(IMalloc** ppMalloc) {
  if (!ppMalloc) return E_POINTER;
  *ppMalloc = &gAllocator;
  return S_OK;
}
void* CoTaskMemAlloc(size_t cb) { return gAllocator.Alloc(cb); }
void CoTaskMemFree(void* pv) { gAllocator.Free(pv); }
size_t ShellAllocatedBlocks() { return gLiveBlocks.load(); }

// ---- lists ----
UINT ILGetSize(PCItemIDList pidl) {
  if (!pidl) return 0;
  const uint8_t* p = Bytes(pidl);
  // Starts at 2 for the terminating zero count and adds each item's count: items of 40 and 60
  // bytes give 102. The walk trusts the counts; ILIsValid is the bounded check for raw bytes.
  UINT size = 2;
  for (uint16_t cb; (cb = ReadCount(p)) != 0; p += cb) size += cb;
  return size;
}
PItemIDList ILNext(PCItemIDList pidl) {
  if (!pidl) return nullptr;
  const uint16_t cb = ReadCount(Bytes(pidl));
  // A list that is already empty has no next item; otherwise the result may be the terminator,
  // i.e. an empty list rather than null.
  if (cb == 0) return nullptr;
  return reinterpret_cast<PItemIDList>(const_cast<uint8_t*>(Bytes(pidl) + cb));
}
UINT ILCount(PCItemIDList pidl) {
  UINT n = 0;
  // Counts items up to the zero count; a null list counts as 0.
  for (const uint8_t* p = pidl ? Bytes(pidl) : nullptr; p && ReadCount(p); p += ReadCount(p)) ++n;
  return n;
}
bool ILIsEmpty(PCItemIDList pidl) { return !pidl || ReadCount(Bytes(pidl)) == 0; }
PItemIDList ILFindLastID(PCItemIDList pidl) {
  if (!pidl) return nullptr;
  const uint8_t* p = Bytes(pidl);
  // last starts at the list itself, so an empty list yields its own terminator.
  const uint8_t* last = p;
  for (uint16_t cb; (cb = ReadCount(p)) != 0; p += cb) last = p;
  return reinterpret_cast<PItemIDList>(const_cast<uint8_t*>(last));
}
bool ILRemoveLastID(PItemIDList pidl) {
  if (ILIsEmpty(pidl)) return false;
  // Truncates in place by writing a zero count over the last item's count; the allocation keeps
  // its size.
  WriteCount(reinterpret_cast<uint8_t*>(ILFindLastID(pidl)), 0);
  return true;
}
PItemIDList ILClone(PCItemIDList pidl) {
  if (!pidl) return nullptr;
  // Copies the whole list, terminator included, into a task-allocator block the caller frees with
  // ILFree.
  const UINT size = ILGetSize(pidl);
  void* p = CoTaskMemAlloc(size);
  if (p) memcpy(p, pidl, size);
  return static_cast<PItemIDList>(p);
}
PItemIDList ILCloneFirst(PCItemIDList pidl) {
  if (!pidl) return nullptr;
  // Copies only the first item and adds a new terminator; for an empty list cb is 0 and the result
  // is a 2-byte empty list.
  const uint16_t cb = ReadCount(Bytes(pidl));
  auto* p = static_cast<uint8_t*>(CoTaskMemAlloc(cb + 2u));
  if (!p) return nullptr;
  memcpy(p, pidl, cb);
  WriteCount(p + cb, 0);
  return reinterpret_cast<PItemIDList>(p);
}
PItemIDList ILCombine(PCItemIDList pidl1, PCItemIDList pidl2) {
  // a drops pidl1's terminator, b keeps pidl2's, and a null side counts as empty: lists of 102 and
  // 52 bytes give 100 + 52 = 152 bytes, and two nulls give a 2-byte empty list.
  const UINT a = pidl1 ? ILGetSize(pidl1) - 2 : 0;
  const UINT b = pidl2 ? ILGetSize(pidl2) : 2;
  auto* p = static_cast<uint8_t*>(CoTaskMemAlloc(a + b));
  if (!p) return nullptr;
  if (a) memcpy(p, pidl1, a);
  if (pidl2)
    memcpy(p + a, pidl2, b);
  else
    WriteCount(p + a, 0);
  return reinterpret_cast<PItemIDList>(p);
}
PItemIDList ILCreateEmpty() {
  auto* p = static_cast<uint8_t*>(CoTaskMemAlloc(2));
  if (p) WriteCount(p, 0);
  return reinterpret_cast<PItemIDList>(p);
}
void ILFree(PItemIDList pidl) { CoTaskMemFree(pidl); }
// Each count needs two bytes inside size, and a non-zero count must be at least 2 (so the walk
// advances) and must fit. The result is true only when a zero terminator is reached in bounds:
// bytes {3,0,0,0} fail, because after the 3-byte item only one byte remains for the next count.
bool ILIsValid(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t at = 0;
  for (;;) {
    if (at + 2 > size) return false;
    const uint16_t cb = ReadCount(p + at);
    if (cb == 0) return true;
    if (cb < 2 || at + cb > size) return false;
    at += cb;
  }
}

// For WSTR the string is taken over: pOleStr is freed and nulled, so a second call returns "". For
// OFFSET the text lies inside Pidl's first item and is cut at that item's end. For CSTR it is cut
// at the array's size when no NUL comes first.
String StrRetToString(STRRET* Str, PCItemIDList Pidl) {
  if (!Str) return String();
  switch (Str->uType) {
    case STRRET_WSTR: {
      String s = Str->pOleStr ? String(Str->pOleStr) : String();
      CoTaskMemFree(Str->pOleStr);
      Str->pOleStr = nullptr;
      return s;
    }
    case STRRET_OFFSET: {
      if (!Pidl) return String();
      const uint16_t cb = ReadCount(Bytes(Pidl));
      if (Str->uOffset >= cb) return String();
      const char* s = reinterpret_cast<const char*>(Bytes(Pidl)) + Str->uOffset;
      return String(s, strnlen(s, cb - Str->uOffset));
    }
    case STRRET_CSTR: return String(Str->cStr, strnlen(Str->cStr, sizeof Str->cStr));
    default: return String();
  }
}

namespace shellns {

namespace {
// Little-endian readers matching EncodeItem's put.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint64_t Get64(const uint8_t* p) { return static_cast<uint64_t>(Get32(p)) | static_cast<uint64_t>(Get32(p + 4)) << 32; }
}  // namespace

bool EncodeItem(const TItem& Item, std::string* Out) {
  // The three 2-byte lengths are in kItemMinSize (54 header bytes + 6 = 60), so a name "a.txt"
  // with empty extras makes 65 bytes. Items over 0xFFFF cannot carry a 16-bit count and are
  // refused before Out changes.
  const size_t size = kItemMinSize + Item.Name.size() + Item.Extra.size() + Item.Extra2.size();
  if (size > 0xFFFF) return false;
  const size_t at = Out->size();
  // Bytes are appended after what Out already holds, so several items can be built up for
  // MakeList.
  Out->resize(at + size);
  auto* p = reinterpret_cast<uint8_t*>(Out->data() + at);
  // Writes the low `bytes` bytes of v, least significant first, and advances p.
  auto put = [&p](uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) *p++ = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
  };
  put(size, 2);
  *p++ = 'k';
  *p++ = static_cast<uint8_t>(Item.Kind);
  *p++ = Item.Flags;
  *p++ = 0;
  put(Item.Mode, 4);
  put(Item.Uid, 4);
  put(Item.Gid, 4);
  put(Item.Size, 8);
  put(static_cast<uint64_t>(Item.MTime), 8);
  put(Item.MTimeNs, 4);
  put(Item.Dev, 8);
  put(static_cast<uint64_t>(Item.Aux), 8);
  for (std::string_view s : {Item.Name, Item.Extra, Item.Extra2}) {
    put(s.size(), 2);
    if (!s.empty()) memcpy(p, s.data(), s.size());
    p += s.size();
  }
  return true;
}

bool DecodeItem(PCItemIDList Pidl, TItem* Item) {
  if (!Pidl) return false;
  const uint8_t* p = Bytes(Pidl);
  const uint16_t cb = ReadCount(p);
  // cb >= kItemMinSize guarantees the fixed fields and the first length are inside the item before
  // any of them is read.
  if (cb < kItemMinSize || p[2] != 'k') return false;
  switch (p[3]) {
    case ikFile: case ikHome: case ikComputer: case ikTrash: case ikVolume: case ikTrashed: case ikVirtual: break;
    default: return false;
  }
  TItem it;
  it.Kind = static_cast<TItemKind>(p[3]);
  it.Flags = p[4];
  size_t at = 6;
  it.Mode = Get32(p + at), at += 4;
  it.Uid = Get32(p + at), at += 4;
  it.Gid = Get32(p + at), at += 4;
  it.Size = Get64(p + at), at += 8;
  it.MTime = static_cast<int64_t>(Get64(p + at)), at += 8;
  it.MTimeNs = Get32(p + at), at += 4;
  it.Dev = Get64(p + at), at += 8;
  it.Aux = static_cast<int64_t>(Get64(p + at)), at += 8;
  // Each length is checked against cb before its bytes are viewed; the views point into Pidl's
  // memory, so the decoded Item is valid only while that list lives.
  std::string_view* fields[] = {&it.Name, &it.Extra, &it.Extra2};
  for (std::string_view* f : fields) {
    if (at + 2 > cb) return false;
    const uint16_t len = ReadCount(p + at);
    at += 2;
    if (at + len > cb) return false;
    *f = std::string_view(reinterpret_cast<const char*>(p + at), len);
    at += len;
  }
  // The three strings must fill the item exactly; trailing bytes reject it.
  if (at != cb) return false;
  // File and trashed names must pass ValidateFileName, and a volume's name must be an absolute
  // path; other kinds' names are not checked.
  if ((it.Kind == ikFile || it.Kind == ikTrashed) && FAILED(ValidateFileName(it.Name))) return false;
  if (it.Kind == ikVolume && (it.Name.empty() || it.Name[0] != '/')) return false;
  *Item = it;
  return true;
}

// Adds the zero terminator after the raw items; empty Bytes yields a 2-byte empty list.
PItemIDList MakeList(const std::string& Bytes) {
  auto* p = static_cast<uint8_t*>(CoTaskMemAlloc(Bytes.size() + 2));
  if (!p) return nullptr;
  memcpy(p, Bytes.data(), Bytes.size());
  WriteCount(p + Bytes.size(), 0);
  return reinterpret_cast<PItemIDList>(p);
}

PItemIDList MakeItemList(const TItem& Item) {
  std::string bytes;
  // Null when the item exceeds the 16-bit count or the allocation fails.
  if (!EncodeItem(Item, &bytes)) return nullptr;
  return MakeList(bytes);
}

void FillFromStat(TItem* Item, const struct stat& Lst, const struct stat* Target) {
  // A link's fields come from its target when the target could be read, else from the link itself.
  // Flags is reset, so ifNoStatus and ifRemovable are cleared; Kind, Name and Aux are left as they
  // were.
  const struct stat& st = (S_ISLNK(Lst.st_mode) && Target) ? *Target : Lst;
  Item->Flags = 0;
  if (S_ISLNK(Lst.st_mode)) Item->Flags |= ifLink | (Target ? 0 : ifBroken);
  if (S_ISDIR(st.st_mode)) Item->Flags |= ifFolder;
  Item->Mode = static_cast<uint32_t>(st.st_mode);
  Item->Uid = st.st_uid;
  Item->Gid = st.st_gid;
  // Size is kept only for regular files and links (a broken link keeps the link's own size);
  // folders and devices get 0.
  Item->Size = S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  Item->MTime = st.st_mtim.tv_sec;
  Item->MTimeNs = static_cast<uint32_t>(st.st_mtim.tv_nsec);
  Item->Dev = st.st_dev;
}

int StatItem(int DirFd, const char* Name, TItem* Item) {
  struct stat lst;
  // The entry is read without following links, so a dangling link still yields an item; on failure
  // the errno of that call is returned.
  if (fstatat(DirFd, Name, &lst, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISLNK(lst.st_mode)) {
    struct stat target;
    // A failing second fstatat (following the link) is not an error: the item is just marked
    // ifBroken.
    FillFromStat(Item, lst, fstatat(DirFd, Name, &target, 0) == 0 ? &target : nullptr);
  } else {
    FillFromStat(Item, lst, nullptr);
  }
  return 0;
}

char* AllocString(std::string_view s) {
  // Returns a NUL-terminated copy, or null when allocation fails.
  auto* p = static_cast<char*>(CoTaskMemAlloc(s.size() + 1));
  if (!p) return nullptr;
  memcpy(p, s.data(), s.size());
  p[s.size()] = 0;
  return p;
}

void SetStrRet(STRRET* Str, std::string_view s) {
  Str->uType = STRRET_WSTR;
  // pOleStr may be null if allocation failed; StrRetToString frees it and treats null as "".
  Str->pOleStr = AllocString(s);
}

}  // namespace shellns
}  // namespace kalvora
