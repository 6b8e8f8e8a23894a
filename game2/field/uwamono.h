// The field object records.
#pragma once
#include "platform/console/types.h"

extern "C" {
// Every field object drawn from resource `id` loses its actor's model data
// (its matrices and motion package set up again without animation).
void uwamonoActorsResetByKey(s32 id);
}
