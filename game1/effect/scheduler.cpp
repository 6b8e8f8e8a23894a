// The effect schedulers: creation from an effect table (its device tables
// and line table, every offset checked against the effect's file), the
// once-a-frame step of all of them, their freeing, the battle actor table
// the effects read and light, and the reaction effects of hits.
#include "game1/effect/scheduler.h"

#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/effect/battle_view.h"
#include "game1/engine/mmath.h"
#include "game1/effect/effect_internal.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/sdv.h"
#include "game1/effect/sdv_alter.h"
#include "game1/effect/sdv_filter.h"
#include "game1/effect/sef.h"
#include "game1/effect/sef_line.h"
#include "game1/effect/sef_math.h"
#include "game1/effect/sef_point.h"
#include "game1/effect/sef_script.h"
#include "game1/engine/sound.h"
#include "game1/effect/effect_gate.h"
#include "platform/console/log.h"

namespace {

// A full turn is not made, so with all the probed slots taken creation fails even if the slot just
// before the cursor is free.
constexpr s32 RING_PROBES = SEF_SCHEDULERS - 1;  // the slot before the cursor is not probed
constexpr u32 DEVICE_WORDS = 4;                  // sound, camera, special and trail table offsets
constexpr u32 LINE_ENTRY_WORDS = 3;              // key, data offset, link
constexpr f32 PARAM_START = 3.0f;
constexpr s32 STEAL_EFFECT = 55;
constexpr u16 LINK_NUMBER = 0x8000;  // clear: the link is a line number

// Row words of the device tables: sounds, camera pairs, specials, trails.
constexpr u32 SOUND_STRIDE = 4, CAMERA_WORDS = 10, SPECIAL_STRIDE = 2, TRAIL_STRIDE = 18;

// Weapon effects whose z axis is mirrored for the second-hand variants
// (extra values 24-31).
const s16 REV_EFT[] = {2819, 2820, 2813, 2823, 2821, 2866, 2865, 2811, 2814, 2822};

// The reaction effects of a hit.
constexpr s32 EFT_REACT_BLOW = 2612, EFT_REACT_CUT = 2615, EFT_REACT_ELEMENT = 2651, EFT_REACT_SOME = 2660,
              EFT_REACT_EXTRA = 2659;
// Masks for the high byte of a request's reaction word. The blow mask has two bits, and either one
// is enough.
constexpr u8 REACT_BLOW = 0x22, REACT_CUT = 0x10, REACT_SOME = 0x01;

const ZglVector ORIGIN = {0.0f, 0.0f, 0.0f, 1.0f};

bool within(s32 v, s32 lo, s32 hi) { return v >= lo && v <= hi; }

// The record of `table` at that address, or null when it is none of them.
template <typename T, size_t N>
T *record_at(T (&table)[N], const void *address) {
  // Compared as integers, since the address may belong to no table at all. The remainder test
  // turns away pointers into the middle of a record, and null falls below the base.
  const uintptr_t p = (uintptr_t)address, base = (uintptr_t)table;
  if (p < base || p >= base + sizeof table || (p - base) % sizeof(T)) return nullptr;
  return (T *)p;
}

// Wipes the line without releasing anything, so its instances must already have been destroyed by
// destroy_lines. The all-ones fill has to follow the memset that zeroes the whole record.
void clear_line(EffectLine &l, s16 scheduler) {
  memset(&l, 0, sizeof l);
  memset(l.instances, 0xFF, sizeof l.instances);
  l.scheduler = scheduler;
}

void destroy_lines(EffectScheduler &s) {
  for (EffectLine &l : s.lines) sefDestroyEffectData(&l);
}

// A device table of the effect table, when its first row lies in the file.
const s16 *device_table(const void *script, const void *table, u32 k, u32 row_words) {
  return (const s16 *)sef_file_at(script, sef_word(table, k), 2 * row_words);
}

// A line's data: a pointer into the file when its timetable lies there,
// the no-data word for none, else inactive.
const void *line_data(const EffectScheduler &s, u16 offset) {
  if (offset == 0 || offset == 0xFFFF) return SEF_LINE_NO_DATA;
  const void *p = sef_file_at(s.script, offset, SEF_TIMETABLE_ENTRY_BYTES);
  // The room is measured from the data to the end of the file, and this runs after the first
  // timetable entry is known to lie inside.
  if (!p || !sef_line_data_fits(p, sef_file_room(s.script, p))) {
    pc_log("effect %d: a line's data at word %u lie outside its file: the line is off", s.request.eftNo, offset);
    return nullptr;
  }
  return p;
}

// Takes the first free slot from the cursor on and moves the cursor past it, so a slot just freed
// is not reused at once. The mask wraps the index and needs SEF_SCHEDULERS to be a power of two.
s32 ring_slot(void) {
  for (s32 k = 0; k < RING_PROBES; ++k) {
    const s32 i = (_schridx + k) & (SEF_SCHEDULERS - 1);
    if (!_scheduler[i].table) {
      _schridx = (i + 1) & (SEF_SCHEDULERS - 1);
      return i;
    }
  }
  return -1;
}

bool is_rev_eft(s32 n) {
  // Numbers 2900 to 2998 share the list with those 100 lower: 2919 is looked up as 2819.
  if (within(n, 2900, 2998)) n -= 100;
  for (s16 r : REV_EFT)
    if (r == n) return true;
  return false;
}

ZglMatrix *matrix_of(const sActor *a, ZglMatrix *out) {
  const ZglVector angles = {a->rotation[0], a->rotation[1], a->rotation[2], 0.0f};
  return sefCalcRotTransSMatrix(&angles, &a->position, &a->scale, out);
}

bool rotated(const ZglVector &r) { return r.x != 0.0f || r.y != 0.0f || r.z != 0.0f; }

// A follower whose caster object was removed or whose actor was disposed.
bool parent_gone(const EffectScheduler &s) {
  const sMapUnit *caster = sef_field_object_at(s.casterObject);
  if (caster && caster->id < 0) return true;
  const sActor *a = sef_actor_at(s.actor);
  return a && a->id == 0;
}

void add_battle_actor(void *actor, s16 kind, s16 id) {
  sActor *a = sef_actor_at(actor);
  EffectBattleActors &t = _battleActor;
  // An actor is entered once and keeps the kind it was first given. A full table drops the
  // newcomer.
  if (!a || sef_battle_actor(a) || t.count >= SEF_BATTLE_ACTORS) return;
  EffectBattleActor &e = t.entry[t.count++];
  memset(&e, 0, sizeof e);
  e.actor = a;
  e.kind = kind;
  e.unitId = id;
}

// The same request is reused for several effects; just its number changes between calls.
void start_reaction(EffectRequest *r, s32 n) {
  r->eftNo = (s16)n;
  scCreateScript(r);
}

// Fills the context for one scheduler's step and publishes it.
void enter(EffectScheduler &s, s32 token) {
  EffectContext &c = _battleData;
  c.request = s.request;
  c.casterObject = sef_field_object_at(s.casterObject);
  c.targetObject = sef_field_object_at(s.targetObject);
  c.flags = s.flags;
  c.follow = (s.flags & SEF_F_FOLLOW) != 0;
  // The request was already copied into the context above, so the result is written to both: the
  // context for this step's readers, the scheduler for the copies made in later frames.
  if (s.request.eftNo == STEAL_EFFECT && token) c.request.reaction = s.request.reaction = (u16)bview_steal_result();
  _nowScheduler = &s;
  _nowScriptAdr = s.script;
  _nowEftNo = s.request.eftNo;
  _nowScript = s.scriptSlot;
  _nowEvent = s.scriptTask;
  c.rotated = rotated(s.rotation);
  c.param = s.param;
}

// The matrices of the step: the effect's own, its parent's, and those of
// its actor and target.
void place(EffectScheduler &s) {
  EffectContext &c = _battleData;
  sefCalcRotTransSMatrix(&s.rotation, &s.position, &s.scale, &s.local);
  // Set to identity first, so an effect without a valid actor or target does not inherit the
  // matrix of the scheduler stepped before it.
  zglMatrixUnit(&c.actorMatrix);
  zglMatrixUnit(&c.targetMatrix);
  if (s.flags & SEF_F_FOLLOW) {
    sefGetParentMatrix(&s, 0, &s.world);
  } else {
    zglMatrixUnit(&s.world);
    c.parentMatrix = s.world;
    c.parentScale = 1.0f;
    if (const sActor *a = sef_actor_at(s.actor)) matrix_of(a, &c.actorMatrix);
  }
  if (const sActor *t = sef_actor_at(s.target)) matrix_of(t, &c.targetMatrix);
}

// One step of a live, visible scheduler; true while it counts as busy. A
// scheduler that loops is stepped again at once when its lines end, once
// a frame: lines that all end again right after their rewind wait for the
// next frame.
bool step(EffectScheduler &s) {
  // A delay of 3 gives three frames that do nothing but report busy; the lines first run on the
  // fourth.
  if (s.delay > 0) {
    --s.delay;
    return true;
  }
  // Makes at most two passes: the normal one and, after a rewind, one more, so that the loop has
  // no empty frame at the join.
  for (bool rewound = false;; rewound = true) {
    // Tested before enter and place, which read the parent, and again on the second pass.
    if ((s.flags & SEF_F_FOLLOW) && parent_gone(s)) {
      sefFreeScheduler(s.index);
      return false;
    }
    s32 token = _hitFlag;
    enter(s, token);
    place(s);
    _revDirZ = within(s.request.extra & 0xFFFF, 24, 31) && is_rev_eft(s.request.eftNo);
    s32 active = 0;
    for (EffectLine &l : s.lines)
      if (sefExecEffectData(&l, s.frame, &token)) ++active;
    sdvScheduleSound(&s.sound);
    sdvScheduleCamera(&s.camera);
    sdvExecSpecial(&s.special);
    sdvScheduleAlter(&s.trail, &s.request);
    if (_hitFlag || _hitSignal) {
      // The reaction effects start on the first hit of this scheduler. The counter stops at 0xFF,
      // because wrapping round to 0 would start them again.
      if (!s.reactions) sefCreateReactionEffect();
      if (s.reactions < 0xFF) ++s.reactions;
    }
    // Suppression holds back just this drawing; the lines, sounds and frame count go on as usual.
    if (!field_effects_suppressed()) sdvDrawSpecial(&s.special);
    if (active) {
      // The frame stops at SEF_FRAME_LAST instead of overflowing, so a line that never ends stays
      // on the last frame.
      if (s.frame < SEF_FRAME_LAST) ++s.frame;
      s.flags &= ~(SEF_F_REWIND | SEF_F_STEPPED);
      return !(s.flags & SEF_F_NOT_BUSY);
    }
    // Done as soon as the lines have ended, whether the effect is then freed or looped, because
    // sefFreeScheduler does not do it.
    if (s.flags & SEF_F_ARENA_HIDDEN) {
      s.flags &= ~SEF_F_ARENA_HIDDEN;
      bview_map_disp_on(0);
    }
    if (s.loopFrame < 0 && !(s.flags & SEF_F_LOOP)) {
      sefFreeScheduler(s.index);
      return false;
    }
    // Second pass and again no active line: leave it for the next frame. Without this test, lines
    // that end at once would keep the loop turning forever.
    if (rewound) return !(s.flags & SEF_F_NOT_BUSY);
    // The old instances are destroyed first, because sefInitEffectTbl clears the lines and would
    // lose track of them.
    destroy_lines(s);
    s.frame = s.loopFrame;
    sefInitEffectTbl(s.table, &s, s.request.options);
  }
}

}  // namespace

