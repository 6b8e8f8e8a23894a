/*
 * Serialises plain descriptions into model, water and texture bytes, and supplies ready-made box
 * and water samples. All writers share one growing, zero-filled buffer: they take the next aligned
 * offset, store it in a header or table reserved earlier, and then write the data there. Offsets
 * therefore count from the start of the block being written, which lets a finished water block or
 * second model be appended unchanged at an aligned place. The optional layout results report the
 * same offsets, so that tests can find a record without parsing the bytes.
 */
#include "support/pxy_model.h"

#include <cstring>

namespace zt {

namespace {

constexpr uint32_t HEADER = 0xF0, PART = 96, NODE = 112, MATRIX = 64, GEOMETRY = 32, RANGES = 0x40;
constexpr uint32_t SCRAMBLED = 0x80000000u, TRACKS = 0x4;

// A growing block written by byte offsets.
struct Block {
  std::string b;
  // Grows the block to cover the range and never shrinks it; skipped bytes read as zero. The
  // pointer holds only until the next call that grows the string, so each writer uses it at once.
  uint8_t *at(uint32_t off, size_t n) {
    if (b.size() < off + n) b.resize(off + n, '\0');
    return (uint8_t *)&b[off];
  }
  void put32(uint32_t off, uint32_t v) { memcpy(at(off, 4), &v, 4); }
  void puts32(uint32_t off, int32_t v) { memcpy(at(off, 4), &v, 4); }
  void putf(uint32_t off, float v) { memcpy(at(off, 4), &v, 4); }
  void put16(uint32_t off, uint16_t v) { memcpy(at(off, 2), &v, 2); }
  void put8(uint32_t off, uint8_t v) { *at(off, 1) = v; }
  void copy(uint32_t off, const void *p, size_t n) {
    if (n) memcpy(at(off, n), p, n);
  }
  // Reserves the whole field first, so a short text is zero-padded. A text as long as the field
  // has no NUL, and a longer one is cut.
  void text(uint32_t off, const std::string &s, size_t field) {
    at(off, field);
    memcpy(at(off, field), s.data(), s.size() < field ? s.size() : field);
  }
  // The next quadword-aligned offset past what is written.
  uint32_t end16() {
    // Rounds up to 16: a size of 0xF1 gives 0x100, while 0xF0 stays. The padding is written too,
    // but nothing more, so a second call with no write between returns the same offset and an
    // empty table shares its offset with whatever comes next.
    const uint32_t e = ((uint32_t)b.size() + 15u) & ~15u;
    at(e, 0);
    return e;
  }
};

uint32_t f32_bits(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return u;
}

// `count` decides how many are written: missing entries become identity, surplus ones are ignored,
// and a count of zero writes nothing.
void matrices(Block &m, uint32_t at, const std::vector<PxyMatrix> &given, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const PxyMatrix mat = (size_t)i < given.size() ? given[i] : pxy_identity();
    m.copy(at + MATRIX * (uint32_t)i, mat.data(), MATRIX);
  }
}

}  // namespace

PxyMatrix pxy_identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

std::vector<uint32_t> pxy_vertex_stream(const std::vector<PxyVertex> &vertices) {
  // One quadword for the count and three a vertex: 4 vertices give 13. The UNPACK count has 8
  // bits, where 0 stands for 256, so 85 vertices (1 + 255) is the most one stream can hold.
  const uint32_t qwc = 1 + 3 * (uint32_t)vertices.size();
  std::vector<uint32_t> w = {0x01000101u, (0x6Cu << 24) | ((qwc & 0xFFu) << 16)};
  w.insert(w.end(), {(uint32_t)vertices.size(), 0, 0, 0});
  for (const PxyVertex &v : vertices)
    for (const float *f : {v.pos, v.rgba, v.st})
      for (int k = 0; k < 4; ++k) w.push_back(f32_bits(f[k]));
  while (w.size() % 4) w.push_back(0);
  return w;
}

std::vector<uint32_t> pxy_drawn_vertex_stream(const std::vector<PxyVertex> &vertices) {
  std::vector<uint32_t> w = pxy_vertex_stream(vertices);
  // The stream already ends on a quadword, so MSCNT opens a new one, padded with zero words, which
  // VIF takes as NOPs. Four vertices go from 56 words to 60.
  w.push_back(0x17000000u);  // MSCNT
  while (w.size() % 4) w.push_back(0);
  return w;
}

