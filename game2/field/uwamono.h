// The field object records: every thing of a field scene (characters with
// actors, map objects, item pickups, effect holders, locators, points) is
// one record of a fixed table of 256, addressed by scripts through its
// 16-bit key and by game code through its index. Here: the record, its
// companion tables, creation defaults, reset, release and lookups.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "game2/field/enemy.h"
#include "game2/render/pxy_model.h"
#include "platform/console/types.h"

struct ZorvActor;

enum : s32 {
  UWAMONO_RECORDS = 256,
  UWAMONO_STATES = 32,
  UWAMONO_STEPS = 32,
  UWAMONO_HIDE_WORDS = 8,  // 256 bits
  MAP_OBJECT_RESOURCES = 54,
  MAP_OBJECT_RESOURCE_ROWS = 512,
  MAP_OBJECT_RESOURCE_ROW_BYTES = 48,
  MAP_OBJECT_RESOURCE_NAME = 12,
  // Which of the map object resources hold the tables read here.
  MAP_OBJECT_RESOURCE_TABLE = 0,
  MAP_OBJECT_RESOURCE_SPLINE = 3,
};

// What a record is (`state`).
enum : u8 {
  UWAMONO_FREE = 0,
  UWAMONO_CHARACTER = 1,   // actor and AI slot
  UWAMONO_MAP_OBJECT = 2,  // an entry of the map object table, or free-standing of a kind
  UWAMONO_MAP_PART = 3,    // `source` is a bit of the main hide mask
  UWAMONO_PERSISTENT = 4,  // character kept, with its AI slot, by resets that keep persistent records
  UWAMONO_PERSISTENT_NO_AI = 5,
  UWAMONO_EFFECT = 6,   // `source` the effect key
  UWAMONO_LOCATOR = 7,  // one point of a search shape
};

// Bits of `flags` this part of the field sets or reads.
enum : u32 {
  UWAMONO_SOLID = 0x2,
  UWAMONO_FALLS = 0x8,
  UWAMONO_SETTLES = 0x10,
  UWAMONO_TALK_ANY_SIDE = 0x800,
  // Talks to the player on its own once it is in front of him (a script sets
  // it with "enableFlags"); a bit of its own, since every record falls (0x8)
  // from its reset on.
  UWAMONO_TALKS_BY_ITSELF = 0x1000,
  UWAMONO_NO_FOOTSTEPS = 0x4000,
  UWAMONO_REACHABLE = 0x20000,
  UWAMONO_REACH_BY_PLAYER = 0x40000,
  UWAMONO_ROBOT_SIZED = 0x100000,  // reachable while the player is robot-sized
  UWAMONO_NO_SIGHT_TEST = 0x200000,
  UWAMONO_DORMANT = 0x2000000,
  UWAMONO_MOVE_ON_GROUND = 0x8000000,
  UWAMONO_NO_BOUNCE = 0x10000000,
  UWAMONO_FLAGS_AFTER_RESET = UWAMONO_SOLID | UWAMONO_FALLS,
};

constexpr f32 UWAMONO_HUMAN_SIZE = 1.0f, UWAMONO_ROBOT_SIZE = 5.0f;
constexpr u32 UWAMONO_CELLS_EVERYWHERE = 255;

struct UwamonoTransition {
  s16 word;  // -1 after reset
  s32 values[3];
};
static_assert(sizeof(UwamonoTransition) == 16);

struct UwamonoElevatorLink {
  s16 elevator;  // 1-8; -1 after reset
  s32 value;     // 0 after reset
};
static_assert(sizeof(UwamonoElevatorLink) == 8);

