// The field's enemies and NPCs: one enemy record per actor slot 0-15, the
// parameters scripts write into the actor's controller work area, the
// preset and spline files, creation, the behaviour states run by the
// actor's update, and the enemies' sounds and footsteps.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"
#include "game1/world/enemy_table.h"

constexpr s32 ENEPC_STEPS_PER_POINT = 128;
constexpr int ENEPC_FOOT_TYPES = 96;

struct sActor;

// An enemy's parameters at the start of its actor's controller work area:
// the defaults of ACT_createEnemy, then what its script writes there
// (Chr.setArgs by byte offset) or its preset.
struct EnemyParams {
  f32 wander_distance;
  f32 giveup_distance;
  f32 walk_speed;  // a straight route leg takes its length / walk speed frames
  f32 chase_speed;
  f32 view_angle;     // half-angle in degrees; negative looks backwards
  f32 view_distance;  // 0 blind
  u16 pause_duration;
  u16 pause_period;  // a pause every so many route points, 0 none
  u16 threat_duration;
  u16 threat_period;
  u16 ground_flag;  // 1: no height queries
  u16 reserved0;
  f32 tentacle_reach;
  u16 territory;
  u16 behaviour;
  s32 preset;  // -1 none
  const f32 *route;
  s32 route_floats;  // 3 a point
  const f32 *homing;
  s32 homing_floats;  // 4 a point: x, y, z, parent
  f32 radius;
  s32 extra_motion;  // resource slot, -1 none
  f32 eye_height;
  s32 script_object;
  s16 battle_ids[8];
  s16 battle_option;
  s16 reserved1;
  f32 hearing_distance;  // 0 deaf
  s16 alpha;             // x 1000
  u16 default_motion[7];
  s16 companions[4];
};
static_assert(sizeof(EnemyParams) == 128);
static_assert(offsetof(EnemyParams, pause_duration) == 24);
static_assert(offsetof(EnemyParams, preset) == 44);
static_assert(offsetof(EnemyParams, route) == 48);
static_assert(offsetof(EnemyParams, homing) == 56);
static_assert(offsetof(EnemyParams, battle_ids) == 80);
static_assert(offsetof(EnemyParams, hearing_distance) == 100);
static_assert(offsetof(EnemyParams, default_motion) == 106);
static_assert(offsetof(EnemyParams, companions) == 120);

// One record of an enemy preset file (after its 4-byte head).
struct EnemyPreset {
  f32 wander_distance;
  f32 giveup_distance;
  f32 walk_speed;
  f32 chase_speed;
  f32 view_angle;
  f32 view_distance;
  f32 hearing_distance;
  f32 radius;
  f32 eye_height;
  u16 pause_duration;
  u16 pause_period;
  u16 threat_duration;
  u16 threat_period;
  u16 turn_duration;
  u8 behaviour;
  u8 reserved0;
  u16 chase_limit;
  u16 tentacle_duration;
  f32 tentacle_reach;
  u16 tentacle_start;
  u16 tentacle_end;
  u32 reaction;
  f32 motion_rate;
  u8 reserved1[12];
};
static_assert(sizeof(EnemyPreset) == 80);
static_assert(offsetof(EnemyPreset, pause_duration) == 36);
static_assert(offsetof(EnemyPreset, behaviour) == 46);
static_assert(offsetof(EnemyPreset, chase_limit) == 48);
static_assert(offsetof(EnemyPreset, tentacle_reach) == 52);
static_assert(offsetof(EnemyPreset, reaction) == 60);
static_assert(offsetof(EnemyPreset, motion_rate) == 64);
constexpr u32 ENEMY_PRESET_HEAD = 4;

// The script commands queued for the enemy's next update, in its
// controller work area after the parameters (scripts write them with
// Chr.setArgs): a count and, per command, its code and five arguments.
constexpr int ENEPC_COMMANDS = 16;
constexpr u32 ENEPC_COMMAND_AT = 128;
struct EnemyCommands {
  s32 count;
  s32 code[ENEPC_COMMANDS];
  s32 arg[5][ENEPC_COMMANDS];
};
static_assert(sizeof(EnemyCommands) == 388);

