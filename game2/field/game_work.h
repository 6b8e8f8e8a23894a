// The second game's progress record: the state of the game flow between the
// title, the field loop, battles, menus and scripts. The save record keeps a
// byte copy of it, so its layout is a file format: every offset, width and
// reserved gap stays, and a new field may only take a gap.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr u32 GAME_WORK_BYTES = 6960;
constexpr u32 GAME_WORK_CAMERA_BYTES = 0x1B0;
constexpr u32 GAME_WORK_LIGHT_SETS = 16;
constexpr u32 GAME_WORK_FLAG_ROWS = 512;
constexpr s32 GAME_WORK_NEW_GAME_SCENE = 7001;

// Bits of the flag word.
enum : u32 {
  GAME_FLAG_PAUSE = 1u << 0,           // the field is paused
  GAME_FLAG_MAP_LOADED = 1u << 4,      // set by the map load, cleared the next frame
  GAME_FLAG_MAP_PLACING = 1u << 5,     // cleared the frame after: the player is being placed
  GAME_FLAG_CUTSCENE = 1u << 9,        // a cut-scene owns the field
  GAME_FLAG_EXIT_ZONE = 1u << 10,      // the player stands in an exit zone
  GAME_FLAG_ROW_FLAGS_2 = 1u << 11,    // the second row-flag set is in use
  GAME_FLAG_MESSAGE = 1u << 15,        // a message or talk is on screen
  GAME_FLAG_REPLAY_INPUT = 1u << 16,   // replay the last movement input
  GAME_FLAG_SEARCH = 1u << 17,         // a search action runs
  GAME_FLAG_DROP_TEXTURES = 1u << 19,  // drop all texture maps each frame
  GAME_FLAG_NO_FADE_IN = 1u << 20,     // skip the fade-in at scene start
  GAME_FLAG_NO_CLEAR = 1u << 21,       // skip clearing the frame
  GAME_FLAG_NO_SHADOW = 1u << 23,      // no shadow upload
  GAME_FLAG_MENU_OPEN = 1u << 26,      // a menu is open: effects hold
  GAME_FLAG_GAME_OVER = 1u << 27,      // the field loop ends, the game-over screen follows
  GAME_FLAG_TO_TITLE = 1u << 28,       // leave to the title
  GAME_FLAG_NO_MENUS = 1u << 29,       // no field menus, no autosave (natives 5, 6)
  GAME_FLAG_NO_MENUS_2 = 1u << 30,     // the same (natives 7, 8)
};
// The bits every scene start keeps (16, 19, 21, 23 and 29 go), and those a
// loaded save keeps (20, 26, 27 and 28 go).
constexpr u32 GAME_FLAGS_SCENE_START_KEEP =
    ~(GAME_FLAG_REPLAY_INPUT | GAME_FLAG_DROP_TEXTURES | GAME_FLAG_NO_CLEAR | GAME_FLAG_NO_SHADOW | GAME_FLAG_NO_MENUS);
constexpr u32 GAME_FLAGS_LOAD_KEEP = ~(GAME_FLAG_NO_FADE_IN | GAME_FLAG_MENU_OPEN | GAME_FLAG_GAME_OVER | GAME_FLAG_TO_TITLE);
static_assert(GAME_FLAGS_SCENE_START_KEEP == 0xDF56FFFF);
static_assert(GAME_FLAGS_LOAD_KEEP == 0xE3EFFFFF);

// A player value and its copy kept across a battle.
template <class T>
struct GameWorkPair {
  T current, saved;
};

