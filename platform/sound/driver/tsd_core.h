// The driver's start-up, shut-down and 2 ms tick.
#pragma once
#include "platform/sound/driver/tsd_work.h"

// Tests start from a work record of zeros.
void tsd_reset_for_tests(void);
