// A program of its own that uses Kalvora: one form with a panel, a group box and a label,
// built once in code and once from a form description, drawn headlessly into PNG files, and
// shown in a window when there is a display.
//
//   kalvora-example                 a window with the form (without a display: as --out .)
//   kalvora-example --out DIR       draws both forms into DIR/in-code.png and
//                                   DIR/from-description.png on the headless back end
//   kalvora-example --look NAME     in one of the looks: native, classic, glossy,
//                                   sapphirekamri, aqualightslate, tabletdark
//
// The form description also holds a check box, a link bar and a colour button (an extended
// control, of the kvExtControls module) that this program never names in its code: they are
// created by class name while the description is read. That works because
// the umbrella headers below start their libraries' units, whatever the linker keeps.
#include <kalvora/framework.h>
#include <kalvora/kvAdvancedControls.h>
#include <kalvora/kvControls.h>
#include <kalvora/kvExtControls.h>
#include <kalvora/styles.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

using namespace kalvora;

namespace {

// The same form as BuildInCode makes, plus three controls known only by name.
const char* const kDescription = R"(object ExampleForm: TForm
  Caption = 'Kalvora example'
  ClientWidth = 420
  ClientHeight = 220
  Color = clBtnFace
  Font.Name = 'Tahoma'
  Font.Height = -11
  object Panel: TkvPanel
    Left = 8
    Top = 8
    Width = 404
    Height = 204
    Caption = ''
    object GroupBox: TkvGroupBox
      Left = 12
      Top = 12
      Width = 220
      Height = 100
      Caption = 'A group box'
      object CheckBox: TkvCheckBox
        Left = 12
        Top = 60
        Width = 180
        Height = 20
        Caption = 'Read from the description'
        Checked = True
      end
    end
    object Label: TkvLabel
      Left = 12
      Top = 124
      Caption = 'A label with a glow'
      GlowEffect.Enabled = True
    end
    object ColorButton: TkvColorButton
      Left = 12
      Top = 152
      Width = 120
      Height = 30
      Caption = 'Colour'
      ColorValue = clRed
    end
    object LinkBar: TkvLinkBar
      Left = 244
      Top = 12
      Width = 148
      Height = 180
      ItemHeight = 24
      Items = <
        item
          Caption = 'Links'
          Header = True
        end
        item
          Caption = 'First'
        end
        item
          Caption = 'Second'
        end>
    end
  end
end
)";

// The panel, the group box and the label through their classes' own interfaces.
TForm* BuildInCode() {
  auto* form = New<TForm>(Application);
  form->SetName("InCodeForm");
  form->SetCaption("Kalvora example");
  form->SetClientWidth(420);
  form->SetClientHeight(220);

  auto* panel = New<TkvPanel>(form);
  panel->SetParent(form);
  panel->SetBounds(8, 8, 404, 204);
  panel->SetCaption("");

  auto* group = New<TkvGroupBox>(form);
  group->SetParent(panel);
  group->SetBounds(12, 12, 220, 100);
  group->SetCaption("A group box");

  auto* label = New<TkvLabel>(form);
  label->SetParent(panel);
  label->SetLeft(12);
  label->SetTop(124);
  label->SetCaption("A label with a glow");
  label->GlowEffect()->SetEnabled(true);
  return form;
}

// Reads the description into a form; the first form the application makes is its main form.
TForm* BuildFromDescription() {
  TForm* form = nullptr;
  Application->CreateForm(form);
  ReadComponentFromText(form, kDescription, "the example's description");
  // Every component of the description exists, with the class it names.
  const char* const expected[][2] = {{"Panel", "TkvPanel"},       {"GroupBox", "TkvGroupBox"},
                                     {"Label", "TkvLabel"},       {"CheckBox", "TkvCheckBox"},
                                     {"LinkBar", "TkvLinkBar"},   {"ColorButton", "TkvColorButton"}};
  for (const auto& e : expected) {
    TComponent* c = form->FindComponent(e[0]);
    if (!c || c->ClassName() != e[1])
      throw EInvalidOperation(String("the description's ") + e[0] + " is not a " + e[1]);
  }
  return form;
}

void Draw(TForm* form, const String& file) {
  form->SetPosition(poDesigned);
  form->SetBounds(20, 20, form->Width(), form->Height());
  form->Show();
  Application->ProcessMessages();
  TSurface shot;
  if (!Headless::CaptureWindow(form->Handle(), &shot) || !Headless::SavePNG(shot, file))
    throw EInvalidOperation("cannot write " + file);
  std::printf("wrote %s (%d x %d)\n", file.c_str(), shot.Width(), shot.Height());
}

int Usage() {
  std::fprintf(stderr, "usage: kalvora-example [--out DIR] [--look NAME]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  String out;
  const TLook* look = &Looks().front();
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
    else if (!std::strcmp(argv[i], "--look") && i + 1 < argc) {
      look = FindLook(argv[++i]);
      if (!look) return Usage();
    } else {
      return Usage();
    }
  }
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (out.empty() && !display) out = ".";
  try {
    if (!out.empty()) {
      SelectWindowBackend("headless");
      Headless::SetScreenSize(1280, 800);
      Application->Initialize();
      ApplyLook(*look);
      Draw(BuildFromDescription(), out + "/from-description.png");
      Draw(BuildInCode(), out + "/in-code.png");
      return 0;
    }
    Application->Initialize();
    ApplyLook(*look);
    BuildFromDescription()->SetPosition(poScreenCenter);
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvora-example: %s\n", e.what());
    return 1;
  }
  return 0;
}
