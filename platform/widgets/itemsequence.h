#pragma once
// A sequence of items addressed by index that stays cheap to change anywhere (internal to the
// widgets layer): the items of list windows and of lists kept while there is no window.
//
// It is a tree of counted nodes: leaves hold up to kLeafMax items in order, inner nodes up to
// kMax children with the number of items below each and the first leaf under each, all in the
// node's own memory. Finding an index, inserting and erasing cost a logarithm (a leaf's items
// move, never the whole list); a search in sorted items compares with the first item of a
// child one step away, so filling a sorted list of n items one by one costs n log n. The leaf
// of the last lookup is remembered, so walking the items in order costs a step per item.
// References to items hold until the next insert or erase.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace kalvora::kvwgt {

template <class T>
class TItemSequence {
public:
  TItemSequence() = default;
  TItemSequence(const TItemSequence&) = delete;
  TItemSequence& operator=(const TItemSequence&) = delete;
  TItemSequence(TItemSequence&& Other) noexcept { Swap(Other); }
  TItemSequence& operator=(TItemSequence&& Other) noexcept {
    if (this != &Other) {
      clear();
      Swap(Other);
    }
    return *this;
  }
  ~TItemSequence() { clear(); }

  size_t size() const { return FRoot ? FRoot->Count : 0; }
  bool empty() const { return size() == 0; }
  // Index must be below size().
  T& operator[](size_t Index) { return Locate(Index); }
  const T& operator[](size_t Index) const { return const_cast<TItemSequence*>(this)->Locate(Index); }

  void insert(size_t At, T Value);
  void push_back(T Value) { insert(size(), std::move(Value)); }
  void erase(size_t At);
  void clear() {
    Free(FRoot);
    FRoot = nullptr;
    FFirst = FCached = nullptr;
    FCachedStart = 0;
  }

  // Calls Fn(index, item) for the items from From on, in order, while it returns true.
  template <class F>
  void ForEach(size_t From, F&& Fn) {
    Walk(*this, From, Fn);
  }
  template <class F>
  void ForEach(size_t From, F&& Fn) const {
    Walk(*this, From, Fn);
  }
  template <class F>
  void ForEach(F&& Fn) {
    Walk(*this, 0, Fn);
  }
  template <class F>
  void ForEach(F&& Fn) const {
    Walk(*this, 0, Fn);
  }

  // The first place whose item Less puts after Key (Less(Key, item)), the items being in its order.
  template <class K, class L>
  size_t UpperBound(const K& Key, L&& Less) const {
    if (!FRoot) return 0;
    const TNode* node = FRoot;
    size_t base = 0;
    while (!node->Leaf) {
      // The last child whose first item is not after Key holds the place (the first child if none).
      const auto* in = static_cast<const TInner*>(node);
      size_t lo = 0, hi = in->N;
      while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        if (Less(Key, in->Firsts[mid]->Items[0])) hi = mid;
        else lo = mid;
      }
      for (size_t k = 0; k < lo; ++k) base += in->Counts[k];
      node = in->Kids[lo];
    }
    const auto* leaf = static_cast<const TLeaf*>(node);
    const T* pos = std::upper_bound(leaf->Items, leaf->Items + leaf->N, Key, Less);
    return base + static_cast<size_t>(pos - leaf->Items);
  }

  // Takes every item out, in order.
  std::vector<T> TakeAll() {
    std::vector<T> all;
    all.reserve(size());
    for (TLeaf* leaf = FFirst; leaf; leaf = leaf->Next)
      for (size_t k = 0; k < leaf->N; ++k) all.push_back(std::move(leaf->Items[k]));
    clear();
    return all;
  }
  // Replaces the items with these, in linear time.
  void Assign(std::vector<T> Items);

