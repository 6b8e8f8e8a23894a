/*
 * Turns light packs in console memory into light sets for a given point. Registration checks a
 * pack's extent and enters it in a counted table; evaluation samples its curves at a time and
 * writes the results into the pack's own light records; a build then reads those records, so it
 * sees the values of the last evaluation. The shape tests behind a build share the matrix stack
 * and a geometry cache. A colour scale light also leaves its value in a global, valid until a
 * build by name, the default set or an invalidation clears it. Vector and matrix helpers close the
 * code.
 */
#include "game2/engine/light.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "common/math/matrix_stack.h"
#include "game2/render/pxy_flush.h"
#include "game2/render/pxy_keys.h"
#include "game2/render/pxy.h"
#include "platform/console/log.h"
#include "platform/console/program.h"
#include "platform/console/vu0.h"

extern "C" {
// An entry with a null pack is free, so looking up null finds room for a new one. The count is the
// number of registrations still to be released, and the byte size is the extent found by the
// check, which later reads are held to.
sLightPackEntry zglLightPackTable[LIGHT_PACK_TABLE];
ZglVector zglLightColorScale;
s32 zglLightColorScaleValid;
}

namespace {

// Blocks of console main memory a pack may lie in: the work memory below
// the resource arena, and the arena.
struct MemoryBlock {
  u32 start, end;
};
// The blocks touch, yet a pack must end in the block it begins in: one at 0x00FFFF00 has 0x100
// bytes to lie in, though memory goes on after it.
constexpr MemoryBlock PACK_BLOCKS[] = {{0x00100000u, 0x01000000u}, {0x01000000u, 0x02000000u}};

constexpr f32 KEY_HOLD_THRESHOLD = 0.2f;
constexpr f32 POINT_SLOT_SCALE = 128.0f;
constexpr f32 NO_EDGE = 1000000.0f;
constexpr s32 POINT_SLOTS = 3;

// The numeric order matters: the build's first pass stops at the first kind above 18 and leaves
// the rest to the second pass. A new kind must be numbered on the side of the pass that handles
// it.
enum LightKind : s32 {
  KIND_AMBIENT = 1,
  KIND_SKY = 2,
  KIND_POINT = 3,
  KIND_BOX = 4,
  KIND_SPOT = 6,
  KIND_CYLINDER = 7,
  KIND_DIRECTIONAL = 8,
  KIND_COLOUR_SCALE = 9,
  KIND_SPECIAL_ROTATION = 10,
  KIND_SPECIAL_TOWARDS = 11,
  KIND_FIRST_PASS_LAST = 18,
  KIND_POINT_SLOT = 19,
  KIND_PARALLEL_POINT = 20,
  KIND_PARALLEL_BOX = 21,
  KIND_PARALLEL_SPOT = 23,
  KIND_PARALLEL_CYLINDER = 24,
  KIND_PARALLEL_POINT_B = 35,
};

// The default set is built on first use and kept. The logged flag covers the whole run, not one
// pack, so a bad unregistered pack asked for again and again does not flood the log.
struct LightState {
  bool default_built;
  sLightSet default_set;
  bool unchecked_logged;
};
LightState st;

// The blocks a pack may lie in end at 0x02000000, so 32 bits hold such an address whole. Alignment
// and block tests work on this number.
u32 addr_of(const void *p) { return (u32)(uintptr_t)p; }

// The bytes of a pack that registration checked: every read goes through
// it, so a record written over a descriptor can never lead a read outside.
struct PackView {
  u8 *base;
  u32 bytes;
  // The length is compared with what remains after the offset, not added to it, so a huge offset
  // or length cannot wrap round and pass. A length of 0 at the very end is accepted.
  u8 *at(u32 off, u32 len) const { return off <= bytes && len <= bytes - off ? base + off : nullptr; }
  // On failure the output keeps its old value, which is why callers set it to 0 first or test the
  // answer.
  bool word(u32 off, u32 *out) const {
    const u8 *p = at(off, 4);
    if (p) memcpy(out, p, 4);
    return p != nullptr;
  }
};

// The mapping is tested before the bytes are read, so a stray pointer gives false rather than a
// fault. Three letters are compared; the fourth byte may hold anything.
bool has_magic(const void *pack) {
  return pack && pc_window_mapped(addr_of(pack), 4) && memcmp(pack, "lxy", 3) == 0;
}

s32 light_count(const PackView &v) {
  u32 n = 0;
  v.word(LXY_COUNT, &n);
  return (s32)n;
}

// The stream of light i's channel descriptor walked as the evaluation
// reads it: `end` past its last byte. Offsets are from the pack's start.
bool walk_stream(const PackView &v, u32 desc, u32 *end) {
  // One code byte per channel tells what the stream holds for it: 2 is a plain value of 4 bytes, 1
  // a curve. Other codes take no stream bytes. The steps here must stay equal to those of the
  // evaluation, or the checked extent would not cover what is read later.
  const u8 *codes = v.at(desc + LXY_DESC_CODES, LXY_CHANNELS);
  if (!codes) return false;
  u32 s = desc + LXY_DESC_STREAM;
  const u32 base = addr_of(v.base);
  for (u32 j = 0; j < LXY_CHANNELS; ++j) {
    if (codes[j] == 2) {
      if (!v.at(s, 4)) return false;
      s += 4;
    } else if (codes[j] == 1) {
      // Curves are aligned by their address in memory, not by their offset. With an aligned pack
      // both agree: offset 0x6C becomes 0x70.
      s = ((base + s + 15) & ~15u) - base;
      u32 keys = 0;
      // The key count is limited before it is multiplied, so the size cannot wrap. A curve takes
      // two blocks of 16 bytes besides its keys: 3 keys make 80 bytes.
      if (!v.word(s, &keys) || keys > LIGHT_PACK_MAX_KEYS) return false;
      const u32 size = (keys + 2) * 16;
      if (!v.at(s, size)) return false;
      s += size;
    }
  }
  *end = s;
  return true;
}

// Checks a pack whose magic is there: its whole extent inside one block of
// main memory. `why` names the first fault.
bool check_pack(void *pack, u32 *bytes, const char **why) {
  const u32 a = addr_of(pack);
  const MemoryBlock *block = nullptr;
  for (const MemoryBlock &b : PACK_BLOCKS)
    if (a >= b.start && a < b.end) block = &b;
  if (!block || !pc_window_mapped(block->start, block->end - block->start)) {
    *why = "it lies outside console main memory";
    return false;
  }
  if (a & 15u) {
    *why = "it is not 16-byte aligned";
    return false;
  }
  // For the check the view runs to the end of the memory block, since the pack's own size is not
  // yet known. The furthest byte found becomes its size.
  const PackView v = {(u8 *)pack, block->end - a};
  u32 end = LXY_RECORDS + 4;
  if (!v.at(0, end)) {
    *why = "its header reaches past its memory block";
    return false;
  }
  // The count is taken as signed, so a negative one passes as a pack without lights, here and in
  // the loops that use it.
  const s32 n = light_count(v);
  if (n > LIGHT_PACK_MAX_LIGHTS) {
    *why = "it counts more than 256 lights";
    return false;
  }
  if (n > 0) {
    u32 records = 0;
    v.word(LXY_RECORDS, &records);
    if ((records & 15u) || !v.at(records, 80u * (u32)n)) {
      *why = "its light records lie outside its memory block or unaligned";
      return false;
    }
    // Records, descriptor offsets and streams may lie in any order, so the end is the largest of
    // their ends. The range test above has shown that this sum does not wrap.
    if (records + 80u * (u32)n > end) end = records + 80u * (u32)n;
    if (!v.at(LXY_DESCRIPTORS, 4u * (u32)n)) {
      *why = "its descriptor offsets reach past its memory block";
      return false;
    }
    if (LXY_DESCRIPTORS + 4u * (u32)n > end) end = LXY_DESCRIPTORS + 4u * (u32)n;
    for (s32 i = 0; i < n; ++i) {
      u32 desc = 0, stream_end = 0;
      v.word(LXY_DESCRIPTORS + 4u * (u32)i, &desc);
      if ((desc & 3u) || !v.at(desc, LXY_DESC_STREAM) || !walk_stream(v, desc, &stream_end)) {
        *why = "a light's channels or curves reach past its memory block";
        return false;
      }
      if (stream_end > end) end = stream_end;
    }
  }
  *bytes = end;
  return true;
}

char pack_name_char(const void *pack, u32 i) { return ((const char *)pack)[LXY_NAME + i]; }

void log_refusal(void *pack, const char *why) {
  char name[LXY_NAME_BYTES + 1] = {};
  // The name is read when its whole range is mapped, otherwise it stays empty. The buffer is
  // zeroed and one byte longer than the field, so a name that fills the field still ends in a
  // zero; unprintable bytes become question marks.
  if (pc_window_mapped(addr_of(pack), LXY_NAME + LXY_NAME_BYTES))
    for (u32 i = 0; i < LXY_NAME_BYTES && pack_name_char(pack, i); ++i) {
      const char c = pack_name_char(pack, i);
      name[i] = c >= 0x20 && c < 0x7F ? c : '?';
    }
  pc_log("light: the light pack \"%s\" at 0x%x is refused: %s", name, addr_of(pack), why);
}

sLightPackEntry *entry_of(const void *pack) {
  for (sLightPackEntry &e : zglLightPackTable)
    if (e.pack == pack) return &e;
  return nullptr;
}

// The checked view of a pack: its registration's, or checked now.
bool view_of(void *pack, PackView *v) {
  if (!has_magic(pack)) return false;
  // A registered pack uses the extent stored at registration. Another is checked anew on every
  // call, which walks all its lights, so registering is also the cheaper way.
  if (const sLightPackEntry *e = entry_of(pack)) {
    *v = {(u8 *)pack, e->bytes};
    return true;
  }
  u32 bytes = 0;
  const char *why = "";
  if (!check_pack(pack, &bytes, &why)) {
    if (!st.unchecked_logged) {
      st.unchecked_logged = true;
      log_refusal(pack, why);
    }
    return false;
  }
  *v = {(u8 *)pack, bytes};
  return true;
}

// The offset of the records is read from the pack each time and tested again, so the answer can be
// null even for a registered pack whose header has since changed.
sLightRecord *record_of(const PackView &v, s32 i) {
  u32 records = 0;
  v.word(LXY_RECORDS, &records);
  return (sLightRecord *)v.at(records + 80u * (u32)i, 80);
}

bool kind_of(const PackView &v, s32 i, s32 *kind) {
  u32 desc = 0, k = 0;
  if (!v.word(LXY_DESCRIPTORS + 4u * (u32)i, &desc) || !v.word(desc + LXY_DESC_KIND, &k)) return false;
  *kind = (s32)k;
  return true;
}

ZglVector scaled(const ZglVector &c, f32 s) { return {c.x * s, c.y * s, c.z * s, c.w * s}; }
void add_to(ZglVector &dst, const ZglVector &c) {
  dst.x += c.x;
  dst.y += c.y;
  dst.z += c.z;
  dst.w += c.w;
}

// The light's rotations about Z, Y and X, built on the matrix stack in that
// order (so a vector turns about X first); each only when not 0 if `skip_zero`.
void push_rotation(const ZglVector &rot, bool skip_zero) {
  if (!skip_zero || rot.z != 0.0f) zglMatrixStackRotZ(rot.z);
  if (!skip_zero || rot.y != 0.0f) zglMatrixStackRotY(rot.y);
  if (!skip_zero || rot.x != 0.0f) zglMatrixStackRotX(rot.x);
}

// The matrix on the stack is replaced, without a push here to keep it. A caller that needs its own
// matrix afterwards has to save it first.
ZglVector rotated(const ZglVector &rot, ZglVector v) {
  zglMatrixStackUnit();
  push_rotation(rot, false);
  zglMatrixStackMulVector(&v, &v);
  return v;
}

// The light's place and turns (each turn only when not 0) on the stack.
void push_placement(const sLightRecord *light) {
  zglMatrixStackUnit();
  zglMatrixStackTrans(&light->position);
  push_rotation(light->rotation, true);
}

ZglVector towards_point(const sLightRecord *light, const ZglVector *point) {
  return {light->position.x - point->x, light->position.y - point->y, light->position.z - point->z, 0.0f};
}

// What a light's place, turns and size give whatever the point: built on
// the matrix stack once and kept while the light's channels stay the same,
// since every actor's build asks again.
enum GeometryShape : s32 { SHAPE_BOX = 1, SHAPE_CYLINDER, SHAPE_SPOT };
struct LightGeometry {
  const sLightRecord *light;
  s32 shape;
  f32 key[12];           // position, rotation, size as they were
  ZglMatrix to_local;    // box, cylinder: world to the unit shape
  ZglMatrix placement;   // cylinder: the place and turns
  ZglVector direction;   // box: its direction; spot: its axis
};
constexpr u32 GEOMETRY_SLOTS = 64;
LightGeometry geometry_cache[GEOMETRY_SLOTS];

const LightGeometry &geometry(const sLightRecord *light, s32 shape) {
  // Records are 80 bytes apart, so neighbours fall 5 slots apart; the shape is added so that one
  // light can hold two shapes. A slot is overwritten by the next light that lands on it, so the
  // returned reference holds until the next lookup.
  LightGeometry &g = geometry_cache[(addr_of(light) / 16u + (u32)shape) % GEOMETRY_SLOTS];
  const f32 *key = &light->position.x;
  // The 12 floats from the position on are compared bit by bit, so a light moved by its curves is
  // rebuilt and one at rest is not. The pointer alone would not do, since evaluation changes the
  // record in place.
  if (g.light == light && g.shape == shape && memcmp(g.key, key, sizeof g.key) == 0) return g;
  g.light = light;
  g.shape = shape;
  memcpy(g.key, key, sizeof g.key);
  if (shape == SHAPE_SPOT) {
    g.direction = rotated(light->rotation, {0.0f, 0.0f, -1.0f, 1.0f});
    return g;
  }
  push_placement(light);
  ZglVector scale = {light->size.x, light->size.y, light->size.z, 1.0f};  // the w channel is no size
  if (shape == SHAPE_BOX) {
    g.direction = {0.0f, 0.0f, 1.0f, 0.0f};
    zglMatrixStackMulVector(&g.direction, &g.direction);
  } else {
    // The placement is saved before the scale goes on: directions turned by it later must not be
    // stretched by the radius and height.
    zglMatrixStackSave(&g.placement);
    scale = {light->size.y, light->size.z, light->size.y, 1.0f};  // outer radius, half-height
  }
  zglMatrixStackScale(&scale);
  // Scale, turns and place were stacked so that a unit shape is sized, turned, then moved. The
  // inverse takes a world point back to where the shape spans -1 to 1.
  zglMatrixStackInverse();
  zglMatrixStackSave(&g.to_local);
  return g;
}

ZglVector to_local(const LightGeometry &g, const ZglVector *point) {
  ZglVector p = {point->x, point->y, point->z, 1.0f};
  zglVectorMulMat(&p, &g.to_local, &p);
  return p;
}

// The channels are written as consecutive floats from the record's position on. A read that falls
// outside ends the whole pack's evaluation: that light's later channels and the lights after it
// keep their former values.
void evaluate(const PackView &v, f32 time) {
  const s32 n = light_count(v);
  for (s32 i = 0; i < n; ++i) {
    u32 desc = 0;
    sLightRecord *rec = record_of(v, i);
    const u8 *codes = v.word(LXY_DESCRIPTORS + 4u * (u32)i, &desc) ? v.at(desc + LXY_DESC_CODES, LXY_CHANNELS) : nullptr;
    if (!rec || !codes) return;
    f32 *channel = &rec->position.x;
    u8 *s = v.at(desc + LXY_DESC_STREAM, 0);
    if (!s) return;
    for (u32 j = 0; j < LXY_CHANNELS; ++j) {
      switch (codes[j]) {
        case 1: {
          const u32 aligned = ((addr_of(s) + 15) & ~15u) - addr_of(v.base);
          u32 keys = 0;
          // The curve is tested in full before it is sampled, because the sampler has no bounds of
          // its own and also writes into the curve.
          if (!v.word(aligned, &keys) || keys > LIGHT_PACK_MAX_KEYS || !v.at(aligned, (keys + 2) * 16)) return;
          s = v.base + aligned;
          channel[j] = zglLightPackSampleCurve(&s, time);
          break;
        }
        case 2:
          if (!v.at(addr_of(s) - addr_of(v.base), 4)) return;
          memcpy(&channel[j], s, 4);
          s += 4;
          break;
        case 3:
          channel[j] = 0.0f;
          break;
        case 4:
          channel[j] = 1.0f;
          break;
        // A channel with another code keeps the value already in the record and moves nothing in
        // the stream.
        default:
          break;
      }
    }
  }
}

void clear_slots(sLightSlots *slots) { memset(slots, 0, sizeof *slots); }

void offer_parallel(sLightSlots *slots, const ZglVector &colour, const ZglVector &direction) {
  zglLightSlotsInsert(slots, &colour, &direction);
}

void first_pass_light(s32 kind, const sLightRecord *light, sLightSet *set, sLightSlots *slots, const ZglVector *point) {
  const f32 in = light->intensity;
  ZglVector colour, direction;
  // Ambient and sky lights assign the two ambient colours while the shapes add to them, so order
  // counts: an ambient light after a point light wipes out what the point light gave.
  switch (kind) {
    case KIND_AMBIENT:
      set->v[LIGHT_SET_AMBIENT1] = set->v[LIGHT_SET_AMBIENT2] = scaled(light->colour, in);
      break;
    case KIND_SKY:
      set->v[LIGHT_SET_AMBIENT1] = scaled(light->colour, in);
      // For this kind the size channels carry the second ambient colour, not a size.
      set->v[LIGHT_SET_AMBIENT2] = scaled(light->size, in);
      set->v[LIGHT_SET_SKY] = rotated(light->rotation, {0.0f, 0.0f, -1.0f, 0.0f});
      break;
    case KIND_POINT:
    case KIND_BOX:
    case KIND_SPOT:
    case KIND_CYLINDER: {
      s32 inside = 0;
      if (kind == KIND_POINT) inside = zglLightPointColor(&colour, light, point);
      if (kind == KIND_BOX) inside = zglLightBoxColor(&colour, &direction, light, point);
      if (kind == KIND_SPOT) inside = zglLightSpotColor(&colour, &direction, light, point);
      if (kind == KIND_CYLINDER) inside = zglLightCylinderColor(&colour, &direction, light, point);
      // The colour and direction are filled in when the point is inside. The direction is dropped
      // here, since these kinds brighten the ambient evenly from all sides.
      if (inside) {
        const ZglVector c = scaled(colour, in);
        add_to(set->v[LIGHT_SET_AMBIENT1], c);
        add_to(set->v[LIGHT_SET_AMBIENT2], c);
      }
      break;
    }
    case KIND_DIRECTIONAL:
      offer_parallel(slots, scaled(light->colour, in), rotated(light->rotation, {0.0f, 0.0f, 1.0f, 0.0f}));
      break;
    case KIND_COLOUR_SCALE:
      colour = scaled(light->colour, in);
      // This reaches beyond the light set: the renderer's colour scale changes as soon as the set
      // is built. With two such lights the later one stands.
      pxySetColorScale(colour.x, colour.y, colour.z, colour.w);
      zglLightColorScale = colour;
      zglLightColorScaleValid = 1;
      break;
    case KIND_SPECIAL_ROTATION:
      direction = rotated(light->rotation, {0.0f, 0.0f, 1.0f, 0.0f});
      direction.w = 1.0f;
      set->v[LIGHT_SET_SPECIAL] = direction;
      break;
    case KIND_SPECIAL_TOWARDS:
      direction = towards_point(light, point);
      zglVectorNormal(&direction, &direction);
      direction.w = 1.0f;
      set->v[LIGHT_SET_SPECIAL] = direction;
      break;
    default:
      break;  // 5, 0 and 12-18 light nothing; other kinds are no kind of this game
  }
}

void second_pass_light(s32 kind, const sLightRecord *light, sLightSet *set, sLightSlots *slots, const ZglVector *point,
                       s32 *point_slots) {
  const f32 in = light->intensity;
  ZglVector colour, direction;
  s32 inside = 0;
  switch (kind) {
    case KIND_POINT_SLOT:
      // At most three point lights fit and the first three in record order win, with no test of
      // distance. Leaving here drops this light alone; later parallel lights still count.
      if (*point_slots >= POINT_SLOTS) return;
      set->v[LIGHT_SET_POINT_POS + *point_slots] = {light->position.x, light->position.y, light->position.z, 1.0f};
      // The colour is stored times 128 and the intensity: 0.5 at intensity 2 becomes 128.
      set->v[LIGHT_SET_POINT_COLOUR + *point_slots] = scaled(light->colour, POINT_SLOT_SCALE * in);
      ++*point_slots;
      return;
    case KIND_PARALLEL_POINT:
    case KIND_PARALLEL_POINT_B:
      inside = zglLightPointColor(&colour, light, point);
      // The direction is not yet of unit length; the slot insertion normalises it.
      direction = towards_point(light, point);
      break;
    case KIND_PARALLEL_BOX:
      inside = zglLightBoxColor(&colour, &direction, light, point);
      break;
    case KIND_PARALLEL_SPOT:
      inside = zglLightSpotColor(&colour, &direction, light, point);
      break;
    case KIND_PARALLEL_CYLINDER:
      inside = zglLightCylinderColor(&colour, &direction, light, point);
      break;
    default:
      return;
  }
  if (inside) offer_parallel(slots, scaled(colour, in), direction);
}

void build(const PackView &v, sLightSet *set, const ZglVector *point) {
  sLightSlots slots;
  clear_slots(&slots);
  zglLightSetClear(set);
  const s32 n = light_count(v);
  s32 kind = 0;
  for (s32 i = 0; i < n; ++i) {
    const sLightRecord *rec = record_of(v, i);
    if (!rec || !kind_of(v, i, &kind)) break;
    // The records have to be sorted with the first-pass kinds in front. With kinds 1, 3, 19, 8 the
    // directional light at the end is reached by neither pass, since the second ignores its kind.
    if (kind > KIND_FIRST_PASS_LAST) break;
    first_pass_light(kind, rec, set, &slots, point);
  }
  s32 point_slots = 0;
  for (s32 i = 0; i < n; ++i) {
    const sLightRecord *rec = record_of(v, i);
    if (!rec || !kind_of(v, i, &kind)) break;
    second_pass_light(kind, rec, set, &slots, point, &point_slots);
  }
  for (s32 i = 0; i < 6; ++i) {
    set->v[LIGHT_SET_DIRECTION + i] = slots.direction[i];
    set->v[LIGHT_SET_COLOUR + i] = slots.colour[i];
    // In the slots w held the brightness used for ranking, which is no part of the colour, so it
    // is cleared in the set.
    set->v[LIGHT_SET_COLOUR + i].w = 0.0f;
  }
}

bool name_matches(const void *pack, const char *name) {
  return strncmp((const char *)pack + LXY_NAME, name, LXY_NAME_BYTES) == 0;
}

// VU0 forms of the three vector utilities: a in VF01, b in VF02, the
// result in VF03.
template <typename Op>
ZglVector *vu0_lanes(ZglVector *dst, const ZglVector *a, const ZglVector *b, int lanes, Op op) {
  f32(&vf)[32][4] = pc_vu0.vf;
  memcpy(vf[1], &a->x, 16);
  memcpy(vf[2], &b->x, 16);
  // The result starts as a copy of the first operand, so lanes not computed keep its value: the
  // XYZ forms pass on the w of a. Operands are loaded before the store, so the destination may be
  // one of them.
  memcpy(vf[3], vf[1], 16);
  for (int i = 0; i < lanes; ++i) vf[3][i] = op(vf[1][i], vf[2][i]);
  memcpy(dst, vf[3], 16);
  // VF00 is the constant 0, 0, 0, 1 on the VU0 and is put back for code that reads the register
  // array next.
  vf[0][0] = vf[0][1] = vf[0][2] = 0.0f;
  vf[0][3] = 1.0f;
  return dst;
}

constexpr u32 VU0_VI01 = 1;
constexpr u32 VU1_FLOAT_REGS = 1024;

}  // namespace

