// The drill: a field mini-game. A drilling machine on rails above a pit of
// randomly placed containers is driven in depth, then sideways, and
// dropped; the containers and enemies it strikes are smashed, some
// containers holding items, a few of them rare. It then returns home and
// the scene's script decides whether another run follows. A clock can run.
#pragma once

#include "game1/actors/map_unit.h"

struct sCamera;

// Drill flags (the block's flags word).
constexpr u32 DRILL_F_CLOCK = 0x1;
constexpr u32 DRILL_F_ELAPSED = 0x2;  // the clock shows elapsed time, not the time left
constexpr u32 DRILL_F_RARE = 0x10;    // << k: rare item k placed in this round (k 0-4)
constexpr u32 DRILL_F_RARE_ALL = 0x1F0;
constexpr u32 DRILL_F_TIME_OVER = 0x80000000u;

// The drill's states.
enum : u8 {
  DRILL_POWER_OFF = 0,
  DRILL_STANDBY = 1,
  DRILL_Z_MOVE = 2,
  DRILL_Z_STANDBY = 3,
  DRILL_X_MOVE = 4,
  DRILL_CRASH = 5,
  DRILL_RETURN = 6
};

// Modes of the block's mode byte.
enum : u8 { DRILL_MODE_NORMAL = 0, DRILL_MODE_END = 1, DRILL_MODE_STOPPED = 2 };

// Container ids and rows.
constexpr s32 CONTAINER_FIRST = 0x7014, CONTAINER_LAST = 0x7032;
constexpr int CONTAINER_KINDS = CONTAINER_LAST - CONTAINER_FIRST + 1;
constexpr int DRILL_PLACED_KINDS = 20;  // the drill places the first 20 kinds only
constexpr s32 RARE_FIRST = 0x701C, RARE_LAST = 0x701F;
constexpr int RARE_ITEMS = 5;
constexpr s32 RARE_SERIAL = 541;           // + k
constexpr u32 RARE_TAKEN_FLAG = 499940;    // + k: that rare item was taken
constexpr s32 ROUND_SERIAL_FIRST = 501, ROUND_SERIAL_LAST = 540;  // taken flags cleared each round

// The pit and the drill's rest.
constexpr f32 PIT_X0 = -1.5f, PIT_Z0 = -23.3f;
constexpr f32 DRILL_HOME_X = -2.9f, DRILL_HOME_Y = 4.5f, DRILL_HOME_Z = -12.5f;

// A container kind.
struct ContainerKind {
  u8 shape;
  u8 reserved1[15];
  f32 half_size[4];  // half width, height, half depth, fourth
  u8 break_sound;
  u8 reserved2[3];
  s32 effect;  // break effect, 0 the default
  s32 serial;  // item box entry it may hold (or the next), -1 none
  u8 reserved3[4];
};
static_assert(sizeof(ContainerKind) == 48);
static_assert(offsetof(ContainerKind, half_size) == 16);
static_assert(offsetof(ContainerKind, break_sound) == 32);
static_assert(offsetof(ContainerKind, effect) == 36);
static_assert(offsetof(ContainerKind, serial) == 40);

extern "C" {
extern const ContainerKind container[CONTAINER_KINDS];
// The current drill's flags; null when no drill is set up.
extern u32 *pDrillFlag;

void InitDrill(sMapUnit *unit);
void MAP_updateUnitDrill(sMapUnit *unit);
void SetContainer(s32 count);
sMapUnit *CreateContainer(s32 index, s32 id);
void SetContainerParam(sMapUnit *unit);
void SetContainerItem(sMapUnit *unit, s32 serial);
void DrillClearContainer(void);
void DrillResetFlag(sMapUnit *unit);
s32 CalcPosContainer(sMapUnit *unit);
s32 HitCheckContainerPosSize(const ZglVector *point, s32 self, f32 radius);
void DrillHitCheck(sMapUnit *unit);
s32 HitCheckEnemy(const ZglVector *point, f32 radius);
void DrillCalcCameraPos(sCamera *camera);
void DrillCameraControlFunc(sMapUnit *unit, sCamera *camera);
void DrillResetCameraPos(sMapUnit *unit, sCamera *camera);
void DrillPowerOffFunc(sMapUnit *unit);
void DrillStandbyFunc(sMapUnit *unit);
void DrillZMoveFunc(sMapUnit *unit);
void DrillZStopFunc(sMapUnit *unit);
void DrillXMoveFunc(sMapUnit *unit);
void DrillCrashFunc(sMapUnit *unit);
void DrillReturnFunc(sMapUnit *unit);
}

// The entry a container of row serial `serial` holds for the roll 0-99:
// the serial, the next one, or -1 (empty).
s32 drill_container_serial(s32 serial, s32 roll);
// The clock's seconds as shown: elapsed (at most 999) or left (never
// below 0).
s32 drill_clock_seconds(const sMapUnit *unit);