extern "C" {

EffectScheduler _scheduler[SEF_SCHEDULERS];
EffectContext _battleData;
EffectBattleActors _battleActor;
s32 _schridx;
EffectScheduler *_nowScheduler;
const void *_nowScriptAdr;
s32 _nowEftNo;
s32 _nowScript, _nowEvent;
s32 _revDirZ;

void sefInitScheduler(void) {
  memset(_scheduler, 0, sizeof _scheduler);
  for (EffectScheduler &s : _scheduler) {
    // -1 means none here, because 0 is a valid script slot and a valid loop frame.
    s.scriptSlot = s.scriptTask = s.loopFrame = -1;
    for (EffectLine &l : s.lines) clear_line(l, -1);
  }
}

s32 sefCreateScheduler(const void *table, const EffectRequest *request, const ZglVector *position, const void *script,
                       s32 index) {
  return sefCreateScheduler2(table, request, position, script, 0, index);
}

// Fills a slot, either the one at `index` or, when it is negative, the next free one of the ring,
// and returns its number or -1. The effect's lines do not run here; they wait for sefExecScheduler
// and for `delay` to pass.
s32 sefCreateScheduler2(const void *table, const EffectRequest *request, const ZglVector *position,
                        const void *script, s32 delay, s32 index) {
  const s32 eftNo = request ? request->eftNo : 0;
  // The least a table can hold is four device offsets and one line row: 2 * (4 + 3) = 14 bytes.
  if (!table || sef_file_room(script, table) < 2 * (DEVICE_WORDS + LINE_ENTRY_WORDS)) {
    pc_log("effect %d: its effect table lies outside its file: not started", eftNo);
    return -1;
  }
  if (index >= SEF_SCHEDULERS) return -1;
  // A scheduler taken by its index gives back what it held first.
  if (index >= 0) sefFreeScheduler(index);
  const s32 i = index >= 0 ? index : ring_slot();
  if (i < 0) return -1;
  EffectScheduler &s = _scheduler[i];
  memset(&s, 0, sizeof s);
  s.index = (s16)i;
  sdv_special_reset(i);
  for (EffectLine &l : s.lines) clear_line(l, s.index);
  if (request) s.request = *request;
  // The line rows follow the four device offsets. A non-null table is also what marks the slot as
  // taken throughout this code, so it must be set here and cleared on freeing.
  s.table = (const u16 *)table + DEVICE_WORDS;
  s.script = script;
  // Ties the effect to the script slot and task now current; sefDestroyScriptScheduler and
  // sefDestroyScriptScheduler2 find it by these.
  s.scriptSlot = (s16)_nowScript;
  s.scriptTask = (s16)_nowEvent;
  s.loopFrame = -1;
  s.actor = s.request.actor;
  s.target = s.request.target;
  s.position = position ? *position : ORIGIN;
  s.scale = {1.0f, 1.0f, 1.0f, 1.0f};
  zglMatrixUnit(&s.world);
  zglMatrixUnit(&s.local);
  s.delay = (s16)delay;
  s.param = PARAM_START;
  s.visible = 1;
  s.sound.table = device_table(script, table, 0, SOUND_STRIDE);
  s.sound.script = script;
  s.sound.stride = SOUND_STRIDE;
  s.special.table = device_table(script, table, 2, SPECIAL_STRIDE);
  s.special.script = script;
  s.special.stride = SPECIAL_STRIDE;
  s.trail.table = device_table(script, table, 3, TRAIL_STRIDE);
  s.trail.stride = TRAIL_STRIDE;
  sdvSelectCamera(&s.camera, script, device_table(script, table, 1, CAMERA_WORDS));
  sc_count_scheduler(s.scriptSlot, 1);
  // A creation may happen during another scheduler's step, so that step's file address is put back
  // once the lines are set up.
  const void *now = _nowScriptAdr;
  _nowScriptAdr = script;
  sefInitEffectTbl(s.table, &s, s.request.options);
  _nowScriptAdr = now;
  s32 set = 0, category = 0;
  srsAnalyzeEftNo(eftNo, &set, &category);
  s.set = (s16)set;
  s.category = (s16)category;
  s.mapper = (s16)sefSearchMapperIndex(eftNo);
  return i;
}

// Reads rows of three words, a key, a data offset and a link, until the end mark, the last line or
// the end of the file. A row must fit whole: with 20 bytes of room, three rows of 6 are read. Also
// used for the rewind, so loopFrame must survive a second reading of the same table.
void sefInitEffectTbl(const void *lineTable, EffectScheduler *s, s32 options) {
  if (!s) return;
  const u32 room = lineTable ? sef_file_room(s->script, lineTable) : 0;
  s32 i = 0;
  for (; i < SEF_LINES && (u32)(i + 1) * LINE_ENTRY_WORDS * 2 <= room; ++i) {
    const u16 key = sef_word(lineTable, LINE_ENTRY_WORDS * i), offset = sef_word(lineTable, LINE_ENTRY_WORDS * i + 1),
              link = sef_word(lineTable, LINE_ENTRY_WORDS * i + 2);
    if (key & SEF_LINE_TABLE_END) break;
    EffectLine &l = s->lines[i];
    clear_line(l, s->index);
    // The line has just been cleared, so an optional row that was not asked for stays without
    // data, yet still takes up its index.
    if (link == SEF_LINK_OPTIONAL && !(options & 1)) continue;
    l.data = line_data(*s, offset);
    l.key = key;
    l.flags = link == SEF_LINK_SHOW ? SEF_LINE_SHOW : link == SEF_LINK_HIDE ? SEF_LINE_HIDE : 0;
    // A link that is a line number sets the frame to loop back to: link 2 takes the frame bits of
    // row 2's key. If several rows carry such a link, the last one decides.
    if (!(link & LINK_NUMBER) && link < SEF_LINES && (link + 1) * LINE_ENTRY_WORDS * 2 <= room)
      s->loopFrame = (s16)(sef_word(lineTable, LINE_ENTRY_WORDS * link) & SEF_KEY_FRAME);
  }
  // On a rewind the lines past the end of the table may still hold data pointers, so they are
  // switched off.
  for (; i < SEF_LINES; ++i) s->lines[i].data = nullptr;
}

s32 sefExecScheduler(void) {
  sdvExecAmbient();
  EffectBattleActors &t = _battleActor;
  // The counts cover one frame, so they are zeroed before any scheduler runs; the lit count is
  // read again after the last one.
  for (s32 i = 0; i < t.count; ++i) t.entry[i].lit = t.entry[i].hits = t.entry[i].signals = 0;
  sefCaclAllTarget(&t.centre);
  sdvClearSpecialWork();
  // Queued loads are handled before the steps, while no scheduler is halfway through its lines.
  sefExecLoadQue();
  const bool movie = bview_movie_is_playing() != 0;
  s32 busy = 0;
  for (EffectScheduler &s : _scheduler) {
    if (!s.table || !s.visible) continue;
    // During a movie step is not called at all: effects stand still, delays included, yet they
    // count as busy. Since the array is walked in order, an effect created by a step runs in the
    // same frame if its slot lies further on, otherwise in the next.
    if (movie || step(s)) busy = 1;
  }
  for (s32 i = 0; i < t.count; ++i) {
    sActor *a = t.entry[i].actor;
    // Decided afresh each frame, so an actor loses the flag in the first frame in which no effect
    // lights it.
    if (t.entry[i].lit > 0)
      a->flags |= ACT_F_OWN_LIGHTS;
    else
      a->flags &= ~ACT_F_OWN_LIGHTS;
  }
  return busy;
}

// Following and background effects take the route through sefFreeSchedulerCf; the others are
// released here and taken off their script's count. An index out of range or a free slot is
// ignored, so freeing twice does nothing.
void sefFreeScheduler(s32 index) {
  if (index < 0 || index >= SEF_SCHEDULERS) return;
  EffectScheduler &s = _scheduler[index];
  if (!s.table) return;
  if (s.flags & (SEF_F_FOLLOW | SEF_F_BACKGROUND)) {
    sefFreeSchedulerCf(&s);
    return;
  }
  destroy_lines(s);
  // Must run before scriptSlot is reset below. It balances the +1 made at creation.
  if (s.scriptSlot >= 0) sc_count_scheduler(s.scriptSlot, -1);
  s.table = nullptr;
  s.scriptSlot = s.scriptTask = -1;
  s.frame = 0;
}

// Returns 1 when it freed something and 0 for null or a slot already free. A looping sound is
// stopped by its id, since nothing would step the scheduler to end it later.
s32 sefFreeSchedulerCf(EffectScheduler *s) {
  if (!s || !s->table) return 0;
  if (s->sound.loopSound > 0) zglSoundEffectStopID(s->sound.loopSound, 0);
  s->sound.loopSound = 0;
  destroy_lines(*s);
  s->frame = 0;
  s->table = nullptr;
  s->scriptSlot = s->scriptTask = -1;
  return 1;
}

void sefDestroyScriptScheduler(s32 slot) {
  for (s32 i = 0; i < SEF_SCHEDULERS; ++i)
    if (_scheduler[i].table && _scheduler[i].scriptSlot == slot) sefFreeScheduler(i);
}

void sefDestroyScriptScheduler2(s32 slot, s32 task) {
  for (s32 i = 0; i < SEF_SCHEDULERS; ++i)
    if (_scheduler[i].table && _scheduler[i].scriptSlot == slot && _scheduler[i].scriptTask == task)
      sefFreeScheduler(i);
}

// An index out of range, such as the -1 of a failed creation, counts as dead, so callers can pass
// a creation's result straight in.
s32 sefIsDeadSchduler(s32 index) { return index < 0 || index >= SEF_SCHEDULERS || !_scheduler[index].table; }

// Takes the length of the first row, so it speaks for the whole matrix just when the scale is the
// same on all axes. A first row of 0, 2, 0 gives 2.
f32 sefGetMatrixScale(const ZglMatrix *m) {
  const f32 *r = m->m[0];
  return mmath_sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}

// Averages the positions of the entries of kind 0, those added as targets: x values of 2 and 6
// give 4. With none, the origin is returned, which also avoids dividing by zero.
ZglVector *sefCaclAllTarget(ZglVector *out) {
  ZglVector sum = {0.0f, 0.0f, 0.0f, 0.0f};
  s32 n = 0;
  const EffectBattleActors &t = _battleActor;
  for (s32 i = 0; i < t.count; ++i) {
    if (t.entry[i].kind != 0) continue;
    const ZglVector &p = t.entry[i].actor->position;
    sum.x += p.x;
    sum.y += p.y;
    sum.z += p.z;
    ++n;
  }
  *out = n ? ZglVector{sum.x / (f32)n, sum.y / (f32)n, sum.z / (f32)n, 1.0f} : ORIGIN;
  return out;
}

void sefCreateBattleActorTbl(s32 eftNo) {
  // The hit reaction numbers, 2612 to 2660, fall in this range, so starting one does not wipe the
  // table of the effect that caused it.
  if (within(eftNo, 2500, 2786)) return;
  memset(&_battleActor, 0, sizeof _battleActor);
  for (EffectScheduler &s : _scheduler) {
    if (!s.table || (s.flags & (SEF_F_FOLLOW | SEF_F_BACKGROUND)) || s.request.eftNo != eftNo) continue;
    // The caster goes in before the target. An actor that is both therefore stays kind 1 and is
    // left out of the target centre.
    add_battle_actor(s.request.actor, 1, s.request.actorId);
    add_battle_actor(s.request.target, 0, s.request.targetId);
  }
}

void sefCreateReactionEffect(void) {
  const EffectRequest &c = _battleData.request;
  if (!(c.reaction & 0xFF)) return;
  EffectRequest r;
  // The reaction word is not copied and stays 0, the value on which this method returns at once.
  memset(&r, 0, sizeof r);
  r.actor = c.actor;
  r.target = c.target;
  r.weapon = c.weapon;
  r.actorKind = c.actorKind;
  r.targetKind = c.targetKind;
  r.actorId = c.actorId;
  r.targetId = c.targetId;
  r.extra = c.extra;
  // Without a target the effects play on the caster, and kind and id must move along with the
  // pointer, as they choose the effect below.
  if (!r.target) {
    r.target = r.actor;
    r.targetKind = r.actorKind;
    r.targetId = r.actorId;
  }
  // Example: a reaction of 0x1101 gives 0x11 here, so both the cut bit and the REACT_SOME bit are
  // set.
  const u8 h = (u8)(c.reaction >> 8);
  const s32 k = r.targetKind;
  if (h & REACT_BLOW) start_reaction(&r, EFT_REACT_BLOW + sef_kind_offset(k));
  if (h & REACT_CUT) start_reaction(&r, EFT_REACT_CUT + sef_kind_offset(k));
  bool element = false;
  // One effect for each set bit: an element of 0x05 starts 2651 and 2653. Any of them also rules
  // out the EFT_REACT_SOME effect below.
  for (s32 n = 0; n < 8; ++n)
    if (c.element & (1 << n)) {
      start_reaction(&r, EFT_REACT_ELEMENT + n);
      element = true;
    }
  if ((h & REACT_SOME) && !element) start_reaction(&r, EFT_REACT_SOME);
  // The mask ignores bit 1 and the high byte, so a low byte of 1 or 3 passes.
  if ((c.reaction & 0xFD) == 1 && (c.gameFlags & 1) && (within(r.targetId, 34, 36) || within(r.targetId, 153, 154)))
    start_reaction(&r, EFT_REACT_EXTRA);
}

}  // extern "C"

EffectScheduler *sef_scheduler_at(uintptr_t address) { return record_at(_scheduler, (const void *)address); }
// Requests carry plain addresses, so they are checked against the actor table before use; what
// comes back is a real record or null. A record that has since been reused for another actor still
// passes.
sActor *sef_actor_at(const void *address) { return record_at(actor, address); }
sMapUnit *sef_field_object_at(const void *address) { return record_at(MapUnit, address); }

// Searches the entries in use by address. The pointer is compared but never followed, so it need
// not be a valid actor.
EffectBattleActor *sef_battle_actor(const void *actor) {
  if (!actor) return nullptr;
  EffectBattleActors &t = _battleActor;
  for (s32 i = 0; i < t.count; ++i)
    if (t.entry[i].actor == actor) return &t.entry[i];
  return nullptr;
}
