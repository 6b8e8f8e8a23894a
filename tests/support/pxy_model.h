// Writers of the second game's models ("pxy") and texture blocks ("txy") as
// the disc stores them: fields written by their byte offsets, not through
// the renderer's records, so a wrong record offset shows. Plain C++, shared
// with the disc builders. The bytes are to be placed 16-byte aligned.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zt {

using PxyMatrix = std::array<float, 16>;  // rows; row 3 the translation
PxyMatrix pxy_identity();

struct PxyKeyDesc {
  float time, value, in, out;
};

struct PxyTrackDesc {
  int32_t first = 0, last = 0;
  int32_t time = 0;  // 1/256 frame
  uint8_t mode = 0;
  uint8_t focus_kind = 0;  // 0 keyed, 1 focus
  std::vector<PxyKeyDesc> keys;
};

struct PxyPartDesc {
  int16_t geometry = -1;    // -1: the part's index
  int16_t node = 0;
  int16_t visibility = -1;  // -1: the part's index
  int8_t layer = 0;
  uint32_t flags = 0;
  int8_t shading = 0;
  float box_min[3] = {-1, -1, -1}, box_max[3] = {1, 1, 1};
  float sphere[4] = {0, 0, 0, 1.75f};
};

struct PxyNodeDesc {
  std::string name;  // up to 34 characters
  uint8_t flags = 0;
  std::vector<uint8_t> palette = {};  // 1-based joint numbers (models of over 64 joints)
};

// One vertex of the fixtures' VU1 data: position (w 1), colour 0..255, ST (q 1).
struct PxyVertex {
  float pos[4];
  float rgba[4];
  float st[4];
};
// A part's VU1 data: STCYCL 1/1, then one UNPACK V4-32 at address 0 of
// {vertex count, 0, 0, 0} and three quadwords a vertex; padded to quadwords.
std::vector<uint32_t> pxy_vertex_stream(const std::vector<PxyVertex> &vertices);
// The same ended by MSCNT, so that the disc's test microprograms (pxy_vu1.h)
// run on into their draw routine.
std::vector<uint32_t> pxy_drawn_vertex_stream(const std::vector<PxyVertex> &vertices);

// One grid of a "WAT " block: flags bit 1 the depth layer, bit 2 the
// surface layer. Heights and mask by cell (row-major); empty: 0 heights,
// mask 1.
struct PxyWaterItemDesc {
  uint32_t flags = 0x4;
  uint32_t columns = 4, rows = 4;
  float translation[3] = {0, 0, 0};
  float rotation_y = 0;
  float scale[3] = {1, 1, 1};
  float origin_x = 0, origin_z = 0;
  float cell_size = 1, wave_speed = 1, drop_depth = 0.5f;
  float brightness[2] = {1, 1};
  std::vector<float> heights_a, heights_b, mask;
};
// Item record offsets the tests poke at.
enum : uint32_t {
  WAT_ITEMS = 16, WAT_ITEM_BYTES = 272, WAT_AT_COUNT = 8, WAT_AT_CELLS = 4, WAT_AT_COLUMNS = 8, WAT_AT_ROWS = 12,
  WAT_AT_BUFFER_A = 112, WAT_AT_BUFFER_B = 116, WAT_AT_MASK = 120, WAT_AT_NORMALS = 124,
};
// The block alone: header, items, then each item's buffers A, B, mask and
// normals (16-byte aligned, offsets from the block's start).
std::string pxy_water_block(const std::vector<PxyWaterItemDesc> &items);

