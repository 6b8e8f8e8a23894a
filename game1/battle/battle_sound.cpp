// Least form of the battle's sound until battle sound lands: no bank is
// read or played.
#include "game1/battle/battle_sound.h"

#include "game1/field/game_loop.h"
#include "game1/battle/unit.h"
#include "platform/console/services.h"

extern "C" {

void sndSysSePlay(s32 n) {
  PC_STUB("battle", "sndSysSePlay");
  field_note_call("sndSysSePlay(%d)", n);
}

s32 dataSndMuLoad(s32 n) {
  PC_STUB("battle", "dataSndMuLoad");
  field_note_call("dataSndMuLoad(%d)", n);
  return 0;
}

void sndMuTransPlay(s32 jingle) {
  PC_STUB("battle", "sndMuTransPlay");
  field_note_call("sndMuTransPlay(%d)", jingle);
}

void sndMuStop(void) {
  PC_STUB("battle", "sndMuStop");
  field_note_call("sndMuStop()");
}

s32 dataSndSeLoad(sObjWork *unit, s32 k) {
  PC_STUB("battle", "dataSndSeLoad");
  field_note_call("dataSndSeLoad(%d, %d)", unit_kind(unit), k);
  return 0;
}

void dataSndSeLoad2(sObjWork *unit) {
  PC_STUB("battle", "dataSndSeLoad2");
  field_note_call("dataSndSeLoad2(%d)", unit_kind(unit));
}

s32 dataSndSeRegLoad(sObjWork *unit) {
  PC_STUB("battle", "dataSndSeRegLoad");
  field_note_call("dataSndSeRegLoad(%d)", unit_kind(unit));
  return 0;
}

void sndSeRegRemove(s32 id) {
  PC_STUB("battle", "sndSeRegRemove");
  field_note_call("sndSeRegRemove(%d)", id);
}

void dataSndSeRegLoad2(sObjWork *unit) {
  PC_STUB("battle", "dataSndSeRegLoad2");
  field_note_call("dataSndSeRegLoad2(%d)", unit_kind(unit));
}

void sndSeTransPlay(sObjWork *unit, s32 k, s32 n) {
  PC_STUB("battle", "sndSeTransPlay");
  field_note_call("sndSeTransPlay(%d, %d, %d)", unit_kind(unit), k, n);
}

void sndSePlay(sObjWork *unit, s32 k, s32 n) {
  PC_STUB("battle", "sndSePlay");
  field_note_call("sndSePlay(%d, %d, %d)", unit_kind(unit), k, n);
}

}  // extern "C"
