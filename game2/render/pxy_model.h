// The second game's model files ("pxy") and texture blocks ("txy") as the
// renderer reads them: one 16-byte aligned little-endian block each, every
// table found through an offset from the block's start.
//
// A model is disc data handed over by address: before its first use it is
// checked once (per address and header) so that every count is within its
// cap and every table the renderer reads lies inside the block's span
// (header word 0x0C, or, when that is 0, console main memory from the
// model on). A model that fails is refused and logged once.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "platform/console/types.h"

enum : u32 {
  PXY_MODEL_PART_CULL = 0x1,
  PXY_MODEL_SHADOW_CASTER = 0x2,
  PXY_MODEL_TRACKS = 0x4,
  PXY_MODEL_ALL_CAMERAS = 0x8,
  PXY_MODEL_WEIGHT_GROUPS = 0x10,
  PXY_MODEL_ZWRITE = 0x20,
  PXY_MODEL_REFLECTION = 0x40,
  PXY_MODEL_OVERLAY = 0x80,
  PXY_MODEL_GLOW = 0x100,
  PXY_MODEL_GLUED = 0x200,
  PXY_MODEL_SCREEN_SAMPLED = 0x400,
  PXY_MODEL_TEXTURE_SOURCE = 0x800,
  PXY_MODEL_SORT_GROUPS = 0x1000,
  PXY_MODEL_SWEEP_MARKED = 0x2000,
  PXY_MODEL_SCRAMBLED = 0x80000000u,
};

enum : u32 {
  PXY_PART_ZWRITE = 0x2,
  PXY_PART_REFLECTION_ONLY = 0x4,
  PXY_PART_NO_STENCIL = 0x10,
  PXY_PART_SEEN_20 = 0x20,
  PXY_PART_SEEN_40 = 0x40,
  PXY_PART_GLUED_START = 0x80,
  PXY_PART_CLEAR_DEPTH = 0x100,
  PXY_PART_NOT_GLUED = 0x200,
  PXY_PART_NO_SHADOW = 0x1000,
  PXY_PART_GLOW_ONLY = 0x2000,
  PXY_PART_OWN_MASKS = 0x4000,
  PXY_PART_SCREEN_SAMPLED = 0x8000,
  PXY_PART_SOURCE = 0x10000,
  PXY_PART_SHADOW_MODE2 = 0x20000,
};

struct PxyModel {
  char magic[4];  // "pxy"
  f32 version;
  u32 flags;
  u32 span;       // bytes the unscrambling works on; 0: unstated
  char name[32];  // NUL-terminated
  s32 layerCount;
  u32 unknown34[2];
  u32 geometryOffset;  // 32-byte records {data offset, quadwords}
  u32 partOffset;
  u32 unknown44;
  s32 partCount;
  u32 unknown4C[2];
  u32 partRangesOffset;
  u32 table58Offset;
  s32 jointCount;
  s32 nodeCount;
  u32 jointMatrixOffset;
  u32 nodeMatrixOffset;  // default node matrices
  u32 nodeOffset;
  u32 defaultJointMatrixOffset;
  u32 trackTableOffset;
  u32 trackListOffset;
  u32 unknown7C;
  f32 centre[3];
  f32 radius;
  f32 boxMin[3];
  u32 unknown9C;
  f32 boxMax[3];
  u32 unknownAC[5];
  u32 water;
  u32 unknownC4;
  u32 weightGroupTableOffset;
  u32 weightGroupListOffset;
  u32 secondModelOffset;
  u32 unknownD4[5];
  u32 sortGroupOffset;
  u32 unknownEC;
};
static_assert(sizeof(PxyModel) == 0xF0);
static_assert(offsetof(PxyModel, version) == 0x04);
static_assert(offsetof(PxyModel, flags) == 0x08);
static_assert(offsetof(PxyModel, span) == 0x0C);
static_assert(offsetof(PxyModel, name) == 0x10);
static_assert(offsetof(PxyModel, layerCount) == 0x30);
static_assert(offsetof(PxyModel, geometryOffset) == 0x3C);
static_assert(offsetof(PxyModel, partOffset) == 0x40);
static_assert(offsetof(PxyModel, partCount) == 0x48);
static_assert(offsetof(PxyModel, partRangesOffset) == 0x54);
static_assert(offsetof(PxyModel, table58Offset) == 0x58);
static_assert(offsetof(PxyModel, jointCount) == 0x5C);
static_assert(offsetof(PxyModel, nodeCount) == 0x60);
static_assert(offsetof(PxyModel, jointMatrixOffset) == 0x64);
static_assert(offsetof(PxyModel, nodeMatrixOffset) == 0x68);
static_assert(offsetof(PxyModel, nodeOffset) == 0x6C);
static_assert(offsetof(PxyModel, defaultJointMatrixOffset) == 0x70);
static_assert(offsetof(PxyModel, trackTableOffset) == 0x74);
static_assert(offsetof(PxyModel, trackListOffset) == 0x78);
static_assert(offsetof(PxyModel, centre) == 0x80);
static_assert(offsetof(PxyModel, radius) == 0x8C);
static_assert(offsetof(PxyModel, boxMin) == 0x90);
static_assert(offsetof(PxyModel, boxMax) == 0xA0);
static_assert(offsetof(PxyModel, water) == 0xC0);
static_assert(offsetof(PxyModel, weightGroupTableOffset) == 0xC8);
static_assert(offsetof(PxyModel, weightGroupListOffset) == 0xCC);
static_assert(offsetof(PxyModel, secondModelOffset) == 0xD0);
static_assert(offsetof(PxyModel, sortGroupOffset) == 0xE8);

