// The boot check and logos, the title screen and a new game's state
// (overlay 2), and the offset tables of the title's files.
#pragma once
#include "platform/console/types.h"

// Where the title lies in overlay 2's code window.
constexpr u32 TITLE_CODE_ADDRESS = 0x08A80100;

// Menu item codes; TITLE_ROW_EMPTY marks an empty row.
enum : u8 { TITLE_NEW_GAME = 0, TITLE_LOAD = 1, TITLE_HDD_INSTALL = 2, TITLE_HDD_UNINSTALL = 3, TITLE_ROW_EMPTY = 0xFF };
constexpr s32 TITLE_ROWS = 4;
// Menu visibility: hidden, appearing (2-126), shown.
constexpr s16 TITLE_MENU_HIDDEN = 0, TITLE_MENU_SHOWN = 128;

// The title's state.
struct TitleState {
  u32 pictures;  // console address of the title picture data
  u32 textures;  // console address of the title textures
  s32 cursor;    // 0-3
  s32 hddStatus;
  s16 screenFade, spriteFade;
  s16 menuState;
  u8 countdown;
  u8 rows[TITLE_ROWS];
  f32 turnX, turnY;  // camera turn from the right stick
  u32 frames;        // shown so far
  s32 hold;          // frames of input ignored
  s32 turnBase;      // the stick count at the start of the window
  s32 turnWindow;    // frames of the window so far
};

// A file of blocks behind an offset table: a 32-bit size of the table, then
// the offsets, counted from the first 64-byte boundary after the table.
struct TitleBlocks {
  const u8 *file;
  u32 size;
  u32 count;  // offsets in the table
  u32 data;   // where the blocks' offsets count from
};
// False (logged with `name`) when the table does not lie inside the file.
bool title_blocks_open(const u8 *file, u32 size, const char *name, TitleBlocks *out);
// Block `i`: its place and the bytes up to the next block's start (or the
// file's end); false when it does not lie inside the file.
bool title_block(const TitleBlocks &t, u32 i, const u8 **at, u32 *length);

// What the title calls outside itself; tests put doubles in their place.
struct TitleCalls {
  void (*frame)(void);
  u16 (*pressed)(void);
  u16 (*held)(void);
  u16 (*repeated)(void);
  s32 (*stick_turns)(s32 step);  // the right stick's turns so far
  s32 (*card_saves)(s32 port);   // this game's saves on a card
  s32 (*hdd_save)(void);         // the hard disk holds a save
  s32 (*hdd_mount)(void);
  s32 (*disc)(void);             // the disc check
  s32 (*config_screen)(void);
  s32 (*load_screen)(void);      // 1 when a save was loaded
  void (*sound)(u32 key);
  void (*quit)(void);
  void (*hdd_screen)(s32 status);  // the install screen
  void (*music)(s32 on);           // 1: stop slots 0 and 1, the title music; 0: the slots restarted
};
TitleCalls title_real_calls(void);
// Null: the real calls again.
void title_calls_for_tests(const TitleCalls *calls);
// The hard-disk status of a mount result.
s32 title_hdd_status(s32 mount);

extern "C" {
extern TitleState titleState;
// 1: no hard-disk check at boot.
s32 hdd_check(void);
// The boot memory-card check.
void mc_check(void);
// The memory-card check and the logo slides, once a run.
s32 LogoFirst(void);
void logoShowSlides(void);
void logoDrawFadedPicture(const void *picture, s32 level);
// The title screen: the entry word of what was chosen (0: nothing to enter).
s32 Title(void);
// "M-01.adx" of the title folder on stream slot 0 at the stream volume.
void titleStartBgm(void);
// A new game: the progress record and the game flags cleared, the first scene next.
void TitleGameInit(void);
void titleFadeTransition(s32 kind);
s32 titleGroupMinus2Dummy(void);
void titleFrameHookDummy(void);
}

