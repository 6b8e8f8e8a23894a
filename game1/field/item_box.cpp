/*
 * Runs field treasure as map units: the Init functions give a unit its model, collision matrix and
 * update function, and the update functions step its state. Taking something starts a task that
 * sets the taken flag, adds the contents to the inventory, opens a message window and waits for it
 * to close. When it closes, the task puts the linked unit in state 5, which sends a risen symbol
 * flying to the player. The serial in uwa.kind ties these together, selecting both the table entry
 * and the taken flag that stops a later Init from offering the treasure again. GAME_FLAG_ITEM_GET
 * marks a message in progress and holds off further pickups.
 */
#include "game1/field/item_box.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/flags.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/sound.h"
#include "game1/field/field_frame.h"
#include "game1/field/field_script.h"
#include "game1/field/map.h"
#include "game1/field/shoot.h"
#include "game1/field/uwamono.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "game1/stage/resource.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "platform/console/log.h"

namespace {

constexpr s32 kSpecialFirst = 0x7033, kSpecialLast = 0x7037;
// Id 0x7000 has its model chosen from its table entry; ids 0x7009-0x700E name their model
// directly.
constexpr s32 kSymbolByEntry = 0x7000, kMoneySymbol = 0x7009, kSymbolLast = 0x700E;
constexpr s32 kBoxModel = 4, kBigBoxModel = 7, kSymbolModelFirst = 8;
// Also the number of frames a broken map part blinks in MAP_updateUnitItem.
constexpr s16 kLidFrames = 16;

// The colour marks around an event item's name.
const char kColourOn[] = "\x0c\x32\x9b\xbe", kColourOff[] = "\x0c\x80\x80\x80";

// Work of the item-get task, after the field task head.
struct ItemGetWork {
  // Must stay first, because the struct is laid straight over the task's work area.
  sFieldTaskHead head;
  sMapUnit *unit;
  s32 serial;
  // Nothing sets this before the task's first run, so the work area has to arrive zeroed.
  s32 started;
  s32 kind;
  s32 index;
  const char *name;
  u16 *window;  // the window's state, 2 once closed
};
static_assert(sizeof(ItemGetWork) <= sizeof(((sTask *)nullptr)->work));

// An id of -1 marks the slot as empty, which is what MAP_updateUnitItem tests on the unit it waits
// for. The uwa fields are left as they are: taskItemGet still reads them when the message closes,
// after a picked-up symbol has been freed.
void free_unit(sMapUnit *u) {
  u->id = -1;
  u->update = nullptr;
  u->draw = nullptr;
}

// An index outside the table, such as the -1 SetItemSymbolRsrc starts with, leaves the unit
// without a model instead of failing.
void set_resident(sMapUnit *u, s32 k) {
  if (k < 0 || k >= UWA_RESIDENT_MODELS) {
    u->model = nullptr;
    u->textures = nullptr;
    return;
  }
  u->model = uwares_tbl[k];
  u->textures = ztxres_tbl[k];
  if (u->model) MDL_create(&u->model_record, u->model);
}

// Gives null both for "no link" (-1, silent) and for an index out of range or equal to the unit's
// own (logged), so callers need one test only.
sMapUnit *linked(const sMapUnit *u) {
  const s32 l = u->uwa.link_unit;
  if (l == -1) return nullptr;
  if (l < 0 || l >= MAP_UNIT_COUNT || l == u->index) {
    pc_log("map: unit %d links unit %d, outside 0-%d; no link", u->index, l, MAP_UNIT_COUNT - 1);
    return nullptr;
  }
  return &MapUnit[l];
}

void play(const sMapUnit *u, s32 id) {
  if (id >= 0) zglSoundEffectNormalID(id, u->index + 1);
}

ZglMatrix *lid_matrix(const sMapUnit *u) { return (ZglMatrix *)u->part; }

// Rebuilds the lid matrix from identity, the hinge position kept in unit->work and a turn about X.
// It overwrites the matrix inside the model, so unit->work must be filled first.
void set_lid(sMapUnit *u, f32 angle) {
  ZglMatrix *lid = lid_matrix(u);
  if (!lid) return;
  zglMatrixStackPushUnit();
  zglMatrixStackTrans(&u->work);
  if (angle != 0.0f) zglMatrixStackRotX(angle);
  zglMatrixStackSave(lid);
  zglMatrixStackPop(1);
}

// The first steps of both symbols: placed, collidable as the block says.
void symbol_place(sMapUnit *u) {
  map_unit_matrix(u, &u->world, false);
  // Points at the unit's own matrix, so collision follows later rebuilds of world.
  u->collision = &u->world;
  if (u->uwa.shape < 0) u->uwa.shape = UWA_SHAPE_NONE;
}

// On true the unit is already freed and the caller must return at once. The line is a printf
// format taking one integer.
bool serial_refused(sMapUnit *u, const char *line) {
  if (u->uwa.kind >= 0 && u->uwa.kind < ITEM_BOX_SERIALS) return false;
  printf(line, u->uwa.kind);
  free_unit(u);
  return true;
}

// Cuts the text to the space left; out must already hold a terminated string.
void append(char *out, u32 size, const char *text) {
  const size_t n = strlen(out);
  if (n + 1 < size) snprintf(out + n, size - n, "%s", text);
}

// The name, coloured for event items, bounded to 128 bytes of its own.
void name_text(s32 kind, const char *name, char *out, u32 size) {
  out[0] = 0;
  char plain[EVT_ITEM_RECORD_BYTES + 1];
  snprintf(plain, sizeof plain, "%s", name ? name : "");
  if (kind == ITEM_KIND_EVENT) append(out, size, kColourOn);
  append(out, size, plain);
  if (kind == ITEM_KIND_EVENT) append(out, size, kColourOff);
}

// The flag goes up even when no window could be opened. window_closed counts a missing window as
// closed, so the task then finishes in the same run and lowers it again.
void open_window(ItemGetWork *w, const char *text) {
  w->window = field_item_window(text);
  if (!w->window) pc_log("field: no message window for \"%s\": the item-get message is not shown", text);
  GameLoopState.flags |= GAME_FLAG_ITEM_GET;
}

bool window_closed(const ItemGetWork *w) { return !w->window || *w->window == 2; }

ItemGetWork *start_task(zglTaskFunc fn) {
  sTask *t = game_task_add(fn);
  return t ? (ItemGetWork *)t->work : nullptr;
}

}  // namespace

