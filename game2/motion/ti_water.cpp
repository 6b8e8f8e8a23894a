// The water blocks of models: their checks, registration and steps each
// frame, their drawing through the water microprogram, and the development
// test scene around them.
#include "game2/motion/ti_water.h"

#include <cmath>
#include <cstring>

#include "common/engine/pad_core.h"
#include "common/screen/gs_reg.h"
#include "game2/devtools/test_menu.h"
#include "game2/engine/camera.h"
#include "game2/engine/font.h"
#include "game2/engine/math.h"
#include "game2/engine/matrix.h"
#include "game2/engine/pad.h"
#include "game2/engine/packet.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/engine/water_feed.h"
#include "game2/field/assert.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/gif_state.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_model.h"
#include "game2/render/pxy_packet.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

namespace {

constexpr u32 ITEM_BYTES = sizeof(TiWaterItem);
// Measured to the first item rather than with sizeof, so that adding count times ITEM_BYTES gives
// the exact end of the item records.
constexpr u32 HEAD_BYTES = offsetof(TiWaterBlock, items);
constexpr u32 VIF_MSCAL = 0x14000000;
constexpr u32 SURFACE_ENTRY = 0xD1, DEPTH_ENTRY = 0x13E;
constexpr s32 RANDOM_RANGE = 30;
constexpr u32 REFUSED_KEPT = 32;

// The sprite's registers: six A+D, RGBAQ, UV, XYZ2, UV, XYZ2, two A+D.
constexpr u64 template_regs() {
  // The order must match the quadwords of tiWaterStateTemplate after its tag, since the GIF pairs
  // each quadword with the descriptor at the same place.
  const u32 r[13] = {GIF_REG_AD, GIF_REG_AD, GIF_REG_AD, GIF_REG_AD, GIF_REG_AD, GIF_REG_AD, zgs::RGBAQ,
                     zgs::UV,    zgs::XYZ2,  zgs::UV,    zgs::XYZ2,  GIF_REG_AD, GIF_REG_AD};
  u64 v = 0;
  // Each descriptor takes four bits, the first one lowest; RGBAQ, the seventh, lands in bits 24 to
  // 27.
  for (u32 i = 0; i < 13; ++i) v |= (u64)r[i] << (4 * i);
  return v;
}
constexpr u64 STRIP_REGS = zgs::ST | zgs::RGBAQ << 4 | zgs::XYZ2 << 8;
// Indices into tiWaterStateTemplate. They have to move along if a quadword is put in before them.
constexpr u32 TEMPLATE_FRAME = 6, TEMPLATE_TEX0 = 7;

struct WaterState {
  // A ring of addresses: after 32 different refusals the oldest is overwritten, and that block
  // would be told again if it is still refused.
  u32 refused[REFUSED_KEPT];  // blocks whose refusal was told
  u32 refusedNext;
};
WaterState s;

u32 addr_of(const void *p) { return (u32)(uintptr_t)p; }

// A refused block comes back each time its model is updated, so the address is looked up first to
// keep the log to one line for it.
void tell_refusal(const void *block, const char *why) {
  const u32 a = addr_of(block);
  for (u32 r : s.refused)
    if (r == a) return;
  s.refused[s.refusedNext++ % REFUSED_KEPT] = a;
  pc_log("water: the water block at 0x%08x is not registered: %s", a, why);
}

// One buffer of `per_cell` bytes a cell, after the item records and
// inside the `span` bytes of the block.
bool buffer_ok(u32 offset, u64 cells, u32 per_cell, u32 first_free, u32 span) {
  // The product and the sum are taken in 64 bits, so a large offset cannot wrap round and pass.
  // The largest grid, 256 by 256 at 16 bytes a cell, needs 1048576 bytes.
  return (offset & 3u) == 0 && offset >= first_free && (u64)offset + cells * per_cell <= span;
}

// Gives the first fault found, or null. The sides are limited first, which keeps the cell count
// small for the tests after it.
const char *item_fault(const TiWaterItem &it, const u8 *block, u32 span, u32 first_free) {
  if (it.columns > TI_WATER_MAX_SIDE || it.rows > TI_WATER_MAX_SIDE) return "a grid has more than 256 columns or rows";
  const u64 cells = (u64)it.columns * it.rows;
  if (it.cellCount > cells) return "a grid's cell count exceeds its columns times rows";
  if (!buffer_ok(it.offsetA, cells, 4, first_free, span) || !buffer_ok(it.offsetB, cells, 4, first_free, span) ||
      !buffer_ok(it.offsetMask, cells, 4, first_free, span) ||
      !buffer_ok(it.offsetNormals, cells, 16, first_free, span))
    return "a grid's buffers do not lie inside the block after its items";
  if (it.flags & TI_WATER_INITIALISED) {
    // Its run-time words must be the ones registration writes.
    const f32 *a = (const f32 *)(block + it.offsetA), *b = (const f32 *)(block + it.offsetB);
    // The two height buffers may stand in either order. A block copied elsewhere after its set-up
    // still holds addresses of the old place and is refused here.
    const bool same = it.blockStart == block && ((it.heightA == a && it.heightB == b) || (it.heightA == b && it.heightB == a));
    if (!same) return "a grid marked initialised holds buffers of another place";
  }
  return nullptr;
}

// Turns the stored offsets into pointers and builds the grid's matrix and its inverse. The block
// must have passed ti_water_block_fault, as nothing is tested here.
void init_item(TiWaterItem *it, TiWaterBlock *block) {
  u8 *start = (u8 *)block;
  it->heightA = (f32 *)(start + it->offsetA);
  it->heightB = (f32 *)(start + it->offsetB);
  it->blockStart = start;
  ZglCurVector t, k;
  memcpy(t.v, it->translation, sizeof t.v);
  memcpy(k.v, it->scale, sizeof k.v);
  zglCurSetTranslate(&t);
  // Only the rotation about Y enters the matrix. Points are scaled first, then turned, then moved.
  zglCurMulRotateY(it->rotation[1]);
  zglCurMulScaleXYZ(&k);
  zglCurMatrixGet(&it->matrix);
  zglMatrixInverse(&it->inverse, &it->matrix);
  tiWatSimRandomizeItem(it, RANDOM_RANGE);
  // From now on registration skips this item, and item_fault compares its pointers with the
  // block's place, so they have to be written by then.
  it->flags |= TI_WATER_INITIALISED;
}

// Sends the drawing state of one layer, then the start of the microprogram at entry, then the
// grid. The state has to come first, as the grid is drawn with whatever the registers hold.
void send_layer(const TiWaterItem *item, ZglPacket *p, u64 clamp, u64 alpha, u64 tex0, u32 entry,
                const u128 *header) {
  gif_state_block(p, [&] {
    gif_state_reg(zgs::CLAMP_1, clamp);
    gifStateAddReg(zgs::FBA_1, 1, 0);
    gif_state_reg(zgs::FRAME_1, gif_state_frame(sRender.sRenderDisplayBase));
    gif_state_reg(zgs::ALPHA_1, alpha);
    gif_state_reg(zgs::TEX0_1, tex0);
    gifStateAddReg(zgs::TEX1_1, 0x60, 0);
    gifStateAddReg(zgs::TEST_1, 0x50000, 0);
    gifStateTexFlush();
    gifStateAddReg(zgs::ZBUF_1, 0x31000000, 0);
  });
  // If the packet is full the grid is dropped, while the state above may already have been added.
  if (!zgl_packet_room(p, 16)) return;
  sceVif1PkCnt(&p->pk, 0);
  // The low bits of an MSCAL code are the start address, so entry 0xD1 makes 0x140000D1.
  sceVif1PkAddCode(&p->pk, VIF_MSCAL | entry);
  tiWaterSendGrid(item, header);
}

}  // namespace

