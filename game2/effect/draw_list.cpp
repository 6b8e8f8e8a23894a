/*
 * Gathers effect records into batches inside the frame packet and has VU1 draw each batch with the
 * routine of the current svDrawMode. svDrawListBegin reserves the memory, svDrawListAppend opens a
 * batch with a two-quadword head, and records then go where sv_draw_list_room points, the caller
 * advancing svDrawList.count. svDrawListFlush sends the quadwords from start on, runs the routine
 * and opens the next batch behind them. Batches go out by reference, so their memory must stay
 * untouched until the packet has been sent, while the view and state blocks are copied into the
 * packet. The depth buckets at the end are independent of the batches.
 */
#include "game2/effect/draw_list.h"

#include <cstring>

#include "game2/effect/sef_engine.h"
#include "game2/engine/camera.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/render/pxy_packet.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

namespace {

constexpr u32 VIF_NOP = 0, VIF_FLUSH = 0x11000000, VIF_MSCAL = 0x14000000, VIF_STCYCL_44 = 0x01000404;
constexpr u32 VIF_UNPACK_V4_32 = 0x6C;
constexpr u32 VIF_DIRECT = 0x50000000;
constexpr u32 REFILL_QWC = SV_MARGIN_2D;  // a reservation taken when the first is used up
constexpr u32 MOST_RESERVE = 0x7FFF0;      // quadwords; an estimate beyond is not believed

struct ListState {
  void *(*alloc)(s32 n) = nullptr;
  u32 drops = 0;
  bool emptyTold = false;
};
ListState st;

u32 word(const u128 &q, int i) {
  u32 w[4];
  std::memcpy(w, &q, 16);
  return w[i];
}
void set_word(u128 &q, int i, u32 v) {
  u32 w[4];
  std::memcpy(w, &q, 16);
  w[i] = v;
  std::memcpy(&q, w, 16);
}
u128 words(u32 a, u32 b, u32 c, u32 d) { return sv_words(a, b, c, d); }
u128 floats(f32 a, f32 b, f32 c, f32 d) { return sv_floats(a, b, c, d); }
// NUM is an 8-bit field, so 256 quadwords are coded as 0. The address is absolute in VU1 memory.
u32 unpack(u32 addr, u32 qwc) { return VIF_UNPACK_V4_32 << 24 | (qwc & 0xFF) << 16 | addr; }

// Null when the current packet has fewer than `bytes` left. Callers ask for the room of a whole
// sequence before its first tag, so that a full packet never holds half of one.
Vif1Pk *room(u32 bytes) {
  ZglPacket *p = zglPacketGetCurrent();
  return zgl_packet_room(p, bytes) ? &p->pk : nullptr;
}

void *reserve(s32 n) { return st.alloc ? st.alloc(n) : nmlPacketSetAttributeAlloc16N(n); }

// The microprogram is the user's data: it is sent, and records for it built,
// only when the fill placed a size within its image.
bool drawing(void) { return sv_microcode_ready() && _draw3D != SV_PASS_RECORD; }

// Opens a CNT tag whose first code makes the VIF wait until the running microprogram and its
// transfers to the GS are done. Without the wait the following upload could change memory that is
// still being read.
void cnt_flush(Vif1Pk *pk) {
  sceVif1PkCnt(pk, 0);
  sceVif1PkAddCode(pk, VIF_FLUSH);
}

}  // namespace

alignas(16) u8 svEffectMicrocodeData[SV_MICROCODE_BYTES];
alignas(16) u32 svEffectMicrocodeQuadwords[4];

s32 svDrawMode;
s32 _draw3D;
alignas(16) u128 svDrawStateBlock[16];
alignas(16) u128 svViewUpload[10];
alignas(16) u128 svZTestPacketEnv[4];
u64 svDrawTestWord = SV_TEST_ZTEST;
s32 svZTestEnable = 1;
s16 svSortBuckets[SV_SORT_BUCKETS];
SvSortItem svSortItems[SV_SORT_ITEMS];
s32 svSortCount;

// Row 0 stands for no drawing: its zero size keeps svDrawListEmit from dividing by it. Modes 13
// and 14 count three quadwords per vertex, not per sprite.
const SvDrawModeRow svDrawRecordQuadwords[SV_DRAW_MODES] = {
    {0, 0},      {14, 0x6D0}, {28, 0x9D8}, {14, 0x1D8}, {28, 0x430},  {17, 0xD28}, {34, 0xD58}, {17, 0xD38},
    {34, 0xD68}, {17, 0xD48}, {34, 0xD78}, {14, 0x1688}, {28, 0x18D8}, {3, 0xD88},  {3, 0xDD8},
};

