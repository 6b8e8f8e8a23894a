// The platform's log on standard error: "[pc] " lines, once-only stub notes,
// notes for traps left in the game code, and the console C library's print.
// Game code calls them too, so they are declared with the rest of what the
// PC adds for it.
#pragma once
#include "platform/console/services.h"

// Tests: every stub note may be said once again, the timing prefix's
// switch is read again.
void pc_log_reset(void);
