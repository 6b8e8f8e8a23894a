// Until effects are lit each call says once that it came.
#include "game2/effect/sef_light.h"

#include "platform/console/log.h"

extern "C" {
void sefSetFogOverride(const f32 *, const f32 *) { PC_STUB("sef", "sefSetFogOverride"); }
void sefLightSetsApply(const void *) { PC_STUB("sef", "sefLightSetsApply"); }
}
