// The font pickers: the option filter over a table of families, the families of the pinned test
// fonts (each once, sorted, with their type), FontName in any case and its clicks, the selection
// kept by name across a refill, a FontName read from a description, the TrueType mark drawn
// for every item of a TrueType-only list, and sheets of both pickers closed and open.
#include <fontconfig/fontconfig.h>
#include <filesystem>
#include <fstream>

#include "controls/support.h"
#include "kv/kvExtControls/kvExtControls.h"
#include "platform/streaming/formreader.h"
#include "platform/themes/looks.h"
#include "platform/themes/stylemanager.h"
#include "platform/widgets/widgetmsgs.h"
#include "support/assets.h"

using namespace kalvora;
using namespace kvtest;

namespace {

TEST(FontFilter, EachOptionAsksWhatItNames) {
  const TFontFamilyInfo outline{"Outline", TRUETYPE_FONTTYPE, false, ANSI_CHARSET};
  const TFontFamilyInfo bitmapMono{"Bitmap Mono", RASTER_FONTTYPE, true, ANSI_CHARSET};
  const TFontFamilyInfo symbols{"Symbols", TRUETYPE_FONTTYPE, false, SYMBOL_CHARSET};
  const TFontFamilyInfo oem{"Console", RASTER_FONTTYPE, true, OEM_CHARSET};
  struct TCase {
    TkvFontListOptions Options;
    std::vector<bool> Pass;  // outline, bitmap mono, symbols, oem
  };
  const TCase cases[] = {
      {{}, {true, true, true, true}},
      {{foAnsiOnly}, {true, true, false, false}},
      {{foTrueTypeOnly}, {true, false, true, false}},
      {{foFixedPitchOnly}, {false, true, false, true}},
      {{foNoOEMFonts}, {true, true, true, false}},
      {{foOEMFontsOnly}, {false, false, false, true}},
      {{foScalableOnly}, {true, false, true, false}},
      {{foNoSymbolFonts}, {true, true, false, true}},
      {{foOEMFontsOnly, foNoOEMFonts}, {false, false, false, false}},
      {{foTrueTypeOnly, foNoSymbolFonts}, {true, false, false, false}},
  };
  for (const TCase& c : cases) {
    const std::vector<bool> got = {FontFamilyPasses(outline, c.Options), FontFamilyPasses(bitmapMono, c.Options),
                                   FontFamilyPasses(symbols, c.Options), FontFamilyPasses(oem, c.Options)};
    EXPECT_EQ(got, c.Pass);
  }
  EXPECT_EQ(FontItemValue(outline), TRUETYPE_FONTTYPE + 256u);
  EXPECT_EQ(FontItemValue(symbols), TRUETYPE_FONTTYPE);
}

class FontListTest : public ControlsTest {
protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = MakeForm(100, 100, 420, 300);
    form->Show();
    list = New<TkvFontListBox>(form);
    list->SetParent(form);
    list->SetBounds(10, 10, 190, 120);
    list->OnClick = [this](TObject*) { ++listClicks; };
    combo = New<TkvFontComboBox>(form);
    combo->SetParent(form);
    combo->SetBounds(210, 10, 190, 22);
    combo->OnClick = [this](TObject*) { ++comboClicks; };
    Application->ProcessMessages();
  }
  static std::vector<String> Names(TStrings* Items) {
    std::vector<String> names;
    for (int i = 0; i < Items->Count(); ++i) names.push_back(Items->Strings(i));
    return names;
  }
  TForm* form = nullptr;
  TkvFontListBox* list = nullptr;
  TkvFontComboBox* combo = nullptr;
  int listClicks = 0, comboClicks = 0;
};

