/*
 * Reads a form description into an existing root component. TFormReader is the TReader over the
 * lexer's tokens: ReadRoot checks the root's class and reads its body, where properties come
 * before nested object blocks and each block creates or finds a component and recurses. Along the
 * way it records every component put into the loading state (FLoaded, in reading order), those it
 * created (FCreated) and component references to set later (FFixups). Once the whole text is read,
 * ResolveFixups assigns the references and Loaded runs on each component. Any exception frees the
 * created components and cancels loading on the rest before it propagates.
 */
#include "platform/streaming/formreader.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/filer.h"
#include "platform/streaming/formlexer.h"

namespace kalvora {

namespace {

// Finds the reader callback of a value a persistent object announces in DefineProperties.
class TFindFiler : public TFiler {
public:
  explicit TFindFiler(const String& name) : FName(name) {}
  void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc, bool) override {
    // Only the first announced value whose name matches, ignoring case, is kept.
    if (!FFound && SameText(Name, FName)) FFound = std::move(ReadData);
  }
  TReaderProc FFound;

private:
  String FName;
};

// Object blocks and collections being read on this thread, across nested reads.
thread_local int GNesting = 0;

// Counts one level of nesting for as long as it lives; refuses one too many.
class TNestingLevel {
public:
  // The limit is checked before incrementing, so a refused level never raises the counter. The
  // counter is shared by every reader on the thread, so a component whose creation reads its own
  // description counts against the same limit.
  TNestingLevel(const TFormLexer& lex, const TFormTokenValue& at) {
    if (GNesting >= kMaxFormNesting)
      lex.ErrorAt(at, "components and collections nest more than " + IntToStr(kMaxFormNesting) + " deep (the limit)");
    ++GNesting;
  }
  ~TNestingLevel() { --GNesting; }
  TNestingLevel(const TNestingLevel&) = delete;
  TNestingLevel& operator=(const TNestingLevel&) = delete;
};

// Case-insensitive keys for component names, which are ASCII identifiers.
String NameKey(std::string_view name) {
  // Only A to Z are lowered, so "Button1" and "BUTTON1" share the key "button1".
  String k(name);
  for (char& ch : k)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return k;
}

class TFormReader : public TReader {
public:
  TFormReader(std::string_view text, TComponent* root, const String& source) : FLex(text, source), FRoot(root) {}

  void Read() {
    try {
      ReadRoot();
      // References are resolved only after ReadRoot, because a reference may name a component
      // whose block comes later in the text. Errors from Loaded are reported at the End token,
      // since the whole text has been read by then.
      ResolveFixups();
      // A component that fails to finish loading fails the read like a fault in the text.
      for (TComponent* c : FLoaded) Guard(FLex.Peek(), [&] { c->Loaded(); });
    } catch (...) {
      // catch (...) also covers failures in Loaded and exceptions outside std::exception, so
      // cleanup happens before any of them propagates.
      Cleanup();
      throw;
    }
  }

