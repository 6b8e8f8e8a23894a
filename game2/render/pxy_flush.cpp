/*
 * Turns the frame's collected model batches into packet work. pxyFlush sets the frame-wide state,
 * then runs nmlModelFlushSub for each camera index, which draws the passes chosen by pxyFlags in a
 * fixed order; the shared pxyState carries the camera index and the flags between them.
 * pxyBeginFrame empties the tables the flush reads, so it has to come after the flush of the frame
 * before. Beside this stand helpers that feed packets or the draw list, namely the texture
 * uploads, the frame copy and the bounded slot appends, and small coordinate and trigonometry
 * routines.
 */
#include "game2/render/pxy_flush.h"

#include <cmath>
#include <cstring>

#include "common/math/matrix_stack.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/light.h"
#include "game2/engine/studio.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_batch.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_draw.h"
#include "game2/render/pxy_packet.h"
#include "game2/render/pxy_shadow.h"
#include "game2/render/pxy_upload.h"
#include "platform/console/gif_tag.h"
#include "platform/console/kernel.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

extern "C" {
SvDrawList svDrawList;
u8 pxyTickScaleDoubleSaved;
f32 zglCosDegTable[37], zglSinDegTable[37];
s32 zglCosDegTableReady, zglSinDegTableReady;
// The DIRECT code in quadword 0 covers the five after it: a GIF tag and four register writes.
// zglTexUploadList fills in quadwords 2 and 4; the others stay as they are here.
alignas(16) u128 texUploadTagBuffer[6] = {
    pxy_qw(0, 0, 0, PXY_VIF_DIRECT | 5),
    u128{gif_tag_lo(4, false, GIF_FLG_PACKED, 1), GIF_REG_AD},
    zgs::ad(zgs::BITBLTBUF, 0),
    zgs::ad(zgs::TRXPOS, 0),
    zgs::ad(zgs::TRXREG, 0),
    zgs::ad(zgs::TRXDIR, 0),
};
}