std::string pxy_model(const PxyModelDesc &d, PxyLayout *layout) {
  PxyLayout out;
  Block m;
  // The full header is reserved before any table is placed; otherwise the first end16 would return
  // an offset inside it. The part records therefore start at 0xF0.
  m.at(0, HEADER);
  m.copy(0, d.magic.data(), d.magic.size() < 4 ? d.magic.size() : 4);
  m.putf(0x04, d.version);
  // The scrambled bit is only set as a flag here; the rest of the bytes are written the same way
  // with or without it.
  uint32_t flags = d.flags | (d.tracks.empty() ? 0u : TRACKS) | (d.scrambled ? SCRAMBLED : 0u);
  m.put32(0x08, flags);
  m.text(0x10, d.name, 32);
  m.puts32(0x30, d.layers);
  const int32_t parts = (int32_t)d.parts.size(), nodes = (int32_t)d.nodes.size();
  m.puts32(0x48, parts);
  m.puts32(0x5C, d.joints);
  m.puts32(0x60, nodes);
  for (int k = 0; k < 3; ++k) {
    m.putf(0x80 + 4 * k, d.centre[k]);
    m.putf(0x90 + 4 * k, d.box_min[k]);
    m.putf(0xA0 + 4 * k, d.box_max[k]);
  }
  m.putf(0x8C, d.radius);

  // Part records, then their ranges.
  out.parts = m.end16();
  m.put32(0x40, out.parts);
  for (int32_t i = 0; i < parts; ++i) {
    const PxyPartDesc &p = d.parts[i];
    const uint32_t at = out.parts + PART * (uint32_t)i;
    m.at(at, PART);
    m.put16(at + 0x04, (uint16_t)(p.geometry < 0 ? i : p.geometry));
    m.put8(at + 0x08, (uint8_t)p.layer);
    m.put16(at + 0x10, (uint16_t)p.node);
    m.put16(at + 0x14, (uint16_t)(p.visibility < 0 ? i : p.visibility));
    m.put32(at + 0x18, p.flags);
    m.put8(at + 0x1C, (uint8_t)p.shading);
    for (int k = 0; k < 3; ++k) {
      m.putf(at + 0x20 + 4 * k, p.box_min[k]);
      m.putf(at + 0x30 + 4 * k, p.box_max[k]);
    }
    for (int k = 0; k < 4; ++k) m.putf(at + 0x40 + 4 * k, p.sphere[k]);
  }
  out.part_ranges = m.end16();
  m.put32(0x54, out.part_ranges);
  m.at(out.part_ranges, RANGES);
  m.puts32(out.part_ranges + 0x14, d.first_opaque < 0 ? 0 : d.first_opaque);
  // A negative count means all parts, so the default description of a six-part model gets the
  // opaque range 0, 6.
  m.puts32(out.part_ranges + 0x18, d.opaque_count < 0 ? parts : d.opaque_count);
  m.puts32(out.part_ranges + 0x34, d.first_translucent);
  m.puts32(out.part_ranges + 0x38, d.translucent_count);

  // Geometry records: one a part at least, each with its VU1 data.
  size_t blocks = d.geometry.size();
  for (const PxyPartDesc &p : d.parts)
    if (p.geometry >= 0 && (size_t)p.geometry + 1 > blocks) blocks = (size_t)p.geometry + 1;
  if (blocks < (size_t)parts) blocks = (size_t)parts;
  out.geometry_table = m.end16();
  m.put32(0x3C, out.geometry_table);
  m.at(out.geometry_table, GEOMETRY * blocks);
  for (size_t g = 0; g < blocks; ++g) {
    const std::vector<uint32_t> nop = {0, 0, 0, 0};
    const std::vector<uint32_t> &data = g < d.geometry.size() ? d.geometry[g] : nop;
    const uint32_t at = m.end16();
    out.geometry.push_back(at);
    m.copy(at, data.data(), data.size() * 4);
    m.at(at, (data.size() * 4 + 15) & ~size_t(15));
    m.put32(out.geometry_table + GEOMETRY * (uint32_t)g, at);
    // The size is stored in quadwords, rounded up: 57 words give 15.
    m.put32(out.geometry_table + GEOMETRY * (uint32_t)g + 4, (uint32_t)(data.size() + 3) / 4);
  }

  // Nodes and their matrices.
  out.nodes = m.end16();
  m.put32(0x6C, out.nodes);
  for (int32_t i = 0; i < nodes; ++i) {
    const PxyNodeDesc &n = d.nodes[i];
    const uint32_t at = out.nodes + NODE * (uint32_t)i;
    m.at(at, NODE);
    m.text(at, n.name, 0x22);
    m.put8(at + 0x22, n.flags);
    // The palette ends exactly at the record's 112 bytes (0x30 + 64), so a longer one is cut
    // rather than run into the next node.
    m.copy(at + 0x30, n.palette.data(), n.palette.size() < 64 ? n.palette.size() : 64);
  }
  out.node_matrices = m.end16();
  m.put32(0x68, out.node_matrices);
  matrices(m, out.node_matrices, d.node_matrices, nodes);
  out.joint_matrices = m.end16();
  m.put32(0x64, out.joint_matrices);
  matrices(m, out.joint_matrices, d.joint_matrices, d.joints);
  out.default_joint_matrices = m.end16();
  m.put32(0x70, out.default_joint_matrices);
  matrices(m, out.default_joint_matrices, d.default_joint_matrices, d.joints);
  m.put32(0x58, out.part_ranges);  // a table the renderer only records

  // Tracks: the table, the offset list, each track and its keys.
  if (!d.tracks.empty()) {
    out.track_table = m.end16();
    m.put32(0x74, out.track_table);
    m.putf(out.track_table, d.track_threshold);
    m.puts32(out.track_table + 4, (int32_t)d.tracks.size());
    out.track_list = m.end16();
    m.put32(0x78, out.track_list);
    // The whole offset list is reserved before the first track is placed, because each track
    // starts at the current end of the block.
    m.at(out.track_list, 4 * d.tracks.size());
    for (size_t i = 0; i < d.tracks.size(); ++i) {
      const PxyTrackDesc &t = d.tracks[i];
      const uint32_t at = m.end16();
      out.tracks.push_back(at);
      m.put32(out.track_list + 4 * (uint32_t)i, at);
      m.at(at, 32);
      m.puts32(at, (int32_t)t.keys.size());
      m.puts32(at + 4, t.first);
      m.puts32(at + 8, t.last);
      m.puts32(at + 16, t.time);
      m.put8(at + 24, t.mode);
      m.put8(at + 25, t.focus_kind);
      // Keys are copied as they lie in memory, four floats or 16 bytes each, right after the
      // 32-byte track head.
      m.copy(at + 32, t.keys.data(), 16 * t.keys.size());
    }
  }

  if (!d.water.empty()) {
    out.water = m.end16();
    m.put32(0xC0, out.water);
    const std::string w = pxy_water_block(d.water);
    m.copy(out.water, w.data(), w.size());
  }

  out.end = m.end16();
  if (d.stated_span) m.put32(0x0C, out.end);
  if (layout) *layout = out;
  return m.b;
}

