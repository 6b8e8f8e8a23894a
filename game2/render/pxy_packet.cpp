#include "game2/render/pxy_packet.h"

#include <cmath>
#include <cstring>

#include "common/math/matrix_stack.h"
#include "common/math/scalar.h"
#include "common/screen/gs_reg.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

extern "C" {
// Filled from the disc at start-up: the images, then their size records.
alignas(16) u8 zglPlainMicrocodeProgram[16032], zglVertexColorMicrocodeProgram[14448],
    zglBreakUpMicrocodeProgram[12560], zglMode3MicrocodeProgram[16384], zglMode4MicrocodeProgram[14064];
alignas(16) u32 zglPlainMicrocodeSize[4], zglVertexColorMicrocodeSize[4], zglBreakUpMicrocodeSize[4],
    zglMode3MicrocodeSize[4], zglMode4MicrocodeSize[4];

const PxyProgramMode pxyProgramModes[PXY_MODES] = {
    {"Plain", zglPlainMicrocodeProgram, zglPlainMicrocodeSize, sizeof zglPlainMicrocodeProgram, 0x39D0, 0x0D60,
     0x0D88},
    {"VertexColor", zglVertexColorMicrocodeProgram, zglVertexColorMicrocodeSize,
     sizeof zglVertexColorMicrocodeProgram, 0x3478, 0x0DB0, 0x0DD8},
    {"BreakUp", zglBreakUpMicrocodeProgram, zglBreakUpMicrocodeSize, sizeof zglBreakUpMicrocodeProgram, 0x2C90,
     0x0D60, 0x0D88},
    {"Mode3", zglMode3MicrocodeProgram, zglMode3MicrocodeSize, sizeof zglMode3MicrocodeProgram, 0x3B28, 0x0D60,
     0x0D88},
    {"Mode4", zglMode4MicrocodeProgram, zglMode4MicrocodeSize, sizeof zglMode4MicrocodeProgram, 0x3290, 0x0D48,
     0x0D70},
};

s32 zglPacketMode = -1;
s32 zglPacketMode3Flag, zglPacketMode4Flag;
PxyDrawRecord *pxyUploadedPacket;
PxyDrawRecord *pxyBoneCachePacket;
TxyBlock *pxyTextureTableCache;
s32 pxyTextureChannelCache = -1;
s32 zglStudioSelectedIndex;
sCamera *zglStudioSelectedCamera;
s32 pxyCurrentDrawPass;
u32 pxyAlphaRef = 117;
s32 pxyRotateFreeze, pxyFlushDone, pxyBlackFogFlag, pxyReflectionType;
s32 pxySubmitCount;
s32 pxyPartStyle;
u32 pxyUploadMode;
ZglVector pxyBreakBlock[6];

u128 *zglDirectQueueBuffer;
u32 zglDirectQueueCount;
u32 zglDirectQueueRefOffset;
}

