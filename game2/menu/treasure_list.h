// The second field info menu the main menu's command row opens.
#pragma once
#include "platform/console/types.h"

extern "C" {
void ysegfResetSelection(void);
void ysegfRunMenu(void);
}
