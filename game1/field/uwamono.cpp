/*
 * Sets up and runs the objects placed on the map: breakable parts of the map model, and separate
 * units such as traps, item boxes and symbols. A unit from Unit_CreateUwamono starts with
 * InitUwamono as its update, so its first update picks the set-up for its type and installs the
 * lasting handler. A breakable part waits in state 0 for a signal, then moves to state 1, plays
 * its effects and frees its slot. Units and enemies linked to it watch that state and appear when
 * it changes. Models for the resident ids share one fixed memory area, which InitUwamonoSys must
 * fill before units take models from it.
 */
#include "game1/field/uwamono.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/field/geometry.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/engine/cd.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/field/door.h"
#include "game1/field/drill.h"
#include "game1/field/enepc.h"
#include "game1/field/field_script.h"
#include "game1/field/item_box.h"
#include "game1/field/map.h"
#include "game1/field/shoot.h"
#include "game1/field/trap.h"
#include "game1/field/vibration.h"
#include "game1/nml/nml.h"
#include "game1/stage/resource.h"
#include "game1/stage/resource_internal.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/items.h"
#include "platform/console/log.h"

namespace {

constexpr s32 kModelIds = 0x1000;  // ids below are parts of the map model
// Id 0x7001 takes row 0 of the resident tables and 0x700E row 13.
constexpr s32 kResidentFirst = 0x7001, kResidentLast = 0x700E;
// Wider than the ids with a resident row: Unit_CreateUwamono loads no model file for anything in
// this range.
constexpr s32 kResidentRangeFirst = 0x7000, kResidentRangeLast = 0x7013;
constexpr s32 kNoModelId = 0x7012;
constexpr f32 kNoGround = UNDU_NO_GROUND;

// The order is fixed by the ids: row k belongs to id 0x7001 + k. The save and shop symbols also
// pick rows 5 and 6 by number.
const char *const kResidentNames[UWA_RESIDENT_MODELS] = {
    "data\\obj\\muobj\\MU_001", "data\\obj\\muobj\\MU_002", "data\\obj\\muobj\\MU_003", "data\\obj\\muobj\\MU_004",
    "data\\obj\\muobj\\Tre_001", "data\\obj\\muobj\\Save_P", "data\\obj\\muobj\\Shop_P", "data\\obj\\muobj\\Tre_002",
    "data\\obj\\muobj\\MU_009", "data\\obj\\muobj\\MU_010", "data\\obj\\muobj\\MU_011", "data\\obj\\muobj\\MU_012",
    "data\\obj\\muobj\\MU_013", "data\\obj\\muobj\\MU_014"};

// The developers' lines, in their own EUC-JP text.
const char kOverflowLine[] =
    "\xa2\xa3\xa2\xa3\xa2\xa3\xbe\xe5\xca\xaa\xbe\xef\xc3\xf3\xca\xaa\xa5\xaa\xa1\xbc\xa5\xd0\xa1\xbc\xa5\xd5\xa5\xed"
    "\xa1\xbc %dK byte\xa2\xa3\xa2\xa3\xa2\xa3\n";
const char kResidentLoadLine[] = "\xbe\xef\xc3\xf3\xbe\xe5\xca\xaa\xa5\xed\xa1\xbc\xa5\xc9 %x\n";
const char kBadPartLine[] =
    "\xb2\xf5\xa4\xec\xca\xaa\xc0\xb8\xc0\xae\xa5\xa8\xa5\xe9\xa1\xbc \xa5\xd1\xa1\xbc\xa5\xc4\xa5\xca\xa5\xf3\xa5\xd0"
    "\xa1\xbc\xa4\xac\xc9\xd4\xc0\xb5\xa4\xc7\xa4\xb9 %d\n";

// Rows 0-8 are boxes with effects 601-609; their sizes and every later row
// come only with the release data: a row without a size takes the block's
// explicit size, a row without an effect 601.
constexpr s32 kDefaultEffect = 601;
constexpr KowareKind box_row(s32 effect) {
  KowareKind r{};
  r.shape = UWA_SHAPE_BOX;
  r.effect = effect;
  return r;
}

const sMapResource *map_res() { return (const sMapResource *)GameLoopState.mapResource; }

// A null matrix means the loaded map model has no such part, so this has to hold before a part's
// matrix is read.
bool part_in_range(s32 id) { return map_part_matrix(id) != nullptr; }

// Does nothing without a map model or for an id that is not one of its parts.
void show_part(s32 id, bool show) {
  const sMapResource *m = map_res();
  if (m && m->model && part_in_range(id)) nmlModelSetPartsVisible(m->model, id, show ? 1 : 0);
}

// An id of -1 marks the slot as free, and the loops over MapUnit skip it. Other fields keep their
// last values.
void free_unit(sMapUnit *u) {
  u->id = -1;
  u->update = nullptr;
}

// Reads one resident file into what is left of the area: its 16-byte
// aligned size, 0 when absent, -1 when it did not fit (nothing kept).
s32 read_resident(const char *name, const char *ext, u32 used, u32 *needed) {
  char path[64];
  snprintf(path, sizeof path, "%s%s", name, ext);
  const u32 room = UWA_RESIDENT_BYTES - used;
  const s32 n = res_read_disc(path, uwamono_dat + used, room);
  if (n == -2) {
    s32 size = 0;
    // Asks again with no room at all, just to learn the file's size, so that the overflow line can
    // tell how much memory would have been enough.
    zgl_cd_read_within(path, uwamono_dat + used, 0, &size);
    *needed += size > 0 ? (u32)size : 0u;
    return -1;
  }
  // Rounding up keeps the next file aligned: 100 bytes read take up 112. A missing or empty file
  // gives 0.
  return n > 0 ? (s32)res_align((u32)n, 16) : 0;
}

// The item files: what was read, the rest zero.
void read_table(const char *path, u8 *table, u32 bytes) {
  // Cleared first, so that each early return below leaves an empty table and a short file leaves
  // zeros after its data.
  memset(table, 0, bytes);
  u32 room = 0;
  const u32 scratch = res_scratch(&room);
  if (!scratch) {
    pc_log("map: %s: no work memory to read it in; the table stays empty", path);
    return;
  }
  u8 *work = (u8 *)(uintptr_t)scratch;
  const s32 n = res_read_disc(path, work, room);
  if (n <= 0) {
    pc_log("map: %s could not be read; the table stays empty", path);
    return;
  }
  // The file is read whole into the work memory and cut here, so one longer than the table cannot
  // write past its end.
  memcpy(table, work, (u32)n < bytes ? (u32)n : bytes);
}

// The first effect shown or not.
void show_effect(sMapUnit *u, bool on) {
  if (u->effects[0]) ((EffectScheduler *)u->effects[0])->visible = on ? 1 : 0;
}

// Breakable parts point at the map model's own matrix; units without a collision matrix use their
// world matrix.
const ZglMatrix &axes(const sMapUnit &u) { return u.collision ? *u.collision : u.world; }

// Queries with a copy of the position, so the unit itself stays where it is.
f32 ground_under(const sMapUnit *u, u16 flags) {
  sUnduParam p;
  UnduParamInit(&p);
  p.flags = (u16)(p.flags | flags);
  if (u->uwa.ground_mode) p.flags |= UNDU_MOVING_FLOORS;
  ZglVector at = u->position;
  return UnduCheck(&at, nullptr, &p);
}

// Shared set-up of the symbols. It replaces the flags outright, so flags set earlier are lost, and
// makes the symbol impossible to aim at. A resident row of -1 gives a symbol without a model.
void symbol_common(sMapUnit *u, u32 tag, s32 resident, const char *line) {
  map_unit_matrix(u, &u->world, false);
  u->collision = &u->world;
  if (u->uwa.shape < 0) u->uwa.shape = UWA_SHAPE_NONE;
  u->uwa.aimable = 0;
  u->flags = UNIT_F_OBJECT | tag;
  if (resident >= 0) {
    u->model = uwares_tbl[resident];
    u->textures = ztxres_tbl[resident];
    if (u->model) MDL_create(&u->model_record, u->model);
  } else {
    u->model = nullptr;
    u->textures = nullptr;
  }
  if (printflg) printf(line, u->position.x, u->position.y, u->position.z);
}

// The block's explicit size as the half size, when it gives one.
bool explicit_size(sMapUnit *u) {
  const UwaParam &p = u->uwa;
  // Only the width decides whether a size was given; with zero or less there the height and depth
  // are ignored.
  if (!(p.size[0] > 0.0f)) return false;
  ZglVector &h = u->half_size;
  // Width and depth are halved but the height is kept whole, because hits are measured upwards
  // from the unit's base. A size of 2, 3, 4 becomes 1, 3, 2.
  h = {p.size[0] / 2, p.size[1], p.size[2] / 2, h.w};
  if (printflg) printf("SetSize\nx=%f y=%f z=%f\n", h.x, h.y, h.z);
  return true;
}

}  // namespace