const ItemBoxEntry *item_box_entry(s32 serial) {
  if (serial < 0 || serial >= ITEM_BOX_SERIALS) return nullptr;
  // The table is addressed by byte offset: serial 3 starts at 24.
  return (const ItemBoxEntry *)&ItemBoxTbl[serial * sizeof(ItemBoxEntry)];
}

s32 item_box_money(const ItemBoxEntry &e) {
  // Built byte by byte, low byte first: E8 03 00 00 gives 1000.
  return (s32)((u32)e.money[0] | (u32)e.money[1] << 8 | (u32)e.money[2] << 16 | (u32)e.money[3] << 24);
}

// The serial is not checked here; the Init functions check its range before asking.
bool item_taken(s32 serial) { return zglFlagsGet1(ITEM_TAKEN_FLAG + (u32)serial) != 0; }

void item_get_text(const ItemBoxEntry &e, const char *name, char *out, u32 size) {
  // The 16 spare bytes hold the two 4-byte colour marks and the terminator around the longest
  // name.
  char shown[EVT_ITEM_RECORD_BYTES + 16];
  name_text(e.kind, name, shown, sizeof shown);
  const s32 money = item_box_money(e);
  // The clamp keeps count / 10 a single digit for the strno lookup below.
  const s32 count = e.count > (s8)ITEM_COUNT_MAX ? (s32)ITEM_COUNT_MAX : e.count;
  // Money takes precedence over the item. A negative count is worded like one, and 25 is written
  // with strno[2] followed by strno[5].
  if (money != 0)
    snprintf(out, size, "Obtained %d G.", money);
  else if (count == 1 || count < 0)
    snprintf(out, size, "Obtained %s.", shown);
  else if (count < 10)
    snprintf(out, size, "Obtained %s %s.", strno[count], shown);
  else
    snprintf(out, size, "Obtained %s%s %s", strno[count / 10], strno[count % 10], shown);
}

