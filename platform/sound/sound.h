// The sound floor's start-up: lends the IOP thread the SPU2's output,
// pacing, rendering and interrupts. Before the IOP boots.
#pragma once

void pc_sound_init(void);
