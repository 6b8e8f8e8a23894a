// Actions that take the fight out of the arena for a while: pair scenes
// (user, partner and target alone on a stage model of their own, put back
// exactly afterwards) and the transformation (the acting party unit
// replaced by its transformed unit for the technique, then re-created);
// and the part actors' small controls the effects drive.
#pragma once
#include "platform/console/types.h"

struct BattleEvent;
struct BattleUnit;
struct BattleCommand;
struct TecRecord;

constexpr s32 PAIR_PLACES = 3;  // user, partner, target
constexpr s32 PAIR_TARGET_KEY_NEAR = 140;
constexpr f32 PAIR_TARGET_NEAR_Z = -10.0f;

extern "C" {
extern f32 pairSavedPos[PAIR_PLACES][4];
extern f32 pairSavedAngle[PAIR_PLACES];
extern const f32 pairEventPos[PAIR_PLACES][4];
// The texts of the scabbard part (part actor 1) and the right-arm part of
// the main model; none until the name table gives them.
extern const char *ov01Slot1Part;
extern const char *ov01UnitSlotPart;

// Queues a pair technique; 0 (nothing queued) when the partner is not in
// the fight.
s32 cmdPairRun(BattleUnit *unit, const BattleCommand *command, const TecRecord *technique);
s32 eventPairBegin(BattleEvent *event);
s32 eventPairEnd(BattleEvent *event);

// The transformed key of a technique: 725-727 give 141-143, others 0.
s32 actionTransformSlotGet(s32 technique);
// The acting unit replaced by its transformed unit (ov01LastUnit); 0 when
// the transformed unit cannot be made (the unit is made again then).
s32 unitTransformBegin(BattleUnit *unit, s32 technique);
// The kept key's unit created anew on the unit's position slot with the
// kept facing, in place of the unit.
BattleUnit *unitRecreate(BattleUnit *unit);
void battleUnitsReset(void);
// One step of a transformation's action (attackStep): 1 when done.
// `action` is the action event; its user becomes the unit acting now.
// `effectEnded`: the acting unit's effect has no record left.
s32 unitTransformStep(BattleEvent *action, s32 effectEnded);

s32 unitBindRequest(BattleEvent *event);

// Hidden and shown for the pair scenes and the transformation.
void unitBindSetup(BattleUnit *unit);
void unitUnbind(BattleUnit *unit);

// Part actor place 0-2 of a unit; nothing where the place is empty.
void unitSlotPause(BattleUnit *unit, s32 place);
void unitSlotResume(BattleUnit *unit, s32 place);
void unitSlotShowHidePart(BattleUnit *unit, s32 place);
void unitSlotHideShowPart(BattleUnit *unit, s32 place);
void unitSlotShowPart(BattleUnit *unit);
void unitSlotHidePart(BattleUnit *unit);
void unitSlotFadeInStart(BattleUnit *unit, s32 place);
void unitSlotFadeOutStart(BattleUnit *unit, s32 place);
}

// The part names taken from their table again and the saved placement
// forgotten, for the next battle.
void pair_battle_reset(void);
