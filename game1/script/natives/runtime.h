// zorv/util/Runtime's engine side: the pending jump and the calls the field
// loop makes itself.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The pending jump: scene word and entrance (negative keeps the current one).
extern s32 args_jump[2];
// 1 while a cross-fade into the next full-screen movie is reserved.
extern s32 s_nMpeg2ReserveCrossFade;
// Performs a jump at once.
void Java_zorv_util_Runtime_jump_sub(s32 scene, s32 entrance);
// The reset functions that run a pending jump after the thread's step.
void scriptReset_jump(void);
void scriptReset_esmExit(void);
// Party index 1 to 29 of a script character id, or 0.
s32 cid2bic(s32 id);
// The field a party-data key names, or null when it leaves the save record.
void *getPartyDataOfs(u32 key);
}

// The frame capture the scripts start and end (the development tools',
// given at start-up; unset: none).
void runtime_set_capture(void (*start)(const char *folder, s32 mode), void (*end)(void));
