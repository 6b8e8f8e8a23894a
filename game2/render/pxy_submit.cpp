#include "game2/render/pxy_submit.h"

#include "platform/console/log.h"

namespace {
PxySubmitDrops drops;
}

extern "C" {
// Bodies follow; until then every model is refused.
s32 pxySubmitModel(PxyModel *) {
  pxyResetGlobals();
  return 1;
}
s32 pxySubmitModelBasic(PxyModel *) {
  pxyResetGlobals();
  return 1;
}
}

PxySubmitDrops pxy_submit_drops(void) { return drops; }
void pxy_submit_reset_for_tests(void) { drops = {}; }
