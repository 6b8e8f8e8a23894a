// The Korg sound module's calls as the second game makes them: each is one
// remote call to the server the module registers on the IOP (the platform
// loads the module from the disc and runs it; body in platform/ph2).
//
// Arguments are passed to the module unchanged; a result is the module's
// first reply word, 0 for a call without a reply, and -1 when the module is
// not running (it is missing, did not load, or did not answer).
#pragma once
#include "platform/console/types.h"

extern "C" {
// Loads and starts the module (once; later calls give the first result).
s32 korgEvagBind(void);

s32 korgEvagInit(s32 a, s32 b);
s32 korgEvagAllocVagParam(s32 count, s32 b);
s32 korgEvagMidiProc(s32 unit, s32 message, s32 c);
s32 korgEvagInitSpu2(s32 value);
s32 korgEvagSetUnitVolume(s32 unit, s32 volume);
s32 korgEvagFreeBank(s32 bank);
s32 korgEvagLoadVsfCdSector(s32 bank, s32 sector, s32 layer);
s32 korgEvagLoadPrjCdSector(s32 bank, s32 sector, s32 layer);
s32 korgEvagAllUnitsSoundOff(void);
s32 korgEvagSetFxType(s32 unit, s32 type);
s32 korgEvagSetFxVolume(s32 unit, s32 level);
s32 korgEvagSetChannelPriority(s32 unit, s32 channel, s32 priority);
s32 korgEvagLoadSmfCdSector(s32 sequence, s32 sector, s32 layer);
s32 korgEvagFreeSeq(s32 sequence);
s32 korgEvagPlaySeq(s32 a, s32 sequence, s32 song, s32 d);
s32 korgEvagStopSeq(s32 a, s32 song);
s32 korgEvagStopAllSeq(s32 a = 0);
s32 korgEvagInitChannel(s32 a, s32 channel);
s32 korgEvagSuspend(s32 a = 0);
// Loads from main memory: the module pulls the file's `size` bytes from
// `image` while the call runs, and never more.
s32 korgEvagLoadVsfFromEe(s32 bank, const void *image, u32 size);
s32 korgEvagLoadPrjFromEe(s32 bank, const void *image, u32 size);
s32 korgEvagLoadSmfFromEe(s32 sequence, const void *image, u32 size);
s32 korgEvagLoadVsfCdSector2(s32 bank, s32 sector, s32 layer, s32 mode);
s32 korgEvagLoadVsfFromEe2(s32 bank, const void *image, s32 callback, u32 size);
s32 korgEvagPauseSeq(s32 song, s32 paused);
// Always sends mode 0.
s32 korgEvagSetGlobalOutputMode(void);
s32 korgEvagSetDmaTransCallback(s32 function);

// MIDI messages queued for one call: at most 1,024 (then -1).
s32 korgEvagMidiProcBatchAdd(s32 unit, s32 message, s32 c);
// Sends the queued messages in one call and empties the queue; 0 when
// there were none.
s32 korgEvagMidiProcBatchFlush(void);
}
