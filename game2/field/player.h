// The player: the field object record of state 4 with up to two part
// records of state 5 hung on its joints. Its model and parts, and its
// update of the frame: the stick relative to the camera in sixteen
// directions, walk and run, gravity on the ground, pushing out of other
// characters, slopes, elevators, exit zones, the selection and the search,
// and the blink after a battle.
#pragma once
#include "common/math/math.h"
#include "platform/console/types.h"

struct ZorvActor;

enum : s32 {
  PLAYER_ATTACH_ROWS = 8,
  PLAYER_KEY_ROWS = 10,
  PLAYER_SEARCH_KINDS = 3,
  PLAYER_FIRST_ON_FOOT = 0x10000,
  PLAYER_LAST_ON_FOOT = 0x13FFF,
  PLAYER_MAGNITUDE_MAX = 256,
  PLAYER_WALK_MAX = 191,  // R2 held: the stick's magnitude at most this
  PLAYER_BLINK_FROM = 22,
  PLAYER_SEARCH_VIBRATION = 4,
};
constexpr f32 PLAYER_TURN_RATE = 4.0f;
constexpr f32 PLAYER_FALL_STEP = 0.011f;

struct PlayerAttachRow {
  s32 first, last;
  s32 part[2];  // -1 none
};

struct PlayerKeyRow {
  s32 first, last;
  s32 colourA[3], colourB[3];
  s32 alternate;
  s32 initCode;
  s32 eventCounts[PLAYER_SEARCH_KINDS];
  s32 waitCounts[PLAYER_SEARCH_KINDS];
  s32 effectId;
};
static_assert(sizeof(PlayerKeyRow) == 17 * 4);

extern "C" {
extern const PlayerAttachRow uwamonoAttachIdTable[PLAYER_ATTACH_ROWS];
extern const PlayerKeyRow uwamonoKeyRangeTable[PLAYER_KEY_ROWS];
extern s32 uwamonoPartIndices[2];
extern u8 uwamonoKeyColorA[3], uwamonoKeyColorB[3];
extern u16 uwamonoSearchEventTable[PLAYER_SEARCH_KINDS], uwamonoSquareWaitTable[PLAYER_SEARCH_KINDS];
extern u16 uwamonoKeyEffectId;
extern s32 uwamonoSquareEventCount, uwamonoSquareMode;
extern void *uwamonoSearchEffectHandle;
extern s32 uwamonoMovingFlag;
// The yaw "up" on the stick points to, taken from the camera at each release.
extern f32 cameraNorthAngle;
// Set: the next player slot load drops the header-keeping bit.
extern s32 playerSlotSkipHeaderFlag;

// A model with its parts into a player slot.
void resPlayerSlotLoadWithParts(s32 slot, s32 id);
// Makes the three player slots hold the three model ids (an id a slot
// holds already stays there).
void resPlayerSlotsLoadModels(s32 id0, s32 id1, s32 id2);
void uwamonoChangePlayerModel(s32 id);
// The part actors hung on the player's joints again.
void uwamonoAttachPlayerParts(void);
// The player's update of the frame.
void uwamonoPlayerUpdate(void);
void uwamonoPickTarget(s32 index);
// The first character the record overlaps at the position (null: its
// actor's) with the sizes scaled; -1 none.
s32 uwamonoFindOverlapRecord(s32 index, const ZglVector *position, f32 scale);
// The record's actor moved out of the other: 1, or 0 when it stays.
s32 uwamonoPushOutOfActor(s32 index, ZorvActor *other);
}

// The direction of a stick (x right, y down) among sixteen, as an angle
// to add to the north angle.
f32 player_stick_direction(s32 x, s32 y);
// The update's state back to its first values.
void player_reset_for_tests(void);
