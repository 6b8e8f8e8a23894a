// Writers of animation data as the disc stores it: curve sets ("FCV") with
// attribute blocks and packed curve streams, animation packs ("FPK"), track
// curves, version-1 camera packs and float key tables. Tests build the bytes
// here and place them in console main memory, where the game reads them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console/types.h"

namespace zt {

// Little-endian bytes.
class Bytes {
 public:
  Bytes &b8(u8 v);
  Bytes &b16(u16 v);
  Bytes &b32(u32 v);
  Bytes &f(f32 v);
  Bytes &raw(const std::vector<u8> &v);
  Bytes &pad_to(size_t align);
  size_t size() const { return data.size(); }
  std::vector<u8> data;
};

// Copies bytes to a console address; returns the address.
u32 place(u32 addr, const std::vector<u8> &bytes);
template <typename T>
T *place_as(u32 addr, const std::vector<u8> &bytes) {
  return (T *)(uintptr_t)place(addr, bytes);
}

// The hash of an 8-byte name: first word x 31 + second word.
u32 anim_name_hash(const char *name8);

// A packed key; kind 4 keeps its one tangent in `in`.
struct PackedKey {
  u16 kind;
  u16 time;
  f32 value;
  f32 in = 0.0f;
  f32 out = 0.0f;
};

// A curve stream, written in order.
class CurveStream {
 public:
  CurveStream &constant(f32 v, u16 kind = 1);
  CurveStream &keyed(const std::vector<PackedKey> &keys, u16 kind = 3);
  CurveStream &empty(u16 kind = 0);
  // A joint attribute (kind 4); `data_size` below 10 writes a short record.
  CurveStream &joint(u16 flags, u16 mask, u16 joint_a = 0, u16 pole = 0, u16 joint_c = 0, u16 data_size = 12);
  // The attribute that ends the animated joints (flags 0xFFFF).
  CurveStream &end_joints();
  CurveStream &bytes(const std::vector<u8> &raw);
  const std::vector<u8> &data() const { return out_.data; }

 private:
  Bytes out_;
};

// One record of an attribute block; a negative `size` writes the true size.
struct AttrRecord {
  u16 kind;
  std::vector<u8> data;
  int size = -1;
};
AttrRecord attr_name(const char *name8);
AttrRecord attr_play_range(u8 anim_id, s8 speed, u16 start, u16 end);
AttrRecord attr_loop_range(u8 anim_id, u16 start, u16 end);
AttrRecord attr_user(const std::vector<u8> &data);
AttrRecord attr_raw(u16 kind, const std::vector<u8> &data, int size = -1);
// The block: u32 total (counting itself), the records, a kind-0 end unless
// `terminate` is false.
std::vector<u8> attr_block(const std::vector<AttrRecord> &records, bool terminate = true);

struct CurveSet {
  u16 version = 2;
  u16 duration = 0;
  u16 start = 0;
  u16 end = 0;
  s16 offset = 0;
  std::vector<AttrRecord> attrs;
  std::vector<u8> stream;
  u32 magic = 0x564346u;
};
std::vector<u8> curve_set(const CurveSet &set);

// An animation pack: an empty entry vector is an empty slot. Entries follow
// the tables, 16-byte aligned; version 2 offsets count from `data_base`.
struct AnimPack {
  u16 version = 2;
  u16 data_base = 0;
  std::vector<std::vector<u8>> entries;
  std::vector<u32> attrs;  // one per entry, 0 when short
};
std::vector<u8> anim_pack(const AnimPack &pack);

// Track curves of the play control.
struct TrackKey {
  u16 kind;
  u16 frame;
  f32 value;
  f32 in = 0.0f;
  f32 out = 0.0f;
};
std::vector<u8> track_curve(const std::vector<TrackKey> &keys, u16 kind = 3);
std::vector<u8> track_constant(f32 v);

// Version-1 camera packs: up to 16 curves of code 0-3.
struct V1Curve {
  u8 code;
  f32 constant = 0.0f;
  std::vector<TrackKey> keys = {};
};
std::vector<u8> camera_pack_v1(const std::vector<V1Curve> &curves);

// Float key table keys {time, in, out, value}.
struct FloatKey {
  f32 time, in, out, value;
};
std::vector<u8> float_keys(const std::vector<FloatKey> &keys);

// Joint data ("JNT"). Extensions (limits, attachment records) are placed
// after the elements.
struct JointElement {
  u16 type;
  u16 parent;
  f32 trans[3] = {0, 0, 0};
  f32 rot[3] = {0, 0, 0};
  s32 side = -1;  // bones: >= 0 stores the x offset negated
  u16 blend = 0;  // chain ends: blend the rotation
  bool limit = false;
  f32 lo[3] = {0, 0, 0};
  f32 hi[3] = {0, 0, 0};
  u16 limit_mask = 0;
  std::vector<u8> attach = {};  // an attachment record's bytes; empty: none
};

struct Skeleton {
  u16 version = 2;
  const char *name = "SKELETON";  // 8 characters; null writes no name
  u16 group_a = 0, group_b = 0, group_c = 0, group_d = 0;
  std::vector<JointElement> elements;
  std::vector<AttrRecord> attrs;  // after the name: accessories (4), hair counts (5)
  int total = -1;                 // the header's count; -1: the element count
};
std::vector<u8> joint_data(const Skeleton &s);
// Offset of the first element in joint_data's bytes.
size_t joint_elements_offset(const Skeleton &s);

}  // namespace zt