extern "C" {

sTask *item_get_start(s32 serial, sMapUnit *unit) {
  ItemGetWork *w = start_task(taskItemGet);
  if (!w) return nullptr;
  w->unit = unit;
  w->serial = serial;
  // start_task returns the work area, so step back to the task that contains it.
  return (sTask *)((u8 *)w - offsetof(sTask, work));
}

// The first run takes the entry and opens the window; later runs wait for it to close, then tidy
// up. The first run goes on to the window test, so without a window everything ends in one call.
s32 taskItemGet(sTask *task) {
  ItemGetWork *w = (ItemGetWork *)task->work;
  // Repeated on each run, so a battle request made while the message is up is dropped.
  GameLoopState.battleRequest = 0;
  if (!w->started) {
    w->started = 1;
    const ItemBoxEntry *e = item_box_entry(w->serial);
    if (!e) {
      pc_log("field: an item-get of serial %d, outside 0-%d: nothing taken", w->serial, ITEM_BOX_SERIALS - 1);
      zglTaskRemove(task);
      return 0;
    }
    // Set whatever the entry holds, so a money entry or one with a negative count also counts as
    // taken.
    zglFlagsSet1(ITEM_TAKEN_FLAG + (u32)w->serial, 1);
    w->kind = e->kind;
    w->index = e->index;
    const char *name = item_box_money(*e) ? nullptr : GetItemName(e->kind, e->index);
    char text[256];
    item_get_text(*e, name, text, sizeof text);
    if (const s32 money = item_box_money(*e)) {
      dataMoneyBoxInc(money);
    } else if (e->count < 0) {
      pc_log("field: item box serial %d holds count %d: nothing added", w->serial, e->count);
    } else {
      const s32 n = e->count > (s8)ITEM_COUNT_MAX ? (s32)ITEM_COUNT_MAX : e->count;
      // dataBoxInc refuses once the counter is full, so units beyond the maximum are lost without
      // a message.
      for (s32 i = 0; i < n; i++) dataBoxInc(e->kind, e->index);
      if (field_log_on())
        pc_log("field: item box serial %d: kind %d, index %d, %d now", w->serial, e->kind, e->index,
               dataBoxChk(e->kind, e->index));
    }
    open_window(w, text);
  }
  if (!window_closed(w)) return 0;
  GameLoopState.flags &= ~GAME_FLAG_ITEM_GET;
  if (sMapUnit *u = w->unit) {
    if (u->uwa.callback_arg != -1) field_call_method_i("itemget", u->uwa.callback_arg);
    // State 5 starts the flight to the player in MAP_updateUnitSpecialSymbol.
    if (sMapUnit *l = linked(u)) l->state = 5;
  }
  zglTaskRemove(task);
  return 0;
}

// Only shows the message: CreateEvtItemGetTask has already added the item.
s32 taskEvtItemGet(sTask *task) {
  ItemGetWork *w = (ItemGetWork *)task->work;
  GameLoopState.battleRequest = 0;
  if (!w->started) {
    w->started = 1;
    char shown[EVT_ITEM_RECORD_BYTES + 16], text[256];
    name_text(w->kind, w->name, shown, sizeof shown);
    snprintf(text, sizeof text, "Obtained %s.", shown);
    open_window(w, text);
  }
  if (!window_closed(w)) return 0;
  GameLoopState.flags &= ~GAME_FLAG_ITEM_GET;
  zglTaskRemove(task);
  return 0;
}

// Returns 0 with no message when the item cannot be added. If only the task fails to start it
// still returns 1, since the item is in the box by then.
s32 CreateEvtItemGetTask(s32 group, s32 index) {
  if (!dataBoxInc(group, index)) return 0;
  ItemGetWork *w = start_task(taskEvtItemGet);
  if (!w) return 1;
  w->kind = group;
  w->index = index;
  // The pointer is kept, not the text, so it must stay valid until the task's first run.
  w->name = GetItemName(group, index);
  // Raised here and not left to the task's first run, so no item symbol is picked up in between.
  GameLoopState.flags |= GAME_FLAG_ITEM_GET;
  return 1;
}

void InitItemBox(sMapUnit *unit) {
  UwaParam &p = unit->uwa;
  if (unit->id == 0x7008) {
    set_resident(unit, kBigBoxModel);
    p.sound = 57;
  } else {
    set_resident(unit, kBoxModel);
    if (unit->id == 0x7005) p.sound = 6;
  }
  unit->part = nullptr;
  // Matrix 1 is the lid, so a model with fewer than two parts or nodes gets none and set_lid does
  // nothing for it.
  if (unit->model && unit->model->parts >= 2 && unit->model->nodes >= 2) {
    ZglMatrix *lid = &lex_matrices(unit->model)[1];
    unit->part = lid;
    // Remembers the hinge position, since set_lid overwrites the matrix it is read from.
    unit->work = {lid->m[3][0], lid->m[3][1], lid->m[3][2], 1};
    set_lid(unit, 0.0f);
  }
  if (p.shape < 0) p.shape = UWA_SHAPE_BOX;
  p.aimable = 0;
  unit->half_size = {0.3f, 0.5f, 0.2f, unit->half_size.w};
  map_unit_matrix(unit, &unit->world, false);
  unit->collision = &unit->world;
  unit->update = MAP_updateUnitItemBox;
  unit->draw = MAP_drawUnitItemBox;
  unit->flags = UNIT_TAG_ITEM_BOX | UNIT_F_OBJECT | UNIT_F_HIDDEN;
  p.signal = 0;
  unit->counter = unit->count = 0;
  unit->state = 0;
  // The linked symbol waits hidden at the box until the box opens.
  if (sMapUnit *l = linked(unit)) {
    l->flags |= UNIT_F_HIDDEN;
    l->position = unit->position;
  }
  if (p.kind < 0 || p.kind >= ITEM_BOX_SERIALS) {
    printf("ItemBox serial error!! %d\n", p.kind);
    free_unit(unit);
    return;
  }
  // A box taken earlier starts in the open state with its lid already turned by 16 / 9, about 1.78
  // radians.
  if (item_taken(p.kind)) {
    unit->counter = kLidFrames;
    unit->state = 3;
    ClearUwamonoEffect(unit);
  }
}

void MAP_updateUnitItemBox(sMapUnit *unit) {
  unit->flags |= UNIT_F_HIDDEN;
  UwamonoCommonFunc(unit);
  UwaParam &p = unit->uwa;
  // State 0 waits for the signal, 1 starts the item-get, 2 opens the lid and 3 stays open.
  switch (unit->state) {
    case 0:
      if (p.signal != 1) break;
      unit->state = 1;
      play(unit, p.sound);
      break;
    case 1:
      unit->counter++;
      item_get_start(p.kind, unit);
      unit->state = 2;
      if (sMapUnit *l = linked(unit)) {
        // Starts the symbol's rise from where the box is now.
        l->uwa.signal = 1;
        l->position = unit->position;
      }
      break;
    case 2:
      // The counter enters at 1 and leaves at 17, where the lid rests.
      if (++unit->counter > kLidFrames) unit->state = 3;
      break;
    case 3: ClearUwamonoEffect(unit); break;
    default: break;
  }
}

void MAP_drawUnitItemBox(sMapUnit *unit) {
  if (!unit->model) return;
  // One radian per 9 frames, so a counter of 17 gives about 1.89.
  set_lid(unit, (f32)unit->counter / 9.0f);
  if (unit->textures) nmlModelSetTexture((const ZtxTexture *)unit->textures);
  nmlModelSetPlace(&unit->world);
  nmlModelSetMapClip(1);
  nmlModelEntry(unit->model);
  // The resident model is shared with the other boxes.
  set_lid(unit, 0.0f);
}

void SetItemSymbolRsrc(sMapUnit *unit) {
  s32 k = -1;
  if (unit->id >= kMoneySymbol && unit->id <= kSymbolLast) {
    // Id 0x700A, for example, gives model 9.
    k = kSymbolModelFirst + unit->id - kMoneySymbol;
  } else if (unit->id == kSymbolByEntry) {
    if (const ItemBoxEntry *e = item_box_entry(unit->uwa.kind)) {
      if (item_box_money(*e)) {
        // Changing the id makes later calls take the direct branch above.
        unit->id = kMoneySymbol;
        k = kSymbolModelFirst;
      } else {
        switch (e->kind) {
          case ITEM_KIND_ITEM: k = e->count > 14 ? 10 : 9; break;
          case ITEM_KIND_WEAPON: k = e->count < 70 ? 11 : 12; break;
          case ITEM_KIND_BULLET: k = 12; break;
          case ITEM_KIND_ACCESSORY: k = 11; break;
          case ITEM_KIND_EVENT: k = 13; break;
          default: break;
        }
      }
    }
  }
  // Still -1 when nothing matched, which leaves the symbol without a model.
  set_resident(unit, k);
}

void InitItemSymbol(sMapUnit *unit) {
  symbol_place(unit);
  unit->update = MAP_updateUnitItemSymbol;
  unit->flags = UNIT_TAG_ITEM_SYMBOL | UNIT_F_OBJECT;
  // These ids carry no serial to check and get no model here; they only wait for their signal.
  if (unit->id >= kSpecialFirst && unit->id <= kSpecialLast) {
    unit->update = MAP_updateUnitSpecialSymbol;
    return;
  }
  if (serial_refused(unit, "ItemSymbol serial error!! %d\n")) return;
  if (item_taken(unit->uwa.kind)) {
    ClearUwamonoEffect(unit);
    free_unit(unit);
    return;
  }
  SetItemSymbolRsrc(unit);
}

// Starts hidden and, unlike InitItemSymbol, checks neither the serial nor the taken flag: the box
// it belongs to does that.
void InitSpecialSymbol(sMapUnit *unit) {
  symbol_place(unit);
  unit->update = MAP_updateUnitSpecialSymbol;
  unit->flags = UNIT_TAG_ITEM_SYMBOL | UNIT_F_OBJECT | UNIT_F_HIDDEN;
  SetItemSymbolRsrc(unit);
}

void MAP_updateUnitItemSymbol(sMapUnit *unit) {
  unit->rotation[1] += 0.05f;
  UwamonoCommonFunc(unit);
  // The unit is freed one update after the pickup.
  if (unit->state == 1) {
    free_unit(unit);
    return;
  }
  if (unit->state != 0) return;
  const sActor *pl = GameLoopState.player;
  // While a message is up nothing is picked up, so two symbols side by side are taken one after
  // the other.
  if (!pl || (GameLoopState.flags & GAME_FLAG_ITEM_GET)) return;
  if (!(zglPointLength(&pl->position, &unit->position) < 0.8f)) return;
  item_get_start(unit->uwa.kind, unit);
  unit->state = 1;
  unit->flags |= UNIT_F_HIDDEN;
  play(unit, 6);
  // The task has not opened its window yet, so the flag is raised here to stop another symbol from
  // being taken meanwhile.
  GameLoopState.flags |= GAME_FLAG_ITEM_GET;
}

void MAP_updateUnitSpecialSymbol(sMapUnit *unit) {
  ZglVector &s = unit->scale;
  switch (unit->state) {
    case 0:
      if (unit->uwa.signal != 1) break;
      unit->state = 1;
      s = {0, 0, 0, 1};
      unit->flags &= ~UNIT_F_HIDDEN;
      unit->counter = 0;
      break;
    case 1: {
      unit->rotation[1] += 0.05f;
      unit->position.y += 0.03f;
      unit->counter++;
      // Full size is passed on the 17th update (17 * 0.06 = 1.02), about 0.51 above the start.
      const f32 k = (f32)unit->counter * 0.06f;
      s = {k, k, k, 1};
      if (k > 1.0f) {
        s = {1, 1, 1, 1};
        unit->state = 2;
        // The top of the rise and its length in frames are kept for the flight in state 5.
        unit->work = unit->position;
        unit->count = unit->counter;
      }
      break;
    }
    case 2: unit->rotation[1] += 0.05f; break;
    case 5: {
      const sActor *pl = GameLoopState.player;
      // The count is set when the rise ends; testing it also avoids dividing by zero.
      if (pl && unit->count > 0) {
        const ZglVector &P = pl->position;
        // Runs from 1 at the top of the rise down to 0 at a point 1.2 above the player's position,
        // which is read afresh each time so the symbol follows a moving player.
        const f32 t = (f32)unit->counter / (f32)unit->count;
        unit->position.x = (unit->work.x - P.x) * t + P.x;
        unit->position.z = (unit->work.z - P.z) * t + P.z;
        unit->position.y = (unit->work.y - (P.y + 1.2f)) * t + P.y + 1.2f;
      }
      unit->rotation[1] += 0.05f;
      unit->counter--;
      const f32 k = (f32)unit->counter * 0.06f;
      s = {k, k, k, 1};
      // After a 17-frame rise the scale reaches 0 on the 17th update and the unit is freed on the
      // 18th.
      if (k < 0.0f) free_unit(unit);
      break;
    }
    default: break;
  }
}

void MAP_updateUnitItem(sMapUnit *unit) {
  const s32 wait = unit->wait_unit;
  // Idle until the awaited unit's slot is empty; an index out of range or its own means no wait.
  if (wait >= 0 && wait < MAP_UNIT_COUNT && wait != unit->index && MapUnit[wait].id != -1) return;
  unit->flags &= ~UNIT_F_HIDDEN;
  DrawActiveCursol(unit);
  unit->rotation[1] += 0.05f;
  if (unit->state == 0 && unit->signal == 1) unit->state = 1;
  if (unit->state != 1) return;
  unit->counter++;
  const sMapResource *m = (const sMapResource *)GameLoopState.mapResource;
  const bool part = m && m->model && map_part_matrix(unit->id);
  if (unit->counter > kLidFrames) {
    // Hidden for good before the unit goes, since the part belongs to the map model and outlives
    // it.
    if (part) nmlModelSetPartsVisible(m->model, unit->id, 0);
    if (printflg) printf("unit koware delete id=0x%x serial=%d\n", (u32)unit->id, unit->index);
    unit->flags = 0;
    free_unit(unit);
    return;
  }
  // Shown on odd counts and hidden on even ones, which makes the blinking.
  if (part) nmlModelSetPartsVisible(m->model, unit->id, unit->counter & 1);
}

}  // extern "C"