  // ---- TReader over the token stream ----
  TValueType NextValue() override {
    // Maps the lookahead token to a value type without consuming it. True, False and nil are
    // recognised, ignoring case, before other identifiers; ')', other symbols and the end of text
    // give vaNull.
    const TFormTokenValue& t = FLex.Peek();
    switch (t.Kind) {
      case TFormToken::Integer: return vaInt;
      case TFormToken::Float: return vaExtended;
      case TFormToken::String: return vaString;
      case TFormToken::Binary: return vaBinary;
      case TFormToken::Ident:
        if (SameText(t.Text, "True")) return vaTrue;
        if (SameText(t.Text, "False")) return vaFalse;
        if (SameText(t.Text, "nil")) return vaNil;
        return vaIdent;
      case TFormToken::Symbol:
        if (t.Text == "(") return vaList;
        if (t.Text == "[") return vaSet;
        if (t.Text == "<") return vaCollection;
        return vaNull;
      case TFormToken::End: return vaNull;
    }
    return vaNull;
  }
  int64_t ReadInteger() override {
    if (FLex.Peek().Kind != TFormToken::Integer) FLex.Error("integer expected");
    return FLex.Next().Integer;
  }
  double ReadFloat() override {
    // Integer tokens are accepted where a float is read, so "3" works as well as "3.0".
    if (FLex.Peek().Kind == TFormToken::Integer) return static_cast<double>(FLex.Next().Integer);
    if (FLex.Peek().Kind != TFormToken::Float) FLex.Error("number expected");
    return FLex.Next().Float;
  }
  String ReadString() override {
    if (FLex.Peek().Kind != TFormToken::String) FLex.Error("string expected");
    return FLex.Next().Text;
  }
  bool ReadBoolean() override {
    if (FLex.IsIdent("True")) { FLex.Next(); return true; }
    if (FLex.IsIdent("False")) { FLex.Next(); return false; }
    FLex.Error("True or False expected");
  }
  String ReadIdent() override {
    if (FLex.Peek().Kind != TFormToken::Ident) FLex.Error("identifier expected");
    return FLex.Next().Text;
  }
  std::vector<uint8_t> ReadBinary() override {
    if (FLex.Peek().Kind != TFormToken::Binary) FLex.Error("binary data expected");
    return FLex.Next().Binary;
  }
  void ReadListBegin() override { Expect('(', "'(' expected"); }
  bool EndOfList() override {
    // Without this check, a list left open at the end of text would keep a caller that reads until
    // EndOfList looping.
    if (FLex.Peek().Kind == TFormToken::End) FLex.Error("')' expected");
    return FLex.IsSymbol(')');
  }
  void ReadListEnd() override { Expect(')', "')' expected"); }
  void Error(const String& Message) override { FLex.Error(Message); }

private:
  struct Fixup {
    TObject* Object;
    const TPropInfo* Prop;
    String Name;
    TFormTokenValue At;
  };

  // The symbol is consumed only when it matches; otherwise the error is thrown at the current
  // token.
  void Expect(char c, const char* message) {
    if (!FLex.IsSymbol(c)) FLex.Error(message);
    FLex.Next();
  }

  bool AtObjectStart() const { return FLex.IsIdent("object") || FLex.IsIdent("inherited") || FLex.IsIdent("inline"); }

  // "object Name: TClass" -> name and class tokens. Returns whether the block describes a
  // component that already exists ("inherited" or "inline") rather than a new one.
  bool ReadHeader(TFormTokenValue& name, TFormTokenValue& cls) {
    if (!AtObjectStart()) FLex.Error("'object' expected");
    // Every block is counted here, the root's included, before anything is created for it.
    if (++FBlocks > kMaxFormComponents)
      FLex.Error("the description holds more than " + IntToStr(kMaxFormComponents) + " components (the limit)");
    // "inherited" and "inline" both describe a component that already exists.
    bool existing = !FLex.IsIdent("object");
    FLex.Next();
    if (FLex.Peek().Kind != TFormToken::Ident) FLex.Error("component name expected");
    name = FLex.Next();
    if (FLex.IsSymbol(':')) {
      FLex.Next();
      if (FLex.Peek().Kind != TFormToken::Ident) FLex.Error("class name expected");
      cls = FLex.Next();
    } else {
      // "object TClass" without a name.
      cls = name;
      // With no colon, the single identifier is taken as the class and the name is left empty.
      name.Text.clear();
    }
    return existing;
  }

  void ReadRoot() {
    // The root block counts as one nesting level too.
    TNestingLevel level(FLex, FLex.Peek());
    TFormTokenValue name, cls;
    ReadHeader(name, cls);
    // The class names are compared ignoring case, and the check comes before BeginLoading, so a
    // mismatch leaves the root untouched.
    if (!SameText(cls.Text, FRoot->ClassName()))
      FLex.ErrorAt(cls, "the description is for a " + cls.Text + ", not a " + FRoot->ClassName());
    FRoot->BeginLoading();
    // The root goes first in FLoaded, so its Loaded runs before those of its components.
    FLoaded.push_back(FRoot);
    // A root that already has a name keeps it; the description's name is used only for an unnamed
    // root.
    if (FRoot->Name().empty() && !name.Text.empty()) Guard(name, [&] { FRoot->SetName(name.Text); });
    ReadBody(FRoot);
    // Anything after the root's "end" is refused.
    if (FLex.Peek().Kind != TFormToken::End) FLex.Error("text after the end of the description");
  }

