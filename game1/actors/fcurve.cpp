/*
 * Evaluates stored curves straight from loaded memory, in four formats that share the segment and
 * Hermite arithmetic. For packed streams, FCV2_resetPack sets up a reader, then each value call
 * consumes one curve and leaves the reader at the next, so curves must be requested in stored
 * order. FCV_getAttrAndValue drives that reader for a whole joint. Track curves and float key
 * tables hold no reader state and can be sampled at any time in any order. Camera packs use a
 * separate reader with its own codes, counts and values. Malformed data nulls the reader's
 * pointer, after which further values from it are 0.
 */
#include "game1/actors/fcurve.h"

#include <cmath>

#include "game1/actors/actors_internal.h"
#include "platform/console/log.h"

extern "C" {
// FCV2_resetPack copies this into the reader, so a change reaches passes reset afterwards and
// leaves a running pass alone.
f32 fcv2Step = 1.0f / 30.0f;
// Stands in when no joint record can be read. Its mask of 0 makes FCV_getAttrAndValue consume no
// curves and write zeros.
const FcvJointAttr defaultAttr = {0, 0, 0xFFFF, 0, 0, 0, 0, 0};
const FcvJointAttr dummyAttr = {};
}

namespace {

constexpr u16 KIND_CONSTANT = 1;
constexpr u16 KIND_KEYED = 3;
constexpr u32 ATTR_HEAD = 4;

// Packed key: u16 kind, u16 time, f32 value, then the kind's tangents.
constexpr u32 packed_key_size(u16 kind) {
  // Kind 1 stores an incoming and an outgoing tangent; kind 4 stores one word that serves both
  // sides of the key.
  switch (kind) {
    case 0:
    case 2:
    case 3:
      return 8;
    case 1:
      return 16;
    case 4:
      return 12;
    default:
      return 0;  // no size: the stream cannot be followed past it
  }
}

// Track and version-1 keys have no kind 4; kind 1 carries two tangents.
constexpr u32 track_key_size(u16 kind) { return kind == 1 ? 16 : kind <= 3 ? 8 : 0; }
// The first 8 bytes are checked before the kind is read from them; a kind-1 key must then have its
// two tangents readable as well.
bool track_key_ok(const u8 *k) {
  return act_in_ram(k, 8) && (act_load<u16>(k) != 1 || act_in_ram(k, 16));
}
constexpr u32 v1_key_size(u16 kind) { return kind == 1 ? 16 : (kind == 0 || kind == 2) ? 8 : 0; }

// Fields are copied out bytewise because keys need not be aligned: a joint record with 10 data
// bytes moves the stream by 14, leaving later floats off a 4-byte boundary.
u16 key_kind(const u8 *k) { return act_load<u16>(k); }
u16 key_time(const u8 *k) { return act_load<u16>(k + 2); }
f32 key_value(const u8 *k) { return act_load<f32>(k + 4); }
f32 key_word(const u8 *k, int i) { return act_load<f32>(k + 8 + 4 * i); }

// Tangents are slopes per second, hence the factor d. With p0 = 0, p1 = 1, flat tangents and x = d
// / 2, both value weights are 0.5 and the result is 0.5. d must not be 0.
f32 hermite(f32 p0, f32 m0, f32 p1, f32 m1, f32 x, f32 d) {
  f32 s = x / d;
  f32 s2 = s * s;
  f32 s3 = s2 * s;
  f32 h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  f32 h01 = 3.0f * s2 - 2.0f * s3;
  f32 h10 = s3 - 2.0f * s2 + s;
  f32 h11 = s3 - s2;
  return h00 * p0 + h01 * p1 + d * h10 * m0 + d * h11 * m1;
}

// The end of a segment: where the curve heads and how steeply.
struct SegmentEnd {
  // p1 is the value at the segment's end, m1 the slope arriving there.
  f32 p1, m1;
};

// One segment S..R over x = t - T(S), d = T(R) - T(S), by S's kind. Kinds 2
// and 4 exist only in packed streams; callers pass which start kinds count.
f32 segment(const u8 *s, SegmentEnd e, f32 x, f32 d, u16 max_start_kind) {
  // The limit is 4 for packed streams, 3 for tracks and 2 for camera packs; a start kind above it
  // yields 0.
  u16 kind = key_kind(s);
  if (kind > max_start_kind) return 0.0f;
  f32 p0 = key_value(s);
  switch (kind) {
    case 0:
      return p0 + (e.p1 - p0) * x / d;
    case 1:
      return hermite(p0, key_word(s, 1), e.p1, e.m1, x, d);
    case 2:
      return hermite(p0, 0.0f, e.p1, e.m1, x, d);
    case 3:
      return p0;
    case 4:
      return hermite(p0, key_word(s, 0), e.p1, e.m1, x, d);
  }
  return 0.0f;
}

// The end value and tangent a key offers the segment before it. A step key
// (and any kind without values to offer) heads the segment toward 0; stored
// motions were made against that.
SegmentEnd packed_end(const u8 *r) {
  switch (key_kind(r)) {
    case 0:
    case 2:
      return {key_value(r), 0.0f};
    case 1:
    case 4:
      return {key_value(r), key_word(r, 0)};
  }
  return {0.0f, 0.0f};
}

// Also serves camera packs. Kind 4 has no place in either format, so it falls to the zero end
// here, unlike in packed_end.
SegmentEnd track_end(const u8 *r) {
  switch (key_kind(r)) {
    case 0:
    case 2:
      return {key_value(r), 0.0f};
    case 1:
      return {key_value(r), key_word(r, 0)};
  }
  return {0.0f, 0.0f};
}

}  // namespace

