// The platform's log on standard error: "[pc] " lines, once-only stub notes,
// notes for traps left in the game code, and the console C library's print.
// Game code calls them too, so they are declared in the console's face
// (platform/console/log.h).
#pragma once
#include "platform/console/log.h"
