// Effect lines and emitters: a line waits for its key (hits and signals as
// the battle gives them), then opens emitters by its timetable and steps
// them; each emitter animates its tracks, emits particles on its interval
// and ends with its lifetime, taking its children with it. Every offset of
// the line and emitter data is checked against the effect's file: an
// emitter whose data reach outside it is not opened.
#include "game1/effect/sef_line.h"

#include <cstring>

#include "game1/effect/effect_internal.h"
#include "game1/effect/image_mapper.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/effect/sef_particle.h"
#include "game1/effect/sef_point.h"
#include "game1/effect/battle_view.h"
#include "common/screen/gs_reg.h"
#include "platform/console/log.h"

extern "C" {
// The pool shared by all lines. A line refers to an emitter by its index here, kept in one byte of
// `instances`, so SEF_EMITTERS must stay below SEF_SLOT_EMPTY (255).
SefEmitter _lineData[SEF_EMITTERS];
s32 _parentLine = -1, _nowParentLocal = -1;
f32 _gravity, _height, _colision;
}

namespace {

constexpr u32 EMITTER_TABLE_WORDS = 5;  // tracks, particle definition, gravity, bounce, floor
constexpr u32 DEFINITION_WORDS = 2 + SEF_PT_TRACKS;
constexpr u32 TEX_ENTRY_WORDS = 4;
constexpr s16 FRAME_LAST = 1022;
constexpr s32 INTERVAL_UNLIMITED = 1023;
constexpr s32 TEX_LAST = 1024;
constexpr f32 GRAVITY_SCALE = 0.001f, FLOOR_SCALE = 0.01f, BOUNCE_SCALE = 0.01f, TENTHS = 0.1f;
constexpr f32 TEX_SIZE_SCALE = 0.005f;

// Header words before the keys of each emitter track and particle track.
constexpr u8 TRACK_HEAD[SEF_TRACKS] = {4, 0, 1, 0, 1, 1, 1, 0, 0, 0};
// Indexed by the SEF_PT_ enum, as TRACK_HEAD is by SEF_TR_. A wrong count shifts the `keys`
// pointer of that track, so the tables and the enums have to change together.
constexpr u8 PARTICLE_HEAD[SEF_PT_TRACKS] = {4, 4, 0, 2, 0, 0, 1};

struct Entry {
  u16 open, close, emitters;
  s16 parent;
  u16 keep, loop;
};

// Entries are six words each, so entry 3 starts at word 18. No bounds are checked here: the caller
// must know that entry i lies within the data.
Entry entry(const void *data, u32 i) {
  const u32 at = i * SEF_TIMETABLE_ENTRY_BYTES / 2;
  return {sef_word(data, at),
          sef_word(data, at + 1),
          sef_word(data, at + 2),
          (s16)sef_word(data, at + 3),
          sef_word(data, at + 4),
          sef_word(data, at + 5)};
}

bool none(u16 offset) { return offset == 0 || offset == 0xFFFF; }

// Entry i ends the timetable: an open frame past 1,023 or no emitter table.
bool ends_at(const void *data, u32 i) {
  const Entry e = entry(data, i);
  return e.open > SEF_TIMETABLE_END || none(e.emitters);
}

// Null when the line's scheduler index is out of range; callers then go without flags, axes and
// mapper.
EffectScheduler *owner_of(const EffectLine *line) {
  return line->scheduler >= 0 && line->scheduler < SEF_SCHEDULERS ? &_scheduler[line->scheduler] : nullptr;
}

void not_busy(const EffectLine *line) {
  if (EffectScheduler *s = owner_of(line)) s->flags |= SEF_F_NOT_BUSY;
}

const void *script_of(const EffectLine *line) {
  const EffectScheduler *s = owner_of(line);
  return s ? s->script : _nowScriptAdr;
}

// A track at word offset `offset` of the script with `head` header words;
// false when it lies outside the file.
bool load_track(const void *script, u16 offset, u32 head, SefTrack *t) {
  *t = {};
  // A missing track is valid and stays empty, so false is left to mean data outside the file.
  if (none(offset)) return true;
  // The header and at least the first word of the first key must fit. Later keys are bounded by
  // `bytes` as they are read.
  const u16 *w = (const u16 *)sef_file_at(script, offset, 2 * head + 2);
  if (!w) return false;
  t->words = w;
  t->keys = w + head;
  t->bytes = sef_file_room(script, t->keys);
  return true;
}

// A missing track reads as 0, so its point or direction code becomes 0.
s16 head_word(const SefTrack &t, u32 i) { return t.words ? (s16)sef_word(t.words, i) : 0; }

// The texture frames from the texture table, with the images of the
// scheduler's mapper.
void build_frames(SefEmitter &m, const SefTrack &t, s32 mapper) {
  m.texFrames = 0;
  if (!t.words) return;
  // The texture track has no header words, so `words` equals `keys` and `bytes` is also the room
  // from `words` on.
  const u32 room = t.bytes / 2;
  s32 at = 0;
  for (u32 i = 0; i < SEF_TEX_FRAMES && (i + 1) * TEX_ENTRY_WORDS <= room; ++i) {
    const u16 *w = t.words + i * TEX_ENTRY_WORDS;
    const s16 count = (s16)sef_word(w, 0), image = (s16)sef_word(w, 1), palette = (s16)sef_word(w, 2);
    if (image <= 0) break;
    SefTexFrame &f = m.tex[m.texFrames++];
    memset(&f, 0, sizeof f);
    const sImageItem *im = svGetImageListItem(mapper, image);
    const sImageItem *pal = palette > 0 ? svGetImageListItem(mapper, palette) : nullptr;
    f.duration = count;
    f.flag = (u8)sef_word(w, 3);
    // The same byte read with its sign: 0xFF gives flag 255 and control -1, 0xFE gives control -2.
    f.control = (s8)f.flag;
    at += count;
    f.accumulated = (s16)at;
    // A frame whose image is not found keeps its place, duration and control, so the timing and
    // the jump targets of the other frames do not shift.
    if (!im) continue;
    f.image = im->data;
    f.palette = pal ? pal->data : nullptr;
    f.kind = (s16)im->kind;
    f.u = (f32)im->width * TEX_SIZE_SCALE;
    f.v = (f32)im->height * TEX_SIZE_SCALE;
    f.tex0 = sv_item_tex0(im, pal);
  }
  // The last frame's end is replaced whatever its duration: durations 5, 5 and 10 accumulate to 5,
  // 10 and 20, stored as 5, 10 and 1,024.
  if (m.texFrames) m.tex[m.texFrames - 1].accumulated = TEX_LAST;
}

// The emitter's data from its emitter table; false when they reach
// outside the effect's file.
bool load_emitter(SefEmitter &m, const void *script, u16 offset) {
  // Fills an emitter that the caller has zeroed, since missing tracks or a missing definition
  // leave their fields alone. On false the emitter may be half filled, and open_emitter clears it
  // again.
  const u16 *table = (const u16 *)sef_file_at(script, offset, 2 * EMITTER_TABLE_WORDS);
  if (!table) return false;
  m.gravity = (f32)(s16)sef_word(table, 2) * GRAVITY_SCALE;
  // Bounce stays in file units and is scaled when the emitter is stepped, while gravity and floor
  // are scaled here: a floor word of 250 becomes 2.5, a bounce word of 80 becomes 0.8 only in
  // `_colision`.
  m.bounce = (f32)(s16)sef_word(table, 3);
  m.height = (f32)(s16)sef_word(table, 4) * FLOOR_SCALE;
  const u16 tracks = sef_word(table, 0);
  if (!none(tracks)) {
    const u16 *t = (const u16 *)sef_file_at(script, tracks, 2 * SEF_TRACKS);
    if (!t) return false;
    for (int i = 0; i < SEF_TRACKS; ++i)
      if (!load_track(script, sef_word(t, i), TRACK_HEAD[i], &m.track[i])) return false;
  }
  const u16 def = sef_word(table, 1);
  if (!none(def)) {
    const u16 *d = (const u16 *)sef_file_at(script, def, 2 * DEFINITION_WORDS);
    if (!d) return false;
    m.definition = d;
    m.lifetime = (s16)sef_word(d, 0);
    m.lifetimeRange = (s16)sef_word(d, 1);
    for (int i = 0; i < SEF_PT_TRACKS; ++i)
      if (!load_track(script, sef_word(d, 2 + i), PARTICLE_HEAD[i], &m.particle[i])) return false;
  }
  return true;
}

// Word 0 of the header is the point code, so the offset starts at word 1. It is in tenths: -15
// becomes -1.5.
ZglVector base_offset(const SefTrack &t) {
  if (!t.words) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {(f32)head_word(t, 1) * TENTHS, (f32)head_word(t, 2) * TENTHS, (f32)head_word(t, 3) * TENTHS, 0.0f};
}

// The base offset turned into the effect's axes.
ZglVector in_effect_axes(const ZglVector &v, const EffectScheduler *s) {
  // Only the three axis rows of the scheduler's local matrix are used. Its translation is left out
  // because this is an offset, not a position.
  if (!s || !_battleData.rotated) return v;
  const f32(&m)[4][4] = s->local.m;
  return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
          v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2], 0.0f};
}