// STCYCL 4/4 and UNPACK of eight quadwords to 0, then the GS set-up list.
alignas(16) u128 svViewSetupPacket[9] = {
    {0x0100040400000000ull, 0x6C08000000000000ull},
    {0x1000000000008007ull, 0xEull},
    {0x5000Dull, 0x47},
    {0x60ull, 0x14},
    {5ull, 0x08},
    {0x131000000ull, 0x4E},
    {0ull, 0x4A},
    {0ull, 0x49},
    {1ull, 0x46},
};

// The size is checked because it becomes the length of the REF to svEffectMicrocodeData: 9680
// bytes allow at most 605 quadwords.
bool sv_microcode_ready(void) {
  const u32 qwc = svEffectMicrocodeQuadwords[0];
  if (qwc > 0 && qwc <= SV_MICROCODE_BYTES / 16) return true;
  if (!st.emptyTold) {
    st.emptyTold = true;
    if (qwc == 0)
      pc_log("sef: the effect microprogram is not in place (no disc piece): effect sprites are not drawn");
    else
      pc_log("sef: the effect microprogram's size of %u quadwords exceeds its %u: effect sprites are not drawn", qwc,
             SV_MICROCODE_BYTES / 16);
  }
  return false;
}

// The list is emptied before the early return, so a pass without a reservation cannot write into
// the last pass's memory. No batch head is written here: svDrawListAppend has to come before the
// first record, which would otherwise lie where the head belongs.
u32 svDrawListBegin(s32 pass2D) {
  if (pass2D) sv_draw_list_frame();
  svDrawList.count = 0;
  svDrawList.start = 0;
  svDrawList.flushCode = SV_BATCH_ADDR;
  svDrawList.items = nullptr;
  svDrawList.capacity = 0;
  const u32 *totals = sefEntryCounts[SEF_COUNT_TOTALS];
  const u32 estimate = pass2D ? totals[0] : totals[1];
  if (estimate == 0 || estimate > MOST_RESERVE || !drawing()) return 0;
  const u32 n = estimate + (pass2D ? SV_MARGIN_2D : SV_MARGIN_3D);
  if (u128 *at = (u128 *)reserve(s32(n))) {
    svDrawList.items = at;
    svDrawList.capacity = s32(n);
  }
  return u32(svDrawList.capacity);
}

u32 sv_draw_list_open(void) { return u32(svDrawList.count - svDrawList.start); }

namespace {

// A new reservation for at least `qwc` quadwords and a batch head; false
// when the frame packet has none.
bool take(u32 qwc) {
  // The two extra quadwords are for the batch head. On failure the list is left with no items and
  // zero capacity. The former reservation is only let go, not reused, as REF tags in the packet
  // may still point into it.
  SvDrawList &l = svDrawList;
  const u32 n = qwc + 2 > REFILL_QWC ? qwc + 2 : REFILL_QWC;
  u128 *at = drawing() ? (u128 *)reserve(s32(n)) : nullptr;
  l.items = at;
  l.capacity = at ? s32(n) : 0;
  l.count = l.start = 0;
  return at != nullptr;
}

// The UNPACK's count and the record count (word 0 of the second quadword) are still zero here;
// svDrawListEmit fills them in once the batch's length is known. The caller has made sure of two
// free quadwords.
void open_batch(u32 vuaddr, u32 data, s32 fog) {
  SvDrawList &l = svDrawList;
  l.start = l.count;
  l.items[l.count] = words(VIF_FLUSH, VIF_NOP, VIF_STCYCL_44, unpack(vuaddr, 0));
  l.items[l.count + 1] = words(0, data, u32(fog), 0);
  l.count += 2;
}

}  // namespace

void *sv_draw_list_take_rows(s32 n) {
  void *p = reserve(n);
  if (!p) ++st.drops;
  return p;
}

