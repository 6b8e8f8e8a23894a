// The second program's Sofdec interface (platform/console/sofdec.h): its
// player object, the movie gain, and the movie sound source of the audio
// output.
#pragma once
#include "platform/console/sofdec.h"
#include "platform/console/types.h"

// The audio source: adds the open movie's sound × the movie gain into
// `count` stereo frames, in pieces of at most 1,024 frames.
void sofdec_mix(s16 *frames, s32 count);

// Tests: the current player (the last created), the movie gain, whether the
// sound source is registered; and back to the start (no player, gain 1,
// registered forgotten).
SofdecPlayer *pc_sofdec_current_for_tests(void);
float pc_sofdec_gain_for_tests(void);
bool pc_sofdec_registered_for_tests(void);
void pc_sofdec_reset(void);