ZglVector sum(const ZglVector &a, const ZglVector &b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f}; }

// The tracks that move the emitter and what it emits, one frame on.
void step_tracks(SefEmitter &m) {
  sef_track_vector(m.track[SEF_TR_SPAWN], &m.cursor[SEF_TR_SPAWN], &m.spawnOffset, TENTHS);
  sef_track_vector(m.track[SEF_TR_DIRECTION], &m.cursor[SEF_TR_DIRECTION], &m.directionOffset, TENTHS);
  sef_track_vector(m.track[SEF_TR_THIRD], &m.cursor[SEF_TR_THIRD], &m.thirdOffset, TENTHS);
  sef_track_ivector(m.track[SEF_TR_COLOUR1], &m.cursor[SEF_TR_COLOUR1], &m.colour1);
  sef_track_ivector(m.track[SEF_TR_COLOUR2], &m.cursor[SEF_TR_COLOUR2], &m.colour2);
  // A missing count or interval track gives 0, and step_emitter emits nothing at an interval of 0.
  m.count = sef_track_int(m.track[SEF_TR_COUNT], &m.cursor[SEF_TR_COUNT], 0);
  m.interval = sef_track_int(m.track[SEF_TR_INTERVAL], &m.cursor[SEF_TR_INTERVAL], 0);
}