u128 *sv_draw_list_room(u32 qwc) {
  SvDrawList &l = svDrawList;
  if (l.items && u32(l.count) + qwc <= u32(l.capacity)) return l.items + l.count;
  if (!drawing()) return nullptr;
  // The reservation is used up: what it holds goes, and the batch goes on
  // in a new one with the same record size and fog value.
  u32 size = 0, fog = u32(-1);
  // Size and fog are read first, because take() resets start and count and the old head can then
  // no longer be found.
  if (l.items && l.count >= l.start + 2) {
    size = word(l.items[l.start + 1], 1);
    fog = word(l.items[l.start + 1], 2);
    svDrawListFlush(sv_draw_list_open());
    // The flush may itself have taken a new reservation for its next head. With capacity 100 and
    // count 99 that head does not fit, so a record of 14 finds room here at quadword 2. With count
    // 95 the head still fits, the record does not, and take() below is needed.
    if (l.items && u32(l.count) + qwc <= u32(l.capacity)) return l.items + l.count;
  }
  if (!take(qwc)) {
    ++st.drops;
    return nullptr;
  }
  open_batch(SV_BATCH_ADDR, size, s32(fog));
  return l.items + l.count;
}

// Does not send the batch that is open: start moves past it, so its records are drawn only if
// svDrawListFlush ran before.
void svDrawListAppend(u32 vuaddr, u32 data, s32 fog) {
  SvDrawList &l = svDrawList;
  if ((!l.items || l.count + 2 > l.capacity) && !take(2)) return;
  open_batch(vuaddr, data, fog);
}

// `qwc` includes the two head quadwords. The usual division leaves the head's second quadword in
// the remainder: three records of 14 give qwc 44, and 43 / 14 is 3. Modes 13 and 14 yield the
// vertex count of one fan or one pair: four vertices give 2 + 6 + 12 = 20 and (20 - 8) / 3 = 4, or
// as a pair 38 and 24 / 3 / 2 = 4.
void svDrawListEmit(ZglPacket *packet, u128 *batch, u32 qwc) {
  if (!packet || !batch || qwc < 2) return;
  const s32 mode = svDrawMode > 0 && svDrawMode < SV_DRAW_MODES ? svDrawMode : 0;
  const u32 c = svDrawRecordQuadwords[mode].quadwords;
  u32 records = 0;
  if (c) {
    if (mode == 13)
      records = qwc >= 8 ? (qwc - 8) / c : 0;
    else if (mode == 14)
      records = qwc >= 14 ? ((qwc - 14) / c) / 2 : 0;
    else
      records = (qwc - 1) / c;
  }
  set_word(batch[1], 0, records);
  set_word(batch[1], 1, c);
  Vif1Pk *pk = &packet->pk;
  // Enough for the longest path below: two REF tags, one CNT tag and one inline quadword.
  if (!zgl_packet_room(packet, 64)) return;
  const u32 data = qwc - 1;
  if (data < SV_UNPACK_MOST) {
    set_word(batch[0], 3, unpack(SV_BATCH_ADDR, data));
    sceVif1PkRef(pk, batch, qwc, 0, 0, 0);
    return;
  }
  set_word(batch[0], 3, unpack(SV_BATCH_ADDR, 0));  // 0 stands for 256
  sceVif1PkRef(pk, batch, SV_UNPACK_MOST + 1, 0, 0, 0);
  if (data == SV_UNPACK_MOST) return;
  // Quadword 257 goes on its own; then it carries the rest's UNPACK.
  const u128 kept = batch[SV_UNPACK_MOST + 1];
  sceVif1PkCnt(pk, 0);
  sceVif1PkAddCode(pk, VIF_NOP);
  sceVif1PkAddCode(pk, unpack(SV_BATCH_ADDR + SV_UNPACK_MOST, 1));
  sceVif1PkAddUpkData128(pk, kept);
  if (qwc == SV_UNPACK_MOST + 2) return;
  // The UNPACK code needs a quadword in front of the remaining data, so it overwrites the one just
  // copied into the packet. For qwc 300 the first REF carries the head and 256 quadwords to
  // address 40, the inline one goes to 296, and this REF brings the last 42 to 297.
  batch[SV_UNPACK_MOST + 1] = words(0, 0, 0, unpack(SV_BATCH_ADDR + SV_UNPACK_MOST + 1, qwc - SV_UNPACK_MOST - 2));
  sceVif1PkRef(pk, batch + SV_UNPACK_MOST + 1, qwc - SV_UNPACK_MOST - 1, 0, 0, 0);
}

