// zorv/Chr: script characters bound to actors of the actor table, their
// timed sequences and the proximity test of the field's enemy movement.
#pragma once
#include "game1/engine/math.h"
#include "game1/script/vm.h"

struct sActor;

extern "C" {
// The shared routines of the sequence natives; form selects the arguments.
void CHR_moveXZ(int form, ScriptThread *thread, u32 *args, u32 *result);
void CHR_rotX(int form, ScriptThread *thread, u32 *args, u32 *result);
void CHR_rotY(int form, ScriptThread *thread, u32 *args, u32 *result);
void CHR_rotZ(int form, ScriptThread *thread, u32 *args, u32 *result);
void CHR_sclX(int form, ScriptThread *thread, u32 *args, u32 *result);
void CHR_sclY(int form, ScriptThread *thread, u32 *args, u32 *result);
void CHR_sclZ(int form, ScriptThread *thread, u32 *args, u32 *result);
void CHR_motion(int form, ScriptThread *thread, u32 *args, u32 *result);
void copyArgs(void *destination, const void *source, int n);
}
