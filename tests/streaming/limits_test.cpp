// What a form description may hold: the reader refuses more with the limit and the place,
// before it builds anything further, and leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/core/classes.h"
#include "platform/streaming/formlexer.h"
#include "platform/streaming/formreader.h"

using namespace kalvora;

namespace {
// A component nesting its children, like a control in its parent.
class TLimitBox : public TComponent {
  // Reports that it has a parent and returns whatever SetParentComponent last stored, so a box
  // described inside another box can be given that box as its parent.
  KV_CLASS(TLimitBox, TComponent)
public:
  using TComponent::TComponent;
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return FParent; }
  void SetParentComponent(TComponent* Value) override { FParent = Value; }

private:
  TComponent* FParent = nullptr;
};

// An item holding a collection of items like itself: collections nest as deep as the text does.
class TLimitItem : public TCollectionItem {
  KV_CLASS(TLimitItem, TCollectionItem)
public:
  explicit TLimitItem(TCollection* c);
  TCollectionOf<TLimitItem>* Items() const { return FItems.get(); }
  void SetItems(TCollectionOf<TLimitItem>*) {}

private:
  std::unique_ptr<TCollectionOf<TLimitItem>> FItems;
};

// Each item makes a collection of its own, with itself as the collection's owner argument, so
// every item in the text can open another "Items = <" one level deeper.
TLimitItem::TLimitItem(TCollection* c) : TCollectionItem(c), FItems(std::make_unique<TCollectionOf<TLimitItem>>(this)) {}

class TLimitForm : public TLimitBox {
  KV_CLASS(TLimitForm, TLimitBox)
public:
  explicit TLimitForm(TComponent* AOwner) : TLimitBox(AOwner), FItems(this) {}
  // The getter is const yet hands out a writable pointer to the member collection, hence the
  // const_cast.
  TCollectionOf<TLimitItem>* Items() const { return const_cast<TCollectionOf<TLimitItem>*>(&FItems); }
  void SetItems(TCollectionOf<TLimitItem>*) {}

private:
  TCollectionOf<TLimitItem> FItems;
};

// A frame-like component that reads its own description when it is made: one that contains
// itself would recurse without end.
class TSelfReading : public TLimitBox {
  KV_CLASS(TSelfReading, TLimitBox)
public:
  // Every construction reads a text that describes another TSelfReading, which constructs one more
  // and reads again; only the reader's depth limit ends the chain.
  explicit TSelfReading(TComponent* AOwner) : TLimitBox(AOwner) {
    ReadComponentFromText(this, "object S: TSelfReading\n  object Inner: TSelfReading\n  end\nend\n");
  }
};

// A component whose loading fails.
class TFailingLoad : public TLimitBox {
  KV_CLASS(TFailingLoad, TLimitBox)
public:
  using TLimitBox::TLimitBox;
  void Loaded() override {
    inherited::Loaded();
    throw EInvalidOperation("the device is missing");
  }
};
}  // namespace

KV_IMPLEMENT_CLASS(TLimitBox) {}
KV_IMPLEMENT_CLASS(TLimitItem) { r.Prop("Items", &TLimitItem::Items, &TLimitItem::SetItems); }
KV_IMPLEMENT_CLASS(TLimitForm) { r.Prop("Items", &TLimitForm::Items, &TLimitForm::SetItems); }
KV_IMPLEMENT_CLASS(TSelfReading) {}
KV_IMPLEMENT_CLASS(TFailingLoad) {}

namespace {
String Nested(int depth) {
  String s = "object F: TLimitForm\n";
  for (int i = 1; i < depth; ++i) s += "object B" + IntToStr(i) + ": TLimitBox\n";
  for (int i = 0; i < depth; ++i) s += "end\n";
  return s;
}
String NestedItems(int depth) {
  String s = "object F: TLimitForm\n";
  for (int i = 1; i < depth; ++i) s += "Items = < item\n";
  for (int i = 1; i < depth; ++i) s += "end >\n";
  return s + "end\n";
}
String ManyItems(int items) {
  String s = "object F: TLimitForm\n  Items = <\n";
  for (int i = 0; i < items; ++i) s += "item end\n";
  return s + ">\nend\n";
}
// Flat(n) is the form plus n-1 boxes, one per line, so the n-th component is on line n.
String Flat(int components) {
  String s = "object F: TLimitForm\n";
  for (int i = 1; i < components; ++i) s += "object B" + IntToStr(i) + ": TLimitBox end\n";
  return s + "end\n";
}

// Reads text into a new form; the error message, or "" when the read succeeds.
String ReadError(const String& text, int* componentsLeft = nullptr, const String& source = {}) {
  TLimitForm form(nullptr);
  String error;
  try {
    ReadComponentFromText(&form, text, source);
  } catch (const EReadError& e) {
    error = e.what();
    EXPECT_FALSE(form.ComponentState().Contains(csLoading)) << error;
  }
  if (componentsLeft) *componentsLeft = form.ComponentCount();
  return error;
}
}  // namespace

