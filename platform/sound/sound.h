// The sound floor's start-up: lends the IOP thread the SPU2's output,
// pacing, rendering and interrupts, and the output the music mixer. Before
// the IOP boots.
#pragma once

void pc_sound_init(void);
