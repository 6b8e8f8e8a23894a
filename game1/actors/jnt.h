// Joint hierarchies ("JNT") and their evaluation: once per actor update the
// motion's curve stream is read joint by joint into a work record at the
// start of the scratchpad, bone chains are solved, the previous motion is
// blended in, and the joint matrices (4s form) are left in the actor's block.
// The actor is the producer; consumer 0 evaluates, consumers 1-7 are hooks
// run just before their joint's matrix is built.
#pragma once
#include <cstddef>

#include "game1/actors/fcurve.h"
#include "game1/engine/math.h"

constexpr u32 JNT_MAGIC = 0x544E4Au;  // "JNT"

struct JntData {
  u32 magic;
  u16 version;  // 2 and up: attribute block at 16, elements after it
  u16 total;
  u16 group_a;  // animated body
  u16 group_b;  // hair
  u16 group_c;  // animated after the hair
  u16 group_d;  // rest pose after group C
};
static_assert(sizeof(JntData) == 16);
static_assert(offsetof(JntData, total) == 6);
static_assert(offsetof(JntData, group_d) == 14);

// Element types.
constexpr u16 JNT_PLAIN0 = 0;  // plain joint of the first stretch; no matrix from the at-once readers
constexpr u16 JNT_PLAIN = 1;
constexpr u16 JNT_BONE = 2;
constexpr u16 JNT_CHAIN_START = 3;
constexpr u16 JNT_CHAIN_END = 4;
constexpr u16 JNT_RIGID = 5;  // carries a rigid model part

struct JntElement {
  u16 type;
  u16 blend;  // chain end: blend its rotation with the previous motion
  s32 ext;    // byte offset to the extension, 0 = none
  u8 unused0[6];
  u16 parent;
  f32 trans[4];
  f32 rot[4];  // angles for CUR_MATRIX_Rzyx4s: about z, y, x
  u8 unused1[8];
  s32 side;  // bone: >= 0 stores its x offset negated (bends the other way)
  u8 unused2[4];
};
static_assert(sizeof(JntElement) == 64);
static_assert(offsetof(JntElement, parent) == 14);
static_assert(offsetof(JntElement, trans) == 16);
static_assert(offsetof(JntElement, rot) == 32);
static_assert(offsetof(JntElement, side) == 56);

struct JntExtension {
  u16 limit;   // offset from the extension, 0 = none
  u16 attach;  // offset from the extension, 0 = none
};

struct JntLimit {
  f32 lo[3];
  u16 mask;  // bits 0-2 raise angle k to lo[k]; bits 3-5 lower it to hi[k]
  u16 pad;
  f32 hi[3];
};
static_assert(offsetof(JntLimit, mask) == 12);
static_assert(offsetof(JntLimit, hi) == 16);

// Joint attribute flags.
constexpr u16 JNT_ATTR_END = 0xFFFF;
constexpr u16 JNT_ATTR_MOVE = 0x8000;
constexpr u16 JNT_ATTR_TWIST = 0x2;
constexpr u16 JNT_ATTR_FROM_A = 0x4;
constexpr u16 JNT_ATTR_FROM_C = 0x8;

// Per-joint values, an array at JNT_VALUES_ADDR.
struct JntValue {
  ZglVector scale;
  ZglVector rot;
  ZglVector trans;
  u16 flags;
  u16 hook;  // consumer slot to run before the matrix, 0 = none
  const FcvJointAttr *attr;
  u32 pad[2];
};
static_assert(sizeof(JntValue) == 64);

struct JntChainEntry {
  const FcvJointAttr *attr;
  u32 pad[3];
  ZglVector trans;
  ZglVector scale;
  ZglVector rot;
};
static_assert(sizeof(JntChainEntry) == 64);

// Pose record of a face actor's pose buffers: translation, 1.0, rotation, 1.0.
struct JntPose {
  f32 trans[4];
  f32 rot[4];
};
static_assert(sizeof(JntPose) == 32);

struct JntWork;
// Consumers and hooks: (work record, element, data). Consumers yield the
// element after the last one handled, or null.
typedef JntElement *(*JntConsumer)(JntWork *work, JntElement *element, void *data);

constexpr int JNT_CONSUMER_MAX = 8;
// What the producer's room in the actor leaves for attachment records.
constexpr int JNT_ATTACH_MAX = 16;

struct JntProducer {
  s32 count;
  s32 keys[JNT_CONSUMER_MAX];  // hooks: joint index; bit 15 marks the filter
  JntConsumer funcs[JNT_CONSUMER_MAX];
  void *data[JNT_CONSUMER_MAX];
  u32 result;  // work flags after the evaluation
  const void *accessories;  // the actor's cache
  s32 move_joint;           // the actor's cache, -1 = not looked up
  s32 attach_count;
  const void *attach[JNT_ATTACH_MAX];
};
static_assert(sizeof(JntProducer) == 180);

struct sActor;

// The work record at the start of the scratchpad.
struct JntWork {
  JntProducer *producer;
  sCurveReader reader;
  const JntData *joints;
  s32 counter;
  JntElement *first;
  void *model;
  u32 flags;
  s16 curve_mask;
  u16 pad0;
  ZglVector root_trans;
  ZglVector root_rot;  // angles 2, 1, 0: about x, y, z
  ZglVector root_scale;
  ZglVector cur_trans;
  ZglVector cur_rot;
  ZglVector cur_scale;
  JntChainEntry chain[16];
  ZglMatrix *second;
  u16 chain_len;  // also the model-part counter of JNT_setMDLMatrix
  s16 chain_start;
  ZglMatrix chain_base;
  ZglMatrix world;
  ZglMatrix *block;
  const ZglMatrix *previous;
  JntPose *pose[2];
  ZglMatrix root_corr;
  u32 skel_hash;
  u32 hash_diff;
  f32 time;
  f32 weight;
  f32 chain_sum;
  const u8 *kind5;
  char *name;
  u32 anim_flags;
  f32 clip_r;
  JntValue *values;
  s32 move;  // -1 = not met yet
  sActor *actor;
};

