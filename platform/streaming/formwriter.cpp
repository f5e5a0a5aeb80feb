/*
 * Turns a component tree back into the text the reader parses. WriteComponent emits an "object
 * Name: Class" header, the component's properties, each child reported by GetChildren, and "end",
 * with FDepth setting two spaces of indentation per level. WriteProperties writes published
 * properties as "Name = value" lines, with sub-objects as dotted names and collections as "<item
 * ... end>" blocks, and then asks DefineProperties for further values. Those values call back into
 * the TWriter overrides, which append to the same FOut, so Value_ decides whether a value follows
 * "Name = " or goes on its own line inside a list.
 */
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/filer.h"
#include "platform/streaming/formreader.h"

namespace kalvora {

namespace {

// Collects the stored values a persistent object announces in DefineProperties.
class TCollectFiler : public TFiler {
public:
  struct Entry {
    String Name;
    TWriterProc Write;
  };
  void DefineProperty(const String& Name, TReaderProc, TWriterProc WriteData, bool HasData) override {
    // Only values that report data and have a writer are collected, in the order they are
    // announced.
    if (HasData && WriteData) Entries.push_back({Name, std::move(WriteData)});
  }
  std::vector<Entry> Entries;
};

// "it's" becomes 'it''s', "a\r\nb" becomes 'a'#13#10'b', and an empty string becomes ''. The lexer
// joins adjacent pieces back into one string. Bytes of 0x80 and above stay inside quotes, so UTF-8
// text is copied byte for byte.
String QuoteString(const String& s) {
  // Printable runs in quotes, control characters as #code.
  String out;
  bool inQuote = false;
  for (unsigned char c : s) {
    if (c < ' ') {
      if (inQuote) {
        out += '\'';
        inQuote = false;
      }
      out += '#';
      out += IntToStr(c);
    } else {
      if (!inQuote) {
        out += '\'';
        inQuote = true;
      }
      if (c == '\'') out += '\'';
      out += static_cast<char>(c);
    }
  }
  if (inQuote) out += '\'';
  if (out.empty()) out = "''";
  return out;
}

class TFormWriter : public TWriter {
public:
  explicit TFormWriter(TComponent* root) : FRoot(root) {}

  String Write() {
    WriteComponent(FRoot);
    return FOut;
  }

  // ---- TWriter: values of DefineProperties data ----
  void WriteInteger(int64_t Value) override { Value_(IntToStr(Value)); }
  void WriteFloat(double Value) override { Value_(FormatFloat(Value)); }
  void WriteString(const String& Value) override { Value_(QuoteString(Value)); }
  void WriteBoolean(bool Value) override { Value_(Value ? "True" : "False"); }
  void WriteIdent(const String& Value) override { Value_(Value); }
  void WriteBinary(const std::vector<uint8_t>& Data) override {
    String s = "{";
    for (size_t i = 0; i < Data.size(); ++i) {
      // Data over 32 bytes is split into lines of 64 hex digits, indented one level deeper, with
      // the closing brace on its own line; the lexer skips that whitespace. Shorter data stays on
      // one line, as in {89504E47}.
      if (i % 32 == 0 && Data.size() > 32) s += "\n" + Indent(FDepth + 1);
      s += IntToHex(Data[i], 2);
    }
    if (Data.size() > 32) s += "\n" + Indent(FDepth + 1);
    Value_(s + "}");
  }
  void WriteListBegin() override {
    Value_("(");
    ++FListDepth;
  }
  void WriteListEnd() override {
    --FListDepth;
    // The closing parenthesis follows the last value directly, with no newline before it.
    FOut += ")";
  }

private:
  static String Indent(int depth) { return String(static_cast<size_t>(depth) * 2, ' '); }
  static String FormatFloat(double v) {
    String s = FloatToStr(v);
    // For example, a FloatToStr result of "3" becomes "3.0", which the lexer reads as a Float
    // rather than an Integer.
    if (s.find_first_of(".eEn") == String::npos) s += ".0";  // reads back as a number with a fraction
    return s;
  }

  // Inside a list each value goes on its own line; otherwise the value follows "Name = ".
  void Value_(const String& s) {
    if (FListDepth > 0) {
      FOut += "\n" + Indent(FDepth + 1) + s;
    } else {
      FOut += s;
    }
  }

