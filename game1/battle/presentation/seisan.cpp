// Least form of the result screen until the battle presentation lands: it
// applies the rewards, finishes at once and draws nothing.
#include "game1/battle/presentation/seisan.h"

#include "game1/battle/calc.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" {

s32 SeisanInit(void) {
  PC_STUB("battle", "SeisanInit");
  field_note_call("SeisanInit()");
  static sCalcResult results[3];
  for (sCalcResult &r : results) r = {};
  calcResult(results);
  return 0;
}

s32 SeisanMain(void) {
  PC_STUB("battle", "SeisanMain");
  field_note_call("SeisanMain()");
  return 0;
}

void SeisanDisp(void) {
  PC_STUB("battle", "SeisanDisp");
  field_note_call("SeisanDisp()");
}

}  // extern "C"
