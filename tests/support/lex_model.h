// Writers of lex models (and, through support/ztx.h, ZTX textures) as the disc stores them, placed in
// console main memory where the renderer reads them. Fields are written by
// their byte offsets, not through the renderer's records, so a wrong record
// offset shows.
#pragma once
#include <string>
#include <vector>

#include "game1/engine/math.h"
#include "support/ztx.h"

namespace zt {

struct LexPartDesc {
  std::string name = "part";  // up to 31 characters
  u32 flags = 0;
  s32 id = -1;                    // -1: the part's index
  std::vector<u16> matrix_list;   // 1-based; empty: the part's own node (id + 1)
  std::vector<u32> vertex_words;  // the opaque VIF stream; padded to quadwords
  f32 centre[3] = {0, 0, 0};
  f32 radius = 1.0f;
  u32 material_flags = 0;
  f32 base_alpha = 1.0f;
  u32 material_word = 0;
  f32 material[5][4] = {};
  u64 gif_tag[2] = {};
  u64 tex[3] = {};   // TEX0, TEX1, CLAMP
  u64 refl[3] = {};  // reflection TEX0, TEX1, CLAMP
  s32 shape_index = 0;
  std::vector<u16> shape_list;  // a shape part's vertex index list
  u16 shape_base = 0;
  s8 shape_period = 0, shape_mode = 0, shape_max = 0, kind = 0;
  std::string material_name;
};

struct LexImageDesc {
  s16 width = 8, height = 8, psm = 0, bw = 1;
  s32 block = 0;
  std::vector<u8> pixels;  // padded to quadwords
};

struct LexModelDesc {
  u32 magic = 0x78656C;        // "lex"
  std::string name = "model";  // 48 characters fill the field (no NUL)
  s32 nodes = 1;
  s32 joints = 0;
  std::vector<ZglMatrix> matrices;  // the (N + J) x 2 block; missing ones unit
  s32 centre_joint = 0;             // whose skin and reference matrices give a skinned centre
  f32 centre[3] = {0, 0, 0};
  f32 radius = 1.0f;
  s32 name_skip = 0;  // word 160
  std::vector<LexPartDesc> parts = {LexPartDesc{}};
  std::vector<std::vector<u8>> shapes;  // shape blocks' 32-byte records
  std::vector<LexImageDesc> texture;    // the embedded texture block; empty: none
  std::string tail;                     // text just past the last part's vertex data
};

// Where things went (console addresses).
struct LexLayout {
  u32 model = 0;
  std::vector<u32> parts;   // part records
  std::vector<u32> vertex;  // vertex data
  u32 matrices = 0;
  u32 shape_table = 0;
  u32 texture = 0;
  u32 tail = 0;  // where the marker text is looked for
  u32 end = 0;   // past everything written
};

// Writes the model at a 16-byte aligned address in console main memory.
LexLayout write_lex(u32 addr, const LexModelDesc &desc);
// The same model as its file holds it (offsets only: it loads anywhere),
// without console memory.
std::string lex_file(const LexModelDesc &desc);
// Models of `parts` rigid parts, one node each; of `nodes` nodes and
// `joints` weighted joints with one skinned part listing every joint.
LexModelDesc rigid_model(int parts);
// A map model (map material) of `parts` rigid parts, part i standing at
// x = spacing * i with no turn.
LexModelDesc map_model(int parts, f32 spacing);
LexModelDesc skinned_model(int nodes, int joints);


}  // namespace zt
