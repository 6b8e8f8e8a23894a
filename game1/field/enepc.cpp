#include "game1/field/enepc.h"

#include "platform/console/services.h"

extern "C" {
sEnepc enepc[ENEPC_COUNT];

sActor *ACT_createEnemy(s32, s32) {
  PC_STUB("field", "ACT_createEnemy");
  return nullptr;
}
}
