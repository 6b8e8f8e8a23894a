// The slot machine (casino mode 1).
#pragma once

extern "C" {
// One frame of the slot, its files loaded.
void slot_main(void);
}
