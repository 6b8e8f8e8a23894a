// Least form of the particles until they land: no particle is made.
#include "game1/effect/sef_particle.h"

#include "platform/console/services.h"

void sef_particles_init(void) { PC_STUB("effect", "sef_particles_init"); }