struct PxyPart {
  u32 unknown00;
  s16 geometry;  // record of the geometry table
  s16 unknown06;
  s8 layer;  // also the texture channel
  u8 unknown09[7];
  s16 node;
  s16 unknown12;
  s16 visibility;  // byte of the visibility array
  s16 unknown16;
  u32 flags;
  s8 shading;  // part-style selector
  u8 unknown1D[3];
  f32 boxMin[3];
  u32 unknown2C;
  f32 boxMax[3];
  u32 unknown3C;
  f32 sphere[4];  // centre, radius
  u32 unknown50[4];
};
static_assert(sizeof(PxyPart) == 96);
static_assert(offsetof(PxyPart, geometry) == 0x04);
static_assert(offsetof(PxyPart, layer) == 0x08);
static_assert(offsetof(PxyPart, node) == 0x10);
static_assert(offsetof(PxyPart, visibility) == 0x14);
static_assert(offsetof(PxyPart, flags) == 0x18);
static_assert(offsetof(PxyPart, shading) == 0x1C);
static_assert(offsetof(PxyPart, boxMin) == 0x20);
static_assert(offsetof(PxyPart, boxMax) == 0x30);
static_assert(offsetof(PxyPart, sphere) == 0x40);

constexpr u32 PXY_NODE_NAME = 0x22;
constexpr u8 PXY_NODE_SWEEP = 0x10;

struct PxyNode {
  char name[PXY_NODE_NAME];  // NUL-terminated when shorter
  u8 flags;
  u8 unknown23[13];
  u8 palette[64];  // 1-based joint numbers ended by 0 (over 64 joints)
};
static_assert(sizeof(PxyNode) == 112);
static_assert(offsetof(PxyNode, flags) == 0x22);
static_assert(offsetof(PxyNode, palette) == 0x30);

struct PxyPartRanges {
  u32 unknown00[5];
  s32 firstOpaque;
  s32 opaqueCount;
  u32 unknown1C[6];
  s32 firstTranslucent;
  s32 translucentCount;
};
static_assert(sizeof(PxyPartRanges) == 0x3C);
static_assert(offsetof(PxyPartRanges, firstOpaque) == 0x14);
static_assert(offsetof(PxyPartRanges, opaqueCount) == 0x18);
static_assert(offsetof(PxyPartRanges, firstTranslucent) == 0x34);
static_assert(offsetof(PxyPartRanges, translucentCount) == 0x38);

struct PxyGeometry {
  u32 offset;  // of the part's VU1 data, from the model's start
  u32 qwc;
  u32 unknown08[6];
};
static_assert(sizeof(PxyGeometry) == 32);

// The track and weight-group tables: a step threshold and a count.
struct PxyCountTable {
  f32 threshold;
  s32 count;
};

struct PxyTrack {
  s32 keyCount;
  s32 firstFrame, lastFrame;
  u32 unused0C;
  s32 time;  // 1/256 frame
  u32 unused14;
  u8 mode;
  u8 focusKind;  // 0 keyed, 1 focus, others skipped
  u8 unused1A[6];
  // then keyCount keys of 16 bytes {time, value, in, out}
};
static_assert(sizeof(PxyTrack) == 32);

constexpr u32 PXY_GROUP_DISABLED = 0x8C;  // byte of a weight group
constexpr u32 PXY_GROUP_BYTES = 0x90;
struct PxyWeightGroup {
  s32 channelCount;
  s32 firstFrame, lastFrame;
  s32 time;
  // then channelCount u32 channel offsets; byte 0x8C the disabled flag
};

