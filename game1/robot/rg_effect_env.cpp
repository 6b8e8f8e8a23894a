#include "game1/robot/rg_effect_env.h"

#include "platform/console/services.h"

namespace {
struct RgEffectEnvStandIn {
  int loaded;
};
PC_OVL_BSS(12) RgEffectEnvStandIn s_env;
}  // namespace

void *InstanceOfRgEffectEnv(void) { return &s_env; }
void RgEffectEnvLoadData(void *pEnv) {
  (void)pEnv;
  PC_STUB("robot", "RgEffectEnvLoadData");
  s_env.loaded = 1;
}
void RgEffectEnvDisposeData(void *pEnv) {
  (void)pEnv;
  s_env.loaded = 0;
}