private:
  static constexpr size_t kLeafMax = 32;  // items of a leaf
  static constexpr size_t kMax = 64;      // children of an inner node
  static constexpr size_t kFill = 24;     // what a leaf built at once holds (inner nodes: twice that)
  struct TInner;
  struct TNode {
    TInner* Parent = nullptr;
    size_t Count = 0;  // items below
    size_t N = 0;      // items of a leaf, children of an inner node
    bool Leaf = true;
  };
  struct TLeaf : TNode {
    TLeaf* Next = nullptr;  // leaves in order
    TLeaf* Prev = nullptr;
    T Items[kLeafMax + 1];
  };
  struct TInner : TNode {
    size_t Counts[kMax + 1];  // items below each child
    TNode* Kids[kMax + 1];
    TLeaf* Firsts[kMax + 1];  // the first leaf under each child
    TInner() { this->Leaf = false; }
    size_t IndexOf(const TNode* Kid) const { return static_cast<size_t>(std::find(Kids, Kids + this->N, Kid) - Kids); }
  };

  void Swap(TItemSequence& Other) {
    std::swap(FRoot, Other.FRoot);
    std::swap(FFirst, Other.FFirst);
    std::swap(FCached, Other.FCached);
    std::swap(FCachedStart, Other.FCachedStart);
  }
  static void Free(TNode* Node) {
    if (!Node) return;
    if (Node->Leaf) {
      delete static_cast<TLeaf*>(Node);
      return;
    }
    auto* in = static_cast<TInner*>(Node);
    for (size_t k = 0; k < in->N; ++k) Free(in->Kids[k]);
    delete in;
  }
  static TLeaf* FirstLeaf(TNode* Node) { return Node->Leaf ? static_cast<TLeaf*>(Node) : static_cast<TInner*>(Node)->Firsts[0]; }
  template <class S, class F>
  static void Walk(S& Self, size_t From, F& Fn) {
    if (From >= Self.size()) return;
    size_t start = 0;
    TLeaf* leaf = Self.FindLeaf(From, start);
    size_t i = From;
    for (size_t k = From - start; leaf; leaf = leaf->Next, k = 0)
      for (; k < leaf->N; ++k, ++i)
        if (!Fn(i, static_cast<S&>(Self).Item(leaf, k))) return;
  }
  T& Item(TLeaf* Leaf, size_t K) { return Leaf->Items[K]; }
  const T& Item(TLeaf* Leaf, size_t K) const { return Leaf->Items[K]; }
  TLeaf* FindLeaf(size_t Index, size_t& Start) const {
    if (FCached && Index - FCachedStart < FCached->N) {
      Start = FCachedStart;
      return FCached;
    }
    TNode* node = FRoot;
    size_t base = 0, i = Index;
    while (!node->Leaf) {
      auto* in = static_cast<TInner*>(node);
      size_t k = 0;
      for (; i >= in->Counts[k]; ++k) {
        i -= in->Counts[k];
        base += in->Counts[k];
      }
      node = in->Kids[k];
    }
    FCached = static_cast<TLeaf*>(node);
    FCachedStart = Start = base;
    return FCached;
  }
  T& Locate(size_t Index) {
    size_t start = 0;
    TLeaf* leaf = FindLeaf(Index, start);
    return leaf->Items[Index - start];
  }
  void Split(TNode* Node);
  void Remove(TNode* Node);

  TNode* FRoot = nullptr;
  TLeaf* FFirst = nullptr;
  mutable TLeaf* FCached = nullptr;  // the leaf the last lookup found
  mutable size_t FCachedStart = 0;   // the index of its first item
};

template <class T>
void TItemSequence<T>::insert(size_t At, T Value) {
  FCached = nullptr;
  if (!FRoot) FRoot = FFirst = new TLeaf;
  At = std::min(At, size());
  TNode* node = FRoot;
  size_t i = At;
  while (!node->Leaf) {
    auto* in = static_cast<TInner*>(node);
    ++in->Count;
    size_t k = 0;
    // The place at a child's end belongs to that child (appending never reaches the next one).
    for (; k + 1 < in->N && i > in->Counts[k]; ++k) i -= in->Counts[k];
    ++in->Counts[k];
    node = in->Kids[k];
  }
  auto* leaf = static_cast<TLeaf*>(node);
  std::move_backward(leaf->Items + i, leaf->Items + leaf->N, leaf->Items + leaf->N + 1);
  leaf->Items[i] = std::move(Value);
  ++leaf->N;
  ++leaf->Count;
  if (leaf->N > kLeafMax) Split(leaf);
}

template <class T>
void TItemSequence<T>::Split(TNode* Node) {
  TNode* right;
  size_t half = Node->N / 2, moved = Node->N - half;
  if (Node->Leaf) {
    auto* l = static_cast<TLeaf*>(Node);
    auto* r = new TLeaf;
    std::move(l->Items + half, l->Items + l->N, r->Items);
    for (size_t k = half; k < l->N; ++k) l->Items[k] = T();  // the moved items' shells let go of what they held
    r->N = r->Count = moved;
    r->Next = l->Next;
    r->Prev = l;
    if (l->Next) l->Next->Prev = r;
    l->Next = r;
    right = r;
  } else {
    auto* in = static_cast<TInner*>(Node);
    auto* r = new TInner;
    for (size_t k = 0; k < moved; ++k) {
      r->Kids[k] = in->Kids[half + k];
      r->Counts[k] = in->Counts[half + k];
      r->Firsts[k] = in->Firsts[half + k];
      r->Kids[k]->Parent = r;
      r->Count += r->Counts[k];
    }
    r->N = moved;
    right = r;
  }
  Node->N = half;
  Node->Count -= right->Count;
  if (Node == FRoot) {
    auto* root = new TInner;
    root->N = 2;
    root->Kids[0] = Node;
    root->Kids[1] = right;
    root->Counts[0] = Node->Count;
    root->Counts[1] = right->Count;
    root->Firsts[0] = FirstLeaf(Node);
    root->Firsts[1] = FirstLeaf(right);
    root->Count = Node->Count + right->Count;
    Node->Parent = right->Parent = root;
    FRoot = root;
    return;
  }
  TInner* parent = Node->Parent;
  right->Parent = parent;
  size_t at = parent->IndexOf(Node);
  for (size_t k = parent->N; k > at + 1; --k) {
    parent->Kids[k] = parent->Kids[k - 1];
    parent->Counts[k] = parent->Counts[k - 1];
    parent->Firsts[k] = parent->Firsts[k - 1];
  }
  parent->Counts[at] = Node->Count;
  parent->Kids[at + 1] = right;
  parent->Counts[at + 1] = right->Count;
  parent->Firsts[at + 1] = FirstLeaf(right);
  ++parent->N;
  if (parent->N > kMax) Split(parent);
}

