/*
 * Turns the live particles of a resource slot into VIF packets for the effect microprogram.
 * sefCullResourceSlots puts the slots in view on the visible list; sefDrawResources draws one in a
 * fixed order: the camera rows, one send of the whole shared area, then for each emitter its state
 * rows and its particle blocks. sefVuPacket is the state these steps share: the builders overwrite
 * parts of it and sefBuildVuPacket sends a range of its rows. Particle blocks are referenced from
 * the packet, not copied into it, so their memory must stay unchanged until the packet has been
 * processed.
 */
#include "game2/effect/particle_draw.h"

#include <cmath>
#include <cstring>

#include "common/math/mmath.h"
#include "game2/effect/draw_list.h"
#include "game2/effect/draw_record.h"
#include "game2/effect/draw_scene.h"
#include "game2/effect/particle_kinds.h"
#include "game2/effect/resource_slot.h"
#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/render/pxy_packet.h"
#include "platform/console/env.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

// Rows 0-3 hold the corners, 4-7 the model matrix combined with the view, 8-11 the view camera
// matrix, 12-13 fixed tags, 14 the texture, 15 the blending and 16 the depth test. The builders
// and the ranges in sefBuildVuPacket must agree on this layout.
alignas(16) u128 sefVuPacket[SEF_VU_PACKET_ROWS];
ZglMatrix sefViewCameraMatrix;
const ZglMatrix *sefViewMatrixPtr;
s32 sefLastDrawnKind = -1;

namespace {

constexpr u32 VIF_UNPACK_V4_32 = 0x6C;
constexpr u64 TEST_ZTEST = 0x5000D, TEST_ALWAYS = 0x2000D;
constexpr u64 ALPHA_NORMAL = 0x44, ALPHA_ADDITIVE = 0x48;
constexpr u32 REG_TEX0 = 6, REG_ALPHA = 0x42, REG_TEST = 0x47;
constexpr f32 DEG = 3.14159265358979f / 180.0f;

const ZglMatrix identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

void *(*testAlloc)(s32 n) = nullptr;

// ZORV_PC_LOG_EFFECT: a slot's first drawing for each key it takes is said.
struct DrawLog {
  // -1 until the environment flag is first read, then 0 or 1.
  s32 debug = -1;
  s32 saidKey[SEF_RESOURCE_SLOTS] = {};
  u32 particles = 0, blocks = 0;
};
DrawLog drawLog;

struct KindRow {
  s32 first, last;
  u32 additive, solid, tumbling;  // emitter bits
};
// Draw attributes by kind range; emitters outside every bit draw normally.
constexpr KindRow kindRows[] = {
    {0, 2, 0, 0, 0},           {3, 4, 0x1F, 0, 0},     {5, 7, 0x1, 0, 0},    {8, 10, 0, 0x6, 0x6},
    {11, 13, 0x9, 0x4, 0},     {14, 16, 0x3, 0x18, 0x18}, {17, 19, 0x4, 0, 0}, {20, 20, 0x2, 0, 0},
    {21, 24, 0, 0, 0},
};

const KindRow *row_of(s32 kind) {
  for (const KindRow &r : kindRows)
    if (kind >= r.first && kind <= r.last) return &r;
  return nullptr;
}
// The range test keeps the shift below the width of the word. Bits 0x6 stand for emitters 1 and 2.
bool has(u32 bits, s32 e) { return e >= 0 && e < 32 && (bits >> e & 1); }

void put_words(u128 *q, u32 a, u32 b, u32 c, u32 d) {
  const u32 w[4] = {a, b, c, d};
  std::memcpy(q, w, 16);
}
// The 64-bit value fills the two low words and the register number the third, the form in which
// the GS takes a register write.
void put_reg(u128 *q, u64 v, u32 reg) { put_words(q, u32(v), u32(v >> 32), reg, 0); }
void put_matrix(u32 at, const ZglMatrix &m) { std::memcpy(&sefVuPacket[at], &m, 64); }
void put_vec(u128 *q, const f32 v[4]) { std::memcpy(q, v, 16); }

Vif1Pk *room(u32 bytes) {
  ZglPacket *p = zglPacketGetCurrent();
  return zgl_packet_room(p, bytes) ? &p->pk : nullptr;
}

void *take_rows(s32 n) { return testAlloc ? testAlloc(n) : nmlPacketSetAttributeAlloc16N(n); }

bool zero3(const f32 v[4]) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; }


s32 tinted(s32 c, f32 t) {
  const f32 v = f32(c) * t;
  return mmath_f2i(v);
}

}  // namespace

