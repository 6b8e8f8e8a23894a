// Until the effect scheduler is built each call says once that it came.
#include "game2/effect/scheduler.h"

#include "platform/console/log.h"

extern "C" {
void sefKillEffect(s32) { PC_STUB("sef", "sefKillEffect"); }
void sefSetCurrentOwner(s32) { PC_STUB("sef", "sefSetCurrentOwner"); }
void sefSetRecordOwner(void *, void *) { PC_STUB("sef", "sefSetRecordOwner"); }
void sefSetRecordOwnerMarked(void *, void *) { PC_STUB("sef", "sefSetRecordOwnerMarked"); }
void sefSetRecordValues(void *, const f32 *) { PC_STUB("sef", "sefSetRecordValues"); }
void sefSetOwnerFlags(s32, u32) { PC_STUB("sef", "sefSetOwnerFlags"); }
void sefClearOwnerFlags(s32, u32) { PC_STUB("sef", "sefClearOwnerFlags"); }
void sefDestroyRecordEffectsClearFlag(void *) { PC_STUB("sef", "sefDestroyRecordEffectsClearFlag"); }
}