// The emitter's points (codes other than 4 unless `parentParticle`).
void resolve_points(SefEmitter &m, bool parentParticle) {
  // Called in two passes. With false it resolves, once a step, the points that do not depend on a
  // parent particle; with true it resolves the spawn and direction points that do, once for each
  // parent particle. The third point is resolved in the first pass only.
  const bool spawn4 = m.spawnCode == SEF_PT_PARENT_PARTICLE, dir4 = m.directionCode == SEF_PT_PARENT_PARTICLE;
  if (spawn4 == parentParticle) {
    const ZglVector o = sum(m.spawnBase, m.spawnOffset);
    sefGetPosition(&m.spawn, &o, m.spawnCode);
  }
  if (dir4 == parentParticle) sefGetPosition(&m.direction, &m.directionOffset, m.directionCode);
  if (!parentParticle && m.thirdCode != SEF_PT_PARENT_PARTICLE) sefGetPosition(&m.third, &m.thirdOffset, m.thirdCode);
}

s32 free_emitter(void) {
  for (s32 i = 0; i < SEF_EMITTERS; ++i)
    if (_lineData[i].state == SEF_EM_FREE) return i;
  return -1;
}

enum class Open { Done, Retry, Bad };

// Opens the emitter of timetable entry `e` in slot `line->next`.
Open open_emitter(EffectLine *line, const Entry &e) {
  // The slot number is the timetable index, which is why an entry can name its parent by a number:
  // parent 2 is the emitter opened by entry 2.
  const s32 slot = line->next;
  // A taken slot or a full pool is a passing state, so it gives Retry; the caller leaves `next`
  // alone and tries the same entry on the next step.
  const s32 k = slot < SEF_LINE_SLOTS && line->instances[slot] == SEF_SLOT_EMPTY ? free_emitter() : -1;
  if (k < 0) {
    tracePrint("line empty!!");
    return Open::Retry;
  }
  const EffectScheduler *s = owner_of(line);
  SefEmitter &m = _lineData[k];
  memset(&m, 0, sizeof m);
  // 0 is a valid particle index, so the zeroed list must be set to -1, or sefDestroyLocalData
  // would give back particles this emitter does not own.
  for (s16 &p : m.list) p = -1;
  if (e.parent >= SEF_LINE_SLOTS || !load_emitter(m, script_of(line), e.emitters)) {
    memset(&m, 0, sizeof m);
    tracePrint("line empty!!");
    pc_log("effect %d: an emitter's data lie outside its file: not opened", _nowEftNo);
    return Open::Bad;
  }
  m.state = (e.loop || (s && (s->flags & SEF_F_NO_ATTACH))) ? SEF_EM_USED | SEF_EM_LOOP : SEF_EM_USED;
  m.open = (s16)e.open;
  m.close = (s16)e.close;
  // Open 10 and close 40 give 30 steps: the countdown runs from 29 down to 0, and the step that
  // makes it -1 ends the emitter. Equal open and close mean no time limit.
  m.countdown = (s16)(e.close - e.open);
  m.keep = (s16)e.keep;
  m.parent = e.parent < 0 ? -1 : e.parent;
  m.scheduler = line->scheduler;
  m.slot = (s16)slot;
  for (EffectKeyCursor &c : m.cursor) sef_cursor_start(&c);
  m.spawnCode = head_word(m.track[SEF_TR_SPAWN], 0);
  m.directionCode = head_word(m.track[SEF_TR_DIRECTION], 0);
  m.thirdCode = head_word(m.track[SEF_TR_THIRD], 0);
  m.particleDirCode = head_word(m.track[SEF_TR_PARTICLE_DIR], 0);
  m.spawnBase = in_effect_axes(base_offset(m.track[SEF_TR_SPAWN]), s);
  // The spawn track is read once already here so that `spawn` and `lastSpawn` start at a real
  // place; otherwise the first `lastMove` would hold the whole distance from the origin.
  sef_track_vector(m.track[SEF_TR_SPAWN], &m.cursor[SEF_TR_SPAWN], &m.spawnOffset, TENTHS);
  build_frames(m, m.track[SEF_TR_TEXTURE], s ? s->mapper : 0);
  // No parent particle is current while an emitter opens, so such a point has to wait for emit.
  if (m.spawnCode != SEF_PT_PARENT_PARTICLE) {
    const ZglVector o = sum(m.spawnBase, m.spawnOffset);
    sefGetPosition(&m.spawn, &o, m.spawnCode);
  }
  m.lastSpawn = m.spawn;
  line->instances[slot] = (u8)k;
  line->flags |= SEF_LINE_OPENED;
  return Open::Done;
}