std::string pxy_water_block(const std::vector<PxyWaterItemDesc> &items) {
  Block w;
  w.copy(0, "WAT ", 4);
  w.put32(WAT_AT_COUNT, (uint32_t)items.size());
  // All item records are reserved before any buffer, since buffers go at the end: two items fill
  // 16 + 2 * 272 = 560 bytes, and the first buffer starts there.
  w.at(WAT_ITEMS, WAT_ITEM_BYTES * items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const PxyWaterItemDesc &it = items[i];
    const uint32_t at = WAT_ITEMS + WAT_ITEM_BYTES * (uint32_t)i, cells = it.columns * it.rows;
    w.put32(at, it.flags);
    w.put32(at + WAT_AT_CELLS, cells);
    w.put32(at + WAT_AT_COLUMNS, it.columns);
    w.put32(at + WAT_AT_ROWS, it.rows);
    for (int k = 0; k < 3; ++k) w.putf(at + 16 + 4 * k, it.translation[k]);
    w.putf(at + 28, 1.0f);
    w.putf(at + 36, it.rotation_y);
    for (int k = 0; k < 3; ++k) w.putf(at + 48 + 4 * k, it.scale[k]);
    w.putf(at + 64, it.origin_x);
    w.putf(at + 72, it.origin_z);
    w.putf(at + 80, it.cell_size);
    w.putf(at + 84, it.wave_speed);
    w.putf(at + 88, it.drop_depth);
    w.putf(at + 96, it.brightness[0]);
    w.putf(at + 100, it.brightness[1]);
    // Appends one buffer and stores its offset in the item's record. Float buffers take `fill` for
    // cells that `v` lacks; at 16 bytes a cell the loop is skipped and the normals stay zero. An 8
    // x 8 grid takes 256 bytes for each float buffer and 1024 for the normals.
    auto buffer = [&](uint32_t field, const std::vector<float> &v, float fill, uint32_t per_cell) {
      const uint32_t off = w.end16();
      w.put32(at + field, off);
      w.at(off, per_cell * cells);
      for (uint32_t c = 0; per_cell == 4 && c < cells; ++c) w.putf(off + 4 * c, c < v.size() ? v[c] : fill);
    };
    buffer(WAT_AT_BUFFER_A, it.heights_a, 0.0f, 4);
    buffer(WAT_AT_BUFFER_B, it.heights_b, 0.0f, 4);
    buffer(WAT_AT_MASK, it.mask, 1.0f, 4);
    buffer(WAT_AT_NORMALS, {}, 0.0f, 16);
  }
  w.end16();
  return w.b;
}

