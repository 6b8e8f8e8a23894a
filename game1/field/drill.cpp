/*
 * Runs a drill game in the field: the player drives the drill along z, then along x, and it drops
 * into a pit of containers and strikes what it touches. MAP_updateUnitDrill calls one function per
 * state each frame, then handles the clock, places the drill's map parts and serves the requests
 * left in its parameters. SetContainer fills the pit with containers at random places, which may
 * carry an item as a linked unit. Containers and drill meet through MapUnit and through
 * pDrillFlag, which lets CreateContainer mark rare items in the drill's own flags.
 */
#include "game1/field/drill.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/engine/camera.h"
#include "game1/engine/flags.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/field/enepc.h"
#include "game1/field/field_script.h"
#include "game1/field/item_box.h"
#include "game1/field/trap.h"
#include "game1/field/uwamono.h"
#include "game1/field/vibration.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr f32 kPitX1 = 3.49f, kPitZ1 = -12.31f;
constexpr f32 kZEnd = -23.3f, kXEnd = 4.3f, kCoastTo = -1.9f;
constexpr s16 kCrashDropFrom = 16;
constexpr s16 kCrashBounces = 8;
constexpr int kPlaceTries = 255, kLayers = 2;
constexpr f32 kCameraPitchLow = -0.20943953f, kCameraYawStep = 0.0005235988f, kCameraPitchStep = 0.0003f;

// The pad bits the drill reads (newly pressed and held).
constexpr u16 kPadView = 0x02, kPadStop = 0x40, kPadDrive = 0x80;

// Sounds and effects.
constexpr s32 kSoundRun = 0x30096, kSoundStopZ = 0x30097, kSoundLift = 0x30098, kSoundXEnd = 0x30099;
constexpr s32 kMarkerEffect[3] = {1662, 1661, 1581};
constexpr s32 kMarkerFallback = 1539;
constexpr s32 kDropFloorEffect = 1594, kDropEffect = 1657, kBounceEffect = 1721, kEnemyEffect = 635;
constexpr s32 kEnemySound = 0x10003;
constexpr s32 kFreezeFrozen = 2;
// The markers' places above the drill.
const ZglVector kMarkerOffset[3] = {{-0.3f, 2.17f, 0, 0}, {-0.13f, 1.73f, 0, 0}, {0, 0, 0, 0}};

constexpr s32 kSymbolByEntry = 0x7000, kMoneySymbol = 0x7009;
constexpr s32 kSymbolSerialLast = 550;
constexpr s32 kDefaultEffect = 601;
constexpr u32 kClockDepth = 0xFFF0;

// Rows hold what is known of them: shape, half sizes and effects by id
// range. Their heights are not known: a container stands as tall as it is
// wide. No row names the entry it holds; the rows past 0x7027 are unknown.
constexpr ContainerKind row(u8 shape, f32 half, s32 effect) {
  ContainerKind k{};
  k.shape = shape;
  k.half_size[0] = half;
  k.half_size[1] = 2 * half;
  k.half_size[2] = half;
  k.effect = effect;
  k.serial = -1;
  return k;
}
constexpr ContainerKind kNone = row(UWA_SHAPE_NONE, 0, 0);
constexpr ContainerKind kSmallCircle = row(UWA_SHAPE_CIRCLE, 0.15f, 628), kSmallBox = row(UWA_SHAPE_BOX, 0.25f, 0),
                        kCircle = row(UWA_SHAPE_CIRCLE, 0.5f, 648), kBox = row(UWA_SHAPE_BOX, 0.5f, 0),
                        kBigBox = row(UWA_SHAPE_BOX, 1.0f, 0);

// The unit whose flags pDrillFlag points into, kept to tell when that pointer has gone stale.
sMapUnit *drill_owner;

DrillParam &dp(sMapUnit *u) { return u->drill; }

bool is_container(s32 id) { return id >= CONTAINER_FIRST && id <= CONTAINER_LAST; }

void free_unit(sMapUnit *u) {
  ClearUwamonoEffect(u);
  u->id = -1;
  u->update = nullptr;
  u->draw = nullptr;
}

// Drops pDrillFlag when its unit was freed, was taken over by another update function or is not
// the one pointed into, since the slot could by then hold another unit's data.
u32 *drill_flags() {
  if (pDrillFlag && !(drill_owner && drill_owner->id != -1 && drill_owner->update == MAP_updateUnitDrill &&
                      pDrillFlag == &drill_owner->drill.flags))
    pDrillFlag = nullptr;
  return pDrillFlag;
}