// False for an emitter that is kept past its time: it stops emitting while its particles are still
// stepped.
bool lives(const SefEmitter &m) { return m.close == m.open || m.countdown >= 0; }

// Emits the emitter's count particles, for each live particle of its
// parent when it has one.
void emit(SefEmitter &m) {
  // No list holds more: a larger count from the data only makes failed tries.
  const s32 count = m.count < SEF_EMITTER_PARTICLES ? m.count : SEF_EMITTER_PARTICLES;
  // Also taken by a child whose parent slot is empty: it then emits as an emitter without a
  // parent.
  if (_parentLine < 0) {
    for (s32 i = 0; i < count; ++i) sefCreateParticle(&m, -1);
    return;
  }
  const SefEmitter &p = _lineData[_parentLine];
  for (s32 k = 0; k < SEF_EMITTER_PARTICLES; ++k) {
    if (p.list[k] < 0) continue;
    // sefGetPosition gets no particle index, so the current parent particle is set before the
    // points are resolved. With 3 live parent particles and a count of 4, 12 particles are tried.
    _nowParentLocal = k;
    resolve_points(m, true);
    for (s32 i = 0; i < count; ++i) sefCreateParticle(&m, k);
  }
  _nowParentLocal = -1;
}

// One step of the emitter in slot `slot`; false when it ended.
bool step_emitter(EffectLine *line, s32 slot) {
  const s32 k = line->instances[slot];
  if (k >= SEF_EMITTERS) {
    line->instances[slot] = SEF_SLOT_EMPTY;
    return false;
  }
  SefEmitter &m = _lineData[k];
  EffectScheduler *s = owner_of(line);
  const s32 parent = m.parent >= 0 ? line->instances[m.parent] : SEF_SLOT_EMPTY;
  // An empty slot reads as 255, which is past the pool, and so becomes -1 here.
  _parentLine = parent < SEF_EMITTERS ? parent : -1;
  if (m.close != m.open && --m.countdown < 0) {
    if (m.keep && m.live > 0) {
      // Held at -1 so that the countdown does not run on down while the last particles finish.
      // `live` is the count left by the previous step.
      m.countdown = -1;
    } else {
      const bool keep = m.keep != 0;
      sefFreeEffectData(line, slot);
      if (!keep)
        for (s32 i = 0; i < SEF_LINE_SLOTS; ++i) {
          // Only direct children go with the emitter, and only when it has no keep word. The
          // caller tests each slot as it reaches it, so children freed here in later slots are
          // skipped.
          const u8 c = line->instances[i];
          if (i != slot && c < SEF_EMITTERS && _lineData[c].parent == slot) sefFreeEffectData(line, i);
        }
      _parentLine = -1;
      return false;
    }
  }
  // These globals describe the current emitter and are replaced for each one, so they must be set
  // before particles are created or updated below.
  _gravity = m.gravity;
  _height = m.height;
  _colision = m.bounce * BOUNCE_SCALE;
  step_tracks(m);
  // SEF_F_HOLD stops the points and the emission only; tracks, live particles and the frame
  // counter still move on.
  if (lives(m) && m.interval > 0 && !(_battleData.flags & SEF_F_HOLD)) {
    if ((m.spawnCode & SEF_PT_FOLLOW_NULL) && s && (s->actor || s->casterObject)) {
      s->flags |= SEF_F_MOTION | SEF_F_OWN_MATRIX;
      _battleData.flags = s->flags;
      // The scheduler's world matrix is refreshed from the followed node before resolve_points
      // runs, so that points see this step's matrix. The mask removes the sign extension of the
      // 16-bit code before the node number is taken from it.
      sefGetParentMatrix(s, (m.spawnCode & 0xFFFF) - SEF_PT_FOLLOW_NULL, &s->world);
    }
    resolve_points(m, false);
    // Frame 0 counts, so an interval of 10 emits at frames 0, 10, 20 and so on.
    if (m.frame % m.interval == 0) emit(m);
    // Set after the emission, so particles being created still find the move of the step before.
    // `lastSpawn` is not touched during a hold, and the first move after one covers the whole
    // shift.
    m.lastMove = {m.spawn.x - m.lastSpawn.x, m.spawn.y - m.lastSpawn.y, m.spawn.z - m.lastSpawn.z, 0.0f};
    m.lastSpawn = m.spawn;
  }
  m.live = sefExecLineLocalData(&m);
  if (m.frame < FRAME_LAST) {
    ++m.frame;
  } else if (m.close == m.open) {
    // Steps back so that the rhythm is kept: with interval 10 the frame goes 1020, 1021, 1022,
    // 1013 and on to 1020, again ten steps between emissions. An interval of 1,023 or more
    // restarts at 1, not 0, so it does not emit a second time.
    m.frame = (s16)(m.interval >= INTERVAL_UNLIMITED ? 1 : INTERVAL_UNLIMITED - m.interval);
  }
  _parentLine = -1;
  return true;
}

}  // namespace