template <class T>
void TItemSequence<T>::erase(size_t At) {
  if (At >= size()) return;
  FCached = nullptr;
  TNode* node = FRoot;
  size_t i = At;
  while (!node->Leaf) {
    auto* in = static_cast<TInner*>(node);
    --in->Count;
    size_t k = 0;
    for (; i >= in->Counts[k]; ++k) i -= in->Counts[k];
    --in->Counts[k];
    node = in->Kids[k];
  }
  auto* leaf = static_cast<TLeaf*>(node);
  std::move(leaf->Items + i + 1, leaf->Items + leaf->N, leaf->Items + i);
  leaf->Items[--leaf->N] = T();
  --leaf->Count;
  if (FRoot->Count == 0) {
    clear();
    return;
  }
  if (leaf->N == 0) Remove(leaf);
  // A root with one child gives way to it.
  while (!FRoot->Leaf && FRoot->N == 1) {
    auto* old = static_cast<TInner*>(FRoot);
    FRoot = old->Kids[0];
    FRoot->Parent = nullptr;
    old->N = 0;
    delete old;
  }
}

template <class T>
void TItemSequence<T>::Remove(TNode* Node) {
  // Node is empty and not the root: it leaves its parent, and so does a parent left empty.
  TInner* parent = Node->Parent;
  size_t at = parent->IndexOf(Node);
  for (size_t k = at; k + 1 < parent->N; ++k) {
    parent->Kids[k] = parent->Kids[k + 1];
    parent->Counts[k] = parent->Counts[k + 1];
    parent->Firsts[k] = parent->Firsts[k + 1];
  }
  --parent->N;
  if (Node->Leaf) {
    auto* l = static_cast<TLeaf*>(Node);
    if (l->Prev) l->Prev->Next = l->Next;
    else FFirst = l->Next;
    if (l->Next) l->Next->Prev = l->Prev;
    delete l;
  } else {
    delete static_cast<TInner*>(Node);
  }
  if (parent->N == 0) {
    if (parent != FRoot) Remove(parent);
    return;
  }
  // The parent's first leaf may have changed: so has every ancestor's it is the first child of.
  for (TInner* x = parent; at == 0 && x->Parent; x = x->Parent) {
    at = x->Parent->IndexOf(x);
    x->Parent->Firsts[at] = x->Firsts[0];
  }
}

template <class T>
void TItemSequence<T>::Assign(std::vector<T> Items) {
  clear();
  if (Items.empty()) return;
  std::vector<TNode*> level;
  TLeaf* prev = nullptr;
  for (size_t i = 0; i < Items.size(); i += kFill) {
    auto* leaf = new TLeaf;
    size_t end = std::min(Items.size(), i + kFill);
    std::move(Items.begin() + static_cast<std::ptrdiff_t>(i), Items.begin() + static_cast<std::ptrdiff_t>(end), leaf->Items);
    leaf->N = leaf->Count = end - i;
    leaf->Prev = prev;
    if (prev) prev->Next = leaf;
    else FFirst = leaf;
    prev = leaf;
    level.push_back(leaf);
  }
  while (level.size() > 1) {
    std::vector<TNode*> up;
    for (size_t i = 0; i < level.size(); i += 2 * kFill) {
      auto* inner = new TInner;
      size_t end = std::min(level.size(), i + 2 * kFill);
      for (size_t k = i; k < end; ++k) {
        TNode* kid = level[k];
        kid->Parent = inner;
        inner->Kids[inner->N] = kid;
        inner->Counts[inner->N] = kid->Count;
        inner->Firsts[inner->N] = FirstLeaf(kid);
        ++inner->N;
        inner->Count += kid->Count;
      }
      up.push_back(inner);
    }
    level.swap(up);
  }
  FRoot = level.front();
}

}  // namespace kalvora::kvwgt
