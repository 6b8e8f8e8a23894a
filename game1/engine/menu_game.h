// What the first game gives the engine's debug menus: port 0's button words,
// the debug font's print and its item formats. Bound at start-up.
#pragma once
#include "common/engine/menu.h"

extern const ZglMenuGame zgl_menu_game;
