// Least form of the model system and draw list until the model renderer lands.
#include "game1/nml/nml.h"
#include "platform/core/log.h"

extern "C" void nmlModelConstruct(void) { PC_STUB("nml", "nmlModelConstruct"); }
