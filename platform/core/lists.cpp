/*
 * Implements three lists: TList, a bounds-checked vector of raw pointers; TStrings, whose shared
 * algorithms (line text, delimited text, name=value pairs, streaming) are written in terms of Get,
 * Insert, Delete, Clear and the object slots; and TStringList, which stores string and object
 * pairs, can keep them sorted with a duplicate policy, and can free the objects it owns. Edits
 * between BeginUpdate and EndUpdate raise OnChanging and OnChange once, through SetUpdateState,
 * rather than once per edit.
 */
#include "platform/core/lists.h"

#include <algorithm>
#include <numeric>

#include "platform/core/classes.h"
#include "platform/core/exceptions.h"
#include "platform/core/filer.h"

namespace kalvora {

namespace {
// Every range failure carries the bad index, as "List index out of bounds (7)".
[[noreturn]] void ListIndexError(int index) {
  throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}
}  // namespace

// ---- TList ----

void* TList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TList::SetItems(int Index, void* Item) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  FItems[static_cast<size_t>(Index)] = Item;
}

int TList::Add(void* Item) {
  FItems.push_back(Item);
  return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
  // Index may equal Count, which appends; anything beyond throws.
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  FItems.insert(FItems.begin() + Index, Item);
}

void TList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  FItems.erase(FItems.begin() + Index);
}

int TList::Remove(void* Item) {
  // Only the first occurrence is removed; the result is its former index, or -1 when absent.
  int i = IndexOf(Item);
  if (i >= 0) Delete(i);
  return i;
}

// Returns null both when Item is absent and when Item is itself null.
void* TList::Extract(void* Item) { return Remove(Item) >= 0 ? Item : nullptr; }

int TList::IndexOf(const void* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TList::Exchange(int Index1, int Index2) {
  // Called only for their range check, which throws before the swap.
  Items(Index1);
  Items(Index2);
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  void* p = Items(CurIndex);
  // NewIndex must name an existing slot; after the erase it is still in range, so Move(0, 2) on
  // [a, b, c] gives [b, c, a].
  if (NewIndex < 0 || NewIndex >= Count()) ListIndexError(NewIndex);
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, p);
}

// Drops every null entry, keeping the others in order.
void TList::Pack() { FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end()); }

void TList::Sort(const TListSortCompare& Compare) {
  // Compare returns a negative value for less; equal items keep their current order.
  std::stable_sort(FItems.begin(), FItems.end(), [&](void* a, void* b) { return Compare(a, b) < 0; });
}

// ---- TStrings ----

KV_IMPLEMENT_CLASS(TStrings) {}

void TStrings::Error(const String& Msg, int Data) const {
  throw EListError(Msg + " (" + IntToStr(Data) + ")");
}

void TStrings::Put(int Index, const String& S) {
  // The object is read first, then the string is replaced by delete and reinsert inside one
  // update, so handlers see a single change and the object stays attached.
  TObject* o = GetObject(Index);
  BeginUpdate();
  Delete(Index);
  InsertObject(Index, S, o);
  EndUpdate();
}

// The base class has no object slots: reading gives null and writing is ignored, so the object
// variants still work with plain strings.
TObject* TStrings::GetObject(int) const { return nullptr; }
void TStrings::PutObject(int, TObject*) {}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

int TStrings::Add(const String& S) {
  int i = Count();
  Insert(i, S);
  return i;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
  int i = Add(S);
  PutObject(i, AObject);
  return i;
}

// Case-insensitive here; TStringList chooses per its case-sensitivity setting.
int TStrings::CompareStrings(const String& S1, const String& S2) const { return CompareText(S1, S2); }

// Linear search through CompareStrings, so the first match under the list's comparison wins.
int TStrings::IndexOf(const String& S) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfObject(const TObject* AObject) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// Matches the part before the first '=' of each line; lines without '=' never match.
int TStrings::IndexOfName(const String& Name) const {
  for (int i = 0; i < Count(); ++i) {
    String s = Get(i);
    size_t eq = s.find('=');
    if (eq != String::npos && CompareStrings(s.substr(0, eq), Name) == 0) return i;
  }
  return -1;
}

