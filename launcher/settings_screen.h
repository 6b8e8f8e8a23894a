// The settings screen: game cards, the option rows, Launch and Quit, the
// help column with the first-time setup panel, and what each action does.
#pragma once

enum ScreenResult : int { screen_stay = 0, screen_quit = 1, screen_launch = 2 };

// The disc-1 image is usable and no first-game conversion runs.
bool launch_possible();
// The row selected when the screen opens.
int first_row();
// Draws and presents one pass.
void settings_pass();
int settings_apply(int action);
// Passes until the user quits or launches.
int settings_screen();
