// The CPU opponent: a robot control whose job looks at both robots once a
// frame and runs three small state machines (turn, move, attack) that only
// queue robot commands. Durations are random, shortened by the skill shift
// of the level word, whose other bits switch single behaviours on.
#pragma once
#include "game1/robot/rg_robot_control.h"
#include "game1/robot/zrg_math.h"

struct RgRobot;
struct RgWeapon;

// Level bits.
enum : u32 {
  RG_ENEMY_LEVEL_SKILL = 0x0003,       // shift of every random duration
  RG_ENEMY_LEVEL_MOVE_TURN = 0x0004,   // moves while turning and turns while moving
  RG_ENEMY_LEVEL_DASH = 0x0008,        // dashes at once when a dash is asked for
  RG_ENEMY_LEVEL_TARGETTING = 0x0010,  // targeting turn when the enemy is far off
  RG_ENEMY_LEVEL_PRESS = 0x0020,
  RG_ENEMY_LEVEL_SIDE = 0x0040,        // strafe side from the enemy's facing
  RG_ENEMY_LEVEL_LOCK_SIDE = 0x0080,   // switches sides at the enemy's lock-on
  RG_ENEMY_LEVEL_AVOID = 0x0100,       // steps round obstacles
  RG_ENEMY_LEVEL_BLIND = 0x0200,       // attacks unseen
  RG_ENEMY_LEVEL_SHOT_CHECK = 0x0400,  // lock-on, ammunition and range before a shot
  RG_ENEMY_LEVEL_ALTERNATE = 0x0800,   // alternates the hand weapons
  RG_ENEMY_LEVEL_MELEE = 0x1000,       // no shooting weapon: keeps close
};

enum : s32 {
  RG_ENEMY_TURN_NONE = 0,
  RG_ENEMY_TURN_TOWARD = 1,
  RG_ENEMY_TURN_SEARCH = 2,
  RG_ENEMY_TURN_TARGETTING = 3,
  RG_ENEMY_TURN_DEAD = 4,
};

enum : s32 {
  RG_ENEMY_MOVE_CHOOSE = 0,
  RG_ENEMY_MOVE_APPROACH = 1,
  RG_ENEMY_MOVE_RETREAT = 2,
  RG_ENEMY_MOVE_FORWARD = 3,
  RG_ENEMY_MOVE_BACK = 4,
  RG_ENEMY_MOVE_STRAFE = 5,
  RG_ENEMY_MOVE_STAND = 6,
  RG_ENEMY_MOVE_AVOID = 7,
  RG_ENEMY_MOVE_DEAD = 8,
};

enum : s32 {
  RG_ENEMY_ATTACK_CHOOSE = 0,
  RG_ENEMY_ATTACK_AIM = 1,
  RG_ENEMY_ATTACK_AT_ONCE = 2,
  RG_ENEMY_ATTACK_FREE = 3,
  RG_ENEMY_ATTACK_SHIELD = 4,
  RG_ENEMY_ATTACK_DEAD = 5,
};

// Move flags.
enum : u32 {
  RG_ENEMY_MOVE_DASH_REQ = 0x01,
  RG_ENEMY_MOVE_BREAK_REQ = 0x02,
  RG_ENEMY_MOVE_STRAFE_END = 0x04,
  RG_ENEMY_MOVE_DODGE = 0x08,
  RG_ENEMY_MOVE_DASHING = 0x10,
};

// Shot flags (in the shield mode the word counts misses instead).
enum : u32 {
  RG_ENEMY_SHOT_FIRE = 0x01,
  RG_ENEMY_SHOT_REPEAT = 0x02,
  RG_ENEMY_SHOT_NEED_AIM = 0x04,
  RG_ENEMY_SHOT_ALIGN_OK = 0x08,
};

enum : s32 { RG_ENEMY_SLOT_NONE = 65536 };

// Weapon type words of a slot; below 0x20 a shooting weapon.
enum : u32 {
  RG_ENEMY_WPN_REPEAT = 0x0001,   // the shot is quick enough to fire again
  RG_ENEMY_WPN_OTHER = 0x0002,
  RG_ENEMY_WPN_FREE = 0x0004,     // fires without lock-on
  RG_ENEMY_WPN_MELEE = 0x0020,
  RG_ENEMY_WPN_SHIELD = 0x0040,
  RG_ENEMY_WPN_NOTHING = 0x8000,
};

// The state word: 1 until the first step, 0 fighting, 2 the enemy dead.
enum : s32 { RG_ENEMY_STATE_FIGHT = 0, RG_ENEMY_STATE_START = 1, RG_ENEMY_STATE_WON = 2 };

struct RgEnemyControl {
  RgRobotControl m_inHead;  // the robot, _DestructEnemy, _JobEnemy
  RgRobot *m_pEnemy;
  u32 m_uLevel;
  s32 m_nTurnTimer;
  f32 m_fTurnRate;
  u32 m_uTurnTries;
  s32 m_nTurnMode;
  s32 m_nTurnFrames;
  u32 m_uMoveFlags;
  s32 m_nSide;  // 1: the +pi/4 side
  f32 m_fEscapeDir;
  s32 m_nMoveMode;
  s32 m_nMoveFrames;
  s32 m_nWeaponSlot;
  u32 m_uShotFlags;
  s32 m_nAttackMode;
  s32 m_nAttackFrames;
  u32 m_uBlindFrames;  // at most 512
  s32 m_nStrafePressure;
  s32 m_nPressFrames;
  u32 m_uHitPressure;
  s32 m_nState;
  ZrgVector m_vLastVel;
};

// Null (reported) without either robot.
RgRobotControl *CreateRgEnemyControl(RgRobot *pRobot, RgRobot *pEnemyRobot, u32 uLevel);
// One decision step, queued as robot commands; 0.
s32 _JobEnemy(RgRobotControl *pControl);
void _DestructEnemy(RgRobotControl *pControl);

// The type word of a weapon in a slot for an attack planned over that many
// frames, and whether a shot may go now; for the tests.
u32 _GetWeaponTypeFlag(const RgWeapon *pWeapon, s32 nSlot, s32 nFrames);
int _CheckShootWeapon(const RgWeapon *pWeapon, u32 uShotFlags, f32 fBearingError);
// A random duration in frames: ((r & mask) + base) >> s, less s, never below 0.
s32 rg_enemy_rand_frames(u32 uMask, s32 nBase, u32 uLevel);
