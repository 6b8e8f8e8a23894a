/*
 * Reads the menu's 3D models and a series of JPEG pictures into buffers from the CD arena, then
 * draws the models from matrices it keeps. Finished model reads are counted by tag in a per-model
 * tally, and submit draws nothing until that tally is full. The pictures share one source buffer,
 * so they go strictly one at a time: each decode starts the next read. Buffers have to be handed
 * out before a load, and the view has to be set before menuSelectionRingDraw, which takes its page
 * state, slide and tick from it.
 */
#include "game2/menu/menu_models.h"

#include <cmath>
#include <cstring>

#include "common/formats/jpeg.h"
#include "common/math/math.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/matrix.h"
#include "game2/engine/pad.h"
#include "game2/menu/menu_block.h"
#include "game2/menu/menu_read.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_model.h"
#include "game2/render/pxy_submit.h"
#include "platform/console/log.h"

namespace {

constexpr f32 PI = 3.14159265f;
constexpr f32 RING_TILT_REST = 0.4712389f;  // 27 degrees
constexpr f32 COLUMN_SPEED = 0.021f;

struct ModelsState {
  ZglMatrix kept[MENU_MODELS];  // each model's matrix from its last rebuild
  // True only after a good decode; a picture that failed keeps its buffer but not this flag.
  bool decoded[MENU_IMAGES];
  MenuModelView view;
};
ModelsState m;

// The tally is 0 when nothing was requested, 1 once both reads are issued, and one higher for each
// read that finishes.
bool model_read(s32 i) { return menuSkillModelLoadTally[i] >= MENU_MODEL_READ; }

// Drops the pointers without releasing memory and zeroes the tallies, so a later load can ask
// again. The pictures are dropped too, even when only the tail models are forgotten.
void forget_models(s32 from) {
  for (s32 i = from; i < MENU_MODELS; ++i) {
    menuSkillModelPxyBuffers[i] = menuSkillModelTxyBuffers[i] = nullptr;
    menuSkillModelLoadTally[i] = 0;
  }
  menuSkillModelsReady = 0;
  menuOxaImageReset();
}

// Models below MENU_MODELS_KEPT take sector allocations, the later ones buffer reserves. Without
// an arena the pointers become null. The tallies return to 0, so this has to run before
// menuSkillModelLoadOnce, not after.
void give_buffers(s32 from) {
  const bool arena = zglCdArenaGetStart() != nullptr;
  for (s32 i = from; i < MENU_MODELS; ++i) {
    const MenuModelFiles &f = menuSkillModelFiles[i];
    void *model = nullptr, *texture = nullptr;
    if (arena && i < MENU_MODELS_KEPT) {
      model = zglCdSectorAlloc(f.modelBytes);
      texture = zglCdSectorAlloc(f.textureBytes);
    } else if (arena) {
      model = zglCdBufferReserve(f.modelBytes);
      texture = zglCdBufferReserve(f.textureBytes);
    }
    menuSkillModelPxyBuffers[i] = model;
    menuSkillModelTxyBuffers[i] = texture;
    menuSkillModelLoadTally[i] = 0;
  }
  menuSkillModelsReady = 0;
}

// The order of the steps fixes the pose: the `outer` move and the turns come before `at`. The
// result stays in m.kept[i], so the model can be submitted again without a rebuild.
void build_matrix(s32 i, const ZglCurVector &outer, f32 preY, f32 rx, f32 ry, f32 rz, const ZglCurVector &at,
                  f32 scale) {
  zglCurSetRotateY(preY);
  zglCurMulTranslate(&outer);
  zglCurMulRotateX(rx);
  zglCurMulRotateY(ry);
  if (rz != 0.0f) zglCurMulRotateZ(rz);
  zglCurMulTranslate(&at);
  zglCurMulScale(scale);
  zglCurMatrixGet(&m.kept[i]);
}

// Expects i in range; the public draw functions check it. A model still being read, or one that
// fails the check, is skipped after its matrix is set.
void submit(s32 i) {
  nmlModelSetDrawMatrix(&m.kept[i]);
  if (!model_read(i)) return;
  PxyModel *model = (PxyModel *)menuSkillModelPxyBuffers[i];
  TxyBlock *texture = (TxyBlock *)menuSkillModelTxyBuffers[i];
  if (!pxy_model_check(model)) return;
  if (texture) nmlModelSetTexture(texture);
  nmlModelSetModel(0);
  pxySubmitModel(model);
}

void draw_at(s32 i, f32 alpha) {
  nmlModelSetTransparency(alpha);
  submit(i);
}

// Brightness tracks: row 2k is track k's x, row 2k + 1 its y.
void row_tracks_clear() {
  for (UiEasePair &t : itemListRowTracks) t = UiEasePair{0, 0, 0, 0, 0, 0, 8};
}

}  // namespace

