#include "game2/effect/sdv_seq.h"

extern "C" {

s32 sdvExecSeqTbl(SdvSeq *seq) {
  if (!seq || !seq->keys || seq->stride < 1 || seq->count < 0) return -1;
  const s16 *key = seq->keys + seq->count * seq->stride;
  if (key[0] == SDV_SEQ_END) return SDV_SEQ_END;
  if (seq->frame < SDV_SEQ_FRAME_LAST) ++seq->frame;
  if (seq->frame < key[0] || seq->count == 127) return -1;  // the cursor is 8 bits
  return seq->count++;
}

}  // extern "C"
