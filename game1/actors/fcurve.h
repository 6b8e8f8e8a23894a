// Function curves: curve sets ("FCV") and their packed curve streams, the
// play control's track curves, the older camera curve packs and float key
// tables. Everything is read in place where it was loaded.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr u32 FCV_MAGIC = 0x564346u;  // "FCV"
constexpr u32 CAM_MAGIC = 0x4D4143u;  // "CAM": shot data in the curve-set layout

// Head of a curve set; version 2 and up put an attribute block at 16.
struct FcvSet {
  u32 magic;
  u16 version;
  u16 duration;  // frames onto which packed key times 0..65535 are spread
  u16 start;
  u16 end;
  s16 offset;  // frames added to every evaluation time
  u16 unused;
};
static_assert(sizeof(FcvSet) == 16);
static_assert(offsetof(FcvSet, version) == 4);
static_assert(offsetof(FcvSet, duration) == 6);
static_assert(offsetof(FcvSet, start) == 8);
static_assert(offsetof(FcvSet, end) == 10);
static_assert(offsetof(FcvSet, offset) == 12);

// Attribute record head; the size counts the head.
struct FcvAttr {
  u16 size;
  u16 kind;
};
static_assert(sizeof(FcvAttr) == 4);

// Kind-4 record in a curve stream, taken before each animated joint's curves.
// Unlike the block records its size field does not count the head.
struct FcvJointAttr {
  u16 size;
  u16 kind;
  u16 flags;  // 0xFFFF: no further animated joints
  u16 mask;   // channels: bits 0-2 translation, 3-5 rotation, 6-8 scale
  u16 joint_a;
  u16 pole;
  u16 joint_c;
  u16 pad;
};
static_assert(sizeof(FcvJointAttr) == 16);
constexpr u32 FCV_JOINT_ATTR_DATA = 10;  // flags through joint C

// One pass over a curve stream.
struct sCurveReader {
  const u8 *next;  // null once the pass has ended
  f32 scale;       // seconds per packed time unit
  f32 offset;      // seconds
  u32 hash;
  u16 anim_id;  // selects kind-2 attributes
  u16 pad;
  const void *user;
  const FcvAttr *play_range;
  const FcvAttr *loop_range;
  f32 half_step;
};
static_assert(sizeof(sCurveReader) == 36);

// The version-1 camera pack pass, placed one word into the caller's area.
struct sCurveReaderV1 {
  const u8 *codes;
  const u16 *counts;
  const u8 *values;  // null once the pass has ended
  s16 index;
};
static_assert(sizeof(sCurveReaderV1) == 16);

// The play control's event track: one curve.
struct FcvTrackCurve {
  u16 count;
  u16 kind;  // 3 keyed, 1 constant at offset 4, else value 0
};

struct FcvTrackKey {
  u16 kind;
  u16 frame;
  f32 value;
  f32 in;   // kind 1 only
  f32 out;  // kind 1 only
};

// Keys of a float key table.
struct FcvFloatKey {
  f32 time;
  f32 in;
  f32 out;
  f32 value;
};
static_assert(sizeof(FcvFloatKey) == 16);

struct FcvKeyTable {
  u32 mode;  // bits 0-3 interpolation, 4-7 after the last key, 8-11 before the first
  const FcvFloatKey *keys;
  u16 count;
};
static_assert(offsetof(FcvKeyTable, keys) == 4);
static_assert(offsetof(FcvKeyTable, count) == 8);

extern "C" {
extern f32 fcv2Step;
extern const FcvJointAttr defaultAttr;
extern const FcvJointAttr dummyAttr;

int FCV2_checkData(const void *set);
void FCV2_setStep(f32 step);
void FCV2_readAttribute(sCurveReader *reader, const void *block);
void FCV2_resetPack(sCurveReader *reader, const void *set);
f32 FCV2_getPackValue(sCurveReader *reader, f32 t);
const FcvJointAttr *FCV2_getPackAttribute(const u8 **cursor);
const FcvJointAttr *FCV_getAttrAndValue(f32 *values, const u8 **cursor, f32 t);

f32 FCV2_getValue(const FcvTrackCurve *curve, f32 t);
f32 FCV2_getValueAndKey(const FcvTrackKey **key, const FcvTrackCurve *curve, f32 t);
const FcvTrackKey *FCV2_getKey(const FcvTrackCurve *curve, f32 t);
const void *FCV2_dump(const FcvTrackCurve *curve);

void FCV_resetPack(void *work, const void *pack);
f32 FCV_getPackValue(void *work, f32 t);
void FCV_skipPack(void *work, int n);
f32 FCV_getValue(const FcvKeyTable *table, f32 t);
}
