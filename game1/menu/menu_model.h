// The models shown in menu pages, the terminal and the shop: a pool that
// each page lays out in fixed slots, a queue that loads one model's files
// at a time in the background, and one task per shown model or weapon that
// builds its actors, fades it in and out, draws it and tears it down.
#pragma once
#include <cstddef>

#include "common/engine/task.h"
#include "platform/console/types.h"

struct sActor;

constexpr u32 MENU_MODEL_TASKS = 32, MENU_MODEL_OUTS = 4, MENU_MODEL_SLOTS = 16, MENU_MODEL_QUEUE = 16;

// Slot kinds.
enum : u8 { MM_KIND_CHARACTER = 1, MM_KIND_UNIT = 2, MM_KIND_WEAPON = 3, MM_KIND_MOTION = 4 };
// Slot states.
enum : u8 { MM_SLOT_LOADED = 0x1, MM_SLOT_BOUND = 0x2 };
// The six areas of a slot.
enum { MM_AREA_MODEL, MM_AREA_TEXTURE, MM_AREA_JOINTS, MM_AREA_MOTION, MM_AREA_FACE, MM_AREA_FACE_JOINTS, MM_AREAS };

struct sMenuModelSlot {
  u8 state;
  u8 kind;
  u16 id;
  u8 *area[MM_AREAS];
};
static_assert(sizeof(sMenuModelSlot) == 28);

struct sMenuModelMemory {
  s32 type;  // -1 none
  u8 *base;
  u32 size;
  sMenuModelSlot slot[MENU_MODEL_SLOTS];
};
static_assert(sizeof(sMenuModelMemory) == 460);

// Model record states.
enum : u8 { MM_NEW = 0, MM_WAITING = 1, MM_ARRIVED = 2, MM_SHOWN = 10, MM_ENDING = 255 };

struct sMenuModel;
typedef void (*MenuModelPageFunc)(sMenuModel *model, void *data);

struct sMenuModel {
  u8 state;
  u8 ready;
  u8 spare;
  u8 page_step;
  void *unit;  // the battle unit record
  u16 character;
  u16 resource;
  u8 position;
  u8 own_motion;
  u16 mount;
  sActor *actor;
  sActor *face;
  s32 slot;  // 0 waiting, -1 failed, else the sMenuModelSlot's address
  void *face_slot;
  sMenuModel *parent;
  sMenuModel *weapon[3];
  MenuModelPageFunc page;
  void *page_data;
  sMenuModel **back;
  void *sub_window;
};
static_assert(offsetof(sMenuModel, unit) == 4);
static_assert(offsetof(sMenuModel, character) == 8);
static_assert(offsetof(sMenuModel, actor) == 16);
static_assert(offsetof(sMenuModel, slot) == 24);
static_assert(offsetof(sMenuModel, weapon) == 36);
static_assert(sizeof(sMenuModel) <= 112);

// Draw types.
enum : s32 { MM_DRAW_OPAQUE = 0, MM_DRAW_HIDDEN = 1, MM_DRAW_FADE_IN = 2, MM_DRAW_FADE_OUT = 3, MM_DRAW_DIM = 4 };

// A sub-window entry; a page writes the rectangle after MenuModelSubWindowSet.
struct sMenuModelSubWindow {
  u8 spare;
  u8 state;  // 255 release
  u8 window;
  u8 mode;
  s16 left, top, width, height;
  void *camera;
};
static_assert(sizeof(sMenuModelSubWindow) == 16);

extern "C" {
// The models the pages show, by entry (null: none).
extern void *MenuModelOut[MENU_MODEL_OUTS];
extern sTaskList *MenuModelTask;
extern sMenuModelMemory MenuModelMemoryState;
extern u32 MenuModelFlag;
extern sMenuModelSubWindow MenuModelSubWindow[3];
extern const f32 modelDrawOpen01Step, modelDrawClose01Step, modelDrawClose02Step, modelDrawClose02MinProgress;

// Builds the model task list at `work` (aligned to 16); the next free byte.
// Null work empties the list where it is (null returned).
u8 *MenuModelInit(u8 *work);
void MenuModelMemoryInit(u8 *base, u32 size);
// One loader step, then every model task once.
void MenuModelMain(void);
// Ends every model and load.
void MenuModelAllBreak(void);
// Clears the slots and lays the pool out for a page of layout `type`.
void MenuModelMemorySet(s32 type);
// Queues the menu motion pack of the pool's layout.
void MenuModelMenuMotionLoad(void);
// Starts a model of the character; its record's address into `back` when given.
void MenuModelCreate(void **back, s32 character);
sMenuModel *MenuModelWeaponCreate(sMenuModel *model, void **back, s32 position);
void MenuModelExtFuncSet(sMenuModel *model, MenuModelPageFunc function, void *data);
void MenuModelUnitOpen(sMenuModel *model, s32 type);
void MenuModelWeaponOpen(sMenuModel *model, s32 type, s32 position);
void MenuModelDrawTypeSet(sActor *actor, s32 type);
void MenuModelUnitBreak(sMenuModel *model);
s32 MenuModelMenuMotionCheck(void);
sMenuModelSlot *MenuModelMenuMotionGet(void);

void MenuModelUnitActorSet(sMenuModel *model);
void MenuModelWeaponActorSet(sMenuModel *model, sMenuModel *weapon);
void ActorAndResourceDispose(sActor **actor, s32 *slot, s32 mode);
void MenuModelUnitDispose(sMenuModel *model);
void MenuModelWeaponDispose(sMenuModel *weapon);
void MenuModelAlphaDraw(sActor *actor);
void MenuModelNavelMove(sMenuModel *model);
void MenuModelMotionSet(sMenuModel *model, s32 motion);
sActor *MenuModelWeaponActorGet(sMenuModel *model, s32 position);
void MenuModelControl(sMenuModel *model);
void MenuModelControl2(sMenuModel *model, s32 index);
void MenuModelSubWindowSet(sMenuModel *model, s32 window, s32 mode);
void MenuModelSubWindowMain(sMenuModel *model);
void MenuModelSubWindowMainSub(sMenuModel *model);
void MenuModelSubWindowBreak(sMenuModel *model);
void MenuModelSubWindowinit(void);
void MenuModelDirectSendZClear(void);
}

// The per-actor block the menu models keep in the actor's controller area.
struct sMenuActorBlock {
  f32 navel[4];
  f32 target_rotation[4];
  f32 target_scale[4];
  f32 base[4];
  s32 initialised;
  f32 opacity;
  void (*draw_type)(sActor *actor);
  s32 motion;
  u8 rest[32];
};
static_assert(sizeof(sMenuActorBlock) == 112);
sMenuActorBlock *menu_actor_block(sActor *actor);

// Tests read the model files synchronously (no CD thread).
void menu_model_sync_reads_for_tests(bool on);
// The queue's entries 0-15 for tests: the id waiting there (0 free).
u16 menu_model_queued_for_tests(s32 entry);
// Steps 30 and 31 of a page's model function: the model takes `draw_type`
// (hidden or fading out), then ends once its opacity reaches 0. True while
// the model is in one of them.
bool menu_model_close_steps(sMenuModel *model, s32 draw_type);
