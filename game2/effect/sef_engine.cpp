// Stand-in until the effects are built.
#include "game2/effect/sef_engine.h"

#include "platform/console/log.h"

extern "C" {
void sefDrawEffect(void) { PC_STUB("sef", "sefDrawEffect"); }
}
