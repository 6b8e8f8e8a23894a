// The running effect instances: killing them, their owners and flags.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The running instances of an effect key (-1: all) ended.
void sefKillEffect(s32 key);
// Every effect killed; the owner (a scene) made current.
void sefSetCurrentOwner(s32 owner);
// An effect record bound to an actor (null record ignored), or to a field
// object record; its values set.
void sefSetRecordOwner(void *record, void *actor);
void sefSetRecordOwnerMarked(void *record, void *owner);
void sefSetRecordValues(void *record, const f32 *values);
void sefSetOwnerFlags(s32 key, u32 flags);
void sefClearOwnerFlags(s32 key, u32 flags);
void sefDestroyRecordEffectsClearFlag(void *record);
}
