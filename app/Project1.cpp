// Project1: the demonstration application of the Kalvora control library. It makes the main
// window (which builds its first page) and runs the message loop until the window closes. No
// style is chosen at start: the program starts in the native look, "Windows".
#include <cstdio>
#include <exception>

#include "app/MainUnit.h"
#include "platform/controls/application.h"

using namespace kalvora;

int main() {
  try {
    Application->Initialize();
    Application->CreateForm(MainForm);
    Application->Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Project1: %s\n", e.what());
    return 1;
  }
  return 0;
}
