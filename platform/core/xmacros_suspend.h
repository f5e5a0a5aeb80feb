// Suspends the object-like macros of the X11 headers that spell names of ours (Bool, KeyPress,
// CursorShape), so that a program may include <X11/Xlib.h> before our headers. A header that
// declares such a name includes this file before its declarations and xmacros_restore.h after
// them; the program's macros are back as they were at the end of the header. No include
// guard: every use pushes and pops once.
#pragma push_macro("Bool")
#pragma push_macro("KeyPress")
#pragma push_macro("CursorShape")
#undef Bool
#undef KeyPress
#undef CursorShape
