// The particle driver. First form until it lands: nothing to draw.
#pragma once

void *InstanceOfZrgParticleDriver(void);
void ZrgParticleDriverDisp(void *pDriver);