void act_log_bad_block(const u8 *block, u32 total) {
  pc_log("fcv: attribute block at 0x%08x of %u bytes runs past main memory", (u32)(uintptr_t)block, total);
}

void act_log_bad_record(const u8 *rec, u16 size) {
  pc_log("fcv: attribute record at 0x%08x has size %u; the block ends here", (u32)(uintptr_t)rec, size);
}

namespace {

void log_stream_end(const char *what, const void *at) {
  pc_log("fcv: %s at 0x%08x: key without a size or past main memory; the pass ends here", what,
         (u32)(uintptr_t)at);
}

// A keyed packed curve: n keys from p. Returns the value and leaves the
// address after the last key in *after, or null when the run cannot be
// followed (a key without a size, or past main memory).
f32 packed_keyed(const sCurveReader *r, const u8 *p, u32 n, f32 t, const u8 **after) {
  // h is the search tolerance. With h = 0.02 and tt = 1.0, the first later key past 0.98 settles
  // the value: a key at 1.005 is under 0.01 away and gives its own value, one at 1.05 is
  // interpolated from its predecessor.
  const f32 tt = t + r->offset;
  const f32 h = r->half_step;
  const u8 *prev = nullptr;
  bool found = false;
  f32 value = 0.0f;
  *after = nullptr;
  // The walk goes on after the value is found, because the next curve starts where this one's last
  // key ends.
  for (u32 i = 0; i < n; ++i) {
    if (!act_in_ram(p, 8)) return found ? value : 0.0f;
    u32 size = packed_key_size(key_kind(p));
    if (size && !act_in_ram(p, size)) return found ? value : 0.0f;
    if (!found) {
      f32 tk = (f32)key_time(p) * r->scale;
      if (i == 0) {
        if (tk >= tt || n == 1) {
          value = key_value(p);
          found = true;
        }
      } else if (tk > tt - h) {
        if (fabsf(tt - tk) < h * 0.5f) {
          value = key_value(p);
        } else {
          f32 ts = (f32)key_time(prev) * r->scale;
          value = segment(prev, packed_end(p), tt - ts, tk - ts, 4);
        }
        found = true;
      }
    }
    // Tested after the value step, so a key without a size can still close the segment before it;
    // *after stays null and the caller ends the pass.
    if (size == 0) return found ? value : 0.0f;
    prev = p;
    p += size;
  }
  *after = p;
  // Time lies beyond the keys, so the last one holds. With n = 0 there is no prev to read.
  if (!found) value = n ? key_value(prev) : 0.0f;
  return value;
}

// Clears the pointers first, so a block without a record leaves null rather than an earlier set's
// data. Where records repeat, the last one wins.
void read_attributes(sCurveReader *r, const u8 *block) {
  r->user = nullptr;
  r->play_range = nullptr;
  r->loop_range = nullptr;
  act_attr_walk(block, [r](u16 kind, const u8 *data, u32 size) {
    switch (kind) {
      case 1:
        if (size >= 8) r->hash = act_load<u32>(data) * 31u + act_load<u32>(data + 4);
        break;
      case 2:
        // The low seven bits name the animation and the top bit picks the range: 0x85 is the play
        // range of animation 5, 0x05 its loop range. Ids above 127 cannot match. Six bytes cover
        // everything set_range reads from the record.
        if (size >= 6 && (data[0] & 0x7Fu) == r->anim_id) {
          const FcvAttr *rec = (const FcvAttr *)(data - 4);
          if (data[0] & 0x80u)
            r->play_range = rec;
          else
            r->loop_range = rec;
        }
        break;
      case 3:
        r->user = data;
        break;
    }
  });
}

}  // namespace

