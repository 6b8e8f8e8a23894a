#include "game1/field/actor_look.h"

#include "platform/console/services.h"

extern "C" {
void Actor_LookAt_Init(sActor *) { PC_STUB("field", "Actor_LookAt_Init"); }

s32 Actor_LookAt_Release(sActor *, s32) {
  PC_STUB("field", "Actor_LookAt_Release");
  return 0;
}

void Actor_LookAt(sActor *) { PC_STUB("field", "Actor_LookAt"); }
}