extern "C" {

// Filled by tiWaterRegisterSub and emptied by tiWaterDrawAll. The pointers are borrowed, so a
// block has to stay in memory until it has been drawn.
TiWaterBlock *tiWaterSubList[TI_WATER_MAX_SUBS];
s32 tiWaterSubCount;

const u128 tiWaterSurfaceGridHeader = {gif_tag_lo(0, true, GIF_FLG_PACKED, 3, true, 0x1C), STRIP_REGS};
const u128 tiWaterDepthGridHeader = {gif_tag_lo(0, true, GIF_FLG_PACKED, 3, true, 0x5C), STRIP_REGS};

// The first quadword ends in a DIRECTHL code for the 14 quadwords after it: the tag and one for
// each of its 13 registers. Adding an entry means changing the code's count, the tag's count,
// template_regs and the size in tiWaterSendStateTemplate.
u128 tiWaterStateTemplate[15] = {
    {0, (u64)vif_code(VIF_CMD_DIRECTHL, 0, 14) << 32},
    {gif_tag_lo(1, true, GIF_FLG_PACKED, 13, true, 0x116), template_regs()},
    zgs::ad(zgs::ZBUF_1, 0x131000000ull),
    zgs::ad(zgs::TEST_1, 0x71001),
    zgs::ad(zgs::TEX1_1, 0),
    zgs::ad(zgs::FBA_1, 1),
    zgs::ad(zgs::FRAME_1, 0),  // rewritten before each send
    zgs::ad(zgs::TEX0_1, 0),   // rewritten before each send
    {128 | (u64)128 << 32, 128},
    {0, 0},
    {0x7FF8 | (u64)0x71F7 << 32, 0xFFFFFFFFull},  // (2047.5, 1823.4375)
    {512 << 4 | (u64)(448 << 4) << 32, 0},
    {0x8FF8 | (u64)0x7FF7 << 32, 0xFFFFFFFFull},  // (2303.5, 2047.4375)
    zgs::ad(zgs::TEXFLUSH, 0),
    zgs::ad(zgs::FBA_1, 0),
};

void tiWaterObjectUpdate(PxyModel *model, s32 freeze) {
  // The model's span is known good only once the model passed its check.
  if (!model || !model->water || !pxy_model_check(model)) return;
  const char *why = ti_water_block_fault((const u8 *)model, pxy_model_reach(model), model->water);
  // Only an address so far; the block is not read through it before the check above is known to
  // have passed.
  TiWaterBlock *block = (TiWaterBlock *)((u8 *)model + model->water);
  if (why) {
    tell_refusal(block, why);
    return;
  }
  // An empty block asks for no texture copy and sets no draw callback.
  if (block->count == 0) return;
  // An unregistered block's items were never set up: it is not stepped.
  if (!tiWaterRegisterSub(block)) return;
  // Frozen water is still registered and drawn; it only stops moving.
  if (!freeze) tiWaterStepSub(block);
  pxyRequestTextureCopyPass();
  pxySetDrawCallback(tiWaterDrawAll);
}

// Returns 1 if the block may be stepped. An empty block also gives 1 but takes no place in the
// list; a full list, a null block or a wrong magic gives 0. Every other call adds an entry, even
// for a block already listed.
s32 tiWaterRegisterSub(TiWaterBlock *block) {
  if (!block || tiWaterSubCount >= (s32)TI_WATER_MAX_SUBS || block->magic != TI_WATER_MAGIC) return 0;
  if (block->count == 0) return 1;
  tiWaterSubList[tiWaterSubCount++] = block;
  u32 fresh = 0;
  for (u32 i = 0; i < block->count; ++i)
    if (!(block->items[i].flags & TI_WATER_INITIALISED)) init_item(&block->items[i], block), ++fresh;
  // Once a block: its items are set up on its first registration only.
  if (fresh) pc_log("water: the water block at 0x%08x is registered: %u grids set up", addr_of(block), fresh);
  return 1;
}

void tiWaterStepSub(TiWaterBlock *block) {
  if (!block) return;
  for (u32 i = 0; i < block->count; ++i) {
    // Rain goes before the update, so the update of the same step already works on what it did.
    tiWatSimStepRain(&block->items[i]);
    tiWatSimUpdate(&block->items[i]);
  }
}

void tiWaterSendStateTemplate(void) {
  ZglPacket *p = zglPacketGetCurrent();
  tiWaterStateTemplate[TEMPLATE_FRAME].lo = gif_state_frame(sRender.sRenderFrameBase);
  tiWaterStateTemplate[TEMPLATE_TEX0].lo = gif_state_tex0(sRender.sRenderDisplayBase);
  // Sixteen quadwords: fifteen for the template and one shared by the chain tag and the two codes.
  if (!zgl_packet_room(p, 16 * 16)) return;
  sceVif1PkCnt(&p->pk, 0);
  // Two empty codes fill the rest of the tag's quadword, so the template starts on a quadword
  // boundary.
  sceVif1PkAddCode(&p->pk, 0);
  sceVif1PkAddCode(&p->pk, 0);
  // The size is counted in 32-bit words, four for each of the 15 quadwords.
  sceVif1PkAddDataN(&p->pk, tiWaterStateTemplate, 4 * 15);
}

void tiWaterDrawItem(TiWaterItem *item) {
  // With a single column or row there is no area between grid points to draw.
  if (!item || item->columns <= 1 || item->rows <= 1) return;
  sCamera *camera = zglStudioSelectGetActiveCamera(0);
  if (!camera) return;
  // The matrix, brightness and light data belong to the item and are sent once, ahead of both
  // layers that use them.
  tiWaterSendFrame(camera, &item->matrix);
  tiWaterSendBrightnessPair(item->brightness[0], item->brightness[1]);
  tiWaterSendDirection(camera, &item->matrix);
  ZglPacket *p = zglCurrentPacket;
  const u32 frame = sRender.sRenderFrameBase;
  // The two layers have separate flags; when both are set the surface goes first and the depth
  // layer is drawn over it.
  if (item->flags & TI_WATER_DRAW_SURFACE)
    send_layer(item, p, 0x7F900Aull | 0x378ull << 32, 0x64 | 0x4Full << 32, gif_state_tex0(frame, false),
               SURFACE_ENTRY, &tiWaterSurfaceGridHeader);
  if (item->flags & TI_WATER_DRAW_DEPTH)
    send_layer(item, p, 0x3F800Aull | 0x378ull << 32, 0x68 | 0x40ull << 32,
               (u64)(0x20020000u | frame << 5) | 6ull << 32, DEPTH_ENTRY, &tiWaterDepthGridHeader);
}

// Runs for camera 0 only. Calls for other cameras leave the list alone, so their order against
// camera 0 does not matter.
void tiWaterDrawAll(s32 camera) {
  if (camera != 0) return;
  const s32 n = tiWaterSubCount;
  // Emptied before the test for the program. Otherwise the list would fill up without one, and
  // tiWaterRegisterSub would refuse blocks, which would then no longer be stepped.
  tiWaterSubCount = 0;
  // Without the program nothing is drawn; the blocks go on stepping.
  if (n == 0 || !zgl_water_program_ready()) return;
  ZglPacket *p = zglPacketGetCurrent();
  for (s32 b = 0; b < n; ++b) {
    TiWaterBlock *block = tiWaterSubList[b];
    if (!block || block->count == 0) continue;
    gif_state_block(p, [] { gifStateAddReg(zgs::CLAMP_1, 0x3FCFF0, 0); });
    // Sent anew for every block, because the layers of the block before have changed the same
    // registers.
    tiWaterSendStateTemplate();
    for (u32 i = 0; i < block->count; ++i) tiWaterDrawItem(&block->items[i]);
  }
  // The water was sent past the usual model drawing, so the packet state is set up again and the
  // caches are cleared; later models then send their textures and matrices afresh.
  zglPacketModeReset();
  zglPacketInitVuStateArg();
  nmlPacketClrTextureCache();
  nmlPacketClrModelCache();
  nmlPacketClrMatrixCache();
}

}  // extern "C"

