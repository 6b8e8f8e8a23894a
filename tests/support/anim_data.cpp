/*
 * Assembles byte images of curves, animation packs, camera packs and skeletons. Bytes is the
 * writer underneath: its calls append and return the writer, so a record is one chain in field
 * order. A CurveStream's bytes go into a CurveSet, and the image of that can be an entry of an
 * AnimPack. Offsets are worked out from fixed record sizes, so a field added to a record must be
 * counted there too. place then copies the finished bytes to a console address.
 */
#include "support/anim_data.h"

#include <cstring>

namespace zt {

Bytes &Bytes::b8(u8 v) {
  data.push_back(v);
  return *this;
}

Bytes &Bytes::b16(u16 v) {
  b8((u8)v);
  return b8((u8)(v >> 8));
}

Bytes &Bytes::b32(u32 v) {
  b16((u16)v);
  return b16((u16)(v >> 16));
}

// Stores the bit pattern, not a converted number: 1.0 becomes 00 00 80 3F.
Bytes &Bytes::f(f32 v) {
  u32 w;
  memcpy(&w, &v, 4);
  return b32(w);
}

Bytes &Bytes::raw(const std::vector<u8> &v) {
  data.insert(data.end(), v.begin(), v.end());
  return *this;
}

// Counts from the start of this buffer, so the padding aligns console addresses only when the
// bytes are placed at an aligned one. `align` must not be 0.
Bytes &Bytes::pad_to(size_t align) {
  while (data.size() % align) data.push_back(0);
  return *this;
}

// The console address is used directly as a pointer, so that memory must be mapped and long enough
// before the call.
u32 place(u32 addr, const std::vector<u8> &bytes) {
  if (!bytes.empty()) memcpy((void *)(uintptr_t)addr, bytes.data(), bytes.size());
  return addr;
}

// Reads exactly 8 bytes, with no stop at a NUL; the sum wraps at 32 bits.
u32 anim_name_hash(const char *name8) {
  u32 w0, w1;
  memcpy(&w0, name8, 4);
  memcpy(&w1, name8 + 4, 4);
  return w0 * 31u + w1;
}

namespace {
// A key's length depends on its kind: 8 bytes, 16 for kind 1, and 12 for kind 4 in packed streams.
// Track curves and camera packs pass false and keep kind 4 at 8 bytes.
void key_bytes(Bytes &b, u16 kind, u16 time, f32 value, f32 in, f32 out, bool has_kind4) {
  b.b16(kind).b16(time).f(value);
  if (kind == 1) b.f(in).f(out);
  if (has_kind4 && kind == 4) b.f(in);
}
}  // namespace

// The count is 0 as in empty(), but here a value follows.
CurveStream &CurveStream::constant(f32 v, u16 kind) {
  out_.b16(0).b16(kind).f(v);
  return *this;
}

CurveStream &CurveStream::keyed(const std::vector<PackedKey> &keys, u16 kind) {
  out_.b16((u16)keys.size()).b16(kind);
  for (const PackedKey &k : keys) key_bytes(out_, k.kind, k.time, k.value, k.in, k.out, true);
  return *this;
}

CurveStream &CurveStream::empty(u16 kind) {
  out_.b16(0).b16(kind);
  return *this;
}

CurveStream &CurveStream::joint(u16 flags, u16 mask, u16 joint_a, u16 pole, u16 joint_c, u16 data_size) {
  Bytes d;
  d.b16(flags).b16(mask).b16(joint_a).b16(pole).b16(joint_c);
  // The five fields make 10 bytes. The default 12 adds two zeros, while 4 leaves only flags and
  // mask.
  d.data.resize(data_size, 0);
  out_.b16(data_size).b16(4).raw(d.data);
  return *this;
}

CurveStream &CurveStream::end_joints() { return joint(0xFFFF, 0); }

CurveStream &CurveStream::bytes(const std::vector<u8> &raw) {
  out_.raw(raw);
  return *this;
}

AttrRecord attr_name(const char *name8) { return {1, std::vector<u8>(name8, name8 + 8)}; }

// Shares kind 2 with attr_loop_range; the top bit of the first byte tells them apart. Animation 5
// is 0x85 here and 0x05 there.
AttrRecord attr_play_range(u8 anim_id, s8 speed, u16 start, u16 end) {
  Bytes d;
  d.b8((u8)(0x80u | (anim_id & 0x7Fu))).b8((u8)speed).b16(start).b16(end);
  return {2, d.data};
}

AttrRecord attr_loop_range(u8 anim_id, u16 start, u16 end) {
  Bytes d;
  d.b8(anim_id & 0x7Fu).b8(0).b16(start).b16(end);
  return {2, d.data};
}

AttrRecord attr_user(const std::vector<u8> &data) { return {3, data}; }

AttrRecord attr_raw(u16 kind, const std::vector<u8> &data, int size) { return {kind, data, size}; }

std::vector<u8> attr_block(const std::vector<AttrRecord> &records, bool terminate) {
  Bytes body;
  for (const AttrRecord &r : records) {
    // The true size counts the record's own 4-byte header, so a name takes 12. A given size
    // changes only this field; the data are still written whole.
    u16 size = r.size >= 0 ? (u16)r.size : (u16)(4 + r.data.size());
    body.b16(size).b16(r.kind).raw(r.data);
  }
  if (terminate) body.b16(4).b16(0);
  Bytes out;
  out.b32((u32)(4 + body.size())).raw(body.data);
  return out.data;
}

std::vector<u8> curve_set(const CurveSet &set) {
  Bytes b;
  b.b32(set.magic).b16(set.version).b16(set.duration).b16(set.start).b16(set.end).b16((u16)set.offset).b16(0);
  // Version 1 has no attribute block, and its stream starts right after the 16-byte header.
  if (set.version >= 2) b.raw(attr_block(set.attrs));
  b.raw(set.stream);
  return b.pad_to(4).data;
}

std::vector<u8> anim_pack(const AnimPack &pack) {
  const size_t n = pack.entries.size();
  Bytes head;
  head.b32(0x4B5046u).b16(pack.version).b16(0).b32((u32)n).b16(0).b16(pack.data_base);
  // The header and two words per entry, rounded up to 16: three entries give 16 + 24 = 40, so 48.
  // In version 2 a larger data_base moves the first entry on, and it must be a multiple of 16 to
  // keep entries aligned.
  size_t at = 16 + 8 * n;
  at = (at + 15) & ~(size_t)15;
  if (pack.version == 2 && at < pack.data_base) at = pack.data_base;
  Bytes body;
  std::vector<u32> offsets;
  for (const std::vector<u8> &e : pack.entries) {
    if (e.empty()) {
      offsets.push_back(0);
      continue;
    }
    size_t pos = at + body.size();
    // With three entries and data_base 16, the first entry lies at 48 and version 2 stores 32.
    offsets.push_back((u32)(pos - (pack.version == 2 ? pack.data_base : 0)));
    body.raw(e).pad_to(16);
  }
  for (u32 o : offsets) head.b32(o);
  for (size_t i = 0; i < n; ++i) head.b32(i < pack.attrs.size() ? pack.attrs[i] : 0);
  head.data.resize(at, 0);
  return head.raw(body.data).data;
}

std::vector<u8> track_curve(const std::vector<TrackKey> &keys, u16 kind) {
  Bytes b;
  b.b16((u16)keys.size()).b16(kind);
  for (const TrackKey &k : keys) key_bytes(b, k.kind, k.frame, k.value, k.in, k.out, false);
  return b.data;
}

std::vector<u8> track_constant(f32 v) {
  Bytes b;
  b.b16(0).b16(1).f(v);
  return b.data;
}

std::vector<u8> camera_pack_v1(const std::vector<V1Curve> &curves) {
  Bytes b;
  b.data.resize(16, 0);
  u8 codes[4] = {};
  // Two bits per curve, the first in the top bits: codes 3 and 1 start the byte as 0xD0.
  for (size_t i = 0; i < curves.size() && i < 16; ++i) codes[i / 4] |= (u8)((curves[i].code & 3u) << (6 - 2 * (i % 4)));
  for (u8 c : codes) b.b8(c);
  // Only curves of code 3 add a count, in order and without gaps. Values are gathered apart
  // because the table of 16 counts stands before them; they begin at 16 + 4 + 32 = 52.
  std::vector<u16> counts;
  Bytes values;
  for (const V1Curve &c : curves) {
    if (c.code == 1) values.f(c.constant);
    if (c.code == 3) {
      counts.push_back((u16)c.keys.size());
      for (const TrackKey &k : c.keys) key_bytes(values, k.kind, k.frame, k.value, k.in, k.out, false);
    }
  }
  counts.resize(16, 0);
  for (u16 n : counts) b.b16(n);
  return b.raw(values.data).data;
}

std::vector<u8> float_keys(const std::vector<FloatKey> &keys) {
  Bytes b;
  for (const FloatKey &k : keys) b.f(k.time).f(k.in).f(k.out).f(k.value);
  return b.data;
}

// Builds the same attribute list as joint_data, so the two must change together. With just a name
// the block is 4 + 12 + 4 = 20 bytes and the first element is at 36.
size_t joint_elements_offset(const Skeleton &s) {
  if (s.version < 2) return 16;
  std::vector<AttrRecord> attrs;
  if (s.name) attrs.push_back(attr_name(s.name));
  attrs.insert(attrs.end(), s.attrs.begin(), s.attrs.end());
  return 16 + attr_block(attrs).size();
}

std::vector<u8> joint_data(const Skeleton &s) {
  const size_t n = s.elements.size();
  Bytes b;
  b.b32(0x544E4Au).b16(s.version).b16((u16)(s.total < 0 ? n : (size_t)s.total));
  b.b16(s.group_a).b16(s.group_b).b16(s.group_c).b16(s.group_d);
  if (s.version >= 2) {
    std::vector<AttrRecord> attrs;
    if (s.name) attrs.push_back(attr_name(s.name));
    attrs.insert(attrs.end(), s.attrs.begin(), s.attrs.end());
    b.raw(attr_block(attrs));
  }
  const size_t first = b.size();
  // Extensions after the elements.
  Bytes ext;
  // Offsets count from the element itself, and 0 means no extension. With two elements from 36, an
  // extension of the second alone lies at 36 + 128 = 164; that element is at 100, so 64 is stored.
  std::vector<s32> ext_at(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const JointElement &e = s.elements[i];
    if (!e.limit && e.attach.empty()) continue;
    // An attachment record may have any length, so the padding comes before the position is taken.
    ext.pad_to(4);
    size_t at = first + 64 * n + ext.size();
    ext_at[i] = (s32)(at - (first + 64 * i));
    u16 limit_off = e.limit ? 4 : 0;
    // The limits take 12 + 4 + 12 = 28 bytes after the 4-byte extension header.
    u16 attach_off = e.attach.empty() ? 0 : (u16)(e.limit ? 4 + 28 : 4);
    ext.b16(limit_off).b16(attach_off);
    if (e.limit) {
      for (f32 v : e.lo) ext.f(v);
      ext.b16(e.limit_mask).b16(0);
      for (f32 v : e.hi) ext.f(v);
    }
    ext.raw(e.attach);
  }
  // The fields written here must add up to 64 bytes, the element size the extension offsets rely
  // on.
  for (size_t i = 0; i < n; ++i) {
    const JointElement &e = s.elements[i];
    b.b16(e.type).b16(e.blend).b32((u32)ext_at[i]);
    for (int k = 0; k < 6; ++k) b.b8(0);
    b.b16(e.parent);
    for (f32 v : e.trans) b.f(v);
    b.f(0);
    for (f32 v : e.rot) b.f(v);
    b.f(0);
    for (int k = 0; k < 8; ++k) b.b8(0);
    b.b32((u32)e.side);
    b.b32(0);
  }
  b.raw(ext.data);
  return b.pad_to(4).data;
}

}  // namespace zt
