// The terminal's Database section: the Zovuru list, models, analysis and
// keywords, and the history tree it reads.
#pragma once
#include "platform/core/types.h"

extern "C" {
// The Database section's driver, once a frame.
void OxaDataBase(void);
// The history tree at `work` (2,048-byte aligned); the end of what it took.
u8 *OxaHistoryTreeLoad(u8 *work);
}
