/*
 * Draws the renderer's model batches for one camera into the frame packet, in two halves selected
 * by S.pxyDrawPass: batches in pass 0, then their table B pairs in pass 1. The pass functions walk
 * the overlay, sorted or separate batches and hand each to a batch function. That function first
 * seeds the shared draw cursor with the batch, then updates it part by part before the upload
 * calls. Frame write masks are changed through small GS queues and put back to write-all at the
 * end of each batch. Before each batch the packet's fill is checked, and a full packet ends the
 * pass early.
 */
#include "game2/render/pxy_draw.h"

#include "common/screen/gs_reg.h"
#include "game2/engine/render.h"
#include "game2/render/pxy_batch.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_packet.h"
#include "game2/render/pxy_part.h"
#include "game2/render/pxy_shadow.h"
#include "game2/render/pxy_upload.h"
#include "platform/console/log.h"

namespace {

PxyState &S = pxyState;
// Counts the positive answers of pxy_draw_packet_full, so it measures cut passes and not the
// number of models left out.
u32 cuts;

constexpr f32 PACKET_LIMIT = 85.0f;
constexpr u32 MASK_ALL = 0xFFFFFFFF, MASK_ALPHA = 0xFF000000;
// TEST_UNMARKED is TEST_MARKED plus 0x4000, the destination alpha test: the source pixel must pass
// the same alpha test, and the pixel already in the frame must have its alpha top bit clear.
constexpr u32 TEST_ALWAYS = 0x30000, TEST_GEQUAL = 0x50000, TEST_MARKED = 0x3080B, TEST_UNMARKED = 0x3480B;
constexpr u32 PRIM_UV_SPRITE = 0x116, PRIM_BLENDED_UV_SPRITE = 0x156;
constexpr u64 BILINEAR = 0x60;
constexpr u64 HALO_BLEND = 0x64 | u64(0x28) << 32;  // (Cs - Cd) x 40 / 128 + Cd
constexpr u32 GREY = 0x80808080, GREY_CLEAR = 0x00808080;
constexpr u32 STATE_SCREEN_SAMPLE = 4096;
constexpr s32 SECOND_MASK_NODES = 256;
constexpr u32 PART_NOT_FRAME_MASKED = 0x800;  // kept out of the frame-mask pass

u32 addr_of(const void *p) { return (u32)(uintptr_t)p; }
void put(u32 reg, u64 value) { packet_gs_entry64(reg, value); }

s32 camera() { return zglStudioSelectedIndex; }

// The record's FBMSK: 0 every channel, -1 depth only.
u32 record_mask(const PxyDrawRecord *r) { return r ? r->pxyVisibleOverride : 0; }

// Reads b->record unchecked, so drawable tests it first. Passes without a case of their own, the
// main pass among them, take any batch; their parts are sorted out later in selected.
bool pass_takes(s32 pass, const PxyBatch *b) {
  const PxyDrawRecord *r = b->record;
  switch (pass) {
    case PXY_PASS_SOURCE: return (r->nmlRenderStatus & PXY_STATUS_SOURCE_PASS) || (b->flags & PXY_BATCH_SOURCE);
    case PXY_PASS_REFLECTION: return b->flags & PXY_BATCH_REFLECTION;
    case PXY_PASS_GLOW: return b->flags & PXY_BATCH_GLOW;
    default: return true;
  }
}

bool drawable(s32 pass, const PxyBatch *b) { return b && b->record && pass_takes(pass, b) && pxy_camera_draws(b->record); }

// The next batch of the sorted list (table A indices), or null.
PxyBatch *next_sorted(const PxyBatch *b) {
  // Links are indices, not pointers. A negative or too large index ends the list.
  const s32 n = b->next;
  return n >= 0 && n < PXY_BATCHES ? &S.tableA.batch[n] : nullptr;
}

// The sorted list from its head; a list that loops (bad links) ends after
// every batch was seen once.
template <class F>
void each_sorted(F f) {
  // The callback returns true to go on and false to stop the walk.
  s32 left = PXY_BATCHES;
  for (PxyBatch *b = S.pxyFirstBatch; b && left-- > 0; b = next_sorted(b))
    if (!f(b)) return;
}

void set_draw_pass(s32 pass) {
  S.pxyDrawPass = pass;
  pxySetDrawPass(pass);
}

// Null for an index outside the table or an entry lacking its part or record, so callers skip
// holes and don't end the batch there.
PxyDrawEntry *entry_at(const PxyBatch *b, s32 i) {
  const s32 at = b->first + i;
  if (at < 0 || at >= PXY_DRAW_ENTRIES) return nullptr;
  PxyDrawEntry *e = &pxyDrawEntryTable[at];
  return e->part && e->record ? e : nullptr;
}

// Whether the part's visibility byte has the camera's bit.
bool part_seen(const PxyDrawRecord *r, const PxyPart *part, u8 bit) {
  // Example: 20 parts give 20 / 16 + 1 = 2 quadwords, so visibility indexes 0 to 31 are read and
  // 32 counts as unseen. Missing flags or a missing model also mean unseen.
  const PxyModel *m = r->pxyCurrentHeader;
  if (!r->pxyPartVisibilityFlags || !m || part->visibility < 0) return false;
  // The array holds part count / 16 + 1 quadwords.
  if (part->visibility >= (m->partCount / 16 + 1) * 16) return false;
  return r->pxyPartVisibilityFlags[part->visibility] & bit;
}

// One bit per node in 32-bit words: node 37 is bit 5 of word 1. Nodes from 256 up count as outside
// the mask, which keeps the read within eight words.
bool node_in_mask(const void *mask, s32 node) {
  if (node < 0 || node >= SECOND_MASK_NODES) return false;
  return ((const u32 *)mask)[node / 32] >> (node % 32) & 1;
}

// Must run before any cursor_part of the batch. Assigning a fresh cursor also clears
// lastViewRecord, so the batch's first part sends its view matrices again.
void cursor_batch(s32 pass, PxyBatch *b, u32 base, u32 extra) {
  PxyDrawCursor *c = pxy_draw_cursor();
  *c = PxyDrawCursor{};
  c->entry = addr_of(b->first >= 0 && b->first < PXY_DRAW_ENTRIES ? &pxyDrawEntryTable[b->first] : nullptr);
  c->batchFlags = b->flags;
  c->count = b->count;
  c->record = addr_of(b->record);
  c->pass = pass;
  c->recordStatus = b->record->nmlRenderStatus;
  // Camera 2 gives bit 4. The & 3 keeps the shift in range even if the selected index is negative.
  c->cameraBit = u8(1u << (camera() & 3));
  c->extraMask = extra;
  c->frameBase = base;
  c->batch = addr_of(b);
}

void cursor_part(s32 i, PxyDrawEntry *e) {
  PxyDrawCursor *c = pxy_draw_cursor();
  c->entry = addr_of(e);
  c->index = i;
  c->record = addr_of(e->record);
  c->part = addr_of(e->part);
  c->partFlags = e->part->flags;
  c->recordStatus = e->record->nmlRenderStatus;
  // Cleared for each part, so a marker set by draw_selected_part doesn't carry over to the next
  // one.
  c->marker = 0;
}

// View matrices go again for a batch that asks, or a record not yet sent.
void views_if_needed() {
  PxyDrawCursor *c = pxy_draw_cursor();
  // Consecutive parts of one record share a single upload, unless the batch asks for node
  // matrices; then each part sends them.
  if (!(c->batchFlags & PXY_BATCH_NODE_MATRICES) && c->lastViewRecord == c->record) return;
  pxyUploadViewMatrices();
  c->lastViewRecord = c->record;
}

void render_flags_if_needed() {
  const PxyDrawCursor *c = pxy_draw_cursor();
  if (c->batchFlags & PXY_BATCH_FOG_FACTORS) pxyUploadRenderFlags(c->recordStatus & PXY_STATUS_STENCIL);
}

void texture_unless_skipped() {
  if (!(S.pxyFlags & PXY_FRAME_SKIP_TEXTURE_UPLOAD)) nmlPacketAddTexture();
}

void send_record_state(PxyDrawRecord *r, u32 modeFlags) {
  pxyUploadPacketState(modeFlags, r);
  nmlPacketAddTransMicrocode(r);
}

// One part of the selective loop with its own frame masks and alpha.
void draw_selected_part(s32 i, PxyDrawEntry *e, u32 base, u32 mask) {
  const u32 f = e->part->flags;
  // Parts that are both not glued and without shadow are left out here, unless they bring their
  // own masks.
  if ((f & PXY_PART_NOT_GLUED) && (f & PXY_PART_NO_SHADOW) && !(f & PXY_PART_OWN_MASKS)) return;
  cursor_part(i, e);
  // Clears the alpha top bits before this part's own GS queue is opened. In draw pass 0 neither
  // this nor the depth clear at the end runs.
  if (S.pxyDrawPass == 1 && (f & PXY_PART_GLUED_START)) pxyClearFrameAlphaMsb(mask, base);
  nmlPacketGsInit();
  if (f & PXY_PART_OWN_MASKS) {
    // Without shadow, context 1 writes colour but not alpha and context 2 writes no channel.
    // Otherwise both contexts have all channels masked, and the marker records that for the part.
    if (f & PXY_PART_NO_SHADOW) {
      put(zgs::FRAME_1, pxy_frame(base, MASK_ALPHA));
      put(zgs::FRAME_2, pxy_frame(base, MASK_ALL));
    } else {
      put(zgs::FRAME_1, pxy_frame(base, MASK_ALL));
      put(zgs::FRAME_2, pxy_frame(base, MASK_ALL));
      pxy_draw_cursor()->marker = 1;
    }
  }
  put(zgs::FBA_1, (f & PXY_PART_SEEN_40) ? 1 : u64(S.pxyAlphaCorrectionFlag));
  nmlPacketAddGsFlush();
  texture_unless_skipped();
  pxyUploadBoneMatrices();
  views_if_needed();
  render_flags_if_needed();
  pxyUploadPartState();
  pxyDrawPartData();
  // The masks above stay in the GS registers, so without this the following parts would be drawn
  // with them.
  if (f & PXY_PART_OWN_MASKS) pxy_send_frame_pair(base, mask);
  if (S.pxyDrawPass == 1 && (f & PXY_PART_CLEAR_DEPTH)) pxyClearDepthByFrameAlpha(mask, base);
}

// Whether the selective loop of `pass` draws the part; `stop` when the
// pass takes nothing of the batch.
bool selected(s32 pass, const PxyBatch *b, const PxyDrawEntry &e, u8 bit, bool &stop) {
  const PxyDrawRecord *r = e.record;
  const PxyPart *part = e.part;
  if (!part_seen(r, part, bit)) return false;
  const u32 f = part->flags;
  // Works both ways: the reflection pass refuses ordinary parts, and the other passes refuse
  // reflection-only ones. The glow test below does the same.
  if ((pass == PXY_PASS_REFLECTION) != bool(f & PXY_PART_REFLECTION_ONLY)) return false;
  if ((pass == PXY_PASS_GLOW) != bool(f & PXY_PART_GLOW_ONLY)) return false;
  const bool source = (r->nmlRenderStatus & PXY_STATUS_SOURCE_PASS) || (f & PXY_PART_SOURCE);
  const void *mask = r->pxySecondPartMask;
  const bool in_mask = mask && node_in_mask(mask, part->node);
  // The batch lacks the separate flag, so none of its remaining parts can qualify and the caller
  // leaves the loop.
  if (pass == PXY_PASS_SEPARATE && !(b->flags & PXY_BATCH_SEPARATE)) {
    stop = true;
    return false;
  }
  // The two returns are exact opposites, so a part goes either to the source pass or to the
  // others, never both. Example: a source part whose node is in the second mask is refused by the
  // source pass and taken by the main pass; with its node outside the mask it is the other way
  // round.
  if (pass == PXY_PASS_SOURCE) return mask ? !in_mask && source : source;
  return mask ? in_mask || !source : !source;
}

// The pair sequence of a translucent batch (table B) whose table A batch is `a`.
void draw_pair(s32 pass, PxyBatch *a, PxyBatch *pair, u32 base) {
  // Depth goes first, then the screen-sampled parts, then the blended batch. The frame-mask parts
  // come from the table A batch and run in draw pass 0, which keeps draw_selected_part from
  // clearing frame alpha or depth; the former draw pass is put back afterwards.
  if (pass == PXY_PASS_MAIN || pass == PXY_PASS_GLOW || pass == PXY_PASS_SOURCE) {
    pxyDrawZwriteParts(pair, base);
    pxyDrawScreenSampledParts(pair, base);
    pxyDrawBatch(pass, pair, base, 0);
    const s32 was = S.pxyDrawPass;
    set_draw_pass(0);
    pxyDrawFrameMaskParts(a, base);
    set_draw_pass(was);
  } else {
    pxyDrawBatch(pass, pair, base, 0);
  }
}

// The sorted list's pairs whose records `want` picks; false when the
// packet filled.
template <class F>
bool draw_sorted_pairs(s32 pass, u32 base, F want) {
  bool go_on = true;
  each_sorted([&](PxyBatch *a) {
    PxyDrawRecord *r = a->record;
    PxyBatch *pair = a->pair;
    // Skipped records return true so that the walk continues; only a full packet stops it and
    // turns the result false.
    if (!r || !pair || (r->nmlRenderStatus & PXY_STATUS_CULLED) || (r->pxyStateFlags & 1) || !want(r)) return true;
    if (!drawable(pass, pair)) return true;
    if (pxy_draw_packet_full()) return go_on = false;
    draw_pair(pass, a, pair, base);
    return true;
  });
  return go_on;
}

void hook(PxyDrawHook h, s32 pass) {
  if (h && pass == PXY_PASS_MAIN) h(camera(), S.pxyDrawPass);
}

// Texture coordinates come in sixteenths of a texel, positions in whole pixels that are scaled
// here: x = 2048 becomes 32768. Depth is 0, so callers set a depth test that lets the sprite
// through.
void sprite(u32 u0, u32 v0, s32 x0, s32 y0, u32 u1, u32 v1, s32 x1, s32 y1) {
  put(zgs::UV, zgs::uv(u0, v0));
  put(zgs::XYZ2, zgs::xyz2(u32(x0 * 16), u32(y0 * 16), 0));
  put(zgs::UV, zgs::uv(u1, v1));
  put(zgs::XYZ2, zgs::xyz2(u32(x1 * 16), u32(y1 * 16), 0));
}

// Frame bases count blocks 32 times larger than texture bases do, so frame base 70 is texture base
// 2240. The 8 is a buffer width of 512 pixels, and the two 9s give a 512 x 512 texture.
u64 frame_as_texture(u32 base) { return zgs::tex0(base * 32, 8, zgs::PSMCT32, 9, 9, 1, 0, 0, 0, 0); }

// After a drop-pass batch: its marked pixels keep their colour, the others
// take a band copy in which blended, shifted copies of the marked pixels
// spread into their neighbourhood.
void drop_post_process(u32 base) {
  const s32 W = sRender.cameraScreenWidth, H = sRender.cameraScreenHeight, w = W / 2, h = H / 2;
  const u32 texture = sRender.sRenderTextureBase;
  // With h = 0 the loop below would never advance.
  if (h <= 0) return;
  const u32 W16 = u32(W * 16);
  // The work goes in half-height bands: for H = 448, m is 0 and then 224. Each band is copied to
  // the same upper half of the texture buffer, worked on there and written back to its own place.
  for (s32 m = 0; m < H; m += h) {
    const u32 m16 = u32(m * 16), mh16 = u32((m + h) * 16);
    auto copy_sprite = [&] { sprite(0, m16, 2048 - w, 2048 - h, W16, mh16, 2047 - w + W, 2047); };
    nmlPacketGsInit();
    put(zgs::FRAME_1, pxy_frame(texture, 0));
    put(zgs::TEXFLUSH, 0);
    put(zgs::ZBUF_1, pxy_zbuf(false));
    put(zgs::CLAMP_1, 0);
    // This first copy takes all pixels with vertex alpha 0. The second repeats it only for marked
    // pixels, with alpha 0x80 and FBA on, so that just those carry the mark in the copy.
    put(zgs::RGBAQ, zgs::rgbaq(GREY_CLEAR, 1.0f));
    put(zgs::TEST_1, TEST_ALWAYS);
    put(zgs::TEX0_1, frame_as_texture(base));
    put(zgs::TEX1_1, 0);
    put(zgs::PRIM, PRIM_UV_SPRITE);
    copy_sprite();
    put(zgs::RGBAQ, zgs::rgbaq(GREY, 1.0f));
    put(zgs::TEST_1, TEST_MARKED);
    put(zgs::TEX1_1, BILINEAR);
    put(zgs::FBA_1, 1);
    nmlPacketAddGsFlushWide();

    nmlPacketGsInit();
    // TEX0_1, TEST_MARKED and the FBA setting of the previous queue still hold here; the blend
    // applies on top of them.
    put(zgs::ALPHA_1, HALO_BLEND);
    put(zgs::PRIM, PRIM_BLENDED_UV_SPRITE);
    // The four sprites shift the band by two pixels right, left, up and down. For the left shift u
    // starts at 41 = 9 + 2 x 16, two texels further in, and the right edge ends at 2046 instead of
    // 2048.
    sprite(9, m16 + 9, 2050 - w, 2048 - h, W16 - 23, mh16 + 9, 2048 - w + W, 2048);
    sprite(41, m16 + 9, 2048 - w, 2048 - h, W16 + 9, mh16 + 9, 2046 - w + W, 2048);
    sprite(8, m16 + 41, 2048 - w, 2048 - h, W16 + 8, mh16 + 9, 2048 - w + W, 2046);
    sprite(8, m16 + 9, 2048 - w, 2050 - h, W16 + 8, mh16 - 32 + 9, 2048 - w + W, 2048);
    nmlPacketAddGsFlushWide();

    nmlPacketGsInit();
    // Draws the marked pixels once more, unshifted and unblended, because the shifted copies have
    // also blended over them.
    put(zgs::FBA_1, 0);
    put(zgs::RGBAQ, zgs::rgbaq(GREY, 1.0f));
    put(zgs::TEST_1, TEST_MARKED);
    put(zgs::TEX1_1, 0);
    put(zgs::PRIM, PRIM_UV_SPRITE);
    copy_sprite();
    nmlPacketAddGsFlushWide();

    nmlPacketGsInit();
    put(zgs::FRAME_1, pxy_frame(base, 0));
    put(zgs::TEXFLUSH, 0);
    put(zgs::RGBAQ, zgs::rgbaq(GREY, 1.0f));
    put(zgs::TEX0_1, frame_as_texture(texture));
    put(zgs::TEST_1, TEST_UNMARKED);
    put(zgs::TEX1_1, BILINEAR);
    put(zgs::PRIM, PRIM_UV_SPRITE);
    // Reads the upper half of the buffer, hence v from 0 to h, and adds m only to the position:
    // the second band of a 448-line frame lands on y 2048 to 2271.
    sprite(0, 0, 2048 - w, 2048 - h + m, W16, u32(h * 16), 2047 - w + W, 2047 + m);
    put(zgs::TEST_1, TEST_GEQUAL);
    nmlPacketAddGsFlushWide();
  }
}

void send_fba(u32 on) {
  nmlPacketGsInit();
  put(zgs::FBA_1, on);
  nmlPacketAddGsFlush();
}

void shadow_passes(u32 base) {
  pxyDrawShadowPass(base);
  pxyDrawCircleShadows(base);
  pxyDrawMode3Pass(base);
}

}  // namespace

