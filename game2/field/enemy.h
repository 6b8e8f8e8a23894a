// The field enemies' and characters' AI records (one of the 32 slots a
// field object record points to) and their state machine.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "platform/console/types.h"

constexpr s32 ENEPC_LOOK_AT_POINTS = 10;
constexpr s32 ENEPC_ROUTE_POINTS = 256;
constexpr s32 ENEPC_UNIQUE_COLUMNS = 4;
constexpr s32 ENEPC_HOMING_NODES = 64;
constexpr s32 ENEPC_HOMING_LINKS = 4;
constexpr s32 ENEPC_TRAIL = 128;
constexpr s32 ENEPC_CYCLE_SLOTS = 8;
constexpr s32 ENEPC_BATTLE_GROUP = 8;
constexpr s32 ENEPC_TOGETHER = 4;
constexpr s32 ENEPC_DEFAULT_MOTIONS = 16;

// Bits of the record's `flags`.
enum : u32 {
  ENEPC_ENEMY = 0x1,            // may start a battle
  ENEPC_INDIVIDUAL = 0x4,       // parameters set one by one
  ENEPC_CURSOR_SKIP = 0x10,     // the route cursor + 2 after a threat or unique action
  ENEPC_GUARDED = 0x80000000u,  // discovery refused while the guard is negative
};
constexpr u8 ENEPC_HIT_EXPLOSION = 0x1;

// The states (`state`).
enum : u8 {
  ENEPC_INIT = 0,
  ENEPC_PAUSE = 1,
  ENEPC_THREAT = 2,
  ENEPC_ROUTE = 3,
  ENEPC_ALERTED = 4,
  ENEPC_CHASE = 5,
  ENEPC_RECOIL = 6,
  ENEPC_UNIQUE = 8,
  ENEPC_BLAST = 9,
  ENEPC_ESCAPE = 10,
  ENEPC_ROUTE_CHASE = 11,
  ENEPC_PAUSE_REQUEST = 12,
};

// The AI's bits of its actor (`actorBits`: the actor record has no word
// for them).
enum : u32 {
  ENEPC_ACT_CHASING = 1u << 21,
  ENEPC_ACT_ALERTED = 1u << 22,
  ENEPC_ACT_BLASTED = 1u << 23,
  ENEPC_ACT_RECOILING = 1u << 24,
  ENEPC_ACT_HOMING = 1u << 31,
};

struct EnepcRecord {
  s32 recordIndex;  // the owning field object record, -1 free
  s32 defeatIndex;  // its flag among the key rows' flags of gameWork, -1 none
  u8 state;
  s16 target;
  ZglVector moveTarget;
  ZglVector home;
  f32 stopRadius, roamStep, giveUpDistance, walkSpeed, chaseSpeed;
  f32 sightAngle, sightRange, hearingRange;
  s16 pauseFrames, pauseCount, threatFrames, threatCount;
  s16 routeCursor;  // 1/32 of a route point
  s16 stateCounter, stateDuration;
  u8 algorithm;
  u16 recoilFrames;
  u8 pauseSlots[ENEPC_CYCLE_SLOTS], threatSlots[ENEPC_CYCLE_SLOTS];
  s16 cycleCursors[2];
  u8 encounterSide;
  u8 hitFlags;
  s16 discoveryGuard;
  s32 collisionKind;
  s16 collisionId;
  ZglVector route[ENEPC_ROUTE_POINTS];
  s16 routeCount;
  ZglVector authoredRoute[ENEPC_ROUTE_POINTS];
  s16 uniqueMotions[ENEPC_ROUTE_POINTS][ENEPC_UNIQUE_COLUMNS];
  s16 uniqueDurations[ENEPC_ROUTE_POINTS][ENEPC_UNIQUE_COLUMNS];
  s16 routePoint, previousPoint, uniqueColumn, authoredCount;
  ZglVector homingNodes[ENEPC_HOMING_NODES];
  s16 homingLinks[ENEPC_HOMING_NODES][ENEPC_HOMING_LINKS];
  s16 linkCounts[ENEPC_HOMING_NODES];
  s16 homingParents[ENEPC_HOMING_NODES];
  s16 nodeCount;
  ZglVector trail[ENEPC_TRAIL];
  s16 trailRead, trailWrite;
  ZglVector routeChasePoint;
  u32 flags;  // ENEPC_*
  ZglVector chaseGoal;
  s32 voices[3];
  s16 cooldown;
  s32 sightResult;
  s32 blocker;
  u8 lookAtPriority;
  s16 lookAtTarget;
  ZglVector lookAtPoint;
  s16 battleGroup[ENEPC_BATTLE_GROUP];  // -1 none
  s32 together[ENEPC_TOGETHER];
  s32 battleFlags;
  u32 recoilEffect;
  s32 extraMotionFile;
  s32 defaultMotions[ENEPC_DEFAULT_MOTIONS];
  // Kept by this program: the slot's own number and its footsteps.
  s32 slot;
  s32 footId;     // mesh id of the footstep mesh its steps query
  s32 lastFrame;  // the motion frame its last footstep check saw
  s32 lastTone;   // the footstep tone it played last, -1 none
  u32 actorBits;  // ENEPC_ACT_*
};
static_assert(offsetof(EnepcRecord, state) == 0x08);
static_assert(offsetof(EnepcRecord, moveTarget) == 0x10);
static_assert(offsetof(EnepcRecord, stopRadius) == 0x30);
static_assert(offsetof(EnepcRecord, pauseFrames) == 0x50);
static_assert(offsetof(EnepcRecord, algorithm) == 0x5E);
static_assert(offsetof(EnepcRecord, pauseSlots) == 0x62);
static_assert(offsetof(EnepcRecord, encounterSide) == 0x76);
static_assert(offsetof(EnepcRecord, collisionKind) == 0x7C);
static_assert(offsetof(EnepcRecord, route) == 0x90);
static_assert(offsetof(EnepcRecord, routeCount) == 0x1090);
static_assert(offsetof(EnepcRecord, authoredRoute) == 0x10A0);
static_assert(offsetof(EnepcRecord, uniqueMotions) == 0x20A0);
static_assert(offsetof(EnepcRecord, routePoint) == 0x30A0);
static_assert(offsetof(EnepcRecord, homingNodes) == 0x30B0);
static_assert(offsetof(EnepcRecord, nodeCount) == 0x37B0);
static_assert(offsetof(EnepcRecord, trail) == 0x37C0);
static_assert(offsetof(EnepcRecord, flags) == 0x3FE0);
static_assert(offsetof(EnepcRecord, lookAtPoint) == 0x4020);
static_assert(offsetof(EnepcRecord, battleGroup) == 0x4030);
static_assert(offsetof(EnepcRecord, defaultMotions) == 0x405C);

