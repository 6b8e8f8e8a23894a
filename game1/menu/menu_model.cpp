/*
 * Loads and runs the menus' 3D models: a request queue fills fixed slots in one memory pool, and a
 * task for each model or weapon waits for its slot, sets up its actor and later tears it down.
 * MenuModelInit and MenuModelMemoryInit come first, then MenuModelMemorySet lays out the slots,
 * and repeated MenuModelMain calls drive the queue and the tasks. A request carries the address of
 * a slot field, which stays 0 while waiting and then receives the slot or -1. Weapon records hang
 * on their model's record and end with it.
 */
#include "game1/menu/menu_model.h"

#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/camera.h"
#include "game1/engine/studio.h"
#include "game1/menu/battle_rules.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_list.h"
#include "game1/menu/menu_work.h"
#include "game1/world/battle_data.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"

namespace {

// FLAG_BREAK is set only while MenuModelAllBreak runs its pass. FLAG_MOTION records that a motion
// pack has arrived and stops further requests for it.
constexpr u32 FLAG_BREAK = 0x1, FLAG_MOTION = 0x2;
constexpr u16 MOTION_PACK = 0x8000;
constexpr s32 NONE = -1;

// A layout row: a slot's kind and its six area offsets (-1: none).
struct SlotLayout {
  u8 kind;
  s32 at[MM_AREAS];
};
constexpr s32 X = -1;

// An entry is free while target is null. The loader writes through target when the load ends or
// fails, so the record it points into must still be there or have its request cancelled.
struct LoaderEntry {
  u16 id;
  s32 *target;
  sMenuModel *owner;
};

// Entry 0 is the request being served and the others wait. filling is the slot whose files are
// being read, null when there is none.
struct ModelState {
  sMenuModelSlot *filling;
  LoaderEntry entry[MENU_MODEL_QUEUE];
  s32 motion_target;
  bool sync_reads;
};
ModelState ms;

// Enemy ids 34-62 shown in the small layouts.
const u16 zovu_eid_tbl[29] = {0x4001, 0x4002, 0x4003, 0x4004, 0x4005, 0x4006, 0x4007, 0x4008, 0x4009, 0x400A,
                              0x400B, 0x400C, 0x400D, 0x400E, 0x400F, 0x4010, 0x4011, 0x4012, 0x4013, 0x4014,
                              0x4015, 0x4016, 0x4017, 0x4018, 0x4019, 0x4001, 0x4002, 0x4003, 0x4037};

// These layouts have one separate motion slot, and their characters and units have no motion area,
// so MenuModelResourceLoad skips their motion file.
bool shared_motion(s32 type) { return type == 10 || type == 11 || type == 12 || type == 20; }

// The slots of a layout type into `out`; their number.
s32 layout_of(s32 type, SlotLayout *out) {
  s32 n = 0;
  // The first three offsets belong to file kinds 0-2 of MenuFileNameGet, because the loader puts
  // file kind k into area k.
  auto add = [&](u8 kind, s32 m, s32 t, s32 j, s32 mo, s32 f, s32 fj) { out[n++] = {kind, {m, t, j, mo, f, fj}}; };
  auto weapon = [&](s32 b) { add(MM_KIND_WEAPON, b, b + 0x20000, b + 0x34000, b + 0x3C000, X, X); };
  auto character = [&](s32 b) { add(MM_KIND_CHARACTER, b, b + 0xA4800, b + 0xE5000, X, b + 0xE8000, b + 0x128000); };
  // An unknown type adds no slots, and requests made under it then fail.
  switch (type) {
    case 0:
      add(MM_KIND_UNIT, 0x0, 0xA9000, 0xE5000, 0xE8000, X, X);
      add(MM_KIND_CHARACTER, 0x101800, 0x16D800, 0x1A9800, 0x1AC800, 0x1C4800, 0x1F6800);
      break;
    case 1:
      add(MM_KIND_UNIT, 0x0, 0x60000, 0x82000, 0x85000, X, X);
      add(MM_KIND_UNIT, 0xC5000, 0x125000, 0x147000, 0x14A000, X, X);
      break;
    case 10:
      character(0);
      // Five weapons of 0x4C000 bytes end exactly where the shared motion starts: 0x12A000 + 5 *
      // 0x4C000 = 0x2A6000. Keep the offsets in step when a size changes, since area_room takes
      // the next area's start as the limit.
      for (s32 k = 1; k <= 5; ++k) weapon(0x12A000 + (k - 1) * 0x4C000);
      add(MM_KIND_MOTION, X, X, X, 0x2A6000, X, X);
      break;
    case 11:
      for (s32 k = 0; k <= 9; ++k) weapon(k * 0x4C000);
      add(MM_KIND_UNIT, 0x2F8000, 0x398000, 0x3D9000, X, X, X);
      add(MM_KIND_MOTION, X, X, X, 0x3DC000, X, X);
      break;
    case 12:
      for (s32 k = 0; k <= 2; ++k) character(k * 0x12A000);
      add(MM_KIND_MOTION, X, X, X, 0x37E000, X, X);
      break;
    case 20:
      add(MM_KIND_UNIT, 0x0, 0xA0000, 0xE1000, X, X, X);
      add(MM_KIND_MOTION, X, X, X, 0xE4000, X, X);
      break;
  }
  return n;
}

sMenuModelMemory &mem() { return MenuModelMemoryState; }

// The bytes an area may take: up to the next area of the layout or the
// pool's end.
u32 area_room(const u8 *area) {
  // Takes the lowest area start above this one across all slots: in layout 1 the first area, at 0,
  // may take 0x60000 bytes.
  const sMenuModelMemory &m = mem();
  const u8 *end = m.base + m.size;
  for (const sMenuModelSlot &s : m.slot)
    for (u8 *a : s.area)
      if (a && a > area && a < end) end = a;
  return (u32)(end - area);
}

sMenuModel *record_of(sTask *t) { return (sMenuModel *)t->work; }

void CreateInit(sMenuModel *m) { memset(m, 0, sizeof *m); }

u8 kind_of_id(u16 id) {
  // The motion bit is tested before the top nibble: 0x3007 is a weapon and 0x4001 a unit. Nibbles
  // above 4 give 0, which makes the request fail.
  if (id & MOTION_PACK) return MM_KIND_MOTION;
  static const u8 kKinds[5] = {MM_KIND_CHARACTER, MM_KIND_CHARACTER, MM_KIND_UNIT, MM_KIND_WEAPON, MM_KIND_UNIT};
  const u32 nibble = id >> 12;
  return nibble < 5 ? kKinds[nibble] : 0;
}

void clear_entry(LoaderEntry &e) { e = {0, nullptr, nullptr}; }

// Writing NONE lets the waiting task end itself. The id must be logged before the entry is
// cleared.
void fail(LoaderEntry &e, const char *why) {
  pc_log("menu: model 0x%04x: %s", e.id, why);
  if (e.target) *e.target = NONE;
  clear_entry(e);
}

// The kind and the areas stay, so the slot can be filled again; state 0 is what MenuModelMemoryGet
// looks for.
void free_slot(sMenuModelSlot *s) {
  if (s) s->state = 0, s->id = 0;
}

// Queues one file into an area; false when it cannot go there.
bool load(const char *path, u8 *area) {
  if (!area) {
    pc_log("menu: %s has no area in this layout", path);
    return false;
  }
  return menu_load_within(path, area, area_room(area), ms.sync_reads ? 0 : 1) == 0;
}

bool load_kind(u16 id, s32 file_kind, u8 *area) {
  char path[300];
  // The name is copied because MenuFileNameGet returns a static buffer, and strncpy leaves a full
  // copy unterminated, hence the line after it.
  strncpy(path, MenuFileNameGet(id, file_kind), sizeof path - 1);
  path[sizeof path - 1] = 0;
  return load(path, area);
}

// Queues all files of one resource into the slot's areas. On false some files may already be
// queued, so the caller has to cancel them.
bool MenuModelResourceLoad(u16 id, sMenuModelSlot *slot, u8 kind, sMenuModel *owner) {
  u8 *const *a = slot->area;
  if (id & MOTION_PACK) return load_kind(id & 0x7FFF, 3, a[MM_AREA_MOTION]);
  if (kind == MM_KIND_CHARACTER &&
      !(load_kind(id, 4, a[MM_AREA_FACE]) && load_kind(id, 5, a[MM_AREA_FACE_JOINTS])))
    return false;
  if ((kind == MM_KIND_CHARACTER || kind == MM_KIND_UNIT) && !shared_motion(mem().type) &&
      !load_kind(id, 3, a[MM_AREA_MOTION]))
    return false;
  for (s32 k = 0; k < 3; ++k)
    if (!load_kind(id, k, a[k])) return false;
  if (id >= 0x3007 && id <= 0x300A && !load("data\\motion\\wp_meqp.fpk", a[MM_AREA_MOTION])) return false;
  // A V.A.V.E. weapon's own technique motion.
  if (owner && owner->character >= 70 && owner->parent && owner->parent->unit && owner->position < 3) {
    // menu_motion_name is given only the character and the position, so the unit's weapon and
    // mount are set to the record's for this one call. They are put back before anything can
    // return. The record's weapon can differ from the unit's, as MenuRWeaponCheck may have
    // exchanged it.
    UnitPara *u = (UnitPara *)owner->parent->unit;
    const s16 keep_weapon = u->weapon[owner->position];
    const u8 keep_mount = u->hand[owner->position];
    u->weapon[owner->position] = (s16)owner->character;
    u->hand[owner->position] = (u8)owner->mount;
    char path[300] = {};
    const s32 r = menu_motion_name(path, owner->parent->character, owner->position);
    u->weapon[owner->position] = keep_weapon;
    u->hand[owner->position] = keep_mount;
    if (r && path[0]) {
      if (!load(path, a[MM_AREA_MOTION])) return false;
      owner->own_motion = 1;
    }
  }
  return true;
}

// Resources aren't shared: two requests for the same id fill two slots, and the id isn't looked
// at.
sMenuModelSlot *MenuModelMemoryGet(u16, u8 kind) {
  for (sMenuModelSlot &s : mem().slot)
    if (s.kind == kind && s.state == 0) return &s;
  return nullptr;
}

// Drops requests without writing to their targets. During a break this does no harm, because the
// model tasks end in the same MenuModelMain call.
void MenuModelResourceInit() {
  ms.filling = nullptr;
  for (LoaderEntry &e : ms.entry) clear_entry(e);
  ms.motion_target = 0;
}

void MenuModelResourceRequest(s32 *target, u16 id, sMenuModel *owner) {
  // The search starts at 1 because entry 0 is the one being served. Freed entries are reused and
  // the lowest one is served next, so requests don't strictly follow their order of arrival.
  for (s32 i = 1; i < (s32)MENU_MODEL_QUEUE; ++i)
    if (!ms.entry[i].target) {
      ms.entry[i] = {id, target, owner};
      return;
    }
  pc_log("menu: model 0x%04x: the load queue is full", id);
  if (target) *target = NONE;
}

void MenuModelResourceCancel() {
  if (!MenuLoadSync() && !ms.filling) return;
  MenuLoadCancel();
  free_slot(ms.filling);
  ms.filling = nullptr;
  if (ms.entry[0].target) *ms.entry[0].target = NONE;
  clear_entry(ms.entry[0]);
}

void MenuModelResourceCancel3(sMenuModel *m) {
  u16 ids[4];
  s32 n = 0;
  ids[n++] = m->resource;
  for (sMenuModel *w : m->weapon)
    if (w) ids[n++] = w->resource;
  // Waiting requests are matched by resource id. Entry 0 is left to MenuModelResourceCancel, which
  // is why MenuModelResourceCancel2 runs both.
  for (s32 i = 1; i < (s32)MENU_MODEL_QUEUE; ++i) {
    LoaderEntry &e = ms.entry[i];
    if (!e.target) continue;
    for (s32 k = 0; k < n; ++k)
      if (e.id == ids[k]) {
        *e.target = NONE;
        clear_entry(e);
        break;
      }
  }
  // A weapon record stops here. For a model, one loaded slot is freed per weapon, so two weapons
  // with the same resource release two slots.
  if (m->parent) return;
  for (sMenuModel *w : m->weapon) {
    if (!w) continue;
    for (sMenuModelSlot &s : mem().slot)
      if (s.state && s.id == w->resource) {
        free_slot(&s);
        break;
      }
  }
}

void MenuModelResourceCancel2(sMenuModel *m) {
  MenuModelResourceCancel();
  MenuModelResourceCancel3(m);
}

void MenuModelResourceMain() {
  if (MenuModelFlag & FLAG_BREAK) {
    MenuModelResourceCancel();
    MenuModelResourceInit();
    return;
  }
  // One resource loads at a time; nothing moves on until its reads are done.
  if (MenuLoadSync()) return;
  LoaderEntry &served = ms.entry[0];
  // The reads have ended, so the slot is marked loaded and identified before its address goes to
  // the target that a task is watching.
  if (ms.filling) {
    ms.filling->state = MM_SLOT_LOADED;
    ms.filling->id = served.id;
    if (served.id & MOTION_PACK) MenuModelFlag |= FLAG_MOTION;
    // The address shares a 32-bit field with 0 and NONE, so it must fit there and equal neither.
    if (served.target) *served.target = (s32)(uintptr_t)ms.filling;
    ms.filling = nullptr;
    clear_entry(served);
  }
  if (!served.target) {
    s32 i = 1;
    while (i < (s32)MENU_MODEL_QUEUE && !ms.entry[i].target) ++i;
    if (i == (s32)MENU_MODEL_QUEUE) return;
    served = ms.entry[i];
    clear_entry(ms.entry[i]);
  }
  const u8 kind = kind_of_id(served.id);
  if (!kind) return fail(served, "no such resource kind");
  sMenuModelSlot *slot = MenuModelMemoryGet(served.id, kind);
  if (!slot) return fail(served, "no free slot of its kind");
  // A slot keeps state 0 while it is being filled. It can't be picked twice, because no other
  // request starts until filling is cleared.
  ms.filling = slot;
  if (!MenuModelResourceLoad(served.id, slot, kind, served.owner)) {
    // Drops the files already queued for this slot before the slot is given up, so that no read
    // lands in it later.
    MenuLoadCancel();
    ms.filling = nullptr;
    free_slot(slot);
    fail(served, "its files could not be loaded into the slot");
  }
}

// ---- Draw types.

void ModelDrawTypeOpen01(sActor *a) {
  sMenuActorBlock *b = menu_actor_block(a);
  b->opacity += modelDrawOpen01Step;
  // The clamp gives exactly 1.0f, which the weapon task compares with == before it shows a weapon.
  if (b->opacity >= 1.0f) b->opacity = 1.0f, b->draw_type = nullptr;
}
void ModelDrawTypeClose01(sActor *a) {
  sMenuActorBlock *b = menu_actor_block(a);
  b->opacity -= modelDrawClose01Step;
  if (b->opacity <= 0.0f) b->opacity = 0.0f, b->draw_type = nullptr;
}
void ModelDrawTypeClose02(sActor *a) {
  sMenuActorBlock *b = menu_actor_block(a);
  const f32 next = b->opacity - modelDrawClose02Step;
  // Stops at the minimum instead of 0. An opacity already below it is raised to it: from 0 the
  // first step gives 0.2.
  if (next <= modelDrawClose02MinProgress)
    b->opacity = modelDrawClose02MinProgress, b->draw_type = nullptr;
  else
    b->opacity = next;
}
void MenuModelDrawTypeMain(sActor *a) {
  sMenuActorBlock *b = menu_actor_block(a);
  if (b->draw_type) b->draw_type(a);
}

// The engine's task calls these.
s32 tskMenuModelWeaponTaskMain(sTask *t);

// The creator's pointer is cleared first, since wiping the record also wipes back.
void end_task(sTask *t, sMenuModel *m) {
  if (m->back) *m->back = nullptr;
  zglTaskRemove(t);
  CreateInit(m);
}

// The weapon record a task holds, to run it once more as it ends.
sTask *task_of(sMenuModel *m) { return (sTask *)((u8 *)m - offsetof(sTask, work)); }

// Advances at most one state per call, from new through waiting and arrived to shown. An ending
// record skips the drawing and is torn down in the same call.
s32 tskMenuModelTaskMain(sTask *t) {
  sMenuModel *m = record_of(t);
  if (MenuModelFlag & FLAG_BREAK) m->state = MM_ENDING;
  switch (m->state) {
    case MM_NEW:
      m->page_step = 0;
      m->state = MM_WAITING;
      break;
    case MM_WAITING:
      if (m->slot) m->state = m->slot == NONE ? MM_ENDING : MM_ARRIVED;
      break;
    case MM_ARRIVED:
      MenuModelUnitActorSet(m);
      m->state = MM_SHOWN;
      break;
  }
  if (m->state != MM_ENDING) {
    // The page function also runs before the actor exists, so it has to cope with a null actor. If
    // it ends the model, this call still draws and the next one tears down.
    if (m->page) m->page(m, m->page_data);
    if (!m->actor) return 0;
    zglStudioChange(0);
    if (sCamera *c = zglStudioGetCamera2(1)) c->active = 1;
    sActor *a = m->actor;
    sMenuActorBlock *b = menu_actor_block(a);
    if (b->initialised) {
      MenuModelSubWindowMain(m);
      MenuModelNavelMove(m);
      MenuModelDrawTypeMain(a);
    } else {
      // The first pass starts the actor at the origin, unrotated, at scale 1 and with opacity 0,
      // so it stays invisible until a draw type raises the opacity.
      a->position = {0, 0, 0, 1};
      a->rotation[0] = a->rotation[1] = a->rotation[2] = 0;
      a->scale = {1, 1, 1, 1};
      memcpy(b->target_scale, &a->scale, sizeof b->target_scale);
      b->opacity = 0;
      memset(b->navel, 0, sizeof b->navel);
      b->navel[3] = 1;
      memset(b->target_rotation, 0, sizeof b->target_rotation);
      b->target_rotation[3] = 1;
    }
    ACT_updateMotion(a);
    ACT_modelDraw(a);
    if (!b->initialised) {
      b->initialised = 1;
      // The base position is taken after the first motion update, and only then does the model
      // count as ready.
      memcpy(b->base, &a->position, sizeof b->base);
      m->ready = 1;
    }
    return 0;
  }
  MenuModelSubWindowBreak(m);
  MenuModelResourceCancel3(m);
  MenuModelUnitDispose(m);
  if (m->back) *m->back = nullptr;
  for (sMenuModel *&w : m->weapon) {
    if (!w) continue;
    // Each weapon's task is run by hand to its end while this record is intact, because the weapon
    // reads its parent and the record is wiped below.
    w->state = MM_ENDING;
    tskMenuModelWeaponTaskMain(task_of(w));
    w = nullptr;
  }
  end_task(t, m);
  return 0;
}

// Character 7 shows one weapon in both hands: position 1 uses position 0's slot.
bool borrows(const sMenuModel *w) {
  return w->parent && w->parent->character == 7 && w->position == 1;
}

s32 tskMenuModelWeaponTaskMain(sTask *t) {
  sMenuModel *w = record_of(t);
  // MenuModelWeaponCreate detaches a replaced weapon by clearing its parent, and this line then
  // ends it.
  if (!w->parent) w->state = MM_ENDING;
  if (borrows(w) && !w->parent->weapon[0]) w->state = MM_ENDING;
  // borrows is false without a parent, so an orphan reads its own slot.
  const s32 slot = borrows(w) ? w->parent->weapon[0]->slot : w->slot;
  switch (w->state) {
    case MM_NEW:
      w->page_step = 0;
      w->state = MM_WAITING;
      break;
    case MM_WAITING:
      // A weapon waits until the body is fully opaque and then fades in by itself.
      if (slot == NONE)
        w->state = MM_ENDING;
      else if (slot && w->parent->actor && menu_actor_block(w->parent->actor)->opacity == 1.0f)
        w->state = MM_ARRIVED;
      break;
    case MM_ARRIVED:
      MenuModelWeaponActorSet(w->parent, w);
      if (w->actor) MenuModelDrawTypeSet(w->actor, MM_DRAW_FADE_IN);
      w->state = MM_SHOWN;
      w->ready = 1;
      break;
  }
  if (w->state != MM_ENDING) {
    if (w->page) w->page(w, w->page_data);
    if (w->actor) {
      // This steps the weapon's fade and its own motion; the task doesn't draw the weapon itself.
      MenuModelDrawTypeMain(w->actor);
      if (w->own_motion) ACT_updateMotion(w->actor);
    }
    return 0;
  }
  MenuModelResourceCancel3(w);
  MenuModelWeaponDispose(w);
  if (w->parent)
    for (sMenuModel *&p : w->parent->weapon)
      if (p == w) p = nullptr;
  end_task(t, w);
  return 0;
}

sMenuModel *new_record(zglTaskFunc f) {
  // Null without a task list or a free task. The zeroed record starts with slot 0, which its task
  // reads as still loading.
  if (!MenuModelTask) return nullptr;
  sTask *t = zglTaskEntryPrev(MenuModelTask, f, nullptr);
  if (!t) return nullptr;
  sMenuModel *m = record_of(t);
  CreateInit(m);
  return m;
}

// Characters 2 and 11 are settled first for every layout. Layout types above 9 then use
// dataCidGet, the small ones the table and fixed ids: 34 gives 0x4001 and 62 gives 0x4037. A
// result of 0 means no model.
u16 resource_of(s32 character) {
  if (character == 2) return MenuScenarioNoGet() <= 9 ? 14 : 2;
  if (character == 11) return 0x120;
  if (mem().type > 9) return character >= 0 && character <= 195 ? dataCidGet(character) : 0;
  if (character >= 34 && character <= 62) return zovu_eid_tbl[character - 34];
  if (character == 3) return 1;
  if (character == 29) return 0x2201;
  return 0;
}

sMenuModel *start_weapon(sMenuModel *model, void **back, s32 position) {
  UnitPara *u = (UnitPara *)model->unit;
  const s32 item = u->weapon[position];
  // Item 19 gets no weapon record; it only changes the motion and a render flag of the model's
  // actor.
  if (item == 19) {
    if (model->actor) {
      ACT_setMotion(model->actor, 2);
      model->actor->render_level |= 0x8;
    }
    return nullptr;
  }
  if (item <= 0 || item > 116) return nullptr;
  sMenuModel *w = new_record(tskMenuModelWeaponTaskMain);
  if (!w) return nullptr;
  w->position = (u8)position;
  w->mount = u->hand[position];
  // In a weapon record, character holds the weapon number after the exchange by mount, so 91 at
  // code 32 becomes 112. The resource is looked up from the unexchanged item.
  w->character = (u16)MenuRWeaponCheck(item, w->mount, 0);
  w->resource = dataWidGet(item);
  // A low byte of 0 means there is nothing to show. The parent links aren't set yet, so ending the
  // task is enough.
  if ((w->resource & 0xFF) == 0) {
    end_task(task_of(w), w);
    return nullptr;
  }
  model->weapon[position] = w;
  w->parent = model;
  w->back = (sMenuModel **)back;
  if (back) *back = w;
  if (model->character == 7 && position == 1) return w;
  MenuModelResourceRequest(&w->slot, w->resource, w);
  // Character 7's first weapon also creates the second. start_weapon reads the item from the unit,
  // so weapon[1] is set to weapon[0] for the call and then restored. The nested call returns
  // before requesting a load, as it borrows the first weapon's slot.
  if (model->character == 7 && position == 0) {
    const s16 keep = u->weapon[1];
    u->weapon[1] = u->weapon[0];
    start_weapon(model, nullptr, 1);
    u->weapon[1] = keep;
  }
  return w;
}

}  // namespace