extern "C" {

void zglLightPackTableInit(void) { memset(zglLightPackTable, 0, sizeof zglLightPackTable); }
void zglLightPackTableClear(void) { memset(zglLightPackTable, 0, sizeof zglLightPackTable); }

// Answers 1 for a new entry, 2 when the pack was known and its count went up, 0 when it is refused
// or the table is full. Both 1 and 2 call for a release later.
s32 zglLightPackRegister(void *pack) {
  if (pack && !pc_window_mapped(addr_of(pack), 4)) {
    pc_log("light: the light pack at 0x%x is refused: it lies outside console main memory", addr_of(pack));
    return 0;
  }
  if (!has_magic(pack)) return 0;
  if (sLightPackEntry *e = entry_of(pack)) {
    ++e->count;
    return 2;
  }
  sLightPackEntry *free_entry = entry_of(nullptr);
  if (!free_entry) return 0;
  u32 bytes = 0;
  const char *why = "";
  if (!check_pack(pack, &bytes, &why)) {
    log_refusal(pack, why);
    return 0;
  }
  *free_entry = {pack, 1, bytes};
  return 1;
}

// Answers 1 when the last registration goes and the entry is freed, else 0. The pack's memory must
// still hold its magic at this time, so release it before the memory is reused, or the entry
// stays.
s32 zglLightPackRelease(void *pack) {
  if (!has_magic(pack)) return 0;
  sLightPackEntry *e = entry_of(pack);
  if (!e) return 0;
  if (e->count <= 1) {
    *e = {};
    return 1;
  }
  --e->count;
  return 0;
}

f32 zglLightPackSampleCurve(u8 **stream, f32 time) {
  u8 *c = *stream;
  s32 keys, first, last;
  memcpy(&keys, c, 4);
  memcpy(&first, c + LXY_CURVE_FIRST, 4);
  memcpy(&last, c + LXY_CURVE_LAST, 4);
  // In 1/256 frame; far times are clamped before they can overflow.
  const f64 whole = std::trunc(std::isnan(time) ? 0.0 : (f64)time);
  // The fraction is cut, not rounded: 2.5 gives 640, read back as 2.5, while 1.3 gives 256 + 76 =
  // 332, read back as about 1.297. An infinite time makes the sum NaN and so counts as 0 before
  // the clamp.
  f64 t = whole * 256.0 + std::trunc(((f64)time - whole) * 256.0);
  if (std::isnan(t)) t = 0.0;
  // The upper limit is applied first, so if first lies above last, first wins.
  t = std::fmin(t, (f64)last * 256.0);
  t = std::fmax(t, (f64)first * 256.0);
  const s32 ticks = (s32)std::fmax(std::fmin(t, 2147483647.0), -2147483648.0);
  memcpy(c + LXY_CURVE_SAMPLED, &ticks, 4);
  const f32 value = pxyInterpolateKeys(keys, (const PxyKey *)(c + LXY_CURVE_KEYS), (f32)ticks / 256.0f,
                                       KEY_HOLD_THRESHOLD);
  *stream = c + ((u32)keys + 2) * 16;
  return value;
}

void zglLightPackEvaluate(void *pack, f32 time) {
  PackView v;
  if (view_of(pack, &v)) evaluate(v, time);
}

void zglLightPackEvaluateAll(f32 time) {
  for (const sLightPackEntry &e : zglLightPackTable)
    if (e.pack) evaluate({(u8 *)e.pack, e.bytes}, time);
}

void zglLightPackBuildLightSet(void *pack, sLightSet *lightSet, const ZglVector *point) {
  PackView v;
  if (view_of(pack, &v)) build(v, lightSet, point);
}

// The first registered pack with the name is used. Without a match the light set is left as it
// was, but the colour scale has already been made invalid, so a scale from an earlier build does
// not carry over.
void zglLightPackBuildByName(sLightSet *lightSet, const char *name, const ZglVector *point) {
  zglLightColorScaleValid = 0;
  if (!name) return;
  for (const sLightPackEntry &e : zglLightPackTable)
    if (e.pack && name_matches(e.pack, name)) {
      build({(u8 *)e.pack, e.bytes}, lightSet, point);
      return;
    }
}

ZglVector *zglLightPackCacheGet(void) { return zglLightColorScaleValid ? &zglLightColorScale : nullptr; }
void zglLightPackCacheInvalidate(void) { zglLightColorScaleValid = 0; }

// Answers 0 and leaves the colour alone when the point is at the outer radius or beyond. Squares
// are compared first, so distant points need no root.
s32 zglLightPointColor(ZglVector *colour, const sLightRecord *light, const ZglVector *point) {
  const ZglVector v = towards_point(light, point);
  const f32 sq = v.x * v.x + v.y * v.y + v.z * v.z;
  const f32 inner = light->size.x, outer = light->size.y;
  if (sq >= outer * outer) return 0;
  *colour = light->colour;
  const f32 len = std::sqrt(sq);
  // Linear fade: inner 100, outer 300 and distance 250 give 50 / 200 = 0.25. With equal radii this
  // is not reached, so there is no division by zero.
  if (len > inner) *colour = scaled(*colour, (outer - len) / (outer - inner));
  return 1;
}

s32 zglLightBoxColor(ZglVector *colour, ZglVector *direction, const sLightRecord *light, const ZglVector *point) {
  const LightGeometry &g = geometry(light, SHAPE_BOX);
  const ZglVector p = to_local(g, point);
  // The box is open towards negative local Z: there is no lower limit on z. Written as a negated
  // test, it also puts a NaN outside.
  if (!(p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f && p.z <= 0.0f)) return 0;
  const ZglVector &s = light->size;
  f32 e = NO_EDGE;
  // Multiplying by the size turns unit distances back into world units: with size 4, x at 0.9 is
  // 0.4 from the side, and if no side is nearer the colour is scaled by 0.4.
  for (f32 edge : {(-1.0f - p.x) * s.x, (1.0f - p.x) * s.x, (-1.0f - p.y) * s.y, (1.0f - p.y) * s.y})
    e = std::fmin(e, std::fabs(edge));
  *colour = light->colour;
  if (e < 1.0f) *colour = scaled(*colour, e);  // a soft edge one unit wide
  *direction = g.direction;
  return 1;
}

s32 zglLightSpotColor(ZglVector *colour, ZglVector *direction, const sLightRecord *light, const ZglVector *point) {
  ZglVector dir = {point->x - light->position.x, point->y - light->position.y, point->z - light->position.z,
                   point->w - light->position.w};
  zglVectorNormal(&dir, &dir);
  const ZglVector &axis = geometry(light, SHAPE_SPOT).direction;
  const f32 dot = axis.x * dir.x + axis.y * dir.y + axis.z * dir.z;
  // Rounding can push the dot product just past 1, where the arc cosine is NaN; the clamp prevents
  // that.
  const f32 angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, dot)));
  const f32 h = light->cone * 0.5f, f = std::fabs(light->falloff);
  if (angle > h) return 0;
  *colour = light->colour;
  // The cone is the full angle and the fade lies inside its edge: cone 1.0 and falloff 0.2 at
  // angle 0.4 give (0.5 - 0.4) / 0.2 = 0.5. A falloff of 0 does not get here, since angles beyond
  // the half cone have already left.
  if (angle > h - f) *colour = scaled(*colour, (h - angle) / f);
  *direction = {-dir.x, -dir.y, -dir.z, -dir.w};
  return 1;
}

