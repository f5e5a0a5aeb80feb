#pragma once
// The framework's memo: TCustomMemo is a multi-line edit over the native edit window with
// ES_MULTILINE, TMemo publishes it.
//
// Lines are the lines of the text (a wrapped line is one line however many rows it shows),
// read and changed through the window, so a memo of 100,000 lines adds, reads and replaces a
// line in time that does not grow with the count. Without a window the lines are read and
// changed in the control's text through an index of where each line starts, so adding lines
// before the window exists costs what the lines cost; changes between Lines->BeginUpdate and
// EndUpdate are told (OnChange) once, at the end. The EM_ messages count display lines as the
// platform's do (EM_GETFIRSTVISIBLELINE, EM_LINEFROMCHAR, EM_LINEINDEX). Word wrap breaks at
// the width of the formatting rectangle; a horizontal scroll bar turns wrapping off. The
// window announces its scrolling (EN_HSCROLL, EN_VSCROLL), steps a line per WM_VSCROLL
// SB_LINEDOWN / SB_LINEUP and paints only the lines it shows.
#include <memory>

#include "platform/core/lists.h"
#include "platform/widgets/edit.h"

#include "platform/core/xmacros_suspend.h"

namespace kalvora {

namespace kvwgt {
class TMemoLines;
}

// Form descriptions name the values ssNone, ssHorizontal, ssVertical and ssBoth; in code the
// horizontal one is ssHorizontalBar, since the shift state has the name ssHorizontal.
enum TScrollStyle : uint8_t { ssNone, ssHorizontalBar, ssVertical, ssBoth };
KV_ENUM_INFO(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)

class TCustomMemo : public TCustomEdit {
  KV_CLASS(TCustomMemo, TCustomEdit)
public:
  // Accessibility (platform/controls/accessible.h).
  void GetAccessible(TAccessibleInfo& Info) const override;
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  TStrings* Lines() const;
  void SetLines(TStrings* Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Enter types a line break (else it goes to the form: the default button).
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  // Tab types a tab (else it moves the focus).
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }

  // The caret as (column, line) in lines of the text.
  TPoint CaretPos() const;
  void SetCaretPos(TPoint Value);

protected:
  bool MultiLineWindow() const override { return true; }
  DWORD EditStyle() const override;
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void KeyPress(char32_t& Key) override;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  void DestroyWnd() override;
  void CMTextChanged(TMessage& Message) override;

private:
  friend class kvwgt::TMemoLines;
  // After the lines changed the text without a window: its change notice, their places kept
  // (inside an update bracket of the lines, once at its end).
  void LinesChanged();
  void DeferLinesNotice(bool Defer);

  std::unique_ptr<kvwgt::TMemoLines> FLines;
  bool FLinesChanging = false;
  bool FLinesDeferred = false, FLinesPending = false;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
};

class TMemo : public TCustomMemo {
  KV_CLASS(TMemo, TCustomMemo)
public:
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};

}  // namespace kalvora

#include "platform/core/xmacros_restore.h"