  // Properties, then nested components, then "end".
  void ReadBody(TComponent* c) {
    while (!FLex.IsIdent("end") && !AtObjectStart()) ReadProperty(c);
    while (AtObjectStart()) ReadChild(c);
    // All properties must come before the first nested block, so a property after a child reports
    // "'end' expected".
    if (!FLex.IsIdent("end")) FLex.Error("'end' expected");
    FLex.Next();
  }

  void ReadChild(TComponent* parent) {
    TNestingLevel level(FLex, FLex.Peek());
    TFormTokenValue name, cls;
    bool existing = ReadHeader(name, cls);
    // Only named "inherited" or "inline" blocks look for an existing component, among the root's
    // components. When none is found, or for "object", a new one is created.
    TComponent* c = existing && !name.Text.empty() ? FRoot->FindComponent(name.Text) : nullptr;
    if (c && !SameText(c->ClassName(), cls.Text))
      FLex.ErrorAt(cls, "component " + name.Text + " is a " + c->ClassName() + ", not a " + cls.Text);
    if (!c) {
      const TClassInfo* info = FindClass(cls.Text);
      if (!info) FLex.ErrorAt(cls, "class " + cls.Text + " not found");
      if (!info->Factory()) FLex.ErrorAt(cls, "class " + cls.Text + " cannot be created from a form description");
      // The root is passed to the class factory. The new component is recorded in FCreated and
      // FCreatedSet before anything else can throw, so Cleanup frees it even if naming it fails.
      c = info->Factory()(FRoot);
      FCreated.push_back(c);
      FCreatedSet.insert(c);
      c->BeginLoading();
      if (!name.Text.empty()) Guard(name, [&] { c->SetName(name.Text); });
    } else {
      c->BeginLoading();
    }
    // New and existing components both join FLoaded, so each one later gets Loaded or, on failure,
    // leaves the loading state.
    FLoaded.push_back(c);
    // A published field of the root with the component's name points to it.
    if (!name.Text.empty() && c->Owner() == FRoot)
      if (const TFieldInfo* f = FRoot->ClassType().FindField(name.Text)) Guard(name, [&] { f->Set(FRoot, c); });
    // The parent is set before the body is read, so the component's properties and nested blocks
    // are read with it already placed under its parent.
    Guard(name, [&] { c->SetParentComponent(parent); });
    ReadBody(c);
  }

  template <class F>
  void Guard(const TFormTokenValue& at, F f) {
    // EReadError is rethrown unchanged, so an error from a nested read keeps its own position. Any
    // other std::exception becomes an EReadError at the given token carrying its message, and
    // exceptions outside std::exception pass through untouched.
    try {
      f();
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception& e) {
      FLex.ErrorAt(at, e.what());
    }
  }