s32 zglLightCylinderColor(ZglVector *colour, ZglVector *direction, const sLightRecord *light, const ZglVector *point) {
  const f32 r = light->size.x, R = light->size.y, H = light->size.z;
  const LightGeometry &g = geometry(light, SHAPE_CYLINDER);
  const ZglVector p = to_local(g, point);
  // Both radii are divided by the half-height, as b is below, so they compare directly. With r 1,
  // R 4 and H 2 the limits are 0.5 and 2; a unit distance of 0.5 gives b = 1 and k = 1 - 0.5 /
  // 1.5, about 0.67.
  const f32 outer = R / H, inner = r / H;
  ZglVector local;
  f32 b;
  if (p.y > 1.0f || p.y < -1.0f) {
    // Past an end the distance is measured from the centre of that end in unit space. The cap is
    // thus half a sphere there, and in the world it reaches one more half-height along the axis.
    const f32 cap = p.y > 1.0f ? 1.0f : -1.0f;  // the end caps
    local = {p.x, p.y - cap, p.z, 0.0f};
    b = std::sqrt(local.x * local.x + local.y * local.y + local.z * local.z) * R / H;
  } else {
    if (!(p.x > -1.0f && p.x < 1.0f && p.z > -1.0f && p.z < 1.0f)) return 0;
    local = {p.x, 0.0f, p.z, 0.0f};
    b = std::sqrt(p.x * p.x + p.z * p.z) * R / H;
  }
  if (!(b < outer)) return 0;
  const f32 k = b > inner ? 1.0f - (b - inner) / (outer - inner) : 1.0f;
  ZglVector world;
  // With w at 0 the place has no effect and only the turns apply. The result points outward from
  // the axis, so it is negated to face the light.
  zglVectorMulMat(&world, &g.placement, &local);
  zglVectorNormal(&world, &world);
  *direction = {-world.x, -world.y, -world.z, -world.w};
  *colour = scaled(light->colour, k);
  return 1;
}