  void Line(const String& s) { FOut += Indent(FDepth) + s + "\n"; }

  String ComponentPath(TComponent* c) const {
    // Components owned by the root are written by bare name. Others with a named owner are written
    // as "Owner.Name", which the reader's Resolve looks up through the root's components or the
    // global roots.
    if (c == FRoot || c->Owner() == FRoot) return c->Name();
    if (c->Owner() && !c->Owner()->Name().empty()) return c->Owner()->Name() + "." + c->Name();
    return c->Name();
  }

  void WriteProperties(TObject* obj, const String& prefix) {
    for (const TPropInfo* p : obj->ClassType().Properties()) {
      // A component's name is written in its header, so the top-level Name property is skipped.
      if (prefix.empty() && SameText(p->Name, "Name") && obj->Is<TComponent>()) continue;
      if (p->Stored && !p->Stored(obj)) continue;
      TValue v = p->Get(obj);
      switch (p->Kind) {
        case tkClass: {
          if (!v.Object) break;
          if (auto* coll = dynamic_cast<TCollection*>(v.Object)) {
            if (coll->Count() == 0) break;
            // Layout: "Items = <", then each item as "item", its properties one level deeper, and
            // "end", with the last "end" followed directly by ">".
            FOut += Indent(FDepth) + prefix + p->Name + " = <";
            ++FDepth;
            for (int i = 0; i < coll->Count(); ++i) {
              FOut += "\n";
              Line("item");
              ++FDepth;
              WriteProperties(coll->Items(i), "");
              --FDepth;
              FOut += Indent(FDepth) + "end";
            }
            --FDepth;
            FOut += ">\n";
          } else {
            // Sub-object properties become dotted names such as "Font.Name = 'Tahoma'", which the
            // reader's path walk takes apart again.
            WriteProperties(v.Object, prefix + p->Name + ".");
          }
          break;
        }
        case tkComponent: {
          auto* c = dynamic_cast<TComponent*>(v.Object);
          // Only named, writable references are written, since the reader resolves references by
          // name and refuses read-only properties.
          if (c && !p->ReadOnly() && !c->Name().empty()) Line(prefix + p->Name + " = " + ComponentPath(c));
          break;
        }
        case tkMethod: {
          if (p->ReadOnly()) break;
          // Only handlers found among the root's methods are written, by their method name; any
          // other handler is left out.
          const TMethodInfo* m = FRoot->ClassType().FindMethodOf(v.Method, FRoot);
          if (m) Line(prefix + p->Name + " = " + m->Name);
          break;
        }
        case tkString:
          if (!p->ReadOnly() && !v.Str.empty()) Line(prefix + p->Name + " = " + QuoteString(v.Str));
          break;
        case tkFloat:
          if (!p->ReadOnly()) Line(prefix + p->Name + " = " + FormatFloat(v.Float));
          break;
        default:
          if (p->ReadOnly()) break;
          // Ordinal values equal to the property's default are omitted.
          if (p->Default && *p->Default == v.Ordinal) break;
          Line(prefix + p->Name + " = " + FormatPropValue(*p, v));
          break;
      }
    }
    if (auto* persistent = dynamic_cast<TPersistent*>(obj)) {
      TCollectFiler filer;
      persistent->DefineProperties(filer);
      for (auto& e : filer.Entries) {
        // Each DefineProperties value gets its "Name = " prefix here; its writer callback then
        // supplies the value through the TWriter overrides.
        FOut += Indent(FDepth) + prefix + e.Name + " = ";
        e.Write(*this);
        FOut += "\n";
      }
    }
  }

  void WriteComponent(TComponent* c) {
    Line("object " + (c->Name().empty() ? String() : c->Name() + ": ") + c->ClassName());
    ++FDepth;
    WriteProperties(c, "");
    // Children are written inside the parent's block, one level deeper, which the reader turns
    // back into parent nesting.
    c->GetChildren([this](TComponent* child) { WriteComponent(child); }, FRoot);
    --FDepth;
    Line("end");
  }

  TComponent* FRoot;
  String FOut;
  int FDepth = 0;
  int FListDepth = 0;
};
}  // namespace

String WriteComponentToText(TComponent* Root) {
  TFormWriter w(Root);
  return w.Write();
}

}  // namespace kalvora