// Reaction flag bits.
constexpr u32 ENE_REACT_PLAYER = 0x01;
constexpr u32 ENE_REACT_CONVEYOR = 0x04;
constexpr u32 ENE_REACT_LEAVE_TERRITORY = 0x08;
constexpr u32 ENE_REACT_BSPLINE = 0x10;
constexpr u32 ENE_REACT_FLY = 0x20;
constexpr u32 ENE_REACT_MOTION_RATE = 0x100;

// States.
enum : u8 {
  ENE_INIT = 0,
  ENE_PAUSE = 1,
  ENE_THREAT = 2,
  ENE_TURN = 3,
  ENE_ROUTE = 4,
  ENE_FOUND = 5,
  ENE_CHASE = 6,
  ENE_STIFF = 7,
  ENE_UNIQUE = 9,
  ENE_TENTACLE = 10,
  ENE_DAMAGE_EXPLOSION = 11,
  ENE_DAMAGE_ELECTRIC = 12,
  ENE_DAMAGE_SEAL = 13,
  ENE_ESCAPE = 14,
  ENE_ROUTE_CHASE = 15,
  ENE_INIT_PAUSE = 16,
};

// Move results beside the blocking actor's slot (0-63).
constexpr u8 ENE_MOVED = 99;
constexpr u8 ENE_OFF_GROUND = 64;
constexpr u8 ENE_LEFT_TERRITORY = 88;
constexpr u8 ENE_LEFT_TERRITORY_CALM = 80;
constexpr u8 ENE_BLOCKED_UNIT = 96;

// Actor flags of the enemy code.
constexpr u32 ENE_F_ACTIVE = 0x10000;
constexpr u32 ENE_F_CHASING = 0x200000;
constexpr u32 ENE_F_SEEN = 0x400000;
constexpr u32 ENE_F_HIT = 0x800000;
constexpr u32 ENE_F_HIT_EXPLOSION = 0x1000000;
constexpr u32 ENE_F_HIT_ELECTRIC = 0x2000000;
constexpr u32 ENE_F_HIT_SEAL = 0x8000000;
constexpr u32 ENE_F_HOMING = 0x80000000u;

// Status bits.
constexpr u8 ENE_BURNING = 0x01;
constexpr u8 ENE_ELECTRIC = 0x02;
constexpr u8 ENE_SEALED = 0x04;


