/*
 * Fills the packet in zglCurrentPacket with what the VU1 water program reads. tiWaterSendFrame
 * begins the capture and writes the program and the rows shared by a water item; eye, direction
 * and brightness have their own calls. tiWaterSendGrid then leaves a header in scratchpad memory
 * and has tiWaterSendStrip build the strips behind it. The header must come first, because a strip
 * rewrites just its low word. A sender that finds too little packet room leaves its block out and
 * returns.
 */
#include "game2/engine/water_feed.h"

#include <cstring>

#include "common/math/matrix_stack.h"
#include "game2/engine/camera.h"
#include "game2/engine/light.h"
#include "game2/engine/packet.h"
#include "game2/motion/ti_water.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

extern "C" {
alignas(16) u8 zglWaterPacketEntries[TI_WATER_PROGRAM_BYTES];
alignas(16) u32 zglWaterPacketQuadwords[4];
const u32 tiWaterStripColumns = 29;
const ZglMatrix tiWaterFixedMatrix = {{{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {128, 128, 128, 1}}};
const ZglVector tiWaterAxes[3] = {{-0.5f, -0.1f, 0.0f, 1.0f}, {0.5f, 0.1f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};
}

namespace {

constexpr u32 VIF_MSCNT = 0x17000000;
constexpr u32 VIF_UNPACK_V4_32 = 0x6C;
constexpr u32 VU_RELATIVE = 0x8000;  // UNPACK address relative to TOPS
constexpr u32 STRIP_MOST = 30;       // columns of one strip
// A header quadword plus two positions and two normals per column: 4 * 30 + 1 = 121 for the widest
// strip.
constexpr u32 STRIP_QWC = 4 * STRIP_MOST + 1;
// Bit 15 of a GIF tag, its end-of-packet flag; the loop count sits in the 15 bits below it.
constexpr u32 LOW_EOP = 0x8000;

struct FeedState {
  // Latch that keeps the missing-program message from being logged on every query.
  u32 missing_told;
};
FeedState s;

u128 *scratch() { return (u128 *)(uintptr_t)0x70000000u; }

// `n` quadwords to VU1 data memory at `addr`, when the packet has room.
void send_rows(u32 addr, const void *rows, u32 n) {
  // Room is tested before the unpack is opened, so a full packet loses the whole block and never
  // holds half of one.
  if (!zgl_packet_room(zglCurrentPacket, 32 + 16 * n)) return;
  zglPacketBeginUnpack(addr);
  sceVif1PkAddUpkData128N(&zglCurrentPacket->pk, rows, (int)n);
  zglPacketEndUnpack();
}

void send_pair(u32 addr, f32 a, f32 b) {
  const ZglVector v = {a, b, 0.0f, 0.0f};
  send_rows(addr, &v, 1);
}

}  // namespace

bool zgl_water_program_ready(void) {
  const u32 qwc = zglWaterPacketQuadwords[0];
  // The buffer holds 3024 / 16 = 189 quadwords; a longer length would run past it.
  if (qwc > 0 && qwc <= TI_WATER_PROGRAM_BYTES / 16) return true;
  if (!s.missing_told) {
    s.missing_told = 1;
    if (qwc == 0)
      pc_log("water: the water microprogram is not in place (no disc piece): the water is not drawn");
    else
      pc_log("water: the water microprogram's length of %u quadwords exceeds its %u: the water is not drawn", qwc,
             TI_WATER_PROGRAM_BYTES / 16);
  }
  return false;
}

void zgl_water_reset_for_tests(void) { s = FeedState{}; }

extern "C" {

void tiWaterSendFrame(sCamera *camera, const ZglMatrix *matrix) {
  // The capture comes first, since the calls below append to the packet it makes current.
  zglPacketCaptureCurrent();
  zglWaterMicrocodeLoad();
  tiWaterSendTransformed(camera, matrix);
  tiWaterSendMatrix(matrix);
  tiWaterSendOrientedMatrix(matrix);
  tiWaterSendFixedMatrix();
  tiWaterSendParamRows(camera);
  tiWaterSendBendPair(0.7f, 0.05f);
}

void tiWaterSendTransformed(sCamera *camera, const ZglMatrix *matrix) {
  // The matrix multiplied last meets a point first, so item points go through `matrix` and then
  // the clip matrix.
  zglMatrixStackLoad(&camera->clipMatrix);
  zglMatrixStackMul(matrix);
  ZglMatrix m;
  zglMatrixStackSave(&m);
  send_rows(TI_WATER_VU_CLIP, &m, 4);
}

void tiWaterSendMatrix(const ZglMatrix *matrix) { send_rows(TI_WATER_VU_MATRIX, matrix, 4); }

void tiWaterSendOrientedMatrix(const ZglMatrix *matrix) {
  ZglMatrix light, turn = *matrix;
  zglMatrixFromAxes(&light, &tiWaterAxes[0], &tiWaterAxes[1], &tiWaterAxes[2]);
  // Without its translation the matrix just turns the normals; a position must not shift them.
  turn.m[3][0] = turn.m[3][1] = turn.m[3][2] = 0.0f;
  // Item-space normals turn into world space, then meet the lights.
  zglMatrixStackLoad(&light);
  zglMatrixStackMul(&turn);
  ZglMatrix m;
  zglMatrixStackSave(&m);
  send_rows(TI_WATER_VU_LIGHT, &m, 4);
}

void tiWaterSendFixedMatrix(void) { send_rows(TI_WATER_VU_COLOUR, &tiWaterFixedMatrix, 4); }

void tiWaterSendParamRows(sCamera *camera) {
  // Writes into the caller's camera, not a copy: the w of both viewport rows stays changed
  // afterwards. The values are 1/512 and 7/16.
  camera->viewportScale.w = 0.001953125f;
  camera->viewportOffset.w = 0.4375f;
  const ZglVector rows[2] = {camera->viewportScale, camera->viewportOffset};
  // One send fills both TI_WATER_VU_SCALE and TI_WATER_VU_OFFSET, which are neighbours.
  send_rows(TI_WATER_VU_SCALE, rows, 2);
}

void tiWaterSendBendPair(f32 a, f32 b) { send_pair(TI_WATER_VU_BEND, a, b); }

void tiWaterSendBrightnessPair(f32 a, f32 b) { send_pair(TI_WATER_VU_BRIGHTNESS, a, b); }

void tiWaterSendDirection(sCamera *camera, const ZglMatrix *matrix) {
  send_rows(TI_WATER_VU_EYE, &camera->shootPlace, 1);
  // From the eye to the item's translation row; w is set again after normalising.
  const ZglVector to = {matrix->m[3][0] - camera->shootPlace.x, matrix->m[3][1] - camera->shootPlace.y,
                        matrix->m[3][2] - camera->shootPlace.z, 1.0f};
  ZglVector unit;
  zglVectorNormal(&unit, &to);
  unit.w = 1.0f;
  send_rows(TI_WATER_VU_DIRECTION, &unit, 1);
}

void tiWaterSendStrip(u32 first, u32 last, u32 row, const TiWaterItem *item) {
  ZglPacket *p = zglCurrentPacket;
  const u32 n = last - first + 1;
  // A strip reads `row` and the row after it, so the last row cannot start one. `last < first` is
  // tested as well because `n` is unsigned and would wrap.
  if (!item || last < first || n > STRIP_MOST || last >= item->columns || row + 1 >= item->rows) return;
  u128 *q = scratch();
  // Keeps the header's upper half and its end-of-packet bit and puts in the vertex count, two per
  // column: 30 columns give 60.
  q[0].lo = (q[0].lo & ~(u64)0xFFFFFFFFu) | (q[0].lo & LOW_EOP) | 2 * n;
  // Rows run towards smaller z: with origin z 10 and cell size 0.5, row 2 spans 9 to 8.5.
  const f32 cs = item->cellSize, z = item->origin[2] - (f32)row * cs;
  const f32 *normals = (const f32 *)(item->blockStart + item->offsetNormals);
  // All positions come first, then all normals; in both blocks a column's two rows lie side by
  // side, which gives the zigzag order of a triangle strip.
  f32 *pos = (f32 *)&q[1], *nor = (f32 *)&q[1 + 2 * n];
  for (u32 i = 0; i < n; ++i) {
    const u32 c = first + i;
    const f32 x = item->origin[0] + (f32)c * cs;
    const f32 a[8] = {x, 0.0f, z, 1.0f, x, 0.0f, z - cs, 1.0f};
    memcpy(pos + 8 * i, a, sizeof a);
    memcpy(nor + 8 * i, normals + 4 * (row * item->columns + c), 12);
    memcpy(nor + 8 * i + 4, normals + 4 * ((row + 1) * item->columns + c), 12);
  }
  if (!zgl_packet_room(p, 16 * (STRIP_QWC + 2))) return;
  // Relative to TOPS, the strip lands in the input buffer VU1 is not working on; MSCNT then
  // resumes the program where it last stopped.
  sceVif1PkOpenUpkCode(&p->pk, VU_RELATIVE, VIF_UNPACK_V4_32, 1, 1);
  sceVif1PkAddUpkData128N(&p->pk, q, (int)(4 * n + 1));
  sceVif1PkCloseUpkCode(&p->pk);
  sceVif1PkAddCode(&p->pk, VIF_MSCNT);
}

void tiWaterSendGrid(const TiWaterItem *item, const u128 *header) {
  if (!item || !header || item->columns <= 1 || item->rows <= 1) return;
  scratch()[0] = *header;
  // Neighbouring strips share their border column, so no gap opens. With 64 columns, `last` is 63
  // and `q` is 2: strips 0..29 and 29..58, then the rest 58..63.
  const u32 s = tiWaterStripColumns, last = item->columns - 1, q = last / s;
  for (u32 r = 0; r + 1 < item->rows; ++r) {
    if (!zgl_packet_room(zglCurrentPacket, 16)) return;
    sceVif1PkCnt(&zglCurrentPacket->pk, 0);
    for (u32 k = 0; k < q; ++k) tiWaterSendStrip(k * s, k * s + s, r, item);
    if (last > q * s) {
      tiWaterSendStrip(q * s, last, r, item);
      zglPacketFlush();
    }
  }
}

}  // extern "C"
