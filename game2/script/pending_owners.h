// The words the field's native owners share: which scene thread takes
// each kind of field-object event.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The scene thread (entry pc) that gets each field-object event kind 0-8
// (-1 none), and one word more; set by the runtime native "message".
extern s32 uwamonoEventIds[10];

}