namespace {

u32 skips;

constexpr auto &qw = pxy_qw;
constexpr auto &qwf = pxy_qwf;
constexpr auto &qv = pxy_qv;

// A strip tag of the tables: NLOOP 0, EOP, PRE, PACKED; the fourth word
// holds the upper word again with a triangle fan.
constexpr u128 strip_tag(u32 i, bool textured) {
  const u32 prim = zgs::PRIM_TRISTRIP | zgs::PRIM_IIP | (textured && !(i & 1) ? u32(zgs::PRIM_TME) : 0u) |
                   (i & 2 ? u32(zgs::PRIM_ABE) : 0u) | (i & 8 ? 0x20u : 0);
  const bool wide = i & 4;
  const u32 nreg = wide ? 5 : 3;
  const u32 regs = wide ? 0x0004F1F2 : 0x00000412;
  const u32 hi = nreg << 28 | 0x4000;
  return qw(0x8000, hi | prim << 15, regs, hi | ((prim & ~7u) | zgs::PRIM_TRIFAN) << 15);
}

template <bool Textured>
struct StripTable {
  u128 row[16];
  constexpr StripTable() : row() {
    for (u32 i = 0; i < 16; ++i) row[i] = strip_tag(i, Textured);
  }
};
constexpr StripTable<true> textured_strips;
constexpr StripTable<false> untextured_strips;

constexpr u128 TEXFLUSH_PACKET[2] = {qw(0x8001, 0x10000000, 0xE, 0), qw(0, 0, zgs::TEXFLUSH, 0)};
constexpr u128 DEFAULT_AD_ROWS[6] = {qw(0, 0, zgs::TEX0_1, 0),  qw(0, 0, zgs::CLAMP_1, 0),
                                     qw(0, 0, zgs::ALPHA_1, 7), qw(0, 0, 0x43, 0),
                                     qw(0, 0, zgs::TEX1_1, 0),  qw(0, 0, 0x15, 0)};
constexpr u128 CONSTANT_ROWS[4] = {qw(0, 0, 6, 0), qw(0, 0, 8, 0x6000), qw(0, 0, 0xFFF, 0), qw(0, 0, 0x7FFF, 0x7000)};
constexpr u128 ALPHA_ADD_ROW = qw(0x68, 0x80, 0x43, 0), ALPHA_SUB_ROW = qw(0x62, 0x80, 0x43, 0);

constexpr f32 FOV_40_DEGREES = 0.69813174f, HALF_40_DEGREES = 0.34906587f;
constexpr f32 BREAK_STEP = 0.1f, BREAK_WRAP = 6.283184f;

constexpr u64 ZBUF_NO_WRITES = 1ull << 32;
constexpr u32 PSMZ24 = 0x1000000;

u32 mscal(s32 kind) { return PXY_VIF_MSCAL | zglPacketMicrocodeEntry(kind); }

// The image length a mode's size record gives, 0 when its buffer cannot
// hold it (disc data): such an image is never referred to.
u32 image_qwc(const PxyProgramMode &m) {
  const u32 qwc = m.size[0];
  if (qwc <= m.capacity / 16) return qwc;
  PC_LOG_ONCE("pxy: the %s program's size record gives %u quadwords, its buffer holds %u: not loaded", m.name, qwc,
              m.capacity / 16);
  return 0;
}

// A call needs the mode's program in VU1 memory: without its image (a disc
// that does not place it) VU1 would run whatever the memory holds.
bool program_loaded() {
  const s32 mode = zglPacketMode >= 0 && zglPacketMode < PXY_MODES ? zglPacketMode : 0;
  return image_qwc(pxyProgramModes[mode]) != 0;
}

// Makes the mode resident: a REF to its image, then an open CNT tag.
void load_mode(s32 mode) {
  zglPacketMode = mode;
  const PxyProgramMode &m = pxyProgramModes[mode];
  Vif1Pk *pk = pxy_packet_room(48);
  if (!pk) return;
  if (const u32 qwc = image_qwc(m)) sceVif1PkRef(pk, m.image, qwc, 0, 0, 0);
  sceVif1PkCnt(pk, 0);
}

u8 *heap_end(const ZglPacket *p) { return p->bufferStart + p->bufferSize; }

// The one gate of the packet heap: `bytes` from the cursor while at least
// 32 KiB of the buffer are left and the bytes fit before its end.
u8 *heap_take(u64 bytes) {
  ZglPacket *p = zglPacketGetCurrent();
  if (p && p->attrCursor) {
    u8 *const end = heap_end(p);
    if (p->attrCursor < end - PXY_HEAP_RESERVE && bytes <= u64(end - p->attrCursor)) {
      u8 *const at = p->attrCursor;
      p->attrCursor += bytes;
      return at;
    }
  }
  ++skips;
  PC_LOG_ONCE("pxy: the packet heap is full: work skipped");
  return nullptr;
}

void *heap_copy(const void *source, u64 bytes) {
  u8 *at = heap_take((bytes + 15) & ~u64(15));
  if (at && source) std::memcpy(at, source, bytes);
  return at;
}

// Whether one more row fits in the open queue before the buffer's end.
bool queue_row_fits(u32 rows) {
  const ZglPacket *p = zglPacketGetCurrent();
  return p && zglDirectQueueBuffer && u64(rows) * 16 <= u64(heap_end(p) - (u8 *)zglDirectQueueBuffer);
}

void queue_drop() {
  zglDirectQueueCount = 0;
  zglDirectQueueRefOffset = 0;
}

// The kick exits: the queue unpacked to 816 (narrow) or 552 (wide) and the
// resident program called at its kick entry.
void close_kick(bool wide) {
  const u32 count = zglDirectQueueCount;
  if (count <= 2 || !zglDirectQueueBuffer) return queue_drop();
  if (!wide && count - 2 > PXY_NARROW_WRITES) wide = true;  // 816-824 holds eight
  Vif1Pk *pk = pxy_packet_room(64);
  if (!pk) return queue_drop();
  zglPacketGetCurrent()->attrCursor = (u8 *)(zglDirectQueueBuffer + count);
  if (!program_loaded()) {
    // No resident program to kick (its image not on this disc): the same
    // writes go to the GS DIRECT, rather than VU1 running unloaded memory.
    pxy_queue_head_direct(zglDirectQueueBuffer, count);
    sceVif1PkRef(pk, zglDirectQueueBuffer, count, 0, 0, 0);
    sceVif1PkCnt(pk, 0);
    return queue_drop();
  }
  const u32 address = wide ? PXY_VU1_BONES : PXY_VU1_NARROW_QUEUE;
  // NUM 0 stands for 256 rows.
  zglDirectQueueBuffer[0] = qw(0, 0, 0, PXY_VIF_UNPACK_V4_32 << 24 | ((count - 1) & 0xFF) << 16 | address);
  zglDirectQueueBuffer[1] = pxy_queue_gif_tag(count);
  sceVif1PkRef(pk, zglDirectQueueBuffer, count, 0, 0, 0);
  sceVif1PkCnt(pk, 0);
  sceVif1PkAddCode(pk, mscal(wide ? PXY_ENTRY_WIDE_KICK : PXY_ENTRY_NARROW_KICK));
  sceVif1PkAddCode(pk, PXY_VIF_MSCNT);
  sceVif1PkCnt(pk, 0);
  sceVif1PkAddCode(pk, PXY_VIF_FLUSH);
  sceVif1PkCnt(pk, 0);
  queue_drop();
  if (wide) pxyBoneCachePacket = nullptr;  // the queue overwrote the bone area
}

void upload_rows(const u128 *rows, u32 n, u32 address) { zglPacketUploadVu1Data(rows, n, address); }
void upload_row(const u128 &row, u32 address) { zglPacketUploadVu1Data(&row, 1, address); }

constexpr auto &depth_buffer = pxy_zbuf;

void scissor_both(u32 x0, u32 x1, u32 y0, u32 y1) {
  nmlPacketGsInit();
  packet_gs_entry64(zgs::SCISSOR_1, zgs::scissor(x0, x1, y0, y1));
  packet_gs_entry64(zgs::SCISSOR_2, zgs::scissor(x0, x1, y0, y1));
  nmlPacketAddGsFlush();
}

}  // namespace

