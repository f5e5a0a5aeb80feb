#pragma once
// The in-place edit of an item's label, shared by the tree view and the list view (internal to
// the widgets layer): an "Edit" child of the owner over the label, focused with its text
// selected. Enter ends it (committed) and Esc (cancelled) through the owner's callback; losing
// the focus posts EndMessage to the owner, which ends it once the focus has moved on.
#include <functional>

#include "platform/core/geometry.h"
#include "platform/core/strings.h"
#include "platform/graphics/gditypes.h"
#include "platform/windows/wintypes.h"

namespace kalvora::kvwgt {

class TLabelEditor {
public:
  using TEndProc = std::function<void(bool Cancel)>;
  TLabelEditor(HWND Owner, UINT EndMessage, TEndProc OnEnd);
  ~TLabelEditor();
  TLabelEditor(const TLabelEditor&) = delete;
  TLabelEditor& operator=(const TLabelEditor&) = delete;

  HWND Handle() const { return FEdit; }
  bool Active() const { return FEdit != nullptr; }
  // Shows the edit over R with Text; null when no edit could be made.
  HWND Start(const TRect& R, const String& Text, HFONT Font);
  // Takes the edit away and returns the text it held; the owner gets the focus back when the
  // edit had it.
  String Finish();
  // The owner's EndMessage: true when the edit is there and no longer has the focus (the owner
  // ends it then).
  bool FocusLost() const;

private:
  LRESULT EditProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

  HWND FOwner;
  UINT FEndMessage;
  TEndProc FOnEnd;
  HWND FEdit = nullptr;
  WNDPROC FEditProc = nullptr, FInstance = nullptr;
};

}  // namespace kalvora::kvwgt
