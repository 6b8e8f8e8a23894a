// Native owners of the field and battle sets whose natives are not built
// yet: each registers its owner with an empty table, so images that import
// them link in tolerant mode and are refused plainly otherwise. Each
// owner's own module takes its register function over with its table.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The scene thread (entry pc) that gets each field-object event kind 0-8
// (-1 none), and one word more; set by the runtime native "message".
extern s32 uwamonoEventIds[10];

void scriptRegisterNatives(void);   // "talk", "g2path", "seg"
}