struct GameWork {
  u32 workMark;  // WorkEnd when the field loop started
  u8 reserved0004[2];
  s16 resume;  // 0 play, 1 entered from a loaded save, 2 still to be placed on a save point
  u32 flags;   // GAME_FLAG_*
  u8 inputHoldOff;  // frames in which START does not pause
  u8 reserved000D[3];
  u32 battleSeen;
  s32 nextSceneId;  // -1 none
  s32 currentSceneId;
  s32 entryPoint;  // -1 none, -2 the party record's position, else an entry id
  s32 mapResourceId;
  u8 reserved0024;
  u8 savedElevatorMask;
  u8 reserved0026[2];
  u32 mapHandle;      // console address of the map resource object, 0 none
  u32 mapDataBuffer;  // console address of the 0x12000-byte map data buffer
  f32 slope[8][4];    // -sin, -cos of the direction, slide rate, speed factor
  u32 cleared00B0;
  u32 savedKeepOffBits;
  u32 scriptImage;  // console address of the map's battle script image
  u8 reserved00BC[4];
  f32 mapColour[3];
  u8 reserved00CC[4];
  u8 cameraWork[GAME_WORK_CAMERA_BYTES];  // the field camera's state
  u8 reserved0280[16];
  u8 sceneByte;
  u8 reserved0291[63];
  GameWorkPair<f32> walkSpeed;  // per stick unit
  GameWorkPair<f32> reachDistance;
  GameWorkPair<f32> reachHeight;
  GameWorkPair<f32> playerScale[3];  // the player native's three values
  GameWorkPair<s32> ladderClimbFrames;
  f32 savedPlayerScale;
  f32 savedPlayerSize;
  u32 lastGroundCode;  // the last frame with live movement input
  s32 lastStickX, lastStickY;
  s16 monsterSet;
  u8 reserved031E[2];
  s16 battleRequest;  // -1 none
  u8 reserved0322[2];
  u32 battleFlags;
  u8 reserved0328[4];
  s32 battleObject;  // -1 a scripted battle
  s16 battleGrace;
  u8 vibrationStartLevel, vibrationEndLevel;
  s32 vibrationSmallFrames, vibrationLargeFrames, vibrationLargeTotal;
  u8 reserved0340[4];
  u32 noticeEffect;
  f32 fogDistance[4];
  u8 reserved0358[8];
  f32 fogColour[3];
  u8 reserved036C[4];
  s32 shadowMode;
  GameWorkPair<f32> gravity;
  GameWorkPair<f32> fallLimit;
  f32 lightDirection[GAME_WORK_LIGHT_SETS][3][4];
  f32 lightColour[GAME_WORK_LIGHT_SETS][3][4];
  f32 ambientColour[GAME_WORK_LIGHT_SETS][4];
  f32 extraLight[GAME_WORK_LIGHT_SETS][4];  // direction and an on weight
  f32 extraLightLevel[GAME_WORK_LIGHT_SETS];
  u8 reserved0BC4[192];
  u8 savedLights[0x0BC4 - 0x0384];  // the light sets, kept across a battle
  u8 reserved14C4[28];
  u8 savedMainHideMask[32];
  u8 savedSecondHideMask[32];
  u8 eventFlags[GAME_WORK_FLAG_ROWS];
  u8 rowFlags[GAME_WORK_FLAG_ROWS];
  u8 rowFlags2[GAME_WORK_FLAG_ROWS];  // in use while GAME_FLAG_ROW_FLAGS_2 is set
  u8 timeAttackState;                 // 0 running, 1 off, 2 held
  u8 reserved1B21[3];
  s32 timeAttackFrames;
  u8 reserved1B28[8];
};
static_assert(sizeof(GameWork) == GAME_WORK_BYTES);
static_assert(offsetof(GameWork, resume) == 0x0006);
static_assert(offsetof(GameWork, flags) == 0x0008);
static_assert(offsetof(GameWork, inputHoldOff) == 0x000C);
static_assert(offsetof(GameWork, battleSeen) == 0x0010);
static_assert(offsetof(GameWork, nextSceneId) == 0x0014);
static_assert(offsetof(GameWork, currentSceneId) == 0x0018);
static_assert(offsetof(GameWork, entryPoint) == 0x001C);
static_assert(offsetof(GameWork, mapResourceId) == 0x0020);
static_assert(offsetof(GameWork, savedElevatorMask) == 0x0025);
static_assert(offsetof(GameWork, mapHandle) == 0x0028);
static_assert(offsetof(GameWork, mapDataBuffer) == 0x002C);
static_assert(offsetof(GameWork, slope) == 0x0030);
static_assert(offsetof(GameWork, cleared00B0) == 0x00B0);
static_assert(offsetof(GameWork, savedKeepOffBits) == 0x00B4);
static_assert(offsetof(GameWork, scriptImage) == 0x00B8);
static_assert(offsetof(GameWork, mapColour) == 0x00C0);
static_assert(offsetof(GameWork, cameraWork) == 0x00D0);
static_assert(offsetof(GameWork, reserved0280) == 0x0280);
static_assert(offsetof(GameWork, sceneByte) == 0x0290);
static_assert(offsetof(GameWork, walkSpeed) == 0x02D0);
static_assert(offsetof(GameWork, reachDistance) == 0x02D8);
static_assert(offsetof(GameWork, reachHeight) == 0x02E0);
static_assert(offsetof(GameWork, playerScale) == 0x02E8);
static_assert(offsetof(GameWork, ladderClimbFrames) == 0x0300);
static_assert(offsetof(GameWork, savedPlayerScale) == 0x0308);
static_assert(offsetof(GameWork, savedPlayerSize) == 0x030C);
static_assert(offsetof(GameWork, lastGroundCode) == 0x0310);
static_assert(offsetof(GameWork, monsterSet) == 0x031C);
static_assert(offsetof(GameWork, battleRequest) == 0x0320);
static_assert(offsetof(GameWork, battleFlags) == 0x0324);
static_assert(offsetof(GameWork, battleObject) == 0x032C);
static_assert(offsetof(GameWork, battleGrace) == 0x0330);
static_assert(offsetof(GameWork, vibrationStartLevel) == 0x0332);
static_assert(offsetof(GameWork, vibrationSmallFrames) == 0x0334);
static_assert(offsetof(GameWork, noticeEffect) == 0x0344);
static_assert(offsetof(GameWork, fogDistance) == 0x0348);
static_assert(offsetof(GameWork, fogColour) == 0x0360);
static_assert(offsetof(GameWork, shadowMode) == 0x0370);
static_assert(offsetof(GameWork, gravity) == 0x0374);
static_assert(offsetof(GameWork, fallLimit) == 0x037C);
static_assert(offsetof(GameWork, lightDirection) == 0x0384);
static_assert(offsetof(GameWork, lightColour) == 0x0684);
static_assert(offsetof(GameWork, ambientColour) == 0x0984);
static_assert(offsetof(GameWork, extraLight) == 0x0A84);
static_assert(offsetof(GameWork, extraLightLevel) == 0x0B84);
static_assert(offsetof(GameWork, reserved0BC4) == 0x0BC4);
static_assert(offsetof(GameWork, savedLights) == 0x0C84);
static_assert(sizeof(GameWork::savedLights) == 2112);
static_assert(offsetof(GameWork, reserved14C4) == 0x14C4);
static_assert(offsetof(GameWork, savedMainHideMask) == 0x14E0);
static_assert(offsetof(GameWork, savedSecondHideMask) == 0x1500);
static_assert(offsetof(GameWork, eventFlags) == 0x1520);
static_assert(offsetof(GameWork, rowFlags) == 0x1720);
static_assert(offsetof(GameWork, rowFlags2) == 0x1920);
static_assert(offsetof(GameWork, timeAttackState) == 0x1B20);
static_assert(offsetof(GameWork, timeAttackFrames) == 0x1B24);
static_assert(offsetof(GameWork, reserved1B28) == 0x1B28);

extern "C" {
extern GameWork gameWork;
}
