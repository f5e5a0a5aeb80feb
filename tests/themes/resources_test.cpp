/*
 * Tests the resource registry: lookup by name and type regardless of case, refusal of a name
 * registered twice, the messages raised by ResourceBytes, and the style resources compiled into
 * the program.
 */
#include <gtest/gtest.h>

#include "platform/streaming/resources.h"

using namespace kalvora;

namespace {
const uint8_t kBytes[] = {1, 2, 3};
const TResource kFirst{"SAMPLE_DATA", RT_RCDATA, kBytes, sizeof kBytes};
const TResource kClash{"CLASHING", RT_RCDATA, kBytes, 1};
// Same name and type as kClash, in other case and with the type given by name, so registering it
// clashes.
const TResource kClashAgain{"clashing", "rcdata", kBytes, 2};
}  // namespace

TEST(Resources, FindsByNameAndTypeIgnoringCase) {
  RegisterResource(&kFirst);
  HRSRC r = FindResource("sample_data", "RcData");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(r), 3u);
  // The returned data pointer equals kBytes, so LoadResource gives a view of the registered bytes,
  // not a copy.
  EXPECT_EQ(LoadResource(r).data(), kBytes);
  EXPECT_EQ(FindResource("SAMPLE_DATA", RT_STYLE), nullptr);
  EXPECT_EQ(FindResource("MISSING", RT_RCDATA), nullptr);
  EXPECT_TRUE(LoadResource(nullptr).empty());
}

TEST(Resources, MissingAndAmbiguousNamesRaiseClearErrors) {
  EXPECT_TRUE(RegisterResource(&kClash));
  EXPECT_FALSE(RegisterResource(&kClashAgain));
  // Once a name is ambiguous, FindResource returns null rather than picking one of the entries.
  EXPECT_EQ(FindResource("CLASHING", RT_RCDATA), nullptr);
  try {
    ResourceBytes("CLASHING", RT_RCDATA);
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource CLASHING of type RCDATA is defined twice");
  }
  try {
    ResourceBytes("NOWHERE", RT_STYLE);
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource NOWHERE of type STYLE not found");
  }
}

TEST(Resources, TheCarriedStylesAreCompiledIn) {
  std::vector<String> names = EnumResourceNames(RT_STYLE);
  // The names come back in upper case and in alphabetical order.
  EXPECT_EQ(names, (std::vector<String>{"AQUALIGHTSLATE", "GLOSSY", "SAPPHIREKAMRI", "TABLETDARK"}));
  for (const String& n : names) EXPECT_GT(ResourceBytes(n, RT_STYLE).size(), 100u) << n;
}