void play(const sMapUnit *u, s32 id) { zglSoundEffectNormalID(id, u->index + 1); }
void stop(const sMapUnit *u, s32 id) { zglSoundEffectStopID(id, u->index + 1); }

// The three markers: the unit's first effect, the lid's field, the block's.
void *&marker(sMapUnit *u, int k) { return k == 0 ? u->effects[0] : k == 1 ? u->part : u->drill.marker3; }

void show_marker(sMapUnit *u, int k, bool on) {
  if (void *e = marker(u, k)) ((EffectScheduler *)e)->visible = on ? 1 : 0;
}

void markers_off(sMapUnit *u) {
  for (int k = 0; k < 3; k++) show_marker(u, k, false);
}

// The markers shown follow the drill.
void markers_follow(sMapUnit *u, int a, int b) {
  for (int k : {a, b}) {
    EffectScheduler *e = (EffectScheduler *)marker(u, k);
    if (!e) continue;
    e->visible = 1;
    const ZglVector &o = kMarkerOffset[k];
    e->position = {u->position.x + o.x, u->position.y + o.y, u->position.z + o.z, 1};
  }
}

void effect_at(s32 effect, const ZglVector &at) { sefCreateEffectCf(effect, &at, nullptr); }

// The row of a container id, or null.
const ContainerKind *row_of(s32 id) { return is_container(id) ? &container[id - CONTAINER_FIRST] : nullptr; }

// The signal turns non-zero when the drill strikes a container, so one already struck is passed
// over and the next call can find its neighbour.
bool strikeable(const sMapUnit &o) {
  return o.id != -1 && (o.flags & UNIT_F_OBJECT) && o.uwa.signal == 0 &&
         (o.uwa.shape == UWA_SHAPE_CIRCLE || o.uwa.shape == UWA_SHAPE_BOX);
}

s32 first_touched(const ZglVector *p, s32 self, f32 radius, bool containers_only) {
  for (int i = 0; i < MAP_UNIT_COUNT; i++) {
    const sMapUnit &o = MapUnit[i];
    if (i == self || !strikeable(o) || (containers_only && !is_container(o.id))) continue;
    if (HitCheckMapUnitPosAt(p, radius, &o)) return i;
  }
  return -1;
}

sCamera *camera() { return zglStudioGetActiveCamera(); }

void camera_motion_cleared(sCamera *c) {
  if (!c) return;
  c->velocity = {0, 0, 0, 0};
  c->angular_velocity = {0, 0, 0, 0};
}

void cycle_view(sMapUnit *u) {
  DrillParam &d = dp(u);
  d.view = (s16)((d.view + 1) % 3);
  DrillResetCameraPos(u, camera());
}

// The field has the player and its camera back.
void hand_back(sMapUnit *u) {
  if (sCamera *c = camera()) c->mode = 4;
  GameLoopState.flags &= ~GAME_FLAG_EVENT_CONTROL;
  GameLoopState.flags |= GAME_FLAG_RADAR_ON;
  u->state = DRILL_POWER_OFF;
  // Both start signals are cleared, or DrillPowerOffFunc would start the drill again on the next
  // frame.
  u->signal = 0;
  dp(u).signal = 0;
  dp(u).powered_off = 0;
}

// Moves v toward its target by the step; true once there. No step: at once.
bool toward(f32 &v, f32 target, f32 step) {
  // Written so that a NaN step also lands at once. The target is assigned exactly, which
  // DrillReturnFunc relies on when it compares positions with !=. From 1 toward 6 by 2 gives 3, 5,
  // then 6.
  if (!(step > 0.0f) || fabsf(target - v) <= step) {
    v = target;
    return true;
  }
  v += target > v ? step : -step;
  return false;
}

void drop(sMapUnit *u) {
  u->state = DRILL_CRASH;
  u->counter = u->count = 0;
  dp(u).struck = 0;
  effect_at(kDropFloorEffect, {u->position.x, 0, u->position.z, 1});
  effect_at(kDropEffect, u->position);
  if (const sCamera *c = camera()) {
    // The unit's velocity serves as storage for the camera angles here; DrillCrashFunc gives them
    // back to the camera when the crash ends.
    u->velocity.x = c->angles.x;
    u->velocity.y = c->angles.y;
  }
  stop(u, kSoundLift);
  play(u, kSoundXEnd);
}

