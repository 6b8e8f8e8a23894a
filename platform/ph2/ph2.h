// The second program's own platform: what only zorvanel2 runs, and the
// choices it makes of the shared platform. Linked by zorvanel2 alone.
#pragma once

// Start-up, before the first shared initialiser: main memory also through
// the console's uncached segment, the second game's overlay slots
// (overlays 1 and 2 with their sections; 10, 11 and 12 without any), and
// the OpenGL renderer's page-accurate write-backs, its two discs with the
// names of their files, the HD pack's ignore list with links followed, the
// second game's widescreen rules, its autosave folders, no theatre, its
// control-file commands and controller words, and its VU1 table.
void pc_ph2_init(void);

struct PcIconButton;
// The second game's face-button codes as buttons (pc_variant.icon_buttons).
extern const PcIconButton pc_ph2_icon_buttons[];

// Start-up, after the shared initialisers: the vsync interrupt lines on the
// device thread and the movie player's presentation (without a theatre).
void pc_ph2_start(void);
