// The classes of kv_controls, listed so that the registry has them whatever the linker keeps. A
// class added to the layer is added here.
#include "platform/controls/controlsunit.h"

#include "platform/controls/actions.h"
#include "platform/controls/application.h"
#include "platform/controls/control.h"
#include "platform/controls/controltypes.h"
#include "platform/controls/customcontrol.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/hints.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen.h"
#include "platform/controls/stdctrls.h"
#include "platform/controls/timer.h"
#include "platform/controls/wincontrol.h"
#include "platform/themes/themesunit.h"

namespace kalvora {

const TUnit& ControlsUnit() {
  static const TUnit unit("kv_controls", {&ThemesUnit()}, UnitClasses<
    TMargins, TPadding, TSizeConstraints, TControl, TWinControl, TControlCanvas, TGraphicControl,
    TCustomControl, TPanel, TPaintBox, TButton, TLabel, TCustomForm, TForm, TCustomFrame, TFrame,
    TApplication, TScreen, THintWindow, TTimer, TBasicAction, TContainedAction, TCustomAction,
    TAction, TCustomActionList, TActionList, TMenuItem, TMenu, TPopupMenu, TColorDialog>());
  return unit;
}

}  // namespace kalvora
