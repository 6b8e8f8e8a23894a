/*
 * Runs the lines of an effect record: a line walks a sequence of timed entries, and each entry
 * that falls due starts an instance from one fixed pool, which in turn emits particles from a
 * second. Each frame sefExecEffectData starts what is due and steps its instances through
 * sefExecLineData, which advances the tracks, emits, and then moves the particles. Offsets in the
 * effect data are resolved against the record's load tag and checked against the bytes really
 * loaded. Context such as the parent instance, the linked point and the time step travels in
 * globals, so the order of calls matters. sef_data_reset must run before the first allocation,
 * because it fills the list of free particles.
 */
#include "game2/effect/sef_data.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/effect/effect_common.h"
#include "game2/effect/effect_file.h"
#include "game2/effect/image_mapper.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_engine.h"
#include "game2/effect/sef_random.h"
#include "game2/effect/sef_start.h"
#include "platform/console/env.h"
#include "platform/console/log.h"

extern "C" {
SefLineData sefLineDataPool[SEF_LINE_DATA_COUNT];
SefParticle sefParticles[SEF_PARTICLE_COUNT];
SefPtAllocator _ptAlloc;
// Pool index, not line slot, of the parent of the instance being stepped, or -1 for none.
// sefExecEffectData sets it before each sefExecLineData call and puts it back to -1 after the
// loop.
s32 sefParentLine = -1;
s32 sefLinkedPointHandle = -1;
s32 sefLinkedPartIndex = -1;
ZglVector sefLinkedPositionVector;
s32 sefLineFlag4000Count = 0;
SefDataCounters sefDataCounters;
}

namespace {

constexpr u32 kVectorKey = sizeof(SefVectorKey), kFloatKey = sizeof(SefFloatKey);
constexpr u32 kTableAWords = 7, kTableBWords = 12;
constexpr s32 kAnimEntryBytes = 12;
constexpr u16 kAnimEnd = 1024;
constexpr u32 kRecordHeld = 0x800;  // request flags: the record is held
constexpr s32 kCodeLinked = SEF_PT_LINKED, kCodeLinkedPart = SEF_PT_LINKED_PART;
constexpr s32 kImageSprite = SV_ITEM_IMAGE;
constexpr u16 kBothCodes161 = 161;
constexpr f32 kPi = 3.14159265f;

// The one-shot signals of a line, in the order they are raised.
const u32 kOneShot[] = {0x100,   0x200,   0x400,    0x800,      0x1000,     0x2000, 0x4000,
                        0x10000, 0x20000, 0x10,     0x20,       0x40,       0x80,   0x40000,
                        0x80000, 0x800000, 0x10000000, 0x20000000, 0x2,     0x40000000};

struct Span {
  const u8 *begin, *end;
};

struct DataState {
  s32 debug = -1;  // ZORV_PC_LOG_EFFECT, read once
  s32 debugLines = 0;
  const u8 *base = nullptr;  // the stepped record's load tag
};
DataState s;

// Limit for the whole run: debugLines is counted up by the callers and not reset each frame, so
// after 400 lines the debug output stays silent.
constexpr s32 kDebugLines = 400;

bool debug_on() {
  if (s.debug < 0) s.debug = pc_env_flag("ZORV_PC_LOG_EFFECT") ? 1 : 0;
  return s.debug && s.debugLines < kDebugLines;
}

// The loaded bytes of the resource record whose buffer holds p.
bool item_of(const void *p, Span *out) {
  const u8 *q = static_cast<const u8 *>(p);
  for (const SrsRecord &r : srsRecordTable) {
    if (!r.data) continue;
    // The search covers the whole buffer, but the span handed back ends at the loaded bytes. A
    // pointer into the slack behind them is thus still matched to its record and then fails
    // inside(), instead of passing as memory that belongs to no record.
    const u32 room = r.room > r.bytes ? r.room : r.bytes;
    if (q >= r.data && q < r.data + room) {
      *out = {r.data, r.data + r.bytes};
      return true;
    }
  }
  return false;
}

bool inside(const Span &sp, const void *p, u32 bytes) {
  const u8 *q = static_cast<const u8 *>(p);
  // Compares the bytes left with the bytes wanted rather than forming p + bytes, which could run
  // past the buffer. A pointer equal to the end passes only for a length of 0.
  return q >= sp.begin && q <= sp.end && u32(sp.end - q) >= bytes;
}

// Copied bytewise because effect data gives no promise of alignment.
u16 word(const void *p) {
  u16 w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

EffectScheduler *record() { return sefCurrentRecord; }
u32 record_flags() { return sefCurrentRecord ? sefCurrentRecord->flags : 0; }
void record_or(u32 bits) {
  if (sefCurrentRecord) sefCurrentRecord->flags |= bits;
}
const u8 *base_of_record() {
  return sefCurrentRecord ? static_cast<const u8 *>(sefCurrentRecord->loadTag) : s.base;
}
void *actor(s32 slot) { return sefRequestFrames.objects[slot]; }

// Bad effect data of a record: one line each.
void log_bad(const char *what) {
  pc_log("effect: record %d: %s: the line ends", sefCurrentRecord ? (int)(sefCurrentRecord - pcSefScheduler) : -1,
         what);
}

// A track of the table at `table`: its keys as far as its item goes, and
// the 16-byte head before them (null when it lies outside).
SefTrack track_at(const u8 *base, const void *table, s32 index, u32 keySize, const SefTrackHead **head) {
  *head = nullptr;
  const u8 *keys = static_cast<const u8 *>(sef_data_at(base, table, index, keySize));
  if (!keys) return {nullptr, 0};
  Span sp;
  const bool bounded = item_of(base, &sp);
  // The head sits directly before key 0, so a track whose keys start at the very beginning of the
  // item has no room for one and is dropped whole. sef_data_at has already made sure that at least
  // one key fits. With 100 bytes left and a 16-byte key the count would be 6.
  if (bounded && !inside(sp, keys - sizeof(SefTrackHead), sizeof(SefTrackHead))) return {nullptr, 0};
  if (!bounded && keys - sizeof(SefTrackHead) < base) return {nullptr, 0};
  *head = reinterpret_cast<const SefTrackHead *>(keys - sizeof(SefTrackHead));
  // Own tables (in no record) end at their end key.
  const s32 count = bounded ? s32(u32(sp.end - keys) / keySize) : SEF_TRACK_END;
  return {keys, count};
}

// The two key layouts keep the frame in different places: a vector key has it after its three
// floats, at byte 12, a float key at byte 0 with the value at byte 4.
u16 key_frame(const SefTrack &t, s32 i, u32 keySize) {
  const u8 *k = static_cast<const u8 *>(t.keys) + i * keySize;
  return keySize == kVectorKey ? word(k + 12) : word(k);
}

// A track of one key: its key 1 is the end key (or it has no key 1).
bool constant(const SefTrack &t, u32 keySize) {
  // An absent track is not constant, so callers may read key 0 without a further null test once
  // this returns true.
  if (!t.keys || t.count < 1) return false;
  return t.count < 2 || key_frame(t, 1, keySize) == SEF_TRACK_END;
}

ZglVector key0(const SefTrack &t) {
  const auto *k = static_cast<const SefVectorKey *>(t.keys);
  return {k->x, k->y, k->z, 1.0f};
}

f32 float_key0(const SefTrack &t) {
  f32 v;
  std::memcpy(&v, static_cast<const u8 *>(t.keys) + 4, sizeof v);
  return v;
}

ZglVector head_vector(const SefTrackHead *h) { return h ? ZglVector{h->x, h->y, h->z, 1.0f} : ZglVector{0, 0, 0, 1}; }
bool head_nonzero(const SefTrackHead *h) { return h && (h->x != 0.0f || h->y != 0.0f || h->z != 0.0f); }
// The same head is read in different ways by different tracks; the speed track has a float in
// bytes 12 to 15.
f32 head_last_float(const SefTrackHead *h) {
  if (!h) return 0.0f;
  f32 v;
  std::memcpy(&v, reinterpret_cast<const u8 *>(h) + 12, sizeof v);
  return v;
}

// 16-bit word i of a track head (0 when there is no head).
s32 head_word(const SefTrackHead *h, s32 i) { return h ? word(reinterpret_cast<const u8 *>(h) + 2 * i) : 0; }

ZglVector noise_times(const ZglVector &v) {
  f32 n[4];
  sefNoiseNextVector(n);
  return {n[0] * v.x, n[1] * v.y, n[2] * v.z, 1.0f};
}

// An inherited code wins over the instance's own, but an inherited 0 counts as none and falls back
// to the start track's head. Without that head the code is 0.
s32 point_code(const SefLineData &d) {
  if (d.flags & SEF_INST_INHERITED && d.inheritedCode) return d.inheritedCode;
  return d.headsA[SEF_A_START] ? d.headsA[SEF_A_START]->code0 : 0;
}
s32 target_code(const SefLineData &d) { return d.headsA[SEF_A_TARGET] ? d.headsA[SEF_A_TARGET]->code0 : 0; }
s32 index_of(const SefLineData *d) { return s32(d - sefLineDataPool); }

ZglVector add(const ZglVector &a, const ZglVector &b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 1.0f}; }
ZglVector sub(const ZglVector &a, const ZglVector &b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 1.0f}; }

