// Script-driven enemy commands: least forms until the script commands land.
#include "game1/field/enepc_internal.h"
#include "platform/console/services.h"

extern "C" {
void Start_Enemy_Command(sActor *a) {
  sEnepc *e = enemy_record(a);
  if (!e || !e->command) return;
  PC_STUB("field", "Start_Enemy_Command");
  e->command = 0;
}

void Script_Action(sActor *a) {
  sEnepc *e = enemy_record(a);
  if (!e || (e->move_step < 0 && e->turn_step < 0)) return;
  PC_STUB("field", "Script_Action");
}
}