struct alignas(16) UwamonoRecord {
  s16 key;
  u8 state;
  s32 source;  // model resource id, map object entry (-1 free-standing), hide bit or effect key
  s32 kind;    // object kind of a map object; -1 none
  ZglVector position;
  ZglVector locatorCorner;
  ZglVector velocity;  // only y
  ZglVector rotation;  // y the heading
  ZglVector scale;
  ZglVector pivotOffset;
  f32 transparency;  // 0 opaque, 100 invisible
  ZglVector moveFrom, moveTo;
  ZglVector rotateFrom, rotateTo;  // a locator: direction and arc width in x
  ZglVector scaleFrom, scaleTo;
  f32 fadeFrom, fadeTo;
  ZglVector lightColourFrom[3], lightColourTo[3];
  ZglVector lightDirFrom[3], lightDirTo[3];
  ZglVector ambientFrom, ambientTo;
  f32 lightLevelFrom, lightLevelTo;
  ZglVector lightColour2From, lightColour2To;
  s16 moveEndMotion;
  s16 moveFrame, moveFrames;  // counters -1 idle
  s16 rotateFrame, rotateFrames;
  s16 scaleFrame, scaleFrames;
  s16 fadeFrame, fadeFrames;
  s16 lightColourFrame[3], lightColourFrames[3];
  s16 lightDirFrame[3], lightDirFrames[3];
  s16 ambientFrame, ambientFrames, lightLevelFrame, lightLevelFrames, lightColour2Frame, lightColour2Frames;
  s32 lightArea;  // 0 none, else area + 1; -1 after reset
  UwamonoTransition transition;
  s16 specialFrame, specialFrames;  // item flight, door swing, a breakable's fall
  u8 rotateTurn;
  ZglMatrix *matrixSource;  // `matrix` or the map object entry's
  ZglMatrix matrix;
  ZglMatrix initialMatrix;
  ZglMatrix worldMatrix;
  ZorvActor *actor;
  EnepcRecord *aiState;
  f32 sizeClass;  // 1.0 human-sized, 5.0 robot-sized
  s16 aiMode;
  f32 moveStepFrames[UWAMONO_STEPS], moveStepValues[UWAMONO_STEPS];
  s16 moveStepCount;
  f32 rotateStepFrames[UWAMONO_STEPS], rotateStepValues[UWAMONO_STEPS];
  s16 rotateStepCount;
  s16 parent;      // -1 none
  s16 followMode;  // 1 takes the parent's pose plus the offsets every frame
  f32 parentOffset[3];
  f32 parentRotationOffset[3];
  u32 flags;
  u32 status;  // bit 19 landed after a fall
  ZglVector collisionSize;  // half width (a circle's radius), height, half depth, 1
  u8 collisionShape;        // 0 none, 1 oriented box, 2 circle
  u8 locatorShape;
  UwamonoElevatorLink elevatorLink;
  u8 breakParam;
  s32 actionSize;
  s32 breakEffect;
  s32 revealRecord;
  s32 popRecord;
  ZglVector markerOffset;
  u8 doorType;  // 0 not a door, 1 sliding, else swinging
  u8 doorFlag;
  u8 pairMode;
  s16 doorFrames;
  ZglVector doorClosedPosition, doorOpenPosition;
  ZglVector doorClosedRotation, doorOpenRotation;
  f32 doorReach;
  f32 doorLength;
  s32 pair;
  s16 eventIndex;
  s32 breakSound;
  s32 doorSound;
  u8 reachState;  // 0 out of reach, 1 selected, 2 in reach
  u32 cellMask;   // 255 everywhere, 0 nowhere
  void *effect;
  void *markerEffect1, *markerEffect2;
  s32 child;  // released with this one; -1 none
};
static_assert(sizeof(UwamonoRecord) == 1568);
static_assert(offsetof(UwamonoRecord, state) == 2);
static_assert(offsetof(UwamonoRecord, source) == 4);
static_assert(offsetof(UwamonoRecord, kind) == 8);
static_assert(offsetof(UwamonoRecord, position) == 0x10);
static_assert(offsetof(UwamonoRecord, rotation) == 0x40);
static_assert(offsetof(UwamonoRecord, matrixSource) == 0x254);
static_assert(offsetof(UwamonoRecord, matrix) == 0x260);
static_assert(offsetof(UwamonoRecord, worldMatrix) == 0x2E0);
static_assert(offsetof(UwamonoRecord, actor) == 0x320);
static_assert(offsetof(UwamonoRecord, aiState) == 0x324);
static_assert(offsetof(UwamonoRecord, sizeClass) == 0x328);
static_assert(offsetof(UwamonoRecord, parent) == 0x536);
static_assert(offsetof(UwamonoRecord, flags) == 0x554);
static_assert(offsetof(UwamonoRecord, collisionSize) == 0x560);
static_assert(offsetof(UwamonoRecord, markerOffset) == 0x590);
static_assert(offsetof(UwamonoRecord, reachState) == 0x608);
static_assert(offsetof(UwamonoRecord, cellMask) == 0x60C);
static_assert(offsetof(UwamonoRecord, effect) == 0x610);
static_assert(offsetof(UwamonoRecord, child) == 0x61C);

// A map entry point (16 bytes of the ground data).
struct UwamonoEntry {
  f32 x, y, z;
  s16 angle;  // 4,096 a turn
  u16 key;
};
static_assert(sizeof(UwamonoEntry) == 16);