extern "C" {
extern void *AdrsEnemyPreset;  // the preset file last loaded
extern void *AdrsEnemy;        // its first record
extern void *AdrsEnemySpline;
extern void *AdrsEnemyExclamation, *AdrsEnemyQuestion, *AdrsEnemySphere, *AdrsEnemySquare;
extern s16 CoolDown_0, CoolDown_1;  // escape, route chase: shared by all enemies
extern s16 DebugActor;

// Creation and set-up.
void Enemy_SystemInit(void);
void Enemy_LoadPreset(void *area, const char *name);
// An enemy or NPC in slot 0-15 (-1: the first free one), or null.
sActor *ACT_createEnemy(s32 slot, s32 kind);
void Enemy_Init(sActor *actor);
void TM_Script_Spline_Add(s32 slot, f32 x, f32 y, f32 z);
void Set_Spline_By_Route(sActor *actor, s32 start);
void Set_Spline_By_Random(sActor *actor);
s32 Get_ActorNumber(s32 script_object);
u32 Get_JAVAReaction(sActor *actor);
u16 Get_DefaultMotion(sActor *actor, s32 n);
void Set_Motion(sActor *actor, u32 motion, u32 flags);
void Set_EnemyMark(sActor *actor, s32 mark);
void Disp_EnemyMark(void);

// Behaviour.
void ACT_updateEnemy(sActor *actor);
s32 Enemy_ActionReady(sActor *actor, s32 state);
void Enemy_Pause(sActor *actor);
void Enemy_Threat(sActor *actor);
void Enemy_Route(sActor *actor);
void Enemy_Found(sActor *actor);
void Enemy_Chase(sActor *actor);
void Enemy_Stiff(sActor *actor);
void Enemy_Unique(sActor *actor);
void Enemy_Tentacle(sActor *actor);
void Enemy_Damage_Explosion(sActor *actor);
void Enemy_Damage_Electric(sActor *actor);
void Enemy_Damage_Seal(sActor *actor);
void Enemy_Escape(sActor *actor);
void Enemy_Route_Chase(sActor *actor);
s32 TM_Enemy_Move_Step(s32 slot, const ZglVector *point, f32 speed);
s32 TM_Check_Move(sActor *actor);
void TM_Check_Move_at_GoBack(sActor *actor);
s32 TM_Check_Before_Eyes(sActor *actor, f32 distance);
void Move_BeltConveyer(sActor *actor);

// Perception, encounters and the way home.
void Check_Discovery(sActor *actor);
s32 Check_Encount(sActor *enemy, s32 forced, s32 kind);
void Homing_Add(s32 slot, f32 x, f32 y, f32 z, s32 parent);
void Homing_Search(sActor *actor);
void Refresh_Homing(sActor *actor);
void Disp_Homing(void);
void Set_PlayerHistory(sActor *actor);
// The enemies after a battle: 1 won, 2 lost, 3 escaped.
void Enemy_After_Battle(s32 result);
extern s16 PhCunt, SelNum, Times;
extern ZglVector BackPos;
extern ZglVector PlayerHistory[ENEPC_HOMING_MAX];

// Script-driven commands.
void Start_Enemy_Command(sActor *actor);
void Script_Action(sActor *actor);
void Enemy_Command_Motion(sActor *actor, s32 motion, s32 loop, s32 start, s32 end, s32 no_blend, s32 speed);
void Enemy_Command_Freeze(sActor *actor, s32 mode);
void Enemy_Command_Turn(sActor *actor, s32 n);
void Enemy_Command_Type(sActor *actor, s32 type);
void Enemy_Command_Code(sActor *actor, s32 preset);
void Enemy_Command_Target(sActor *actor, s32 n);
void Enemy_Command_LookAt(sActor *actor, s32 n);
void Enemy_Command_Scale(sActor *actor, s32 percent, s32 frames);
void Enemy_Command_Action(sActor *actor, s32 point, s32 code, s32 parameter);
void Enemy_Command_Light(sActor *actor, s32 n);
void Enemy_Command_Stop_FreeFall(sActor *actor, s32 n);
void Enemy_Command_Encount(sActor *actor, s32 kind);
void Enemy_Command_Sac_Move(sActor *actor, s32 frames, s32 x, s32 z);
void Enemy_Command_Sac_Turn(sActor *actor, s32 frames, s32 angle, s32 direction, s32 axis);
void Before_Talk(sActor *actor);
void After_Talk(sActor *actor);
// After a talk: the enemy's side, and the field's talk flag recorded in its
// enemy record; that bit.
u32 actTalkAfter(sActor *actor);
// The actor's script flag word.
u32 getScriptFlag(sActor *actor);

// Sounds. By foot type: the walk's two footstep frames, then the run's.
extern const u8 FootStep[ENEPC_FOOT_TYPES][4];
s32 EnemySound(sActor *actor, s32 n, s32 play, s32 force);
void EnemySoundEnd(sActor *actor, s32 n);
void Sound_FootStep(sActor *actor);
void EnemySound_Stop(sActor *actor, s32 fade);
void EnemySound_StopAll(s32 fade);
}

// The parameters in the actor's controller work area.
EnemyParams &enemy_params(sActor *a);
// The command queue after them.
EnemyCommands &enemy_commands(sActor *a);
// The actor's enemy record, or null outside slots 0-15.
sEnepc *enemy_record(const sActor *a);
// Enemy kinds 0x4000-0x4F22; the others are NPCs.
bool enemy_kind(u32 id);
// Bytes the enemy preset area holds (0 while there is none).
u32 enepc_preset_room(void);
// Records the loaded preset file holds.
u32 enepc_preset_count(void);
// Appends the live enemies' slot, state and position to a field log line.
void enepc_describe(char *out, size_t room);