std::string txy_block(const TxyDesc &d, TxyLayout *layout) {
  TxyLayout out;
  Block t;
  const uint32_t channels = (uint32_t)d.channels.size();
  t.at(0, 16 + 4 * channels);
  t.copy(0, "txy", 3);
  t.put32(4, channels);
  t.put32(12, d.scrambled ? SCRAMBLED : 0u);
  for (uint32_t c = 0; c < channels; ++c) {
    const std::vector<TxyImageDesc> &images = d.channels[c];
    const uint32_t list = t.end16();
    out.lists.push_back(list);
    t.put32(16 + 4 * c, list);
    // The list head and every image record are reserved before the pixel data, which is appended
    // behind them.
    t.at(list, 32 + 32 * images.size());
    t.put32(list + 20, (uint32_t)images.size());
    for (size_t i = 0; i < images.size(); ++i) {
      const TxyImageDesc &img = images[i];
      const uint32_t pixels = (uint32_t)img.width * (uint32_t)img.height;
      // The tag's quadword plus the pixels rounded up: 8 x 8 pixels are 256 bytes, so 17. NLOOP
      // gets the 16 without the tag and has 15 bits, which limits an image to 32767 quadwords.
      const uint32_t qwc = 1 + (pixels * 4 + 15) / 16;
      const uint32_t data = t.end16();
      out.images.push_back(data);
      // GIF IMAGE tag: NLOOP the pixel quadwords, EOP, FLG 2.
      const uint64_t tag = (uint64_t)(qwc - 1) | (1ull << 15) | (2ull << 58);
      t.copy(data, &tag, 8);
      t.at(data, 16 * qwc);
      for (uint32_t p = 0; p < pixels; ++p) t.put32(data + 16 + 4 * p, p < img.pixels.size() ? img.pixels[p] : 0x80808080u);
      const uint32_t rec = list + 32 + 32 * (uint32_t)i;
      t.put32(rec, data);
      t.put16(rec + 4, img.dest);
      t.put16(rec + 8, (uint16_t)img.width);
      t.put16(rec + 12, (uint16_t)img.height);
      t.put32(rec + 20, qwc);
    }
  }
  out.end = t.end16();
  t.put32(8, out.end);
  if (layout) *layout = out;
  return t.b;
}

// ABGR words as the GS reads 32-bit pixels (R in the low byte); alpha 0x80 is opaque.
const uint32_t BOX_FACE_COLOURS[6] = {0x800000E0u, 0x8000E000u, 0x80E00000u, 0x8000E0E0u, 0x80E000E0u, 0x80E0E000u};
// The header's extern declarations give both colour arrays external linkage; a namespace-scope
// const would otherwise be local to its source file.
const uint32_t BOX_TEXTURE_COLOURS[4] = {0x80FFFFFFu, 0x80303030u, 0x80F0C000u, 0x8000C0F0u};

