// Compiled with the core's include path only, this must not find the window's header.
#include "window/main_window.h"
