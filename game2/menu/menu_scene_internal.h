// What the menu's own files share beyond the scene's header.
#pragma once
#include <cstddef>

#include "game2/ui/msg_widgets.h"

// Entries of MainMenu.txd the help line starts from.
enum : s32 { MENU_HELP_CARD = 410, MENU_HELP_COPILOT_CARD4 = 433, MENU_HELP_COMMAND = 416 };

extern "C" {
// The help line's reveal range.
extern RevealRange menuHelpRange;
}

// A help line's leading name: its text up to the first ':' (or the end);
// "(none)" for a missing entry.
constexpr size_t MENU_NAME_BYTES = 32;
void menu_text_name(const char *text, char *out, size_t room);

// The help line shows a text (kept by pointer; shown revealed anew).
void menu_help_line(const char *text);

// A sound of the menu by number, said in a line "menu: sound 0x...".
void menu_sound(u32 code);
