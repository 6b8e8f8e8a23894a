// The card mini-game's entry. Least form until the card game lands.
#pragma once

extern "C" {
// Runs the card game (overlay 10 loaded) until the player leaves.
void CardGameRoot(void);
}