extern "C" {

// Works in stages: show or hide the map, pass the gates held in the key's flag bits, open the due
// timetable entries, then step the open emitters. Passing a gate rewrites `line->key` to the plain
// frame f, which makes f the line's start and drops the flags, so a gate does not act twice. The
// local `key` keeps the old bits for the rest of this call.
const void *sefExecEffectData(EffectLine *line, s32 f, s32 *token) {
  line->stepped = 0;
  if (!line->data) return nullptr;
  const u16 key = line->key;
  const bool hit = (_battleData.request.reaction & 0xFF) != 0;
  // The test is for equality, so the map is switched on one frame only. With both flags set,
  // hiding comes second and wins.
  if (f == (key & SEF_KEY_FRAME) && (line->flags & (SEF_LINE_SHOW | SEF_LINE_HIDE))) {
    EffectScheduler *s = owner_of(line);
    if (line->flags & SEF_LINE_SHOW) bview_map_disp_on(0);
    if (line->flags & SEF_LINE_HIDE) {
      bview_map_disp_off(0);
      if (s) s->flags |= SEF_F_ARENA_HIDDEN;
    }
  }
  if (key & SEF_KEY_HIT_GATED) {
    if (!hit) {
      sefDestroyEffectData(line);
      return nullptr;
    }
    // The hit token is used up by the first gated line that starts; other gated lines see 0 and
    // wait for the next token.
    if (!*token) return line->data;
    line->key = (u16)f;
    if (key & SEF_KEY_NOT_BUSY) not_busy(line);
    *token = 0;
  }
  // A gated key with signal bits signals when its hit lets it start.
  if (key & (SEF_KEY_SOUND | SEF_KEY_HIT)) {
    // A gated key has its start decided by the hit above, so its key frame is not waited for.
    if (!(key & SEF_KEY_HIT_GATED) && f < (key & SEF_KEY_FRAME)) return line->data;
    if (key & SEF_KEY_NOT_BUSY) not_busy(line);
    EffectBattleActor *target = sef_battle_actor(_battleData.request.target);
    if (key & SEF_KEY_HIT) {
      _hitSignal = 1;
      if (target) ++target->hits;
    }
    if (key & SEF_KEY_SOUND) {
      _seSignal = 1;
      if (target) ++target->signals;
    }
    // Tested after the signals: a line without a hit still signals once and then ends without
    // opening emitters.
    if (!hit) {
      sefDestroyEffectData(line);
      return nullptr;
    }
    line->key = (u16)f;
    *token = 0;
  } else if ((key & (SEF_KEY_HIT_GATED | SEF_KEY_HIT | SEF_KEY_SOUND | SEF_KEY_NOT_BUSY)) == SEF_KEY_NOT_BUSY &&
             f >= (key & SEF_KEY_FRAME)) {
    not_busy(line);
    line->key = (u16)f;
  }
  const s32 start = line->key & SEF_KEY_FRAME;
  if (f < start) return line->data;
  // A line without a timetable is there for its key alone and ends once its start frame is
  // reached.
  if (line->data == SEF_LINE_NO_DATA) {
    sefDestroyEffectData(line);
    return nullptr;
  }
  // Timetable frames count from the line's start: with start 30, an entry with open 10 opens at
  // frame 40.
  const s32 t = f - start;
  bool pending = false;
  // Opens every entry that is due, in table order. The first one not yet due or not yet possible
  // stops the loop, so entries need ascending open frames, and a retry also holds back those
  // behind it.
  while (line->next >= 0 && line->next < SEF_TIMETABLE_ENTRIES && !ends_at(line->data, (u32)line->next)) {
    const Entry e = entry(line->data, (u32)line->next);
    if (e.open > t) {
      pending = true;
      break;
    }
    const Open r = open_emitter(line, e);
    if (r == Open::Retry) {
      pending = true;
      break;
    }
    // Reached for a bad entry as well, which is thereby skipped for good while the rest of the
    // line plays on.
    ++line->next;
  }
  bool stepped = false;
  if (line->flags & SEF_LINE_OPENED)
    for (s32 i = 0; i < SEF_LINE_SLOTS; ++i)
      if (line->instances[i] != SEF_SLOT_EMPTY && step_emitter(line, i)) stepped = true;
  line->stepped = stepped ? 1 : 0;
  // `pending` keeps the line alive through gaps in which no emitter runs but an entry is still to
  // open.
  if (!stepped && !pending) {
    sefDestroyEffectData(line);
    return nullptr;
  }
  return line->data;
}

// Can be called again for the same slot: an empty slot holds 255, which fails the pool test, and
// is just marked empty once more.
void sefFreeEffectData(EffectLine *line, s32 slot) {
  if (slot < 0 || slot >= SEF_LINE_SLOTS) return;
  const u8 k = line->instances[slot];
  if (k < SEF_EMITTERS) {
    sefDestroyLocalData(k);
    _lineData[k].state = SEF_EM_FREE;
  }
  line->instances[slot] = SEF_SLOT_EMPTY;
}

void sefDestroyEffectData(EffectLine *line) {
  if (line->data)
    for (s32 i = 0; i < SEF_LINE_SLOTS; ++i) sefFreeEffectData(line, i);
  // Null data is what marks a line inactive, and sefExecEffectData returns at once on it.
  line->data = nullptr;
}

// Each list place is set to -1 after its particle is given back, so a second call does not release
// it twice.
void sefDestroyLocalData(s32 emitter) {
  if (emitter < 0 || emitter >= SEF_EMITTERS) return;
  SefEmitter &m = _lineData[emitter];
  for (s16 &p : m.list) {
    if (p >= 0) sevFreePtAllocator(p);
    p = -1;
  }
  m.live = 0;
}

}  // extern "C"

