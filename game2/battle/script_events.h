// The battle and its script in both directions: events posted to the
// units' script threads, the commands, tables and parameters the battle
// natives reach, the timed battle message, the battle's voices, streams and
// music, and the full-screen grey fill and flash.
#pragma once
#include "platform/console/types.h"

struct BattleUnit;
struct Ov01Task;
struct sGrGp;

constexpr s32 SCRIPT_PARA_FIELDS = 38;  // 0-37
constexpr s32 SCREEN_FLASH_STEPS = 10;
constexpr s32 BGM_TRACKS = 6, BGM_TRACK_FANFARE = 6;

extern "C" {
// Event `event` with {unit, second, third, fourth} for the unit's event
// thread, else the battle script's camera-setting thread; 1 when posted.
s32 unitScriptEventSend(BattleUnit *unit, s32 event, s32 second, s32 third, s32 fourth = 0);
// Kind 1 asks the unit's think thread for its commands, 2 tells it it was
// hit; 1 when posted. A unit asked to choose without a think thread ends
// its turn, so the battle does not wait for an answer that cannot come.
s32 unitScriptPairEventSend(BattleUnit *unit, s32 kind, s32 other = 0, s32 third = 0, s32 fourth = 0);
// A think command of `kind` into the unit's command ring; 0 for a kind
// no script may queue (nothing queued).
s32 thinkDispatch(BattleUnit *unit, s32 kind, s32 value, BattleUnit *target);
void thinkSendEnd(BattleUnit *unit);

// Pairs {command key, unit number} after word 0 (their number, returned);
// `words` bounds the table.
s32 atkTblBuild(BattleUnit *unit, s32 *table, s32 words, s32 count);
s32 atkTblFieldGet(s32 field, const s32 *table, s32 words, s32 i);

// Fields 0-37 of the unit's entry; *ok 0 for a field outside (no unit
// reads 0 and is not a fault).
s32 unitParaFieldGet(BattleUnit *unit, s32 field, s32 *ok = nullptr);
s32 unitParaFieldSet(BattleUnit *unit, s32 field, s32 value);
s32 tecParaFieldGet(s32 technique, s32 field);
s32 boostGaugeGetSlot(s32 side, s32 field);
void boostGaugeSetSlot(s32 side, s32 field, s32 value);

void effectSendOwned(s32 group, s32 variant, BattleUnit *unit);

// The timed battle message: removed in its `steps`-th battle step, 0 when
// confirmed; none when no task is free.
Ov01Task *msgPutObject(s32 x, s32 y, const char *text, s32 steps, s32 w, s32 h);
void msgObjRelease(void *task);
s32 battleMsgEndChk(void);
void msgReset(void);
extern s32 msgBusy;

void seObjectVoiceStart(BattleUnit *unit, s32 voice, s32 volume);
void seObjectVoiceStartDefault(BattleUnit *unit, s32 voice);
void unitPlayActionSound(BattleUnit *unit, s32 technique);
s32 streamSlotSetFile(s32 slot, const char *name);
s32 streamSlotStop(s32 slot);
// Tracks 1-6 on stream slot 0; other numbers change nothing.
void bgmPlayTrack(s32 track);
s32 streamPlayByKey(BattleUnit *unit, s32 key);

void screenFillStart(void);
void screenFillEnd(void);
Ov01Task *screenFlashStart(void);
void screenFlashTick(void *task);
void screenFillGray(void *task);
void grPacketScreenFill(sGrGp *gp, s32 r, s32 g, s32 b);
extern Ov01Task *screenFillTask;
}
