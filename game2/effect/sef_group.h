// The effect handles of the field's groups.
#pragma once

extern "C" {
void sefResetHandleSlots(void);
}
