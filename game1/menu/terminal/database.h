// The terminal's Database section: the Zovuru list, models, analysis and
// keywords.
#pragma once
#include "platform/core/types.h"

extern "C" {
// The Database section's driver, once a frame.
void OxaDataBase(void);
}