// Gives the reason a block cannot be used, or null. Each test protects the reads of the next: the
// head must fit before magic and count are read, and the items must fit before they are walked.
const char *ti_water_block_fault(const u8 *model, u32 reach, u32 offset) {
  if (offset & 15u) return "its offset is not a multiple of 16";
  // The difference is taken only once offset is known to be below reach, so it cannot wrap.
  if (offset >= reach || reach - offset < HEAD_BYTES) return "it lies outside its model";
  const u8 *block = model + offset;
  const u32 span = reach - offset;
  const TiWaterBlock *b = (const TiWaterBlock *)block;
  if (b->magic != TI_WATER_MAGIC) return "its magic is not \"WAT \"";
  // Dividing the space left avoids multiplying an unchecked count, which could overflow; the
  // product on the next line is then sure to fit.
  if (b->count > (span - HEAD_BYTES) / ITEM_BYTES) return "its items reach past its model";
  const u32 first_free = HEAD_BYTES + b->count * ITEM_BYTES;
  for (u32 i = 0; i < b->count; ++i)
    if (const char *why = item_fault(b->items[i], block, span, first_free)) return why;
  return nullptr;
}

// Forgets the list and the refusals told, but does not touch the blocks: items set up before keep
// their flag.
void ti_water_reset_for_tests(void) {
  s = WaterState{};
  tiWaterSubCount = 0;
  tiWatSimRainCountdown = 0;
  zgl_water_reset_for_tests();
}