// Keeps the six brightest parallel lights, ranked by their largest colour component. With keys
// 0.9, 0.5, 0.7, 0.6, 0.8, 0.4 a new 0.6 replaces the 0.4 in slot 5, and slot 1 with 0.5 becomes
// the weakest.
void zglLightSlotsInsert(sLightSlots *slots, const ZglVector *colour, const ZglVector *direction) {
  const f32 key = std::fmax(colour->x, std::fmax(colour->y, colour->z));
  s32 &w = slots->weakest;
  if ((u32)w >= 6u) w = 0;
  // The newcomer must be strictly brighter: on a tie the earlier light stays, and a black light
  // does not take even an empty slot, whose key is 0.
  if (!(key > slots->colour[w].w)) return;
  slots->colour[w] = {colour->x, colour->y, colour->z, key};
  ZglVector d = {direction->x, direction->y, direction->z, 0.0f};
  // A light placed exactly at the point has no direction; +Z stands in, so a zero vector is not
  // normalised.
  if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
    d = {0.0f, 0.0f, 1.0f, 0.0f};
  else
    zglVectorNormal(&d, &d);
  slots->direction[w] = d;
  w = 0;
  for (s32 i = 1; i < 6; ++i)
    if (slots->colour[i].w < slots->colour[w].w) w = i;
}

