// Stand-in until the screen effects are built.
#include "game2/render/gif_state.h"

#include "platform/console/log.h"

extern "C" {
void gifStateUpdateDrawHook(void) { PC_STUB("gifState", "gifStateUpdateDrawHook"); }
}