void sef_lines_init(void) {
  // Zero is SEF_EM_FREE, so this frees the whole pool. Particles still listed are not given back
  // to their allocator here.
  memset(_lineData, 0, sizeof _lineData);
  _parentLine = _nowParentLocal = -1;
}

// The ending entry must fit too, as its words are read to recognise it. With 30 bytes two entries
// fit, so one of them has to be the end. A table of 32 entries needs no end, since the line stops
// there by itself.
bool sef_line_data_fits(const void *data, u32 room) {
  for (u32 i = 0; i < SEF_TIMETABLE_ENTRIES; ++i) {
    if ((i + 1) * SEF_TIMETABLE_ENTRY_BYTES > room) return false;
    if (ends_at(data, i)) return true;
  }
  return true;
}

SefEmitter *sef_emitter_at(s32 index) {
  return index >= 0 && index < SEF_EMITTERS && _lineData[index].state != SEF_EM_FREE ? &_lineData[index] : nullptr;
}

void *sef_emitter_particle(s32 emitter, s32 k) {
  const SefEmitter *m = sef_emitter_at(emitter);
  if (!m || k < 0 || k >= SEF_EMITTER_PARTICLES || m->list[k] < 0) return nullptr;
  return sevGetPtAllocator(m->list[k]);
}

