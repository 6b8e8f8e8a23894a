// The game-control thread.
#pragma once

extern "C" {
// Row 3 of the system thread table: gives way once, then runs the game.
void ControlEntry(void *arg);
}