extern "C" {

// The order matters: the draw code picks 0 and 1 as the pair, 2 as the ring's base and 7 to 10 as
// its plates. Each byte count serves both as the buffer's size and as the read's limit.
const MenuModelFiles menuSkillModelFiles[MENU_MODELS] = {
    {"nerumato\\model\\atk.pxy", "nerumato\\model\\atk.txy", 18432, 34816},
    {"nerumato\\model\\rsv.pxy", "nerumato\\model\\rsv.txy", 18432, 34816},
    {"nerumato\\skillmdl\\skilplate01.pxy", "nerumato\\skillmdl\\skilplate01.txy", 55296, 36864},
    {"nerumato\\skillmdl\\skilball01.pxy", "nerumato\\skillmdl\\skilball01.txy", 4096, 4096},
    {"nerumato\\skillmdl\\skilball02.pxy", "nerumato\\skillmdl\\skilball02.txy", 4096, 4096},
    {"nerumato\\skillmdl\\skilball03.pxy", "nerumato\\skillmdl\\skilball03.txy", 4096, 4096},
    {"nerumato\\skillmdl\\skilball04.pxy", "nerumato\\skillmdl\\skilball04.txy", 4096, 4096},
    {"nerumato\\skillmdl\\skilplate02.pxy", "nerumato\\skillmdl\\skilplate02.txy", 4096, 69632},
    {"nerumato\\skillmdl\\skilplate03.pxy", "nerumato\\skillmdl\\skilplate03.txy", 4096, 69632},
    {"nerumato\\skillmdl\\skilplate04.pxy", "nerumato\\skillmdl\\skilplate04.txy", 4096, 69632},
    {"nerumato\\skillmdl\\skilplate05.pxy", "nerumato\\skillmdl\\skilplate05.txy", 4096, 69632},
};
void *menuSkillModelPxyBuffers[MENU_MODELS];
void *menuSkillModelTxyBuffers[MENU_MODELS];
u8 menuSkillModelLoadTally[MENU_MODELS];
s32 menuSkillModelsReady;
// Both start equal, so the first step of the ring carries no inertia.
f32 menuRingTilt = RING_TILT_REST, menuRingTiltPrev = RING_TILT_REST;
f32 menuRingColumnAngle[4];
f32 selectionRingOpacity;

u8 *menuOxaImageSourceBuffer;
u8 *menuOxaImageBuffers[MENU_IMAGES];
s32 menuOxaImageCount, menuOxaImageIndex;
const char *const menuOxaImageFileNames[MENU_IMAGES] = {
    "nerumato\\oxa1.jpg", "nerumato\\oxa2.jpg", "nerumato\\oxa3.jpg", "nerumato\\oxa4.jpg",
    "nerumato\\oxa5.jpg", "nerumato\\oxa6.jpg", "nerumato\\oxa7.jpg", "nerumato\\oxa8.jpg",
};
UiEasePair itemListRowTracks[4];

void menuSkillModelBuffersAlloc(void) { give_buffers(0); }
void menuSkillModelReset(void) { forget_models(0); }
void menuSkillModelTailReset(void) { forget_models(MENU_MODELS_KEPT); }

void menuSkillModelLoadOnce(s32 i) {
  // The unsigned cast also turns away negative indices. A nonzero tally means the reads were
  // already issued.
  if ((u32)i >= (u32)MENU_MODELS || menuSkillModelLoadTally[i]) return;
  menuSkillModelLoadTally[i] = 1;
  const MenuModelFiles &f = menuSkillModelFiles[i];
  // The tag holds model and file: model 3 reads with tags 6 and 7, and tag / 2 gives 3 for both.
  menu_read_async(f.model, menuSkillModelPxyBuffers[i], f.modelBytes, ZGL_LOAD_SKILL_MODEL, 2 * i);
  menu_read_async(f.texture, menuSkillModelTxyBuffers[i], f.textureBytes, ZGL_LOAD_SKILL_MODEL, 2 * i + 1);
}

void menuSkillModelReadDone(s32 tag) {
  const s32 i = tag / 2;
  // The sign is tested on the tag itself, because -1 / 2 is 0 and would pass as model 0.
  if (tag < 0 || i >= MENU_MODELS) {
    pc_log("menu_models: a read with tag %d belongs to no model: ignored", (int)tag);
    return;
  }
  // A read that comes in after its model was forgotten counts nothing.
  if (menuSkillModelLoadTally[i] == 0 || menuSkillModelLoadTally[i] >= MENU_MODEL_READ) return;
  ++menuSkillModelLoadTally[i];
  bool all = true;
  // Models 0 and 1 are left out; menuSelectionRingDraw tests those two itself.
  for (s32 k = 2; k < MENU_MODELS; ++k) all = all && model_read(k);
  menuSkillModelsReady = all ? 1 : 0;
}

void menuSkillModelTailLoad(void) {
  // Buffers come first: this call clears the tallies that would block the loads and sets the
  // pointers they read into.
  give_buffers(MENU_MODELS_KEPT);
  for (s32 i = MENU_MODELS_KEPT; i < MENU_MODELS; ++i) menuSkillModelLoadOnce(i);
}

void menuModelDraw(s32 i, f32 x, f32 y, f32 z, f32 tilt, f32 turn, f32 scale, s32 rebuild) {
  if ((u32)i >= (u32)MENU_MODELS) return;
  // Without a rebuild the last kept matrix is used again, so a model's first draw needs one. A
  // block y of 48 lowers the outer y from -0.1 to -0.42.
  if (rebuild) {
    // The models follow the member block as it moves.
    const ZglCurVector outer = {{-2.75f, -0.1f - 0.32f * (f32)menu_block_y() / 48.0f, 9.5f, 1.0f}};
    const ZglCurVector at = {{x, y, z, 1.0f}};
    build_matrix(i, outer, 0.2f, tilt, turn, 0.0f, at, scale);
  }
  submit(i);
}

// Unlike build_matrix, the move to x, y, z comes before the X, Y and Z turns, and the scale is
// fixed at 5.
void menuModelDrawRotated(s32 i, f32 x, f32 y, f32 z, f32 rx, f32 ry, f32 rz, f32 outerY, s32 rebuild) {
  if ((u32)i >= (u32)MENU_MODELS) return;
  if (rebuild) {
    const ZglCurVector none = {{0.0f, 0.0f, 0.0f, 1.0f}};
    const ZglCurVector at = {{x, y, z, 1.0f}};
    zglCurSetRotateY(outerY);
    zglCurMulTranslate(&at);
    zglCurMulRotateX(rx);
    zglCurMulRotateY(ry);
    zglCurMulRotateZ(rz);
    zglCurMulTranslate(&none);
    zglCurMulScale(5.0f);
    zglCurMatrixGet(&m.kept[i]);
  }
  submit(i);
}

void menuSelectionRingDraw(s32 emphasis) {
  const MenuModelView &v = m.view;
  if (v.skillPageShown && menuSkillModelsReady) {
    const s32 passes = emphasis ? 2 : 1;
    // Gives 0 to 128 for timers within 128 of zero, then squares it for a soft fade: a timer of 64
    // gives a = 64 and f = 0.25, one of -32 gives a = 32 and f = 0.0625. At rest f is 1.
    const s32 a = v.slideTimer > 0 ? 128 - v.slideTimer : v.slideTimer < 0 ? -v.slideTimer : 128;
    const f32 f = (f32)(a * a / 128) / 128.0f;
    // Swings between 0 and 3 every 16 ticks: 3 at tick 4, 0 at tick 12.
    const f32 pulse = (sinf((f32)(v.tick % 16) * PI / 8.0f) + 1.0f) * 1.5f;
    // 1024 ticks make one full turn, so the wrap at 4096 falls after four whole turns and shows no
    // jump.
    const f32 turn = (f32)(4095 - v.tick % 4096) * PI / 512.0f;
    for (s32 p = 0; p < passes; ++p) {
      menuModelDraw(2, 0, 0, 0, menuRingTilt, turn, 0.2f, 1);
      nmlModelSetTransparency(0.7f * f);
      submit(2);
      for (s32 k = 7; k <= 10; ++k) {
        // The plates borrow the base's fresh matrix and so stay locked to it; they have none of
        // their own built.
        m.kept[k] = m.kept[2];
        draw_at(k, 0.4f * f);
      }
      // Draws the chosen plate once more, pulsing: cursor 0 picks model 10, cursor 3 picks model
      // 7. A cursor outside 0 to 3 would pick something other than a plate.
      draw_at(10 - menu_block_class_cursor(), f * pulse);
    }
    for (f32 &angle : menuRingColumnAngle) {
      angle += COLUMN_SPEED;
      while (angle > 2.0f * PI) angle -= 2.0f * PI;
    }
    // The right stick tilts the ring with some inertia; R3 brings it back.
    const f32 stick = (f32)PadData[0].ry;
    // Carries on 0.7 of the last step. With ry held at 100 the steps are 0.02, then 0.034, nearing
    // 0.067 a call until the clamp to 0 and a quarter turn stops them.
    f32 tilt = menuRingTilt + 0.7f * (menuRingTilt - menuRingTiltPrev) + 0.0002f * stick;
    tilt = tilt < 0.0f ? 0.0f : tilt > PI / 2.0f ? PI / 2.0f : tilt;
    // Closes a tenth of the gap per call. The rest angle lies inside the clamped range, so the
    // result stays in it.
    if (PadData[0].buttons & ZGL_PAD_R3) tilt += (RING_TILT_REST - tilt) * 0.1f;
    // The old tilt has to be saved before it is overwritten, or the next step would find no motion
    // to carry on.
    menuRingTiltPrev = menuRingTilt;
    menuRingTilt = tilt;
  }
  // This fade runs whether or not the skill page is shown. From 0 it rises to 0.08, then 0.1536,
  // and it falls by a tenth per call.
  f32 &o = selectionRingOpacity;
  if (!model_read(0) || !model_read(1))
    o = 0.0f;
  else if (v.partyModelsWanted)
    o = (1.0f - o) * 0.08f + o;
  else
    o *= 0.9f;
  if (o > 0.0f) {
    nmlModelSetTransparency(o);
    menuModelDrawRotated(0, -2.8f, -2.4f, 3.6f, -0.2f, -0.4f, -0.1f, 0.0f, 1);
    nmlModelSetTransparency(o);
    menuModelDrawRotated(1, 2.6f, -2.4f, 2.6f, -0.2f, -0.4f, -0.1f, -0.24f, 1);
  }
}

// With the count at 0, menuOxaImageDecode ignores a read that finishes after this.
void menuOxaImageReset(void) {
  memset(menuOxaImageBuffers, 0, sizeof menuOxaImageBuffers);
  memset(m.decoded, 0, sizeof m.decoded);
  menuOxaImageCount = menuOxaImageIndex = 0;
  menuOxaImageSourceBuffer = nullptr;
  row_tracks_clear();
}

void menuOxaImageLoad(s32 n) {
  if (n < 1 || n > MENU_IMAGES || !zglCdArenaGetStart()) return;
  // Has to precede the reserves, since it clears the pointers and the count set below.
  menuOxaImageReset();
  menuOxaImageSourceBuffer = (u8 *)zglCdBufferReserve(MENU_IMAGE_BYTES);
  for (s32 i = 0; i < n; ++i) menuOxaImageBuffers[i] = (u8 *)zglCdBufferReserve(MENU_IMAGE_BYTES);
  menuOxaImageCount = n;
  menuOxaImageIndex = 0;
  menu_read_async(menuOxaImageFileNames[0], menuOxaImageSourceBuffer, MENU_IMAGE_BYTES, ZGL_LOAD_MENU_IMAGE, 0);
}

// Takes only the picture now awaited, so a repeated or late tag cannot decode the shared source
// into the wrong buffer.
void menuOxaImageDecode(s32 i) {
  if (i < 0 || i >= MENU_IMAGES || i != menuOxaImageIndex || i >= menuOxaImageCount || !menuOxaImageBuffers[i] ||
      !menuOxaImageSourceBuffer) {
    pc_log("menu_models: a read with tag %d is no destination image awaited: ignored", (int)i);
    return;
  }
  u8 *out = menuOxaImageBuffers[i];
  memset(out, 0, MENU_IMAGE_BYTES);
  sJpegInfo info = {};
  info.src = menuOxaImageSourceBuffer;
  info.dst = out;
  info.result = MENU_IMAGE_BYTES;  // the decoder stops at the end marker, never past the buffer
  info.width = MENU_IMAGE_W;
  info.height = MENU_IMAGE_H;
  const s32 failed = zglJpegDecode(&info);
  if (failed || info.width > MENU_IMAGE_W || info.height > MENU_IMAGE_H) {
    if (!failed)
      pc_log("menu_models: %s is %u x %u, more than 448 x 32: left blank", menuOxaImageFileNames[i],
             (unsigned)info.width, (unsigned)info.height);
    memset(out, 0, MENU_IMAGE_BYTES);
  } else {
    // A narrower picture is decoded rows packed: spread them to 448.
    const u32 w = info.width;
    // Goes from the bottom row up, so no row is overwritten before it has moved. At width 400, row
    // 1 moves from byte 1600 to 1792 and its last 192 bytes are cleared.
    for (s32 row = (s32)info.height - 1; row >= 0 && w < (u32)MENU_IMAGE_W; --row) {
      memmove(out + 4 * row * MENU_IMAGE_W, out + 4 * row * w, 4 * w);
      memset(out + 4 * (row * MENU_IMAGE_W + w), 0, 4 * (MENU_IMAGE_W - w));
    }
    m.decoded[i] = true;
  }
  // Advances after a failed decode too, so one bad picture does not hold up the rest. The next
  // read may start only now, as it overwrites the source.
  ++menuOxaImageIndex;
  if (menuOxaImageIndex >= menuOxaImageCount) return;
  const char *next = menuOxaImageFileNames[menuOxaImageIndex];
  // An image that cannot be read ends the chain: its row and the rows
  // after it show their names only.
  if (!menu_read_async(next, menuOxaImageSourceBuffer, MENU_IMAGE_BYTES, ZGL_LOAD_MENU_IMAGE, menuOxaImageIndex))
    pc_log("menu_models: %s was not read: the images from it on stay blank", next);
}

void menuOxaImageDraw(s32 x, s32 y, s32 i, s32 brightness) {
  if (!menu_image_shown(i)) return;
  static u32 said;
  pc_stub_hit("menu_models", "menuOxaImageDraw: the decoded picture is not sent to the GS yet", &said);
  (void)x, (void)y, (void)brightness;
}
}

bool menu_image_shown(s32 i) {
  // The index shows that the picture's turn has passed, the flag that its decode succeeded; both
  // are needed.
  return i >= 0 && i < MENU_IMAGES && menuOxaImageBuffers[i] && menuOxaImageIndex >= i + 1 && m.decoded[i];
}

void menu_models_set_view(const MenuModelView &view) { m.view = view; }