bool sef_emitter_additive(s32 kind, s32 e) {
  const KindRow *r = row_of(kind);
  return r && has(r->additive, e);
}
bool sef_emitter_solid(s32 kind, s32 e) {
  const KindRow *r = row_of(kind);
  return r && has(r->solid, e);
}
bool sef_emitter_tumbling(s32 kind, s32 e) {
  const KindRow *r = row_of(kind);
  return r && has(r->tumbling, e);
}

void sef_particle_draw_set_alloc_for_tests(void *(*alloc)(s32 n)) { testAlloc = alloc; }

extern "C" {

void sefCullResourceSlots(void) {
  for (s32 i = 0; i < SEF_RESOURCE_SLOTS; ++i) {
    const ParticleResourceSlot &s = sefResourceTable[i];
    if (!s.inUse || s.liveTotal == 0) continue;
    const ZglVector centre = {s.matrix.m[3][0] + s.position[0], s.matrix.m[3][1] + s.position[1],
                              s.matrix.m[3][2] + s.position[2], 1.0f};
    ZglVector at;
    sefTransformClipPoint(&at, &centre);
    // The radius follows the x scale but does not fall below 6: scale 2 gives 12, scale 0.5 still
    // gives 6.
    const f32 radius = SEF_SLOT_CULL_RADIUS * (s.scale[0] > 1.0f ? s.scale[0] : 1.0f);
    if (sefClipViewVolumeA(&centre, radius)) continue;
    sv_visible_add(u16(i), 1, at.z);
  }
}

void sefBuildCameraPacket(void) {
  const sCamera *cam = zglStudioGetActiveCamera();
  // Static because sefViewMatrixPtr goes on pointing at it after the return when no camera is
  // active.
  static const ZglMatrix none = identity;
  sefViewMatrixPtr = cam ? &cam->clipMatrix : &none;
  put_matrix(4, *sefViewMatrixPtr);
  sefViewCameraMatrix = sv_mul(*sefViewMatrixPtr, sefCameraMatrix);
  put_matrix(8, sefViewCameraMatrix);
  sefVuPacket[12] = {0xD02A400000008001ull, 0x000512512512512Eull};
  sefVuPacket[13] = {0x1000000000008003ull, 0xEull};
  put_reg(&sefVuPacket[16], TEST_ZTEST, REG_TEST);
  static const f32 corners[4][4] = {{-1, 1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}, {1, -1, 0, 1}};
  for (int i = 0; i < 4; ++i) put_vec(&sefVuPacket[i], corners[i]);
}

void sefBuildModelPacket(u32 lo, u32 hi, const ZglMatrix *model, s32 kind, s32 emitter) {
  put_matrix(4, sv_mul(sefViewMatrixPtr ? *sefViewMatrixPtr : identity, model ? *model : identity));
  // Written again for each emitter: sefSetupEmitterPacket scales these rows in place, and without
  // this reset the factors of one emitter would multiply into the next.
  put_matrix(8, sefViewCameraMatrix);
  put_words(&sefVuPacket[14], lo, hi, REG_TEX0, 0);
  put_reg(&sefVuPacket[15], sef_emitter_additive(kind, emitter) ? ALPHA_ADDITIVE : ALPHA_NORMAL, REG_ALPHA);
  u32 w[4];
  std::memcpy(w, &sefVuPacket[16], 16);
  put_words(&sefVuPacket[16], w[0], w[1], REG_TEST, 0);
}

void sefSetupEmitterPacket(const u32 texture[2], ParticleResourceSlot *s, s32 kind, s32 emitter) {
  // Three zero vectors mean the slot has no placement of its own; its matrix is then used alone.
  const bool bare = zero3(s->position) && zero3(s->rotation) && zero3(s->scale);
  if (bare) {
    sefBuildModelPacket(texture[0], texture[1], &s->matrix, kind, emitter);
  } else {
    ZglMatrix m = identity;
    if (!zero3(s->position)) {
      m.m[3][0] = s->position[0];
      m.m[3][1] = s->position[1];
      m.m[3][2] = s->position[2];
    }
    if (!zero3(s->rotation)) {
      const ZglVector r = {s->rotation[0], s->rotation[1], s->rotation[2], 0};
      MMathRotateMatrixXYZ(&m, &m, &r);
    }
    const ZglVector sc = {s->scale[0], s->scale[1], s->scale[2], 1.0f};
    if (!zero3(s->scale)) MMathScaleMatrix(&m, &m, &sc);
    m = sv_mul(m, s->matrix);
    sefBuildModelPacket(texture[0], texture[1], &m, kind, emitter);
    ZglMatrix v;
    std::memcpy(&v, &sefVuPacket[8], 64);
    const f32 f[3] = {sc.x, sc.y, sc.z};
    // Rows 8 to 10 take the x, y and z scale; row 11, the matrix's last row, stays as it was.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) v.m[i][j] *= f[i];
    put_matrix(8, v);
  }
  // Row 16 is set anew for each emitter, so an "always" from one slot does not carry over to the
  // next.
  const bool always = (s->flags & SV_RECORD_NO_ZTEST) || kind == 20 || kind == 21;
  put_reg(&sefVuPacket[16], always ? TEST_ALWAYS : TEST_ZTEST, REG_TEST);
}

void sefBuildVuPacket(s32 mode, s32 solid) {
  Vif1Pk *pk = room(64 + 16 * SEF_VU_PACKET_ROWS);
  if (!pk) return;
  sceVif1PkCnt(pk, 0);
  u32 first = 0, rows = SEF_VU_PACKET_ROWS;
  // Mode 0 sends rows 0-16, mode 1 rows 4-16 and mode 2 rows 14-16, to addresses 20, 24 and 34.
  // Modes 1 and 2 also choose the routine, ahead of the rows.
  if (mode == 1) first = 4, rows = 13;
  if (mode == 2) first = 14, rows = 3;
  if (mode != 0) sceVif1PkAddCode(pk, solid ? SEF_ROUTINE_SOLID : SEF_ROUTINE_NORMAL);
  sceVif1PkOpenUpkCode(pk, SEF_VU_PACKET_ADDR + first, VIF_UNPACK_V4_32, 4, 4);
  sceVif1PkAddUpkData128N(pk, &sefVuPacket[first], s32(rows));
  sceVif1PkCloseUpkCode(pk);
  sceVif1PkAddCode(pk, SEF_VIF_FLUSH);
}

void sefUnpackBlockInit(u128 *block) {
  put_words(&block[0], 0, 0, 0, 0x6C018000);
  put_words(&block[1], 0, 0, 0, 0);
}

void sefPacketMscnt(void) {
  if (Vif1Pk *pk = room(32)) {
    sceVif1PkCnt(pk, 0);
    sceVif1PkAddCode(pk, SEF_VIF_MSCNT);
  }
}

void sefPacketFlush(void) {
  if (Vif1Pk *pk = room(32)) {
    sceVif1PkCnt(pk, 0);
    sceVif1PkAddCode(pk, SEF_VIF_FLUSH);
  }
}

void sefPacketUnpackRef(u128 *block, s32, u32 rows, u32 count) {
  if (!block || rows < 1) return;
  // Starts the program on what was sent before; this block itself runs at the next such code, from
  // a following block or from the end of sefDrawEmitter.
  sefPacketMscnt();
  u32 w[4];
  std::memcpy(w, &block[1], 16);
  w[0] = count;
  std::memcpy(&block[1], w, 16);
  std::memcpy(w, &block[0], 16);
  // Row 0 carries this code and is not counted: a full block of 122 rows gives 121, so 0x6C798000.
  // The count has eight bits in the code, which limits how large a block may be made.
  w[3] = ((rows - 1) << 16) + 0x6C008000u;
  std::memcpy(&block[0], w, 16);
  if (Vif1Pk *pk = room(32)) sceVif1PkRef(pk, block, rows, 0, 0, 0);
  drawLog.particles += count;
  ++drawLog.blocks;
}

void sefDrawEmitter(ParticleResourceSlot *s, s32 e) {
  if (!s || e < 0 || e >= SEF_SLOT_EMITTERS || !s->visible) return;
  ParticleEmitter &m = s->emitters[e];
  const s32 kind = s->kind;
  const bool solid = sef_emitter_solid(kind, e);
  const u32 n = m.activeCount;
  if (n == 0) {
    // Emitter 0 sends the matrix rows even without particles, because later emitters send just
    // rows 14 to 16 and use the matrices already there.
    if (e == 0) {
      sefSetupEmitterPacket(m.texture, s, kind, e);
      sefBuildVuPacket(1, solid);
    }
    return;
  }
  sefSetupEmitterPacket(m.texture, s, kind, e);
  sefBuildVuPacket(e == 0 ? 1 : 2, solid);
  // Five rows a particle and two a block head, with spare heads: 30 particles take 150 + (1 + 4) x
  // 2 = 160 rows, of which their two blocks use 154.
  const u32 taken = n * SEF_PARTICLE_ROWS + (n / SEF_BLOCK_PARTICLES + 4) * 2;
  u128 *block = static_cast<u128 *>(take_rows(s32(taken)));
  if (!block || !m.ring) return;
  const u128 *end = block + taken;
  sefUnpackBlockInit(block);
  // The three colour parts decide: when they are all 1, tint[3] is not applied either.
  const bool tint = !(s->tint[0] == 1.0f && s->tint[1] == 1.0f && s->tint[2] == 1.0f);
  const bool tumbling = sef_emitter_tumbling(kind, e);
  u32 rows = SEF_BLOCK_HEAD, count = 0;
  bool wrote = false;
  for (s32 c = 0; c < s->ringSize; ++c) {
    const u16 h = m.ring[c];
    // Ring cells hold pool handles counted from 1; 0 is an empty cell.
    if (h == 0 || h > SEF_POOL_PARTICLES) continue;
    const PoolParticle &p = sef_particle(h);
    if (!(p.life > 0.0f)) continue;
    // The rows counted from the live count: a ring holding more is cut.
    if (block + rows + SEF_PARTICLE_ROWS > end) {
      PC_LOG_ONCE("sef: slot %d emitter %d holds more particles than its count: the rest not drawn",
                  (int)(s - sefResourceTable), (int)e);
      break;
    }
    ZglMatrix o = identity;
    for (int i = 0; i < 3; ++i) std::memcpy(o.m[i], p.orientation[i], 16);
    if (tumbling) {
      // The turn follows the age: at age 10 it is 20, 15 and 20 degrees.
      const ZglVector a = {2.0f * p.age * DEG, 1.5f * p.age * DEG, 2.0f * p.age * DEG, 0};
      MMathRotateMatrixYXZ(&o, &o, &a);
    }
    const f32 f[3] = {p.scale[0] * p.size * p.axisFactors[0], p.scale[1] * p.size * p.axisFactors[1],
                      p.scale[2] * p.size * p.axisFactors[2]};
    f32 axis[3][4];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) axis[i][j] = o.m[i][j] * f[i];
      axis[i][3] = o.m[i][3];
    }
    f32 pos[4] = {p.position[0], p.position[1], p.position[2], p.position[3]};
    // The shift uses the scaled first axis, so it grows with the particle: an axis 0.02 long and
    // an offset of -4 move it back by 0.08.
    if (p.axisOffset != 0.0f)
      for (int j = 0; j < 3; ++j) pos[j] += p.axisOffset * axis[0][j];
    s32 colour[4];
    for (int j = 0; j < 4; ++j) colour[j] = tint ? tinted(p.colour[j], s->tint[j]) : p.colour[j];
    u128 *q = block + rows;
    for (int i = 0; i < 3; ++i) put_vec(&q[i], axis[i]);
    put_vec(&q[3], pos);
    std::memcpy(&q[4], colour, 16);
    rows += SEF_PARTICLE_ROWS;
    ++count;
    wrote = true;
    // 23 particles make 117 rows and the block goes on; the 24th makes 122 and closes it. The next
    // block follows directly in the same allocation.
    if (rows > SEF_BLOCK_ROWS - 2) {
      sefPacketUnpackRef(block, 40, rows, count);
      block += rows;
      if (block + SEF_BLOCK_HEAD > end) break;
      sefUnpackBlockInit(block);
      rows = SEF_BLOCK_HEAD;
      count = 0;
    }
  }
  if (rows > SEF_BLOCK_HEAD) sefPacketUnpackRef(block, 40, rows, count);
  // Runs the last block, which no further send would start.
  if (wrote) sefPacketMscnt();
}