// Fewer than three quadwords is a head without records. When it returns early the open batch stays
// as it is.
void svDrawListFlush(u32 qwc) {
  if (qwc < 3 || _draw3D == SV_PASS_RECORD || svDrawMode <= 0 || svDrawMode >= SV_DRAW_MODES) return;
  SvDrawList &l = svDrawList;
  if (!l.items || u32(l.start) + qwc > u32(l.capacity)) return;
  u128 *batch = l.items + l.start;
  ZglPacket *p = zglPacketGetCurrent();
  svDrawListEmit(p, batch, qwc);
  if (Vif1Pk *pk = room(32)) {
    cnt_flush(pk);
    // MSCAL counts in 8-byte VU instructions, so mode 1's 0x6D0 becomes 0xDA. The FLUSH after it
    // holds back the next batch, which is unpacked to the same address.
    sceVif1PkAddCode(pk, VIF_MSCAL | svDrawRecordQuadwords[svDrawMode].routine / 8);
    sceVif1PkAddCode(pk, VIF_FLUSH);
  }
  const u32 size = word(batch[1], 1), fog = word(batch[1], 2);
  svDrawListAppend(SV_BATCH_ADDR, size, s32(fog));
}

// To be called between records: an open batch of 429 quadwords is kept, one of 430 is sent.
void svDrawListTryFlush(void) {
  if (sv_draw_list_open() > SV_BATCH_CLOSE) svDrawListFlush(sv_draw_list_open());
}

void svDrawLoadEffectMicrocode(void) {
  if (!drawing()) return;
  Vif1Pk *pk = room(48);
  if (!pk) return;
  cnt_flush(pk);
  sceVif1PkRef(pk, svEffectMicrocodeData, svEffectMicrocodeQuadwords[0], 0, 0, 0);
}

// VU1 memory is laid out without overlap: this set-up list at 0-7, the view block at 10-19, the
// state block at 20-35 and batches from 40. svViewSetupPacket goes by reference and must not
// change; svViewUpload is copied and may be refilled at once.
void svDrawSendViewSetup(void) {
  if (!drawing()) return;
  Vif1Pk *pk = room(64 + 16 * 10);
  if (!pk) return;
  cnt_flush(pk);
  sceVif1PkRef(pk, svViewSetupPacket, 9, 0, 0, 0);
  svViewUpload[0] = floats(1, 0, 0, 0);
  svViewUpload[1] = floats(0, 1, 0, 0);
  svViewUpload[2] = floats(0, 0, 1, 0);
  svViewUpload[3] = floats(0, 0, 0, 1);
  // The 3D pass takes the fixed values below even when a camera is active.
  const sCamera *cam = _draw3D == SV_PASS_3D ? nullptr : zglStudioGetActiveCamera();
  if (cam) {
    std::memcpy(&svViewUpload[4], &cam->viewportScale, 16);
    std::memcpy(&svViewUpload[5], &cam->viewportOffset, 16);
  } else {
    svViewUpload[4] = floats(0, 0, 0, 0);
    svViewUpload[5] = floats(2048, 2048, 268435360.0f, 0);
  }
  svViewUpload[6] = floats(0, 0, 1, 0);
  svViewUpload[7] = floats(1, 0, 1, 0);
  svViewUpload[8] = floats(0, 1, 1, 0);
  svViewUpload[9] = floats(1, 1, 1, 0);
  // Works on the copies, so the camera keeps its own values. The fixed depth offset 268435360
  // becomes 16777210, just below 2^24.
  for (int q = 4; q <= 5; ++q) {
    f32 f[4];
    std::memcpy(f, &svViewUpload[q], 16);
    f[2] *= 0.0625f;
    f[3] = 0;
    std::memcpy(&svViewUpload[q], f, 16);
  }
  sceVif1PkCnt(pk, 0);
  sceVif1PkOpenUpkCode(pk, SV_VIEW_ADDR, VIF_UNPACK_V4_32, 4, 4);
  sceVif1PkAddUpkData128N(pk, svViewUpload, 10);
  sceVif1PkCloseUpkCode(pk);
  cnt_flush(pk);
  sceVif1PkAddCode(pk, VIF_MSCAL | SV_ROUTINE_VIEW / 8);
}

// Only fills rows 12-15 in memory; VU1 sees them after svDrawSubmitMode or svBuildDrawStatePacket.
// Row 13 is also copied into every polygon fan, so it must be set before those are written. An
// alpha index outside 0-3 falls back to 0.
void svDrawSetState(u16 clampOff, s32 alphaIndex) {
  static const u64 alpha[4] = {0x44, 0x48, 0x8000000042ull, 0x6A};
  const u32 a = alphaIndex >= 0 && alphaIndex < 4 ? u32(alphaIndex) : 0;
  svDrawStateBlock[12] = {0x1000000000008003ull, 0xEull};
  svDrawStateBlock[13] = {clampOff ? 0ull : 5ull, 0x08};
  svDrawStateBlock[14] = {0x131000000ull, 0x4E};
  svDrawStateBlock[15] = {alpha[a], 0x42};
}

