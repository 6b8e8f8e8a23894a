/*
 * Provides a particle driver that draws nothing: its instance is one static record whose frame
 * count each display call raises.
 */
#include "game1/robot/zrg_particle_driver.h"

#include "platform/console/services.h"

namespace {
struct ZrgParticleDriverStandIn {
  int frames;
};
PC_OVL_BSS(12) ZrgParticleDriverStandIn s_particles;
}  // namespace

void *InstanceOfZrgParticleDriver(void) { return &s_particles; }
void ZrgParticleDriverDisp(void *pDriver) {
  (void)pDriver;
  PC_STUB("robot", "ZrgParticleDriverDisp");
  ++s_particles.frames;
}