void rotate(ZglMatrix *m, f32 angle, s32 ra, s32 rb) { cmn_rotate_rows(m, m, angle, std::sin(angle), std::cos(angle), ra, rb, 1.0f); }

// Y, then X, then Z.
void rotate_yxz(ZglMatrix *m, const ZglVector &a) {
  rotate(m, a.y, 2, 0);
  rotate(m, a.x, 1, 2);
  rotate(m, a.z, 0, 1);
}

// Codes 1 (the camera), 2 and 7 give their particles no anchor motion.
void anchor_for_code(SefLineData &d, s32 code) {
  if (code == 1 || code == 2 || code == 7) d.anchorMotion = {0, 0, 0, 1};
}

// Two lookups on purpose: the first stores the bare point in sefLinkedPositionVector, which
// sefCreateParticle copies into each new particle, and the second includes the start offset.
// randomOffset was rolled once at init, so all bursts of an instance share it.
void emission_at(SefLineData &d, s32 code) {
  sefGetPosition(&sefLinkedPositionVector, nullptr, code);
  sefGetPosition(&d.emission, &d.startOffset.value, code);
  d.emission = add(d.emission, d.randomOffset);
}

void target_at(SefLineData &d, s32 code) { sefGetPosition(&d.target, &d.targetOffset.value, code); }

// n particles of a burst; the ones the pools refuse are counted.
void burst(SefLineData &d, s32 n, s32 parent) {
  for (s32 i = 0; i < n; ++i) sefCreateParticle(&d, parent);
}

void clamp_logged(SefLineData &d, const char *what, s32 value, s32 limit) {
  // One message per instance. sefInitLineData zeroes the mark, so a reused pool entry can report
  // again.
  if (d.clampLogged) return;
  d.clampLogged = 1;
  pc_log("effect: instance %d asks %d %s, more than its %d: clamped", index_of(&d), value, what, limit);
}

// Codes 97 and 98 emit from each point of their lists present on the owner.
bool list_code(s32 code, s32 i) {
  if (code == 97) return i >= 68 && i <= 95;
  return i == 70 || (i >= 72 && i <= 86);
}

// Adds this frame's draw cost to the totals of the record's image mapper. Sprites cost 14 each, or
// 17 when turned, and double with a second layer: 10 live turned, layered sprites add 340. They go
// to column 1 when the point or direction code is 8, else to column 0. Other kinds add their
// particle count to column 2.
void count_draws(const SefLineData &d, s32 live) {
  const EffectScheduler *r = record();
  if (!r || live <= 0 || r->mapperIndex < 0 || r->mapperIndex >= SEF_COUNT_TOTALS) return;
  u32 *row = sefEntryCounts[r->mapperIndex];
  if (d.frames[0].kind != kImageSprite) {
    row[2] += u32(live);
    return;
  }
  const bool turned = d.headsB[SEF_B_ROTATION] && d.headsB[SEF_B_ROTATION]->code1 != 0;
  const bool layered = d.frames[0].flags & 0x4000;
  const u32 per = layered ? (turned ? 34 : 28) : (turned ? 17 : 14);
  const bool screen = point_code(d) == 8 || d.directionCode == 8;
  row[screen ? 1 : 0] += per * u32(live);
}

}  // namespace

bool sef_data_readable(const void *p, u32 bytes) {
  if (!p) return false;
  Span sp;
  // A pointer that lies in no loaded record has no known bounds and is accepted, which lets the
  // program's own tables through.
  if (!item_of(p, &sp)) return true;
  return inside(sp, p, bytes);
}

// Resolves entry `index` of a table of 16-bit offsets. Both the offset word and the `need` bytes
// it leads to must lie in the item that holds base. An index of -1 is allowed and reads the word
// just before the table.
const void *sef_data_at(const void *base, const void *offsets, s32 index, u32 need) {
  if (!base || !offsets || index < -1) return nullptr;
  const u8 *w = static_cast<const u8 *>(offsets) + index * 2;
  Span sp;
  const bool bounded = item_of(base, &sp);
  if (bounded && !inside(sp, w, 2)) return nullptr;
  const void *p = scGetImmAdrImmIdx2(base, offsets, index);
  if (!p || (bounded && !inside(sp, p, need))) return nullptr;
  return p;
}

SefLine *sef_record_lines(EffectScheduler *r) { return r ? reinterpret_cast<SefLine *>(r->linesAndSchedules) : nullptr; }

s32 sef_data_run_lines(EffectScheduler *r, s32 frame) {
  SefLine *lines = sef_record_lines(r);
  if (!lines) return 0;
  s32 active = 0;
  // Steps all lines without stopping early, since each has its own signals and instances to serve;
  // the result is how many are still active.
  for (s32 i = 0; i < SEF_RECORD_LINES; ++i) active += sefExecEffectData(&lines[i], frame) ? 1 : 0;
  return active;
}

void sef_data_load_lines(EffectScheduler *r) {
  SefLine *lines = sef_record_lines(r);
  if (!lines) return;
  // Must come first: sefInitEffectData overwrites the slots without freeing them, so instances
  // still held would stay marked in use.
  sef_data_release_lines(r);
  constexpr u32 kEntryBytes = 10;
  const u8 *base = static_cast<const u8 *>(r->loadTag);
  const u8 *e = static_cast<const u8 *>(r->table);
  s32 i = 0;
  for (; e && i < SEF_RECORD_LINES && sef_data_readable(e, kEntryBytes); ++i, e += kEntryBytes) {
    s16 start;
    std::memcpy(&start, e, sizeof start);
    // Entries are 10 bytes: start frame at 0, sequence offset at 2, flags at 4, link at 8 and
    // signal at 9. A negative start frame ends the table.
    if (start < 0) break;
    const void *data = base ? sef_data_at(base, e + 2, 0, sizeof(SefSequenceEntry)) : nullptr;
    SefLine &l = lines[i];
    // Address 1 marks a line without usable sequence data. It is not null, so the line still runs
    // and raises its signals, but sefExecEffectData reads no entries from it.
    sefInitEffectData(&l, data ? data : reinterpret_cast<const void *>(1), start);
    // The file's flags replace the ones just initialised, so the ran bit has to be cleared again
    // in case the data has it set.
    std::memcpy(&l.flags, e + 4, sizeof l.flags);
    l.flags &= ~SEF_LINE_RAN;
    l.signal = e[9];
    const s8 link = s8(e[8]);
    // A link of 0 or more names another entry, whose byte 8 becomes the record's restart frame.
    // Link 3, for example, reads byte 38 of the table. If several entries have links, the last one
    // wins.
    if (link >= 0) {
      const u8 *k = static_cast<const u8 *>(r->table) + link * kEntryBytes;
      if (link < SEF_RECORD_LINES && sef_data_readable(k, kEntryBytes)) r->restartFrame = s8(k[8]);
    }
  }
  // Lines past the end of the table get a null sequence, which makes sefExecEffectData return 0
  // for them.
  for (; i < SEF_RECORD_LINES; ++i) sefInitEffectData(&lines[i], nullptr, 0);
}

