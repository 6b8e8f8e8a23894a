/*
 * Builds the VIF1 chain pieces that carry one part to VU1: its state rows, render flags, bone
 * matrices, texture images and its own vertex data. The record and part come from three scratchpad
 * cells, so pxy_cells_set has to run before the uploads. Code here that writes to the chain itself
 * first asks pxy_packet_room for space and gives up when refused. Bones and textures are
 * remembered in shared one-entry caches, and a part's pointers are checked against the model's
 * reach before a DMA tag refers to them.
 */
#include "game2/render/pxy_part.h"

#include <cstring>

#include "common/screen/gs_reg.h"
#include "game2/engine/render.h"
#include "game2/render/pxy_packet.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

namespace {

constexpr u32 FOGCOL = 0x3D;
constexpr f32 NO_FOG_LEVEL = 4080.0f;
constexpr u32 TEXTURE_DBW = 8;
constexpr u32 TOLD_MODELS = 16;

u32 addr_of(const void *p) { return (u32)(uintptr_t)p; }
u32 &cell(u32 at) { return *(u32 *)(uintptr_t)at; }

constexpr auto &qw = pxy_qw;
u32 fbits(f32 v) { return pc_f32_bits(v); }

// Models whose bad parts were told: one line a model.
struct Told {
  // A ring of sixteen. A seventeenth model replaces the oldest, which may then be logged again.
  // Empty slots are null, so a null model counts as already told and is never logged.
  const PxyModel *model[TOLD_MODELS];
  u32 next;
  bool first(const PxyModel *m) {
    for (const PxyModel *t : model)
      if (t == m) return false;
    model[next] = m;
    next = (next + 1) % TOLD_MODELS;
    return true;
  }
} told;

void bad_part(const PxyDrawRecord *r, const PxyPart *part, const char *why) {
  const PxyModel *m = r ? r->pxyCurrentHeader : nullptr;
  if (!told.first(m)) return;
  pc_log("pxy: the model \"%.31s\" at 0x%08x has a part at 0x%08x that %s: its parts like it are skipped",
         m ? m->name : "", addr_of(m), addr_of(part), why);
}

// Whether [p, p + bytes) lies in the model's reach.
bool in_model(const PxyModel *m, u32 reach, const void *p, u64 bytes) {
  // The subtraction is unsigned and wraps when p lies below the model, hence the separate address
  // comparison. Testing off first keeps reach - off from wrapping. With a reach of 0x100 and an
  // offset of 0xF0, 16 bytes pass and 17 do not.
  const u64 off = u64(addr_of(p)) - addr_of(m);
  return addr_of(p) >= addr_of(m) && off <= reach && bytes <= reach - off;
}

// The part as one of the record's own model's parts.
bool part_of_model(const PxyDrawRecord *r, const PxyPart *part) {
  // The pointer must fall on a whole PxyPart step from pxyParts, so an address in the middle of a
  // part is refused as well.
  const PxyModel *m = r->pxyCurrentHeader;
  if (!m || !r->pxyParts || !part) return false;
  const u64 off = u64(addr_of(part)) - addr_of(r->pxyParts);
  return addr_of(part) >= addr_of(r->pxyParts) && off % sizeof(PxyPart) == 0 &&
         off / sizeof(PxyPart) < u64(m->partCount);
}

s32 studio_index() { return zglStudioSelectedIndex >= 0 && zglStudioSelectedIndex < 4 ? zglStudioSelectedIndex : -1; }

// The per-camera fog level (times 16; 4080 no fog).
s32 fog_level(const PxyDrawRecord *r, const PxyPart *part) {
  // The part's node may override the record's limit through a table of four levels per node: node
  // 5 on camera 2 reads element 22. With no camera selected the level is the no-fog one.
  const s32 k = studio_index();
  if (k < 0) return s32(NO_FOG_LEVEL);
  const s32 limits[4] = {r->pxyColorLimitR, r->pxyColorLimitG, r->pxyColorLimitB, r->pxyColorLimitA};
  s32 level = limits[k];
  if (r->pxyGeometryFogFactors && part && part->node >= 0) level = r->pxyGeometryFogFactors[part->node * 4 + k];
  return level;
}

void open_cnt(Vif1Pk *pk) { sceVif1PkCnt(pk, 0); }

void unpack(Vif1Pk *pk, const void *rows, u32 n, u32 address) {
  // CL and WL of 1 make the rows land at consecutive addresses. The caller must have opened a CNT
  // tag and reserved room for the code and the rows.
  sceVif1PkOpenUpkCode(pk, address, PXY_VIF_UNPACK_V4_32, 1, 1);
  sceVif1PkAddUpkData128N(pk, rows, s32(n));
  sceVif1PkCloseUpkCode(pk);
}

// The five quadwords before an image: the register tag and the transfer
// registers for a host-to-local upload of width x height at dbp.
void load_image_head(u128 q[5], u32 dbp, u32 width, u32 height) {
  // The tag counts the four A+D rows after it. TRXDIR comes last because writing it starts the
  // transfer, which by then needs the other three registers.
  q[0] = u128{gif_tag_lo(4, false, GIF_FLG_PACKED, 1), GIF_REG_AD};
  q[1] = zgs::ad(zgs::BITBLTBUF, zgs::bitbltbuf(0, 0, 0, dbp, TEXTURE_DBW, zgs::PSMCT32));
  q[2] = zgs::ad(zgs::TRXPOS, 0);
  q[3] = zgs::ad(zgs::TRXREG, zgs::trxreg(width, height));
  q[4] = zgs::ad(zgs::TRXDIR, zgs::TRXDIR_HOST_TO_LOCAL);
}

// A texture list's image, usable when its size and destination are sane
// (the block's check has already placed its data inside the block).
bool image_ok(const TxyImage &img, u32 dbp) {
  // A count of zero must not get through: DIRECT reads 0 as 65536 quadwords.
  return img.width > 0 && img.height > 0 && img.width <= 2048 && img.height <= 2048 && dbp < zgs::BLOCKS &&
         img.qwc > 0 && img.qwc <= 0xFFFF;  // one REF, one DIRECT
}

}  // namespace