// One cursor at a fixed address serves all batch functions, so each of them must seed it again
// with cursor_batch and can't rely on values from before another batch was drawn.
PxyDrawCursor *pxy_draw_cursor(void) { return (PxyDrawCursor *)(uintptr_t)PXY_DRAW_CURSOR; }

bool pxy_camera_draws(const PxyDrawRecord *r) {
  // The range check comes before the index is used. A record passes when the camera is enabled or
  // is the record's own active one, and in both cases its visible flag for that camera must be
  // set.
  const s32 c = camera();
  if (!r || c < 0 || c >= PXY_CAMERAS) return false;
  return (pxyCameraEnable[c] == 1 || r->pxyActiveCameraIndex == c) && r->pxyCameraVisible[c] != 0;
}

void pxy_send_frame_pair(u32 base, u32 mask) {
  nmlPacketGsInit();
  put(zgs::FRAME_1, pxy_frame(base, mask));
  // Context 2 never writes alpha through this pair, whatever the caller's mask; context 1 takes
  // the mask as given.
  put(zgs::FRAME_2, pxy_frame(base, mask | MASK_ALPHA));
  nmlPacketAddGsFlush();
}

bool pxy_draw_packet_full(void) {
  // Exactly 85 percent still draws. A positive answer also counts a cut and calls pxy_packet_skip,
  // so callers ask right before drawing and stop at once when it is true.
  if (zglPacketQueuedPercent() <= PACKET_LIMIT && zglPacketBufferUsedPercent() <= PACKET_LIMIT) return false;
  ++cuts;
  pxy_packet_skip();
  PC_LOG_ONCE("pxy: the packet is above 85 percent: the models left are not drawn this frame");
  return true;
}

