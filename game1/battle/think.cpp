// The think file's monster-set table, read where it lies in the think
// buffer: it is disc data, so every offset and entry is checked against the
// buffer first. The interpreter in its least form until it lands: no script
// runs.
#include "game1/battle/think.h"

#include <cstdio>
#include <cstring>

#include "game1/battle/battle_load.h"
#include "game1/battle/battle_man.h"
#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {

constexpr u32 SET_BYTES = 10;

u16 word_at(u32 offset) {
  u16 w;
  memcpy(&w, dataThinkAdrGet() + (offset & ~1u), sizeof w);
  return w;
}

// The byte offset of monster set n's entry, or 0 when there is no such set.
u32 set_entry(s32 n) {
  u32 at = word_at(0) & ~1u;
  for (s32 i = 0; at + SET_BYTES <= THINK_BUF_BYTES; ++i, at += SET_BYTES) {
    if (word_at(at) == 0) return 0;
    if (i == n) return at;
  }
  return 0;
}

struct ThinkState {
  sThinkEnemy none[THINK_SET_ENEMIES];  // read in place of a list outside the buffer
};
PC_OVL_BSS(01) ThinkState th;

}  // namespace

extern "C" {

s32 thinkMonsTblNumGet(void) {
  s32 n = 0;
  while (set_entry(n)) ++n;
  return n;
}

sThinkEnemy *thinkMonsTblGet(s32 n) {
  const u32 at = n >= 0 ? set_entry(n) : 0;
  const u32 list = at ? word_at(at) & ~1u : 0;
  if (!at || list + THINK_SET_ENEMIES * sizeof(sThinkEnemy) > THINK_BUF_BYTES) {
    if (at) pc_log("battle: monster set %d's enemy list at 0x%x lies outside the think file; no enemies", n, list);
    memset(th.none, 0, sizeof th.none);
    return th.none;
  }
  return (sThinkEnemy *)(dataThinkAdrGet() + list);
}

void thinkSysInit(void) {
  PC_STUB("battle", "thinkSysInit");
  field_note_call("thinkSysInit()");
}

void thinkInit(void) {
  PC_STUB("battle", "thinkInit");
  field_note_call("thinkInit()");
}

s32 thinkInitExec(void) {
  PC_STUB("battle", "thinkInitExec");
  field_note_call("thinkInitExec()");
  return 1;
}

void thinkProcessExec(void) { PC_STUB("battle", "thinkProcessExec"); }

void camInit(void) {
  PC_STUB("battle", "camInit");
  field_note_call("camInit()");
}

s32 camInitExec(void) {
  PC_STUB("battle", "camInitExec");
  field_note_call("camInitExec()");
  return 1;
}

void camEventExec(const sCamEvent *event) {
  PC_STUB("battle", "camEventExec");
  field_note_call("camEventExec(%d)", event ? event->kind : -1);
}

void thinkTurnStartExec(sObjWork *) { PC_STUB("battle", "thinkTurnStartExec"); }

// Until the attack scripts run: the first normal technique on the first
// living party unit.
void thinkUnitAtkExec(sObjWork *unit) {
  PC_STUB("battle", "thinkUnitAtkExec");
  battle_queue_first_attack(unit, 0);
}

s32 thinkExecChk(void) { return 1; }

void thinkTurnEndExec(sObjWork *) { PC_STUB("battle", "thinkTurnEndExec"); }

void thinkUnitDmgExec(sObjWork *, sObjWork *) { PC_STUB("battle", "thinkUnitDmgExec"); }

s32 battleMsgEndChk(void) { return 1; }

// Least form until the message window of the think machine lands: the text
// goes to the log.
void battleMsgPut(s32, s32, const char *text, s32) {
  PC_STUB("battle", "battleMsgPut");
  field_note_call("battleMsg(%s)", text ? text : "");
}

}  // extern "C"