PxyDrawRecord *pxy_cell_record(void) { return (PxyDrawRecord *)(uintptr_t)cell(PXY_CELL_RECORD); }
PxyPart *pxy_cell_part(void) { return (PxyPart *)(uintptr_t)cell(PXY_CELL_PART); }
u32 pxy_cell_marker(void) { return cell(PXY_CELL_MARKER); }
void pxy_cells_set(PxyDrawRecord *record, PxyPart *part, u32 marker) {
  cell(PXY_CELL_RECORD) = addr_of(record);
  cell(PXY_CELL_PART) = addr_of(part);
  cell(PXY_CELL_MARKER) = marker;
}

bool pxy_part_data(const PxyDrawRecord *r, const PxyPart *part, const void **data, u32 *qwc) {
  // The checks go from part to directory row to data, since each one reads through what the one
  // before has proved. The outputs are written on success alone.
  if (!r || !part_of_model(r, part)) {
    bad_part(r, part, "is not one of its parts");
    return false;
  }
  const PxyModel *m = r->pxyCurrentHeader;
  const u32 reach = pxy_model_reach(m);
  const PxyGeometry *g = r->pxyHeaderTable3C && part->geometry >= 0 ? r->pxyHeaderTable3C + part->geometry : nullptr;
  if (!g || !in_model(m, reach, g, sizeof *g)) {
    bad_part(r, part, "names no row of its data directory");
    return false;
  }
  const u8 *at = (const u8 *)m + g->offset;
  // DMA addresses whole quadwords, so the offset must be a multiple of 16. The length is widened
  // to 64 bits before it is multiplied.
  if ((g->offset & 15u) || g->qwc == 0 || g->offset > reach || !in_model(m, reach, at, u64(g->qwc) * 16)) {
    bad_part(r, part, "has VU1 data outside the model");
    return false;
  }
  *data = at;
  *qwc = g->qwc;
  return true;
}

