// Least form until the field's task list lands: nothing fades.
#include "game1/field/screen_mask.h"

#include "platform/console/services.h"

extern "C" void FX_call(s32, s32, const s32 *, s32) { PC_STUB("field", "FX_call"); }
