// The cut-scene player's fixed tables: actors, maps with their parts, movie
// monitors, effects, light rows and the light set, fog, the camera, three
// screen-effect slots, sound records and captions, with their defaults, the
// frame range, the table reset at every cut-scene start and the owner "cfe".
// Tables are reached only through their checked accessors: an index outside
// what is loaded answers none, and a load past a table's capacity is refused.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "game2/cutscene/cfe_track.h"
#include "game2/engine/camera.h"
#include "game2/engine/light.h"
#include "game2/engine/movie.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_native.h"
#include "platform/console/types.h"

constexpr s32 CFE_ACTOR_MAX = 64, CFE_MAP_MAX = 4, CFE_MONITOR_MAX = 16, CFE_EFFECT_MAX = 64;
constexpr s32 CFE_LIGHT_ROWS = 4, CFE_SCREEN_SLOTS = 3, CFE_SOUND_MAX = 16;
constexpr s32 CFE_NAME_BYTES = 64, CFE_MESSAGE_TEXT_BYTES = 1024;
constexpr s32 CFE_RANGE_MIN_START = 0, CFE_RANGE_MAX_START = 1000;

// Track counts per record; the channel numbers of the key natives index them.
constexpr s32 CFE_ACTOR_BODY_TRACKS = 25, CFE_ACTOR_HEAD_TRACKS = 4, CFE_MAP_TRACKS = 5, CFE_PART_TRACKS = 9;
constexpr s32 CFE_MONITOR_TRACKS = 10, CFE_EFFECT_TRACKS = 12, CFE_LIGHT_TRACKS = 9, CFE_FOG_TRACKS = 8;
constexpr s32 CFE_SCREEN_TRACKS = 3, CFE_SOUND_TRACKS = 2, CFE_CAMERA_TRACKS = 10;

enum : u32 { CFE_LOOK_AT_HEAD_TARGET = 1u << 0 };
// The actor's state flag a non-zero extra flag sets.
constexpr u32 CFE_ACTOR_EXTRA_FLAG = 0x2000000;
constexpr s32 CFE_ACTOR_DRAW_TYPE = 6;
// Effect key kinds by the source flag.
constexpr u32 CFE_EFFECT_KIND_SOURCE = 0x20000000, CFE_EFFECT_KIND_DEFAULT = 0x10000000;

struct CfePartKey {
  s32 visible;
  CfeKey *track;
};
static_assert(sizeof(CfePartKey) == 8);

struct alignas(16) CfeActorRec {
  ZorvActor *pAct;
  ZglVector headTarget;
  u32 lookFlags;
  s32 motion;
  s32 selector;
  s32 motionSlot;
  f32 blendFrames;
  s32 playStart, playEnd;
  s32 parentActID;
  s32 parentMatID;
  f32 speedA, speedB;
  s32 dirOffset;
  s32 solverPasses;
  s32 drawType;
  s32 extraFlag;
  s32 forceMotionReset;
  CfeKey *body[CFE_ACTOR_BODY_TRACKS];
  CfeKey *head[CFE_ACTOR_HEAD_TRACKS];
  CfePartKey *partKeys;  // one per model part, from the arena
  s32 partKeyCount;
};

// One map part: rows 0-2 of its model matrix give rotation and scale,
// row 3 the translation.
struct alignas(16) CfePartRec {
  ZglVector translation;
  ZglVector rotation;  // radians
  ZglVector scale;
  ZglVector initialTranslation;
  ZglVector initialRotation;
  CfeKey *tracks[CFE_PART_TRACKS];  // translation, rotation (angles), scale
};
static_assert(sizeof(CfePartRec) == 128);

enum : s32 { CFE_MAP_RED, CFE_MAP_GREEN, CFE_MAP_BLUE, CFE_MAP_HIDDEN, CFE_MAP_TEX_DROP };

struct CfeMapRec {
  ZorvActor *object;  // holds the map model and its resource id
  void *partPack;
  ZorvMatrix *partMatrices;
  CfePartRec *parts;  // from the arena
  s32 partCount;
  f32 colourScale[3];
  s32 texMapDrop;
  CfeKey *tracks[CFE_MAP_TRACKS];
  void *collision;
};

struct alignas(16) CfeMonitorRec {
  ZglMovie movie;
  char fileName[CFE_NAME_BYTES];
  ZglVector position;
  ZglVector rotation;
  ZglVector scale;  // z also the quad's alpha
  ZglVector corners[4];
  s32 rewind;  // non-zero holds the first frame
  CfeKey *tracks[CFE_MONITOR_TRACKS];
};

enum : s32 { CFE_EFFECT_COMMAND = 9, CFE_EFFECT_START_OFFSET = 10, CFE_EFFECT_OWNER = 11 };

struct alignas(16) CfeEffectRec {
  s32 sourceFlag;
  s32 group;
  s32 number;
  ZglVector position;
  ZglVector rotation;
  ZglVector scale;
  s32 startOffset;
  s32 command;
  s32 owner;  // actor index, -1 none
  CfeKey *tracks[CFE_EFFECT_TRACKS];
};

