#pragma once
// Reading and writing form descriptions (the text format of formlexer.h).
//
// Reading builds the component tree under a root: every component of the description is owned
// by the root and nested (SetParentComponent) in the component whose block encloses it. All of
// them are in the loading state while the description is read; references to other components
// (by name, or "OtherRoot.Name" for a component of another registered root) are resolved once
// everything is read; then every component's Loaded runs, in reading order. Any error raises
// EReadError naming the line and column, and leaves nothing half-built behind: the components the
// read created are freed and the root leaves the loading state.
#include <string_view>

#include "platform/core/component.h"

namespace kalvora {

// What a description may hold. Reading refuses more with an EReadError naming the limit and
// the place, before it builds anything more; see docs/limits.md.
inline constexpr size_t kMaxFormTextSize = size_t{16} << 20;  // bytes of description text
// Object blocks and collections inside each other, counted across descriptions read while
// another is being read (a frame created by a form reads its own).
inline constexpr int kMaxFormNesting = 256;
inline constexpr int kMaxFormComponents = 4096;  // object blocks in one description
inline constexpr int kMaxFormItems = 65536;      // collection items in one description

// Reads `text` into Root. The description's root class must be Root's class. `source` names the
// text in error messages ("form.txt: line 3, column 5: ..."); it may be empty.
void ReadComponentFromText(TComponent* Root, std::string_view text, const String& source = {});
// Writes Root, its published properties and its nested components.
String WriteComponentToText(TComponent* Root);

// Roots that other descriptions may refer to by name ("MainForm.ImageList1"). A registered root
// leaves the list when it is freed.
void RegisterGlobalRoot(TComponent* Root);
void UnregisterGlobalRoot(TComponent* Root);
TComponent* FindGlobalRoot(std::string_view name);

}  // namespace kalvora