TEST_F(FontListTest, TheInstalledFamiliesOnceSortedWithTheirType) {
  const std::vector<String> names = Names(list->Items());
  ASSERT_FALSE(names.empty());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const String& a, const String& b) {
    return CompareText(a, b) < 0;
  }));
  EXPECT_EQ(std::set<String>(names.begin(), names.end()).size(), names.size()) << "each family once";
  EXPECT_NE(list->Items()->IndexOf("DejaVu Sans"), -1);
  EXPECT_NE(list->Items()->IndexOf("DejaVu Sans Mono"), -1);
  for (int i = 0; i < list->Items()->Count(); ++i)
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list->Items()->Objects(i)), TRUETYPE_FONTTYPE + 256u) << names[size_t(i)];
  EXPECT_EQ(Names(combo->Items()), names);
  EXPECT_EQ(listClicks + comboClicks, 0) << "filling clicks nothing";

  // Screen and printer together list each family once (the printer has none here).
  list->SetDevice(fdBoth);
  EXPECT_EQ(Names(list->Items()), names);
  list->SetDevice(fdPrinter);
  EXPECT_EQ(list->Items()->Count(), 0);
  list->SetDevice(fdScreen);
  list->SetOptions({foFixedPitchOnly});
  for (const String& n : Names(list->Items())) EXPECT_NE(n.find("Mono"), String::npos) << n;
  list->SetOptions({foOEMFontsOnly, foNoOEMFonts});
  EXPECT_EQ(list->Items()->Count(), 0);
  list->SetOptions({});
  list->SetTrueTypeOnly(true);
  EXPECT_TRUE(list->Options().Contains(foTrueTypeOnly));
  EXPECT_EQ(Names(list->Items()), names);
}