namespace {

PxyState &S = pxyState;
u32 list_dropped;
bool told_no_images;

// Full marks of the two usage percentages pxyFlush reports.
constexpr f32 OPAQUE_ENTRIES = 4096.0f, TRANSLUCENT_ENTRIES = 2560.0f;
constexpr f32 DEG_TO_RAD = 0.017453289f;
constexpr u32 TEXTURE_AREA = 0xF0000;  // GS byte address the lists' destinations start from
// MAX_REF_QWC is the largest count that fits the 16-bit quadword field of a DMA tag.
constexpr u32 MAX_UPLOADS = 4096, MAX_UPLOAD_SIDE = 2048, MAX_REF_QWC = 0xFFFF;

// Clear modes of nmlPacketAddScreenClear.
constexpr u32 CLEAR_FRAME = PXY_CLEAR_ALPHA | PXY_CLEAR_COLOUR;            // 3
constexpr u32 CLEAR_ALL = CLEAR_FRAME | PXY_CLEAR_DEPTH;                     // 11
constexpr u32 CLEAR_BLACK_FRAME = CLEAR_FRAME | PXY_CLEAR_BLACK;             // 7

u16 w() { return u16(sRender.cameraScreenWidth); }
u16 h() { return u16(sRender.cameraScreenHeight); }

// Opens the studio's drawing: scissor to the camera, VU state.
void open_pass() {
  zglStudioSetScissor();
  zglPacketInitVuState();
}

// Uses both buffers: the second copy reads what the first one wrote, so the two cannot be swapped.
// The display buffer ends up holding a half-size picture, which is why a later pass has to clear
// it.
void reflection_pass() {
  open_pass();
  nmlPacketAddScreenClear(sRender.sRenderFrameBase, CLEAR_FRAME);
  if (!(S.pxyFlags & PXY_FRAME_CLEAR_ONLY)) {
    pxyDrawBatches(PXY_PASS_REFLECTION, sRender.sRenderFrameBase);
    const sCamera *cam = zglStudioSelectedCamera;
    const PxyRect view = {cam->window.x, cam->window.y, cam->window.z, cam->window.w};
    const PxyRect half = {0, 0, f32(w() / 2), f32(h() / 2)};
    pxyDrawTextureRect(sRender.sRenderFrameBase, &view, sRender.sRenderDisplayBase, &half);
    pxyDrawTextureRect(sRender.sRenderDisplayBase, &half, sRender.sRenderFrameBase, &half);
  }
  zglSetFullScreenScissor();
}

void source_pass(s32 c) {
  open_pass();
  // The reflection pass or an earlier camera has left its picture in the display buffer. Only
  // camera 0 without a reflection pass draws over the buffer as it stands.
  if ((S.pxyFlags & PXY_FRAME_REFLECTION_PENDING) || c != 0)
    nmlPacketAddScreenClear(sRender.sRenderDisplayBase, CLEAR_FRAME);
  if (!(S.pxyFlags & PXY_FRAME_CLEAR_ONLY)) pxyDrawBatches(PXY_PASS_SOURCE, sRender.sRenderDisplayBase);
  if (S.pxyDrawCallback) S.pxyDrawCallback(c);
  zglSetFullScreenScissor();
}

void main_pass(s32 c) {
  const bool source = S.pxyFlags & PXY_FRAME_SOURCE_PASS;
  open_pass();
  // After a source pass the buffer already holds that pass's picture, and a clear here would wipe
  // it.
  if (!source) nmlPacketAddScreenClear(sRender.sRenderDisplayBase, CLEAR_ALL);
  pxyDrawBatches(PXY_PASS_MAIN, sRender.sRenderDisplayBase);
  for (PxyCameraCallback cb : S.drawCallbacks)
    if (cb) cb(c);
  // The source pass has already run this callback if there was one, so it runs once per camera
  // either way.
  if (!source && S.pxyDrawCallback) S.pxyDrawCallback(c);
  zglSetFullScreenScissor();
}

// With the alpha-mask flag the glow batches go straight into the display buffer, and the alpha
// correction flag is raised just around their drawing. Otherwise they go into the frame buffer,
// cleared to black first; that clear happens even when their drawing is skipped. Both ways end by
// resetting the GS state.
void glow_pass() {
  open_pass();
  if (S.pxyFlags & PXY_FRAME_OVERLAY_ALPHA_MASK) {
    pxyClearFrameAlphaMsb(0, sRender.sRenderDisplayBase);
    S.pxyAlphaCorrectionFlag = 1;
    pxyDrawBatches(PXY_PASS_GLOW, sRender.sRenderDisplayBase);
    zglSetFullScreenScissor();
    S.pxyAlphaCorrectionFlag = 0;
  } else {
    nmlPacketAddScreenClear(sRender.sRenderFrameBase, CLEAR_BLACK_FRAME);
    if (!(S.pxyFlags & PXY_FRAME_SKIP_OVERLAY_DRAW)) pxyDrawBatches(PXY_PASS_GLOW, sRender.sRenderFrameBase);
    zglSetFullScreenScissor();
  }
  pxyResetGsState();
}

// A registered callback is enough to run the cameras, even in a frame with no models.
bool anything_to_flush() {
  return S.pxyBatchedModelCount > 0 || S.pxyEntryCount > 0 || S.pxyDrawCallbackCount > 0 || S.pxyDrawCallback;
}

// The test subtracts n from the capacity rather than adding it to the count, so a large n cannot
// overflow. With capacity 10 and count 8, a request for 4 fails (8 > 6) and is dropped whole. The
// drop counter goes up by one per refused request, not per item.
bool list_room(s32 n) {
  SvDrawList &l = svDrawList;
  if (l.items && n >= 0 && l.count >= 0 && l.count <= l.capacity - n) return true;
  ++list_dropped;
  PC_LOG_ONCE("pxy: the draw list is full or has no buffer: items are dropped");
  return false;
}

// Fills 37 entries, 0 to 360 degrees in steps of ten.
void table_init(f32 *table, s32 &ready, f64 (*fn)(f64)) {
  for (s32 i = 0; i < 37; ++i) table[i] = f32(fn(f64(f32(i * 10) * DEG_TO_RAD)));
  ready = 1;
}

// Widening to s64 lets the lowest s32 be negated without overflow. Angles wrap and round down to a
// step of ten: 725 % 360 is 5, which reads entry 0, and 359 reads entry 35.
f32 degree_entry(const f32 *table, s32 degrees) {
  const s64 d = degrees < 0 ? -s64(degrees) : s64(degrees);
  return table[(d % 360) / 10];
}

// Converts whole pixels to the GS's sixteenths and pushes the result away from zero by the offset.
// With offset 8, half a pixel, 3 gives 56 and -3 gives -56; zero takes the negative branch and
// gives -8.
s32 coord(s32 v, s32 offset) { return v > 0 ? 16 * v + offset : 16 * v - offset; }

}  // namespace