struct PxyModelDesc {
  std::string magic = "pxy";
  float version = 1.0f;
  uint32_t flags = 0;   // bit 31 is set by `scrambled`
  bool scrambled = false;
  bool stated_span = true;  // word 0x0C the file's length; false: 0
  std::string name = "model";  // 32 characters fill the field (no NUL)
  int32_t layers = 1;
  std::vector<PxyPartDesc> parts = {PxyPartDesc{}};
  std::vector<std::vector<uint32_t>> geometry;  // VU1 data blocks; missing ones: a 1-quadword NOP block
  std::vector<PxyNodeDesc> nodes = {PxyNodeDesc{"root"}};
  std::vector<PxyMatrix> node_matrices;  // missing ones identity
  int32_t joints = 0;
  std::vector<PxyMatrix> joint_matrices;          // table 0x64; missing identity
  std::vector<PxyMatrix> default_joint_matrices;  // table 0x70; missing identity
  float track_threshold = 0.2f;
  std::vector<PxyTrackDesc> tracks;  // non-empty: model flag 0x4 set
  // Part ranges: -1 every part opaque, none translucent.
  int32_t first_opaque = -1, opaque_count = -1, first_translucent = 0, translucent_count = 0;
  float centre[3] = {0, 0, 0};
  float radius = 1.75f;
  float box_min[3] = {-1, -1, -1}, box_max[3] = {1, 1, 1};
  std::vector<PxyWaterItemDesc> water;  // non-empty: a water block at header word 0xC0
};

// Where things went (offsets from the model's start).
struct PxyLayout {
  uint32_t parts = 0, part_ranges = 0, geometry_table = 0, nodes = 0, node_matrices = 0;
  uint32_t joint_matrices = 0, default_joint_matrices = 0, track_table = 0, track_list = 0;
  std::vector<uint32_t> geometry;  // each block's VU1 data
  std::vector<uint32_t> tracks;
  uint32_t water = 0;
  uint32_t end = 0;
};
// Header byte offsets the tests poke at.
enum : uint32_t {
  PXY_AT_FLAGS = 0x08, PXY_AT_SPAN = 0x0C, PXY_AT_PARTS = 0x40, PXY_AT_PART_COUNT = 0x48,
  PXY_AT_NODE_COUNT = 0x60, PXY_AT_NODES = 0x6C, PXY_AT_JOINT_COUNT = 0x5C, PXY_AT_LAYERS = 0x30,
  PXY_AT_SECOND_MODEL = 0xD0,
};

std::string pxy_model(const PxyModelDesc &desc, PxyLayout *layout = nullptr);
// `model` with `second` appended (16-byte aligned) as its second model (a
// map's object table): the header's span and second-model offset set.
std::string pxy_with_second_model(std::string model, const std::string &second);

struct TxyImageDesc {
  uint16_t dest = 0;  // GS blocks from the texture area's base
  int16_t width = 8, height = 8;
  std::vector<uint32_t> pixels;  // width x height, RGBA; empty: a grey
};
struct TxyDesc {
  std::vector<std::vector<TxyImageDesc>> channels = {{TxyImageDesc{}}};
  bool scrambled = false;
};
struct TxyLayout {
  std::vector<uint32_t> lists;   // each channel's texture list
  std::vector<uint32_t> images;  // each image's transfer data, channel by channel
  uint32_t end = 0;
};
// Each image's transfer data: a GIF IMAGE tag (EOP) and its pixels.
std::string txy_block(const TxyDesc &desc, TxyLayout *layout = nullptr);

// The demo disc's box: a cube of half-size 1 about the origin, one part a
// face (drawn streams), each face its own plain colour (BOX_FACE_COLOURS: +x, -x, +y, -y,
// +z, -z), under node "box"; its texture block one 8 x 8 image of four
// plain quadrants (BOX_TEXTURE_COLOURS: top left, top right, bottom left,
// bottom right).
constexpr const char *PXY_BOX_PATH = "MODEL/BOX.PXY";
constexpr const char *TXY_BOX_PATH = "MODEL/BOX.TXY";
extern const uint32_t BOX_FACE_COLOURS[6];
extern const uint32_t BOX_TEXTURE_COLOURS[4];
// With `plain` (0xAABBGGRR) every face that one colour.
PxyModelDesc pxy_box_desc(uint32_t plain = 0);
std::string pxy_box_model();
// The demo disc's water: the box with a water block of one 8 x 8 grid
// (cell 0.25 from (-1, 1), its surface drawn).
constexpr const char *PXY_WATER_PATH = "MODEL/WATER.PXY";
PxyModelDesc pxy_water_desc();
std::string pxy_water_model();
std::string txy_box_texture();

}  // namespace zt
