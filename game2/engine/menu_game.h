// What the second game gives the engine's debug menus: port 0's button words
// with the stick as directions, the debug font's print and its item formats.
// Bound at start-up.
#pragma once
#include "common/engine/menu.h"

extern const ZglMenuGame zgl_menu_game;