  void ReadProperty(TObject* obj) {
    if (FLex.Peek().Kind != TFormToken::Ident) FLex.Error("property name expected");
    TFormTokenValue nameTok = FLex.Next();
    Expect('=', "'=' expected");
    // Walk the dotted path through sub-objects.
    std::vector<String> parts = SplitString(nameTok.Text, '.');
    TObject* target = obj;
    // Every part but the last must be a class or component property that holds an object: for
    // "Font.Name" the loop steps into Font and leaves Name for the lookup below.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      const TPropInfo* p = target->ClassType().FindProperty(parts[i]);
      if (!p || (p->Kind != tkClass && p->Kind != tkComponent))
        FLex.ErrorAt(nameTok, "property '" + parts[i] + "' does not exist in class " + target->ClassName());
      TObject* sub = p->Get(target).Object;
      if (!sub) FLex.ErrorAt(nameTok, "property '" + parts[i] + "' of class " + target->ClassName() + " is not set");
      target = sub;
    }
    const String& last = parts.back();
    // Published properties win. A name that matches none of them is looked up among the values
    // DefineProperties announces, and that value's reader callback then reads the value through
    // this reader.
    if (const TPropInfo* p = target->ClassType().FindProperty(last)) {
      ReadPublished(target, *p, nameTok);
      return;
    }
    if (auto* persistent = dynamic_cast<TPersistent*>(target)) {
      TFindFiler filer(last);
      persistent->DefineProperties(filer);
      if (filer.FFound) {
        Guard(nameTok, [&] { filer.FFound(*this); });
        return;
      }
    }
    FLex.ErrorAt(nameTok, "property '" + last + "' does not exist in class " + target->ClassName());
  }

  void ReadPublished(TObject* target, const TPropInfo& p, const TFormTokenValue& nameTok) {
    // An object property takes a value only when it holds a collection and the value starts with
    // '<'; other objects are set through dotted names.
    if (p.Kind == tkClass) {
      auto* coll = dynamic_cast<TCollection*>(p.Get(target).Object);
      if (!coll || !FLex.IsSymbol('<'))
        FLex.Error("property '" + p.Name + "' is an object: write its properties as " + p.Name + ".Name = value");
      ReadCollection(coll);
      return;
    }
    // The read-only check comes after the collection case, so a read-only collection property can
    // still be filled.
    if (p.ReadOnly()) FLex.ErrorAt(nameTok, "property '" + p.Name + "' is read-only");
    // at keeps the value's position for errors found after its token has been consumed.
    TFormTokenValue at = FLex.Peek();
    TValue v;
    switch (p.Kind) {
      case tkInteger:
        // An integer property that has identifier names accepts either a name, converted by
        // IdentToInt, or a plain integer.
        if (p.Idents && FLex.Peek().Kind == TFormToken::Ident) {
          String id = ReadIdent();
          int64_t n;
          if (!IdentToInt(*p.Idents, id, &n)) FLex.ErrorAt(at, "'" + id + "' is not a value of property '" + p.Name + "'");
          v = TValue::Int(n);
        } else {
          v = TValue::Int(ReadInteger());
        }
        break;
      case tkFloat:
        v = TValue::Real(ReadFloat());
        break;
      case tkBool:
        v = TValue::Bool(ReadBoolean());
        break;
      case tkString:
        v = TValue::Text(ReadString());
        break;
      case tkEnum: {
        String id = ReadIdent();
        int i = p.Enum->IndexOf(id);
        if (i < 0) FLex.ErrorAt(at, "'" + id + "' is not a value of " + p.Enum->TypeName());
        v = TValue::Enum(i);
        break;
      }
      case tkSet: {
        Expect('[', "'[' expected");
        // Each element sets the bit at its enumeration index: elements with indexes 0 and 2 give
        // bits 5.
        uint64_t bits = 0;
        while (!FLex.IsSymbol(']')) {
          TFormTokenValue el = FLex.Peek();
          String id = ReadIdent();
          int i = p.Enum->IndexOf(id);
          if (i < 0) FLex.ErrorAt(el, "'" + id + "' is not a value of " + p.Enum->TypeName());
          bits |= 1ull << i;
          if (FLex.IsSymbol(',')) FLex.Next();
          else if (!FLex.IsSymbol(']')) FLex.Error("',' or ']' expected");
        }
        FLex.Next();
        v = TValue::SetBits(bits);
        break;
      }
      case tkColor:
        // A colour is either an integer or a name that IdentToColor knows.
        if (FLex.Peek().Kind == TFormToken::Integer) {
          v = TValue::ColorValue(static_cast<TColor>(ReadInteger()));
        } else {
          String id = ReadIdent();
          auto c = IdentToColor(id);
          if (!c) FLex.ErrorAt(at, "'" + id + "' is not a colour");
          v = TValue::ColorValue(*c);
        }
        break;
      case tkComponent:
        if (FLex.IsIdent("nil")) {
          FLex.Next();
          v = TValue::Obj(nullptr);
          break;
        }
        // A component reference is recorded and set later by ResolveFixups, because the named
        // component may appear further on in the text; returning here skips the Set below.
        FFixups.push_back({target, &p, ReadIdent(), at});
        return;
      case tkMethod: {
        String id = ReadIdent();
        // Handlers are looked up among the root's published methods, must have exactly the event's
        // signature, and are bound to the root.
        const TMethodInfo* m = FRoot->ClassType().FindMethod(id);
        if (!m) FLex.ErrorAt(at, "method " + id + " is not a published method of " + FRoot->ClassName());
        if (m->Signature != p.Signature)
          FLex.ErrorAt(at, "method " + id + " has the wrong signature for event '" + p.Name + "'");
        v = TValue::Event(m->Bind(FRoot));
        break;
      }
      case tkClass:
        break;
    }
    // The setter runs under Guard, so its std::exception is reported at the property name.
    Guard(nameTok, [&] { p.Set(target, v); });
  }

