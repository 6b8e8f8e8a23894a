// Font objects: text laid out once into cells of their own, whose files the
// read service loads into numbered slots.
#pragma once
#include "platform/console/types.h"

extern "C" {
// A slot's file has come in.
void fontObjMarkSlotLoaded(s32 slot);
// Forgets the loads made into the read service's sub-buffer.
void fontObjResetBufferSlots(void);
// Forgets every load made into the read service's arena.
void fontObjClearRunLists(void);
}