u32 pxy_draw_list_dropped(void) { return list_dropped; }

void pxy_flush_reset_for_tests(void) {
  list_dropped = 0;
  told_no_images = false;
  svDrawList = SvDrawList{};
}

extern "C" {

// Works in the matrix stack's current matrix without pushing first, so a caller that still needs
// that matrix must save it. The z angle is not read.
ZglVector *zglDirectionFromAngles(ZglVector *out, const ZglVector *angles) {
  static const ZglVector ahead = {0.0f, 0.0f, 1.0f, 1.0f};
  const f32 x = angles->x, y = angles->y;
  zglMatrixStackUnit();
  zglMatrixStackRotY(y);
  zglMatrixStackRotX(x);  // acts first
  return zglMatrixStackMulVector(out, &ahead);
}

void zglRenderFrameBeginFlushEIrq(void) { nmlPacketAddWaitMicrocodeIrq(); }
void zglRenderFrameEndFlushEIrq(void) { nmlPacketAddWaitMicrocodeIrq(); }

void pxyFlush(void) {
  pxyProfileBegin("pxyFlush");
  pxyResetSubmitCount();
  zglPacketSelectDefaultMode();
  // One copy of the flags serves all the settings below; nmlModelFlushSub reads them again for
  // each camera.
  const u32 frame = S.pxyFlags;
  pxySetGlobalColor(&pxyGlobalColor);
  pxySetBlackFogFlag((frame & PXY_FRAME_BLACK_FOG) ? 1 : 0);
  pxyUpdateBreakRotation((frame & PXY_FRAME_SKIP_TEXTURE_UPLOAD) ? 1 : 0);
  zglPacketSetMode3Flag((frame & PXY_FRAME_MODE3) ? 1 : 0);
  zglPacketSetMode4Flag((frame & PXY_FRAME_MODE4) ? 1 : 0);
  pxySetRotateFreeze(S.pxyFreezeAnimation);
  pxyResetGsState();
  pxyPlayEntryGroup(3);
  if (!pxy_programs_present() && !told_no_images) {
    told_no_images = true;
    pc_log("pxy: no VU1 program images: models are not drawn");
  }
  if (anything_to_flush()) {
    // Every index is visited, active or not; nmlModelFlushSub itself turns away the cameras that
    // are off.
    for (s32 c = 0; c < PXY_CAMERAS; ++c) {
      S.pxyCurrentCamera = c;
      nmlModelFlushSub();
    }
  }
  pxyPlayEntryGroup(2);
  zglLightPackCacheInvalidate();
  pxyProfileEnd("pxyFlush");
  // The entries must be drawn before the next line clears them.
  if (pxyProfileDrawFlag) pxyProfileDrawEntries();
  pxyProfileClearEntries();
  // Counts the submits since the reset at the top of this function, so it has to be read after the
  // last pass.
  S.pxyFlushSubmitCount = pxyGetSubmitCount();
  S.pxyPacketFillPercent = zglPacketQueuedPercent();
  S.pxyPacketBufferPercent = zglPacketBufferUsedPercent();
  S.pxyFlushDoneFlag = 1;
  // 1024 entries used, for example, give 25 percent. The translucent cursor does not start at
  // zero, so its first index is taken off before dividing.
  S.pxyOpaqueEntryUsagePercent = f32(S.pxyOpaqueEntryCursor) / OPAQUE_ENTRIES * 100.0f;
  S.pxyTranslucentEntryUsagePercent =
      f32(S.pxyTranslucentEntryCursor - PXY_TRANSLUCENT_ENTRY_FIRST) / TRANSLUCENT_ENTRIES * 100.0f;
  pxySetFlushDone();
}

// The caches and the packet mode are reset before the early return, so a camera that is off still
// leaves nothing cached for the next one.
void nmlModelFlushSub(void) {
  const s32 c = S.pxyCurrentCamera;
  sCamera *cam = c >= 0 && c < PXY_CAMERAS ? zglStudioSelectGetActiveCamera(c) : nullptr;
  S.pxyActiveCamera = cam;
  S.pxyAlphaCorrectionFlag = 0;
  zglStudioSelect(c);
  nmlPacketClrTextureCache();
  nmlPacketClrModelCache();
  nmlPacketClrMatrixCache();
  zglPacketModeReset();
  if (!cam || pxyCameraEnable[c] == 0) return;
  zglPacketSelectDefaultMode();
  pxyResetGsState();
  const u32 frame = S.pxyFlags;
  // The order matters: the reflection pass uses the display buffer as a work area, so it must
  // finish before the source and main passes build their picture there.
  if (frame & PXY_FRAME_REFLECTION_PENDING) reflection_pass();
  if (frame & PXY_FRAME_SOURCE_PASS) source_pass(c);
  main_pass(c);
  if (frame & PXY_FRAME_SEPARATE) {
    // Clearing depth alone keeps the main picture but lets the separate batches cover it whatever
    // their distance.
    nmlPacketAddScreenClear(sRender.sRenderDisplayBase, PXY_CLEAR_DEPTH);
    open_pass();
    pxyDrawSeparateBatches(PXY_PASS_SEPARATE, sRender.sRenderDisplayBase);
    zglSetFullScreenScissor();
  }
  if (frame & PXY_FRAME_CLEAR_ONLY) nmlPacketAddScreenClear(sRender.sRenderDisplayBase, PXY_CLEAR_COLOUR);
  if (frame & PXY_FRAME_GLOW_PENDING) glow_pass();
}

void nmlModelFlushClear(void) {
  pxyResetSlots();
  pxyResetCounters();
  pxyClearEntryTable();
  pxyResetBatchTables();
}

// Lowers the done flag that pxyFlush raises, so the flag tells whether this frame has been
// flushed.
void pxyBeginFrame(void) {
  nmlModelFlushClear();
  S.pxyFlushDoneFlag = 0;
  pxyClearFlushDone();
}

// Installs the frame-copy and entry-group hooks, so pxyFrameCopyRequest has an effect only after
// this has run.
void nmlModelConstruct(void) {
  pxy_construct_state();
  CONSTRUCT_CIRCLR_SHADOW();
  S.pxyFrameCopyRequested = 0;
  pxyFrameCopyHooks = pxyAddFrameCopyPacket;
  pxyEntryGroupHooks = pxyEntryGroupHook;
}

s32 pxyFlushSubmitCountGet(void) { return S.pxyFlushSubmitCount; }
f32 pxyFlushPacketFillPercentGet(void) { return S.pxyPacketFillPercent; }
f32 pxyFlushPacketBufferPercentGet(void) { return S.pxyPacketBufferPercent; }
f32 pxyOpaqueEntryUsagePercentGet(void) { return S.pxyOpaqueEntryUsagePercent; }
f32 pxyTranslucentEntryUsagePercentGet(void) { return S.pxyTranslucentEntryUsagePercent; }

void pxyFrameCopyRequest(void) { S.pxyFrameCopyRequested = 1; }

void pxyAddFrameCopyPacket(ZglPacket *p) {
  const bool wanted = S.pxyFrameCopyRequested;
  S.pxyFrameCopyRequested = 0;
  // The request is already cleared here, so a packet without room loses the copy instead of
  // delaying it. Eight quadwords cover the six rows plus the DMA tag and VIF codes.
  if (!wanted || !p || !zgl_packet_room(p, 16 * 8)) return;
  const u32 psm = u32(sRender.sRenderPsm);
  // The bases count GS pages and BITBLTBUF counts blocks, 32 to a page, hence the factor. TRXDIR
  // comes last because writing it starts the transfer; 2 means from GS memory to GS memory.
  const u128 rows[6] = {
      u128{gif_tag_lo(5, true, GIF_FLG_PACKED, 1), GIF_REG_AD},
      zgs::ad(zgs::TEXFLUSH, 0),
      zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(sRender.sRenderFlipBase * 32u, 8, psm, sRender.sRenderDisplayBase * 32u, 8, psm)),
      zgs::ad(zgs::TRXPOS, 0),
      zgs::ad(zgs::TRXREG, zgs::trxreg(w(), h())),
      zgs::ad(zgs::TRXDIR, 2),
  };
  sceVif1PkCnt(&p->pk, 0);
  sceVif1PkOpenDirectHLCode(&p->pk, 0);
  sceVif1PkAddDirectDataN(&p->pk, rows, 6);
  sceVif1PkCloseDirectHLCode(&p->pk);
}