PxyModelDesc pxy_box_desc(uint32_t plain) {
  PxyModelDesc d;
  d.name = "BOX";
  d.nodes = {PxyNodeDesc{"box"}};
  // A default description already holds one part, which would otherwise come before the six faces
  // and shift each part off its geometry index.
  d.parts.clear();
  d.radius = 1.7320508f;
  // Each face: its axis, the sign, and two in-plane axes; a strip of four.
  static const int faces[6][4] = {{0, 1, 1, 2}, {0, -1, 2, 1}, {1, 1, 2, 0}, {1, -1, 0, 2}, {2, 1, 0, 1}, {2, -1, 1, 0}};
  for (int f = 0; f < 6; ++f) {
    // The in-plane axes are ordered so that u cross v points out of the cube, for +x y cross z and
    // for -x z cross y, so all six strips wind the same way seen from outside.
    const int axis = faces[f][0], sign = faces[f][1], u = faces[f][2], v = faces[f][3];
    const uint32_t c = plain ? plain : BOX_FACE_COLOURS[f];
    // Alpha is fixed at 128 and the top byte of `plain` is not used. Since 0 selects the face
    // colours, a black box needs a value such as 0x80000000.
    const float rgba[4] = {(float)(c & 0xFF), (float)((c >> 8) & 0xFF), (float)((c >> 16) & 0xFF), 128.0f};
    std::vector<PxyVertex> quad;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto &k : corners) {
      PxyVertex vx = {{0, 0, 0, 1}, {rgba[0], rgba[1], rgba[2], rgba[3]}, {(k[0] + 1) / 2, (k[1] + 1) / 2, 1, 0}};
      vx.pos[axis] = (float)sign;
      vx.pos[u] = k[0];
      vx.pos[v] = k[1];
      quad.push_back(vx);
    }
    d.geometry.push_back(pxy_drawn_vertex_stream(quad));
    PxyPartDesc p;
    for (int k = 0; k < 3; ++k) p.box_min[k] = -1, p.box_max[k] = 1;
    p.box_min[axis] = p.box_max[axis] = (float)sign;
    p.sphere[axis] = (float)sign;
    // The distance from a face's centre to its corners, the square root of 2; the model's radius
    // is the square root of 3, from the origin to a cube corner.
    p.sphere[3] = 1.4142135f;
    d.parts.push_back(p);
  }
  return d;
}

std::string pxy_box_model() { return pxy_model(pxy_box_desc()); }

// `model` must already hold a full header, as two of its words are overwritten. The second model's
// own offsets are left alone and still count from its own start.
std::string pxy_with_second_model(std::string model, const std::string &second) {
  model.resize((model.size() + 15) & ~size_t(15), '\0');
  const uint32_t at = (uint32_t)model.size();
  model += second;
  model.resize((model.size() + 15) & ~size_t(15), '\0');
  const uint32_t span = (uint32_t)model.size();
  memcpy(&model[PXY_AT_SPAN], &span, 4);
  memcpy(&model[PXY_AT_SECOND_MODEL], &at, 4);
  return model;
}

std::string txy_box_texture() {
  TxyImageDesc img;
  // Pixels go in row by row; the lower half adds 2 to the colour index and the right half adds 1,
  // so x 4, y 0 takes colour 1.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) img.pixels.push_back(BOX_TEXTURE_COLOURS[(y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0)]);
  TxyDesc d;
  d.channels = {{img}};
  return txy_block(d);
}

PxyModelDesc pxy_water_desc() {
  PxyModelDesc d = pxy_box_desc();
  d.name = "water";
  PxyWaterItemDesc grid;
  grid.columns = grid.rows = 8;
  grid.origin_x = -1;
  grid.origin_z = 1;
  // Eight cells of 0.25 span 2 units, the width of the box, so from -1 the columns reach x = 1.
  grid.cell_size = 0.25f;
  d.water = {grid};
  return d;
}

std::string pxy_water_model() { return pxy_model(pxy_water_desc()); }

}  // namespace zt
