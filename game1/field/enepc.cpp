#include "game1/field/enepc.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {
sEnepc enepc[ENEPC_COUNT];

void *AdrsEnemyPreset;

sActor *ACT_createEnemy(s32, s32) {
  PC_STUB("field", "ACT_createEnemy");
  return nullptr;
}

// Least form until the field's enemies land: no preset area is read yet.
void Enemy_LoadPreset(void *, const char *name) {
  PC_STUB("field", "Enemy_LoadPreset");
  field_note_call("Enemy_LoadPreset(%s)", name ? name : "(null)");
}
}

// Least forms until the field's enemies land.
extern "C" {
void Enemy_SystemInit(void) {
  PC_STUB("field", "Enemy_SystemInit");
  for (sEnepc &e : enepc) e = sEnepc{};
}
void Disp_Homing(void) { PC_STUB("field", "Disp_Homing"); }
void After_Talk(sActor *) { PC_STUB("field", "After_Talk"); }
void Enemy_After_Battle(s32) { PC_STUB("field", "Enemy_After_Battle"); }
}

u32 enepc_preset_room(void) { return 0; }