struct CfeLightRow {
  f32 angles[3];
  ZglVector *direction;  // into the light set; none on row 0
  ZglVector *colour;
  ZglVector *third;                  // never bound
  CfeKey *tracks[CFE_LIGHT_TRACKS];  // third slot 0-2, angles, colour
};

struct CfeFogRec {
  s32 enable;
  f32 colour[4];
  f32 params[4];                   // the renderer's global fog distances
  CfeKey *tracks[CFE_FOG_TRACKS];  // colour, parameters (smooth), enable (step)
};

struct CfeScreenSlot {
  s32 kind;  // 0 none
  s32 parameter;
  f32 value;                          // drawing depth as a fraction of the depth range
  CfeKey *tracks[CFE_SCREEN_TRACKS];  // kind, value, parameter
};

struct CfeSoundRec {
  char bgmName[CFE_NAME_BYTES];
  s32 volume;
  s32 fadeFrames;
  CfeKey *tracks[CFE_SOUND_TRACKS];
};

struct CfeMessageRec {
  s32 startFrame, endFrame;  // shown while start <= frame < end
  s32 voiceSlot;
  char text[CFE_MESSAGE_TEXT_BYTES];
  char voiceName[CFE_NAME_BYTES];  // empty: no voice
};
static_assert(sizeof(CfeMessageRec) == 1100);

struct CfeCameraRec {
  sCamera *camera;  // camera 0 of the current studio
  CfeKey *tracks[CFE_CAMERA_TRACKS];
  s32 shakeEnable, shakePeriod, shakeAmplitude;
  s32 shakeCountdown;
  f32 shakePrevious[6];  // position x, y, z, rotation x, y, z
  f32 shakeTarget[6];
};

extern "C" {
extern const char cfePlugInName[];
extern const SbNativeMethod cfePlugInTable[];
// Paused (0 or 1), and the frames during which the skip is not obeyed
// after a pause toggle.
extern s32 cfePaused, cfeStartDelay;

s32 cfeRegisterPlugIn(void);
void cfeInit(void);

s32 cfeGetEntryCount(void);
// The actor of that index, none when it is not below the count.
CfeActorRec *cfeGetEntry(s32 index);

void cfeRangeSetValue(s32 frame);
void cfeRangeSetMin(s32 frame);
void cfeRangeSetMax(s32 frame);
void cfeRangeAdjustMin(s32 delta);
void cfeRangeAdjustMax(s32 delta);
void cfeRangeStepWrap(s32 delta);
s32 cfeRangeGetValue(void);
s32 cfeRangeGetMin(void);
s32 cfeRangeGetMax(void);

f32 cfeFloatAddDouble(f32 a, double b);
s32 zglIsInRange(s32 value, s32 low, s32 high);

void cfeGroupTableInit(void);
void cfeActorTableInit(void);
void cfeStudioInit(void);
void cfeCommandTableInit(void);
void cfeLightSetInit(void);
void cfeLightRowsInit(void);
void cfeEvalGlobalInit(void);
void cfeEvalEntriesInit(void);
void cfeEvalSlotsInit(void);
void cfeSndRecordsReset(void);
void cfeMessageCountReset(void);
}

// Loads: the next record of a table, its count raised; past the capacity
// (or the captions allocated) none, with the assertion report, and nothing
// written.
CfeActorRec *cfe_actor_add();
CfeMapRec *cfe_map_add();
CfeMonitorRec *cfe_monitor_add();
CfeEffectRec *cfe_effect_add();
CfeSoundRec *cfe_sound_add();
CfeMessageRec *cfe_message_add();

// Records by index: none outside what is loaded.
CfeMapRec *cfe_map_at(s32 index);
CfeMonitorRec *cfe_monitor_at(s32 index);
CfeEffectRec *cfe_effect_at(s32 index);
CfeMessageRec *cfe_message_at(s32 index);
CfePartRec *cfe_map_part_at(CfeMapRec *map, s32 part);
CfePartKey *cfe_actor_part_key_at(CfeActorRec *actor, s32 part);
// Records that always exist: none only outside the table. Sound record 0
// plays whether or not a name was loaded into it.
CfeSoundRec *cfe_sound_at(s32 index);
CfeLightRow *cfe_light_row_at(s32 index);
CfeScreenSlot *cfe_screen_slot_at(s32 index);
CfeCameraRec *cfe_camera();
CfeFogRec *cfe_fog();
sLightSet *cfe_light_set();

s32 cfe_map_count();
s32 cfe_monitor_count();
s32 cfe_effect_count();
s32 cfe_sound_count();
s32 cfe_message_count();
s32 cfe_message_capacity();

// The caption block of `count` records from the arena, cleared (none for
// a count of 0 or less, or without room: logged); any earlier block is
// forgotten, not freed.
CfeMessageRec *cfe_messages_alloc(s32 count);
CfeMessageRec *cfe_messages_block();
// The caption block forgotten (its arena block is the caller's to free).
void cfe_messages_forget();
// "destroy": maps and monitors unloaded.
void cfe_map_count_reset();
void cfe_monitor_count_reset();
