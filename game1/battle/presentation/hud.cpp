// Least form of the battle HUD until the battle presentation lands.
#include "game1/battle/presentation/hud.h"

#include "game1/battle/unit.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {
struct HudState {
  s32 eventTimer;
};
HudState hud;
}  // namespace

extern "C" void menuStatDispCreate(void) {
  PC_STUB("battle", "menuStatDispCreate");
  field_note_call("menuStatDispCreate()");
}

extern "C" s32 menuTimeGet(void) { return hud.eventTimer; }

extern "C" void menuTimeSet(s32 state) {
  PC_STUB("battle", "menuTimeSet");
  field_note_call("menuTimeSet(%d)", state);
  hud.eventTimer = state;
}

extern "C" void menuStockNext(void) { PC_STUB("battle", "menuStockNext"); }
extern "C" void menuStockStart(void) { PC_STUB("battle", "menuStockStart"); }
extern "C" void menuStockBoost(void) { PC_STUB("battle", "menuStockBoost"); }
extern "C" void menuBoostDisp(s32) { PC_STUB("battle", "menuBoostDisp"); }
extern "C" void menuMapHSet(s32) { PC_STUB("battle", "menuMapHSet"); }
extern "C" s32 menuOpenChkBat(void) { return 0; }

extern "C" void menuCritDispOn(s32 kind) {
  PC_STUB("battle", "menuCritDispOn");
  field_note_call("menuCritDispOn(%d)", kind);
}

extern "C" void menuCritDispOff(void) { PC_STUB("battle", "menuCritDispOff"); }

extern "C" void menuTimeNext(void) { PC_STUB("battle", "menuTimeNext"); }

// Until the damage numbers are drawn: the number is noted.
extern "C" void objDmgNumCreate(sObjWork *unit, s32 value, s32 result) {
  PC_STUB("battle", "objDmgNumCreate");
  field_note_call("objDmgNumCreate(%d, %d, 0x%X)", unit_kind(unit), value, (u32)result);
}

// Least forms until the HUD lands: the timer multiplies by 1, nothing shows.
extern "C" s32 menuTimeXGet(void) {
  PC_STUB("battle", "menuTimeXGet");
  return 1;
}

extern "C" void menuStatDispRemove(void) {
  PC_STUB("battle", "menuStatDispRemove");
  field_note_call("menuStatDispRemove()");
}

extern "C" void menuStockDead(s32 pos) {
  PC_STUB("battle", "menuStockDead");
  field_note_call("menuStockDead(%d)", pos);
}