// Only a line with a sequence owns instances (records start zeroed).
void sef_data_release_lines(EffectScheduler *r) {
  SefLine *lines = sef_record_lines(r);
  if (!lines) return;
  // The sequence test matters because a zeroed line has 0 in its slots, and 0 is a valid pool
  // index: destroying such a line would free instance 0.
  for (s32 i = 0; i < SEF_RECORD_LINES; ++i)
    if (lines[i].sequence) sefDestroyEffectData(&lines[i]);
}

// Clears both pools together. The instances are wiped without giving their particles back one by
// one, which is right only because the free list is rebuilt as well. Lines of records are not
// touched, so they need loading again.
void sef_data_reset(void) {
  sefClearLineDataRecords();
  sevInitPtAllocator();
  sefDataCounters = {};
}

s32 sef_data_instances_used(void) {
  s32 n = 0;
  for (const SefLineData &d : sefLineDataPool) n += d.inUse ? 1 : 0;
  return n;
}

// The counters logged here are those gathered since the last call. The instance count in
// sefLineFlag4000Count also restarts, and sefExecLineData builds it up again during the frame.
void sef_data_frame_begin(void) {
  if (debug_on() && (sefDataCounters.instancesStarted || sefDataCounters.particlesEmitted || sefDataCounters.refusals)) {
    ++s.debugLines;
    pc_log("effect: frame: %d instances started, %d particles emitted, %d refused", sefDataCounters.instancesStarted,
           sefDataCounters.particlesEmitted, sefDataCounters.refusals);
  }
  sefDataCounters = {};
  sefLineFlag4000Count = 0;
}