// A row of the map object resource table (48 bytes); bytes not named are
// not read.
struct MapObjectResourceRow {
  char name[MAP_OBJECT_RESOURCE_NAME];  // NUL-terminated or 12 characters
  u8 actionSize;
  u8 collisionShape;
  u8 breakEffect;  // 900 + this under 0x100C8000
  u8 unused15;
  f32 width, height, depth;
  u8 unused28[4];
  s16 sound;  // 0x2000000 + this
  u8 unused34[14];
};
static_assert(sizeof(MapObjectResourceRow) == MAP_OBJECT_RESOURCE_ROW_BYTES);
static_assert(offsetof(MapObjectResourceRow, width) == 16);
static_assert(offsetof(MapObjectResourceRow, depth) == 24);
static_assert(offsetof(MapObjectResourceRow, sound) == 32);

extern "C" {
extern UwamonoRecord uwamonoRecords[UWAMONO_RECORDS];
extern s32 uwamonoCurrentIndex;  // the player's record, -1 none
extern EnepcRecord uwamonoStates[UWAMONO_STATES];
extern u32 mapMainHideMask[UWAMONO_HIDE_WORDS];
extern u32 mapSecondHideMask[UWAMONO_HIDE_WORDS];
// The map's second model: the table of map object entries; null none.
extern PxyModel *mapObjectTable;
// The map object resources the field start loads, and the loaded size of
// each (what the tables here may be read within).
extern void *mapObjectResources[MAP_OBJECT_RESOURCES];
extern u32 mapObjectResourceBytes[MAP_OBJECT_RESOURCES];
// The map's entry points; both null when the scene has none.
extern const UwamonoEntry *uwamonoEntries;
extern const u16 *uwamonoEntryCountPtr;

// The first record in use whose key is the low 16 bits of `key`; -1 none.
s32 uwamonoFindIndexByShortKey(s32 key);
s32 uwamonoFindIndexByKey(s32 key);
// The first record of that state and source; 256 when none.
s32 uwamonoFindRecord(s32 state, s32 source);
// The first free record (256 when all are in use) and AI slot (32).
s32 uwamonoCountLeadingInUse(void);
s32 uwamonoStateCountLeading(void);
// Defaults of a new record from its kind or its entry's resource row: 1, or
// 0 (the record as its creator left it) when no name or row fits.
s32 uwamonoInitRecord(s32 index);
// start -1: all records and the companion state; keepPersistent 1 spares
// states 4 and 5 and releases the actors of the records it resets.
void uwamonoResetRecords(s32 start, s32 keepPersistent);
// The record, its children and its child, with all they hold.
void uwamonoReleaseRecord(s32 index);
// The effect holders naming `effect` forget it and are released (the effect
// itself is being freed by its owner).
void uwamonoReleaseOwnedRecords(const void *effect);
// Every selection and reach marker cleared.
void UnlockMapUnit(void);
void gameRowFlagsClear(void);
void gameEventFlagsClear(void);
// Position and angles of a map object table entry; (0, 0, 0, 1) for an entry
// the table does not have.
void uwamonoObjectEntryPositionGet(ZglVector *out, s32 entry);
void uwamonoObjectEntryAnglesGet(ZglVector *out, s32 entry);
// The row of the entry point with that key; -1 none.
s32 uwamonoFindEntry(s32 key);
// The entry's (x, y, z, 1) into out (when given) and its angle in radians;
// -1.0 without entry points, 0 (nothing written) for a key none has.
f32 uwamonoGetEntryPose(s32 key, ZglVector *out);
void uwamonoPlayerUpdateDummy(void);
void mapDummy(void);
s32 uwamonoUnusedReturnZero(void);
// Every field object drawn from resource `id` loses its actor's model data
// (its matrices and motion package set up again without animation).
void uwamonoActorsResetByKey(s32 id);
}

// A character: a record with an actor and an AI slot, kept or not.
inline bool uwamono_is_character(const UwamonoRecord &r) {
  return r.state == UWAMONO_CHARACTER || r.state == UWAMONO_PERSISTENT;
}

// What the creators call: the lowest free record or AI slot (the slot's
// owner set), or -1 / null after one line when the table is full.
s32 uwamono_take_record(void);
EnepcRecord *uwamono_take_state(s32 owner);
// The map object table's transform of `entry`; null when it has none.
ZglMatrix *uwamono_map_entry_matrix(s32 entry);
// Angles (x, y, z, 1) of a matrix's axes, as for map object entries.
void uwamono_matrix_angles(const ZglMatrix *m, ZglVector *out);
// The resource table's rows that lie within the loaded file (at most 512;
// the end row not counted), and the table.
s32 uwamono_resource_rows(const MapObjectResourceRow **rows);
// The tables and companion state back to an empty scene.
void uwamono_reset_for_tests(void);
