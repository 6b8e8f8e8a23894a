// The main-menu framework: what the engine font needs of it so far.
#pragma once

extern "C" {
// Loads the menu window textures into the window texture block that the
// font's texture reload (mode 2) uploads; block null: the font's own.
void WindowTexLoad(void *block, int flag);
}
