// Restores the macros xmacros_suspend.h suspended. No include guard: see there.
#pragma pop_macro("CursorShape")
#pragma pop_macro("KeyPress")
#pragma pop_macro("Bool")