extern "C" {

alignas(16) u8 uwamono_dat[UWA_RESIDENT_BYTES];
LexModel *uwares_tbl[UWA_RESIDENT_MODELS];
void *ztxres_tbl[UWA_RESIDENT_MODELS];
const KowareKind KowareKind_t[KOWARE_KINDS] = {box_row(601), box_row(602), box_row(603), box_row(604), box_row(605),
                                               box_row(606), box_row(607), box_row(608), box_row(609)};
u8 ItemBoxTbl[ITEM_BOX_TABLE_BYTES];
ExmWind uwaWind;
s32 printflg;

void InitUwamonoSys(void) {
  u32 used = 0, needed = 0;
  bool over = false;
  for (int k = 0; k < UWA_RESIDENT_MODELS; k++) {
    uwares_tbl[k] = nullptr;
    ztxres_tbl[k] = nullptr;
    const u32 at = used;
    const s32 lex = read_resident(kResidentNames[k], ".lex", used, &needed);
    if (lex < 0) over = true;
    // An absent or oversized model leaves its row null and uses no memory, so the loop goes on
    // with the next name.
    if (lex <= 0) continue;
    const s32 ztx = read_resident(kResidentNames[k], ".ztx", at + (u32)lex, &needed);
    if (ztx < 0) {
      // The model without its textures is left out too.
      over = true;
      needed += (u32)lex;
      continue;
    }
    uwares_tbl[k] = (LexModel *)(uwamono_dat + at);
    if (ztx > 0) ztxres_tbl[k] = uwamono_dat + at + lex;
    // The area only advances once both files are settled. When the textures did not fit, the next
    // model is read over this one's bytes.
    used = at + (u32)lex + (u32)ztx;
  }
  if (over)
    printf(kOverflowLine, (int)((used + needed + 1023) / 1024));
  else
    printf("use uwamono dat=%dK byte obj count=%d\n", (int)(used / 1024), UWA_RESIDENT_MODELS);
  read_table("data\\quellit\\itembox.dat", ItemBoxTbl, sizeof ItemBoxTbl);
  read_table("data\\quellit\\evtitem.dat", &EvtItemTbl[0][0], sizeof EvtItemTbl);
  // Ends each record with a zero byte, so a name that fills its record still reads as a finished
  // string.
  for (u8 *name : EvtItemTbl) name[EVT_ITEM_RECORD_BYTES - 1] = 0;
  GameLoopState.shootFlags |= 0x3;
  GameLoopState.shootRange = 3.0f;
}

void MAP_LoadUwamonoResource(sMapUnit *unit, s32 id) {
  printf(kResidentLoadLine, (u32)id);
  if (!unit || id < kResidentFirst || id > kResidentLast) return;
  const int k = id - kResidentFirst;
  unit->model = uwares_tbl[k];
  unit->textures = ztxres_tbl[k];
  if (unit->model) MDL_create(&unit->model_record, unit->model);
}

// Makes a unit with its parameters at "not given" (-1) and leaves the set-up to its first update.
// The caller fills in type, position and the rest in between; a type still UWA_NULL by then frees
// the unit. Returns null when no slot is left.
sMapUnit *Unit_CreateUwamono(s32 index, s32 id) {
  sMapUnit *u = nullptr;
  // A map part exists once in the model, so asking for the same part again reuses its unit and
  // resets it instead of making a second one.
  if (id < kModelIds) {
    for (sMapUnit &m : MapUnit)
      if (m.id == id && (m.flags & UNIT_F_OBJECT)) u = &m;
    if (u && printflg) printf("ID=%d already MapUnit\n", id);
  }
  if (!u) u = MAP_createUnit(index, id);
  if (!u) {
    printf("Create Uwamono over flow!\n");
    return nullptr;
  }
  if (id > kModelIds && (id < kResidentRangeFirst || id > kResidentRangeLast)) MAP_loadUnitResource(u, id);
  u->flags = UNIT_F_OBJECT | UNIT_F_HIDDEN;
  u->collision = &u->world;
  u->signal = 0;
  u->counter = u->count = 0;
  u->state = 0;
  u->position = {0, 0, 0, 1};
  memset(u->block, 0, sizeof u->block);
  UwaParam &p = u->uwa;
  p.kind = -1;
  p.link_unit = -1;
  p.link_enemy = -1;
  p.shape = -1;
  p.falls = -1;
  p.callback_arg = -1;
  p.break_sound = -1;
  p.sound = p.sound2 = -1;
  p.effect = -1;
  p.aimable = -1;
  p.sound_handle = -1;
  u->update = InitUwamono;
  map_unit_fresh_sequence(u);
  return u;
}

// Adds the object flag to what is there, so a caller that wants clean flags has to clear them
// before this call.
void CreateUwamonoCommon(sMapUnit *unit) {
  unit->signal = 0;
  unit->flags |= UNIT_F_OBJECT;
  unit->counter = unit->count = 0;
  unit->state = 0;
}

// First update of a new unit. It replaces itself as the update through the set-up it calls; an
// unknown type is left without an update.
void InitUwamono(sMapUnit *unit) {
  unit->flags &= ~UNIT_F_HIDDEN;
  UwaParam &p = unit->uwa;
  if (p.type == UWA_NULL) {
    printf("Illegal UWA_NULL!  id=%d serial=%d\n", unit->id, unit->index);
    free_unit(unit);
    return;
  }
  if (p.falls == -1) p.falls = 0;
  sUnduParam q;
  UnduParamInit(&q);
  q.mesh = (const UnduMesh *)UnduDataGetHeader(UNDU_CLASS_GROUND, UNDU_ENTRY);
  if (p.ground_mode) q.flags |= UNDU_MOVING_FLOORS;
  ZglVector at = unit->position;
  // With no ground below, a falling unit would drop without end, so falling is switched off. Units
  // with a ground mode keep their setting.
  if (UnduCheck(&at, nullptr, &q) == kNoGround && !p.ground_mode) p.falls = 0;
  // The id decides before the type: anything below 0x1000 goes to the map part set-up, which
  // accepts only its own three types.
  if (unit->id < kModelIds) {
    InitMapParts(unit);
    return;
  }
  switch (p.type) {
    case UWA_TRAP: InitMapTrap(unit); break;
    case UWA_ITEM_BOX: InitItemBox(unit); break;
    case UWA_ITEM_SYMBOL: InitItemSymbol(unit); break;
    case UWA_SAVE: InitSaveSymbol(unit); break;
    case UWA_SHOP: InitShopSymbol(unit); break;
    case UWA_EVENT: InitEsmSymbol(unit); break;
    case UWA_RETURN: InitRetSymbol(unit); break;
    case UWA_SPECIAL: InitSpecialSymbol(unit); break;
    default:
      printf("Illegal Uwamono Type %d\n", p.type);
      unit->update = nullptr;
      break;
  }
}

void InitMapParts(sMapUnit *unit) {
  unit->model = nullptr;
  switch (unit->uwa.type) {
    case UWA_KOWARE: InitMapKoware(unit); break;
    case UWA_DRILL: InitDrill(unit); break;
    case UWA_DOOR: InitMapDoor(unit); break;
    default:
      printf("Illegal Parts Type %d\n", unit->uwa.type);
      unit->update = nullptr;
      break;
  }
}

// Takes the place from the part's matrix: row 3 is the position, and row 2, the z axis, gives the
// turn about y. The collision pointer refers to the map model's matrix itself, not to a copy.
void GetPartsPos(sMapUnit *unit) {
  const ZglMatrix *m = map_part_matrix(unit->id);
  if (!m) return;
  unit->collision = m;
  unit->position = {m->m[3][0], m->m[3][1], m->m[3][2], 1};
  unit->rotation[0] = unit->rotation[2] = 0;
  unit->rotation[1] = zglAtan2(m->m[2][0], m->m[2][2]);
}

// Fills each value still at -1 from the kind's row. A kind outside the table gets a box of zero
// size, sound 0 and effect 601. An explicit size wins over the row's.
void GetPartsSize(sMapUnit *unit) {
  UwaParam &p = unit->uwa;
  const bool row = p.kind >= 0 && p.kind < KOWARE_KINDS;
  const KowareKind &k = KowareKind_t[row ? p.kind : 0];
  if (p.shape == -1) p.shape = row ? (s8)k.shape : (s8)UWA_SHAPE_BOX;
  ZglVector &h = unit->half_size;
  if (!explicit_size(unit)) h = row ? ZglVector{k.half_size[0], k.half_size[1], k.half_size[2], k.half_size[3]}
                                    : ZglVector{0, 0, 0, 0};
  // The margin is a full width and depth, so half goes to each side, while height takes it whole.
  // Half size 1, 2, 1 with margin 1, 1, 1 becomes 1.5, 3, 1.5.
  h.x += p.margin[0] / 2;
  h.y += p.margin[1];
  h.z += p.margin[2] / 2;
  if (p.break_sound == -1) p.break_sound = row ? (s8)k.break_sound : (s8)0;
  if (p.effect == -1) p.effect = row && k.effect ? k.effect : kDefaultEffect;
}

void InitMapKoware(sMapUnit *unit) {
  UwaParam &p = unit->uwa;
  // Only reported: the unit is still made, with the fallback values of GetPartsSize.
  if (p.kind < 0 || p.kind >= KOWARE_KINDS) printf("Illegal Koware Kind = %d\n", p.kind);
  // The part is checked before its matrix is read.
  if (!part_in_range(unit->id)) {
    printf(kBadPartLine, unit->id);
    free_unit(unit);
    return;
  }
  GetPartsPos(unit);
  GetPartsSize(unit);
  if (p.aimable == -1) p.aimable = 1;
  unit->flags = 0;
  // Must be set before SetHideObject. That call sets up a linked unit still waiting for
  // InitUwamono, so two units linked to each other would otherwise set each other up without end.
  unit->update = MAP_updateUnitKoware;
  CreateUwamonoCommon(unit);
  SetHideObject(unit);
  show_part(unit->id, true);
  if (printflg)
    printf("Create Kowaremono id=%d kind=%d pos x=%f y=%f z=%f\n", unit->id, p.kind, unit->position.x,
           unit->position.y, unit->position.z);
}

// Makes a breakable part at once, without the deferred set-up, so a bad kind or part is refused
// here before a slot is taken.
sMapUnit *CreateKowaremono(s32 id, s32 kind) {
  if (kind < 0 || kind >= KOWARE_KINDS || !part_in_range(id)) {
    pc_log("map: a breakable part %d of kind %d: %s; none made", id, kind,
           part_in_range(id) ? "no such kind" : "no such part of the map model");
    return nullptr;
  }
  sMapUnit *u = MAP_createUnit(-1, id);
  if (!u) {
    printf("Create Kowaremono unit over flow!\n");
    return nullptr;
  }
  GetPartsPos(u);
  const KowareKind &k = KowareKind_t[kind];
  UwaParam &p = u->uwa;
  p.kind = (s16)kind;
  if ((u8)p.shape == 255) p.shape = (s8)k.shape;
  u->half_size = {k.half_size[0], k.half_size[1], k.half_size[2], k.half_size[3]};
  if ((u8)p.break_sound == 255) p.break_sound = (s8)k.break_sound;
  u->flags = 0;
  CreateUwamonoCommon(u);
  u->update = MAP_updateUnitKoware;
  return u;
}

// State 0 is whole, state 1 broken. The frame that breaks it starts sound, effect and wind and
// returns; later frames count. With a linger of 10 the part vanishes at count 3 and the slot is
// freed at count 11.
void MAP_updateUnitKoware(sMapUnit *unit) {
  UwaParam &p = unit->uwa;
  if (p.aimable > 0) DrawActiveCursol(unit);
  UwamonoCommonFunc(unit);
  if (unit->state == 0 && (p.signal || unit->signal)) {
    unit->state = 1;
    if (field_log_on()) pc_log("field: map part %d breaks", unit->id);
    // Notes the part in the first free entry, so that GameStateRestoreKoware can hide it again
    // later. With the list full nothing is noted.
    for (s16 &k : GameLoopState.kowareState) {
      if (k != -1) continue;
      k = unit->id;
      break;
    }
    Vibration_Set_Strong(255, 32, 30);
    UwamonoBrokenSe(unit);
    const ZglVector rot = {unit->rotation[0], unit->rotation[1], unit->rotation[2], 0};
    sefCreateEffectCf(p.effect, &unit->position, &rot);
    ClearUwamonoEffect(unit);
    SetUwaWind(unit);
    if (p.callback_arg != -1) {
      GameLoopState.battleRequest = 0;
      field_call_method_i("broken", p.callback_arg);
    }
    return;
  }
  if (unit->state != 1) return;
  unit->counter++;
  if (unit->counter > 2 && !(unit->flags & UNIT_F_GONE)) {
    show_part(unit->id, false);
    // HitCheckUwamono skips units with this flag, so nothing comes to rest on the vanished part
    // while its slot lingers.
    unit->flags |= UNIT_F_GONE;
  }
  if (unit->counter > p.linger) {
    if (printflg) printf("unit koware delete id=0x%x serial=%d\n", (u32)unit->id, unit->index);
    unit->flags = 0;
    free_unit(unit);
    EXM_ClearWindStruct();
  }
}

void SendBrokenSignal(sMapUnit *unit) {
  if (unit) unit->uwa.signal = 2;
}

// Gives the unit's aimable value, or 0 for a free, hidden or non-object unit, for signal 1, and
// while aimable is still -1.
s32 CheckBrokenMapUnit(const sMapUnit *unit) {
  if (unit->id == -1 || !(unit->flags & UNIT_F_OBJECT) || (unit->flags & UNIT_F_HIDDEN) || unit->uwa.signal == 1)
    return 0;
  return unit->uwa.aimable == -1 ? 0 : unit->uwa.aimable;
}

s32 GetUwamonoSignal(const sMapUnit *unit) { return unit->uwa.signal; }

void UwamonoCommonFunc(sMapUnit *unit) {
  if (unit->id >= kModelIds)
    MAP_updateUnitSequence(unit);
  else
    MAP_updateUnitPartsSequence(unit);
  if (unit->uwa.falls > 0) CheckUwamonoHeight(unit);
  // Runs after the fall, so the matrix gets this frame's position. Map parts point at the model's
  // matrix and are left alone.
  if (unit->collision == &unit->world) {
    unit->world.m[3][0] = unit->position.x;
    unit->world.m[3][1] = unit->position.y;
    unit->world.m[3][2] = unit->position.z;
  }
  if (unit->uwa.sound_handle > 0) UwamonoBgmFunc(unit);
}

// One frame of falling. Speed grows by 0.05 a frame until it reaches about -0.6, and a landing
// turns a quarter of it upwards. Hitting ground at -0.4 bounces at 0.1; at -0.15 the bounce would
// be 0.0375, below 0.05, so the unit stops and counts as landed.
void CheckUwamonoHeight(sMapUnit *unit) {
  const f32 g = ground_under(unit, unit->uwa.ground_mode ? 0 : (UNDU_SCAN_ONCE | UNDU_BAND));
  f32 &v = unit->velocity.y;
  if (v > -0.6f) v -= 0.05f;
  unit->position.y += v;
  if (g > unit->position.y) {
    unit->position.y = g + 0.001f;
    v *= -0.25f;
    if (v < 0.05f) {
      unit->flags |= UNIT_F_LANDED;
      v = 0.0f;
    }
    return;
  }
  // Reached only when the ground was not hit: the unit may still rest on top of another one. That
  // stops it below 0.1 and does not set the landed flag.
  const s32 under = HitCheckUwamono(unit);
  if (under < 0) return;
  const sMapUnit &o = MapUnit[under];
  unit->position.y = o.position.y + o.half_size.y + 0.001f;
  v *= -0.25f;
  if (v < 0.1f) v = 0.0f;
}

// Gives the lowest index of a unit whose body holds this one's base point, or -1. Only circles and
// boxes count.
s32 HitCheckUwamono(const sMapUnit *unit) {
  const ZglVector &p = unit->position;
  for (int i = 0; i < MAP_UNIT_COUNT; i++) {
    const sMapUnit &o = MapUnit[i];
    if (&o == unit || o.id == -1 || !(o.flags & UNIT_F_OBJECT) || (o.flags & (UNIT_F_NO_HIT | UNIT_F_GONE))) continue;
    if (o.uwa.shape != UWA_SHAPE_CIRCLE && o.uwa.shape != UWA_SHAPE_BOX) continue;
    if (p.y < o.position.y || p.y > o.position.y + o.half_size.y) continue;
    const f32 dx = p.x - o.position.x, dz = p.z - o.position.z;
    if (o.uwa.shape == UWA_SHAPE_CIRCLE) {
      if (sqrtf(dx * dx + dz * dz) < o.half_size.x + 0.1f) return i;
      continue;
    }
    const ZglMatrix &m = axes(o);
    // Splits the offset into a part along the box's x axis and the rest across it. An unturned box
    // of half width 1 and half depth 0.5 is hit at offset 1.1, 0.6, as the limits are 1.15 and
    // 0.65.
    const f32 along = dx * m.m[0][0] + dz * m.m[0][2];
    const f32 rx = dx - along * m.m[0][0], rz = dz - along * m.m[0][2];
    if (fabsf(along) <= o.half_size.x + 0.15f && sqrtf(rx * rx + rz * rz) < o.half_size.z + 0.15f) return i;
  }
  return -1;
}

void UwamonoBgmFunc(sMapUnit *unit) {
  ZglVector at = unit->position;
  const sActor *pl = GameLoopState.player;
  if (unit->uwa.sound_along_x && pl) {
    const ZglMatrix &m = axes(*unit);
    f32 ax = m.m[0][0], az = m.m[0][2];
    const f32 l = sqrtf(ax * ax + az * az);
    if (l > 0.0f) {
      ax /= l;
      az /= l;
      // Slides the sound along the unit's x axis to the point nearest the player. From a unit at
      // 0, 0 with axis 1, 0 and a player at 5, 3, it plays at 5, 0.
      const f32 t = (pl->position.x - at.x) * ax + (pl->position.z - at.z) * az;
      at.x += ax * t;
      at.z += az * t;
    }
  }
  zglSoundEffectPosID(unit->uwa.sound_handle, &at, 1, unit->index + 1);
}

void UwamonoBgmFadeOut(void) {
  for (sMapUnit &u : MapUnit) {
    if (u.id == -1 || !(u.flags & UNIT_F_OBJECT) || u.uwa.sound_handle <= 0) continue;
    // Index plus one is the id UwamonoBgmFunc played the sound under; the two have to match for
    // the stop to find it.
    zglSoundEffectStopID(u.uwa.sound_handle, u.index + 1);
  }
}

void UwamonoBrokenSe(sMapUnit *unit) {
  s32 id = unit->uwa.sound;
  if (id == -1) id = unit->uwa.break_sound == 1 ? 0x10006 : unit->uwa.break_sound == 2 ? 0x10007 : 0x10003;
  zglSoundEffectNormalID(id, unit->index + 1);
}

// Fills the one shared wind, so a second object breaking soon after replaces the first one's. The
// centre is halfway up, as half_size.y holds the full height.
void SetUwaWind(sMapUnit *unit) {
  memset(&uwaWind, 0, sizeof uwaWind);
  uwaWind.kind = EXM_WIND_POINT;
  uwaWind.vector[0] = unit->position.x;
  uwaWind.vector[1] = unit->position.y + unit->half_size.y / 2;
  uwaWind.vector[2] = unit->position.z;
  uwaWind.power = 0.3f;
  uwaWind.shake_power = 0.1f;
  uwaWind.shake_speed = 1.0f;
  uwaWind.shake_phase = 0.0f;
  EXM_SetWindStruct(&uwaWind);
}

void ClearUwamonoEffect(sMapUnit *unit) {
  if (!unit) return;
  for (void *&e : unit->effects) {
    if (e) sefDeleteEffectCf(e);
    e = nullptr;
  }
  if (unit->uwa.sound_handle > 0) zglSoundEffectStopID(unit->uwa.sound_handle, unit->index + 1);
  // With the handle at -1, UwamonoCommonFunc no longer updates the sound, and a second call here
  // has nothing left to stop.
  unit->uwa.sound_handle = -1;
}

void GameStateRestoreKoware(void) {
  for (s16 part : GameLoopState.kowareState) {
    // Entries are filled from the front, so the first -1 ends the list.
    if (part < 0) break;
    show_part(part, false);
  }
}

// Forgets the broken parts, then runs each object's update once, which carries out the set-up of
// those still waiting for it.
void SetMapUwamono(void) {
  for (s16 &k : GameLoopState.kowareState) k = -1;
  for (sMapUnit &u : MapUnit)
    if (u.id != -1 && (u.flags & UNIT_F_OBJECT) && u.update) u.update(&u);
  UnlockMapUnit();
}

// Makes a trap that is ready at once: its set-up is called directly, so position and parameters
// have to be in place before that.
sMapUnit *CreateUwamono(f32 x, f32 y, f32 z, f32 angle, s32 id) {
  sMapUnit *u = MAP_createUnit(-1, id);
  if (!u) {
    printf("Create Uwamono unit over flow!\n");
    return nullptr;
  }
  MAP_loadUnitResource(u, id);
  memset(u->block, 0, sizeof u->block);
  UwaParam &p = u->uwa;
  p.range = 3.0f;
  p.falls = 1;
  p.link_unit = p.link_enemy = -1;
  p.break_sound = -1;
  p.aimable = 1;
  u->position = {x, y, z, 1};
  u->rotation[1] = angle;
  InitMapTrap(u);
  return u;
}

// ---- symbols and hiding

void InitSaveSymbol(sMapUnit *unit) {
  symbol_common(unit, UNIT_TAG_SAVE, 5, "Create Save Symbol %f %f %f\n");
  unit->update = MAP_updateUnitSaveSymbol;
}

void InitShopSymbol(sMapUnit *unit) {
  symbol_common(unit, UNIT_TAG_SHOP, 6, "Create Shop Symbol %f %f %f\n");
  unit->update = MAP_updateUnitShopSymbol;
}

void InitEsmSymbol(sMapUnit *unit) {
  symbol_common(unit, 0, -1, "Create Shop Symbol %f %f %f\n");
  unit->update = MAP_updateUnitSymbol;
}

void InitRetSymbol(sMapUnit *unit) {
  symbol_common(unit, 0, -1, "Create Shop Symbol %f %f %f\n");
  unit->update = MAP_updateUnitSymbol;
}

void MAP_updateUnitSaveSymbol(sMapUnit *unit) { unit->rotation[1] += 0.05f; }
void MAP_updateUnitShopSymbol(sMapUnit *unit) { unit->rotation[1] += 0.05f; }
void MAP_updateUnitSymbol(sMapUnit *unit) { unit->rotation[1] += 0.05f; }

// Puts the linked enemy and the linked unit at this object's place, hidden, with updates that wait
// for its state to leave 0. Links out of range are logged and skipped.
void SetHideObject(sMapUnit *unit) {
  UwaParam &p = unit->uwa;
  if (p.link_enemy != -1) {
    if (p.link_enemy < 0 || p.link_enemy >= ENEPC_COUNT) {
      pc_log("map: unit %d links enemy %d, outside 0-%d; no link", unit->index, p.link_enemy, ENEPC_COUNT - 1);
    } else {
      sActor &a = actor[p.link_enemy];
      a.update = MAP_updateUnitEnemy;
      sEnepc &e = enepc[p.link_enemy];
      e.state = 0;
      e.hide_unit = unit->index;
      a.position = unit->position;
      a.rotation[0] = a.rotation[1] = a.rotation[2] = 0;
      ACT_updateEnemy(&a);
      // Set after the enemy's update has run once by hand, so that the enemy ends up hidden
      // whatever that run did to the flag.
      a.flags |= ACT_F_HIDDEN;
    }
  }
  if (p.link_unit == -1) return;
  // A link to itself is refused: the unit would get the waiting update and its own state would
  // never leave 0.
  if (p.link_unit < 0 || p.link_unit >= MAP_UNIT_COUNT || p.link_unit == unit->index) {
    pc_log("map: unit %d links unit %d, outside 0-%d; no link", unit->index, p.link_unit, MAP_UNIT_COUNT - 1);
    return;
  }
  sMapUnit &b = MapUnit[p.link_unit];
  if (b.id == -1) {
    pc_log("map: unit %d links unit %d, which is free; no link", unit->index, p.link_unit);
    return;
  }
  // One not yet set up takes its kind first, so it appears as that kind.
  if (b.update == InitUwamono) InitUwamono(&b);
  // The set-up just run frees the unit if its type or part is bad, and a free slot must not be
  // linked.
  if (b.id == -1) return;
  b.leader = unit->index;
  b.position = unit->position;
  b.update = MAP_updateUnitHide;
  b.flags |= UNIT_F_HIDDEN | UNIT_F_NO_HIT;
  b.draw = nullptr;
  show_effect(&b, false);
  if (b.uwa.type != UWA_KOWARE) return;
  if (part_in_range(b.id)) {
    show_part(b.id, false);
  } else {
    printf(kBadPartLine, b.id);
    free_unit(&b);
  }
}

// Waits while the leader is whole, then takes the leader's current position, starts falling and
// hands over to the type's own update. Types not listed keep this update and go on following the
// leader.
void MAP_updateUnitHide(sMapUnit *unit) {
  UwaParam &p = unit->uwa;
  // The mask keeps the index inside the table, but gives each slot its own number only while the
  // count is a power of two.
  const sMapUnit &leader = MapUnit[unit->leader & (MAP_UNIT_COUNT - 1)];
  if (leader.state == 0) {
    unit->flags |= UNIT_F_NO_HIT;
    p.falls = 0;
    show_effect(unit, false);
    return;
  }
  unit->position = leader.position;
  unit->flags &= ~UNIT_F_NO_HIT;
  p.falls = 1;
  show_effect(unit, true);
  if (unit->collision == &unit->world) {
    unit->world.m[3][0] = unit->position.x;
    unit->world.m[3][1] = unit->position.y;
    unit->world.m[3][2] = unit->position.z;
  }
  switch (p.type) {
    case UWA_KOWARE:
      unit->flags &= ~UNIT_F_HIDDEN;
      unit->update = MAP_updateUnitKoware;
      if (part_in_range(unit->id)) {
        show_part(unit->id, true);
      } else {
        printf(kBadPartLine, unit->id);
        free_unit(unit);
      }
      break;
    case UWA_TRAP:
      unit->flags &= ~UNIT_F_HIDDEN;
      unit->update = MAP_updateUnitTrap;
      break;
    case UWA_ITEM_BOX:
      unit->update = MAP_updateUnitItemBox;
      unit->draw = MAP_drawUnitItemBox;
      break;
    case UWA_ITEM_SYMBOL:
      unit->flags &= ~UNIT_F_HIDDEN;
      unit->update = MAP_updateUnitItemSymbol;
      break;
    default: break;
  }
}

// The enemy's side of hiding: its slot in actor also selects the enepc entry that names the unit
// it hides behind.
void MAP_updateUnitEnemy(sActor *a) {
  const int slot = (int)(a - actor);
  if (slot < 0 || slot >= ENEPC_COUNT) return;
  const sMapUnit &u = MapUnit[enepc[slot].hide_unit & (MAP_UNIT_COUNT - 1)];
  if (u.state == 0) {
    a->flags |= ACT_F_HIDDEN;
    return;
  }
  a->position = u.position;
  a->flags &= ~ACT_F_HIDDEN;
  a->update = ACT_updateEnemy;
  GameLoopState.battleRequest = 0;
  if (const sActor *pl = GameLoopState.player) {
    const f32 ang = Get_Angle(&a->position, &pl->position);
    a->rotation[1] = ang;
    // The wanted direction is set along with the current one, so the enemy appears already facing
    // the player.
    enepc[slot].turn_to = ang;
  }
}

}  // extern "C"