TEST(FormReaderLimits, DepthComponentsAndSizeAreRefusedAtThePlaceWithTheLimit) {
  // message is searched for as a part of the error, so a case may give only the tail it is sure
  // of, as the self-reading case does.
  struct Case {
    const char* what;
    String text;
    const char* message;
  } cases[] = {
      {"257 nested components", Nested(257), "line 257, column 1: components and collections nest more than 256 deep (the limit)"},
      {"10000 nested components", Nested(10000), "line 257, column 1: components and collections nest more than 256 deep (the limit)"},
      {"257 nested collections", NestedItems(257), "line 257, column 9: components and collections nest more than 256 deep (the limit)"},
      {"4097 components", Flat(4097), "line 4097, column 1: the description holds more than 4096 components (the limit)"},
      {"65537 collection items", ManyItems(65537), "line 65539, column 1: the description holds more than 65536 collection items (the limit)"},
      {"a string that is not UTF-8", "object F: TLimitForm\n  Name = 'F\xFF'\nend\n", "line 2, column 10: a string that is not UTF-8"},
      {"17 MiB", "object F: TLimitForm\n//" + String(17u << 20, 'x') + "\nend\n", "the description is larger than 16 MiB (the limit)"},
      {"a frame that contains itself", "object F: TLimitForm\n  object S: TSelfReading\n  end\nend\n",
       "nest more than 256 deep (the limit)"},
      {"a component that fails to load", "object F: TLimitForm\n  object X: TFailingLoad\n  end\nend\n",
       "line 5, column 1: the device is missing"},
  };
  for (const Case& c : cases) {
    int left = -1;
    String error = ReadError(c.text, &left);
    EXPECT_NE(error.find(c.message), String::npos) << c.what << ": " << error;
    // Zero after every refusal: a failed read removes what it had already built.
    EXPECT_EQ(left, 0) << c.what << ": nothing stays behind";
  }
}

TEST(FormReaderLimits, DescriptionsAtTheLimitsAreRead) {
  int left = -1;
  // At each limit the read succeeds; the count of 255 shows the form owns every nested box,
  // whatever its depth.
  EXPECT_EQ(ReadError(Nested(256), &left), "");
  EXPECT_EQ(left, 255);
  EXPECT_EQ(ReadError(NestedItems(256)), "");
  EXPECT_EQ(ReadError(Flat(4096), &left), "");
  EXPECT_EQ(left, 4095);
  EXPECT_EQ(ReadError(ManyItems(65536)), "");
}

TEST(FormReaderLimits, ErrorsNameTheSource) {
  EXPECT_EQ(ReadError("object F: TLimitForm\n  Nope = 1\nend\n", nullptr, "page.txt"),
            "page.txt: line 2, column 3: property 'Nope' does not exist in class TLimitForm");
  // 300 levels fail at the same place as 257: the read stops at the first level over the limit.
  EXPECT_EQ(ReadError(Nested(300), nullptr, "deep.txt"),
            "deep.txt: line 257, column 1: components and collections nest more than 256 deep (the limit)");
}

// Hexadecimal literals are taken as 64-bit patterns, so $8000000000000000 is the minimum and
// $FFFFFFFFFFFFFFFF is -1; a minus negates that pattern, giving 1 for -$FFFFFFFFFFFFFFFF while
// -$8000000000000000 stays the minimum.
TEST(FormLexer, HexadecimalIntegersCoverEvery64BitValueWithoutOverflow) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {
      {"-$8000000000000000", std::numeric_limits<int64_t>::min()},
      {"$7FFFFFFFFFFFFFFF", std::numeric_limits<int64_t>::max()},
      {"$8000000000000000", std::numeric_limits<int64_t>::min()},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"-$FFFFFFFFFFFFFFFF", 1},
      {"-$1", -1},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
  };
  for (const Case& c : cases) {
    TFormLexer lex(c.text);
    ASSERT_EQ(lex.Peek().Kind, TFormToken::Integer) << c.text;
    EXPECT_EQ(lex.Peek().Integer, c.value) << c.text;
  }
  // Seventeen hex digits, one below the minimum, and a decimal too large are refused; the
  // constructor itself throws, so the first token is read on construction.
  for (const char* bad : {"$10000000000000000", "-9223372036854775809", "99999999999999999999"})
    EXPECT_THROW(TFormLexer lex(bad), EReadError) << bad;
}
