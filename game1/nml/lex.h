// Lex models ("lex") and ZTX textures as the model renderer reads them in
// place: loaded whole into console memory by their owners, never copied but
// for the matrices. Offsets inside the data are byte offsets from the start
// of the structure that holds them (model, part, texture block, texture).
#pragma once
#include <cstddef>

#include "common/formats/ztx.h"
#include "game1/engine/math.h"

constexpr u32 LEX_MAGIC = 0x78656C;  // "lex" in the low 24 bits; the high byte is not read
constexpr u32 LEX_MAGIC_MASK = 0xFFFFFFu;
constexpr u32 LEX_PART_TABLE = 176;  // P x i32 part offsets from here
constexpr u32 LEX_NAME_BYTES = 48;
constexpr s32 LEX_MAX_PARTS = 4094;        // what the block stacks hold
constexpr s32 LEX_MAX_JOINTS = 1024;       // 16 bytes a joint in the 16 KiB scratchpad
constexpr u32 LEX_TEXTURE_MAX = 0x7FFFFF;  // word 108: 1 up to this is an embedded texture block

struct LexModel {
  u32 magic;
  u32 unused4[3];
  char name[LEX_NAME_BYTES];  // NUL-terminated unless it fills the field
  s32 nodes;                  // N
  s32 parts;                  // P
  s32 joints;                 // J, weighted joints; 0 for a rigid model
  u32 unused76;
  s32 matrix_offset;  // (N + J) x 2 matrices
  u32 unused84;
  s32 centre_skin_offset;  // the centre joint's skin and reference matrices
  s32 centre_ref_offset;
  s32 shape_table_offset;  // i32 offsets of shape blocks
  u32 unused100[2];
  s32 texture_offset;  // embedded texture block, 0 = none
  u32 unused112[8];
  f32 centre[3];  // bounding sphere, model space
  f32 radius;
  s32 name_skip;  // non-zero: the marker text lies P x 16 bytes further
  u32 unused164[3];
};
static_assert(offsetof(LexModel, name) == 16);
static_assert(offsetof(LexModel, nodes) == 64);
static_assert(offsetof(LexModel, parts) == 68);
static_assert(offsetof(LexModel, joints) == 72);
static_assert(offsetof(LexModel, matrix_offset) == 80);
static_assert(offsetof(LexModel, centre_skin_offset) == 88);
static_assert(offsetof(LexModel, centre_ref_offset) == 92);
static_assert(offsetof(LexModel, shape_table_offset) == 96);
static_assert(offsetof(LexModel, texture_offset) == 108);
static_assert(offsetof(LexModel, centre) == 144);
static_assert(offsetof(LexModel, radius) == 156);
static_assert(offsetof(LexModel, name_skip) == 160);
static_assert(sizeof(LexModel) == LEX_PART_TABLE);

// Part flags.
enum : u32 {
  LEX_PART_SKINNED = 0x1,
  LEX_PART_SKIN_A = 0x2,
  LEX_PART_SKIN_B = 0x4,
  LEX_PART_HIDDEN = 0x8,
  LEX_PART_SHAPE = 0x10,
  LEX_PART_HIDDEN_SET = 0x40,  // the hidden bit the visibility calls set and clear
  LEX_PART_FRONT = 0x80,
  LEX_PART_BACK = 0x100,
  LEX_PART_DOUBLE = 0x200,
  LEX_PART_ONE_PASS = 0x400,
};

// Material flags (part offset 192).
enum : u32 {
  LEX_MAT_TEXTURED = 0x1,
  LEX_MAT_TRANSPARENT = 0x2,
  LEX_MAT_BOTH_PASSES = 0x4,
  LEX_MAT_SPECULAR = 0x8,
  LEX_MAT_MAP = 0x10,
  LEX_MAT_ADDITIVE = 0x20,
  LEX_MAT_SUBTRACTIVE = 0x40,
  LEX_MAT_SPECULAR_B = 0x800,
  LEX_MAT_REFLECTION = 0x1000,
  LEX_MAT_ROTATING_REFLECTION = 0x2000,
  LEX_MAT_PREPASS = 0x8000,
  LEX_MAT_POINT_LIGHT = 0x10000,
  LEX_MAT_UNLIT = 0x20000,
  LEX_MAT_TRANSPARENT_ONLY = 0x40000,
};

constexpr u32 LEX_MATRIX_LIST = 48;  // u16 entries up to the sphere at 144
constexpr u32 LEX_NAME_FIELD = 32;

