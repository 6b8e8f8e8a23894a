// The first field info menu the main menu's command row opens.
#pragma once
#include "platform/console/types.h"

extern "C" {
void yg2PathInit(void);
void yg2PathRun(void);
}