// Calls must be paired: a second 1 before the 0 saves the forced value over the real setting.
s32 pxyTickScaleDoubleOverride(s32 mode) {
  if (mode == 1) {
    pxyTickScaleDoubleSaved = pxyTickScaleDouble;
    pxyTickScaleDouble = 1;
    return pxyTickScaleDoubleSaved;
  }
  if (mode == 0) {
    pxyTickScaleDouble = pxyTickScaleDoubleSaved;
    return pxyTickScaleDouble;
  }
  return pxyTickScaleDouble;
}

// Words 2 and 3 of the list give the record count and the offset of the first record. Each record
// is five words: width with an optional buffer width above it, height, destination, quadword
// count, and the data's offset from the list's start.
void zglTexUploadList(const void *list) {
  if (!list) return;
  const u32 *head = (const u32 *)list;
  const u32 count = head[2], offset = head[3];
  if (count > MAX_UPLOADS || offset % 4) {
    PC_LOG_ONCE("pxy: a texture upload list of %u records at offset %u: not uploaded", count, offset);
    return;
  }
  const u32 *rec = (const u32 *)((const u8 *)list + offset);
  for (u32 i = 0; i < count; ++i, rec += 5) {
    const u32 word = rec[0], width = word & 0xFFFF, height = rec[1], address = rec[2], qwc = rec[3];
    // An empty upper half means the buffer width is derived in units of 64 pixels: width 100 gives
    // (100 + 63) / 64 = 2.
    const u32 bw = word > 0xFFFF ? word >> 16 : (width + 63) / 64;
    // The 64-bit sum keeps a huge address from wrapping round to a valid block. Address 0 gives
    // block 15360.
    const u64 dbp = (u64(address) + TEXTURE_AREA) / 64;
    if (!width || !height || width > MAX_UPLOAD_SIDE || height > MAX_UPLOAD_SIDE || dbp >= zgs::BLOCKS || !qwc ||
        qwc > MAX_REF_QWC || bw > 32) {
      PC_LOG_ONCE("pxy: a texture upload of %ux%u at 0x%x (%u quadwords) is not possible: skipped", width, height,
                  address, qwc);
      continue;
    }
    texUploadTagBuffer[4] = zgs::ad(zgs::TRXREG, zgs::trxreg(width, height));
    texUploadTagBuffer[2] = zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(0, 0, 0, u32(dbp), bw, zgs::PSMCT32));
    // DMA reads main memory, not the data cache, so the values just written must be written back
    // first.
    FlushCache(0);
    Vif1Pk *pk = pxy_packet_room(32);
    // With no packet room the rest of the list is left out too.
    if (!pk) return;
    sceVif1PkRef(pk, texUploadTagBuffer, 6, 0, 0, 0);
    // The pixels are referenced, not copied, so the list must stay in memory until the packet has
    // been sent.
    sceVif1PkRef(pk, (const u8 *)list + rec[4], qwc, 0, PXY_VIF_DIRECT | qwc, 0);
  }
}