void pxy_part_reset_for_tests(void) { told = Told{}; }

extern "C" {

void pxyUploadPartState(void) {
  const PxyDrawRecord *r = pxy_cell_record();
  const PxyPart *part = pxy_cell_part();
  if (!r || !part) return;
  s32 style = pxyPartStyle;
  // Style 0 turns into 1 for a record with zero transparency or in near fade; other styles go
  // through unchanged.
  if (style == 0 && (r->pxyReflTransparency == 0.0f || (r->pxyRenderLevel & PXY_LEVEL_NEAR_FADE))) style = 1;
  const s32 s = part->shading;
  f32 x = 1.0f;
  s32 y = 0;
  // Shading 1 sends -1.0 and 1, shading 2 sends 1.0 and 2, and anything above 3 keeps 1.0 and 0.
  if (s <= 3) {
    y = s;
    x = s <= 1 ? -1.0f : 1.0f;
  }
  const u128 rows[2] = {qw(fbits(x), u32(y), fbits(4.0f), u32(style)), qw(pxy_cell_marker(), 0, 0, 0)};
  zglPacketUploadVu1Data(&rows[0], 1, PXY_VU1_PART_STATE);
  zglPacketUploadVu1Data(&rows[1], 1, PXY_VU1_PART_MARKER);
}

// The same two rows without reading the cells, for state that belongs to no part: the marker is
// zero and the style is not raised to 1.
void pxyUploadPartStateDefault(void) {
  const u128 rows[2] = {qw(fbits(-1.0f), 0, fbits(4.0f), u32(pxyPartStyle)), qw(0, 0, 0, 0)};
  zglPacketUploadVu1Data(&rows[0], 1, PXY_VU1_PART_STATE);
  zglPacketUploadVu1Data(&rows[1], 1, PXY_VU1_PART_MARKER);
}

void pxyUploadRenderFlags(u32 modeFlags) {
  const PxyDrawRecord *r = pxy_cell_record();
  if (!r) return;
  const PxyPart *part = pxy_cell_part();
  const u32 status = r->nmlRenderStatus;
  const u32 modelFlags = r->pxyCurrentHeader ? r->pxyCurrentHeader->flags : 0;
  const s32 level = fog_level(r, part);
  // The later test wins when both mode flags are set. With a shadow alpha of 0.5 and a scale of
  // 0.8 it gives 1 - 0.4 = 0.6.
  f32 alpha = (modeFlags & 8) ? 1.0f : r->pxyCircleShadowScale;
  if (modeFlags & 0x1000000) alpha = 1.0f - r->pxyShadowAlpha * r->pxyCircleShadowScale;
  f32 colour = r->pxyCircleShadowScale * r->pxyReflTransparency;
  // A level of 2040 halves the colour and 4080 leaves it as it is. Models flagged for part culling
  // are not scaled.
  if ((status & PXY_STATUS_FOG) && !(modelFlags & PXY_MODEL_PART_CULL)) colour = f32(level) / NO_FOG_LEVEL * colour;
  u32 bits = 0;
  if (modeFlags & 8) bits |= 0x4;
  if (modeFlags & 4) bits |= 0x8;
  if (pxyCurrentDrawPass == 1) bits |= 0x10;
  if (status & PXY_STATUS_FOG) bits |= 0x2;
  if (status & 0x20000000) bits |= 0x20;
  if (status & PXY_STATUS_HUMAN) bits |= 0x40;
  if (status & PXY_STATUS_STENCIL_ALPHA) bits |= 0x80;
  // One output bit for two cases: clip angle together with stencil, or the clip pair alone, which
  // the shadow pass sets for its height band.
  if (((status & PXY_STATUS_CLIP_ANGLE) && (status & PXY_STATUS_STENCIL)) || (status & PXY_STATUS_CLIP_PAIR))
    bits |= 0x200;
  if (status & (PXY_STATUS_SHADOW_MAP_ENTRY | PXY_STATUS_TEX_MAP_CIRCLE)) bits |= 0x400;
  if (status & PXY_STATUS_CLIP_MASKED) bits |= 0x1000;
  if (r->pxyRenderLevel & 0x1) bits |= 0x100;
  if (pxyBlackFogFlag) bits |= 0x800;
  const f32 fade = r->pxyFadeAlpha;
  const u128 rows[2] = {qw(bits, u32(level), fbits(colour), fbits(alpha)), qw(fbits(fade), fbits(fade), fbits(fade), 0)};
  zglPacketUploadVu1Data(&rows[0], 1, PXY_VU1_RENDER_FLAGS);
  zglPacketUploadVu1Data(&rows[1], 1, PXY_VU1_FADE);
}

void pxyUploadBoneMatrices(void) {
  PxyDrawRecord *r = pxy_cell_record();
  if (!r || !r->pxyCurrentHeader) return;
  const s32 n = r->pxyCurrentHeader->jointCount;
  if (n <= 0) return;
  if (n > s32(PXY_MAX_BONES)) {
    // Each part carries its own palette of at most 64 joints.
    const PxyPart *part = pxy_cell_part();
    if (!part_of_model(r, part) || !r->pxyHeaderTable6C || !r->pxyJointMatrices) return;
    const PxyNode &node = r->pxyHeaderTable6C[part->node];
    u32 k = 0;
    while (k < PXY_MAX_BONES && node.palette[k]) ++k;
    if (!k) return;
    Vif1Pk *pk = pxy_packet_room(16 + k * (16 + 64));
    if (!pk) return;
    open_cnt(pk);
    for (u32 i = 0; i < k; ++i) {
      const u32 joint = node.palette[i];
      // Joint n itself is valid, as the matrix read is joint - 1. A skipped entry still uses up
      // its slot, so later bones keep the VU1 address their palette position implies.
      if (joint > u32(n)) continue;  // outside the model's joints
      unpack(pk, &r->pxyJointMatrices[joint - 1], 4, PXY_VU1_BONES + 4 * i);
    }
    return;
  }
  if (r != pxyBoneCachePacket && r->pxyJointMatrices) {
    const u32 rows = 4 * u32(n);
    Vif1Pk *pk = pxy_packet_room(16 + 32 + rows * 16);
    // Leaving before the cache is set lets the next part of this record try the upload again.
    if (!pk) return;
    open_cnt(pk);
    // 64 joints fill the bone area exactly: 252 rows from 552 and 4 from 804, ending just before
    // the constants at 808.
    if (rows == 256) {
      // An UNPACK's NUM holds 255 rows here: the last bone goes in a second.
      unpack(pk, r->pxyJointMatrices, 252, PXY_VU1_BONES);
      unpack(pk, &r->pxyJointMatrices[63], 4, PXY_VU1_BONES + 252);
    } else {
      unpack(pk, r->pxyJointMatrices, rows, PXY_VU1_BONES);
    }
  }
  pxyBoneCachePacket = r;
}

void pxyDrawPartData(void) {
  const PxyDrawRecord *r = pxy_cell_record();
  const void *data = nullptr;
  u32 qwc = 0;
  // Both refusals come before anything is appended, so a bad part or a full packet leaves no
  // half-written draw.
  if (!pxy_part_data(r, pxy_cell_part(), &data, &qwc)) return;
  Vif1Pk *pk = pxy_packet_room(48);
  if (!pk) return;
  open_cnt(pk);
  sceVif1PkAddCode(pk, PXY_VIF_MSCAL | zglPacketMicrocodeEntry(PXY_ENTRY_PART_DRAW));
  // The REF carries no VIF codes in its tag, so the data must bring their own.
  sceVif1PkRef(pk, data, qwc, 0, 0, 0);
  nmlPacketAddWaitMicrocode();
}

void nmlPacketAddTexture(void) {
  const PxyDrawRecord *r = pxy_cell_record();
  const PxyPart *part = pxy_cell_part();
  if (!r || !part) return;
  TxyBlock *t = r->pxyTxyBlock;
  if (!t) return;
  const s32 layer = part->layer;
  // On a hit the fog colour is not sent either; it travels with a texture change.
  if (t == pxyTextureTableCache && layer == pxyTextureChannelCache) return;
  // The base counts 2048-word pages and the transfer wants 64-word blocks, 32 to a page: base 100
  // becomes block 3200.
  nmlPacketTextureTrans(t, layer, u32(sRender.sRenderTextureBase) * 32);
  ++pxySubmitCount;
  const ZglVector &fog = r->pxyFogColor;
  // The range test precedes the cast because converting an out-of-range float is undefined. The
  // mask keeps the low byte, so 300 becomes 44.
  auto byte = [](f32 v) { return u32(v >= 0.0f && v < 4294967296.0f ? u32(v) : 0) & 0xFF; };  // NaN: 0
  nmlPacketGsInit();
  packet_gs_entry64(FOGCOL, byte(fog.x) | byte(fog.y) << 8 | byte(fog.z) << 16);
  // Follows the image transfer so that the GS drops texels it had buffered from the old contents.
  packet_gs_entry64(zgs::TEXFLUSH, 0);
  nmlPacketAddGsFlush();
  pxyTextureTableCache = t;
  pxyTextureChannelCache = layer;
}

void nmlPacketTextureTrans(const TxyBlock *block, s32 channel, u32 base) {
  if (!block || channel < 0 || u32(channel) >= block->channelCount) return;
  if (!pxy_texture_check(const_cast<TxyBlock *>(block))) return;
  const u8 *b = (const u8 *)block;
  u32 list = 0;
  std::memcpy(&list, b + sizeof(TxyBlock) + 4u * u32(channel), 4);
  // The table after the block header holds one byte offset per channel, and 0 means the channel
  // has no list.
  if (!list) return;
  u32 n = 0;
  std::memcpy(&n, b + list + TXY_LIST_COUNT, 4);
  const TxyImage *images = (const TxyImage *)(b + list + TXY_LIST_HEAD);
  // Runs from the last image to the first and does nothing for an empty list. An unusable image is
  // passed over, while a full packet ends the transfer.
  for (u32 i = n; i-- > 0;) {
    const TxyImage &img = images[i];
    const u32 dbp = (base + img.dest) & 0xFFFF;
    if (!image_ok(img, dbp)) {
      PC_LOG_ONCE("pxy: the texture block at 0x%08x has an image of %d x %d at block %u: not transferred",
                  addr_of(block), img.width, img.height, dbp);
      continue;
    }
    Vif1Pk *pk = pxy_packet_room(16 + 16 + 5 * 16 + 16 + 16);
    if (!pk) return;
    u128 head[5];
    load_image_head(head, dbp, u32(img.width), u32(img.height));
    open_cnt(pk);
    // Waits for the running VU1 program and its GIF output, so texture memory is not overwritten
    // while earlier parts still draw from it.
    sceVif1PkAddCode(pk, PXY_VIF_FLUSH);
    sceVif1PkOpenDirectCode(pk, 0);
    sceVif1PkAddDirectDataN(pk, head, 5);
    sceVif1PkCloseDirectCode(pk);
    // The data are GIF data (their IMAGE tag first): sent DIRECT.
    sceVif1PkRef(pk, b + img.data, img.qwc, 0, PXY_VIF_DIRECT | img.qwc, 0);
  }
  // Leaves a CNT tag open after the last REF for the codes that follow.
  if (Vif1Pk *pk = pxy_packet_room(16)) open_cnt(pk);
}

}  // extern "C"