extern "C" {

void *MenuModelOut[MENU_MODEL_OUTS];
sTaskList *MenuModelTask;
sMenuModelMemory MenuModelMemoryState;
u32 MenuModelFlag;
const f32 modelDrawOpen01Step = 0.1f, modelDrawClose01Step = 0.1f, modelDrawClose02Step = 0.1f,
          modelDrawClose02MinProgress = 0.2f;

u8 *MenuModelInit(u8 *work) {
  memset(MenuModelOut, 0, sizeof MenuModelOut);
  MenuModelFlag = 0;
  MenuModelResourceInit();
  MenuModelSubWindowinit();
  if (!work) {
    if (MenuModelTask) zglTaskInitial(MenuModelTask, MENU_MODEL_TASKS, nullptr);
    return nullptr;
  }
  // Rounds up to a multiple of 16, 0x1001 to 0x1010, so up to 15 bytes of the caller's memory go
  // unused.
  u8 *at = (u8 *)(((uintptr_t)work + 15) & ~(uintptr_t)15);
  MenuModelTask = (sTaskList *)at;
  return (u8 *)zglTaskInitial(at, MENU_MODEL_TASKS, nullptr);
}

void MenuModelMemoryInit(u8 *base, u32 size) {
  memset(&mem(), 0, sizeof mem());
  mem().type = -1;
  mem().base = base;
  mem().size = base ? size : 0;
}

// Zeroes the whole pool and every slot, so models using the previous layout must have ended before
// this call.
void MenuModelMemorySet(s32 type) {
  sMenuModelMemory &m = mem();
  MenuModelFlag = 0;
  for (sMenuModelSlot &s : m.slot) s = {};
  if (m.base) memset(m.base, 0, m.size);
  m.type = type;
  SlotLayout rows[MENU_MODEL_SLOTS];
  const s32 n = layout_of(type, rows);
  for (s32 i = 0; i < n; ++i) {
    sMenuModelSlot &s = m.slot[i];
    bool fits = m.base != nullptr;
    for (s32 k = 0; k < MM_AREAS; ++k) {
      const s32 at = rows[i].at[k];
      // Only the start of an area is checked here; area_room limits its length when a file is
      // loaded. A slot that doesn't fit is blanked and the others keep their places.
      if (at >= 0 && (u32)at >= m.size) fits = false;
      s.area[k] = at >= 0 && m.base ? m.base + at : nullptr;
    }
    if (!fits) {
      pc_log("menu: model slot %d of layout %d does not fit the pool", i, type);
      s = {};
      continue;
    }
    s.kind = rows[i].kind;
  }
}

void MenuModelMenuMotionLoad(void) {
  if (MenuModelFlag & FLAG_MOTION) return;
  const s32 type = mem().type;
  if (type == 10 || type == 12)
    MenuModelResourceRequest(&ms.motion_target, 0x8001, nullptr);
  else if (type == 11 || type == 20)
    MenuModelResourceRequest(&ms.motion_target, 0xA100, nullptr);
}

s32 MenuModelMenuMotionCheck(void) { return MenuModelFlag & FLAG_MOTION ? 1 : 0; }

sMenuModelSlot *MenuModelMenuMotionGet(void) {
  return MenuModelMenuMotionCheck() && ms.motion_target > 0 ? (sMenuModelSlot *)(uintptr_t)ms.motion_target : nullptr;
}

void MenuModelMain(void) {
  // The loader runs first, so tasks see a slot that was filled in the same call.
  MenuModelResourceMain();
  if (MenuModelTask) zglTaskExecute(MenuModelTask);
}

// One pass with the break flag ends every model together with its weapons, and the queue,
// sub-windows and outputs are reset after it.
void MenuModelAllBreak(void) {
  MenuModelFlag |= FLAG_BREAK;
  MenuModelMain();
  MenuModelFlag &= ~FLAG_BREAK;
  MenuModelResourceInit();
  MenuModelSubWindowinit();
  memset(MenuModelOut, 0, sizeof MenuModelOut);
}

void MenuModelCreate(void **back, s32 character) {
  if (character == 0) return;
  sMenuModel *m = new_record(tskMenuModelTaskMain);
  if (!m) return;
  m->character = (u16)character;
  m->resource = resource_of(character);
  // Only models in layouts above 9 with characters up to 32 get unit data, and
  // MenuModelWeaponCreate refuses a model without it.
  if (mem().type > 9 && character <= 32) m->unit = dataUnitOrgGet(character);
  m->back = (sMenuModel **)back;
  if (back) *back = m;
  if (m->resource == 0) {
    pc_log("menu: character %d has no menu model", character);
    // The task reads NONE as a failed load, ends itself and clears the caller's pointer.
    m->slot = NONE;
    return;
  }
  MenuModelResourceRequest(&m->slot, m->resource, nullptr);
}

sMenuModel *MenuModelWeaponCreate(sMenuModel *model, void **back, s32 position) {
  if (position < 0 || position > 2 || !model || !model->unit) return nullptr;
  const UnitPara *u = (const UnitPara *)model->unit;
  const s32 item = u->weapon[position];
  if (sMenuModel *old = model->weapon[position]) {
    // The same weapon is already there, compared after the exchange by mount, so it stays and null
    // is returned.
    if (old->character == MenuRWeaponCheck(item, u->hand[position], 0) && item) return nullptr;
    // The old weapon's loads and actor go now, while its record is left ending without a parent
    // for its own task to finish. The position is free for the new weapon at once.
    MenuModelResourceCancel2(old);
    MenuModelWeaponDispose(old);
    old->state = MM_ENDING;
    model->weapon[position] = nullptr;
    old->parent = nullptr;
  }
  if (item == 0) return nullptr;
  return start_weapon(model, back, position);
}

void MenuModelExtFuncSet(sMenuModel *model, MenuModelPageFunc function, void *data) {
  if (!model) return;
  model->page = function;
  model->page_data = data;
  model->page_step = 0;
}

void MenuModelDrawTypeSet(sActor *a, s32 type) {
  if (!a) return;
  sMenuActorBlock *b = menu_actor_block(a);
  switch (type) {
    case MM_DRAW_OPAQUE: b->opacity = 1.0f, b->draw_type = nullptr; break;
    case MM_DRAW_HIDDEN: b->opacity = 0.0f, b->draw_type = nullptr; break;
    // Fades only install a step function, so they continue from the current opacity instead of
    // jumping.
    case MM_DRAW_FADE_IN: b->draw_type = ModelDrawTypeOpen01; break;
    case MM_DRAW_FADE_OUT: b->draw_type = ModelDrawTypeClose01; break;
    case MM_DRAW_DIM: b->draw_type = ModelDrawTypeClose02; break;
  }
}

void MenuModelUnitOpen(sMenuModel *model, s32 type) {
  if (!model) return;
  MenuModelDrawTypeSet(model->actor, type);
  for (sMenuModel *w : model->weapon)
    if (w) MenuModelDrawTypeSet(w->actor, type);
}

void MenuModelWeaponOpen(sMenuModel *model, s32 type, s32 position) {
  if (model && position >= 0 && position < 3 && model->weapon[position])
    MenuModelDrawTypeSet(model->weapon[position]->actor, type);
}

void MenuModelUnitBreak(sMenuModel *model) {
  if (!model) return;
  // Waiting requests are dropped at once, but the actor and the record last until the model's task
  // next runs.
  MenuModelResourceCancel3(model);
  model->state = MM_ENDING;
}

}  // extern "C"

sMenuActorBlock *menu_actor_block(sActor *a) { return (sMenuActorBlock *)a->work; }

bool menu_model_close_steps(sMenuModel *m, s32 draw_type) {
  // A page starts closing by setting step 30; step 31 then waits for opacity 0. The draw type must
  // therefore reach 0: MM_DRAW_DIM stops at 0.2 and would never finish. False means the page's own
  // steps go on.
  if (m->page_step == 30) {
    MenuModelUnitOpen(m, draw_type);
    m->page_step = 31;
    return true;
  }
  if (m->page_step != 31) return false;
  if (!m->actor || menu_actor_block(m->actor)->opacity <= 0.0f) MenuModelUnitBreak(m);
  return true;
}

void menu_model_sync_reads_for_tests(bool on) { ms.sync_reads = on; }

u16 menu_model_queued_for_tests(s32 entry) {
  return entry >= 0 && entry < (s32)MENU_MODEL_QUEUE && ms.entry[entry].target ? ms.entry[entry].id : 0;
}