constexpr u32 JNT_WORK_ADDR = 0x70000000u;
constexpr u32 JNT_VALUES_ADDR = 0x70000830u;
static_assert(sizeof(JntWork) <= JNT_VALUES_ADDR - JNT_WORK_ADDR);
// The value array fills the rest of the scratchpad.
constexpr int JNT_JOINT_MAX = (0x70004000u - JNT_VALUES_ADDR) / sizeof(JntValue);
static_assert(JNT_JOINT_MAX == 223);
constexpr int JNT_CHAIN_MAX = 16;

// Work flags.
constexpr u32 JNT_F_MOTION = 0x1;
constexpr u32 JNT_F_BLEND = 0x2;
constexpr u32 JNT_F_STREAM_END = 0x4;
constexpr u32 JNT_F_STARTED = 0x18;
constexpr u32 JNT_F_NO_MOTION = 0x20;
constexpr u32 JNT_F_CLIPPED = 0x40;
constexpr u32 JNT_F_POSE_BLEND = 0x80;
constexpr u32 JNT_F_NO_CUT = 0x100;
constexpr u32 JNT_F_CUT = 0x200;
constexpr u32 JNT_F_ALWAYS = 0x8000;
constexpr u32 JNT_F_KEEP_SCALE = 0x20000;
constexpr u32 JNT_F_RAW_36_48 = 0x40000;

// Animation flags (the actor's motion flags).
constexpr u32 JNT_A_NEW_MOTION = 0x10000;
constexpr u32 JNT_A_HAIR_KEEP = 0x800000;
constexpr u32 JNT_A_HAIR_POSE = 0x1000000;
constexpr u32 JNT_A_HAIR_NO_RESET = 0x2000000;
constexpr u32 JNT_A_SKIP = 0x08000000;
constexpr u32 JNT_A_CUT = 0x10000000;
constexpr u32 JNT_A_HAIR_ANIMATED = 0x40000000;
constexpr u32 JNT_A_HAIR_CURVES = 0x80000000;

extern "C" {
extern int flagSmoothHair;
extern const f32 jointMovementFollowRate;

// Set-up before an evaluation.
void JNT_setFlags(u32 flags);
u32 JNT_getFlags(void);
void JNT_animSetFlags(u32 flags);
void JNT_setClipR(f32 radius);
void JNT_setModel(void *model, const void *joints);
void JNT_readAttribute(const void *block);
void JNT_setFCurve(const void *set, int curve_mask);
void JNT_setFCurve2(const void *set, ZglMatrix *matrices, int curve_mask);
void JNT_setMatrix(ZglMatrix *block);
void JNT_setMatrix2(ZglMatrix *block, ZglMatrix *second);
void JNT_setInterpMatrix(const ZglMatrix *previous, f32 weight);
void JNT_setCurve(JntPose *pose, JntPose *other);
void JNT_initProducer(JntProducer *producer);
void JNT_addConsumer(JntProducer *producer, int key, JntConsumer function, void *data);
void JNT_startProduction(f32 time, JntProducer *producer, sActor *actor);
void JNT_getRootTrans(ZglVector *out);
void JNT_getRootRotate(ZglVector *out);
void JNT_getRootScale(ZglVector *out);

// Joint data.
int JNT_getMoveElement(const void *joints);
JntElement *JNT_getRootElement(const void *joints);
const void *JNT_getAccessories(const void *joints);
int JNT_hairID(const JntWork *work);
JntElement *JNT_getElement(JntElement *elements, int i);
JntElement *JNT_nextElement(JntElement *element);
int JNT_setInterrupt(JntWork *work, JntProducer *producer);
JntConsumer JNT_getFilter(JntWork *work, JntProducer *producer);
void JNT_setModelMatrix(void);
JntElement *JNT_setMDLMatrix(JntWork *work, JntElement *element);
void JNT_onSmoothHair(void);
void JNT_offSmoothHair(void);

// Consumers.
JntElement *JNT_computeMatrix(JntWork *work, JntElement *first, void *data);
JntElement *__JNT_computeMatrix(JntWork *work, JntElement *first, void *data);
JntElement *JNT_defaultConsumer(JntWork *work, JntElement *first, void *data);
JntElement *JNT_computeHair(JntWork *work, JntElement *first, void *data);
JntElement *JNT_resetHair(JntWork *work, JntElement *first, void *data);
JntElement *JNT_resetMatrix(JntWork *work, JntElement *first, void *data);

// Per-joint steps: each handles the joint at the counter, advances it and
// yields the next element.
JntElement *JNT_getVal(JntWork *work, JntElement *element);
JntElement *JNT_getVal_staticChain(JntWork *work, JntElement *element);
JntElement *JNT_constructMatrix(JntWork *work, JntElement *element);
JntElement *JNT_getStaticVal(JntWork *work, JntElement *element);
JntElement *JNT_getVal2(JntWork *work, JntElement *element);
JntElement *JNT_getVal_HOGE2(JntWork *work, JntElement *element);
JntElement *JNT_getStaticVal2(JntWork *work, JntElement *element);
JntElement *JNT_interpolate(JntWork *work, JntElement *element);
}
