// Sound effects and the effect sequence.
#pragma once
#include "platform/sound/driver/tsd_work.h"
#include "platform/sound/driver/tsd_sequence.h"

extern "C" {
// The effect sequence of `tracks` tracks, track i on voice first_voice + i;
// null when memory is short.
TsdSequence *iop_TsdMakeEffectSequenceRec(s32 tracks, s32 first_voice);
}