bool pxy_programs_present(void) {
  const PxyProgramMode &m = pxyProgramModes[0];
  // Requires a first size of at least 1 that fits the capacity: a capacity of 4096 admits sizes up
  // to 256. The batch functions draw nothing otherwise.
  return m.size && m.size[0] != 0 && m.size[0] <= m.capacity / 16;
}

u32 pxy_draw_cuts(void) { return cuts; }
void pxy_draw_reset_for_tests(void) { cuts = 0; }

extern "C" {

// Draw pass 0 takes the overlays and then the sorted list. Draw pass 1 takes the pairs of
// shadow-first records, the overlay pairs and the remaining sorted pairs, with the shadows before
// or after the overlay pairs. Entry groups 4, 0 and 1 play at the start, between the halves and at
// the end, in the main pass only.
void pxyDrawBatches(s32 pass, u32 base) {
  const s32 c = camera();
  nmlPacketClrModelCache();
  nmlPacketClrMatrixCache();
  set_draw_pass(0);
  for (s32 i = 0; i < S.pxyOverlayBatchCount && i < PXY_OVERLAY_BATCHES; ++i) {
    PxyBatch *b = S.overlayBatches[i];
    if (!drawable(pass, b)) continue;
    if (pxy_draw_packet_full()) return;
    hook(b->record->pxyLatchedActorState, pass);
    pxyDrawBatch(pass, b, base, 0);
    hook(b->record->pxyLatchedSecondState, pass);
  }
  if (pass == PXY_PASS_MAIN) pxyPlayEntryGroupFiltered(4, c);
  // Returning false merely ends the walk, so this remembers that the packet was full and the
  // second half must not start.
  bool full = false;
  each_sorted([&](PxyBatch *b) {
    PxyDrawRecord *r = b->record;
    if (!r || (r->nmlRenderStatus & PXY_STATUS_CULLED) || !drawable(pass, b)) return true;
    if ((full = pxy_draw_packet_full())) return false;
    const bool drop = r->nmlRenderStatus & PXY_STATUS_DROP_PASS;
    if (drop) {
      // Its own pixels carry the alpha top bit.
      pxyClearFrameAlphaMsb(record_mask(r), base);
      send_fba(1);
    }
    hook(r->pxyLatchedActorState, pass);
    pxyDrawBatch(pass, b, base, 0);
    hook(r->pxyLatchedSecondState, pass);
    if (drop) {
      // Switched off before the post process, which sets FBA itself and relies on the frame's
      // marks being the batch's own pixels.
      send_fba(0);
      drop_post_process(base);
    }
    return true;
  });
  // Stands before the exit below, so the texture cache is cleared even when the packet filled.
  nmlPacketClrTextureCache();
  if (full) return;
  pxy_send_frame_pair(base, 0);
  if (pass == PXY_PASS_MAIN) pxyPlayEntryGroupFiltered(0, c);
  set_draw_pass(1);
  if (!draw_sorted_pairs(pass, base, [](const PxyDrawRecord *r) { return r->nmlRenderStatus & PXY_STATUS_SHADOW_FIRST; }))
    return;
  // Decides only the order against the overlay pairs. Pairs of PXY_STATUS_SHADOW_FIRST records
  // precede the shadows in either case.
  const bool shadows_first = S.pxyFlags & PXY_FRAME_SHADOW_FIRST;
  if (pass == PXY_PASS_MAIN && shadows_first) shadow_passes(base);
  for (s32 i = 0; i < S.pxyOverlayBatchCount && i < PXY_OVERLAY_BATCHES; ++i) {
    PxyBatch *b = S.overlayBatches[i];
    // A batch without a pair gives null, which drawable refuses.
    PxyBatch *pair = b ? b->pair : nullptr;
    if (!drawable(pass, pair)) continue;
    if (pxy_draw_packet_full()) return;
    if (pass == PXY_PASS_MAIN || pass == PXY_PASS_GLOW || pass == PXY_PASS_SOURCE) pxyDrawZwriteParts(pair, base);
    pxyDrawBatch(pass, pair, base, 0);
  }
  if (pass == PXY_PASS_MAIN && !shadows_first) shadow_passes(base);
  if (!draw_sorted_pairs(pass, base,
                         [](const PxyDrawRecord *r) { return !(r->nmlRenderStatus & PXY_STATUS_SHADOW_FIRST); }))
    return;
  pxy_send_frame_pair(base, 0);
  if (pass == PXY_PASS_MAIN && !pxy_draw_packet_full()) pxyPlayEntryGroupFiltered(1, c);
}

// The extra bits are added to the record's write mask for the batch. Batches with special flags go
// through the selective loop, which chooses parts by pass; the others send their parts straight
// through. Both loops depend on the cursor and the record state sent before them.
void pxyDrawBatch(s32 pass, PxyBatch *b, u32 base, u32 extra) {
  if (!b || !b->record || b->count <= 0 || !pxy_programs_present()) return;  // nothing to draw
  PxyDrawRecord *r = b->record;
  const u32 mask = record_mask(r);
  cursor_batch(pass, b, base, extra);
  nmlPacketClrModelCache();
  nmlPacketClrMatrixCache();
  pxy_send_frame_pair(base, mask | extra);
  send_record_state(r, r->nmlRenderStatus & PXY_STATUS_STENCIL);
  const u32 flags = b->flags;
  const u8 bit = pxy_draw_cursor()->cameraBit;
  if (flags & (PXY_BATCH_REFLECTION | PXY_BATCH_GLOW | PXY_BATCH_GLUED | PXY_BATCH_SEPARATE | PXY_BATCH_SOURCE)) {
    for (s32 i = 0; i < b->count; ++i) {
      PxyDrawEntry *e = entry_at(b, i);
      if (!e) continue;
      bool stop = false;
      const bool take = selected(pass, b, *e, bit, stop);
      if (stop) break;
      if (take) draw_selected_part(i, e, base, mask);
    }
  } else {
    // Without any of these flags the part visibility isn't tested: all valid entries are drawn,
    // and neither view matrices nor render flags are sent by this loop.
    const bool checked = flags & (PXY_BATCH_FOG_FACTORS | PXY_BATCH_NODE_MATRICES | PXY_BATCH_CHILD);
    for (s32 i = 0; i < b->count; ++i) {
      PxyDrawEntry *e = entry_at(b, i);
      if (!e || (checked && !part_seen(e->record, e->part, bit))) continue;
      cursor_part(i, e);
      texture_unless_skipped();
      pxyUploadBoneMatrices();
      if (checked) {
        views_if_needed();
        render_flags_if_needed();
      }
      pxyUploadPartState();
      pxyDrawPartData();
    }
  }
  pxy_send_frame_pair(base, 0);
  nmlPacketClrMatrixCache();
}

void pxyDrawZwriteParts(PxyBatch *b, u32 base) {
  // Works in draw pass 1 only, so that translucent parts leave their depth before draw_pair blends
  // them.
  if (!b || !b->record || b->count <= 0 || S.pxyDrawPass != 1 || !pxy_programs_present()) return;
  if (!(b->flags & (PXY_BATCH_ZWRITE | PXY_BATCH_ZWRITE_STATUS))) return;
  PxyDrawRecord *r = b->record;
  cursor_batch(PXY_PASS_MAIN, b, base, 0);
  pxy_send_frame_pair(base, MASK_ALL);  // depth only
  send_record_state(r, r->nmlRenderStatus & PXY_STATUS_STENCIL);
  const u8 bit = pxy_draw_cursor()->cameraBit;
  for (s32 i = 0; i < b->count; ++i) {
    PxyDrawEntry *e = entry_at(b, i);
    if (!e || !part_seen(e->record, e->part, bit)) continue;
    // A record flagged for depth writing brings in all its visible parts; otherwise the part must
    // have the flag itself.
    if (!(e->record->nmlRenderStatus & PXY_STATUS_ZWRITE) && !(e->part->flags & PXY_PART_ZWRITE)) continue;
    cursor_part(i, e);
    texture_unless_skipped();
    pxyUploadBoneMatrices();
    views_if_needed();
    render_flags_if_needed();
    pxyDrawPartData();
  }
  pxy_send_frame_pair(base, 0);
}

void pxyDrawFrameMaskParts(PxyBatch *b, u32 base) {
  if (!b || !b->record || b->count <= 0 || !(S.pxyFlags & PXY_FRAME_FRAME_MASK_PASS) || !pxy_programs_present())
    return;
  PxyDrawRecord *r = b->record;
  cursor_batch(PXY_PASS_MAIN, b, base, 0);
  pxy_send_frame_pair(base, MASK_ALL);
  // The reference is changed only after the early exits above, so the reset at the end of the
  // function is always reached.
  pxySetAlphaRef(64);
  nmlPacketClrModelCache();  // the alpha reference goes with the record's state
  send_record_state(r, r->nmlRenderStatus & PXY_STATUS_STENCIL);
  const u8 bit = pxy_draw_cursor()->cameraBit;
  for (s32 i = 0; i < b->count; ++i) {
    PxyDrawEntry *e = entry_at(b, i);
    if (!e || !part_seen(e->record, e->part, bit)) continue;
    // One comparison for two conditions: the no-stencil bit must be set and 0x800 must be clear.
    if ((e->part->flags & (PXY_PART_NO_STENCIL | PART_NOT_FRAME_MASKED)) != PXY_PART_NO_STENCIL) continue;
    draw_selected_part(i, e, base, MASK_ALL);
  }
  pxy_send_frame_pair(base, 0);
  pxySetAlphaRef(117);
}

void pxyDrawScreenSampledParts(PxyBatch *b, u32 base) {
  if (!b || !b->record || b->count <= 0 || !pxy_programs_present()) return;
  PxyDrawRecord *r = b->record;
  const PxyModel *m = r->pxyCurrentHeader;
  // Decided by the model before anything is sent, so other models don't pay for the frame copy.
  if (!m || !(m->flags & PXY_MODEL_SCREEN_SAMPLED)) return;
  const s32 W = sRender.cameraScreenWidth, H = sRender.cameraScreenHeight;
  const u32 display = sRender.sRenderDisplayBase;
  // The whole frame as a 256 x 256 square of the texture buffer.
  nmlPacketGsInit();
  put(zgs::FRAME_1, pxy_frame(sRender.sRenderTextureBase, 0));
  put(zgs::TEXFLUSH, 0);
  put(zgs::ZBUF_1, pxy_zbuf(false));
  put(zgs::TEST_1, TEST_ALWAYS);
  put(zgs::TEX0_1, frame_as_texture(display));
  put(zgs::CLAMP_1, 0);
  put(zgs::TEX1_1, BILINEAR);
  put(zgs::RGBAQ, zgs::rgbaq(GREY, 1.0f));
  put(zgs::PRIM, PRIM_UV_SPRITE);
  // Squeezes the whole W x H frame into 256 x 256 pixels. With W = 640 the left edge lies at 2048
  // - 320, so the square covers columns 320 to 575 of the buffer, starting at its top line.
  sprite(0, 0, 2048, 2048 - H / 2, u32(W * 16), u32(H * 16), 2304, 2304 - H / 2);
  // The target and depth test are put back in the same queue, so drawing that follows doesn't land
  // in the texture buffer.
  put(zgs::FRAME_1, pxy_frame(display, 0));
  put(zgs::TEST_1, TEST_GEQUAL);
  nmlPacketAddGsFlushWide();

  cursor_batch(PXY_PASS_MAIN, b, base, 0);
  pxy_send_frame_pair(base, record_mask(r));
  send_record_state(r, STATE_SCREEN_SAMPLE);
  pxyUploadScreenSampleParams();
  const u8 bit = pxy_draw_cursor()->cameraBit;
  for (s32 i = 0; i < b->count; ++i) {
    PxyDrawEntry *e = entry_at(b, i);
    if (!e || !(e->part->flags & PXY_PART_SCREEN_SAMPLED) || !part_seen(e->record, e->part, bit)) continue;
    cursor_part(i, e);
    pxyUploadBoneMatrices();
    pxyDrawPartData();
  }
  pxy_send_frame_pair(base, 0);
  // This pass wrote TEX0_1 and a record state of its own, so the caches are dropped and the next
  // batch sends its state anew.
  nmlPacketClrModelCache();
  nmlPacketClrTextureCache();
}

void pxyDrawSeparateBatches(s32 pass, u32 base) {
  nmlPacketClrModelCache();
  nmlPacketClrMatrixCache();
  set_draw_pass(0);
  // Runs the same walk for both halves, first for the batches and then for their pairs. It returns
  // false once the packet is full, which ends the whole function. The batch flags aren't tested
  // here; in the separate pass selected does that.
  auto each = [&](auto draw) {
    for (s32 i = 0; i < S.pxySeparateBatchCount && i < PXY_SEPARATE_BATCHES; ++i) {
      PxyBatch *b = S.separateBatches[i];
      if (!b || !b->record || !pxy_camera_draws(b->record)) continue;
      if (pxy_draw_packet_full()) return false;
      draw(b);
    }
    return true;
  };
  if (!each([&](PxyBatch *b) { pxyDrawBatch(pass, b, base, 0); })) return;
  pxy_send_frame_pair(base, 0);
  set_draw_pass(1);
  if (!each([&](PxyBatch *b) {
        if (PxyBatch *pair = b->pair) {
          pxyDrawZwriteParts(pair, base);
          pxyDrawScreenSampledParts(pair, base);
          pxyDrawBatch(pass, pair, base, 0);
        }
      }))
    return;
  pxy_send_frame_pair(base, 0);
}

}  // extern "C"
