// Compiled with the window's include path only, this must not find the start-up's header
// (as it would with the project's root on the include path).
#include "app/start_up.h"
