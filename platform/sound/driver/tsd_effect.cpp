// Until the effect family exists: the effect sequence is a bare record of the
// driver's memory, so start-up still finds out whether the arena holds it.
#include "platform/sound/driver/tsd_effect.h"

#include "platform/core/log.h"
#include "platform/sound/driver/tsd_memory.h"

extern "C" {

TsdSequence *iop_TsdMakeEffectSequenceRec(s32 tracks, s32 first_voice) {
  PC_STUB("iop", "iop_TsdMakeEffectSequenceRec");
  (void)tracks;
  (void)first_voice;
  TsdSequence *q = (TsdSequence *)iop_TsdNewPtr((s32)sizeof(TsdSequence));
  if (q) {
    // Never playing; the music poll passes it by.
    q->magic = TSD_SSEQ_MAGIC;
    q->id = 0xF000;
    q->track_kind = 1;
    q->group = 1;
  }
  return q;
}

}  // extern "C"