// Clears the first 18 vectors; those after them keep what they held.
void zglLightSetClear(sLightSet *lightSet) { memset(lightSet->v, 0, 18 * sizeof(ZglVector)); }

sLightSet *zglLightSetDefault(sLightSet *lightSet) {
  zglLightColorScaleValid = 0;
  if (!st.default_built) {
    sLightSet &d = st.default_set;
    zglLightSetClear(&d);
    d.v[LIGHT_SET_COLOUR + 0] = {0.8f, 0.8f, 0.8f, 0.0f};
    d.v[LIGHT_SET_COLOUR + 1] = {0.5f, 0.5f, 0.5f, 0.0f};
    d.v[LIGHT_SET_COLOUR + 2] = {0.5f, 0.5f, 0.5f, 0.0f};
    d.v[LIGHT_SET_AMBIENT1] = d.v[LIGHT_SET_AMBIENT2] = {0.25f, 0.25f, 0.25f, 0.0f};
    const ZglVector angles[7] = {{-0.26196f, 0.53121f, 0.0f, 1.0f}, {2.3562f, 1.27336f, 0.0f, 1.0f},
                                 {0.34907f, 3.78663f, 0.0f, 1.0f},  {1.5707964f, 0.0f, 0.0f, 1.0f},
                                 {1.5707964f, 0.0f, 0.0f, 1.0f},    {1.5707964f, 0.0f, 0.0f, 1.0f},
                                 {1.5707964f, 0.0f, 0.0f, 1.0f}};
    for (s32 i = 0; i < 7; ++i) zglDirectionFromAngles(&d.v[i], &angles[i]);
    // The clear above stops at 18, so the six vectors after it are zeroed here.
    for (s32 i = 18; i < 24; ++i) d.v[i] = {};
    st.default_built = true;
  }
  *lightSet = st.default_set;
  return lightSet;
}