namespace {
void send_state(bool run) {
  if (!drawing()) return;
  Vif1Pk *pk = room(64 + 16 * 16);
  if (!pk) return;
  cnt_flush(pk);
  sceVif1PkCnt(pk, 0);
  sceVif1PkOpenUpkCode(pk, SV_STATE_ADDR, VIF_UNPACK_V4_32, 4, 4);
  sceVif1PkAddUpkData128N(pk, svDrawStateBlock, 16);
  sceVif1PkCloseUpkCode(pk);
  if (!run) return;
  const s32 m = svDrawMode;
  const bool a = (m >= 1 && m <= 4) || m == 11 || m == 12;
  sceVif1PkCnt(pk, 0);
  sceVif1PkAddCode(pk, VIF_FLUSH);
  sceVif1PkAddCode(pk, VIF_MSCAL | (a ? SV_ROUTINE_STATE_A : SV_ROUTINE_STATE_B) / 8);
}
}  // namespace

void svDrawSubmitMode(void) { send_state(true); }

void svBuildDrawStatePacket(void) { send_state(false); }

// Fills rows 0-3 of the state block. Without an active camera the previous matrix stays.
void svLoadDrawViewMatrix(void) {
  if (const sCamera *cam = zglStudioGetActiveCamera()) std::memcpy(&svDrawStateBlock[0], &cam->clipMatrix, 64);
}

// Builds the packet without sending it. svDrawTestWord is also read when a polygon fan is written,
// so a switch affects later fans only.
void svSetZTestEnv(s32 on) {
  svZTestEnable = on != 0;
  svDrawTestWord = on ? SV_TEST_ZTEST : SV_TEST_ALWAYS;
  svZTestPacketEnv[0] = words(0, 0, 0, VIF_DIRECT | 3);
  svZTestPacketEnv[1] = {0x1000000000008002ull, 0xEull};
  svZTestPacketEnv[2] = {svDrawTestWord, 0x47};
  svZTestPacketEnv[3] = {0x131000000ull, 0x4E};
}

// Bytes of 0xFF make each s16 link -1, the end of a chain; zeros would link to item 0.
void svSortReset(void) {
  svSortCount = 0;
  std::memset(svSortBuckets, 0xFF, sizeof svSortBuckets);
  std::memset(svSortItems, 0xFF, sizeof svSortItems);
}

void svSortAdd(s32 particle, s32 line, f32 depth) {
  // Written as a negation so that a NaN depth is refused along with negative ones.
  if (!(depth >= 0.0f) || svSortCount >= s32(SV_SORT_ITEMS)) return;
  const f32 scaled = depth * 20.0f;
  // Buckets are 0.05 deep: depth 2.04 falls in bucket 40, and everything from 25.55 on shares
  // bucket 511. Comparing before the cast keeps huge depths from overflowing s32.
  const s32 bucket = scaled >= f32(SV_SORT_BUCKETS - 1) ? s32(SV_SORT_BUCKETS - 1) : s32(scaled);
  const s16 n = s16(svSortCount);
  SvSortItem &it = svSortItems[n];
  it.particle = s16(particle);
  it.line = s16(line);
  it.depth = depth;
  it.next = -1;
  // Walks to the first nearer item, so a chain runs from far to near and equal depths keep their
  // order of adding: 2.01 and then 2.04 end up as 2.04, 2.01. Holding the link's address makes the
  // bucket head and an item's `next` the same case.
  s16 *link = &svSortBuckets[bucket];
  while (*link >= 0 && !(svSortItems[*link].depth < depth)) link = &svSortItems[*link].next;
  it.next = *link;
  *link = n;
  ++svSortCount;
}

void sv_draw_list_frame(void) {
  if (st.drops) pc_log("sef: the frame packet was full: %u effect records dropped", st.drops);
  st.drops = 0;
}

u32 sv_draw_list_drops(void) { return st.drops; }

void sv_draw_list_set_alloc_for_tests(void *(*alloc)(s32 n)) { st.alloc = alloc; }

void sv_draw_list_reset_for_tests(void) {
  st = ListState{};
  svDrawList = SvDrawList{};
  svDrawMode = 0;
  _draw3D = 0;
  svSetZTestEnv(1);
  svSortReset();
}
