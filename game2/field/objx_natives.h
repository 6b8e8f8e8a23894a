// The scene scripts' natives over field objects: "objx" reads and sets
// object values (tweens, flags, parents, pairs, ground and footstep
// meshes), "uwamono" sets up doors and breakables, collision sizes, and
// sends signals.
#pragma once
#include "platform/console/types.h"

struct SbThread;

extern "C" {
void objxRegisterNatives(void);
void uwamonoRegisterNatives(void);
// The class of the player's model: 0-6 the characters on foot, 7-9 the
// three large forms, -1 any other.
s32 objxPlayerModelClass(s32 id);
}