u64 pxy_zbuf(bool writes) { return u64(sRender.sRenderDepthBase) | PSMZ24 | (writes ? 0 : ZBUF_NO_WRITES); }

Vif1Pk *pxy_packet_room(u32 bytes) {
  ZglPacket *p = zglPacketGetCurrent();
  if (zgl_packet_room(p, bytes)) return &p->pk;
  ++skips;
  return nullptr;
}

u32 pxy_packet_skips(void) { return skips; }
void pxy_packet_skip(void) { ++skips; }

bool pxy_queue_append(const u128 &row) {
  if (zglDirectQueueCount < 2 || !zglDirectQueueBuffer) {
    ++skips;
    PC_LOG_ONCE("pxy: a GS register write without a started queue: dropped");
    return false;
  }
  if (!queue_row_fits(zglDirectQueueCount + 1)) {
    // The queue stays as far as it is and goes with its exit.
    ++skips;
    PC_LOG_ONCE("pxy: the packet buffer is full: a GS register write dropped");
    return false;
  }
  zglDirectQueueBuffer[zglDirectQueueCount++] = row;
  return true;
}

void pxy_queue_forget(void) { queue_drop(); }

void pxy_packet_reset_for_tests(void) {
  zglPacketMode = -1;
  zglPacketMode3Flag = zglPacketMode4Flag = 0;
  pxyUploadedPacket = pxyBoneCachePacket = nullptr;
  pxyTextureTableCache = nullptr;
  pxyTextureChannelCache = -1;
  zglStudioSelectedIndex = 0;
  zglStudioSelectedCamera = nullptr;
  pxyCurrentDrawPass = 0;
  pxyAlphaRef = 117;
  pxyRotateFreeze = pxyFlushDone = pxyBlackFogFlag = pxyReflectionType = 0;
  pxySubmitCount = 0;
  pxyPartStyle = 0;
  pxyUploadMode = 0;
  std::memset(pxyBreakBlock, 0, sizeof pxyBreakBlock);
  zglDirectQueueBuffer = nullptr;
  zglDirectQueueCount = zglDirectQueueRefOffset = 0;
  skips = 0;
}

