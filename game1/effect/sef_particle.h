// The particle pool: 1,024 particles and the free ring of their indexes.
#pragma once
#include "platform/core/types.h"

// Clears the pool and puts every index into the free ring.
void sef_particles_init(void);