TEST_F(FontListTest, FontNameInAnyCaseAndTheClicksItRaises) {
  list->SetFontName("dejavu sans mono");
  EXPECT_EQ(list->FontName(), "DejaVu Sans Mono");
  EXPECT_EQ(listClicks, 1);
  list->SetFontName("DejaVu Sans Mono");
  EXPECT_EQ(listClicks, 1) << "the same name does nothing";
  list->SetFontName("No Such Family");
  EXPECT_EQ(list->FontName(), "DejaVu Sans Mono") << "the selection stays";
  EXPECT_EQ(listClicks, 2) << "but a click is raised";
  combo->SetFontName("DEJAVU SERIF");
  EXPECT_EQ(combo->FontName(), "DejaVu Serif");
  EXPECT_EQ(comboClicks, 1);

  // A refill keeps the family, by name, though its place moves; and clicks nothing.
  list->SetOptions({foFixedPitchOnly});
  EXPECT_EQ(list->FontName(), "DejaVu Sans Mono");
  list->SetOptions({});
  EXPECT_EQ(list->FontName(), "DejaVu Sans Mono");
  EXPECT_EQ(listClicks, 2);
  // A refill that loses the family clears the selection and says so.
  list->SetFontName("DejaVu Serif");
  const int before = listClicks;
  list->SetOptions({foFixedPitchOnly});
  EXPECT_EQ(list->FontName(), "");
  EXPECT_EQ(listClicks, before + 1);
  // The installed fonts changed: the combo box reads them again and keeps its family.
  SendMessage(combo->Handle(), WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(combo->FontName(), "DejaVu Serif");
  EXPECT_EQ(comboClicks, 1);
}

// A font database of the test's own while it lives: a folder with copies of some of the pinned
// DejaVu files, an optional scan rule, and FONTCONFIG_FILE naming it; the pinned one is back
// afterwards.
class TOwnFonts {
public:
  explicit TOwnFonts(const std::vector<std::string>& Files, const std::string& Rules = {})
      : FDir(std::filesystem::path(testing::TempDir()) /
             ("fonts-" + std::to_string(reinterpret_cast<uintptr_t>(this)))) {
    std::filesystem::remove_all(FDir);
    std::filesystem::create_directories(FDir / "fonts");
    for (const std::string& f : Files) Add(f);
    std::ofstream(FDir / "fonts.conf") << "<?xml version=\"1.0\"?><fontconfig><dir>" << (FDir / "fonts").string()
                                       << "</dir><cachedir>" << (FDir / "cache").string()
                                       << "</cachedir><config><rescan><int>0</int></rescan></config>" << Rules
                                       << "</fontconfig>";
    if (const char* old = getenv("FONTCONFIG_FILE")) FOld = old;
    setenv("FONTCONFIG_FILE", (FDir / "fonts.conf").c_str(), 1);
    FcInitReinitialize();
    FontFamiliesChanged();
  }
  ~TOwnFonts() {
    setenv("FONTCONFIG_FILE", FOld.c_str(), 1);
    FcInitReinitialize();
    FontFamiliesChanged();
    std::filesystem::remove_all(FDir);
  }
  // Installs one more file.
  void Add(const std::string& File) {
    std::filesystem::copy_file(std::filesystem::path("/usr/share/fonts/truetype/dejavu") / File, FDir / "fonts" / File);
  }

private:
  std::filesystem::path FDir;
  std::string FOld;
};

// Families whose names differ only in letter case are one family in the list (the first
// spelling stays).
TEST_F(FontListTest, FamiliesThatDifferInCaseAreListedOnce) {
  TOwnFonts fonts({"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"},
                  "<match target=\"scan\"><test name=\"file\" compare=\"contains\"><string>DejaVuSerif.ttf</string>"
                  "</test><edit name=\"family\" mode=\"assign\" binding=\"same\"><string>DEJAVU SANS</string></edit>"
                  "</match>");
  list->Reset();
  std::vector<String> lowered;
  for (const String& n : Names(list->Items())) lowered.push_back(LowerCase(n));
  EXPECT_EQ(lowered, (std::vector<String>{"dejavu sans", "dejavu sans mono"}));
}

// The platform notices fonts installed while the program runs when the application is activated
// again, and tells the windows: the font combo box and the font list box refill and keep their
// families, without a click.
TEST_F(FontListTest, FontsInstalledWhileRunningReachBothPickers) {
  TOwnFonts fonts({"DejaVuSans.ttf"});
  combo->Reset();
  combo->SetFontName("DejaVu Sans");
  EXPECT_EQ(Names(combo->Items()), (std::vector<String>{"DejaVu Sans"}));
  list->Reset();
  list->SetFontName("DejaVu Sans");
  EXPECT_EQ(Names(list->Items()), (std::vector<String>{"DejaVu Sans"}));
  int clicks = 0;
  combo->OnClick = [&](TObject*) { ++clicks; };
  list->OnClick = [&](TObject*) { ++clicks; };
  // A window with a frame, which the desktop activates (the test's form is a bare pop-up).
  TForm* framed = MakeForm(150, 150, 200, 100);
  framed->SetBorderStyle(bsSingle);
  framed->Show();
  Application->ProcessMessages();
  fonts.Add("DejaVuSerif.ttf");
  Headless::DeactivateApp();
  Headless::ActivateApp(framed->Handle());
  Application->ProcessMessages();
  EXPECT_EQ(Names(combo->Items()), (std::vector<String>{"DejaVu Sans", "DejaVu Serif"}));
  EXPECT_EQ(combo->FontName(), "DejaVu Sans");
  EXPECT_EQ(Names(list->Items()), (std::vector<String>{"DejaVu Sans", "DejaVu Serif"}));
  EXPECT_EQ(list->FontName(), "DejaVu Sans");
  EXPECT_EQ(clicks, 0) << "the selected families did not change";
  combo->OnClick = nullptr;
  list->OnClick = nullptr;
}

class TFontForm : public TForm {
  KV_CLASS(TFontForm, TForm)
public:
  explicit TFontForm(TComponent* AOwner) : TForm(AOwner) {}
};
KV_IMPLEMENT_CLASS(TFontForm) {}

TEST_F(FontListTest, AFontNameReadFromADescriptionIsSelected) {
  auto* f = New<TFontForm>(nullptr);
  ReadComponentFromText(f, R"(object Fonts: TFontForm
  Width = 300
  Height = 200
  object Combo: TkvFontComboBox
    Left = 8
    Top = 8
    Width = 161
    Height = 22
    ItemHeight = 16
    FontName = 'DejaVu Serif'
    TrueTypeOnly = True
  end
  object List: TkvFontListBox
    Left = 8
    Top = 40
    Width = 161
    Height = 114
    FontName = 'dejavu sans mono'
  end
end
)");
  auto* c = static_cast<TkvFontComboBox*>(f->FindComponent("Combo"));
  auto* l = static_cast<TkvFontListBox*>(f->FindComponent("List"));
  ASSERT_TRUE(c && l);
  EXPECT_EQ(c->FontName(), "DejaVu Serif");
  EXPECT_TRUE(c->TrueTypeOnly());
  EXPECT_EQ(c->Style(), csOwnerDrawFixed);
  EXPECT_EQ(l->FontName(), "DejaVu Sans Mono");
  EXPECT_TRUE(l->Sorted());
  const String written = WriteComponentToText(f);
  EXPECT_NE(written.find("FontName = 'DejaVu Serif'"), String::npos) << written;
  Free(f);
  ExpectDefaultsMatchRegistry<TkvFontListBox>();
  ExpectDefaultsMatchRegistry<TkvFontComboBox>();
}

TEST_F(FontListTest, EveryItemOfATrueTypeListShowsTheMark) {
  list->SetTrueTypeOnly(true);
  list->SetItemIndex(-1);
  Application->ProcessMessages();
  TSurface s;
  ASSERT_TRUE(Headless::CaptureWindow(list->Handle(), &s, true));
  const int h = list->ItemHeight();
  const int shown = std::min(list->Items()->Count(), list->ClientHeight() / h);
  ASSERT_GT(shown, 0);
  const uint32_t ground = s.Row(1)[s.Width() - 3];
  for (int i = 0; i < shown; ++i) {
    // The mark's second T: its stem at x 2 + 4 + 3, from the item's middle - 2 down.
    const int stemX = 2 + 4 + 3, stemY = i * h + h / 2 - 6 + 4 + 4;
    EXPECT_NE(s.Row(stemY)[stemX], ground) << "item " << i;
    // Nothing left of the mark.
    EXPECT_EQ(s.Row(stemY)[0] & 0xFFFFFF, ground & 0xFFFFFF) << "item " << i;
  }
}

// Both pickers as the "ListBox, ComboBox" page shows them, closed and with the combo open.
TEST_F(FontListTest, SheetsInTheSixLooks) {
  form->SetBounds(100, 100, 420, 300);
  combo->SetTrueTypeOnly(true);
  combo->SetItemHeight(16);
  combo->SetFontName("DejaVu Sans");
  list->SetBounds(10, 40, 193, 114);
  list->SetFontName("DejaVu Serif");
  for (const TLook& look : Looks()) {
    ApplyLook(look);
    Application->ProcessMessages();
    SaveClientSheet(form->Handle(), String("fontlists-") + look.Key);
    combo->SetDroppedDown(true);
    Application->ProcessMessages();
    TSurface shot;
    ASSERT_TRUE(Headless::CaptureScreen(&shot));
    TSurface part(420, 300);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 420; ++x) part.Row(y)[x] = shot.Row(100 + y)[100 + x];
    ASSERT_TRUE(Headless::SavePNG(part, String(KV_SHEETS_DIR) + "/fontlists-open-" + look.Key + ".png"));
    combo->SetDroppedDown(false);
    Application->ProcessMessages();
  }
  TStyleManager::SetClassicLook(false);
  TStyleManager::SetStyle(TStyleManager::SystemStyleName);
}

}  // namespace
