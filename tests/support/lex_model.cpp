/*
 * Builds a lex model image field by field at console addresses, either directly in console memory
 * or in a string that stands for it. A cursor in write_lex runs through part records, matrices,
 * shapes, textures, index lists and vertex data, and each block's offset is stored once its place
 * is known. Every byte goes through the file-wide sink, which lex_file redirects for one write_lex
 * call. The model makers only fill descriptions.
 */
#include "support/lex_model.h"

#include <cstring>

#include "game1/nml/lex.h"

namespace zt {

namespace {

// Where the writer puts bytes: console memory, or a growing buffer whose
// byte 0 stands for console address `origin`.
struct Sink {
  std::string *buffer = nullptr;
  u32 origin = 0;
};
Sink sink;

// With a buffer set, the address must not lie below the origin, and growing the string can move
// its bytes, so a returned pointer is good only until the next call.
u8 *at(u32 a, size_t n) {
  if (!sink.buffer) return (u8 *)(uintptr_t)a;
  const size_t off = a - sink.origin;
  if (sink.buffer->size() < off + n) sink.buffer->resize(off + n, '\0');
  return (u8 *)&(*sink.buffer)[off];
}
// Reserves eight bytes, enough for the widest put; narrower puts may therefore grow the buffer
// past their own field.
u8 *at(u32 a) { return at(a, 8); }
void fill(u32 a, int v, size_t n) { memset(at(a, n), v, n); }
// The zero check keeps an empty vector's data pointer, which may be null, away from memcpy.
void copy(u32 a, const void *p, size_t n) {
  if (n) memcpy(at(a, n), p, n);
}
void put32(u32 a, u32 v) { memcpy(at(a), &v, 4); }
void puts32(u32 a, s32 v) { memcpy(at(a), &v, 4); }
void putf(u32 a, f32 v) { memcpy(at(a), &v, 4); }
void put16(u32 a, u16 v) { memcpy(at(a), &v, 2); }
void put64(u32 a, u64 v) { memcpy(at(a), &v, 8); }
void put8(u32 a, u8 v) { *at(a) = v; }
u32 align16(u32 a) { return (a + 15) & ~15u; }

// Text as long as the field or longer is cut to it and leaves no NUL.
void put_text(u32 a, const std::string &s, size_t field) {
  fill(a, 0, field);
  copy(a, s.data(), s.size() < field ? s.size() : field);
}

ZglMatrix unit() {
  ZglMatrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

}  // namespace

LexLayout write_lex(u32 addr, const LexModelDesc &desc) {
  LexLayout out;
  const u32 m = out.model = addr;
  const s32 p = (s32)desc.parts.size();
  // Console memory may hold earlier bytes; zeroing also leaves the offsets of absent blocks at 0.
  fill(m, 0, 176);
  put32(m + 0, desc.magic);
  put_text(m + 16, desc.name, 48);
  puts32(m + 64, desc.nodes);
  puts32(m + 68, p);
  puts32(m + 72, desc.joints);
  for (int i = 0; i < 3; ++i) putf(m + 144 + 4 * i, desc.centre[i]);
  putf(m + 156, desc.radius);
  puts32(m + 160, desc.name_skip);
  // The table of part offsets starts at 176: three parts end it at 188, so the first record goes
  // to 192.
  u32 cur = align16(m + 176 + 4 * (u32)p);

  // Only places are reserved here; the records are filled later, once the addresses of their lists
  // and vertex data are known.
  for (s32 i = 0; i < p; ++i) {
    out.parts.push_back(cur);
    puts32(m + 176 + 4 * (u32)i, (s32)(cur - m));
    cur += 400;
  }

  // Matrix block.
  const u32 count = (u32)(desc.nodes + desc.joints) * 2;
  out.matrices = cur;
  for (u32 k = 0; k < count; ++k) {
    const ZglMatrix mat = k < desc.matrices.size() ? desc.matrices[k] : unit();
    copy(cur + 64 * k, &mat, 64);
  }
  puts32(m + 80, (s32)(cur - m));
  if (desc.joints) {
    // Skips both sets of node matrices. With 1 node, 2 joints and centre joint 1 this is matrix 3,
    // and the second offset, one joint set further on, is matrix 5.
    const u32 skin = cur + 64 * (u32)(2 * desc.nodes + desc.centre_joint);
    puts32(m + 88, (s32)(skin - m));
    puts32(m + 92, (s32)(skin + 64 * (u32)desc.joints - m));
  }
  cur += 64 * count;

  // Shape table and blocks.
  if (!desc.shapes.empty()) {
    out.shape_table = cur;
    puts32(m + 96, (s32)(cur - m));
    cur = align16(cur + 4 * (u32)desc.shapes.size());
    for (size_t k = 0; k < desc.shapes.size(); ++k) {
      // Table entries count from the model's start, and each block is a zeroed 48-byte head
      // followed by the caller's records.
      puts32(out.shape_table + 4 * (u32)k, (s32)(cur - m));
      fill(cur, 0, 48);
      copy(cur + 48, desc.shapes[k].data(), desc.shapes[k].size());
      cur = align16(cur + 48 + (u32)desc.shapes[k].size());
    }
  }

  // Embedded texture block.
  if (!desc.texture.empty()) {
    const u32 b = out.texture = cur;
    puts32(m + 108, (s32)(b - m));
    fill(b, 0, 48);
    puts32(b, (s32)desc.texture.size());
    cur = align16(b + 48 + 4 * (u32)desc.texture.size());
    for (size_t k = 0; k < desc.texture.size(); ++k) {
      const LexImageDesc &img = desc.texture[k];
      // Image offsets count from the texture block, not from the model.
      puts32(b + 48 + 4 * (u32)k, (s32)(cur - b));
      fill(cur, 0, 64);
      put16(cur + 0, (u16)img.width);
      put16(cur + 4, (u16)img.height);
      put16(cur + 8, (u16)img.psm);
      put16(cur + 12, (u16)img.bw);
      puts32(cur + 16, img.block);
      // Twenty pixel bytes take 32, which keeps the next image header 16-byte aligned.
      const u32 bytes = (u32)(img.pixels.size() + 15) & ~15u;
      puts32(cur + 20, (s32)bytes);
      fill(cur + 64, 0, bytes);
      copy(cur + 64, img.pixels.data(), img.pixels.size());
      cur += 64 + bytes;
    }
  }

  // Part records; shape index lists and vertex data follow, the last part's
  // vertex data last of all.
  for (s32 i = 0; i < p; ++i) {
    const LexPartDesc &ps = desc.parts[i];
    const u32 a = out.parts[i];
    fill(a, 0, 400);
    put_text(a, ps.name, 32);
    put32(a + 32, ps.flags);
    const s32 id = ps.id < 0 ? i : ps.id;
    puts32(a + 44, id);
    // An empty list names the part's own node, 1-based: id 0 gives entry 1.
    std::vector<u16> list = ps.matrix_list.empty() ? std::vector<u16>{(u16)(id + 1)} : ps.matrix_list;
    // Entries past the 48th are dropped: 48 two-byte entries from offset 48 reach 144, where the
    // centre starts.
    for (size_t k = 0; k < list.size() && k < 48; ++k) put16(a + 48 + 2 * (u32)k, list[k]);
    for (int k = 0; k < 3; ++k) putf(a + 144 + 4 * k, ps.centre[k]);
    putf(a + 156, ps.radius);
    puts32(a + 160, ps.shape_index);
    put32(a + 168, (u32)ps.shape_list.size());
    put16(a + 172, ps.shape_base);
    put64(a + 176, ps.gif_tag[0]);
    put64(a + 184, ps.gif_tag[1]);
    put32(a + 192, ps.material_flags);
    putf(a + 196, ps.base_alpha);
    put32(a + 204, ps.material_word);
    copy(a + 208, ps.material, sizeof ps.material);
    for (int k = 0; k < 3; ++k) {
      put64(a + 288 + 8 * k, ps.tex[k]);
      put64(a + 312 + 8 * k, ps.refl[k]);
    }
    put8(a + 364, (u8)ps.shape_period);
    put8(a + 365, (u8)ps.shape_mode);
    put8(a + 366, (u8)ps.shape_max);
    put8(a + 367, (u8)ps.kind);
    put_text(a + 368, ps.material_name, 32);
    if (!ps.shape_list.empty()) {
      // This offset and the vertex data's below count from the part record.
      puts32(a + 164, (s32)(cur - a));
      for (size_t k = 0; k < ps.shape_list.size(); ++k) put16(cur + 2 * (u32)k, ps.shape_list[k]);
      cur = align16(cur + 2 * (u32)ps.shape_list.size());
    }
  }
  // A separate pass, so that no index list comes between the vertex data and the tail text.
  for (s32 i = 0; i < p; ++i) {
    const LexPartDesc &ps = desc.parts[i];
    const u32 a = out.parts[i];
    const u32 bytes = (u32)(4 * ps.vertex_words.size() + 15) & ~15u;
    out.vertex.push_back(cur);
    puts32(a + 36, (s32)(cur - a));
    puts32(a + 40, (s32)bytes);
    fill(cur, 0, bytes);
    if (!ps.vertex_words.empty()) copy(cur, ps.vertex_words.data(), 4 * ps.vertex_words.size());
    cur += bytes;
  }
  // A nonzero name_skip leaves 16 zeroed bytes per part before the text.
  out.tail = cur + (desc.name_skip ? 16 * (u32)p : 0);
  fill(cur, 0, out.tail - cur);
  // The NUL is copied too, so an empty tail still takes one byte and the end lies 16 bytes on.
  copy(out.tail, desc.tail.c_str(), desc.tail.size() + 1);
  out.end = align16(out.tail + (u32)desc.tail.size() + 1);
  return out;
}

// Needs at least one part, since the map flag goes on part 0. The matrices given cover the first
// node set only; write_lex fills the second with unit matrices.
LexModelDesc map_model(int parts, f32 spacing) {
  LexModelDesc d = rigid_model(parts);
  d.parts[0].material_flags = LEX_MAT_MAP;
  for (int i = 0; i < parts; i++) {
    ZglMatrix m;
    zglMatrixUnit(&m);
    m.m[3][0] = (f32)i * spacing;
    d.matrices.push_back(m);
  }
  return d;
}

LexModelDesc rigid_model(int parts) {
  LexModelDesc s;
  s.nodes = parts;
  s.parts.assign(parts, LexPartDesc{});
  for (int i = 0; i < parts; ++i) {
    s.parts[i].name = "part" + std::to_string(i);
    // The last word is the part's number, so the parts' vertex data differ.
    s.parts[i].vertex_words = {0, 0, 0, (u32)i};
  }
  return s;
}

LexModelDesc skinned_model(int nodes, int joints) {
  LexModelDesc s;
  s.nodes = nodes;
  s.joints = joints;
  LexPartDesc part;
  part.name = "skin";
  part.flags = 0x1;
  part.id = 0;
  part.matrix_list.push_back(1);
  // Joint entries are 1-based and point past both node sets: 1 node and 2 joints give the list 1,
  // 3, 4. Because write_lex stores 48 entries, 47 joints fit.
  for (int j = 0; j < joints; ++j) part.matrix_list.push_back((u16)(2 * nodes + 1 + j));
  part.vertex_words = {0, 0, 0, 0};
  s.parts = {part};
  return s;
}

std::string lex_file(const LexModelDesc &desc) {
  constexpr u32 kOrigin = 0x100000;  // any 16-byte aligned address
  std::string bytes;
  // Must be undone right after the write, or later write_lex calls would go on writing to this
  // local string instead of console memory.
  sink = {&bytes, kOrigin};
  const LexLayout layout = write_lex(kOrigin, desc);
  sink = {};
  // Sets the exact length, including the padding after the tail's NUL that nothing wrote.
  bytes.resize(layout.end - kOrigin, '\0');
  return bytes;
}

}  // namespace zt
