// The console's CD/DVD library calls (platform/console/cdvd.h), answered
// from the disc image.
#pragma once
#include <ctime>

#include "platform/console/cdvd.h"
#include "platform/console/types.h"

extern "C" {
// Stream state: running from sceCdStStart to sceCdStStop; the next sector.
extern int pc_st_running;
extern u32 pc_st_lbn;
}

// The clock record of a host local time.
void cdvd_clock_of(const struct tm &t, cdvd_clock *out);

// Tests: no stream running, no read error kept.
void cdvd_reset(void);
