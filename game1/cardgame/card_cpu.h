// The CPU opponent's decks.
#pragma once

extern "C" {
// Reads the CPU decks and fills their pointer tables (once, at start-up).
void InitCpuDeck(void);
}
