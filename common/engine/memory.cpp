/*
 * Holds WorkEnd's one definition, zero until a program stores its start.
 */
#include "common/engine/memory.h"

extern "C" {
ps2addr WorkEnd;
}