  void ReadCollection(TCollection* coll) {
    // Collections count toward the same nesting limit as object blocks.
    TNestingLevel level(FLex, FLex.Peek());
    Expect('<', "'<' expected");
    // BeginUpdate is paired with EndUpdate on both the normal and the exceptional path. Clear
    // drops the existing items, so the description's items replace them.
    coll->BeginUpdate();
    try {
      coll->Clear();
      while (!FLex.IsSymbol('>')) {
        if (!FLex.IsIdent("item")) FLex.Error("'item' or '>' expected");
        // FItems counts items across all collections in the description, and is checked before the
        // item is added.
        if (++FItems > kMaxFormItems)
          FLex.Error("the description holds more than " + IntToStr(kMaxFormItems) + " collection items (the limit)");
        TFormTokenValue itemTok = FLex.Next();
        TCollectionItem* item = nullptr;
        Guard(itemTok, [&] { item = coll->Add(); });
        while (!FLex.IsIdent("end")) ReadProperty(item);
        // This consumes the item's "end". The loop above cannot run past the end of text, because
        // ReadProperty throws on the End token.
        FLex.Next();
      }
      FLex.Next();
    } catch (...) {
      coll->EndUpdate();
      throw;
    }
    coll->EndUpdate();
  }

  // The first part is matched, in order, against the root's own name, then the root's components,
  // then the registered global roots. The remaining parts are looked up one owner level at a time.
  // For "MainForm.ImageList1" read into another root, MainForm is found among the global roots and
  // ImageList1 among its components. If the first part matches none of these, the result is
  // nullptr.
  TComponent* Resolve(const String& path) const {
    std::vector<String> parts = SplitString(path, '.');
    TComponent* c = nullptr;
    size_t i = 0;
    if (SameText(parts[0], FRoot->Name())) {
      c = FRoot;
      i = 1;
    } else if (TComponent* own = FindOwn(parts[0])) {
      c = own;
      i = 1;
    } else if (TComponent* global = FindGlobalRoot(parts[0])) {
      c = global;
      i = 1;
    }
    if (!c) return nullptr;
    for (; i < parts.size() && c; ++i) c = c->FindComponent(parts[i]);
    return c;
  }

  // FRoot->FindComponent through an index made once every component exists, so resolving
  // the references costs linear time in their number.
  TComponent* FindOwn(const String& name) const {
    // The index is built on the first call, which comes from ResolveFixups after every block is
    // read, so it covers all created components.
    if (!FOwnIndexed) {
      FOwnIndexed = true;
      for (int i = 0; i < FRoot->ComponentCount(); ++i) {
        TComponent* c = FRoot->Components(i);
        if (!c->Name().empty()) FOwnIndex.emplace(NameKey(c->Name()), c);  // the first of a name wins
      }
    }
    auto it = FOwnIndex.find(NameKey(name));
    return it == FOwnIndex.end() ? nullptr : it->second;
  }

