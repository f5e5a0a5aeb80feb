// Published fields, named integer values, stored-predicates and AfterConstruction, through
// the form reader and writer.
#include <gtest/gtest.h>

#include "platform/core/classes.h"
#include "platform/streaming/formreader.h"

using namespace kalvora;

namespace {
// Shape values are written by name through this map and read by name or number; the test shows
// that a name is matched without regard to case ("SHNONE" sets 0) and that "-1" is read as
// shRound's value.
const TIdentMap& ShapeIdents() {
  static const TIdentMap m = {{0, "shNone"}, {-1, "shRound"}, {-21, "shPointed"}};
  return m;
}

// Tint and FollowsOwner depend on each other: SetTint clears FFollows, so a tint that was set
// becomes the part's own and is stored. Setting FollowsOwner to true afterwards makes IsTintStored
// false, so the writer leaves Tint out even when it differs from its default of 5.
class TFieldPart : public TComponent {
  KV_CLASS(TFieldPart, TComponent)
public:
  explicit TFieldPart(TComponent* AOwner) : TComponent(AOwner) {}
  int Shape() const { return FShape; }
  void SetShape(int v) { FShape = v; }
  // Tint is stored only while the part has its own (FollowsOwner off).
  int Tint() const { return FTint; }
  void SetTint(int v) {
    FTint = v;
    FFollows = false;
  }
  bool FollowsOwner() const { return FFollows; }
  void SetFollowsOwner(bool v) { FFollows = v; }
  bool IsTintStored() const { return !FFollows; }
  // Counts the calls so that the test can check a part created by class name during reading gets
  // exactly one.
  void AfterConstruction() override { ++Constructed; }
  int Constructed = 0;

private:
  int FShape = 0;
  int FTint = 5;
  bool FFollows = true;
};

class TOtherPart : public TComponent {
  KV_CLASS(TOtherPart, TComponent)
public:
  using TComponent::TComponent;
};

// Part1 and Part2 are registered as fields: the reader puts a child whose object name matches a
// field into it, and the field goes back to null when that component is freed.
class TFieldRoot : public TComponent {
  KV_CLASS(TFieldRoot, TComponent)
public:
  using TComponent::TComponent;
  TFieldPart* Part1 = nullptr;
  TFieldPart* Part2 = nullptr;
};
}  // namespace

// The defaults given here (0, 5, true) are what the writer compares against. Stored ties
// IsTintStored to Tint, so Tint is written only while that predicate is true.
KV_IMPLEMENT_CLASS(TFieldPart) {
  r.IdentProp("Shape", &TFieldPart::Shape, &TFieldPart::SetShape, 0, ShapeIdents());
  r.Prop("Tint", &TFieldPart::Tint, &TFieldPart::SetTint, 5);
  r.Stored("Tint", &TFieldPart::IsTintStored);
  r.Prop("FollowsOwner", &TFieldPart::FollowsOwner, &TFieldPart::SetFollowsOwner, true);
}
KV_IMPLEMENT_CLASS(TOtherPart) {}
KV_IMPLEMENT_CLASS(TFieldRoot) {
  r.Field("Part1", &TFieldRoot::Part1);
  r.Field("Part2", &TFieldRoot::Part2);
}

TEST(Fields, ReaderSetsFieldsWritesNamedValuesAndHonoursStored) {
  TFieldRoot root(nullptr);
  ReadComponentFromText(&root, R"(
object Root: TFieldRoot
  object Part1: TFieldPart
    Shape = shPointed
  end
  object Part2: TFieldPart
    Shape = -1
    Tint = 7
  end
end)");
  ASSERT_NE(root.Part1, nullptr);
  ASSERT_NE(root.Part2, nullptr);
  EXPECT_EQ(root.Part1->Shape(), -21);
  EXPECT_EQ(root.Part2->Shape(), -1) << "numbers are accepted too";
  EXPECT_EQ(root.Part1->Constructed, 1) << "created by class name: AfterConstruction ran once";
  EXPECT_EQ(GetPropText(root.Part2, "Shape"), "shRound");
  SetPropText(root.Part2, "Shape", "SHNONE");
  EXPECT_EQ(root.Part2->Shape(), 0);
  SetPropText(root.Part2, "Shape", "-21");
  // The order matters: SetTint clears FollowsOwner, so setting it back must come second, leaving
  // Tint at 9 but not stored.
  root.Part1->SetTint(9);
  root.Part1->SetFollowsOwner(true);  // the tint is the owner's again: not stored
  String text = WriteComponentToText(&root);
  EXPECT_NE(text.find("Shape = shPointed"), String::npos) << text;
  EXPECT_EQ(text.find("Tint = 9"), String::npos) << text;
  EXPECT_NE(text.find("Tint = 7"), String::npos) << "Part2's own tint is stored";
  Free(root.Part1);
  EXPECT_EQ(root.Part1, nullptr) << "the field forgets a freed component";
}

// In the second case the object is named P, not Part1, so the failure comes from the unknown
// identifier. Either way the root must end with no components and Part1 null.
TEST(Fields, ClearErrorsForWrongFieldClassesAndUnknownNames) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"object Root: TFieldRoot\n  object Part1: TOtherPart\n  end\nend\n", "Field 'Part1' takes a TFieldPart, not a TOtherPart"},
      {"object Root: TFieldRoot\n  object P: TFieldPart\n    Shape = shSquare\n  end\nend\n",
       "'shSquare' is not a value of property 'Shape'"},
  };
  for (const Case& c : cases) {
    TFieldRoot root(nullptr);
    try {
      ReadComponentFromText(&root, c.text);
      ADD_FAILURE() << "accepted:\n" << c.text;
    } catch (const EReadError& e) {
      EXPECT_NE(String(e.what()).find(c.message), String::npos) << e.what();
    }
    EXPECT_EQ(root.Part1, nullptr) << "nothing half-built stays referenced";
    EXPECT_EQ(root.ComponentCount(), 0);
  }
  TFieldPart p(nullptr);
  // Outside reading, the same unknown identifier throws EPropertyError instead of EReadError.
  EXPECT_THROW(SetPropText(&p, "Shape", "shSquare"), EPropertyError);
}

// The list is expected in case-insensitive name order: names are compared upper-cased.
TEST(Fields, RegisteredClassesCanBeListed) {
  auto all = RegisteredClasses();
  EXPECT_TRUE(std::find(all.begin(), all.end(), &TFieldRoot::StaticClass()) != all.end());
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const TClassInfo* a, const TClassInfo* b) {
    return UpperCase(a->Name()) < UpperCase(b->Name());
  }));
}
