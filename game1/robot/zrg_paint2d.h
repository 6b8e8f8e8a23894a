// The shared 2D painter. First form until it lands: nothing is queued, the
// flush is noted.
#pragma once

void *InstanceOfZrgPaint2D(void);
void ZrgPaint2DFlush(void *pPaint);