// ---- The development test scene.

namespace {

// label is a printf format with one %f, filled with the current value.
struct DebugEntry {
  const char *label;
  f32 step, initial;
};
const DebugEntry debugEntries[12] = {
    {"EffectNum %f", 1, 0},   {"cx        %f", 1, 256}, {"cy        %f", 1, 224},      {"AlphaType %f", 1, 0},
    {"Alpha     %f", 1, 63},  {"FBP       %f", 1, 0},   {"Blur      %f", 1, 10},       {"Decrease  %f", 0.01f, 0.01334f},
    {"IntVal1   %f", 1, 0},   {"IntVal2   %f", 1, 0},   {"IntVal3   %f", 1, 50},       {"IntVal4   %f", 1, 100},
};
// The names follow the order of debugEntries. INT_VAL is 8 and stands for four entries, 8 to 11.
enum { EFFECT_NUM, CX, CY, ALPHA_TYPE, ALPHA, FBP, BLUR, DECREASE, INT_VAL };
constexpr s32 DEBUG_ENTRIES = 12;
constexpr u32 SCENE_BUMP = 0x1000000;

struct SceneState {
  s32 debugMode;
  s32 menuIndex;
  f32 values[DEBUG_ENTRIES];
};
SceneState scene;

const PadPort &pad0() { return PadData[0]; }

// Drops the fraction towards zero, so 63.9 counts as 63.
s32 value_of(s32 i) { return (s32)scene.values[i]; }

void apply_effect_values() {
  gifStateSetCenter(value_of(CX), value_of(CY));
  gifStateSetEffectAlpha(value_of(ALPHA_TYPE), value_of(ALPHA));
  gifStateSetDecrease(scene.values[DECREASE]);
  gifStateSetFbp(value_of(FBP));
  gifStateSetBlur(value_of(BLUR));
  for (s32 i = 0; i < 4; ++i) nmlModelUseSubWindow(i, value_of(INT_VAL + i));
}

// Corrects by one turn at most, which is enough for the steps of 0.02 used here: 6.30 becomes
// about 0.017.
f32 wrap_angle(f32 a) {
  constexpr f32 TWO_PI = 6.2831855f;
  if (a > TWO_PI) return a - TWO_PI;
  return a < 0.0f ? a + TWO_PI : a;
}

void camera_pad(sCamera *camera, f32 step, bool coarse) {
  if (!camera) return;
  const u16 b = pad0().buttons;
  // The heading is read before the turn below, so movement follows the direction of the last
  // frame. At heading 0, right adds to x and up takes from z.
  const f32 h = camera->shootAngle.y, c = std::cos(h), sn = std::sin(h);
  ZglVector &e = camera->shootPlace;
  if (b & ZGL_PAD_RIGHT) e.x += c * step, e.z -= sn * step;
  if (b & ZGL_PAD_LEFT) e.x -= c * step, e.z += sn * step;
  if (b & ZGL_PAD_UP) e.x -= sn * step, e.z -= c * step;
  if (b & ZGL_PAD_DOWN) e.x += sn * step, e.z += c * step;
  if (b & ZGL_PAD_R2) e.y -= step;
  if (b & ZGL_PAD_R1) e.y += step;
  ZglVector &a = camera->shootAngle;
  if (b & ZGL_PAD_TRIANGLE) a.x = wrap_angle(a.x + 0.02f);
  if (b & ZGL_PAD_CROSS) a.x = wrap_angle(a.x - 0.02f);
  // In the coarse form START sends the turning buttons to the z angle instead of the heading.
  f32 &turn = coarse && (b & ZGL_PAD_START) ? a.z : a.y;
  if (b & ZGL_PAD_SQUARE) turn = wrap_angle(turn + 0.02f);
  if (b & ZGL_PAD_CIRCLE) turn = wrap_angle(turn - 0.02f);
}

}  // namespace

