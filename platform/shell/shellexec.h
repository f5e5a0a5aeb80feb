#pragma once
// Opening a document or an address as the desktop would: ShellExecute with the verb "open"
// starts the desktop's opener (xdg-open) with the file as its one argument. No shell and no
// command line are involved: the opener gets an argument vector, so no character of a file
// name or address means anything to a shell. The call returns once the opener has started; it
// does not wait for it.
#include <functional>
#include <vector>

#include "platform/core/strings.h"
#include "platform/windows/wintypes.h"

namespace kalvora {

// Results of ShellExecute: above 32 the opener started; otherwise one of these.
enum : intptr_t {
  SE_ERR_FNF = 2,           // the opener is missing
  SE_ERR_ACCESSDENIED = 5,  // the opener may not be run
  SE_ERR_OOM = 8,           // no process could be started
  SE_ERR_NOASSOC = 31,      // a verb other than "open", or parameters (which only a program takes)
  SE_ERR_STARTED = 42,      // the opener started
};

// Opens File (a path or an address) with the verb "open" (an empty verb means "open"). Wnd
// and ShowCmd are accepted for the caller's convenience and not used; Directory, when given,
// is the opener's working folder. File must not be empty.
intptr_t ShellExecute(HWND Wnd, const String& Verb, const String& File, const String& Parameters,
                      const String& Directory, int ShowCmd);

// What starts the opener: gets the argument vector (the opener first) and the working folder
// and returns an SE_ value. Replaceable (tests record instead of starting anything); returns
// the previous one. An empty function restores the default.
using TShellLauncher = std::function<intptr_t(const std::vector<String>& Argv, const String& Directory)>;
TShellLauncher SetShellLauncher(TShellLauncher Launcher);

}  // namespace kalvora
