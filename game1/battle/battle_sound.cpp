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

void sndInit(void) { PC_STUB("battle", "sndInit"); }

void sndInit2(void) { PC_STUB("battle", "sndInit2"); }

s32 sndSeRegChk(sObjWork *unit, s32 k) {
  const s32 id = unit_kind(unit);
  if (unit_character_kind(id)) return (k >= 1 && k <= 4) || k == 23;
  if (id >= 151 && id <= 186) return k == 1 || k == 2;
  if (id >= 17 && id <= UNIT_ID_MAX) return k >= 1 && k <= 5;
  return 0;
}

s32 sndConvSpid(sObjWork *unit, s32 kind, s32 tech, s32 arg) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  auto effect = [](const u8 *r, s32 at) { return r ? (s16)(r[at] | r[at + 1] << 8) : 0; };
  auto index = [tech](const s16 *list) {
    for (s32 i = 0; i < 6; ++i)
      if (list[i] == tech) return i;
    return -1;
  };
  switch (kind) {
    case 3: return effect(dataItmGet(arg), 16) + 26;
    case 2: return effect(dataTecGet(tech), 22) + 26;
    case 9: return 2;
    case 1: break;
    default: return 0;
  }
  const u8 *t = dataTecGet(tech);
  if (!t || !p) return 0;
  switch (t[17]) {
    case 2: {
      // The kind's specials in order stand for their base.
      const s32 i = index(p->special);
      return i < 0 ? 0 : i + 9;
    }
    case 4:
    case 5: return arg + 3;
    case 6: return tech + 17;
    default: {
      const s32 i = index(p->normal);
      return i < 0 ? 0 : i + 3;
    }
  }
}

s32 sndConvSe(sObjWork *unit, s32 kind, s32 tech) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (kind != 1 || !p || (unit->flags & UNIT_F_ENEMY) || !unit_character_kind(p->id)) return 1;
  return p->normal[3] == tech || p->normal[5] == tech ? 33 : 1;
}

}  // extern "C"
