// Draw poker (casino mode 2).
#pragma once

// One frame of poker, its files loaded.
void casino_poker_main(void);