extern "C" {

const u128 vuStripGifTags[16] = {
    textured_strips.row[0],  textured_strips.row[1],  textured_strips.row[2],  textured_strips.row[3],
    textured_strips.row[4],  textured_strips.row[5],  textured_strips.row[6],  textured_strips.row[7],
    textured_strips.row[8],  textured_strips.row[9],  textured_strips.row[10], textured_strips.row[11],
    textured_strips.row[12], textured_strips.row[13], textured_strips.row[14], textured_strips.row[15]};
const u128 vuStripGifTagsUntextured[16] = {
    untextured_strips.row[0],  untextured_strips.row[1],  untextured_strips.row[2],  untextured_strips.row[3],
    untextured_strips.row[4],  untextured_strips.row[5],  untextured_strips.row[6],  untextured_strips.row[7],
    untextured_strips.row[8],  untextured_strips.row[9],  untextured_strips.row[10], untextured_strips.row[11],
    untextured_strips.row[12], untextured_strips.row[13], untextured_strips.row[14], untextured_strips.row[15]};
const u128 vuLayerGifTags[2] = {qw(0x00008000, 0x512E4000, 0x00041F2F, 0x512EC000),
                                qw(0x00008000, 0x51264000, 0x00041F2F, 0x5126C000)};
const u128 vuSmallStateTableReflection[2] = {qw(0x00008000, 0x51264000, 0x00041F2F, 0x5126C000),
                                             qw(0x00008000, 0x51264000, 0x00041F2F, 0x5126C000)};
const u128 vuThreeKickGifTags[2] = {qw(0x00008000, 0x512E4000, 0x0004F12F, 0x512EC000),
                                    qw(0x00008000, 0x512E4000, 0x0004F1F2, 0x512EC000)};
const u128 vuEmptyEndTag[1] = {qw(0x00008000, 0, 0, 0)};

u32 zglPacketMicrocodeEntry(s32 kind) {
  if (zglPacketMode < 0 || zglPacketMode >= PXY_MODES) return 0;
  const PxyProgramMode &m = pxyProgramModes[zglPacketMode];
  switch (kind) {
    case PXY_ENTRY_IMAGE: return (u32)(uintptr_t)m.image;
    case PXY_ENTRY_LENGTH: return image_qwc(m);
    case PXY_ENTRY_PART_DRAW: return m.partDraw / 8;
    case PXY_ENTRY_NARROW_KICK: return m.narrowKick / 8;
    case PXY_ENTRY_WIDE_KICK: return m.wideKick / 8;
    default: return 0;
  }
}

void nmlPacketAddTransMicrocode(const PxyDrawRecord *record) {
  const u32 status = record ? record->nmlRenderStatus : 0;
  const PxyModel *model = record ? record->pxyCurrentHeader : nullptr;
  s32 mode = 0;
  if (status & PXY_STATUS_CLIP_MASKED) mode = 2;
  else if (model && (model->flags & PXY_MODEL_PART_CULL)) mode = 1;
  else if (zglPacketMode4Flag) mode = 4;
  else if (zglPacketMode3Flag) mode = 3;
  if (mode != zglPacketMode) load_mode(mode);
}

void zglPacketSelectDefaultMode(void) {
  load_mode(0);
  if (program_loaded())
    if (Vif1Pk *pk = pxy_packet_room(16)) sceVif1PkAddCode(pk, mscal(PXY_ENTRY_NARROW_KICK));
  zglDirectQueueCount = 0;
}

void zglPacketModeReset(void) { zglPacketMode = -1; }
void zglPacketSetMode3Flag(s32 value) { zglPacketMode3Flag = value; }
void zglPacketSetMode4Flag(s32 value) { zglPacketMode4Flag = value; }

void nmlPacketAddWaitMicrocode(void) {
  if (Vif1Pk *pk = pxy_packet_room(16)) {
    sceVif1PkCnt(pk, 0);
    sceVif1PkAddCode(pk, PXY_VIF_FLUSH);
  }
}

void nmlPacketAddWaitMicrocodeIrq(void) {
  if (Vif1Pk *pk = pxy_packet_room(16)) {
    sceVif1PkCnt(pk, 0);
    sceVif1PkAddCode(pk, PXY_VIF_FLUSH_IRQ);
  }
}

void nmlPacketClrTextureCache(void) {
  pxyTextureTableCache = nullptr;
  pxyTextureChannelCache = -1;
}
void nmlPacketClrMatrixCache(void) { pxyBoneCachePacket = nullptr; }
void nmlPacketClrModelCache(void) { pxyUploadedPacket = nullptr; }

void zglPacketUploadVu1Data(const void *source, u32 quadwords, u32 address) {
  // NUM holds 255 rows here (256 would be written as 0); nothing below
  // 552 or past the end.
  if (!source || quadwords == 0 || quadwords > 255 || address < PXY_VU1_BONES || address + quadwords > 1024) {
    PC_LOG_ONCE("pxy: a VU1 upload of %u quadwords to %u is outside the renderer's memory: skipped", quadwords,
                address);
    ++skips;
    return;
  }
  Vif1Pk *pk = pxy_packet_room(32 + 16 * quadwords);
  if (!pk) return;
  sceVif1PkCnt(pk, 0);
  sceVif1PkOpenUpkCode(pk, address, PXY_VIF_UNPACK_V4_32, 1, 1);
  sceVif1PkAddUpkData128N(pk, source, s32(quadwords));
  sceVif1PkCloseUpkCode(pk);
}

void zglPacketInitVuState(void) {
  const sCamera *cam = zglStudioSelectedCamera;
  if (cam) {
    upload_row(qv(cam->viewportOffset), PXY_VU1_VIEW_TRANS);
    upload_row(qv(cam->viewportScale), PXY_VU1_VIEW_SCALE);
  } else {
    PC_LOG_ONCE("pxy: the VU1 state is laid out with no camera selected: the view rows are left as they are");
  }
  upload_rows(TEXFLUSH_PACKET, 2, PXY_VU1_TEXFLUSH_A);
  upload_rows(TEXFLUSH_PACKET, 2, PXY_VU1_TEXFLUSH_B);
  upload_rows(DEFAULT_AD_ROWS, 6, PXY_VU1_DEFAULT_AD);
  upload_row(ALPHA_ADD_ROW, PXY_VU1_ALPHA_ADD);
  upload_row(ALPHA_SUB_ROW, PXY_VU1_ALPHA_SUB);
  if (pxyReflectionType == 0) {
    upload_rows(vuStripGifTags, 16, PXY_VU1_STRIP_TAGS);
    upload_rows(vuLayerGifTags, 2, PXY_VU1_LAYER_TAGS);
  } else {
    upload_rows(vuStripGifTagsUntextured, 16, PXY_VU1_STRIP_TAGS);
    upload_rows(vuSmallStateTableReflection, 2, PXY_VU1_LAYER_TAGS);
  }
  upload_rows(vuThreeKickGifTags, 2, PXY_VU1_THREE_KICK_TAGS);
  upload_rows(vuEmptyEndTag, 1, PXY_VU1_END_TAG);
  upload_rows(CONSTANT_ROWS, 4, PXY_VU1_CONSTANTS);
  f32 f = 1.0f;
  if (cam && cam->fov < FOV_40_DEGREES) f = std::tan(HALF_40_DEGREES) / std::tan(0.5f * cam->fov);
  upload_row(qwf(f, f, f, f), PXY_VU1_FOV);
  upload_row(qv(pxyBreakBlock[0]), PXY_VU1_GLOBAL_COLOR);
  const u128 selectors[5] = {
      qw(2, 0x820, pc_f32_bits(-1.0f), pc_f32_bits(f)), qw(1, 0x208, pc_f32_bits(-1.0f), 0x6000),
      qw(1, 0x104, pc_f32_bits(1.0f), 0),               qw(0, 0x82, pc_f32_bits(-1.0f), 0x7000),
      qw(0, 0x41, pc_f32_bits(1.0f), 0),
  };
  upload_rows(selectors, 5, PXY_VU1_CLIP_SELECT);
  zglPacketSelectDefaultMode();
  nmlPacketGsInit();
  packet_gs_entry64(zgs::ZBUF_2, depth_buffer(false));
  nmlPacketAddGsFlush();
}

void zglPacketInitVuStateArg(void) { zglPacketInitVuState(); }

void zglPacketStateReset(void) {
  zglPacketMode = -1;
  nmlPacketClrTextureCache();
  nmlPacketClrModelCache();
  nmlPacketClrMatrixCache();
  zglPacketInitVuState();
}

void pxyResetGsState(void) {
  const u64 frame = u64(sRender.sRenderDisplayBase) | u64(u32(sRender.cameraScreenWidth) / 64) << 16 |
                    u64(u32(sRender.sRenderPsm)) << 24;
  nmlPacketGsInit();
  packet_gs_entry64(zgs::ZBUF_1, depth_buffer(true));
  packet_gs_entry64(zgs::ZBUF_2, depth_buffer(true));
  packet_gs_entry64(zgs::FBA_1, 0);
  packet_gs_entry64(zgs::FBA_1 + 1, 0);
  packet_gs_entry64(zgs::TEST_1, zgs::TEST_DEPTH_GEQUAL);
  packet_gs_entry64(zgs::TEST_2, zgs::TEST_DEPTH_GEQUAL);
  packet_gs_entry64(zgs::FRAME_1, frame);
  packet_gs_entry64(zgs::FRAME_2, frame);
  packet_gs_entry64(zgs::ALPHA_1, zgs::alpha(0, 2, 2, 1, 0x80));
  nmlPacketAddGsFlushWide();
}

void zglStudioSetScissor(void) {
  const sCamera *cam = zglStudioSelectedCamera;
  if (!cam) return;
  const s32 x0 = s32(cam->window.x), y0 = s32(cam->window.y), x1 = s32(cam->window.z), y1 = s32(cam->window.w);
  scissor_both(u32(x0), u32(x1 - 1), u32(y0), u32(y1 - 1));
}

void zglSetFullScreenScissor(void) {
  scissor_both(0, u32(sRender.cameraScreenWidth - 1), 0, u32(sRender.cameraScreenHeight - 1));
}

void zglStudioSelect(s32 index) {
  zglStudioSelectedIndex = index;
  zglStudioSelectedCamera = zglStudioSelectGetActiveCamera(index);
}

void pxyUpdateBreakRotation(s32 reflection) {
  pxyReflectionType = reflection != 0;
  f32 &angle = pxyBreakBlock[5].w;
  if (!pxyRotateFreeze) {
    angle += BREAK_STEP;
    if (angle >= BREAK_WRAP) angle -= BREAK_WRAP;
  }
  zglMatrixStackUnit();
  zglMatrixStackRotX(std::sin(angle));
  zglMatrixStackRotY(angle);
  zglMatrixStackSave((ZglMatrix *)&pxyBreakBlock[1]);
}

void pxySetRotateFreeze(s32 value) { pxyRotateFreeze = value; }
void pxySetAlphaRef(u32 value) { pxyAlphaRef = value; }
void pxySetDrawPass(s32 value) { pxyCurrentDrawPass = value; }
void pxySetBlackFogFlag(s32 value) { pxyBlackFogFlag = value; }
void pxySetFlushDone(void) { pxyFlushDone = 1; }
void pxyClearFlushDone(void) { pxyFlushDone = 0; }
void pxySetGlobalColor(const ZglVector *color) { std::memcpy(&pxyBreakBlock[0], color, 16); }

u32 nmlPacketGsInit(void) {
  queue_drop();
  ZglPacket *p = zglPacketGetCurrent();
  // Not reserved until it is closed, but started only where the heap's
  // rule would allow it.
  if (!p || !p->attrCursor || p->attrCursor >= heap_end(p) - PXY_HEAP_RESERVE) {
    zglDirectQueueBuffer = nullptr;
    ++skips;
    PC_LOG_ONCE("pxy: the packet heap is full: a GS register queue is not started");
    return 0;
  }
  zglDirectQueueBuffer = (u128 *)p->attrCursor;
  zglDirectQueueBuffer[0] = qw(0, 0, 0, PXY_VIF_DIRECT);
  zglDirectQueueBuffer[1] = qw(0x8000, 0x10000000, 0xE, 0);
  return zglDirectQueueCount = 2;
}

void packet_gs_entry64(u64 reg, u64 value) {
  if (zglDirectQueueCount < 2 || !zglDirectQueueBuffer) {
    ++skips;
    PC_LOG_ONCE("pxy: a GS register write without a started queue: dropped");
    return;
  }
  if (zglDirectQueueCount - 2 >= PXY_WIDE_WRITES) {
    // 552-807 holds no more: what is queued goes now.
    nmlPacketAddGsFlushWide();
    if (!nmlPacketGsInit()) return;
  }
  pxy_queue_append(u128{value, reg});
}

void nmlPacketAddGsFlush(void) { close_kick(false); }
void nmlPacketAddGsFlushWide(void) { close_kick(true); }

void *nmlPacketSetAttributeData(const void *source, u32 bytes) { return heap_copy(source, bytes); }
void *nmlPacketSetAttributeData16N(const void *source, s32 n) {
  return n < 0 ? nullptr : heap_copy(source, u64(n) * 16);
}
void *nmlPacketSetAttributeData64N(const void *source, s32 n) {
  return n < 0 ? nullptr : heap_copy(source, u64(n) * 64);
}
void *nmlPacketSetAttributeData64(const ZglMatrix *matrix) { return heap_copy(matrix, 64); }

void *nmlPacketSetAttributeAlloc16N(s32 n) { return n < 0 ? nullptr : heap_take(u64(n) * 16 + 16); }

void zglPacketAddRef(const void *address, u32 quadwords) { zglPacketAddRefOffset(address, quadwords, 0); }

void zglPacketAddRefOffset(const void *address, u32 quadwords, u32 code) {
  if (Vif1Pk *pk = pxy_packet_room(16)) sceVif1PkRef(pk, address, quadwords, 0, code, 0);
}

u32 zglRoundUpPow2(u32 n) {
  for (u32 v = 2; v <= 2048; v <<= 1)
    if (n <= v) return v;
  return 1;
}

u32 zglRoundUpLog2(u32 n) {
  for (u32 k = 1; k <= 11; ++k)
    if (n <= (1u << k)) return k;
  return 1;
}

u32 zglPsmBufferWidthEven(u32 width, u32 psm) {
  if (psm != zgs::PSMCT32 && psm != zgs::PSMT8 && psm != zgs::PSMT4) return 1;
  return 2 * (width / 128) + (width % 128 ? 2 : 0);
}

u32 zglPsmBufferWidth(u32 width, u32 psm) {
  switch (psm) {
    case zgs::PSMCT32: return (width + 63) / 64;
    case zgs::PSMT8: return width / 128 + 1;
    case zgs::PSMT4: return width / 256 + 1;
    default: return 1;
  }
}

void zglMatrixCopy_001D44C4(ZglMatrix *destination, const ZglMatrix *source) {
  std::memmove(destination, source, sizeof *destination);
}
void zglVectorZero_001D4508(ZglVector *v) { *v = ZglVector{0, 0, 0, 0}; }
void zglVectorSubXYZ_001D4530(ZglVector *out, const ZglVector *a, const ZglVector *b) {
  *out = ZglVector{a->x - b->x, a->y - b->y, a->z - b->z, a->w};
}

}  // extern "C"