void drawListSetFlushCode(s32 code) { svDrawList.flushCode = code; }
u128 *drawListGetSlots(void) { return svDrawList.items; }
// The slot is not counted until it is committed, so two calls without a commit return the same
// one. Room is checked for a single item only.
u128 *drawListGetNextSlot(void) { return list_room(1) ? svDrawList.items + svDrawList.count : nullptr; }
void drawListCommitSlot(void) { drawListCommitSlots(1); }
void drawListCommitSlots(s32 n) {
  if (list_room(n)) svDrawList.count += n;
}
void drawListAppendSlot(u128 value) {
  if (list_room(1)) svDrawList.items[svDrawList.count++] = value;
}
void drawListAppendSlotHalves(u64 lo, u64 hi) { drawListAppendSlot(u128{lo, hi}); }
// All four items go in or none do.
void drawListAppendFourSlots(const u128 *items) {
  if (!items || !list_room(4)) return;
  std::memcpy(svDrawList.items + svDrawList.count, items, 4 * sizeof(u128));
  svDrawList.count += 4;
}
void drawListAppendSlotCopy(const u128 *item) {
  if (item) drawListAppendSlot(*item);
}

void zglVectorCopy_001CC998(ZglVector *dst, const ZglVector *src) { *dst = *src; }
void zglMatrixCopy_001CC9C4(ZglMatrix *dst, const ZglMatrix *src) { *dst = *src; }
void zglVectorClear(ZglVector *dst) { *dst = ZglVector{0, 0, 0, 0}; }
void zglVectorAddXYZ_001CCA30(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  *dst = {a->x + b->x, a->y + b->y, a->z + b->z, 1.0f};
}
void zglVectorSubXYZ_001CCA68(ZglVector *dst, const ZglVector *a, const ZglVector *b) {
  *dst = {a->x - b->x, a->y - b->y, a->z - b->z, 1.0f};
}

s32 gsVertexX(s32 v) { return coord(v, 28680); }
s32 gsVertexY(s32 v) { return coord(v, 29192); }
s32 gsRoundCoord(s32 v) { return coord(v, 8); }
s32 zglRoundCoord(s32 v) { return coord(v, 8); }

// The fraction is cut off, so a distance of 2.9 gives 2.
s32 zglPointDistanceInt(const ZglVector *a, const ZglVector *b) {
  const f32 dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
  return s32(std::sqrt(dx * dx + dy * dy + dz * dz));
}

void zglCosDegTableInit(void) { table_init(zglCosDegTable, zglCosDegTableReady, std::cos); }
void zglSinDegTableInit(void) { table_init(zglSinDegTable, zglSinDegTableReady, std::sin); }

// The table is filled on first use, so no init call is needed beforehand.
f32 zglCosDeg(s32 degrees) {
  if (!zglCosDegTableReady) zglCosDegTableInit();
  return degree_entry(zglCosDegTable, degrees);
}

f32 zglSinDeg(s32 degrees) {
  if (!zglSinDegTableReady) zglSinDegTableInit();
  return degree_entry(zglSinDegTable, degrees);
}

}  // extern "C"