sLightSet *zglStudioLightReset(sLightSet *lightSet) { return zglLightSetDefault(lightSet); }

// The game submits none of its light outlines: they leave nothing to see.
void zglLightPackDebugDrawAll(void) {}
void zglLightPackDebugBox(const sLightRecord *) {}
void zglLightPackDebugSpot(const sLightRecord *) {}
void zglLightPackDebugCone(const sLightRecord *) {}
void zglLightPackDebugDirectional(const sLightRecord *) {}
void zglLightPackDebugAxis(const sLightRecord *) {}
void zglLightPackDebugAmbient(const sLightRecord *) {}
void zglLightPackDebugMarker(const ZglVector *) {}
void zglLightPackDebugPoint(const sLightRecord *) {}

ZglVector *zglVectorCopy(ZglVector *dst, const ZglVector *src) {
  memmove(dst, src, sizeof *dst);
  return dst;
}

ZglVector *zglVectorZero(ZglVector *v) {
  *v = {};
  return v;
}

ZglVector *zglVectorSub(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return vu0_lanes(dst, a, b, 4, [](f32 x, f32 y) { return x - y; });
}

ZglVector *zglVectorAddXYZ(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return vu0_lanes(dst, a, b, 3, [](f32 x, f32 y) { return x + y; });
}