extern "C" {

void tiWaterInitStudio(void) {
  zglStudioInit();
  zglStudioSetActiveIndex(0);
  zglStudioMainCameraInit();
  sCamera *camera = zglStudioGetCamera2(0);
  camera->shootAngle.x = camera->shootAngle.y = camera->shootAngle.z = 0.0f;
  camera->shootPlace.x = camera->shootPlace.y = camera->shootPlace.z = 0.0f;
  camera->active = 1;
  camera->travelMode = 2;
  zglStudioMove();
}

void tiWaterSetEffectMode(void) {
  gifStateClearDepthAndFlip();
  gifStateSetDepth(0xFFFFFF);
  gifStateSetMode(value_of(EFFECT_NUM));
}

void tiWaterDebugReset(void) {
  scene.menuIndex = 0;
  for (s32 i = 0; i < DEBUG_ENTRIES; ++i) scene.values[i] = debugEntries[i].initial;
}

void tiWaterDebugUpdate(void) {
  const PadPort &p = pad0();
  // Up from the first entry goes to the last: 0 becomes 11.
  if (p.pressed & ZGL_PAD_UP) scene.menuIndex = scene.menuIndex == 0 ? DEBUG_ENTRIES - 1 : scene.menuIndex - 1;
  if (p.pressed & ZGL_PAD_DOWN) scene.menuIndex = (scene.menuIndex + 1) % DEBUG_ENTRIES;
  // With SELECT held the value changes on every update instead of at the pad's repeat rate.
  const u16 keys = (p.buttons & ZGL_PAD_SELECT) ? p.buttons : p.repeat;
  const DebugEntry &e = debugEntries[scene.menuIndex];
  if (keys & ZGL_PAD_TRIANGLE) scene.values[scene.menuIndex] += e.step;
  if (keys & ZGL_PAD_CROSS) scene.values[scene.menuIndex] -= e.step;
  // All values are passed on at each update, whether or not one of them changed.
  apply_effect_values();
  tiWaterDebugDrawParams();
}

void tiWaterDebugDrawParams(void) {
  zglFontDebugPrintf(16, 16, "\x0D\x02MENU %2d / %2d", scene.menuIndex + 1, DEBUG_ENTRIES);
  for (s32 k = 0; k < 3; ++k) {
    // Shows the chosen entry and the two after it, going round at the end: from 11 the list reads
    // 11, 0, 1.
    const s32 i = (scene.menuIndex + k) % DEBUG_ENTRIES;
    if (k == 0) zglFontDebugPrintf(16, 32, "\x0D\x02*");
    zglFontDebugPrintf(32, 32 + 16 * k, debugEntries[i].label, (double)scene.values[i]);
  }
}

void tiWaterUpdateSource(ZorvActor *actor) {
  if (!actor) return;
  const PadPort &p = pad0();
  // Kept before the move, so the two positions differ by this frame's step. Height is neither
  // moved nor kept here.
  actor->prevPosition[0] = actor->position[0];
  actor->prevPosition[2] = actor->position[2];
  actor->position[0] += 0.001f * (f32)p.lxDz;
  actor->position[2] += 0.001f * (f32)p.lyDz;
  if (p.buttons & ZGL_PAD_CROSS) ZorvActorSetBlendLocal(actor);
  // With the stick at rest the actor keeps its last direction and the water is not disturbed, but
  // the source position below is still stored.
  if (p.lxDz || p.lyDz) {
    actor->rotation[1] = tiWaterVectorAngle((f32)p.lyDz, (f32)p.lxDz);
    const ZglVector at = {actor->position[0], actor->position[1], actor->position[2], 1.0f};
    // Reaches only blocks that are in the list at this moment, that is registered and not yet
    // drawn.
    for (s32 b = 0; b < tiWaterSubCount; ++b) tiWatSimDisturbAll(tiWaterSubList[b], &at);
  }
  const ZglVector pos = {actor->position[0], actor->position[1], actor->position[2], actor->position[3]};
  tiWatSimStoreSourcePos(&pos);
}

void tiWaterCameraPadControl(sCamera *camera) { camera_pad(camera, 5.0f, true); }
void tiWaterCameraPadControlFine(sCamera *camera) { camera_pad(camera, 0.2f, false); }

void tiWaterSceneLoop(void) {
  tiWaterInitStudio();
  ZorvActorReleaseAll();
  ZorvActor *land = ZorvActorAlloc(), *chara = ZorvActorAlloc();
  u32 bump = SCENE_BUMP;
  // The development host's files, named relative to its working folder.
  const u32 landModel = testLoadFile(&bump, "host0:/home/zorv/work/water/water.pxy");
  const u32 landTexture = testLoadFile(&bump, "host0:/home/zorv/work/water/water.txy");
  const u32 model = testLoadFile(&bump, "host0:/home/zorv/work/water/chara.pxy");
  const u32 texture = testLoadFile(&bump, "host0:/home/zorv/work/water/chara.txy");
  const u32 hierarchy = testLoadFile(&bump, "host0:/home/zorv/work/water/chara.zhr");
  const u32 anim0 = testLoadFile(&bump, "host0:/home/zorv/work/water/chara0.zac");
  const u32 anim1 = testLoadFile(&bump, "host0:/home/zorv/work/water/chara1.zac");
  const struct {
    u32 file;
    const char *what;
  } files[] = {{landModel, "pLandscape->model"}, {landTexture, "pLandscape->texture"}, {model, "pChara->model"},
               {texture, "pChara->texture"},     {hierarchy, "pChara->hierarchy"},    {anim0, "pChara->animTables[0]"},
               {anim1, "pChara->animTables[1]"}};
  // A missing actor or file does not stop the loop below, so every missing file is reported before
  // the scene ends.
  bool missing = !land || !chara;
  for (const auto &f : files)
    if (!f.file) {
      assertFailed(f.what, "TiWater", __LINE__);
      missing = true;
    }
  if (missing) {
    pc_log("water: the water test scene's files are missing on the development host: the scene ends");
    // Also gives back an actor that was allocated when the other one was not.
    ZorvActorReleaseAll();
    return;
  }
  land->model = (PxyModel *)(uintptr_t)landModel;
  land->texture = (void *)(uintptr_t)landTexture;
  chara->model = (PxyModel *)(uintptr_t)model;
  chara->texture = (void *)(uintptr_t)texture;
  chara->hierarchy = (void *)(uintptr_t)hierarchy;
  chara->animTables[0] = (const void *)(uintptr_t)anim0;
  chara->animTables[1] = (const void *)(uintptr_t)anim1;
  chara->drawFlags |= 0x800000;
  ZorvActorAllocMatrices(chara);
  ZorvActorSetBlendFrames(chara, 8.0f);
  ZorvActorSetMode(chara, 0);
  // Has to come before apply_effect_values, which would otherwise send whatever the values held
  // before.
  tiWaterDebugReset();
  apply_effect_values();
  const f32 red[4] = {1, 0, 0, 1};
  nmlModelSetMulColor(red);
  for (;;) {
    const PadPort &p = pad0();
    if ((p.buttons & ZGL_PAD_SELECT) && (p.pressed & ZGL_PAD_START)) break;
    zglRenderClearFrame();
    pxyRequestOverlayPass();
    // Switching the menu on also updates and draws it in the same frame; switching it off skips it
    // at once.
    if (p.pressed & ZGL_PAD_L2) {
      scene.debugMode = !scene.debugMode;
      if (scene.debugMode) tiWaterDebugUpdate();
    } else if (scene.debugMode) {
      tiWaterDebugUpdate();
    }
    if (p.pressed & ZGL_PAD_CIRCLE) tiWaterSetEffectMode();
    land->bodyFrame += 1.0f;
    // The landscape's frame counts from 0 to 119 and starts again.
    if (land->bodyFrame >= 120.0f) land->bodyFrame = 0.0f;
    ZorvActorDoit();
    ZorvActorDisp();
    tiWaterUpdateSource(chara);
    zglSleep();
  }
  ZorvActorReleaseAll();
  zglRenderClearFrame();
  // Empties the hook slot, so that no effect chosen in the scene goes on being called after it.
  sRender.renderHooks[GIF_STATE_MODE_SLOT] = nullptr;
}

}  // extern "C"
