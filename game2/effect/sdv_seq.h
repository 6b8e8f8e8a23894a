// The effects' key sequences: a cursor over a table of keys that ends with
// a key of frame 1024, stepped one frame at a time.
#pragma once
#include "platform/console/types.h"

constexpr s32 SDV_SEQ_END = 1024, SDV_SEQ_FRAME_LAST = 1023;

struct SdvSeq {
  const s16 *keys;
  s16 frame;   // the sequence's current frame
  s8 count;    // keys reached so far
  s8 stride;   // words a key
};

extern "C" {
// 1024 once the cursor stands on the end key; otherwise advances the frame
// (to 1023 at most) and returns the index of the key reached on this frame,
// negative when none was.
s32 sdvExecSeqTbl(SdvSeq *seq);
}