extern "C" {
// The map's look-at points and their reach radii (0.0 free).
extern ZglVector enepcLookAtPointTable[ENEPC_LOOK_AT_POINTS];
extern f32 enepcLookAtReachTable[ENEPC_LOOK_AT_POINTS];
// The loaded table of enemy parameter sets and its loaded size; null none.
extern const void *enepcParamSets;
extern u32 enepcParamSetBytes;
// Frames the route chase still runs after its last step (one for all).
extern s32 enemyRouteChaseDelayCount;

// A slot back to its initial values: free, numbered `slot`.
void enemySlotReset(EnepcRecord *e, s32 slot);
// The enemies told that a battle is over (-1: all of them).
void Enemy_After_Battle(s32 record);
// A character's field AI for the frame.
void ACT_updateEnemy(struct UwamonoRecord *record);
// Enters a state (records of state 1 only).
void Enemy_ActionReady(s32 object, s32 state);
// The record's running state back to its start.
void Enemy_Init(s32 object);
// One step toward the point: 1 moved freely, 0 stopped.
s32 uwamonoMoveAlongHeading(s32 object, const ZglVector *point, f32 speed);
// Back onto the edge of the stop range when beyond it, facing home.
void uwamonoClampToStopRange(s32 object);
// 1 within 0.1 of the point (copied into the position with copy 1).
s32 uwamonoCopyPointIfNear(s32 object, const ZglVector *point, s32 copy);
// 1 when the way `distance` ahead along the target yaw is on ground and
// free of characters.
s32 TM_Check_Before_Eyes(s32 object, f32 distance);
// Motion slots 0-15 resolved by the default motions, else bank x 100 + motion.
void uwamonoSetMotion(s32 object, s32 motion, f32 speed);
// The enemy beaten in battle (-1 none) gone for good: it, or each object
// of its "together" list when it has one, marked defeated and released.
void uwamonoReleaseChildren(s32 object);
}

// A new character's AI record: the creation's defaults, owned by `object`.
void enemy_set_defaults(EnepcRecord *e, s32 object);
// One field log line for each live enemy: its state and where it stands.
void enemy_field_log(void);
// The voice an alerted enemy plays (0 none): one of its voices set, in
// their bank.
u32 enemy_alert_voice(const EnepcRecord &e);
// The cycle count a slot draw uses: 2-7 whatever was stored.
s32 enemy_cycle_count(s16 stored);