  void ResolveFixups() {
    for (const Fixup& f : FFixups) {
      TComponent* c = Resolve(f.Name);
      // An unresolved name fails at the reference's value token.
      if (!c) FLex.ErrorAt(f.At, "invalid reference '" + f.Name + "' for property '" + f.Prop->Name + "'");
      Guard(f.At, [&] { f.Prop->Set(f.Object, TValue::Obj(c)); });
    }
  }

  void Cleanup() {
    // Created components are freed newest first. Loading is then cancelled on the root and on each
    // pre-existing component that was put into loading; FCreatedSet keeps the freed pointers out
    // of that loop.
    for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) Free(*it);
    FRoot->CancelLoading();
    for (TComponent* c : FLoaded)
      if (!FCreatedSet.contains(c)) c->CancelLoading();
  }

  TFormLexer FLex;
  TComponent* FRoot;
  int FBlocks = 0;  // object blocks read
  int FItems = 0;   // collection items read
  // Components put into the loading state, in reading order; Loaded runs in this order.
  std::vector<TComponent*> FLoaded;
  std::vector<TComponent*> FCreated;
  std::unordered_set<TComponent*> FCreatedSet;
  // Deferred component references, each holding the object, the property, the name path and the
  // token to report errors at.
  std::vector<Fixup> FFixups;
  // These are mutable because FindOwn is called through the const Resolve.
  mutable std::unordered_map<String, TComponent*> FOwnIndex;
  mutable bool FOwnIndexed = false;
};

// Keeps the registered roots and forgets each one when it is freed.
class TGlobalRoots : public TComponent {
public:
  TGlobalRoots() : TComponent(nullptr) {}
  void Add(TComponent* c) {
    // Adding a root that is already registered does nothing.
    if (std::find(FRoots.begin(), FRoots.end(), c) != FRoots.end()) return;
    FRoots.push_back(c);
    // FreeNotification makes the root's release call Notification with opRemove, which drops it
    // from the list.
    c->FreeNotification(this);
  }
  void Remove(TComponent* c) {
    FRoots.erase(std::remove(FRoots.begin(), FRoots.end(), c), FRoots.end());
    // The notification request is withdrawn too, so this list gets no call for a root it no longer
    // holds.
    c->RemoveFreeNotification(this);
  }
  TComponent* Find(std::string_view name) const {
    // The first registered root whose name matches, ignoring case, is returned.
    for (TComponent* c : FRoots)
      if (SameText(c->Name(), name)) return c;
    return nullptr;
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) FRoots.erase(std::remove(FRoots.begin(), FRoots.end(), AComponent), FRoots.end());
  }

private:
  std::vector<TComponent*> FRoots;
};

TGlobalRoots& GlobalRoots() {
  static TGlobalRoots* roots = new TGlobalRoots();  // lives for the whole program
  return *roots;
}
}  // namespace

void ReadComponentFromText(TComponent* Root, std::string_view text, const String& source) {
  if (!Root) throw EReadError("no component to read into");
  // The size is checked before the lexer sees the text; with the 16 MiB limit the message reads
  // "larger than 16 MiB (the limit)".
  if (text.size() > kMaxFormTextSize)
    throw EReadError((source.empty() ? String() : source + ": ") + "the description is larger than " +
                     IntToStr(static_cast<int64_t>(kMaxFormTextSize >> 20)) + " MiB (the limit)");
  TFormReader reader(text, Root, source);
  reader.Read();
}

void RegisterGlobalRoot(TComponent* Root) {
  // A null root is ignored.
  if (Root) GlobalRoots().Add(Root);
}
void UnregisterGlobalRoot(TComponent* Root) {
  if (Root) GlobalRoots().Remove(Root);
}
TComponent* FindGlobalRoot(std::string_view name) { return GlobalRoots().Find(name); }

}  // namespace kalvora