extern "C" {

// 0 means a curve set, 1 null, 2 anything else. The whole word must match, so a nonzero high byte
// is refused here although kind_of in anim.cpp masks it off.
int FCV2_checkData(const void *set) {
  if (!set) return 1;
  return act_in_ram(set, 4) && *(const u32 *)set == FCV_MAGIC ? 0 : 2;
}

// The sign is dropped so backward playback gets the same tolerance: a step of 1/30 or -1/30 stores
// 1/60.
void FCV2_setStep(f32 step) { fcv2Step = fabsf(step) * 0.5f; }

void FCV2_readAttribute(sCurveReader *reader, const void *block) { read_attributes(reader, (const u8 *)block); }

// The caller sets anim_id beforehand, since it selects the range records and is not written here.
// A null set leaves the reader untouched; other failures leave next null, which ends the pass.
void FCV2_resetPack(sCurveReader *reader, const void *set_addr) {
  if (!set_addr) return;
  const FcvSet *set = (const FcvSet *)set_addr;
  reader->hash = 0;
  reader->half_step = fcv2Step;
  reader->next = nullptr;
  reader->user = nullptr;
  reader->play_range = nullptr;
  reader->loop_range = nullptr;
  if (!act_in_ram(set, sizeof(FcvSet))) {
    pc_log("fcv: curve set at 0x%08x lies outside main memory", (u32)(uintptr_t)set);
    return;
  }
  const u8 *base = (const u8 *)set;
  if (set->version < 2) {
    // Version 1 has no duration to use: packed times spread over start to end, and curves follow
    // the head directly.
    reader->scale = (f32)((int)set->end - (int)set->start) / 65535.0f * ACT_FRAME;
    reader->offset = 0.0f;
    reader->next = base + sizeof(FcvSet);
    return;
  }
  // With a duration of 60 frames, packed time 32768 comes to about 30 frames, or 1 second.
  reader->scale = (f32)set->duration / 65535.0f * ACT_FRAME;
  reader->offset = (f32)set->offset * ACT_FRAME;
  const u8 *block = base + sizeof(FcvSet);
  // The total counts its own word, so 4 is an empty block and the smallest that lets next move
  // past it.
  u32 total = act_in_ram(block, 4) ? act_load<u32>(block) : 0;
  if (total < 4 || !act_in_ram(block, total)) {
    pc_log("fcv: curve set at 0x%08x has an attribute block of %u bytes", (u32)(uintptr_t)set, total);
    return;
  }
  read_attributes(reader, block);
  reader->next = block + total;
}

f32 FCV2_getPackValue(sCurveReader *reader, f32 t) {
  const u8 *c = reader->next;
  if (!c) return 0.0f;
  if (!act_in_ram(c, 4)) {
    log_stream_end("curve", c);
    reader->next = nullptr;
    return 0.0f;
  }
  u16 count = act_load<u16>(c);
  u16 kind = act_load<u16>(c + 2) & 0xFu;
  if (kind == KIND_CONSTANT) {
    if (!act_in_ram(c, 8)) {
      log_stream_end("curve", c);
      reader->next = nullptr;
      return 0.0f;
    }
    reader->next = c + 8;
    return act_load<f32>(c + 4);
  }
  // Other kinds occupy just their 4-byte head and read as 0, keeping the following curve
  // reachable.
  if (kind != KIND_KEYED) {
    reader->next = c + 4;
    return 0.0f;
  }
  const u8 *after = nullptr;
  // A value found before the run broke is still returned; the null address ends the pass for the
  // curves after it.
  f32 v = packed_keyed(reader, c + 4, count, t, &after);
  if (!after) log_stream_end("curve", c);
  reader->next = after;
  return v;
}

const FcvJointAttr *FCV2_getPackAttribute(const u8 **cursor) {
  const u8 *p = *cursor;
  if (!p || !act_in_ram(p, ATTR_HEAD)) return &defaultAttr;
  // The cursor stays put when something other than a joint record is next.
  if (act_load<u16>(p + 2) != 4) return &defaultAttr;
  u16 size = act_load<u16>(p);
  if (size < FCV_JOINT_ATTR_DATA || !act_in_ram(p, ATTR_HEAD + size)) {
    pc_log("fcv: joint attribute at 0x%08x has %u bytes; no further joints are animated", (u32)(uintptr_t)p,
           size);
    *cursor = nullptr;
    return &defaultAttr;
  }
  *cursor = p + ATTR_HEAD + size;
  // The size leaves out the head, so a size of 12 advances the cursor by 16.
  return (const FcvJointAttr *)p;
}

// The cursor must be the next field of a real sCurveReader, not a loose pointer. values needs 13
// floats; slots 3, 7 and 11 are not written.
const FcvJointAttr *FCV_getAttrAndValue(f32 *values, const u8 **cursor, f32 t) {
  // The cursor is the reader's first field.
  sCurveReader *reader = (sCurveReader *)cursor;
  const FcvJointAttr *attr = FCV2_getPackAttribute(cursor);
  u32 mask = act_load<u16>((const u8 *)attr + offsetof(FcvJointAttr, mask));
  for (int group = 0; group < 3; ++group)
    for (int i = 0; i < 3; ++i) {
      int bit = group * 3 + i;
      // Channels with a clear bit have no curve in the stream, so bit order is reading order. With
      // bits 1 and 3 set, the first curve goes to values[1] and the second to values[4].
      values[group * 4 + i] = (mask >> bit) & 1u ? FCV2_getPackValue(reader, t) : 0.0f;
    }
  values[12] = mask & 0x200u ? FCV2_getPackValue(reader, t) : 0.0f;
  return attr;
}

// Track curves: frame times, key met within one frame before a key.

f32 FCV2_getValueAndKey(const FcvTrackKey **key_out, const FcvTrackCurve *curve, f32 t) {
  // Cleared up front so every early return reports no key.
  if (key_out) *key_out = nullptr;
  if (!curve || !act_in_ram(curve, 4)) return 0.0f;
  const u8 *c = (const u8 *)curve;
  if (curve->kind == KIND_CONSTANT) return act_in_ram(c, 8) ? act_load<f32>(c + 4) : 0.0f;
  if (curve->kind != KIND_KEYED || curve->count == 0) return 0.0f;
  const u8 *prev = c + 4;
  if (!track_key_ok(prev)) return 0.0f;
  const FcvTrackKey *met = nullptr;
  f32 value;
  f32 t0 = (f32)key_time(prev) * ACT_FRAME;
  if (t <= t0) {
    if (fabsf(t - t0) < ACT_FRAME) met = (const FcvTrackKey *)prev;
    value = key_value(prev);
  } else {
    value = key_value(prev);
    for (u32 i = 1; i < curve->count; ++i) {
      u32 size = track_key_size(key_kind(prev));
      const u8 *k = prev + size;
      if (size == 0 || !track_key_ok(k)) return 0.0f;
      f32 tk = (f32)key_time(k) * ACT_FRAME;
      if (tk >= t) {
        // A key less than a frame ahead counts as met and gives its exact value. For a key at
        // frame 10 (0.333 s), t = 0.31 meets it while t = 0.25 interpolates.
        if (fabsf(t - tk) < ACT_FRAME) {
          value = key_value(k);
          met = (const FcvTrackKey *)k;
        } else {
          f32 ts = (f32)key_time(prev) * ACT_FRAME;
          value = segment(prev, track_end(k), t - ts, tk - ts, 3);
        }
        break;
      }
      prev = k;
      value = key_value(k);  // past the last key: its value
    }
  }
  if (key_out) *key_out = met;
  return value;
}

f32 FCV2_getValue(const FcvTrackCurve *curve, f32 t) { return FCV2_getValueAndKey(nullptr, curve, t); }

const FcvTrackKey *FCV2_getKey(const FcvTrackCurve *curve, f32 t) {
  if (!curve || !act_in_ram(curve, 4) || (curve->kind & 0xFu) != KIND_KEYED || curve->count == 0) return nullptr;
  const u8 *k = (const u8 *)curve + 4;
  // Stops short of the last key, which is then the answer for every later time.
  for (u32 i = 0; i + 1 < curve->count; ++i) {
    if (!act_in_ram(k, 8)) return nullptr;
    if ((f32)key_time(k) * ACT_FRAME >= t) return (const FcvTrackKey *)k;
    u32 size = track_key_size(key_kind(k));
    if (size == 0) return nullptr;
    k += size;
  }
  return act_in_ram(k, 8) ? (const FcvTrackKey *)k : nullptr;
}

// Returns the address after the last key, or the key where the walk had to stop. A curve that is
// not keyed comes back unchanged.
const void *FCV2_dump(const FcvTrackCurve *curve) {
  if (!curve || !act_in_ram(curve, 4) || curve->kind != KIND_KEYED) return curve;
  const u8 *k = (const u8 *)curve + 4;
  for (u32 i = 0; i < curve->count; ++i) {
    if (!act_in_ram(k, 8)) return k;
    u32 size = track_key_size(key_kind(k));
    if (size == 0) return k;  // the walk cannot pass a key without a size
    k += size;
  }
  return k;
}

// Version-1 camera packs: 2-bit codes for up to 16 curves, their key counts,
// then one value stream.

void FCV_resetPack(void *work, const void *pack) {
  sCurveReaderV1 *r = (sCurveReaderV1 *)((u8 *)work + 4);
  const u8 *p = (const u8 *)pack;
  r->index = 0;
  if (!pack || !act_in_ram(p, 52)) {
    if (pack) pc_log("fcv: camera pack at 0x%08x lies outside main memory", (u32)(uintptr_t)pack);
    r->codes = r->values = nullptr;
    r->counts = nullptr;
    return;
  }
  // Four bytes of codes at 16, sixteen 16-bit counts at 20, and the value stream at 52.
  r->codes = p + 16;
  r->counts = (const u16 *)(p + 20);
  r->values = p + 52;
}

f32 FCV_getPackValue(void *work, f32 t) {
  sCurveReaderV1 *r = (sCurveReaderV1 *)((u8 *)work + 4);
  // The index moves even when the call fails, keeping later calls matched to their codes.
  int i = r->index++;
  if (!r->values || i < 0 || i >= 16) return 0.0f;
  // Codes are packed from the high bits down: curve 5 is in byte 1, shifted right by 4.
  u32 code = (r->codes[i >> 2] >> (6 - 2 * (i & 3))) & 3u;
  if (code == 1) {
    if (!act_in_ram(r->values, 4)) {
      log_stream_end("camera pack", r->values);
      r->values = nullptr;
      return 0.0f;
    }
    f32 v = act_load<f32>(r->values);
    r->values += 4;
    return v;
  }
  // Codes 0 and 2 take nothing from the counts or the value stream.
  if (code != 3) return 0.0f;
  // Counts run out after 16 keyed curves, which only 16 codes can ask for.
  u32 n = act_load<u16>((const u8 *)r->counts);
  r->counts++;
  const u8 *first = r->values;
  const u8 *k = first;
  const u8 *last = nullptr;
  // Measures the whole run before evaluating, so the reader already stands at the next curve
  // whichever return is taken below.
  for (u32 j = 0; j < n; ++j) {
    u32 size = act_in_ram(k, 8) ? v1_key_size(key_kind(k)) : 0;
    if (size == 0 || !act_in_ram(k, size)) {
      log_stream_end("camera pack", k);
      r->values = nullptr;
      return 0.0f;
    }
    last = k;
    k += size;
  }
  r->values = k;
  if (n == 0) return 0.0f;
  f32 t0 = (f32)key_time(first) * ACT_FRAME;
  if (t < t0) return key_value(first);
  if (t >= (f32)key_time(last) * ACT_FRAME) return key_value(last);
  const u8 *prev = first;
  for (const u8 *p = first; p != k; p += v1_key_size(key_kind(p))) {
    f32 tk = (f32)key_time(p) * ACT_FRAME;
    if (tk >= t) {
      // The first key can get here only by an exact match, as earlier times have returned. A
      // segment therefore has prev strictly before t and p strictly after, and its length is not
      // 0.
      if (tk == t) return key_value(p);
      f32 ts = (f32)key_time(prev) * ACT_FRAME;
      return segment(prev, track_end(p), t - ts, tk - ts, 2);
    }
    prev = p;
  }
  return key_value(last);
}

void FCV_skipPack(void *work, int n) {
  sCurveReaderV1 *r = (sCurveReaderV1 *)((u8 *)work + 4);
  for (int j = 0; j < n && r->values; ++j) {
    if (!act_in_ram(r->values, 4)) {
      r->values = nullptr;
      break;
    }
    u32 kind = act_load<u32>(r->values);
    // The kind is a full word here, and kinds above 4 end the pass. Neither the curve index nor
    // the counts move.
    u32 size = kind == 1 ? 20 : kind == 4 ? 16 : kind < 4 ? 12 : 0;
    if (size == 0 || !act_in_ram(r->values, size)) {
      r->values = nullptr;
      break;
    }
    r->values += size;
  }
}

// Float key tables.

}  // extern "C"

