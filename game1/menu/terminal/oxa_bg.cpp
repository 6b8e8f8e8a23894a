/*
 * Sets up, runs and draws two layers of a terminal visit that share the `bg` state. OxaBgCubeInit
 * enters a task in task_xmx whose runs turn and draw a model. OxaInterface2Init resets a record of
 * alphas, which OxaInterface2Main lowers once a frame and passes to DrawOxaInterface2 to blend a
 * GS triangle fan over the screen. Both Init functions take space from the caller's work block and
 * return its new end, so OxaInit can chain them. task_xmx and the cube's two file addresses must
 * be set before OxaBgCubeInit.
 */
#include "game1/menu/terminal/oxa_bg.h"

#include <cstring>

#include "game1/engine/camera.h"
#include "game1/engine/font.h"
#include "game1/engine/gif_build.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/render.h"
#include "game1/engine/scalar.h"
#include "game1/engine/studio.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/terminal/oxa_main.h"
#include "game1/menu/top_menu.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
PC_OVL_BSS(02) sOxaInterface2 *OxaInterface2;
}

namespace {

constexpr u32 DISSOLVE_DEPTH = 0xFFFFFE, DISSOLVE_TARGET = 0x3FFFFF0;
// Alpha starts at 128, so the centre reaches 0 after 16 frames and the edges after 64; that
// difference makes the picture open from the middle outwards.
constexpr u8 CENTRE_STEP = 8, EDGE_STEP = 2;
constexpr f32 CUBE_SCALE = 7.5f, CUBE_TURN = 0.001f;
constexpr f32 CAMERA_DISTANCE = 4.0f, CAMERA_VIEW = 0.9159323f;
constexpr u64 ALPHA_DISSOLVE = 0x44;  // (source - destination) x source alpha + destination
constexpr u64 TEST_DISSOLVE = 0x5000D;
constexpr u32 PRIM_FAN = zgs::PRIM_TRIFAN | zgs::PRIM_IIP | zgs::PRIM_TME | zgs::PRIM_ABE | zgs::PRIM_FST;
constexpr u64 REGS_FAN = zgs::RGBAQ | zgs::UV << 4 | zgs::XYZ2 << 8;
// Screen position to the GS's 12.4 fixed point: the centre, x 256 and y 224, gives (256 + 1791.5)
// x 16 = 32760 and (224 + 1823.5) x 16 = 32760.
constexpr f32 GS_OFFSET_X = 1791.5f, GS_OFFSET_Y = 1823.5f;

struct BgState {
  sOxaInterface2 own{};  // the record until a work block holds it
  bool cube_missing = false;
  alignas(16) u128 area[32];  // the state, the fan's tag and its six vertices
};
BgState bg;

u8 *align16(u8 *p) { return (u8 *)(((uintptr_t)p + 15) & ~(uintptr_t)15); }

sOxaBgCube &cube_of(sTask *task) { return *(sOxaBgCube *)task->work; }

void cube_draw(sOxaBgCube &c) {
  if (bg.cube_missing || !c.model || !c.texture) return;
  LexModel *model = (LexModel *)c.model;
  if (nmlModelLexDataCheck(model) != 0) return;
  if (sCamera *cam = zglStudioGetCamera2(c.camera)) cam->active = 1;
  sOxaBgCubeWork &w = *c.work;
  ZglMatrix &m = w.place;
  // The matrix starts from unit on each draw, so rounding errors do not pile up in it; between
  // frames the turn is kept in `rotation`.
  zglMatrixUnit(&m);
  zglMatrixRotX(&m, &m, w.rotation[0]);
  zglMatrixRotY(&m, &m, w.rotation[1]);
  zglMatrixRotZ(&m, &m, w.rotation[2]);
  zglMatrixTrans(&m, &m, &w.translation);
  zglMatrixScale(&m, &m, &w.scale);
  alignas(16) sLightSet set;
  menu_model_lights(&set, 1.0f);
  nmlModelSetLight(&set.colour_matrix, &set.light_matrix);
  nmlModelSetTexture((const ZtxTexture *)c.texture);
  nmlModelSetPlace(&m);
  nmlModelEntry(model);
}

u32 gs_x(f32 x) { return (u32)((x + GS_OFFSET_X) * 16.0f); }
u32 gs_y(f32 y) { return (u32)((y + GS_OFFSET_Y) * 16.0f); }

}  // namespace

void oxa_bg_cube_missing() {
  if (!bg.cube_missing) pc_log("terminal: the cube's files are missing: no cube this visit");
  bg.cube_missing = true;
}

