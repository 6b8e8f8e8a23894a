// The scene resource scripts cf\cfNNNN.txt ("#scn"): what a field scene
// needs (models, maps, motions, map objects, effects, sound banks, music,
// footstep materials, a disc change or a save point), read queued, parsed
// into an entry list, preloaded in the background and applied at the scene
// change; and the jump points that start that preloading while the player
// walks towards an exit.
#pragma once
#include "platform/console/types.h"

constexpr s32 RES_SCRIPT_BYTES = 2048;       // what the parser reads at most
constexpr s32 RES_SCRIPT_READ_BYTES = 8192;  // the read area (whole sectors)
constexpr s32 RES_ENTRIES = 63, RES_NAME_POOL = 1024, RES_JUMP_RECORDS = 32;
constexpr s32 RES_NAME_MAX = 63;  // a base or bank name's characters
constexpr s32 RES_FOOT_KEYS = 14;
// Entry kinds (bits 16-23 and up).
constexpr s32 RES_ENTRY_EFFECT = 0x40000, RES_ENTRY_SOUND = 0x90000, RES_ENTRY_NAMED = 0xF00000;
constexpr s32 RES_ENTRY_SAVE = 0xF10100, RES_ENTRY_DISC = 0xF10200;
constexpr u8 RES_PROGRESS_IDLE = 0, RES_PROGRESS_READING = 255;
constexpr u8 RES_JUMP_END = 255, RES_JUMP_NATIVE = 127;
constexpr s32 RES_PRELOAD_NO_WAIT = 0x10000;  // resLoadCfFile's flag bit 16
// Service steps resApplyCfFile waits at most for the script and its preload.
constexpr s32 RES_APPLY_STEPS = 20000;

extern "C" {
struct ResEntryTable {
  s32 count;  // entries + 1
  s32 entries[RES_ENTRIES];
};
struct ResOwnerTable {
  s32 count;
  s32 owners[128];
};
struct ResCfCurrent {
  s16 scene;    // -1 none
  u8 progress;  // RES_PROGRESS_*, else the next entry's index (1-based)
};
struct ResJumpRecord {
  u8 id;  // RES_JUMP_END ends the list
  u8 count;
  s16 target;
  f32 position[3];
  f32 radius;
};
static_assert(sizeof(ResJumpRecord) == 20);

extern u8 resScriptBuffer[RES_SCRIPT_READ_BYTES];
extern ResEntryTable resEntryTable;
extern ResOwnerTable resOwnerTable;
extern char resNamePool[RES_NAME_POOL];
extern ResCfCurrent resCfCurrent;
extern ResJumpRecord resJumpRecords[RES_JUMP_RECORDS];
extern const char *const footMaterialKeys[RES_FOOT_KEYS];

s32 resLoadCfFile(s32 scene);
// The script read's progress function: parses when the read ends (event 4).
void resScriptRun(s32 event, s32 value, s32 tag);
s32 resPreloadStep(s32 flag);
void resApplyCfFile(s32 scene);
void resResetScriptState(void);
void resJumpPointsUpdate(void);
void resJumpRecordSet(s32 index, s32 target, const f32 *position);
void resGetEntryTables(ResEntryTable **entries, ResOwnerTable **owners);
// The name at `text` looked up among the groups of `kind`: past the name
// (null when it is too long), the id (-1 none) in `id`.
const char *resParseFileGroup(const char *text, s32 kind, s32 *id);
// Adds an entry; with `data` (its `size` bytes), the data go to the name
// pool and the entry gets their offset. 0 when a table is full (said).
s32 resEntryAdd(s32 entry, const void *data, s32 size);
s32 footMaterialFind(const char *code);
const char *footMaterialKey(s32 n);
// The jump points from the scene image's "mapjump" entry and the ground.
void resParseJumpTarget(void);
void resJumpPointsBuild(void);
u32 resReadHalfPairWord(const u16 *halves);
s32 resUnusedReturnZero(void);
}

// The scene image the jump points read (set by the scene loader; null none).
void res_set_scene_image(const void *image);
// The parse of `size` bytes of script text as if it had been read (tests,
// fuzzing): the state of script `scene` afterwards.
void res_parse_for_tests(s32 scene, const char *text, s32 size);
// A triangle of the current map's jump-point meshes: its attribute and
// corners, taken into the records' means.
void res_jump_points_add_triangle(s32 attribute, const f32 *a, const f32 *b, const f32 *c);
// Each record's radius from its nearest neighbour of another target.
void res_jump_points_radii(void);
