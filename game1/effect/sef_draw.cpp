// Least form of the effect drawing passes until they land: nothing is drawn.
#include "game1/effect/sef_draw.h"

#include "platform/console/services.h"

extern "C" {

void svDrawScheduler(void) { PC_STUB("effect", "svDrawScheduler"); }
void svDrawScheduler3D(void) { PC_STUB("effect", "svDrawScheduler3D"); }
void svDrawScheduler2D(void) { PC_STUB("effect", "svDrawScheduler2D"); }

}  // extern "C"