struct PxyChannel {
  s32 keyCount;
  u32 unused04[4];
  f32 constant;  // used when keyCount is 0
  u32 unused18[2];
  // then keyCount keys of 16 bytes
};
static_assert(sizeof(PxyChannel) == 32);
static_assert(offsetof(PxyChannel, constant) == 0x14);

struct PxySortGroup {
  f32 x, y, z;
  s16 joint;  // negative: none
  s16 group;  // negative: ends the current bucket
};
static_assert(sizeof(PxySortGroup) == 16);

// The texture block.
struct TxyBlock {
  char magic[4];  // "txy"
  u32 channelCount;
  u32 length;  // bytes
  u32 flags;   // bit 31: stored scrambled
  // then channelCount u32 offsets of the texture lists
};
static_assert(sizeof(TxyBlock) == 16);

constexpr u32 TXY_SCRAMBLED = 0x80000000u;
constexpr u32 TXY_LIST_HEAD = 32, TXY_LIST_COUNT = 20;

struct TxyImage {
  u32 data;  // offset of the transfer data (with its own GIF IMAGE tag)
  u16 dest;  // GS blocks from the texture area's base
  u16 unused06;
  s16 width;
  s16 unused0A;
  s16 height;
  s16 unused0E;
  u32 unused10;
  u32 qwc;
  u32 unused18[2];
};
static_assert(sizeof(TxyImage) == 32);
static_assert(offsetof(TxyImage, width) == 8);
static_assert(offsetof(TxyImage, height) == 12);
static_assert(offsetof(TxyImage, qwc) == 20);

// Caps a model is checked against.
constexpr s32 PXY_MAX_PARTS = 4096;   // the opaque draw entries
constexpr s32 PXY_MAX_NODES = 4096;
constexpr s32 PXY_MAX_JOINTS = 1024;
constexpr s32 PXY_MAX_LAYERS = 256;
constexpr s32 PXY_MAX_TRACKS = 31;    // the draw record's track outputs
constexpr s32 PXY_MAX_GROUPS = 4;     // the draw record's weight groups
constexpr s32 PXY_MAX_KEYS = 65536;
constexpr s32 PXY_MAX_GROUP_CHANNELS = (PXY_GROUP_DISABLED - 16) / 4;
constexpr u32 TXY_MAX_CHANNELS = 256;
constexpr u32 TXY_MAX_IMAGES = 4096;

// A scrambled block's routine: unscrambles `bytes` in place, true when done.
struct PxyScrambleRoutine {
  const char *name;
  bool (*unscramble)(u8 *bytes, u32 length);
};

// The addresses a submission takes from a model's offsets.
struct PxyModelTables {
  PxyPartRanges *partRanges;
  void *table58;
  PxyNode *nodes;
  PxyPart *parts;
  ZglMatrix *nodeMatrices;
  ZglMatrix *defaultJointMatrices;
  ZglMatrix *jointMatrices;
  PxyGeometry *geometry;
  PxyCountTable *trackTable;
  u32 *trackList;
  PxyModel *secondModel;  // null: none
};

extern "C" {
// Node index of the name (exact), or -1 (null name or model, wrong magic,
// no such node, or a model that fails its check).
s32 pxyFindEntryIndex(const PxyModel *model, const char *name);
// The node of that index, or null.
PxyNode *pxyGetEntry(const PxyModel *model, s32 index);
// Unscrambles a model with bit 31 of its flags in place and clears the
// bit: 0 done (or nothing to do), -1 no routine (logged once a block).
s32 pxyDescrambleHeader(PxyModel *model);
// The same for a texture block (bit 31 of word 3).
s32 pxyDescrambleTexture(TxyBlock *block);
}

// Whether the model may be used: magic, version, alignment, counts within
// their caps and every table inside its span (unscrambled first). Checked
// once per address and header; a refusal is logged once.
bool pxy_model_check(PxyModel *model);
// The same for a texture block.
bool pxy_texture_check(TxyBlock *block);
// The model's table addresses; false (nothing filled) when it fails its check.
bool pxy_model_tables(PxyModel *model, PxyModelTables *out);
// How many bytes from its start a model may reach: its span, or with none
// stated, console main memory from the model on (0 outside it).
u32 pxy_model_reach(const PxyModel *model);
// Forgets the checked models and blocks and the refusals told.
void pxy_model_reset_for_tests(void);