// Index1's pair is saved, Index2's string and object are written into Index1, then the saved pair
// into Index2, all in one update.
void TStrings::Exchange(int Index1, int Index2) {
  BeginUpdate();
  String s = Get(Index1);
  TObject* o = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, s);
  PutObject(Index2, o);
  EndUpdate();
}

// Delete then reinsert, so NewIndex counts positions after the removal.
void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  String s = Get(CurIndex);
  TObject* o = GetObject(CurIndex);
  Delete(CurIndex);
  InsertObject(NewIndex, s, o);
  EndUpdate();
}

// A null source adds nothing; strings and their objects are appended in order within one update.
void TStrings::AddStrings(const TStrings* Strings) {
  if (!Strings) return;
  BeginUpdate();
  for (int i = 0; i < Strings->Count(); ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  EndUpdate();
}

void TStrings::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TStrings*>(Source)) {
    // Self-assignment returns early because Clear would empty the source too.
    if (src == this) return;
    BeginUpdate();
    // EndUpdate runs on a throw as well, keeping the update counter balanced so later change
    // events still fire.
    try {
      Clear();
      FDelimiter = src->FDelimiter;
      FQuoteChar = src->FQuoteChar;
      FStrictDelimiter = src->FStrictDelimiter;
      AddStrings(src);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  // Sources that are not string lists go to the base class's Assign.
  inherited::Assign(Source);
}

void TStrings::DefineProperties(TFiler& Filer) {
  // The lines are stored as a list of strings; HasData is false for an empty list, so nothing is
  // written for it.
  Filer.DefineProperty(
      "Strings",
      [this](TReader& r) {
        BeginUpdate();
        try {
          // Reading replaces the current contents rather than appending.
          Clear();
          r.ReadListBegin();
          while (!r.EndOfList()) Add(r.ReadString());
          r.ReadListEnd();
        } catch (...) {
          EndUpdate();
          throw;
        }
        EndUpdate();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (int i = 0; i < Count(); ++i) w.WriteString(Get(i));
        w.WriteListEnd();
      },
      Count() > 0);
}

// Compares strings exactly and in order, whatever the list's case setting; objects are not
// compared.
bool TStrings::Equals(const TStrings* Strings) const {
  if (!Strings || Strings->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

// Splits at the first '=': "a=b=c" gives name "a" and value "b=c"; without '=' both are empty.
String TStrings::Names(int Index) const {
  String s = Get(Index);
  size_t eq = s.find('=');
  return eq == String::npos ? String() : s.substr(0, eq);
}

String TStrings::ValueFromIndex(int Index) const {
  String s = Get(Index);
  size_t eq = s.find('=');
  return eq == String::npos ? String() : s.substr(eq + 1);
}

String TStrings::Values(const String& Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? String() : ValueFromIndex(i);
}

void TStrings::SetValues(const String& Name, const String& Value) {
  int i = IndexOfName(Name);
  // An empty value removes the pair; otherwise the pair is appended or replaced in place.
  if (Value.empty()) {
    if (i >= 0) Delete(i);
  } else if (i < 0) {
    Add(Name + "=" + Value);
  } else {
    Put(i, Name + "=" + Value);
  }
}

// Every line, the last included, is followed by '\n', so ["a", "b"] gives "a\nb\n".
String TStrings::Text() const {
  String r;
  for (int i = 0; i < Count(); ++i) {
    r += Get(i);
    r += '\n';
  }
  return r;
}

void TStrings::SetText(const String& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t start = 0;
    // CR, LF and CRLF each end a line and a final break adds no empty line, so "a\r\nb\n" gives
    // ["a", "b"] and SetText(Text()) keeps the lines; "a\n\n" gives ["a", ""].
    for (size_t i = 0; i < Value.size(); ++i) {
      if (Value[i] == '\r' || Value[i] == '\n') {
        Add(Value.substr(start, i - start));
        if (Value[i] == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
    if (start < Value.size()) Add(Value.substr(start));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

namespace {
// Doubles each embedded quote: a"b becomes "a""b".
String QuoteItem(const String& s, char quote) {
  String r(1, quote);
  for (char c : s) {
    if (c == quote) r += quote;
    r += c;
  }
  r += quote;
  return r;
}
}  // namespace

String TStrings::DelimitedText() const {
  String r;
  for (int i = 0; i < Count(); ++i) {
    String s = Get(i);
    // A lone empty item is quoted, since an empty text would read back as no items at all.
    bool needQuote = s.empty() && Count() == 1;
    for (char c : s) {
      unsigned char u = static_cast<unsigned char>(c);
      // In non-strict mode any byte up to space forces quotes, because the reader treats those
      // bytes as separators.
      if (c == FQuoteChar || c == FDelimiter || (!FStrictDelimiter && u <= ' ')) needQuote = true;
    }
    if (i > 0) r += FDelimiter;
    r += needQuote ? QuoteItem(s, FQuoteChar) : s;
  }
  return r;
}

void TStrings::SetDelimitedText(const String& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t i = 0, n = Value.size();
    // In non-strict mode every byte up to space both splits items and is skipped around them.
    auto isSpace = [&](char c) { return !FStrictDelimiter && static_cast<unsigned char>(c) <= ' '; };
    while (i < n && isSpace(Value[i])) ++i;
    while (i < n) {
      String item;
      // Quoted item: a doubled quote is a literal quote and a single one closes it; text after the
      // closing quote, up to the next separator, becomes a separate item.
      if (Value[i] == FQuoteChar) {
        ++i;
        while (i < n) {
          if (Value[i] == FQuoteChar) {
            if (i + 1 < n && Value[i + 1] == FQuoteChar) {
              item += FQuoteChar;
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          item += Value[i++];
        }
      } else {
        while (i < n && Value[i] != FDelimiter && !isSpace(Value[i])) item += Value[i++];
      }
      Add(item);
      while (i < n && isSpace(Value[i])) ++i;
      if (i < n && Value[i] == FDelimiter) {
        ++i;
        while (i < n && isSpace(Value[i])) ++i;
        // A delimiter with nothing after it yields a trailing empty item, and two adjacent
        // delimiters an empty one: "a,,b," reads as ["a", "", "b", ""].
        if (i == n) Add("");
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TStrings::CommaText() const {
  // Works on a copy, so this list's own delimiter, quote and strictness are left untouched.
  TStringList tmp;
  tmp.Assign(this);
  tmp.SetDelimiter(',');
  tmp.SetQuoteChar('"');
  tmp.SetStrictDelimiter(false);
  return tmp.DelimitedText();
}

void TStrings::SetCommaText(const String& Value) {
  // The settings are saved, the text is parsed with comma, double quote and non-strict splitting,
  // and the settings are restored on both the normal and the exception path.
  char d = FDelimiter, q = FQuoteChar;
  bool strict = FStrictDelimiter;
  FDelimiter = ',';
  FQuoteChar = '"';
  FStrictDelimiter = false;
  try {
    SetDelimitedText(Value);
  } catch (...) {
    FDelimiter = d;
    FQuoteChar = q;
    FStrictDelimiter = strict;
    throw;
  }
  FDelimiter = d;
  FQuoteChar = q;
  FStrictDelimiter = strict;
}

void TStrings::BeginUpdate() {
  // Only the outermost BeginUpdate calls SetUpdateState(true).
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // An unmatched EndUpdate is ignored, so the counter never drops below zero.
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

// ---- TStringList ----

KV_IMPLEMENT_CLASS(TStringList) {}

TStringList::~TStringList() {
  // Handlers are detached, then the stored objects are freed, only when the list owns them.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (FOwnsObjects)
    for (Item& it : FList) FreeObject(it.O);
}

void TStringList::FreeObject(TObject* O) {
  // Null objects, and lists that do not own their objects, free nothing.
  if (FOwnsObjects && O) Free(O);
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) Error("List index out of bounds", Index);
}

void TStringList::Changing() {
  // Single-edit events fire only outside an update; inside one, SetUpdateState sends one pair at
  // its start and end. An unassigned event calls nothing.
  if (UpdateCount() == 0) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0) OnChange(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) OnChanging(this);
  else OnChange(this);
}

String TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].S;
}

void TStringList::Put(int Index, const String& S) {
  // Sorted lists refuse in-place writes, since the new string could break the order.
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  Changing();
  FList[static_cast<size_t>(Index)].S = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].O;
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  Item& it = FList[static_cast<size_t>(Index)];
  // The old object is freed only when it differs, so storing the same object again keeps it alive.
  if (it.O != AObject) FreeObject(it.O);
  it.O = AObject;
  Changed();
}

// No range or sort check here; callers validate Index first.
void TStringList::InsertItem(int Index, const String& S, TObject* O) {
  Changing();
  FList.insert(FList.begin() + Index, Item{S, O});
  Changed();
}

void TStringList::Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const String& S, TObject* AObject) {
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  if (Index < 0 || Index > Count()) Error("List index out of bounds", Index);
  InsertItem(Index, S, AObject);
}

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, TObject* AObject) {
  int index;
  if (!FSorted) {
    index = Count();
  } else if (Find(S, index)) {
    switch (FDuplicates) {
      case dupIgnore:
        // Returns the index of the existing equal string without adding anything.
        return index;
      case dupError:
        throw EListError("String list does not allow duplicates");
      case dupAccept:
        // Place after the run of equal strings, so equal strings keep their order of adding.
        while (index < Count() && CompareStrings(FList[static_cast<size_t>(index)].S, S) == 0) ++index;
        break;
    }
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  // The object is taken out before the erase and freed after it, so the list no longer holds it
  // while it is freed.
  TObject* o = FList[static_cast<size_t>(Index)].O;
  FList.erase(FList.begin() + Index);
  FreeObject(o);
  Changed();
}

void TStringList::Clear() {
  // An empty list sends no events.
  if (FList.empty()) return;
  Changing();
  std::vector<Item> old;
  // Items are moved out first, so the list is already empty while their objects are freed.
  old.swap(FList);
  for (Item& it : old) FreeObject(it.O);
  Changed();
}

int TStringList::IndexOf(const String& S) const {
  // Sorted lists use binary search, which finds the first of equal strings.
  if (!FSorted) return TStrings::IndexOf(S);
  int i;
  return Find(S, i) ? i : -1;
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (FSorted) throw EListError("Operation not allowed on sorted list");
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Changing();
  Item it = FList[static_cast<size_t>(CurIndex)];
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, it);
  Changed();
}

int TStringList::CompareStrings(const String& S1, const String& S2) const {
  return FCaseSensitive ? CompareStr(S1, S2) : CompareText(S1, S2);
}

bool TStringList::Find(const String& S, int& Index) const {
  // Lower bound: the first position whose string is not less than S.
  int lo = 0, hi = Count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (CompareStrings(FList[static_cast<size_t>(mid)].S, S) < 0) lo = mid + 1;
    else hi = mid;
  }
  Index = lo;
  // In ["a", "c"], looking for "b" ends with lo = 1 and returns false; Index is where "b" would be
  // inserted.
  return lo < Count() && CompareStrings(FList[static_cast<size_t>(lo)].S, S) == 0;
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, int a, int b) {
    return list->CompareStrings(list->FList[static_cast<size_t>(a)].S, list->FList[static_cast<size_t>(b)].S);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  // Fewer than two items sends no events.
  if (FList.size() < 2) return;
  Changing();
  // Sort a permutation (the comparison works on indexes), then apply it; stable for ties.
  std::vector<int> order(FList.size());
  std::iota(order.begin(), order.end(), 0);
  // FList stays unchanged during the sort, so Compare reads items by their original indexes.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(FList.size());
  // Each item is moved once, into the position its original index holds in order.
  for (int i : order) sorted.push_back(std::move(FList[static_cast<size_t>(i)]));
  FList = std::move(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // The list is sorted before the flag is set; turning sorting off keeps the current order.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // A sorted list is re-sorted because its order depends on the comparison just changed.
  if (FSorted) Sort();
}

}  // namespace kalvora