namespace {
f32 table_segment(u32 interp, const FcvFloatKey &s, const FcvFloatKey &k, f32 t) {
  f32 x = t - s.time;
  f32 d = k.time - s.time;
  switch (interp) {
    case 0:
      return s.value;
    case 1:
      return s.value + (k.value - s.value) * x / d;
    case 2:
      // The segment leaves by the start key's out slope and arrives by the end key's in slope.
      return hermite(s.value, s.out, k.value, k.in, x, d);
  }
  return 0.0f;
}
}  // namespace

extern "C" {

f32 FCV_getValue(const FcvKeyTable *table, f32 t) {
  if (!table || table->count == 0) return 0.0f;
  const FcvFloatKey *keys = table->keys;
  u32 n = table->count;
  if (!act_in_ram(keys, n * (u32)sizeof(FcvFloatKey))) {
    pc_log("fcv: key table at 0x%08x lies outside main memory", (u32)(uintptr_t)keys);
    return 0.0f;
  }
  // A mode of 0x112 means Hermite segments, repeating on both sides.
  const u32 interp = table->mode & 0xFu;
  const u32 after = (table->mode >> 4) & 0xFu;
  const u32 before = (table->mode >> 8) & 0xFu;
  const f32 first = keys[0].time;
  const f32 last = keys[n - 1].time;
  const f32 span = last - first;
  if (t < first) {
    if (before == 0) return keys[0].value;
    if (before == 1) {
      // Whole spans forward until the first key; a span of 0 holds.
      if (!(span > 0.0f)) return keys[0].value;
      // fmodf keeps the sign of t - first. For keys from 1 to 3, t = 0.5 gives r = -0.5 and lands
      // on 2.5.
      f32 r = fmodf(t - first, span);
      t = r < 0.0f ? first + (r + span) : first;
    } else {
      // Extends the first segment backwards, with x negative; a single key has no segment and
      // holds.
      return n > 1 ? table_segment(interp, keys[0], keys[1], t) : keys[0].value;
    }
  }
  if (t >= last) {
    if (after == 0) return keys[n - 1].value;
    if (after != 1) return 0.0f;
    if (t > last) {
      if (!(span > 0.0f)) return keys[n - 1].value;
      // For keys from 1 to 3, t = 5.5 becomes 1.5. A whole number of spans, such as t = 5, lands
      // on the last key, not the first.
      f32 r = fmodf(t - first, span);
      t = r > 0.0f ? first + r : last;
    }
  }
  // Relies on keys sorted by time. Testing equality first means duplicates answer with the
  // earliest of them and no zero-length segment is divided.
  for (u32 i = 0; i < n; ++i) {
    if (keys[i].time == t) return keys[i].value;
    if (keys[i].time > t) return i ? table_segment(interp, keys[i - 1], keys[i], t) : keys[0].value;
  }
  return keys[n - 1].value;
}

}  // extern "C"