extern "C" {

void sefApplySlotFlags(s32 select, u32 bits, s32 set) {
  auto apply = [&](s32 slot) {
    if (set) sefOrEntryFlags(actor(slot), bits);
    else sefClearEntryFlags(actor(slot), bits);
  };
  // An empty selection means the owner. Otherwise bits 1, 2 and 4 pick owner, second and
  // attachment, so 6 reaches the last two but not the owner.
  if ((select & 7) == 0) return apply(SEF_SLOT_OWNER);
  if (select & 1) apply(SEF_SLOT_OWNER);
  if (select & 2) apply(SEF_SLOT_SECOND);
  if (select & 4) apply(SEF_SLOT_ATTACHMENT);
}

void sefInitEffectData(SefLine *line, const void *sequence, s32 startFrame) {
  if (!line) return;
  std::memset(line->slots, -1, sizeof line->slots);
  std::memset(line->drawOrder, 0, sizeof line->drawOrder);
  line->sequence = static_cast<const u16 *>(sequence);
  line->startFrame = s16(startFrame);
  line->flags &= ~SEF_LINE_RAN;
  line->slotCount = 0;
}

// slotCount is both the next free slot and the number of sequence entries started so far. It
// doesn't go down when an instance is freed, so a slot number stays equal to the entry number that
// parent references use. Pool indices are stored as s8 and have to fit that range.
SefLineData *sefAllocEffectData(SefLine *line, s32 drawOrder) {
  if (!line || line->slotCount >= SEF_LINE_SLOTS || line->slots[line->slotCount] >= 0) return nullptr;
  SefLineData *d = sefAllocLineData();
  if (!d) return nullptr;
  line->slots[line->slotCount] = s8(index_of(d));
  line->drawOrder[line->slotCount] = s8(drawOrder);
  ++line->slotCount;
  return d;
}

void sefFreeEffectData(SefLine *line, s32 slot) {
  if (!line || slot < 0 || slot >= SEF_LINE_SLOTS || line->slots[slot] < 0) return;
  sefFreeLineData(line->slots[slot]);
  line->slots[slot] = -1;
}

// Frees the instances and their particles but keeps flags and start frame. The null sequence turns
// later calls to sefExecEffectData into no-ops that return 0.
void sefDestroyEffectData(SefLine *line) {
  if (!line) return;
  for (s32 i = 0; i < SEF_LINE_SLOTS; ++i) sefFreeEffectData(line, i);
  line->sequence = nullptr;
  line->slotCount = 0;
}

// Returns 1 while the line waits for its start frame, has an entry pending or owns a live
// instance, and 0 once it is finished. The ran flag is cleared on entry and set again only if the
// line gets past its start frame.
s32 sefExecEffectData(SefLine *line, s32 frame) {
  if (!line) return 0;
  line->flags &= ~SEF_LINE_RAN;
  if (!line->sequence) return 0;
  if (frame < line->startFrame) return 1;
  const s32 select = s32((line->flags >> SEF_LINE_SELECT_SHIFT) & SEF_LINE_SELECT_MASK);
  for (u32 bit : kOneShot) {
    if (!(line->flags & bit)) continue;
    // Clearing the bit in the line is what makes the signal fire once; the entry flags of the
    // chosen slots keep it.
    line->flags &= ~bit;
    sefApplySlotFlags(select, bit, 1);
  }
  if (const u32 group = line->flags & SEF_LINE_GROUP) {
    sefApplySlotFlags(select, group, 1);
    line->flags &= ~group;
  }
  if (line->flags & SEF_LINE_HIT) {
    line->flags &= ~SEF_LINE_HIT;
    sefOrEntryFlags(actor(SEF_SLOT_ATTACHMENT), 8);
    if (record_flags() & SEF_FLAG_COUNTED) {
      record_or(SEF_FLAG_UNCOUNTED);
      sefOrEntryFlags(actor(SEF_SLOT_OWNER), 8);
      sefOrEntryFlags(actor(SEF_SLOT_SECOND), 8);
    }
  }
  if (line->flags & SEF_LINE_HIT_SIGNAL) {
    line->flags &= ~SEF_LINE_HIT_SIGNAL;
    sefOrEntryFlags(actor(SEF_SLOT_OWNER), 1);
    _hitSignal = 1;
  }
  if (line->flags & SEF_LINE_CHILD_ONLY) {
    line->flags &= ~SEF_LINE_CHILD_ONLY;
    // Without the child switch the line is dropped before it starts anything, but it still counts
    // as having run this frame.
    if (!sefRequestBuffer.childSwitch) {
      sefDestroyEffectData(line);
      line->flags |= SEF_LINE_RAN;
      return 0;
    }
  }
  if (line->flags & SEF_LINE_THIRD_FLAG4) {
    line->flags &= ~SEF_LINE_THIRD_FLAG4;
    sefOrEntryFlags(actor(SEF_SLOT_ATTACHMENT), 4);
  }

  bool pending = false;
  const u8 *base = base_of_record();
  // Small values are markers and not addresses, so they must not be read as a sequence.
  if (reinterpret_cast<uintptr_t>(line->sequence) > 2) {
    for (;;) {
      // Entries are 8 words long: with two entries started, the next is at word 16. The loop goes
      // on until one is not yet due, so several can start in the same frame.
      const u16 *at = line->sequence + line->slotCount * 8;
      if (!sef_data_readable(at, sizeof(SefSequenceEntry))) {
        log_bad("an instance sequence runs past its effect file");
        // Stops the reading of entries for good while the instances already started live on; a
        // null sequence would abandon them at once.
        line->sequence = reinterpret_cast<const u16 *>(1);
        break;
      }
      SefSequenceEntry e;
      std::memcpy(&e, at, sizeof e);
      // Raised before the delay is tested, so an entry that is still waiting already keeps the
      // record.
      if (e.endFrame == 0) record_or(SEF_FLAG_KEEP);
      if (e.delay >= SEF_SEQ_DELAY_END) break;
      // The delay counts from the line's start: start frame 10 and delay 5 begin at frame 15.
      // Entries are taken strictly in order, so a later one with a shorter delay waits behind this
      // one.
      if (frame - line->startFrame < s32(e.delay)) {
        pending = true;
        break;
      }
      if (line->slotCount >= SEF_LINE_SLOTS || e.lineRecord == 0 || e.lineRecord == 0xFFFF) break;
      const auto *rec = static_cast<const SefLineRecord *>(sef_data_at(base, at, 0, sizeof(SefLineRecord)));
      if (!rec) {
        log_bad("a line record lies outside its effect file");
        line->sequence = reinterpret_cast<const u16 *>(1);
        break;
      }
      const s32 slot = line->slotCount;
      SefLineData *d = sefAllocEffectData(line, s16(e.drawOrder));
      // With the instance pool full slotCount is unchanged, so the same entry is tried again next
      // frame if the line is still alive.
      if (!d) break;
      sefInitLineData(d, e.delay, e.endFrame, rec, e.parent, e.keepChildren, e.extraFlags);
      const s32 parentSlot = e.parent;
      // Slots not yet started hold -1, so a parent can be found only among earlier entries.
      // Parents are therefore stepped before their children in the loop below.
      SefLineData *parent = parentSlot >= 0 && parentSlot < SEF_LINE_SLOTS && line->slots[parentSlot] >= 0
                                ? &sefLineDataPool[line->slots[parentSlot]]
                                : nullptr;
      // Has to follow sefInitLineData, which zeroes the whole instance and would wipe the flag and
      // the code.
      if (e.inherit) {
        d->flags |= SEF_INST_INHERITED;
        if (parent) d->inheritedCode = s16(point_code(*parent));
      }
      if (point_code(*d) == kCodeLinkedPart && parent) parent->flags |= SEF_INST_PART_PARENT;
      ++sefDataCounters.instancesStarted;
      if (debug_on()) {
        ++s.debugLines;
        pc_log("effect: record %d line slot %d: instance %d started at frame %d",
               record() ? (int)(record() - pcSefScheduler) : -1, slot, index_of(d), frame);
      }
    }
  }

  line->flags |= SEF_LINE_RAN;
  // A pending entry keeps the line alive even when none of its instances is.
  bool counted = pending;
  for (s32 i = 0; i < SEF_LINE_SLOTS; ++i) {
    if (line->slots[i] < 0) continue;
    SefLineData &d = sefLineDataPool[line->slots[i]];
    const s32 ps = d.parentSlot;
    // If the parent's slot has been freed this gives -1, and the child then emits as if it had no
    // parent.
    sefParentLine = ps >= 0 && ps < SEF_LINE_SLOTS ? line->slots[ps] : -1;
    if (sefExecLineData(&d)) {
      counted = true;
      continue;
    }
    const bool kill = d.lifeByte & SEF_LIFE_KILL_CHILDREN;
    sefFreeEffectData(line, i);
    if (!kill) continue;
    // Frees the direct children with their particles. A child in a later slot is then skipped by
    // the outer loop and not stepped any more this frame.
    for (s32 j = 0; j < SEF_LINE_SLOTS; ++j)
      if (j != i && line->slots[j] >= 0 && sefLineDataPool[line->slots[j]].parentSlot == i) sefFreeEffectData(line, j);
  }
  sefParentLine = -1;
  if (counted) return 1;
  sefDestroyEffectData(line);
  line->flags |= SEF_LINE_RAN;
  return 0;
}

SefLineData *sefAllocLineData(void) {
  for (SefLineData &d : sefLineDataPool) {
    if (d.inUse) continue;
    // Only the mark is set here; the other fields are stale until sefInitLineData fills them.
    d.inUse = SEF_LINE_DATA_IN_USE;
    return &d;
  }
  return nullptr;
}

void sefFreeLineData(s32 index) {
  if (index < 0 || index >= SEF_LINE_DATA_COUNT) return;
  // The particles go back to the shared pool before the instance is marked free, since its slots
  // are the only record of which ones it holds.
  sefDestroyLocalData(&sefLineDataPool[index]);
  sefLineDataPool[index].inUse = 0;
}

// Searches round the ring from the slot after the last one given out: with the cursor at 5 and
// slot 5 taken, slot 6 is used and the cursor moves to 7. The mask needs SEF_INSTANCE_PARTICLES to
// be a power of two. Returns -1 when the instance or the shared pool is full.
s32 sefAllocLocalData(SefLineData *d) {
  if (!d) return -1;
  for (s32 k = 0; k < SEF_INSTANCE_PARTICLES; ++k) {
    const s32 slot = (d->slotCursor + k) & (SEF_INSTANCE_PARTICLES - 1);
    if (d->particles[slot] >= 0) continue;
    const s32 p = sevAllocPtAllocator();
    if (p < 0) return -1;
    d->particles[slot] = s16(p);
    d->slotCursor = s16((slot + 1) & (SEF_INSTANCE_PARTICLES - 1));
    return slot;
  }
  return -1;
}

void sefFreeLocalData(SefLineData *d, s32 slot) {
  if (!d || slot < 0 || slot >= SEF_INSTANCE_PARTICLES || d->particles[slot] < 0) return;
  sevFreePtAllocator(d->particles[slot]);
  d->particles[slot] = -1;
}

void sefDestroyLocalData(SefLineData *d) {
  if (!d) return;
  for (s32 i = 0; i < SEF_INSTANCE_PARTICLES; ++i) sefFreeLocalData(d, i);
}

// Free indices sit in a ring: take is where the next is drawn and put is where a returned one is
// stored. Equal positions mean that none is out, so one index has to stay behind to tell full from
// empty, and at most SEF_PARTICLE_COUNT - 1 particles can live at once.
s32 sevAllocPtAllocator(void) {
  SefPtAllocator &r = _ptAlloc;
  if ((r.take + 1) % SEF_PARTICLE_COUNT == r.put) return -1;
  const s32 i = r.free[r.take];
  r.take = (r.take + 1) % SEF_PARTICLE_COUNT;
  return i;
}

void sevFreePtAllocator(s32 index) {
  SefPtAllocator &r = _ptAlloc;
  // Equal positions mean that nothing is handed out, so a return at that point is ignored.
  if (index < 0 || index >= SEF_PARTICLE_COUNT || r.put == r.take) return;
  r.free[r.put] = s16(index);
  r.put = (r.put + 1) % SEF_PARTICLE_COUNT;
}

void sevInitPtAllocator(void) {
  _ptAlloc.take = _ptAlloc.put = 0;
  for (s32 i = 0; i < SEF_PARTICLE_COUNT; ++i) _ptAlloc.free[i] = s16(i);
}

s32 sefInitLineData(SefLineData *d, s32 delay, s32 endFrame, const SefLineRecord *rec, s32 parent, s32 keep,
                    s32 extra) {
  if (!d || !rec) return 0;
  // The mark made by sefAllocLineData has to survive the clearing, or the pool would hand the same
  // entry out again.
  const s32 inUse = d->inUse;
  std::memset(static_cast<void *>(d), 0, sizeof *d);
  d->inUse = inUse;
  // 0 is a valid particle index, so empty slots must hold -1 before anything allocates or frees
  // here.
  std::memset(d->particles, -1, sizeof d->particles);
  d->parentSlot = s8(parent);
  d->lifeByte = keep == 0 ? SEF_LIFE_KILL_CHILDREN : 0;
  SefLineRecord r;
  std::memcpy(&r, rec, sizeof r);
  d->motionFactor = r.motionFactor;
  d->heightOffset = r.heightOffset;
  d->motionParameter = r.motionParameter;
  d->lastBurst = SEF_LAST_BURST_START;
  d->flags = u16(extra) | SEF_INST_STARTED | (r.fall ? SEF_INST_CONSTANT_FALL : 0);
  // Delay 5 and end frame 15 give 9.99999: at a step of 1 that is ten emitting steps, as the step
  // that crosses zero still counts as alive.
  d->remaining = f32(endFrame - delay) - 0.00001f;
  if (endFrame == 0) d->lifeByte |= SEF_LIFE_ENDLESS_BIT;

  const u8 *base = base_of_record();
  const void *a = sef_data_at(base, &rec->tableA, 0, kTableAWords * 2);
  const void *b = sef_data_at(base, &rec->tableB, 0, kTableBWords * 2);
  // A missing table leaves its tracks and heads null from the clearing above, and the instance
  // still runs.
  if (a) {
    for (s32 i = 0; i < SEF_A_TRACKS; ++i)
      d->tracksA[i] = track_at(base, a, i, i < SEF_A_PER_BURST ? kVectorKey : kFloatKey, &d->headsA[i]);
  }
  if (b) {
    // Maps a track number to its word in table B, because the two orders differ: track 4 is at
    // word 9 and track 5 at word 8. Words 0, 2 and 10 hold the life, its jitter and the animation.
    static const s32 kWordOf[SEF_B_TRACKS] = {4, 5, 6, 7, 9, 8, 11};
    static const bool kVector[SEF_B_TRACKS] = {true, true, true, false, false, true, false};
    for (s32 i = 0; i < SEF_B_TRACKS; ++i)
      d->tracksB[i] = track_at(base, b, kWordOf[i], kVector[i] ? kVectorKey : kFloatKey, &d->headsB[i]);
    d->life = s16(scGetImmNumIdx(b, 0));
    d->lifeJitter = s16(scGetImmNumIdx(b, 2));
    if (d->life == SEF_LIFE_ENDLESS) record_or(SEF_FLAG_KEEP);
    d->animation = static_cast<const u8 *>(sef_data_at(base, b, 10, kAnimEntryBytes));
  }
  d->randomOffset = noise_times(head_vector(d->headsA[SEF_A_START]));

  static const s32 kOnce[] = {SEF_A_START_RANGE, SEF_A_TARGET_RANGE, SEF_A_START, SEF_A_TARGET};
  // Indexed by track number, so the order of these cursors must match the SEF_A constants.
  SefVectorCursor *cursorOf[SEF_A_TRACKS] = {&d->startOffset, &d->startRange, &d->targetOffset, &d->targetRange};
  for (s32 i : kOnce)
    if (constant(d->tracksA[i], kVectorKey)) cursorOf[i]->value = key0(d->tracksA[i]);

  zglMatrixUnit(&d->matrix);
  const SefTrackHead *rot = d->headsB[SEF_B_ROTATION];
  if (head_nonzero(rot)) {
    // Heads of exactly (1, 1, 0) and (1, -1, 0) are turned by plus or minus 45 degrees directly;
    // other non-zero heads go through sefGetDirMatrix.
    if (rot->x == 1.0f && rot->y == 1.0f && rot->z == 0.0f) {
      rotate(&d->matrix, kPi / 4, 0, 1);
    } else if (rot->x == 1.0f && rot->y == -1.0f && rot->z == 0.0f) {
      rotate(&d->matrix, -kPi / 4, 0, 1);
    } else {
      const ZglVector v = head_vector(rot);
      sefGetDirMatrix(&d->matrix, &v, sefDirectionAxes);
    }
    d->flags |= SEF_INST_ENTRY_LINK;
  }
  // These flags tell sefCreateParticle to apply key 0 once. For speed, alpha and colour they also
  // make the stepping code skip the sampling.
  if (constant(d->tracksB[SEF_B_ROTATION], kVectorKey)) d->constantFlags |= SEF_CONST_ROTATION;
  d->speedSpread = head_last_float(d->headsB[SEF_B_SPEED]);
  if (constant(d->tracksB[SEF_B_SPEED], kFloatKey)) d->constantFlags |= SEF_CONST_SPEED;
  if (constant(d->tracksB[SEF_B_ALPHA], kFloatKey)) d->constantFlags |= SEF_CONST_ALPHA;
  if (constant(d->tracksB[SEF_B_SCALE], kVectorKey)) d->constantFlags |= SEF_CONST_SCALE;
  if (constant(d->tracksB[SEF_B_COLOUR], kVectorKey)) d->constantFlags |= SEF_CONST_COLOUR;

  if (d->headsA[SEF_A_DIRECTION]) d->directionCode = s16(d->headsA[SEF_A_DIRECTION]->code0);
  if (constant(d->tracksA[SEF_A_DIRECTION], kVectorKey)) {
    const ZglVector k = key0(d->tracksA[SEF_A_DIRECTION]);
    d->direction = sef_unit_vector(k);
    d->constantFlags |= SEF_CONST_DIRECTION;
    // Compares the raw key and not the unit vector, so (0, 0, 2) sets neither flag although it
    // points the same way.
    if (k.x == 0.0f && k.y == 0.0f && k.z == 1.0f) d->flags |= SEF_INST_TOWARDS;
    if (k.x == 0.0f && k.y == 0.0f && k.z == -1.0f) d->flags |= SEF_INST_AWAY;
  }

  // The 16 bytes before the animation list hold the drift vector. The test below looks at raw
  // bits, so the flag is set if any bit in them is.
  if (d->animation && sef_data_readable(d->animation - 16, 16)) {
    std::memcpy(d->drift, d->animation - 16, sizeof d->drift);
    if (d->drift[0] | d->drift[1] | d->drift[2] | d->drift[3]) d->flags |= SEF_INST_DRIFT;
  }
  if (sefAnalyzeAnim(d) > 1) d->flags |= SEF_INST_MULTI_FRAME;
  const u8 firstFlags = u8(d->frames[0].flags);
  if (firstFlags & 0x20) d->flags |= SEF_INST_DOUBLE;
  if (firstFlags & 0x80) d->flags |= SEF_INST_FLAG80;

  const s32 code = point_code(*d);
  if (code == kCodeLinked) return 0;
  if (code == kCodeLinkedPart) return 1;
  // Fetched now so that the first anchor motion, the difference to this position, is one frame's
  // movement and not the whole distance from the origin. Linked codes returned above without it.
  sefGetPosition(&d->position, nullptr, code);
  return code;
}

s32 sefExecLineData(SefLineData *d) {
  if (!d) return 0;
  const f32 step = sefPointTimeScale;
  // Set again for each instance because sefExecLineLocalData leaves the last particle's own step
  // in it.
  sefTrackTimeStep = step;
  const bool endless = d->lifeByte & SEF_LIFE_ENDLESS_BIT;
  bool alive = true;
  // Once the record is held even an endless instance goes through the countdown. Its time began
  // below zero, so it stops emitting at once and ends when its particles are gone.
  if (!endless || (record_flags() & kRecordHeld)) {
    const bool wasAlive = d->remaining > 0.0f;
    d->remaining -= step;
    // The step on which the time crosses zero still counts as alive, so a short instance gets its
    // last burst.
    const bool expiring = wasAlive && d->remaining <= 0.0f;
    if (d->age >= 1.0f && d->remaining < 0.0f && !expiring) {
      // Out of time, an instance stays on without emitting until its particles have died, unless
      // it is marked to kill its children, which ends it at once. liveCount is the figure from the
      // previous step.
      if ((d->lifeByte & SEF_LIFE_KILL_CHILDREN) || d->liveCount == 0) {
        d->remaining = 0.0f;
        return 0;
      }
      d->remaining = -1.0f;
    }
    alive = d->remaining > 0.0f || expiring;
  }

  if (d->flags & SEF_INST_ENTRY_LINK) sefRequestFrames.linkInstance = d;
  if (d->flags & SEF_INST_DOUBLE) ++sefLineFlag4000Count;

  sefLerpVector(&d->tracksA[SEF_A_START], &d->startOffset);
  sefLerpVector(&d->tracksA[SEF_A_TARGET], &d->targetOffset);
  sefLerpVector(&d->tracksA[SEF_A_START_RANGE], &d->startRange);
  sefLerpVector(&d->tracksA[SEF_A_TARGET_RANGE], &d->targetRange);
  sefProgressInt(&d->tracksA[SEF_A_PER_BURST], &d->perBurst);
  sefProgressInt(&d->tracksA[SEF_A_INTERVAL], &d->interval);
  const SefTrackHead *rot = d->headsB[SEF_B_ROTATION];
  sefPointMotionFlag = rot && rot->code0 == kBothCodes161 && rot->code1 == kBothCodes161 ? 1 : 0;

  const s32 code = point_code(*d);
  if (alive) sefExecLineGlobalData(d, d->age);
  else anchor_for_code(*d, code);
  // Must follow sefExecLineGlobalData, which resets the anchor motion to zero.
  if (code > 31) {
    const ZglVector old = d->position;
    sefGetPosition(&d->position, nullptr, code);
    d->anchorMotion = sub(d->position, old);
  }
  d->liveCount = u16(sefExecLineLocalData(d, d->age));

  // Age is kept in thousandths. A result ending in 9 is taken for a rounding loss and raised, so
  // 2999 becomes 3000; otherwise the whole-frame burst test could slip by a frame.
  s32 ticks = s32((d->age + step) * 1000.0f);
  if (ticks % 10 == 9) ++ticks;
  const f32 a = f32(ticks) * 0.001f;
  if (a <= SEF_INSTANCE_AGE_LAST) {
    d->age = a;
  } else if (endless) {
    const s32 oldWhole = s32(d->age);
    // Past the limit an endless instance is set back by two intervals and lastBurst moves with it
    // to keep the rhythm. If the limit were 1000, with interval 4 and last burst 998, age 1001
    // becomes 993 and lastBurst 990: both before and after, three frames have passed since the
    // burst.
    const f32 back = d->interval.cursor.sample > 0 ? 2.0f * f32(d->interval.cursor.sample) : 1.0f;
    d->age = std::floor(a) - back;
    d->lastBurst = s16(s32(d->age) + (d->lastBurst - oldWhole) - 1);
  } else {
    d->age = SEF_INSTANCE_AGE_HELD;
  }
  return 1;
}

void sefExecLineGlobalData(SefLineData *d, f32 age) {
  if (!d) return;
  const s32 c = point_code(*d), t = target_code(*d);
  if (c & 0x40) record_or(0x10);
  // Cleared first so that the position lookups below don't see the point linked for another
  // instance.
  sefLinkedPoint = nullptr;
  sefLinkedPointHandle = -1;
  sefLinkedPartIndex = -1;
  d->anchorMotion = {0, 0, 0, 1};
  if ((c & 0x40) || c >= 18) emission_at(*d, c);
  if (t >= 18) target_at(*d, t);
  anchor_for_code(*d, c);

  const s32 interval = d->interval.cursor.sample;
  const s32 whole = s32(age);
  // An interval of 0 or less emits nothing. While the record is hidden lastBurst stands still, so
  // a burst can follow as soon as it is shown again.
  if (interval <= 0 || (record_flags() & SEF_FLAG_HIDDEN)) return;
  if (whole == d->lastBurst || whole < d->lastBurst + interval) return;
  // Stores the real frame and not the planned one: with interval 5 and last burst 10, a burst that
  // comes at 17 puts the next at 22.
  d->lastBurst = s16(whole);
  s32 n = d->perBurst.cursor.sample;
  if (n > SEF_INSTANCE_PARTICLES) {
    clamp_logged(*d, "particles a burst", n, SEF_INSTANCE_PARTICLES);
    n = SEF_INSTANCE_PARTICLES;
  }
  if (n <= 0) return;
  const s32 before = sefDataCounters.particlesEmitted;
  SefLineData *parent = sefParentLine >= 0 && sefParentLine < SEF_LINE_DATA_COUNT ? &sefLineDataPool[sefParentLine]
                                                                                 : nullptr;
  if (!parent) {
    if (c == 97 || c == 98) {
      for (s32 i = 65; i <= 95; ++i) {
        // The flags count from point 65, so point 70 asks for flag 5. Each point that is present
        // gets a full burst of n.
        if (!list_code(c, i) || !sefGetLinkedFlag(i - 65)) continue;
        emission_at(*d, i);
        burst(*d, n, -1);
      }
    } else {
      burst(*d, n, -1);
    }
  } else {
    // One burst for each live particle of the parent: 3 a burst with 4 parent particles asks for
    // 12. The linked point and handle are set before the lookups and before sefCreateParticle
    // stores the parent index.
    for (s32 slot = 0; slot < SEF_INSTANCE_PARTICLES; ++slot) {
      const s32 pi = parent->particles[slot];
      if (pi < 0) continue;
      SefParticle &pp = sefParticles[pi];
      sefLinkedPoint = &pp.motion.position;
      sefLinkedPointHandle = pi;
      if (c == kCodeLinkedPart && parent->headsB[SEF_B_PART])
        sefLinkedPartIndex = reinterpret_cast<const u8 *>(parent->headsB[SEF_B_PART])[15];
      // Codes of 18 and above were resolved once before the loop; lower ones are looked up again
      // for each parent particle. The linked codes take the parent particle's position plus the
      // start offset, without randomOffset.
      if (c < 18) {
        if (c == kCodeLinked || c == kCodeLinkedPart) {
          sefLinkedPositionVector = pp.motion.position;
          d->emission = add(pp.motion.position, d->startOffset.value);
        } else {
          emission_at(*d, c);
        }
      }
      if (t < 18) target_at(*d, t);
      burst(*d, n, pi);
    }
  }
  if (debug_on() && sefDataCounters.particlesEmitted > before) {
    ++s.debugLines;
    pc_log("effect: instance %d emitted %d particles at age %d", index_of(d),
           sefDataCounters.particlesEmitted - before, whole);
  }
}

// Returns the particle's slot in the instance, or -1 when there is no room, which is counted as a
// refusal. `parent` is an index into the particle pool. The emission point, target and linked
// position must already be set by the caller.
s32 sefCreateParticle(SefLineData *d, s32 parent) {
  if (!d) return -1;
  const s32 slot = sefAllocLocalData(d);
  if (slot < 0) {
    ++sefDataCounters.refusals;
    return -1;
  }
  ++sefDataCounters.particlesEmitted;
  SefParticle &p = sefParticles[d->particles[slot]];
  std::memset(static_cast<void *>(&p), 0, sizeof p);
  p.parent = s16(parent);
  ZglVector range;
  sefGetOfsRange(&range, &d->startRange.value, head_word(d->headsA[SEF_A_START_RANGE], 0));
  p.motion.start = add(d->emission, range);
  sefGetOfsRange(&range, &d->targetRange.value, head_word(d->headsA[SEF_A_TARGET_RANGE], 0));
  p.motion.target = add(d->target, range);
  p.linkedPosition = sefLinkedPositionVector;
  p.motion.position = p.motion.start;
  p.frame.position = p.motion.start;
  // The jitter is a percentage: 20 with a noise value of 0.5 gives a rate of 1.1. The rate scales
  // the particle's whole time step, so it ages and runs through its tracks 10 percent faster.
  p.rate = 1.0f + f32(d->lifeJitter) * 0.01f * sefNoiseNext();
  p.remaining = f32(d->life);
  // Points into the instance, so it is valid only as long as the instance keeps its pool entry.
  p.descriptor = &d->frames[0];
  p.frameTime = 0.0f;
  zglMatrixUnit(&p.frame.matrix);
  zglMatrixUnit(&p.frame.rotation);
  zglMatrixUnit(&p.frame.orientation);
  zglMatrixUnit(&p.frame.startRotation);

  const SefTrackHead *rot = d->headsB[SEF_B_ROTATION];
  if (rot) {
    const ZglVector a = noise_times(head_vector(rot));
    // A sprite whose rotation head has a zero code1 gets no random turn; sefExecLineLocalData
    // builds no local matrix for it either.
    if ((a.x != 0.0f || a.y != 0.0f || a.z != 0.0f) && (d->frames[0].kind != kImageSprite || rot->code1 != 0)) {
      rotate_yxz(&p.frame.startRotation, a);
      p.flags |= SEF_PARTICLE_RANDOM_START;
      p.frame.flags |= SEF_PARTICLE_RANDOM_START;
    }
  }
  if (d->tracksB[SEF_B_SPEED].keys) {
    p.speed.value = float_key0(d->tracksB[SEF_B_SPEED]);
    if (d->speedSpread != 0.0f) p.motion.speedSpread = sefRandf() * d->speedSpread;
  }
  const SefTrackHead *dir = d->headsA[SEF_A_DIRECTION];
  if (dir && dir->code1 != 0) {
    const ZglVector a = noise_times(head_vector(dir));
    // The head gives degrees, the motion code gets radians.
    p.motion.pathAngles = {a.x * kPi / 180.0f, a.y * kPi / 180.0f, a.z * kPi / 180.0f, 1.0f};
  }
  if (d->constantFlags & SEF_CONST_DIRECTION) p.motion.direction = d->direction;
  if (constant(d->tracksB[SEF_B_PART], kVectorKey)) p.partOffset = key0(d->tracksB[SEF_B_PART]);
  if (d->constantFlags & SEF_CONST_ROTATION) {
    p.frame.angles = key0(d->tracksB[SEF_B_ROTATION]);
    sefSetTransformRotation(&p.frame, 0);
  }
  if (const SefTrackHead *al = d->headsB[SEF_B_ALPHA]) p.alphaHead = al->code0;
  if (d->constantFlags & SEF_CONST_ALPHA) p.alpha.cursor.sample = s16(float_key0(d->tracksB[SEF_B_ALPHA]));

  // Scale and colour bases: a negative head word 1 shrinks uniformly at
  // random, else noise is added.
  auto base_of = [](const SefTrackHead *h) {
    ZglVector v = {1, 1, 1, 1};
    if (!h) return v;
    if (h->y < 0.0f) {
      // With head x 0.5 and noise 0.4 all three factors become 0.8. In the other branch each axis
      // draws its own noise and is added to 1.
      const f32 k = 1.0f - sefNoiseNext() * h->x;
      v = {k, k, k, 1};
    } else {
      const ZglVector n = noise_times(head_vector(h));
      v = {1 + n.x, 1 + n.y, 1 + n.z, 1};
    }
    return v;
  };
  p.scaleBase = base_of(d->headsB[SEF_B_SCALE]);
  if (d->constantFlags & SEF_CONST_SCALE) {
    const ZglVector k = key0(d->tracksB[SEF_B_SCALE]);
    p.scaleBase = {p.scaleBase.x * k.x, p.scaleBase.y * k.y, p.scaleBase.z * k.z, 1};
  }
  p.frame.scale = p.scaleBase;
  p.colourBase = base_of(d->headsB[SEF_B_COLOUR]);
  if (d->constantFlags & SEF_CONST_COLOUR) {
    const ZglVector k = key0(d->tracksB[SEF_B_COLOUR]);
    const f32 c[3] = {p.colourBase.x * k.x, p.colourBase.y * k.y, p.colourBase.z * k.z};
    // Base factor times key, cut to 0..255: 0.5 times 200 gives 100. Constant colours are settled
    // here, while others are sampled at each step.
    for (s32 i = 0; i < 3; ++i) p.sampledColour[i] = c[i] >= 255.0f ? 255 : c[i] <= 0.0f ? 0 : s32(c[i]);
  }
  return slot;
}

s32 sefExecLineLocalData(SefLineData *d, f32 age) {
  (void)age;
  if (!d) return 0;
  s32 live = 0;
  const bool followParent = point_code(*d) == kCodeLinked || point_code(*d) == kCodeLinkedPart;
  for (s32 slot = 0; slot < SEF_INSTANCE_PARTICLES; ++slot) {
    const s32 pi = d->particles[slot];
    if (pi < 0) continue;
    SefParticle &p = sefParticles[pi];
    const f32 t = sefPointTimeScale * p.rate;
    // An endless life is left uncounted. Otherwise a particle at exactly 0 still gets that step:
    // life 3 at rate 1 lives through 2, 1 and 0 and is freed at the fourth step.
    if (p.remaining < f32(SEF_LIFE_ENDLESS)) p.remaining -= t;
    if (p.remaining < 0.0f) {
      sefFreeLocalData(d, slot);
      continue;
    }
    ++live;
    // The samplers below must run on this particle's own step, which includes its rate.
    sefTrackTimeStep = t;
    const ZglVector before = p.motion.position;
    if (!(d->constantFlags & SEF_CONST_COLOUR)) {
      // The sampler gets the base as whole numbers on a 255 scale, so a factor of 0.5 is passed as
      // 127.
      const s32 base[3] = {s32(p.colourBase.x * 255.0f), s32(p.colourBase.y * 255.0f), s32(p.colourBase.z * 255.0f)};
      sefSampleColorTrack(&d->tracksB[SEF_B_COLOUR], &p.colourCursor, base, p.sampledColour);
    }
    if (!(d->constantFlags & SEF_CONST_ALPHA)) sefSampleTrackTruncated(&d->tracksB[SEF_B_ALPHA], &p.alpha);
    if (!(d->constantFlags & SEF_CONST_SPEED) && d->tracksB[SEF_B_SPEED].keys)
      p.speed.value = sefSampleTrack(&d->tracksB[SEF_B_SPEED], &p.speed);
    if (sefLerpVector(&d->tracksB[SEF_B_PART], &p.partCursor)) p.partOffset = p.partCursor.value;
    if (sefLerpVector(&d->tracksB[SEF_B_ROTATION], &p.rotationCursor)) {
      p.frame.angles = p.rotationCursor.value;
      sefSetTransformRotation(&p.frame, 0);
    }
    if (sefLerpVector(&d->tracksA[SEF_A_DIRECTION], &p.directionCursor))
      p.motion.direction = sef_unit_vector(p.directionCursor.value);
    if (sefLerpVector(&d->tracksB[SEF_B_SCALE], &p.scaleCursor)) {
      const ZglVector &k = p.scaleCursor.value;
      p.frame.scale = {p.scaleBase.x * k.x, p.scaleBase.y * k.y, p.scaleBase.z * k.z, 1};
    }
    p.colour[0] = p.sampledColour[0], p.colour[1] = p.sampledColour[1], p.colour[2] = p.sampledColour[2];
    p.colour[3] = p.alpha.cursor.sample;
    if (d->flags & SEF_INST_DRIFT) {
      ZglVector dv;
      std::memcpy(&dv, d->drift, sizeof dv);
      sefAddVectorFraction(&p.drift, &dv);
    }
    p.frameTime += t;
    const f32 turn = d->tracksB[SEF_B_TURN].keys ? sefSampleTrack(&d->tracksB[SEF_B_TURN], &p.turn) : 0.0f;

    // A parent particle that died drops the link.
    const SefParticle *pp = p.parent >= 0 && p.parent < SEF_PARTICLE_COUNT ? &sefParticles[p.parent] : nullptr;
    // A freed particle keeps its spent time, so this test also catches a parent whose slot has
    // already been given back.
    if (pp && pp->remaining <= 0.0f) {
      p.parent = -1;
      pp = nullptr;
    }
    if (d->flags & SEF_INST_FOLLOW) {
      // The first step only sets the mark: the particle was just placed at the current emission
      // point, and adding the anchor's motion would count it twice. Linked particles follow their
      // parent particle's last movement and fall back to the instance's anchor motion once that
      // parent is gone.
      if (!(p.flags & 0x10)) {
        p.flags |= 0x10;
      } else {
        const ZglVector &m = followParent && pp ? pp->lastMotion : d->anchorMotion;
        p.motion.position = {p.motion.position.x + m.x, p.motion.position.y + m.y, p.motion.position.z + m.z, 1};
      }
    }
    p.motion.instanceFlags = d->flags;
    p.motion.step = t;
    p.motion.motionFactor = d->motionFactor;
    p.motion.bounce = f32(d->motionParameter) * 0.01f;
    p.motion.floorHeight = d->heightOffset;
    p.motion.speed = p.speed.value;
    sefMoveParticle(&p.motion, d->directionCode, p.remaining, turn);
    p.frame.position = p.motion.position;
    if (!(d->frames[0].kind == kImageSprite && d->headsB[SEF_B_ROTATION] && d->headsB[SEF_B_ROTATION]->code1 == 0))
      sefCalcLocalMatrix(&p.frame, &p.motion, d->directionCode,
                         d->headsB[SEF_B_ROTATION] ? d->headsB[SEF_B_ROTATION]->code0 : 0, d->flags);
    // The whole displacement of this step, follow motion included; child particles linked to this
    // one add it to their own position.
    p.lastMotion = sub(p.motion.position, before);
  }
  count_draws(*d, live);
  if (record_flags() & SEF_FLAG_HIDDEN) {
    // A hidden record that isn't held reports 1 even with no particles, so its instance isn't
    // ended for lack of them. When it is held and empty, the negative time lets the next step end
    // it.
    if (!(record_flags() & kRecordHeld)) return 1;
    if (live == 0) d->remaining = -0.1f;
  }
  return live;
}

s32 sefAnalyzeAnim(SefLineData *d) {
  if (!d || !d->animation) return 0;
  const EffectScheduler *r = record();
  const s32 own = r && r->mapperIndex >= 0 && r->mapperIndex < SV_MAPPERS ? r->mapperIndex : 0;
  auto find = [&](u16 id, u16 kind) -> const EffectImageItem * {
    if (id == 0 || id == 0xFFFF) return nullptr;
    // Bit 0x100 selects the shared mapper 0 and the low byte is the item: 0x105 is item 5 of
    // mapper 0, 0x005 item 5 of the record's own mapper. Ids 0 and 0xFFFF mean no image.
    const EffectImageMapper &m = _imageMapper[(id & 0x100) ? 0 : own];
    for (const EffectImageItem &it : m.items)
      if (it.inUse && it.kind == kind && it.id == (id & 0xFF)) return &it;
    return nullptr;
  };
  auto fill = [](SefFrameDescriptor &f, const EffectImageItem *img, const EffectImageItem *clut, f32 time, u16 flags) {
    f = {};
    f.time = time;
    f.flags = flags;
    if (!img) return;
    f.width = f32(img->width) * 0.005f, f.height = f32(img->height) * 0.005f;
    f.image = img->data;
    f.kind = kImageSprite;
    // Packed as in the GS TEX0 register: block at bit 0, row width in units of 64 at 14, format at
    // 20, and the size exponents at 26 and 30. A row size of 128 gives 2, and one below 64 is
    // raised to 1.
    u64 tex0 = u64(img->block) | (u64(img->rowSize / 64 ? img->rowSize / 64 : 1) << 14) |
               (u64(img->depth == 8 ? 0x13 : 0x14) << 20) | (u64(img->widthExp) << 26) | (u64(img->heightExp) << 30);
    // An indexed picture samples its own palette, loaded with it; without
    // one it would read whatever palette block 0 holds.
    if (clut) {
      f.clut = clut->data;
      tex0 |= u64(clut->block & 0x3FFF) << 37 | u64(1) << 61;
    }
    f.tex0[0] = u32(tex0), f.tex0[1] = u32(tex0 >> 32);
  };
  s32 n = 0;
  const u8 *e = d->animation;
  while (n < SEF_TEXTURE_FRAMES && sef_data_readable(e, kAnimEntryBytes)) {
    // Entries are 12 bytes: time, a flag byte at 3, then image, palette, second image and second
    // palette from byte 4 on. A time of 1024 ends the list, as do a full frame array and the end
    // of the loaded data.
    const u16 time = word(e);
    if (time == kAnimEnd) break;
    const u8 flagByte = e[3];
    const u16 image = word(e + 4), palette = word(e + 6), second = word(e + 8), secondPalette = word(e + 10);
    const EffectImageItem *img = find(image, SV_ITEM_IMAGE);
    // With flag 0x10 a missing image closes the list with an empty sprite frame; without it the
    // frame stays blank and reading goes on.
    if ((flagByte & 0x10) && !img) {
      d->frames[n] = {};
      d->frames[n].kind = kImageSprite;
      ++n;
      break;
    }
    fill(d->frames[n], img, find(palette, SV_ITEM_PALETTE), f32(time), flagByte);
    if (n < SEF_SECOND_LAYER_FRAMES && second != 0 && second != 0xFFFF) {
      fill(d->secondLayer[n], find(second, SV_ITEM_IMAGE), find(secondPalette, SV_ITEM_PALETTE), f32(time), flagByte);
      // Marks the frame as layered, which count_draws reads to charge it double.
      d->frames[n].flags |= 0x4000;
    }
    ++n;
    e += kAnimEntryBytes;
  }
  d->frameCount = s16(n);
  return n;
}

SefParticle *sevGetPtAllocator(s32 i) { return i >= 0 && i < SEF_PARTICLE_COUNT ? &sefParticles[i] : nullptr; }
SefParticle *sevGetPtAllocator2(s32 i) { return sevGetPtAllocator(i); }
// `line` is tested only for its sign; `i` is an index into the whole particle pool and not a slot
// of that line.
SefParticle *sefGetParentLine(s32 line, s32 i) { return line < 0 || i < 0 ? nullptr : sevGetPtAllocator(i); }
SefLineData *sefGetLineAdr(s32 i) { return i >= 0 && i < SEF_LINE_DATA_COUNT ? &sefLineDataPool[i] : nullptr; }
// Gives no particles back, so it has to be paired with sevInitPtAllocator, as sef_data_reset does.
void sefClearLineDataRecords(void) { std::memset(static_cast<void *>(sefLineDataPool), 0, sizeof sefLineDataPool); }

}  // extern "C"