// The label and the seconds right-aligned to `right`.
void print_clock(s32 label_x, const char *label, s32 right, s32 seconds) {
  char text[48];
  // The zero byte goes in through %c because a zero in the format itself would end it.
  const int n = snprintf(text, sizeof text, "\x0d%c\x19\x03%s\x15\x02\x04\x01", 0, label);
  if (n > 0) zglFontPrint(label_x, 24, kClockDepth, text);
  char digits[24];
  snprintf(digits, sizeof digits, "\x15\x02\x04\x01%d\x15\x02\x04%c", (int)seconds, 0);
  const s32 w = zglFontGetStringWidth(digits);
  zglFontPrint(right - w, 24, kClockDepth, digits);
}

void place_parts(sMapUnit *u) {
  DrillParam &d = dp(u);
  ZglMatrix m;
  map_unit_matrix(u, &m, false);
  if (ZglMatrix *part = map_part_matrix(u->id)) *part = m;
  if (ZglMatrix *r = map_part_matrix(d.rail[0])) r->m[3][2] = u->position.z;
  if (ZglMatrix *r = map_part_matrix(d.rail[1])) {
    r->m[3][0] = u->position.x;
    r->m[3][2] = u->position.z;
  }
  for (s32 id : d.copy_part)
    if (id != -1)
      if (ZglMatrix *c = map_part_matrix(id)) *c = m;
}

}  // namespace