struct LexPart {
  char name[LEX_NAME_FIELD];
  u32 flags;
  s32 vertex_offset;                 // VIF1 code stream for the microprograms, sent unchanged
  s32 vertex_bytes;                  // a multiple of 16
  s32 id;                            // its node index
  u16 matrix_list[LEX_MATRIX_LIST];  // 1-based node indexes, 0 ends the list
  f32 centre[3];                     // node space
  f32 radius;
  s32 shape_index;
  s32 shape_list_offset;  // u16 entries
  u32 shape_count;
  u16 shape_base;  // VU1 address of the shape data
  u16 unused174;
  u64 gif_tag[2];
  u32 material_flags;
  f32 base_alpha;
  u32 unused200;
  u32 material_word;
  f32 material[5][4];  // to VU1 968; [3] the colour, [4] the texture scroll
  u64 tex0, tex1, clamp;
  u64 refl_tex0, refl_tex1, refl_clamp;
  u8 unused336[28];
  s8 shape_period;  // period 4 << index frames
  s8 shape_mode;    // 0 there and back, 1 saw
  s8 shape_max;
  s8 kind;  // 2, 3: shape-animated
  char material_name[LEX_NAME_FIELD];
};
static_assert(offsetof(LexPart, flags) == 32);
static_assert(offsetof(LexPart, vertex_offset) == 36);
static_assert(offsetof(LexPart, vertex_bytes) == 40);
static_assert(offsetof(LexPart, id) == 44);
static_assert(offsetof(LexPart, matrix_list) == 48);
static_assert(offsetof(LexPart, centre) == 144);
static_assert(offsetof(LexPart, radius) == 156);
static_assert(offsetof(LexPart, shape_index) == 160);
static_assert(offsetof(LexPart, shape_list_offset) == 164);
static_assert(offsetof(LexPart, shape_count) == 168);
static_assert(offsetof(LexPart, shape_base) == 172);
static_assert(offsetof(LexPart, gif_tag) == 176);
static_assert(offsetof(LexPart, material_flags) == 192);
static_assert(offsetof(LexPart, base_alpha) == 196);
static_assert(offsetof(LexPart, material_word) == 204);
static_assert(offsetof(LexPart, material) == 208);
static_assert(offsetof(LexPart, tex0) == 288);
static_assert(offsetof(LexPart, refl_tex0) == 312);
static_assert(offsetof(LexPart, shape_period) == 364);
static_assert(offsetof(LexPart, shape_mode) == 365);
static_assert(offsetof(LexPart, shape_max) == 366);
static_assert(offsetof(LexPart, kind) == 367);
static_assert(offsetof(LexPart, material_name) == 368);
static_assert(sizeof(LexPart) == 400);

// Shape block: 32-byte vertex records from byte 48, two quadwords each.
constexpr u32 LEX_SHAPE_RECORDS = 48;
constexpr u32 LEX_SHAPE_RECORD_BYTES = 32;

// Embedded texture block: image count, then image header offsets from byte 48.
struct LexTextureBlock {
  s32 count;
  u32 unused[11];
};
static_assert(sizeof(LexTextureBlock) == 48);

// Image header; the pixel data follow at 64.
struct LexImage {
  s16 width;
  u16 unused2;
  s16 height;
  u16 unused6;
  s16 psm;
  u16 unused10;
  s16 bw;
  u16 unused14;
  s32 block;  // relative to the texture base; its low 16 bits are used
  s32 bytes;
  u32 unused24[10];
};
static_assert(offsetof(LexImage, height) == 4);
static_assert(offsetof(LexImage, psm) == 8);
static_assert(offsetof(LexImage, bw) == 12);
static_assert(offsetof(LexImage, block) == 16);
static_assert(offsetof(LexImage, bytes) == 20);
static_assert(sizeof(LexImage) == 64);

// ZTX texture: the texture block the engine's texture upload reads.
// ZtxTexture and ZtxImage: common/formats/ztx.h.

inline const LexPart *lex_part(const LexModel *m, s32 i) {
  const s32 *table = (const s32 *)((const u8 *)m + LEX_PART_TABLE);
  return (const LexPart *)((const u8 *)m + table[i]);
}
inline LexPart *lex_part(LexModel *m, s32 i) { return (LexPart *)lex_part((const LexModel *)m, i); }
inline ZglMatrix *lex_matrices(const LexModel *m) { return (ZglMatrix *)((u8 *)m + m->matrix_offset); }

extern "C" {
// 0 when the handle is a usable model, 1 otherwise (every offset and
// length the renderer follows lies in console memory).
s32 nmlModelLexDataCheck(const LexModel *model);
}