void sef_cursor_start(EffectKeyCursor *c) {
  memset(c, 0, sizeof *c);
  // The first advance adds one, so the first value read is that of frame 0.
  c->frame = -1;
}

void sef_track_vector(const SefTrack &t, EffectKeyCursor *c, ZglVector *out, f32 scale) {
  // Without a track `out` keeps what it held, and w is kept in all cases.
  if (!t.keys) return;
  const EffectVectorKey *keys = (const EffectVectorKey *)t.keys;
  ZglVector v;
  if (sefLerpVector(keys, c, t.bytes)) {
    v = {c->vector.f[0], c->vector.f[1], c->vector.f[2], 1.0f};
  } else {
    // At its last key (or a constant track): that key's value.
    const u32 i = (u32)c->index;
    // The end mark stops the cursor from moving but its index may still be past the data, so the
    // room is checked before the key is read directly.
    if ((i + 1) * sizeof(EffectVectorKey) > t.bytes) return;
    sefLerpVectorA(&keys[i], &v);
  }
  *out = {v.x * scale, v.y * scale, v.z * scale, out->w};
}

void sef_track_ivector(const SefTrack &t, EffectKeyCursor *c, MIVector *out) {
  if (!t.keys) return;
  const EffectVectorKey *keys = (const EffectVectorKey *)t.keys;
  const EffectKeyCursor before = *c;
  sefLerpIVector(keys, c, t.bytes);
  // sefLerpIVector returns nothing, so a moved cursor shows that it wrote a value. A loop back to
  // the same key and frame looks unmoved, but then the key read below holds that same value.
  if (c->index != before.index || c->frame != before.frame) {
    *out = {c->vector.i[0], c->vector.i[1], c->vector.i[2], out->w};
    return;
  }
  const u32 i = (u32)c->index;
  if ((i + 1) * sizeof(EffectVectorKey) > t.bytes) return;
  *out = {keys[i].x, keys[i].y, keys[i].z, out->w};
}

s32 sef_track_int(const SefTrack &t, EffectKeyCursor *c, s32 fallback) {
  if (!t.keys) return fallback;
  return sefLerpInt((const EffectScalarKey *)t.keys, c, t.bytes);
}

f32 sef_track_float(const SefTrack &t, EffectKeyCursor *c, f32 fallback) {
  // The fallback is in final units, while keys are in hundredths and are scaled by sefLerpFloat.
  if (!t.keys) return fallback;
  sefLerpFloat((const EffectScalarKey *)t.keys, c, t.bytes);
  return c->scalar.f;
}
