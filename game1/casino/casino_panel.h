// The slot's nine-panel bonus game (casino mode 6).
#pragma once

// Deals the nine panels (entering mode 6).
void casino_panel_deal(void);
// One frame of the game, the slot's files loaded.
void casino_panel_main(void);