extern "C" {

u8 *OxaBgCubeInit(u8 *work) {
  bg.cube_missing = false;
  sOxaBgCubeWork *w = (sOxaBgCubeWork *)align16(work);
  memset(w, 0, sizeof *w);
  if (sCamera *cam = zglStudioGetCamera2(0)) {
    zglCameraInit(cam);
    cam->angles = ZglVector{0, 0, 0, 0};
    cam->position = ZglVector{0, 0, CAMERA_DISTANCE, 1};
    cam->fov = CAMERA_VIEW;
    cam->active = 1;
  }
  if (task_xmx) {
    if (sTask *t = zglTaskEntryPrev(task_xmx, tskOxaBgCubeMain, nullptr)) {
      sOxaBgCube &c = cube_of(t);
      // Zeroing also gives state OXA_CUBE_NEW and camera 0, the one prepared above. The two file
      // addresses are stored before the files are read: OxaFirstLoad fills those same areas later.
      memset(&c, 0, sizeof c);
      c.texture = OxaBgCubeXtx;
      c.model = OxaBgCubeLex;
      c.work = w;
    }
  }
  return (u8 *)w + sizeof *w;
}

s32 tskOxaBgCubeMain(sTask *task) {
  sOxaBgCube &c = cube_of(task);
  // The closing run of the list in take_down comes here with the type at OXA_LEAVE, and the task
  // removes itself without drawing.
  if (OxaWork.type == OXA_LEAVE || !c.work) {
    c.state = OXA_CUBE_ENDING;
    zglTaskRemove(task);
    return 0;
  }
  sOxaBgCubeWork &w = *c.work;
  if (c.state == OXA_CUBE_NEW) {
    c.state = OXA_CUBE_RUNNING;
    c.visible = 1;
    w.translation = ZglVector{0, 0, 0, 1};
    for (f32 &r : w.rotation) r = zglFRand();
    for (f32 &r : w.random) r = zglFRand();
    w.scale = ZglVector{CUBE_SCALE, CUBE_SCALE, CUBE_SCALE, 1.0f};
  }
  for (f32 &r : w.rotation) r += CUBE_TURN;
  if (c.visible) cube_draw(c);
  return 0;
}

u8 *OxaInterface2Init(u8 *work) {
  // Without a work pointer the current record is reset in place, or `bg.own` when there is none
  // yet, so OxaInterface2 is not null after this line.
  sOxaInterface2 *r = work ? (sOxaInterface2 *)align16(work) : OxaInterface2 ? OxaInterface2 : &bg.own;
  OxaInterface2 = r;
  r->depth = DISSOLVE_DEPTH;
  memset(r->centre, 128, 4);
  memset(r->edge, 128, 4);
  return work ? (u8 *)r + sizeof *r : nullptr;
}

void OxaInterface2Main(void) {
  sOxaInterface2 *r = OxaInterface2;
  if (!r) return;
  u8 &c = r->centre[3], &e = r->edge[3];
  // The alphas are unsigned bytes, so a value at or below its step goes straight to 0 instead of
  // wrapping round to a high one. The colour bytes stay at 128.
  if (c) c = c > CENTRE_STEP ? (u8)(c - CENTRE_STEP) : 0;
  if (e) e = e > EDGE_STEP ? (u8)(e - EDGE_STEP) : 0;
  if (c || e) {
    MenuPageMoving();  // still dissolving in
    // The record's address travels as a 32-bit value and DrawOxaInterface2 casts it back, so the
    // record has to stay in place until the draw has run.
    zglFontPrintExtFunc(DISSOLVE_TARGET, (u32)(uintptr_t)r, DrawOxaInterface2);
  }
}

void DrawOxaInterface2(sFontRender *state, u32 record) {
  const sOxaInterface2 *r = (const sOxaInterface2 *)(uintptr_t)record;
  ZglPacket *p = state ? state->packet : nullptr;
  if (!r || !p) return;
  ZglGifPacketBuild g(p, bg.area, sizeof bg.area / sizeof bg.area[0]);
  g.ad_tag(4, false);
  g.ad(zgs::TEXFLUSH, 0);
  g.ad(zgs::ALPHA_1, ALPHA_DISSOLVE);
  g.ad(zgs::TEX0_1, zgs::tex0((u32)sRender.spare_page * zgs::PAGE_BLOCKS, 8, zgs::PSMCT32, 9, 9, 0, 0, 0, 0, 0));
  g.ad(zgs::TEST_1, TEST_DISSOLVE);
  // The middle comes first, then the four corners, then the first corner again to close the fan.
  // The shading between the middle's alpha and the corners' gives the soft round edge.
  static const f32 kFan[6][2] = {{256, 224}, {0, 0}, {512, 0}, {512, 448}, {0, 448}, {0, 0}};
  // Six vertices of three registers each, matching the loop below. XYZ2 comes last because writing
  // it is what sends the vertex off with the colour and UV set before it.
  g.tag(6, PRIM_FAN, 3, REGS_FAN);
  for (int i = 0; i < 6; ++i) {
    const u8 *c = i == 0 ? r->centre : r->edge;
    g.rgba(c);
    g.uv((u32)(kFan[i][0] * 16.0f), (u32)(kFan[i][1] * 16.0f));
    g.xyz(gs_x(kFan[i][0]), gs_y(kFan[i][1]), r->depth);
  }
  g.send(p);
}

}  // extern "C"