void sefDrawResources(s32 index) {
  // The routines are the microprogram's, the user's data: without it nothing goes.
  if (sefActiveCount <= 0 || index < 0 || index >= SEF_RESOURCE_SLOTS || !sv_microcode_ready()) return;
  ParticleResourceSlot *s = &sefResourceTable[index];
  if (!s->inUse) return;
  sefLastDrawnKind = -1;
  drawLog.particles = drawLog.blocks = 0;
  svLoadDrawViewMatrix();
  svBuildDrawStatePacket();
  sefBuildCameraPacket();
  // The one send that includes the corner rows. Rows 14 and 15 still hold the previous emitter's
  // values here; an emitter sends its own before its particles.
  sefBuildVuPacket(0, 0);
  const s32 emitters = s->emitterCount < SEF_SLOT_EMITTERS ? s->emitterCount : SEF_SLOT_EMITTERS;
  for (s32 e = 0; e < emitters; ++e) {
    s->position[3] = 1.0f;
    sefDrawEmitter(s, e);
    sefLastDrawnKind = s->kind;
  }
  // Still -1 when the slot has no emitters, and then there is nothing to flush.
  if (sefLastDrawnKind >= 0) sefPacketFlush();
  if (drawLog.debug < 0) drawLog.debug = pc_env_flag("ZORV_PC_LOG_EFFECT") ? 1 : 0;
  if (drawLog.debug && drawLog.particles && drawLog.saidKey[index] != s->key) {
    drawLog.saidKey[index] = s->key;
    pc_log("effect: slot %d drawn: %u particles in %u blocks", (int)index, drawLog.particles, drawLog.blocks);
  }
}

}  // extern "C"
