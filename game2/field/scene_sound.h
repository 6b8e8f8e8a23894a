// The scene's sound banks, music and positional voices.
#pragma once
#include "platform/console/types.h"

extern "C" {
// All bank names unset (slot 2 the field's own), name pool, material and
// enemy lists emptied.
void resResetDescriptorTables(void);
// Music and map bank names emptied, every voice record freed.
void resClearRecordTable(void);
}