ZglVector *zglVectorSubXYZ_001AF3F0(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  return vu0_lanes(dst, a, b, 3, [](f32 x, f32 y) { return x - y; });
}

ZglMatrix *zglMatrixReverseInPlace(ZglMatrix *dst, const ZglMatrix *src) {
  // The source is copied first, so transposing a matrix onto itself works.
  const ZglMatrix m = *src;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) dst->m[i][j] = m.m[j][i];
  return dst;
}

// The axes are negated, normalised and laid down as rows, and the transpose makes them columns.
// The work is done in a local matrix, so the axes may lie inside the destination.
ZglMatrix *zglMatrixFromAxes(ZglMatrix *matrix, const ZglVector *a, const ZglVector *b, const ZglVector *c) {
  const ZglVector *axes[3] = {a, b, c};
  ZglMatrix m;
  for (int i = 0; i < 3; ++i) {
    ZglVector n = {-axes[i]->x, -axes[i]->y, -axes[i]->z, -axes[i]->w};
    zglVectorNormal(&n, &n);
    memcpy(m.m[i], &n, 16);
  }
  const f32 last[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  memcpy(m.m[3], last, 16);
  return zglMatrixReverseInPlace(matrix, &m);
}

void zglVu1ReadFloatRegisters(void) {
  pc_vu0.ctrl[VU0_VI01] = VU1_FLOAT_REGS;
  for (int i = 0; i < 32; ++i) pc_ps2_untranslated("src/main/zgl_matrix_axes", 23);
}

void zgl_light_reset_for_tests(void) {
  zglLightPackTableInit();
  st = {};
  // Cached geometry is keyed by record address, which a later test may use again. A zeroed slot
  // matches no lookup, since shapes start at 1.
  memset(geometry_cache, 0, sizeof geometry_cache);
  zglLightColorScaleValid = 0;
}

}  // extern "C"
