// Least form of action execution until it lands: of the battle set-up,
// the unit table, the file slots and the real pad; the scenario only
// keeps its records, and decoration effects are not shown.
#include "game1/battle/battle_exec.h"

#include <cstring>

#include "game1/battle/battle_load.h"
#include "game1/battle/unit.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {
struct Scenario {
  s32 src[SCENARIO_SRC_WORDS];
  s32 dst[SCENARIO_DSTS][SCENARIO_DST_WORDS];
  s32 num;
};
PC_OVL_BSS(01) Scenario sc;
}  // namespace

extern "C" {

void battleInit(void) {
  PC_STUB("battle", "battleInit");
  field_note_call("battleInit()");
  unitInit();
  dataBattleInit();
  dataVPadModeSet(0);
}

void scenarioBatInit(void) {
  PC_STUB("battle", "scenarioBatInit");
  memset(&sc, 0, sizeof sc);
}

void scenarioSrcSet(const s32 *record) {
  if (record) memcpy(sc.src, record, sizeof sc.src);
}

s32 scenarioDstSet(const s32 *record) {
  if (!record || sc.num >= SCENARIO_DSTS) return 0;
  memcpy(sc.dst[sc.num++], record, sizeof sc.dst[0]);
  return 1;
}

s32 *scenarioSrcGet(void) { return sc.src; }

s32 *scenarioDstGet(s32 i) { return i >= 0 && i < sc.num ? sc.dst[i] : nullptr; }

void decoEffCall(sObjWork *unit, s32 kind) {
  PC_STUB("battle", "decoEffCall");
  field_note_call("decoEffCall(%d, %d)", unit_kind(unit), kind);
}

}  // extern "C"
