/*
 * Turns the command line into a PNG. ParseArguments fills TOptions and requires exactly one
 * source. Render sets up the headless screen and the application, applies the look, then makes the
 * form by class name, from a description file whose root class it reads, or, for --page, as the
 * demonstration's main window. It shows the form, lets pending messages run and captures the
 * window. Failures are thrown with readable messages, and the form is freed whether the capture
 * succeeds or not.
 */
#include "tools/screenshot/screenshot.h"

#include "app/MainUnit.h"

#include <algorithm>
#include <fstream>
#include <sstream>

// The umbrella headers start every library unit, so a description may name any class.
#include "kv/kvAdvancedControls/kvAdvancedControls.h"
#include "kv/kvControls/kvControls.h"
#include "kv/kvExtControls/kvExtControls.h"
#include "kv/kvImageCollection/kvImageCollection.h"
#include "kv/kvUtils/kvUtils.h"
#include "platform/framework.h"
#include "platform/graphics/surface.h"
#include "platform/themes/styles/carriedstyles.h"

namespace kalvora {

namespace screenshot {

String Usage() {
  return "usage: screenshot --form TFormClass --out file.png [--width W --height H] [--look NAME]\n"
         "       screenshot --dfm file.txt --out file.png [--width W --height H] [--look NAME]\n"
         "       screenshot --page N --out file.png [--look NAME]\n"
         "       screenshot --list\n"
         "--page N: the demonstration's main window showing the page of link-bar entry N\n"
         "looks: native, classic, glossy, sapphirekamri, aqualightslate, tabletdark\n";
}

String ParseArguments(const std::vector<String>& Args, TOptions& Options) {
  for (size_t i = 0; i < Args.size(); ++i) {
    const String& a = Args[i];
    // Takes the following argument as this option's value and moves i past it. It returns false
    // when the option is the last argument, so ["--out"] alone gives "--out needs a file".
    auto value = [&](String& out) -> bool {
      if (i + 1 >= Args.size()) return false;
      out = Args[++i];
      return true;
    };
    String v;
    // A repeated option overwrites the earlier one: two --form arguments keep the second class
    // name.
    if (a == "--list") Options.List = true;
    else if (a == "--form") {
      if (!value(Options.FormClass)) return "--form needs a class name";
    } else if (a == "--dfm") {
      if (!value(Options.DfmFile)) return "--dfm needs a file";
    } else if (a == "--out") {
      if (!value(Options.Out)) return "--out needs a file";
    } else if (a == "--page") {
      // Page starts at -1 to mean "not given", so negative values are refused to keep that
      // meaning.
      if (!value(v) || !TryStrToInt(v, Options.Page) || Options.Page < 0) return "--page needs a link-bar entry (0 or more)";
    } else if (a == "--look") {
      // The look is checked here, so Render can dereference FindLook's result without testing it.
      if (!value(Options.Look) || !FindLook(Options.Look)) return "--look needs one of the looks below";
    } else if (a == "--width" || a == "--height") {
      int n = 0;
      // This bounds only the client size; Render checks the whole window again after the form's
      // frame is added.
      if (!value(v) || !TryStrToInt(v, n) || n <= 0 || n > kMaxShotSide)
        return a + " needs a size from 1 to " + IntToStr(kMaxShotSide);
      (a == "--width" ? Options.Width : Options.Height) = n;
    } else {
      return "unknown argument '" + a + "'";
    }
  }
  // --list ignores every other option, even a missing --out.
  if (Options.List) return String();
  // The three tests are summed as integers: --form together with --page makes 2 and is refused,
  // and no source at all makes 0.
  const int sources = !Options.FormClass.empty() + !Options.DfmFile.empty() + (Options.Page >= 0);
  if (sources != 1) return "give one of --form, --dfm and --page";
  if (Options.Out.empty()) return "--out is missing";
  return String();
}

std::vector<String> FormClasses() {
  std::vector<String> out;
  // Only classes with a factory are listed, because Render creates the form through Factory().
  for (const TClassInfo* c : RegisteredClasses())
    if (c->InheritsFrom(TCustomForm::StaticClass()) && c->Factory()) out.push_back(c->Name());
  std::sort(out.begin(), out.end());
  return out;
}

namespace {
// The class a description is for: "object Name: TClass" (or "object TClass").
String RootClassOf(const String& text) {
  // The text is read word by word on whitespace, so "Main: TMainForm", "Main:TMainForm" and
  // "TMainForm" each take one of the branches below.
  std::istringstream in(text);
  String word, name;
  while (in >> word) {
    if (SameText(word, "object") || SameText(word, "inherited") || SameText(word, "inline")) {
      in >> name;
      // For "object Main: TMainForm", name is "Main:", and the class is the next word,
      // "TMainForm".
      if (!name.empty() && name.back() == ':') {
        String cls;
        in >> cls;
        return cls;
      }
      size_t colon = name.find(':');
      // For "object Main:TMainForm", the colon is inside one word and the class follows it.
      if (colon != String::npos) return name.substr(colon + 1);
      return name;
    }
  }
  // Empty when no object, inherited or inline keyword appears; Render then reports that the file
  // holds no form description.
  return String();
}

// Throws instead of returning null, which is why callers can take the address of the result
// directly.
const TClassInfo& FormClassNamed(const String& name) {
  const TClassInfo* c = FindClass(name);
  if (!c) throw EInvalidArgument("there is no class " + name + " (see --list)");
  if (!c->InheritsFrom(TCustomForm::StaticClass()) || !c->Factory())
    throw EInvalidArgument(name + " is not a form class");
  return *c;
}

void Capture(TCustomForm* Form, const String& Out) {
  TSurface shot;
  if (!Headless::CaptureWindow(Form->Handle(), &shot)) throw EInvalidOperation("the form did not show");
  if (!Headless::SavePNG(shot, Out)) throw EInvalidOperation("cannot write " + Out);
}

// The demonstration's main window as the program makes it, in the look, showing the page.
void RenderPage(const TOptions& Options, const TLook& Look) {
  // CreateForm sets the global MainForm. Both exit paths free it and reset it to null, so no freed
  // form stays in the global.
  Application->CreateForm(MainForm);
  try {
    // The style menu's choice of the look (the classic look is the native style's).
    const std::vector<TDemoStyle>& styles = DemoStyles();
    // The matching index in DemoStyles is what ChooseStyle takes; when no style name matches,
    // ChooseStyle is not called.
    for (size_t i = 0; i < styles.size(); ++i)
      if (SameText(styles[i].StyleName, Look.StyleName)) MainForm->ChooseStyle(i);
    // Runs after ChooseStyle, so the look's settings are the last made before the window shows.
    ApplyLook(Look);
    MainForm->kvLinkBar1->SetItemIndex(Options.Page);
    MainForm->SetPosition(poDesigned);
    // Places the window at 20,20 on the virtual screen and keeps its designed size.
    MainForm->SetBounds(20, 20, MainForm->Width(), MainForm->Height());
    MainForm->Show();
    // Lets the pending layout and painting run, so the capture shows the finished window.
    Application->ProcessMessages();
    Capture(MainForm, Options.Out);
  } catch (...) {
    Free(MainForm);
    MainForm = nullptr;
    throw;
  }
  Free(MainForm);
  MainForm = nullptr;
}
}  // namespace

void Render(const TOptions& Options) {
  SelectWindowBackend("headless");
  // The screen is at least 1920x1080 and 200 pixels larger than the requested client size. For
  // example, --width 2500 gives screenW 2700, so the window placed at 20,20 still fits.
  int screenW = std::max(1920, Options.Width + 200), screenH = std::max(1080, Options.Height + 200);
  Headless::SetScreenSize(screenW, screenH);
  Application->Initialize();
  // With no --look the first look is used; --look was already validated, so FindLook cannot return
  // null here.
  const TLook& look = Options.Look.empty() ? Looks().front() : *FindLook(Options.Look);
  if (Options.Page >= 0) {
    RenderPage(Options, look);
    return;
  }
  // The look is applied before the form is created, so the form is built and drawn in it from the
  // start.
  ApplyLook(look);
  String description;
  const TClassInfo* cls;
  if (!Options.DfmFile.empty()) {
    std::ifstream f(Options.DfmFile, std::ios::binary);
    if (!f) throw EReadError("cannot read " + Options.DfmFile);
    // Refuse an oversized file before reading it (the reader refuses the text anyway).
    f.seekg(0, std::ios::end);
    // Measures the file by seeking to its end. A file even one byte over kMaxFormTextSize is
    // refused without being read.
    if (f.tellg() > static_cast<std::streamoff>(kMaxFormTextSize))
      throw EReadError(Options.DfmFile + ": the description is larger than " +
                       IntToStr(static_cast<int64_t>(kMaxFormTextSize >> 20)) + " MiB (the limit)");
    // Returns to the start after measuring, so rdbuf reads the whole file.
    f.seekg(0);
    std::ostringstream s;
    s << f.rdbuf();
    description = s.str();
    String root = RootClassOf(description);
    if (root.empty()) throw EReadError(Options.DfmFile + " holds no form description");
    cls = &FormClassNamed(root);
  } else {
    cls = &FormClassNamed(Options.FormClass);
  }
  auto* form = static_cast<TCustomForm*>(cls->Factory()(Application));
  try {
    // With --form the description is empty, and the form stays as its constructor made it.
    if (!description.empty()) ReadComponentFromText(form, description, Options.DfmFile);
    // A width or height of 0 keeps the designed client size.
    if (Options.Width > 0) form->SetClientWidth(Options.Width);
    if (Options.Height > 0) form->SetClientHeight(Options.Height);
    // The whole window is drawn into memory: keep it to what --width and --height allow.
    if (form->Width() > kMaxShotSide || form->Height() > kMaxShotSide)
      throw EInvalidArgument("the form is " + IntToStr(form->Width()) + " x " + IntToStr(form->Height()) +
                             " pixels; a screenshot is at most " + IntToStr(kMaxShotSide) + " x " +
                             IntToStr(kMaxShotSide));
    form->SetPosition(poDesigned);
    form->SetBounds(20, 20, form->Width(), form->Height());
    form->Show();
    Application->ProcessMessages();
    Capture(form, Options.Out);
  } catch (...) {
    Free(form);
    throw;
  }
  Free(form);
}

}  // namespace screenshot

}  // namespace kalvora