// The title's streamed background scene.
constexpr s32 TITLE_CUTS = 13;
constexpr s32 TITLE_CUT_MODELS = 8, TITLE_CUT_ACTORS = 8;
constexpr s32 TITLE_PLACEMENTS = 10, TITLE_LIGHTS = 7;
constexpr u8 TITLE_LIST_END = 255;
constexpr u8 TITLE_MODEL_PAIR = 250;  // blocks 19 and 20
constexpr u8 TITLE_BLOCKS_NONE = 0xFF;
constexpr s32 TITLE_BLOCKS_TO_START = 12;  // more than these must have arrived
constexpr u32 TITLE_CAMERA_RECORD = 64;    // bytes of a camera record
// The scene player's states.
enum : u8 { TITLE_SCENE_WAITING = 0, TITLE_SCENE_READY = 1, TITLE_SCENE_NEXT_CUT = 2, TITLE_SCENE_RUNNING = 3 };

// A cut: its first block, the blocks that must have arrived before it
// starts, its model blocks, its actors {model block, placement}.
struct TitleCut {
  u8 first, required;
  u8 modelCount, actorCount;
  u8 models[TITLE_CUT_MODELS];
  u8 actorModel[TITLE_CUT_ACTORS], actorPlace[TITLE_CUT_ACTORS];
};
// A cut list's bytes: first, required, models ended by 255, pairs ended by
// 255. False (nothing taken) when a list is not ended within the bytes,
// holds more than the cut has room for, or names a block at or past
// `blocks` or a placement past the table.
bool title_cut_parse(const u8 *bytes, u32 length, u32 blocks, TitleCut *out);
// The pxy block of a model block (250: block 19) and its texture's (the
// next, 250: block 20).
u32 title_model_block(u8 model);

struct TitlePlacement {
  f32 position[3], angles[3];
};

struct TitleTable {
  u8 state;
  u8 cut;
  u8 blocksRead;  // arrived so far; TITLE_BLOCKS_NONE before the first part and once all are in
  u8 relocated;   // 1: the offset table has been read; 2: there is none
  u8 skipped;     // cuts in a row that could not run
  u32 data;       // console address of the streamed scene
  u32 size;       // its file's bytes
  const u8 *camera;  // the cut's camera record
  s32 frame, frameCount;
  s32 first;  // the record's first frame
  TitleBlocks blocks;
  f32 lights[TITLE_LIGHTS][3];  // the light directions of the scene
};

// What the scene calls outside itself; tests put doubles in their place.
struct TitleSceneCalls {
  void (*actors_reset)(void);
  // An actor of the model at `model` with its textures at `texture` (null:
  // none) on the placement; `fade` below 1 for a faded one.
  void (*actor_add)(const u8 *model, u32 modelBytes, const u8 *texture, const TitlePlacement *place, f32 fade);
  void (*music_restart)(void);
  // Camera 0 at `eye` looking at `look`, turned by the stick's (x, y).
  void (*camera)(const f32 eye[3], const f32 look[3], f32 turnX, f32 turnY);
  void (*actors_step)(void);
};
TitleSceneCalls title_scene_real_calls(void);
void title_scene_calls_for_tests(const TitleSceneCalls *calls);
// The scene's cut lists and placements: the game's own rows, else the test
// rows (`title_cut`, `title_place`); the number of cuts taken.
s32 title_scene_tables_load(void);
// Tests: the cuts and placements in place of the tables'.
void title_scene_tables_for_tests(const TitleCut *cuts, s32 count, const TitlePlacement *places, s32 placeCount);
// The camera at `frame` of a record of `bytes` bytes: false for a record
// too short or whose last frame is not after its first. A record: its first
// and last frame as 16-bit words at bytes 8 and 10, from byte 16 the eye
// and the point looked at (three floats each) at the first frame, then the
// same at the last; in between on a straight line.
bool title_camera_at(const u8 *record, u32 bytes, s32 frame, f32 eye[3], f32 look[3]);
// A light direction turned by the angle pair (about x, then y).
void title_light_turn(const f32 direction[3], f32 ax, f32 ay, f32 out[3]);

extern "C" {
extern TitleTable titleTable;
// The stream's progress: event 3 with the bytes read, event 4 its end.
void titleTableReadNotify(s32 event, s32 bytes, s32 tag);
// One frame of the background scene.
void titleRunScene(void);
// The font's draw hook: the fades, the title picture and textures.
void titleDrawFrame(void);
}