extern "C" {

const ContainerKind container[CONTAINER_KINDS] = {
    kSmallCircle, kSmallCircle, kSmallCircle, kSmallCircle, kSmallBox, kSmallBox, kSmallBox, kSmallBox,
    kCircle,      kCircle,      kCircle,      kCircle,      kBox,      kBox,      kBox,      kBox,
    kBigBox,      kBigBox,      kBigBox,      kBigBox,      kNone,     kNone,     kNone,     kNone,
    kNone,        kNone,        kNone,        kNone,        kNone,     kNone,     kNone};

u32 *pDrillFlag;

void InitDrill(sMapUnit *unit) {
  DrillParam &d = dp(unit);
  printf("InitDrill D1=%d D2=%d D3=%d\n", d.rail[0], d.rail[1], unit->id);
  // The part is checked before its matrix is read.
  if (!map_part_matrix(unit->id)) {
    pc_log("map: drill %d is no part of the map model; it is not set up", unit->id);
    free_unit(unit);
    return;
  }
  GetPartsPos(unit);
  d.shape = UWA_SHAPE_NONE;
  d.aimable = 0;
  d.sound_handle = -1;
  unit->state = DRILL_POWER_OFF;
  unit->update = MAP_updateUnitDrill;
  unit->counter = unit->count = 0;
  d.powered_off = 0;
  pDrillFlag = &d.flags;
  drill_owner = unit;
  // The update function, pDrillFlag and drill_owner are set above this point because drill_flags
  // checks all three while the containers are being made.
  if (d.place_at_start) {
    DrillResetFlag(unit);
    SetContainer(d.containers);
  }
  if (const sCamera *c = camera()) d.camera_word = c->mode;
  const ZglVector home = {DRILL_HOME_X, DRILL_HOME_Y, DRILL_HOME_Z, 1};
  const ZglVector first[3] = {{-3.2f, 6.67f, -12.5f, 1}, {-3.03f, 6.23f, -12.5f, 1}, home};
  for (int k = 0; k < 3; k++) {
    void *e = sefCreateEffectCf(kMarkerEffect[k], &first[k], nullptr);
    if (!e) e = sefCreateEffectCf(kMarkerFallback, &first[k], nullptr);
    marker(unit, k) = e;
    show_marker(unit, k, false);
  }
  DrillResetFlag(unit);
}

void MAP_updateUnitDrill(sMapUnit *unit) {
  // The order has to match the state values, which index this table.
  static void (*const states[])(sMapUnit *) = {DrillPowerOffFunc, DrillStandbyFunc, DrillZMoveFunc, DrillZStopFunc,
                                               DrillXMoveFunc,    DrillCrashFunc,   DrillReturnFunc};
  DrillParam &d = dp(unit);
  if (unit->state > DRILL_RETURN) unit->state = DRILL_POWER_OFF;
  states[unit->state](unit);
  if (unit->id == -1) return;
  if (unit->state != DRILL_POWER_OFF) {
    if (d.flags & DRILL_F_CLOCK) {
      if (d.flags & DRILL_F_ELAPSED) {
        print_clock(336, "Elapsed Time", 472, drill_clock_seconds(unit));
      } else {
        print_clock(328, "Time Remaining", 480, drill_clock_seconds(unit));
        if (d.time_limit - d.frames <= 0 && !(d.flags & DRILL_F_TIME_OVER)) {
          // Set before the script is called and kept until the next start, so drill_timeover is
          // called once per game. A crash is left to finish, since it leads to the return by
          // itself.
          d.flags |= DRILL_F_TIME_OVER;
          field_call_method("drill_timeover");
          if (unit->state != DRILL_CRASH) {
            unit->state = DRILL_RETURN;
            markers_off(unit);
          }
        }
      }
    }
    // Time stands still while the game is stopped or the drill is off.
    if (d.mode != DRILL_MODE_STOPPED) d.frames++;
  }
  place_parts(unit);
  if (d.clear_request) {
    d.clear_request = 0;
    DrillClearContainer();
  }
  if (d.reset_request) {
    d.reset_request = 0;
    DrillResetFlag(unit);
    SetContainer(d.containers);
  }
  if (d.mode == DRILL_MODE_END) {
    hand_back(unit);
    d.mode = DRILL_MODE_NORMAL;
  }
}

void SetContainer(s32 count) {
  printf("SetContainer\n");
  drill_flags();
  DrillClearContainer();
  for (s32 i = 0; i < count; i++) {
    // A random kind comes first; if it cannot be made or finds no room, one of the first four
    // rows, the smallest, gets a try. When that fails too, the filling ends early.
    if (CreateContainer(-1, CONTAINER_FIRST + (s32)(zglSRand() % DRILL_PLACED_KINDS))) continue;
    if (CreateContainer(-1, CONTAINER_FIRST + (s32)(zglSRand() & 3))) continue;
    pc_log("map: only %d of %d containers could be placed", (int)i, (int)count);
    break;
  }
}

sMapUnit *CreateContainer(s32 index, s32 id) {
  if (!row_of(id)) return nullptr;
  sMapUnit *u = Unit_CreateUwamono(index, id);
  if (!u) return nullptr;
  u->uwa.type = UWA_TRAP;
  // The parameters come first, because the placing needs the half sizes and the shape.
  SetContainerParam(u);
  if (!CalcPosContainer(u)) {
    free_unit(u);
    return nullptr;
  }
  if (id >= RARE_FIRST && id <= RARE_LAST && (zglSRand() & 15) == 0) {
    if (u32 *flags = drill_flags()) {
      s32 k = (s32)(zglSRand() % RARE_ITEMS);
      // The step grows with t, so from k the search tries k, k + 1, k + 3 and so on, wrapped at
      // RARE_ITEMS.
      for (s32 t = 0; t < RARE_ITEMS; t++) {
        k = (k + t) % RARE_ITEMS;
        const u32 bit = DRILL_F_RARE << k;
        if (*flags & bit) continue;
        *flags |= bit;
        // The bit is spent even when the item was taken before; the container then stays empty.
        if (!zglFlagsGet1(RARE_TAKEN_FLAG + (u32)k)) {
          SetContainerItem(u, RARE_SERIAL + k);
          if (printflg) printf("rare item %d\n", (int)(RARE_SERIAL + k));
        }
        return u;
      }
    }
  }
  const s32 serial = drill_container_serial(row_of(id)->serial, (s32)(zglSRand() % 100));
  if (serial >= 0) SetContainerItem(u, serial);
  return u;
}

// Fields still at -1 take the row's value and others keep theirs, but the half sizes are
// overwritten in any case. The collision matrix is the unit's own world matrix, filled in by
// CalcPosContainer.
void SetContainerParam(sMapUnit *unit) {
  const ContainerKind *k = row_of(unit->id);
  if (!k) return;
  UwaParam &p = unit->uwa;
  if (p.shape == -1) p.shape = (s8)k->shape;
  if (p.break_sound == -1) p.break_sound = (s8)k->break_sound;
  unit->half_size = {k->half_size[0], k->half_size[1], k->half_size[2], k->half_size[3]};
  if (p.effect == -1) p.effect = k->effect ? k->effect : kDefaultEffect;
  if (p.aimable == -1) p.aimable = 0;
  p.falls = 1;
  unit->update = MAP_updateUnitTrap;
  unit->flags = (unit->flags | UNIT_F_HARMLESS) & ~UNIT_F_HIDDEN;
  unit->collision = &unit->world;
  if (p.callback_arg == -1) p.callback_arg = (s16)unit->id;
}

// The item is a unit of its own, linked by index and placed where the container stands, so the
// container must have its final position by now. With no free unit, or when InitItemSymbol gives
// the slot up, the container stays without an item.
void SetContainerItem(sMapUnit *unit, s32 serial) {
  sMapUnit *s = Unit_CreateUwamono(-1, kSymbolByEntry);
  if (!s) return;
  s->uwa.type = UWA_ITEM_SYMBOL;
  s->uwa.kind = (s16)serial;
  s->position = unit->position;
  InitItemSymbol(s);
  if (s->id == -1) return;
  unit->uwa.link_unit = (s8)s->index;
  SetHideObject(unit);
}

void DrillClearContainer(void) {
  for (sMapUnit &u : MapUnit) {
    if (u.id == -1) continue;
    // Containers past the placed kinds stay unless they carry UNIT_F_NO_HIT, and other units with
    // that flag go too.
    if ((u.id >= CONTAINER_FIRST && u.id < CONTAINER_FIRST + DRILL_PLACED_KINDS) || (u.flags & UNIT_F_NO_HIT))
      free_unit(&u);
  }
}

// Makes a new round's items available again: the rare bits and taken flags are cleared, and item
// symbols in the serial range are freed. A null unit skips only the rare bits.
void DrillResetFlag(sMapUnit *unit) {
  if (unit) dp(unit).flags &= ~DRILL_F_RARE_ALL;
  for (s32 s = ROUND_SERIAL_FIRST; s <= ROUND_SERIAL_LAST; s++) zglFlagsSet1(ITEM_TAKEN_FLAG + (u32)s, 0);
  for (sMapUnit &u : MapUnit)
    if ((u.id == kSymbolByEntry || u.id == kMoneySymbol) && u.uwa.kind >= ROUND_SERIAL_FIRST &&
        u.uwa.kind <= kSymbolSerialLast)
      free_unit(&u);
}

s32 CalcPosContainer(sMapUnit *unit) {
  unit->rotation[0] = unit->rotation[2] = 0;
  unit->rotation[1] = zglFRand();
  // The turn is random, so a box needs room for its half diagonal, about 1.41 times the half side;
  // 1.5 covers it, giving 0.75 for a half side of 0.5.
  const f32 c = unit->half_size.x * (unit->uwa.shape == UWA_SHAPE_BOX ? 1.5f : 1.0f);
  for (int t = 0; t < kPlaceTries; t++) {
    ZglVector &p = unit->position;
    p.x = PIT_X0 + (f32)(zglSRand() % 500) / 100.0f;
    p.y = 0.01f;
    p.z = PIT_Z0 + (f32)(zglSRand() % 1100) / 100.0f;
    p.w = 1;
    for (int layer = 0;; layer++) {
      const s32 hit = HitCheckContainerPosSize(&p, unit->index, c);
      if (hit < 0) {
        map_unit_matrix(unit, &unit->world, false);
        return 1;
      }
      // At most two lifts are made, so a container ends up no higher than the third layer.
      if (layer == kLayers) break;
      const sMapUnit &o = MapUnit[hit];
      const f32 dx = p.x - o.position.x, dz = p.z - o.position.z;
      // Stacking needs the whole new footprint to lie on top of the lower unit: a small circle of
      // 0.15 fits on a box of 0.5 when their centres are less than 0.35 apart. Otherwise a new
      // spot is drawn.
      if (!(o.half_size.x - c > sqrtf(dx * dx + dz * dz))) break;
      p.y = o.position.y + o.half_size.y;
    }
  }
  return 0;
}

s32 HitCheckContainerPosSize(const ZglVector *point, s32 self, f32 radius) {
  return point ? first_touched(point, self, radius, false) : -1;
}

// Strikes at most one target per call, and looks for enemies only when no container is touched.
// Called frame after frame, it works through overlapping containers one by one, since each struck
// one drops out of the search.
void DrillHitCheck(sMapUnit *unit) {
  const f32 r = dp(unit).range;
  const s32 hit = first_touched(&unit->position, unit->index, r, true);
  if (hit < 0) {
    HitCheckEnemy(&unit->position, r);
    return;
  }
  sMapUnit &c = MapUnit[hit];
  c.uwa.signal = 1;
  dp(unit).struck++;
  const s32 id = c.id;
  const s32 effect = id <= 0x7017 ? 1752 : id <= 0x7023 ? 1753 : id <= 0x7027 ? 1754 : 0;
  if (effect) effect_at(effect, c.position);
}

s32 HitCheckEnemy(const ZglVector *point, f32 radius) {
  if (!point) return -1;
  for (int i = 0; i < ENEPC_COUNT; i++) {
    sActor &a = actor[i];
    if (!a.id || &a == GameLoopState.player || !(a.flags & ENE_F_ACTIVE) || (a.flags & ACT_F_HIDDEN)) continue;
    if (point->y < a.position.y || point->y > a.position.y + enepc[i].eye_height) continue;
    const f32 dx = point->x - a.position.x, dz = point->z - a.position.z;
    if (!(a.radius + radius > sqrtf(dx * dx + dz * dz))) continue;
    // Hiding the enemy also takes it out of the next search.
    a.flags |= ACT_F_HIDDEN;
    effect_at(kEnemyEffect, a.position);
    zglSoundEffectNormalID(kEnemySound, i + 1);
    Enemy_Command_Freeze(&a, kFreezeFrozen);
    field_call_method_i("broken", (s32)a.script_object);
    return i;
  }
  return -1;
}

// Puts the camera on a curve around a fixed point, from pitch and yaw alone. A pitch of -pi/2
// gives (-0.5, 20.5, -17.9), straight above that point; at -0.20944 and yaw 0 it is about (-0.5,
// 4.7, -3.2).
void DrillCalcCameraPos(sCamera *c) {
  if (!c) return;
  const f32 p = c->angles.x, w = c->angles.y;
  c->position = {0.7f + zglSin(w) * 15.0f * zglCos(p) - 1.2f, 0.5f - 20.0f * zglSin(p),
                 -17.9f + zglCos(w) * 15.0f * zglCos(p), 1};
}

void DrillCameraControlFunc(sMapUnit *unit, sCamera *c) {
  zglFontDebugPrintf(8, 32, "CAMERA CONTROL");
  if (!c) return;
  camera_motion_cleared(c);
  const sPadData &pad = PadData[0];
  // Only what lies beyond the dead zone turns the camera.
  auto beyond = [](s32 v, s32 dz) { return v < -dz ? v + dz : v > dz ? v - dz : 0; };
  // A stick value of 40 with a dead zone of 30 counts as 10, so turning starts from zero at the
  // zone's edge.
  c->angles.y += (f32)beyond(pad.stick[ZGL_PAD_RX], pad.dead_zone[0]) * kCameraYawStep;
  c->angles.x += (f32)beyond(pad.stick[ZGL_PAD_RY], pad.dead_zone[1]) * kCameraPitchStep;
  c->angles.x = fminf(fmaxf(c->angles.x, -kPi / 2), kCameraPitchLow);
  if (!dp(unit).falls) c->angles.y = fminf(fmaxf(c->angles.y, 0.0f), kPi / 2);
  DrillCalcCameraPos(c);
}

void DrillResetCameraPos(sMapUnit *unit, sCamera *c) {
  if (!c) return;
  c->mode = 0;
  switch (dp(unit).view) {
    case 1: c->angles.x = -0.20944f, c->angles.y = 0; break;
    case 2: c->angles.x = -kPi / 2, c->angles.y = 0; break;
    default: c->angles.x = -0.20944f, c->angles.y = kPi / 2; break;
  }
  DrillCalcCameraPos(c);
}

void DrillPowerOffFunc(sMapUnit *unit) {
  zglFontDebugPrintf(8, 16, "DRILL POWEROFF");
  DrillParam &d = dp(unit);
  unit->position = {DRILL_HOME_X, DRILL_HOME_Y, DRILL_HOME_Z, 1};
  d.runs_done = 0;
  d.struck = 0;
  d.mode = DRILL_MODE_NORMAL;
  if (!d.powered_off) {
    // Once on entering: the field's camera, the drill's sounds and markers.
    d.powered_off = 1;
    if (sCamera *c = camera()) c->mode = d.camera_word;
    d.view = 0;
    stop(unit, kSoundRun);
    stop(unit, kSoundLift);
    show_marker(unit, 1, false);
    show_marker(unit, 2, false);
  }
  if (unit->signal != 1 && d.signal != 1) return;
  unit->state = DRILL_STANDBY;
  d.powered_off = 0;
  GameLoopState.flags |= GAME_FLAG_EVENT_CONTROL;
  GameLoopState.flags &= ~GAME_FLAG_RADAR_ON;
  if (sActor *pl = GameLoopState.player) ACT_setMotion2(pl, 0, 9);
  DrillResetCameraPos(unit, camera());
  // Counts the run about to begin. With runs_allowed at 3, the returns bring it to 2, 3 and 4, and
  // 4 ends the game after three runs.
  d.runs_done = 1;
  d.frames = 0;
  d.flags &= ~DRILL_F_TIME_OVER;
}

void DrillStandbyFunc(sMapUnit *unit) {
  zglFontDebugPrintf(8, 16, "DRILL STANDBY");
  DrillParam &d = dp(unit);
  if (d.mode == DRILL_MODE_STOPPED) {
    d.view = 1;
    DrillResetCameraPos(unit, camera());
    zglFontDebugPrintf(8, 24, "DRILL STOP");
    return;
  }
  if (d.mode == DRILL_MODE_END) {
    hand_back(unit);
    d.mode = DRILL_MODE_NORMAL;
    return;
  }
  // After time over the pad is ignored, so no new run can start until the drill has been off.
  if (d.flags & DRILL_F_TIME_OVER) return;
  DrillCameraControlFunc(unit, camera());
  unit->counter = unit->count = 0;
  const u16 pressed = PadData[0].word1.pressed;
  if (pressed & kPadView) cycle_view(unit);
  if (pressed & kPadDrive) {
    camera_motion_cleared(camera());
    unit->state = DRILL_Z_MOVE;
    play(unit, kSoundRun);
  } else if ((pressed & kPadStop) && (!(d.flags & DRILL_F_CLOCK) || d.time_limit - d.frames >= 60)) {
    // With a countdown running, stopping needs at least 60 frames left, which is two seconds.
    d.mode = DRILL_MODE_STOPPED;
    field_call_method("drill_stop");
  }
}

void DrillZMoveFunc(sMapUnit *unit) {
  zglFontDebugPrintf(8, 16, "DRILL ZMOVE");
  DrillParam &d = dp(unit);
  Vibration_Set_Strong(128, 128, 2);
  d.view = 1;
  // Letting go ends the move just as reaching kZEnd does, and z only ever decreases here, so an
  // overshoot cannot be taken back.
  bool end = !(PadData[0].word1.held & kPadDrive);
  if (!end) {
    unit->position.z -= d.speed[2];
    if (unit->position.z < kZEnd) {
      unit->position.z = kZEnd;
      end = true;
    }
  }
  if (end) {
    unit->state = DRILL_Z_STANDBY;
    stop(unit, kSoundRun);
    play(unit, kSoundStopZ);
  }
  markers_follow(unit, 0, 1);
}

void DrillZStopFunc(sMapUnit *unit) {
  zglFontDebugPrintf(8, 16, "DRILL ZSTANDBY");
  DrillCameraControlFunc(unit, camera());
  const u16 pressed = PadData[0].word1.pressed;
  if (pressed & kPadView) cycle_view(unit);
  // Needs a fresh press, so holding the button from the z move does not carry on into the x move.
  if (pressed & kPadDrive) {
    sCamera *c = camera();
    camera_motion_cleared(c);
    if (c) c->mode = 0;
    unit->state = DRILL_X_MOVE;
    play(unit, kSoundLift);
  }
  markers_off(unit);
}

void DrillXMoveFunc(sMapUnit *unit) {
  zglFontDebugPrintf(8, 16, "DRILL XMOVE");
  DrillParam &d = dp(unit);
  Vibration_Set_Strong(128, 128, 2);
  f32 &x = unit->position.x;
  // Released, the drill coasts on into the pit before it drops.
  if ((PadData[0].word1.held & kPadDrive) || x < kCoastTo) {
    x += d.speed[0];
    if (x > kXEnd) {
      x = kXEnd;
      drop(unit);
    }
  } else {
    drop(unit);
  }
  if (unit->state == DRILL_X_MOVE) markers_follow(unit, 0, 2);
}

void DrillCrashFunc(sMapUnit *unit) {
  DrillParam &d = dp(unit);
  zglFontDebugPrintf(8, 16, "DRILL CRASH %2d", (int)d.struck);
  show_marker(unit, 0, false);
  show_marker(unit, 2, false);
  unit->counter++;
  unit->rotation[1] += (f32)unit->counter * 0.1f;
  sCamera *c = camera();
  if (c) {
    c->position = {unit->position.x + 4, unit->position.y + 5, unit->position.z - 4, 1};
    c->angles = {-kPi / 4, 3 * kPi / 4, 0, c->angles.w};
  }
  // The first 15 frames only spin up; from the 16th on the drill also falls.
  if (unit->counter < kCrashDropFrom) return;
  unit->position.y -= d.speed[1];
  DrillHitCheck(unit);
  // With a positive fall speed, y dips below 0 on each floor frame too and is set back. Those
  // frames are what count adds up: the ninth ends the crash, and strikes go on until then.
  if (unit->position.y >= 0.0f) return;
  unit->position.y = 0;
  if (++unit->count == 1) effect_at(kBounceEffect, unit->position);
  if (unit->count <= kCrashBounces) return;
  if (c) {
    c->angles.x = unit->velocity.x;
    c->angles.y = unit->velocity.y;
  }
  unit->state = DRILL_RETURN;
}

void DrillReturnFunc(sMapUnit *unit) {
  zglFontDebugPrintf(8, 16, "DRILL RETURN");
  DrillParam &d = dp(unit);
  // Spins down by counting counter back to 0, still striking what it touches. Sent here by the
  // clock during a move, the drill has counter at 0 and skips this.
  if (unit->counter > 0) {
    unit->counter--;
    unit->rotation[1] += (f32)unit->counter * 0.1f;
    DrillHitCheck(unit);
    return;
  }
  ZglVector &p = unit->position;
  // One axis at a time: y first, then x, then z, each starting only once the one before is exactly
  // home.
  if (p.y != DRILL_HOME_Y) {
    if (toward(p.y, DRILL_HOME_Y, d.return_speed[1])) play(unit, kSoundLift);
    return;
  }
  if (p.x != DRILL_HOME_X) {
    if (toward(p.x, DRILL_HOME_X, d.return_speed[0])) {
      stop(unit, kSoundLift);
      play(unit, kSoundRun);
    }
    return;
  }
  if (!toward(p.z, DRILL_HOME_Z, d.return_speed[2])) return;
  stop(unit, kSoundRun);
  play(unit, kSoundStopZ);
  // The state is set before the script method runs; hand_back replaces it with power off when the
  // runs are used up.
  unit->state = DRILL_STANDBY;
  markers_off(unit);
  d.runs_done++;
  if (d.runs_allowed == -1 || d.runs_done <= d.runs_allowed) {
    field_call_method("drill_stanby");
  } else {
    hand_back(unit);
    field_call_method("drill_end");
  }
  stop(unit, kSoundRun);
  stop(unit, kSoundLift);
}

}  // extern "C"

// The roll is out of 100, split between the entry and the one after it. With chances of 30 and 20,
// a roll of 10 gives serial, 45 gives serial + 1 and 70 gives -1, no item.
s32 drill_container_serial(s32 serial, s32 roll) {
  const ItemBoxEntry *e = item_box_entry(serial);
  if (!e) return -1;
  if (roll < e->chance) return serial;
  const ItemBoxEntry *next = item_box_entry(serial + 1);
  if (next && roll < e->chance + next->chance) return serial + 1;
  return -1;
}

// Counts 30 frames to a second, rounded down: 59 frames left read 1, and 29 read 0 although the
// time is not yet over. The elapsed clock stops at 999.
s32 drill_clock_seconds(const sMapUnit *unit) {
  const DrillParam &d = unit->drill;
  if (d.flags & DRILL_F_ELAPSED) return d.frames / 30 > 999 ? 999 : d.frames / 30;
  const s32 left = d.time_limit - d.frames;
  return left > 0 ? left / 30 : 0;
}
