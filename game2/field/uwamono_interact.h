// How the player meets field objects: events to the scene script, the
// search shapes (locators) that fire when walked into, reach and selection,
// the object to talk to and the objects of some kinds nearby.
#pragma once
#include "platform/console/types.h"

struct UwamonoRecord;
struct ZorvActor;

extern "C" {
// An event {kind, value 1, value 2} queued to the scene thread that takes
// events of that kind: -1 when nobody listens, else the queue's answer.
s32 uwamonoSendEvent(s32 kind, s32 value1, s32 value2);

// Locators: the first one holding the player fires its trigger style; the
// player's last locator is kept so "once on entry" styles fire again only
// after leaving it (or entering another).
void Check_Locater(UwamonoRecord *player);
s32 Check_InsideID(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner);
void uwamonoGetSectorEnds(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner);
s32 uwamonoSearchArcHit(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner);
s32 uwamonoSearchFacingHit(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner);
s32 uwamonoSearchFacingHitShape4(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner);
s32 uwamonoSearchCircleFacing(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner);
s32 EventCheck_Square_Button_Center(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner);
s32 uwamonoSearchPlainHit(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner);
s32 uwamonoSearchPlainHitShape9(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner);
s32 uwamonoSearchTouchHitShape3(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner);
s32 uwamonoSearchTouchHitShape7(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner);
s32 uwamonoSearchTouchHitShape11(UwamonoRecord *player, UwamonoRecord *locator, UwamonoRecord *partner);
// Cleared as a locator fires.
extern s32 locaterHitFlag;

// Reach and selection: reach state 0 out, 1 selected (one at a time), 2 in
// reach, with their two marker effects.
void uwamonoUpdateInReach(ZorvActor *playerActor, s32 record);
s32 uwamonoCountInReach(void);
// The selected record within the player's reach distance and height; -1 none.
s32 uwamonoFindSelected(void);
// The record in reach (or selected) nearest the player in x-z; -1 none.
s32 uwamonoFindNearest(void);
// The selection moved `step` records on (or back) in index order; 0 selects
// the nearest.
void uwamonoMoveSelection(s32 step);
// Whether the player stands in a cell the record's cell mask allows.
s32 uwamonoIsActorInCells(const UwamonoRecord *record);

// The record that `record` (the player) may talk to within `limit`; -1 none.
s32 uwamonoFindTalkTarget(s32 record, f32 limit);
// The kind (7-11) of a field object next to the player; -1 none.
s32 uwamonoGetNearbyUnitType(void);
// Frames a square-button wait still runs; the field menus hold while above 0.
extern s32 uwamonoSquareWaitCount;
}

// A record's search bits (bit 1 searchable, bit 2 a trigger) and its search
// kind 0-2.
u32 uwamono_search_flags(s32 record);
s32 uwamono_search_kind(s32 record);
void uwamono_interact_reset_for_tests(void);
