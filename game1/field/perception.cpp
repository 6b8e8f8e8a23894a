#include "game1/field/perception.h"

#include "platform/console/services.h"

// Least forms: no enemy has found, burns, shocks or hears the player.
extern "C" {
s32 Check_EnemyFound(void) {
  PC_STUB("field", "Check_EnemyFound");
  return 0;
}
s32 Check_EnemyBurn(void) {
  PC_STUB("field", "Check_EnemyBurn");
  return 0;
}
s32 Check_EnemyElec(void) {
  PC_STUB("field", "Check_EnemyElec");
  return 0;
}
void Enemy_FindByEar(sActor *) { PC_STUB("field", "Enemy_FindByEar"); }
}
